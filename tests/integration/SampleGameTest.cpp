// The sample game folder as the build assembles it: its data activate through
// the real loaders without a single warning or error, and every generated
// asset exists and loads.
#include "app/IngameMenu.h"
#include "app/MainMenu.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "hud/Cutscene.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/AudioDecoder.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/DrawRecorder.h"
#include "platform/Files.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "ships/Ship.h"
#include "types/ArmorTypes.h"
#include "types/BGObjectTypes.h"
#include "types/ColShapeTypes.h"
#include "types/CommodityTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/MusicTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"
#include "types/WarheadTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include "support/GameProcess.h"

#include "BuiltGameCopy.h"
#include "StationVisitHand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A private copy of the built game folder, so the log and anything the game
// writes stay out of the build tree and parallel runs do not meet.
class SampleGameTest : public ::testing::Test {
  protected:
    // A fatal failure inside a helper ends only that helper, so the wrapper is what ends SetUp
    // too. GoogleTest then skips the test body but still calls TearDown. The copy is entered first
    // because start-up reads the folder's own files.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.Enter("kv-sample-game"));
        root_ = game_.Root();

        // The tests share the process-wide state they check, such as ModList, System, Style and
        // the type tables. The reset has to come before start-up, which fills that state again;
        // after it, the reset would undo the start.
        ResetGameProcess();
        // Start-up as the main program does it, with the folder's own "system.ini".
        ASSERT_NO_FATAL_FAILURE(StartUpAsTheProgramDoes());
    }
    // Runs in the reverse order of SetUp: the game ends while its folder is still entered, and
    // only then is the folder left. GoogleTest calls this even when SetUp stopped halfway.
    void TearDown() override {
        EndGameProcess();
        game_.Leave();
    }

    // Looked up by name at each call, so a test holds no mod from before a load. The result goes
    // straight into ModInfo::Load, whose third argument picks the phase: 0 for the menu data, 1
    // for the game data on top of them.
    std::shared_ptr<ModInfo> Kelvarine() { return ModInfo::FindMod("Kelvarine"); }

    // Every log line that reports a warning or an error, wherever its indent puts the word.
    std::vector<std::string> Complaints() {
        // Reads the whole log from its beginning each time, so a later call in the same test also
        // returns what start-up and earlier loads reported. The words must be in capitals with the
        // colon and a space after them; a line with both words is returned once.
        std::vector<std::string> lines, complaints;
        ReadTextFileLines("logfile.txt", lines);
        for (const std::string& line : lines)
            if (line.find("WARNING: ") != std::string::npos || line.find("ERROR: ") != std::string::npos)
                complaints.push_back(line);
        return complaints;
    }

    // Finds the text anywhere inside a line, with case mattering. Callers therefore pass the
    // entry's lead-in as well as the name: "glow" alone would also match the line for slowglow,
    // while "Loading Particle-Type: glow" does not.
    bool LogHas(const std::string& text) {
        std::vector<std::string> lines;
        ReadTextFileLines("logfile.txt", lines);
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // The copy's root, kept for the tests that look at the folder itself: the savegame folder
    // check and the walk over all pictures and fonts.
    fs::path root_;

  private:
    // Private because each TEST_F body is a class derived from this fixture: a test can read root_
    // but cannot enter or leave the folder on its own, which SetUp and TearDown must do in pairs.
    BuiltGameCopy game_;
};

// Looks at the state after start-up alone, before any ModInfo::Load: the mod list, the scenario
// list with its title pictures and the settings must be there already.
TEST_F(SampleGameTest, TheGameFolderIsTheFirstModWithItsScenario) {
    // front() on an empty vector is undefined, so this has to be an ASSERT that ends the test. The
    // same holds for the size check before ScenarioList[0] is read.
    ASSERT_FALSE(ModList.empty());
    const std::shared_ptr<ModInfo> mod = ModList.front();
    EXPECT_EQ(mod->ModName, "Kelvarine");
    EXPECT_NE(mod->TitleImage, nullptr);
    ASSERT_EQ(mod->ScenarioList.size(), 1u);
    EXPECT_EQ(mod->ScenarioList[0]->ScenName, "First Light");
    EXPECT_NE(mod->ScenarioList[0]->TitleImage, nullptr);
    EXPECT_EQ(System.ForceOpenGL, 1);
    EXPECT_GT(System.GfxWidth, 0);
    EXPECT_GT(System.GfxHeight, 0);
    EXPECT_TRUE(fs::is_directory(root_ / "Data" / "Savegames"));
    // Compared with an empty vector instead of asking empty(), so that a failure prints the very
    // log lines that complained.
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(SampleGameTest, MenuDataActivateWithoutWarningsAndFillTheMenus) {
    // The menu phase by itself. A return of 1 means the load succeeded; with anything else the
    // checks below would look at styles, texts and settings that were not filled, so the test ends
    // here.
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
    // The data really were read, not skipped.
    EXPECT_TRUE(LogHas("Font loaded: DejaVuSans.ttf,14"));
    EXPECT_TRUE(LogHas("Gfx loaded: mainmenu-bg.png"));
    EXPECT_TRUE(LogHas("Sfx loaded: click.wav"));

    // Everything the loading screen and the two menus draw.
    EXPECT_NE(Style.DefaultFont, nullptr);
    // The list holds addresses of the Style members, so the loop looks at the members themselves
    // without copying the image references. It uses EXPECT, so one run names every picture that is
    // absent.
    for (const ImageRef* image :
         {&Style.MainMenuBG, &Style.IngameMenuBG, &Style.LoadingBG, &Style.LoadingbarImg,
          &Style.LoadingbarOffImg, &Style.OptionsbarImg, &Style.OptionsbarOffImg, &Style.WindowClose,
          &Style.TextAreaScrollUp, &Style.TextAreaScrollDown})
        EXPECT_NE(*image, nullptr);
    EXPECT_NE(Style.MainMenuDefaultClickSound, nullptr);
    EXPECT_NE(Style.MainMenuDefaultMouseoverSound, nullptr);
    EXPECT_GT(Style.OptionsbarStep, 0);
    // The options bars are drawn turned a quarter: upright images become wide bars.
    EXPECT_GT(Style.OptionsbarOffImg->Height(), Style.OptionsbarOffImg->Width());

    // Every text of the main and in-game menus (slots 148 to 189) and the start message.
    for (size_t slot = 148; slot <= 189; ++slot)
        EXPECT_FALSE(Language::Text.at(slot).empty()) << "slot " << slot;
    // at() throws when the table has no such slot, and GoogleTest reports the exception as a
    // failure of this test. A text table that is too short is thus caught as well as an empty
    // entry.
    EXPECT_FALSE(Language::Text.at(192).empty());
    // The name has to equal the scenario's ScenName letter for letter: it is the scenario that
    // CurrentScenario must show once the game phase has been loaded.
    EXPECT_EQ(General.StartScenario, "First Light");
    EXPECT_EQ(MusicTypes::TypeCount(), 1);
}

// Every line of a question, drawn, lies inside the room of its text area, so
// the player reads the whole question.
void ExpectWholeQuestionShown(const std::shared_ptr<GUI_TextArea>& question) {
    // Ends only this function when the area is null. The calling test goes on to its next
    // question, so one run can report several menus.
    ASSERT_TRUE(question);
    // Adds the question's own text to each failure below, since the same checks run for four
    // different questions.
    SCOPED_TRACE(question->SourceText);
    // Recording covers this one Draw, so the calls looked at below belong to the question and not
    // to the menu behind it.
    DrawRecorder::Start();
    question->Draw(nullptr);
    DrawRecorder::Stop();
    int lines = 0;
    for (const DrawCall& call : DrawRecorder::Calls()) {
        // Pictures, frames and blank lines are passed over: only words the player has to read must
        // lie inside the room.
        if (call.Op != DrawOp::Text || Trim(call.Text).empty()) continue;
        ++lines;
        // TextWidth and TextHeight measure in the font that is set now, so the font the line was
        // drawn with has to be set first. Measured in another font, the line could seem to fit
        // when it does not.
        SetImageFont(call.Font);
        // The width is taken without the blanks at the ends, because a trailing space beyond the
        // edge hides no word.
        const double width = TextWidth(Trim(call.Text)), height = TextHeight(call.Text);
        // The clip is in display pixels, the text in virtual ones.
        const double left = call.ViewX * VirtualScaleX, top = call.ViewY * VirtualScaleY;
        // Multiplying by the scale turns display pixels into virtual units. With a scale of 0.5, a
        // clip starting at pixel 100 and 200 wide becomes 50 to 150, and a text at 60 that is 80
        // wide ends at 140, inside it.
        const double right = (call.ViewX + call.ViewWidth) * VirtualScaleX;
        const double bottom = (call.ViewY + call.ViewHeight) * VirtualScaleY;
        // One virtual unit of slack on each of the four sides absorbs the rounding between the two
        // units; a letter cut off by more than that fails.
        EXPECT_GE(call.X, left - 1) << call.Text;
        EXPECT_LE(call.X + width, right + 1) << call.Text;
        EXPECT_GE(call.Y, top - 1) << call.Text;
        EXPECT_LE(call.Y + height, bottom + 1) << call.Text;
    }
    // An area that draws no words would pass the loop without one check, so at least one line must
    // have been measured.
    EXPECT_GT(lines, 0);
    // The loop left the font of the last text call set. The default goes back in, so that later
    // measuring and drawing do not depend on which question was looked at last.
    SetImageFont(Style.DefaultFont);
}

// Opens each question by its real menu button and measures it at once. The menu data are enough
// for this: no scenario is loaded, and no frame is run while the state is Game.
TEST_F(SampleGameTest, EveryConfirmationQuestionFitsItsArea) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(CurrentGameState, GameState::MainMenu);
    // A button the menu finds clicked when its frame polls it.
    auto press = [](const std::shared_ptr<GUI_Button>& button) {
        // The click is set before the frame, because the menu looks for it during that frame. One
        // Run is then enough to open the question.
        button->ClicksLeft = 1;
        GameState::Run();
    };
    press(MainMenuUI.Buttons[5]);
    ExpectWholeQuestionShown(MainMenuUI.QuitQuestion);

    // The in-game menu is entered from the Game state, as during play. The state is changed twice
    // without a Run in between, so the game's own frame never executes without its data.
    GameState::SetState(GameState::Game);
    GameState::SetState(GameState::IngameMenu);
    press(IngameMenuUI.Buttons[5]);
    ExpectWholeQuestionShown(IngameMenuUI.EndGame.Question);
    // The press before left a question open. Entering the menu afresh makes the next press start
    // from the menu's buttons and not from that question; the same step comes before each further
    // press.
    GameState::SetState(GameState::IngameMenu);
    press(IngameMenuUI.Buttons[4]);
    ExpectWholeQuestionShown(IngameMenuUI.MainMenu.Question);
    GameState::SetState(GameState::IngameMenu);
    press(IngameMenuUI.Buttons[3]);
    ExpectWholeQuestionShown(IngameMenuUI.Restart.Question);
    GameState::SetState(GameState::MainMenu);
}

TEST_F(SampleGameTest, GameDataAddFractionsAndReputationsWithoutWarnings) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    // The game phase builds on the menu phase, so the two loads keep this order, as when a player
    // starts a new game from the main menu. The tests of game data below all begin with this pair.
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(Fraction::TypeCount(), 5) << "four peoples and the loose rock";
    EXPECT_EQ(Reputation::TypeCount(), 2);
    // This setting holds the plain row number, counted from 0. The float text settings checked
    // next count from 1 instead, which is why one is taken off before HasRow is asked.
    EXPECT_EQ(General.FractionDefault, Fraction::GetTypeIndex("Independent"));
    // The cockpit: its messages, the quick help and the keys that open it and switch craft.
    for (int32_t setting : {General.StartMsgFTType, General.SectorEnterFTType, General.SectorEnterFTType2,
                            General.KillBountyFTType, General.NegativeKillBountyFTType,
                            General.RepKillAddFTType, General.RepKillDecFTType})
        EXPECT_TRUE(FloatTextTypes::HasRow(setting - 1)) << setting;
    EXPECT_NE(General.IngameQuickHelpImage, nullptr);
    // The list is indexed by the KeyIndex constants below, so its full length is asserted first; a
    // shorter list would be read past its end.
    ASSERT_EQ(General.DefaultKeyList.size(), static_cast<size_t>(KeyActionCount));
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexShowHelp)], 112);
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexSwitchControl)], 9);
    // Loose goods come aboard while C pulls them in; hulls that meet knock.
    EXPECT_EQ(General.DefaultKeyList[static_cast<size_t>(KeyIndexCollectFloatingCommodity)], 67);
    EXPECT_EQ(General.ComCollectionMode, 1);
    EXPECT_NE(General.CollisionSound, nullptr);
    for (size_t slot : {5, 147, 190, 192})
        EXPECT_FALSE(Language::Text.at(slot).empty()) << "slot " << slot;
    // An ASSERT, because the next line reads through the pointer. The game phase is what sets the
    // scenario.
    ASSERT_NE(CurrentScenario, nullptr);
    EXPECT_EQ(CurrentScenario->ScenName, "First Light");
}

TEST_F(SampleGameTest, GameDataReadTheCommodityTypesAndListTheSystemTypes) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});

    // The order matters as much as the names: the position in this list is the row number of the
    // type. A commodity added to the data has to be added here at the same place.
    const std::vector<std::string> ids = {"ore",
                                          "ice",
                                          "rations",
                                          "machine parts",
                                          "pulse cannon",
                                          "missile launcher",
                                          "seeker missiles",
                                          "missile crate",
                                          "shield module",
                                          "cargo pod",
                                          "repair kit",
                                          "mining laser"};
    // Checked before the loop, so that no id is looked up in a row that does not exist. Types in
    // the data beyond this list fail here too.
    ASSERT_EQ(CommodityTypes::TypeCount(), static_cast<int32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(CommodityTypes::TypeID(static_cast<int32_t>(i)), ids[i]);
        EXPECT_TRUE(LogHas("Loading Commoditytype: " + ids[i])) << ids[i];
    }
    // The return type is spelled out to give back a reference into the table. Without it the
    // lambda would return a copy, and references such as single and shield below would point into
    // a temporary that is already gone. The ids passed in are all among those just checked.
    const auto row = [](const char* id) -> const CommodityRow& {
        return CommodityTypes::Types[static_cast<size_t>(CommodityTypes::GetTypeIndex(id))];
    };
    // The ammunition lists are looked up by the row of the ammunition type, here row 6. The
    // numbers belong together: a crate brings 10 missiles, the launcher has room for 6, and one
    // shot takes 1.
    const int32_t missiles = CommodityTypes::GetTypeIndex("seeker missiles");
    EXPECT_EQ(ListEntryOrDefault(row("missile crate").StartAmmo, missiles), 10);
    EXPECT_EQ(row("missile crate").IsAmmo, 1);
    EXPECT_EQ(ListEntryOrDefault(row("missile launcher").AmmoList, missiles), 6);
    const UseModeRecord& single = row("pulse cannon").UseModes.at(0);
    // The extra parentheses keep the preprocessor from taking the commas inside the braces for
    // more macro arguments.
    EXPECT_EQ(single.ActionSteps.at(0).ActionDelay, (std::array<int32_t, 3>{200, 200, 14}));
    EXPECT_GT(single.ActionSteps.at(0).EmitProjectile, 0);
    // The energy gun uses no ammunition; the launcher's missiles are kept.
    EXPECT_TRUE(single.ActionSteps.at(0).AmmoDec.empty());
    EXPECT_EQ(ListEntryOrDefault(row("missile launcher").UseModes.at(0).ActionSteps.at(0).AmmoDec, missiles),
              1);
    const UseModeRecord& shield = row("shield module").UseModes.at(0);
    EXPECT_EQ(shield.ActivateType, 1) << "switched";
    // The two limits lie 40 apart. A shield that switched itself off at 20 has to wait until the
    // energy has recovered to 60, so it does not flip on and off around a single value.
    EXPECT_EQ(shield.AutoDeactivateEnergy, 20);
    EXPECT_EQ(shield.AutoReactivateEnergy, 60);
    EXPECT_GT(shield.AdditionalArmorType, 0);
    // The prospector's gear: room and mass from the pod, armour from the kit,
    // and a laser whose beam is a ray.
    const UseModeRecord& pod = row("cargo pod").UseModes.at(0);
    EXPECT_EQ(pod.ActivateType, 0) << "acts whenever fitted";
    EXPECT_EQ(pod.CargoAdd, 4);
    EXPECT_FLOAT_EQ(pod.MassMult, 1.25f);
    EXPECT_FLOAT_EQ(row("repair kit").UseModes.at(0).ActionSteps.at(0).ArmorInc, 15.0f);
    // EmitProjectile counts from 1, with 0 for none, so one is taken off to get the table row: a
    // stored 3 means row 2. The ASSERT below compares the row with the expected beam before it is
    // used as an index.
    const int32_t beam = row("mining laser").UseModes.at(0).ActionSteps.at(0).EmitProjectile - 1;
    ASSERT_EQ(beam, ProjectileTypes::GetTypeIndex("mining beam"));
    // Only the lowest bit is tested, so other bits may be set without failing the test: a value of
    // 3 passes, a value of 2 does not.
    EXPECT_EQ(ProjectileTypes::Types[static_cast<size_t>(beam)].IsRay & 1, 1);
    EXPECT_NE(ProjectileTypes::Types[static_cast<size_t>(beam)].Image, nullptr);
    for (const char* id : {"cargo pod", "repair kit", "mining laser"})
        for (const ImageRef* image : {&row(id).CargoImage, &row(id).TitleImage, &row(id).FloatingImage})
            EXPECT_NE(*image, nullptr) << id;
    EXPECT_NE(row("ore").CargoImage, nullptr);
    EXPECT_NE(row("ore").FloatingImage, nullptr);
    EXPECT_NE(row("pulse cannon").SwitchUseModeSound, nullptr);
    EXPECT_NE(row("missile launcher").ReloadSound, nullptr);

    // The activation ends with a blank line and the system types.
    std::vector<std::string> lines;
    ReadTextFileLines("logfile.txt", lines);
    // Matches a whole line, not a part of one. The line before the banner is compared as well, so
    // the banner must exist and must not be the first line of the log.
    const auto banner = std::find(lines.begin(), lines.end(), "### COMMODITY-SYSTEMTYPES ###");
    ASSERT_NE(banner, lines.end());
    ASSERT_NE(banner, lines.begin());
    // The search starts at the banner, not at the top, so that an equal row of signs from an
    // earlier section is not taken for the end of this one.
    const auto closing = std::find(banner, lines.end(), "#############################");
    ASSERT_NE(closing, lines.end());
    // The range runs from the blank line before the banner up to and including the closing line.
    // Names appear here as titles, not ids ("Iron ore" for ore), and the four trade goods are
    // expected twice, under COMMODITY and again under SECTORSIM.
    EXPECT_EQ(std::vector<std::string>(banner - 1, closing + 1),
              (std::vector<std::string>{" ",
                                        "### COMMODITY-SYSTEMTYPES ###",
                                        "NONE",
                                        "ITEM",
                                        "  Pulse cannon",
                                        "  Missile launcher",
                                        "  Missile crate",
                                        "  Shield module",
                                        "  Cargo pod",
                                        "  Repair kit",
                                        "  Mining laser",
                                        "AMMO",
                                        "  Seeker missiles",
                                        "COMMODITY",
                                        "  Iron ore",
                                        "  Water ice",
                                        "  Rations",
                                        "  Machine parts",
                                        "SECTORSIM",
                                        "  Iron ore",
                                        "  Water ice",
                                        "  Rations",
                                        "  Machine parts",
                                        "#############################"}));
}

// A new game's intro: the CUTSCENE block of "cutscenes.ini" as GENERAL
// GameIntro, its pictures, font and sound loaded, and its script played on a
// scripted clock from start to end without one script error.
TEST_F(SampleGameTest, TheIntroLoadsAndPlaysToItsEndWithoutAnError) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    // Asked before the intro plays, so that a loading error shows here and is not mistaken for a
    // script error found by the same check at the end.
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    ASSERT_EQ(Cutscene::TypeExists("intro"), 1);
    const int32_t intro = Cutscene::GetTypeIndex("intro");
    // GameIntro holds the row plus one, which leaves 0 free to mean no cutscene, as MenuIntro
    // shows. An intro in row 0 is stored as 1.
    EXPECT_EQ(General.GameIntro, intro + 1);
    EXPECT_EQ(General.MenuIntro, 0);
    EXPECT_TRUE(LogHas("Loading new Gfx-Ressource: ID 'Stars'"));
    EXPECT_TRUE(LogHas("Font loaded: DejaVuSans-Bold.ttf,20"));
    const CutsceneRow& row = Cutscene::Types[static_cast<size_t>(intro)];
    EXPECT_EQ(row.Abortable, 1);
    for (const char* picture : {"Stars", "Title"})
        EXPECT_TRUE(Cutscene::GfxResource(intro, Cutscene::FindGfxResource(intro, picture))->Image)
            << picture;
    const CutsceneGfxResource* lines =
        Cutscene::GfxResource(intro, Cutscene::FindGfxResource(intro, "Lines"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->TextLineCount(), 3);
    // The default font would mean that the block's own font had not reached its text lines.
    EXPECT_NE(lines->TextFont, Style.DefaultFont);
    EXPECT_EQ(lines->TextStyle, 2);
    EXPECT_EQ(
        Cutscene::GfxResource(intro, Cutscene::FindGfxResource(intro, "Freighter"))->VertexPoints.size(), 4u);
    EXPECT_TRUE(Cutscene::SfxResource(intro, 0)->Sound);

    int32_t now = 5'000'000;
    // The clock is taken over before Start, so the cutscene's beginning and all its frames are
    // timed by the same source. The lambda reads the local variable by reference, so the source
    // has to be given back before this function ends.
    SetClockSource([&now] { return now; });
    Cutscene::Start(intro);
    // Frames of 50 ms: the script runs on the clock, whatever the frame rate.
    int32_t frames = 0;
    // Ends as soon as the intro is no longer the current cutscene. The limit of 1000 frames is 50
    // seconds of scripted time: a script that never finishes fails the check below instead of
    // hanging the test run.
    for (; Cutscene::Current == intro && frames < 1000; ++frames) {
        now += 50;
        GameState::Run();
    }
    SetClockSource(nullptr);
    EXPECT_EQ(Cutscene::Current, -1) << "the intro ends by itself";
    // With 50 ms to a frame the two limits allow 141 to 199 frames. The lower one catches an intro
    // that is cut short or skipped, the upper one a script that waits too long.
    EXPECT_GT(frames * 50, 7000);
    EXPECT_LT(frames * 50, 10000) << "about eight seconds";
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

TEST_F(SampleGameTest, GameDataDefineTheShotsTheTurretAndTheWeaponGroups) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});
    for (const char* entry : {"Loading Projectiletype: bolt", "Loading Projectiletype: missile",
                              "Loading Projectiletype: fragment", "Loading Turret-Type: pointdefence",
                              "Loading SelectionGroup: guns", "Loading SelectionGroup: missiles"})
        EXPECT_TRUE(LogHas(entry)) << entry;

    // The index is used directly on the table, so the type's existence is asserted first. The
    // turret below is treated the same way.
    ASSERT_EQ(ProjectileTypes::TypeExists("bolt"), 1);
    const ProjectileRow& bolt =
        ProjectileTypes::Types[static_cast<size_t>(ProjectileTypes::GetTypeIndex("bolt"))];
    EXPECT_NE(bolt.Image, nullptr);
    EXPECT_NE(bolt.TravelSound, nullptr);
    EXPECT_NE(bolt.HitSound, nullptr);
    EXPECT_EQ(bolt.RadarImage, Style.HUDRadarProjImgDefault) << "the bolt shows as the STYLE's default blip";
    // Two ways of counting meet here. The hit emitter is stored as row plus one, while the Type of
    // a particle node two checks further down is the plain row. An emitter in row 1 is a 2 in the
    // first and a 1 in the second.
    EXPECT_EQ(bolt.HitParticleEmitter, ParticleEmitterTypes::GetTypeIndex("hitsparks") + 1);
    ASSERT_EQ(bolt.PENodeCount(), 1);
    EXPECT_EQ(bolt.PENodes[0].Type, ParticleEmitterTypes::GetTypeIndex("enginetrail"));
    const ProjectileRow& missile =
        ProjectileTypes::Types[static_cast<size_t>(ProjectileTypes::GetTypeIndex("missile"))];
    EXPECT_EQ(missile.Follows & 1, 1) << "it homes";
    EXPECT_NE(missile.DamageRadius, 0);
    // The list is read at 0 next, so exactly one kind of fragment is asserted. Its Type is a plain
    // row number, unlike the emitter fields.
    ASSERT_EQ(missile.ShrapnelTypeCount(), 1);
    EXPECT_EQ(missile.ShrapnelTypes[0].Type, ProjectileTypes::GetTypeIndex("fragment"));
    EXPECT_NE(missile.RadarImage, nullptr);
    EXPECT_EQ(missile.ExplodeParticleEmitter, ParticleEmitterTypes::GetTypeIndex("explosion") + 1);

    ASSERT_EQ(TurretTypes::TypeExists("pointdefence"), 1);
    const TurretRow& turret =
        TurretTypes::Types[static_cast<size_t>(TurretTypes::GetTypeIndex("pointdefence"))];
    ASSERT_NE(turret.Image, nullptr);
    EXPECT_FLOAT_EQ(turret.Image->HandleX(), 12.0f);
    EXPECT_NE(turret.TurnSound, nullptr);
    EXPECT_FLOAT_EQ(turret.TargettingAccuracy, General.DefaultTargettingAccuracy);
    EXPECT_EQ(turret.WeaponNodeCount(), 1);
    const SelectionGroupRow& guns =
        SelectionGroup::Types[static_cast<size_t>(SelectionGroup::GetTypeIndex("guns"))];
    // Asks whether weapon node 0 of the turret belongs to the guns, going by the group's lists of
    // commodity types and of slot types; 1 means that it does.
    EXPECT_EQ(SelectionGroup::TurretNodeMatches(TurretTypes::GetTypeIndex("pointdefence"), 0,
                                                guns.ComTypeList, guns.EsTypeList),
              1);

    // Makes sure that row 0, read by position below, exists. With two groups, the combined list
    // asked last has to hold the missile rack as well as what the first group brings.
    ASSERT_EQ(SelectionGroup::TypeCount(), 2);
    for (const SelectionGroupRow& group : SelectionGroup::Types)
        EXPECT_NE(group.WeaponSelectionImage, nullptr) << group.TypeID;
    const int32_t gunMount = EquipSlotTypes::GetTypeIndex("gun mount");
    EXPECT_EQ(ListEntryOrDefault(SelectionGroup::Types[0].EsTypeList, gunMount), 1);
    EXPECT_EQ(
        ListEntryOrDefault(SelectionGroup::GetAllEsTypes(), EquipSlotTypes::GetTypeIndex("missile rack")), 1);
}

// A new game's data bring the effect kinds: armor, warheads and hits,
// collision shapes, particles and emitters, a drifting rock and the float
// texts, every one entered without a complaint.
TEST_F(SampleGameTest, GameDataHoldTheEffectTypes) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});
    for (const char* entry : {"Loading ArmorType: Hull",
                              "Loading ArmorType: Shield",
                              "Loading WarheadType: Laser",
                              "Loading WarheadType: Slug",
                              "Loading WarheadType: Blast",
                              "Loading WarheadType: Ram",
                              "Loading HitType: HeavyHit",
                              "Loading ColShape: SmallShip",
                              "Loading ColShape: LargeShip",
                              "Loading ColShape: Crate",
                              "Loading ColShape: Shot",
                              "Loading ColShape: Missile",
                              "Loading Particle-Type: spark",
                              "Loading Particle-Type: smoke",
                              "Loading Particle-Type: glow",
                              "Loading Particle-Type: exhaust",
                              "Loading ParticleEmitter-Type: enginetrail",
                              "Loading ParticleEmitter-Type: hitsparks",
                              "Loading ParticleEmitter-Type: explosion",
                              "Loading BGObject: DriftingRock",
                              "Loading Particle-Type: slowglow",
                              "Loading Particle-Type: dustpuff",
                              "Loading ParticleEmitter-Type: beacontrail",
                              "Loading ParticleEmitter-Type: dustburst",
                              "Loading BGObject: FarPlanet",
                              "Loading BGObject: PlanetMoon",
                              "Loading BGObject: Nebula",
                              "Loading BGObject: NearDust",
                              "Loading BGObject: Asteroid",
                              "Loading BGObject: Beacon",
                              "Loading FloatText-Type: welcome",
                              "Loading FloatText-Type: sectorname",
                              "Loading FloatText-Type: bounty",
                              "Gfx loaded: rock.png"})
        EXPECT_TRUE(LogHas(entry)) << entry;

    const BGObjectRow& rock =
        BGObjectTypes::Types[static_cast<size_t>(BGObjectTypes::GetTypeIndex("DriftingRock"))];
    // Comparing pairs checks both ends of the range at once and prints both when one is off. The
    // comparison is exact, so the values read must be the same floats as the literals.
    EXPECT_EQ(std::make_pair(rock.DefaultScaleMin, rock.DefaultScaleMax), std::make_pair(0.6f, 1.4f));
    ASSERT_NE(rock.Image, nullptr);
    EXPECT_EQ(std::make_pair(rock.Image->HandleX(), rock.Image->HandleY()), std::make_pair(24.0f, 24.0f));
    // Plain row numbers serve here as coordinates: the warhead picks the row, the armor type picks
    // the entry in its list. at() throws if the list does not reach as far as that armor type.
    const int32_t laser = WarheadTypes::GetTypeIndex("Laser");
    const int32_t shield = ArmorTypes::GetTypeIndex("Shield");
    EXPECT_FLOAT_EQ(
        WarheadTypes::Types[static_cast<size_t>(laser)].ArmorDmgPercentList.at(static_cast<size_t>(shield)),
        0.7f);
    // A heavy laser hit on plating throws the hit sparks.
    const std::vector<int32_t> hits = HitTypes::FindAll(laser, ArmorTypes::GetTypeIndex("Hull"), 40.0f);
    // Exactly one hit type may answer for this warhead, armor and damage of 40. A second one with
    // an overlapping range would fail here, and with none there would be no hits[0] to read.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(HitTypes::Types[static_cast<size_t>(hits[0])].HitParticleEmitter,
              ParticleEmitterTypes::GetTypeIndex("hitsparks") + 1);
    EXPECT_EQ(
        ColShapeTypes::Types[static_cast<size_t>(ColShapeTypes::GetTypeIndex("LargeShip"))].CircleCount(), 3);
    EXPECT_NE(FloatTextTypes::Types[static_cast<size_t>(FloatTextTypes::GetTypeIndex("bounty"))].Font,
              nullptr);
    // The shots collide and hurt by these.
    const ProjectileRow& bolt =
        ProjectileTypes::Types[static_cast<size_t>(ProjectileTypes::GetTypeIndex("bolt"))];
    // ColShape is stored as row plus one, while Warhead in the next check is the plain row. Anyone
    // who changes either field has to keep to its own way of counting.
    EXPECT_EQ(bolt.ColShape, ColShapeTypes::GetTypeIndex("Shot") + 1);
    EXPECT_EQ(bolt.Warhead, laser);

    // The beacon flies on the playing plane for ever, its wake on a node.
    const BGObjectRow& beacon =
        BGObjectTypes::Types[static_cast<size_t>(BGObjectTypes::GetTypeIndex("Beacon"))];
    // A minimum and maximum of -1 stand for a life without end. Both must be -1, so that no beacon
    // is given a finite time from the range between them.
    EXPECT_EQ(std::make_pair(beacon.DefaultLifeTimeMin, beacon.DefaultLifeTimeMax),
              std::make_pair(-1.0f, -1.0f));
    EXPECT_EQ(std::make_pair(beacon.DefaultParallaxMin, beacon.DefaultParallaxMax),
              std::make_pair(0.0f, 0.0f));
    ASSERT_EQ(beacon.PENodeCount(), 1);
    EXPECT_EQ(beacon.PENode[0].Type, ParticleEmitterTypes::GetTypeIndex("beacontrail"));
    // A tiled gas behind five star layers.
    ASSERT_EQ(General.StarParallaxLayer.size(), 1u);
    // The pictures and the z values are two parallel lists, so the single layer needs exactly one
    // z value.
    EXPECT_NE(General.StarParallaxLayer[0], nullptr);
    EXPECT_EQ(General.StarParallaxLayerZValue, std::vector<float>{-6});
    EXPECT_EQ(General.StarCount, 300);
    EXPECT_EQ(General.StarFieldType, 0);
}

TEST_F(SampleGameTest, GeneratedSoundsDecodeAndTheMenuSongIsNotSilent) {
    // MinSeconds is a lower limit and not the exact length, so a sound may be made a little longer
    // without touching the test. The number of channels has to match exactly.
    struct Case {
        const char* Path;
        double MinSeconds;
        int Channels;
    };
    for (const Case& c : {Case{"Sfx/click.wav", 0.02, 1}, Case{"Sfx/hover.wav", 0.02, 1},
                          Case{"Sfx/drift-signal.ogg", 20.0, 2}, Case{"Sfx/hangar-hum.ogg", 4.0, 1},
                          Case{"Sfx/mine-rumble.ogg", 4.0, 1}, Case{"Sfx/intro-chime.wav", 1.0, 1},
                          Case{"Sfx/welcome-chime.wav", 1.5, 1},
                          Case{"Sfx/switch.wav", 0.05, 1}, Case{"Sfx/reload.wav", 0.1, 1}}) {
        SCOPED_TRACE(c.Path);
        PcmSound pcm;
        std::string reason;
        // The path is relative to the game folder entered in SetUp. The decoder's reason is
        // printed on failure, and the ASSERT keeps the checks below from measuring an empty sound.
        ASSERT_TRUE(AudioDecoder::DecodeFile(c.Path, pcm, reason)) << reason;
        EXPECT_EQ(pcm.Channels, c.Channels);
        // The cast keeps the fraction: 2205 frames at 44100 per second are 0.05 seconds, while a
        // division of whole numbers would give 0 and fail every short click.
        EXPECT_GE(static_cast<double>(pcm.Frames()) / pcm.Frequency, c.MinSeconds);
        // Summed as a double because squares grow fast: a sample of -32768 squared is 1073741824,
        // and two of those no longer fit in 32 bits.
        double energy = 0;
        for (int16_t v : pcm.Samples)
            energy += static_cast<double>(v) * v;
        // The root of the mean square, divided by the full scale of 16-bit samples, so the result
        // lies between 0 and 1. Samples that swing between 16384 and -16384 give 0.5, and a sine
        // at full volume gives about 0.707, just over the upper limit below.
        const double rms = std::sqrt(energy / static_cast<double>(pcm.Samples.size())) / 32768.0;
        EXPECT_GT(rms, 0.01);
        EXPECT_LT(rms, 0.7); // loud enough to hear, never a clipped wall of noise
    }
}

TEST_F(SampleGameTest, EveryGeneratedPictureAndFontLoads) {
    int pictures = 0;
    // Walks the whole copy, so a picture or font added to the build is covered without being named
    // here.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
        // The loaders get names relative to the game folder with forward slashes, the form the
        // game's data use, whatever separator the platform has.
        const fs::path relative = fs::relative(entry.path(), root_);
        if (relative.extension() == ".png") {
            const ImagePtr image = TImage::Load(relative.generic_string());
            // An ASSERT, because the size is read through the pointer next. The walk therefore
            // stops at the first picture that does not load, while a font that fails lets it go
            // on.
            ASSERT_NE(image, nullptr) << relative;
            EXPECT_GT(image->Width(), 0);
            ++pictures;
        } else if (relative.extension() == ".ttf") {
            EXPECT_NE(TImageFont::Load(relative.generic_string(), 14), nullptr) << relative;
        }
    }
    // A walk that found nothing would pass without a check. The number is a lower limit, so
    // pictures can be added freely.
    EXPECT_GE(pictures, 30);
}

TEST_F(SampleGameTest, StationTypesComeWithTheirPicturesSoundsAndEvent) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});
    ASSERT_EQ(StationTypes::TypeCount(), 2);
    for (const char* id : {"TradePost", "MiningRig"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(LogHas(std::string("Loading Stationtype: ") + id));
        const StationRow& row = StationTypes::Types[static_cast<size_t>(StationTypes::GetTypeIndex(id))];
        for (const ImageRef* image :
             {&row.Image, &row.RadarImage, &row.ScannerImage, &row.LandingBGImage, &row.TradeMenuBGImage,
              &row.EquipMenuBGImage, &row.RepairMenuBGImage, &row.ShipTradeMenuBGImage})
            EXPECT_NE(*image, nullptr);
        EXPECT_NE(row.LandingAmbientSound, nullptr);
        // The landing zone lies on the picture, below the station's centre.
        ASSERT_NE(row.Image, nullptr);
        // Measured in rows of the picture from its top, where YHandle is the centre. With a height
        // of 200 and a handle of 100, a landing zone at 150 passes both checks; one at 80 lies
        // above the centre and one at 210 off the picture.
        EXPECT_LT(row.LandingZoneY, row.Image->Height());
        EXPECT_GT(row.LandingZoneY, row.YHandle);
        EXPECT_GT(row.MaxLanded, 0);
        EXPECT_GT(row.Fractions.at(0), 0);
        for (const StationCommodityInfo& info : row.CommodityInfo)
            EXPECT_GE(info.ProdDelay, 1);
    }
    const StationRow& post =
        StationTypes::Types[static_cast<size_t>(StationTypes::GetTypeIndex("TradePost"))];
    // Each of the four services is one bit, and 1 + 2 + 4 + 8 gives 15. A post that lost one
    // service would show a smaller sum.
    EXPECT_EQ(post.DockType, 15) << "trade, outfitting, the shipyard and repair";
    EXPECT_THAT(post.Fractions, ::testing::ElementsAre(1, Fraction::GetTypeIndex("Concord")));
    // The welcome first, then the landing fee: a player's landing (parameter 3
    // of the oldest ShipLanded token, type 1) without the Custom 3 marker
    // queues the welcome card and raises the marker for good; any landing is
    // booked. Then the ore restock and the rations spike with the event that
    // ends it.
    ASSERT_EQ(post.SpecialEventCount(), 5);
    // The names are compared in order because the checks below reach the welcome and the fee by
    // position. An event put in front of them in the data moves both.
    std::vector<std::string> names;
    for (const SpecialEventRecord& e : post.SpecialEvents)
        names.push_back(e.Name);
    EXPECT_THAT(names, ::testing::ElementsAre("Welcome a pilot", "Landing fee in kind", "Ore restock",
                                              "Rations price spike", "Rations price back to normal"));
    const SpecialEventRecord& welcome = post.SpecialEvents[0];
    EXPECT_EQ(welcome.CheckDelay, 0);
    EXPECT_EQ(welcome.CheckMode, 1) << "live only: nobody lands in a folded sector";
    ASSERT_EQ(welcome.TriggerCount(), 2);
    EXPECT_EQ(welcome.Triggers[0].Type, StationTypes::TriggerTypeFromName("EventParam"));
    // Only the first five parameters carry meaning for this trigger, so the rest are left out of
    // the comparison. The leading 1 is the token type and the 3 is the parameter looked at.
    EXPECT_EQ(std::vector<int32_t>(welcome.Triggers[0].Params.begin(), welcome.Triggers[0].Params.begin() + 5),
              (std::vector<int32_t>{1, 3, 2, 1, 0}));
    EXPECT_EQ(welcome.Triggers[1].Type, StationTypes::TriggerTypeFromName("EventDoesntExist"));
    // The 7 has to be the same here and in the CreateEvent action below. The trigger asks that no
    // such marker exists and the action raises it; with different numbers the card would come up
    // again at later landings.
    EXPECT_EQ(welcome.Triggers[1].Params[0], 7);
    ASSERT_EQ(welcome.ActionCount(), 2);
    EXPECT_EQ(welcome.Actions[0].Type, StationTypes::ActionTypeFromName("StartCutscene"));
    EXPECT_EQ(welcome.Actions[0].Params[0], Cutscene::GetTypeIndex("welcome"));
    EXPECT_EQ(welcome.Actions[1].Type, StationTypes::ActionTypeFromName("CreateEvent"));
    EXPECT_EQ(welcome.Actions[1].Params[0], 7);
    // The -1 gives the marker no end. With a limited time it would run out, and the next landing
    // would count as the first again.
    EXPECT_EQ(welcome.Actions[1].Params[1], -1);
    // The fee reads the same token of type 1 as the welcome and removes it in its last action.
    // That is why the welcome stands before it: the other way round, the token would be gone
    // before the welcome could look at it.
    const SpecialEventRecord& fee = post.SpecialEvents[1];
    EXPECT_EQ(fee.CheckMode, 3);
    ASSERT_EQ(fee.TriggerCount(), 1);
    EXPECT_EQ(fee.Triggers[0].Type, StationTypes::TriggerTypeFromName("EventExists"));
    EXPECT_EQ(fee.Triggers[0].Params[0], 1);
    ASSERT_EQ(fee.ActionCount(), 2);
    EXPECT_EQ(fee.Actions[0].Type, StationTypes::ActionTypeFromName("AddCommodity"));
    // back() is the second of the two asserted actions. The token is killed last, after the goods
    // have been booked, and killing it is what keeps one landing from being charged again.
    EXPECT_EQ(fee.Actions.back().Type, StationTypes::ActionTypeFromName("KillEvent"));
    EXPECT_EQ(fee.Actions.back().Params[0], 1);
    // The rig digs its ore every four seconds.
    const StationRow& rig = StationTypes::Types[static_cast<size_t>(StationTypes::GetTypeIndex("MiningRig"))];
    // CommodityInfo has its entries in the order of the commodity rows, so the ore's row finds its
    // delay. The time is in milliseconds.
    EXPECT_EQ(rig.CommodityInfo.at(static_cast<size_t>(CommodityTypes::GetTypeIndex("ore"))).ProdDelay, 4000);
    EXPECT_EQ(rig.PENodeCount(), 1);
    EXPECT_EQ(rig.BGONodes.size(), 1u);
    // Ore for sale above the reserve, the reserve kept, and the landing book.
    EXPECT_EQ(rig.SpecialEventCount(), 4);
}

// A new game's data bring the fighter, the freighter and the fighter's offer,
// each entered without a complaint and with its records read.
TEST_F(SampleGameTest, GameDataHoldTheShipsAndTheirOffer) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    EXPECT_EQ(ShownMessageBoxTexts(), std::vector<std::string>{});
    for (const char* entry : {"Loading Shiptype: fighter", "Loading Shiptype: freighter",
                              "Loading ShipTradeOffer: fighter offer"})
        EXPECT_TRUE(LogHas(entry)) << entry;

    ASSERT_EQ(ShipTypes::TypeExists("freighter"), 1);
    const ShipRow& freighter = ShipTypes::Types[static_cast<size_t>(ShipTypes::GetTypeIndex("freighter"))];
    EXPECT_EQ(freighter.EquipmentSlotCount(), 3);
    // Asserted before node 0 is read. The node's Type is the plain row of the turret type, as with
    // particle nodes.
    ASSERT_EQ(freighter.TurretNodeCount(), 1);
    EXPECT_EQ(freighter.TurretNodes[0].Type, TurretTypes::GetTypeIndex("pointdefence"));
    const int32_t fighterType = ShipTypes::GetTypeIndex("fighter");
    const ShipRow& fighter = ShipTypes::Types[static_cast<size_t>(fighterType)];
    EXPECT_NE(fighter.Image, nullptr);
    EXPECT_NE(fighter.EngineSound, nullptr);
    EXPECT_EQ(fighter.EquipImage, fighter.ScannerImage);
    EXPECT_EQ(fighter.DeathSequenceCount(), 2);
    EXPECT_EQ(fighter.DefaultConfigurations.at(1).Items.size(), 5u) << "sized to the five slots";
    // The aft bay: in the outfitter's list, set apart from the weapons.
    ASSERT_EQ(fighter.EquipmentSlotCount(), 5);
    EXPECT_EQ(fighter.EquipmentSlots[2].Seperate, 12);
    EXPECT_EQ(fighter.EquipmentSlots[4].Passive, 0);
    EXPECT_EQ(fighter.EquipmentSlots[4].Type, fighter.EquipmentSlots[3].Type) << "a second utility bay";

    ASSERT_EQ(ShipTradeOfferTypes::TypeExists("fighter offer"), 1);
    const ShipTradeOfferRow& offer =
        ShipTradeOfferTypes::Types[static_cast<size_t>(ShipTradeOfferTypes::GetTypeIndex("fighter offer"))];
    EXPECT_EQ(offer.ShipType, fighterType);
    EXPECT_EQ(offer.ConfigurationCount(), 5) << "one slot more than the four filled";
    EXPECT_NE(offer.TitleImage, nullptr);

    // Six missiles in the launcher itself and two more on the Kestrel.
    EXPECT_EQ(ShipTypes::GetAmmoTypeCapacity(fighterType, CommodityTypes::GetTypeIndex("missile launcher"),
                                             CommodityTypes::GetTypeIndex("seeker missiles")),
              8);
}

// A fighter landed at the trading post sees the menu and every window whole:
// each window inside the view and as large as its bulkhead picture, every
// widget inside its window, and no button or title without its words.
TEST_F(SampleGameTest, TheLandedScreensFitTheirWindowsAndSayWhatTheyAre) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    // The station is made directly and given a name of its own, because the window titles are
    // expected to end with it. The offer is added before any window opens, so that the shipyard
    // has something to show.
    const std::shared_ptr<Station> post = Station::Create(StationTypes::GetTypeIndex("TradePost"), 0, 0);
    ASSERT_NE(post, nullptr);
    post->Name = "Halden";
    ASSERT_NE(post->AddShipTradeOffer(ShipTradeOfferTypes::GetTypeIndex("fighter offer"), 0), nullptr);
    const std::shared_ptr<Ship> fighter = Ship::Create(ShipTypes::GetTypeIndex("fighter"), 0, 0);
    // Set by hand, without the landing itself: the menus only need to find the ship at the
    // station. The next test goes through Land instead.
    fighter->LandedOn = post;
    const auto view = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    view->ViewMode = 1;
    Player::Create(view)->AddControlled(fighter);

    ASSERT_EQ(view->OpenLandingMenu(fighter), 1);
    // The cast gives null for other widgets and for empty places in the list, so only buttons are
    // checked.
    for (const auto& widget : view->LandingMenuWidgets)
        if (const auto button = std::dynamic_pointer_cast<GUI_Button>(widget)) {
            EXPECT_FALSE(button->Caption.empty());
            EXPECT_FALSE(button->TooltipLines.empty());
        }
    // All four windows are opened in a row with no frame in between, and all stay open, so that
    // they can be measured together below. In play, a button closes the window before it opens
    // another.
    ASSERT_EQ(view->OpenEquipMenu(fighter), 1);
    ASSERT_EQ(view->OpenRepairMenu(fighter), 1);
    ASSERT_EQ(view->OpenShipTradeMenu(fighter), 1);
    ASSERT_EQ(view->OpenTradeMenu(fighter), 1);
    // Holds the addresses of the camera's members and not copies, so the loop sees the windows as
    // they stand now, and the list's address can tell which menu is being looked at.
    const std::pair<std::shared_ptr<GUI_Window>*, std::vector<GUIObjectPtr>*> windows[] = {
        {&view->EquipMenuWindow, &view->EquipMenuWidgets},
        {&view->RepairMenuWindow, &view->RepairMenuWidgets},
        {&view->ShipTradeMenuWindow, &view->ShipTradeMenuWidgets},
        {&view->TradeMenuWindow, &view->TradeMenuWidgets}};
    for (const auto& [window, widgets] : windows) {
        GUI_Window& w = **window;
        SCOPED_TRACE(w.Title);
        EXPECT_THAT(w.Title, ::testing::EndsWith(" at Halden")) << "the headline, then the station's name";
        const int32_t left = w.GetScreenX(), top = w.GetScreenY(), width = w.GetPixelWidth(),
                      height = w.GetPixelHeight();
        EXPECT_GE(left, 0);
        EXPECT_GE(top, 0);
        EXPECT_LE(left + width, 800);
        EXPECT_LE(top + height, 600);
        // The bulkhead picture is widget 22 in the trade window and widget 0 in the other three.
        // The index serves twice: to find the picture, and to leave it out of the widget checks.
        const size_t background = widgets == &view->TradeMenuWidgets ? 22 : 0;
        const auto bulkhead = std::dynamic_pointer_cast<GUI_Common>(widgets->at(background));
        ASSERT_TRUE(bulkhead && bulkhead->Image);
        // Window and picture must be equally large in both directions, so that the bulkhead fills
        // the window without a gap or an overhang.
        EXPECT_EQ(bulkhead->Image->Width(), width);
        EXPECT_EQ(bulkhead->Image->Height(), height);
        for (size_t i = 0; i < widgets->size(); ++i) {
            const GUIObjectPtr& widget = (*widgets)[i];
            // Lists may have empty places, and the background has been checked already.
            if (!widget || i == background) continue;
            // One pixel of slack on each side allows for rounding when positions are turned into
            // screen pixels.
            EXPECT_GE(widget->GetScreenX(), left - 1) << i;
            EXPECT_GE(widget->GetScreenY(), top - 1) << i;
            EXPECT_LE(widget->GetScreenX() + widget->GetPixelWidth(), left + width + 1) << i;
            EXPECT_LE(widget->GetScreenY() + widget->GetPixelHeight(), top + height + 1) << i;
            // The repair buttons say what a repair costs: their logic writes them.
            const auto button = std::dynamic_pointer_cast<GUI_Button>(widget);
            // A button with a picture needs no words. The repair window is left out because its
            // captions are written during a frame, and this test runs none.
            if (button && !button->Image && widgets != &view->RepairMenuWidgets) {
                EXPECT_FALSE(button->Caption.empty()) << i;
            }
        }
    }
    view->CloseLandingMenu();
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
}

// The Kestrel lands at the exchange, buys 3 ore and sells 2, patches 5
// points of hull and is traded in for the shipyard's Kestrel, through the
// hangar's real buttons with a scripted mouse and clock.
TEST_F(SampleGameTest, TheKestrelTradesOreAtTheExchangePatchesItsHullAndIsTradedIn) {
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(ModInfo::Load(Kelvarine(), 0, 1, 0, 0, 0), 1);
    int32_t now = 5000000;
    // The clock moves only when the frame lambda below adds to it. It reads the local variable by
    // reference, so it is given back at the end of the test.
    SetClockSource([&now] { return now; });
    // With a scale of 1 a display pixel equals a virtual unit, so the scripted mouse can aim at a
    // widget's own coordinates. The resets that follow remove keys and clicks left from before.
    VirtualScaleX = VirtualScaleY = 1.0;
    ResetInput();
    ResetInputSnapshot();
    const std::shared_ptr<Station> post = Station::Create(StationTypes::GetTypeIndex("TradePost"), 0, 0);
    ASSERT_NE(post, nullptr);
    post->Name = "Halden";
    ASSERT_NE(post->AddShipTradeOffer(ShipTradeOfferTypes::GetTypeIndex("fighter offer"), 0), nullptr);
    const std::shared_ptr<Ship> kestrel = Ship::Create(ShipTypes::GetTypeIndex("fighter"), 0, 0);
    ASSERT_NE(kestrel, nullptr);
    // Puts the ship at rest in the middle of the landing zone, with its AI off, so that Land can
    // accept it and nothing steers it away.
    kestrel->XPos = post->XPos + static_cast<float>(post->LandingZoneOffsetX);
    kestrel->YPos = post->YPos + static_cast<float>(post->LandingZoneOffsetY);
    kestrel->XSpeed = kestrel->YSpeed = 0;
    kestrel->HasAI = 0;
    // Set to a known value, so that the repair further down has a definite result: 150 plus 5
    // points is 155.
    kestrel->Armor = 150;
    const auto view = Camera::Create(0, 0, 0, 0, 0, 800, 600);
    const std::shared_ptr<Player> pilot = Player::Create(view);
    ASSERT_EQ(pilot->SetControlObject(kestrel), 1);
    pilot->Wealth = 30000;
    // Makes the ship the pilot's home, so that the end of the test can see the home move to the
    // new ship when this one is traded in.
    pilot->HomeBase = kestrel;
    ASSERT_TRUE(kestrel->Land(post, 0));

    // Moves the clock, then takes in the mouse and keys, then lets the widgets react; updated
    // later, the input would reach them a frame late. It updates no stations or ships, so stock
    // and cargo change only through the deals made here.
    const auto frame = [&] {
        now += 300;
        UpdateMouseHits();
        UpdateKeyHits();
        GUIObject::UpdateAll(view);
    };
    const StationVisitHand hand(view, frame);
    frame();

    // The exchange opens on ore.
    hand.Exchange();
    ASSERT_NE(view->TradeMenuWindow, nullptr);
    const int32_t ore = CommodityTypes::GetTypeIndex("ore");
    ASSERT_EQ(view->TradeMenuState.at(0), ore);
    // Stock and cargo are noted before the first deal, so the checks count differences and do not
    // depend on what the station and the ship started with.
    const int32_t stock = post->Count[static_cast<size_t>(ore)];
    const int32_t aboard = kestrel->CountInCargo(ore);
    hand.More(3);
    EXPECT_EQ(view->TradeMenuState[1], 3);
    // Asked before the deal is made, because the deal changes the stock that the station trades
    // from. The same order is kept for the sale.
    const int32_t cost = post->GetTradeTotal(ore, 3, 0, 0);
    EXPECT_GT(cost, 0);
    hand.Deal();
    EXPECT_EQ(pilot->Wealth, 30000 - cost);
    EXPECT_EQ(post->Count[static_cast<size_t>(ore)], stock - 3);
    EXPECT_EQ(kestrel->CountInCargo(ore), aboard + 3);
    EXPECT_EQ(pilot->Reputation.at(static_cast<size_t>(ReputationTypes::GetTypeIndex("Standing"))), 3);

    hand.Less(2);
    // The first deal has set the amount back to 0: two steps down from the old 3 would have given
    // 1.
    EXPECT_EQ(view->TradeMenuState[1], -2);
    // A sale has a negative amount and a negative total, so the sign is turned to get what the
    // pilot earns.
    const int32_t earned = -post->GetTradeTotal(ore, -2, 0, 0);
    EXPECT_GT(earned, 0);
    hand.Deal();
    EXPECT_EQ(pilot->Wealth, 30000 - cost + earned);
    // The two deals together: 3 bought and 2 sold leave the station 1 short of its first stock and
    // the ship with 1 more than it began with.
    EXPECT_EQ(post->Count[static_cast<size_t>(ore)], stock - 1);
    EXPECT_EQ(kestrel->CountInCargo(ore), aboard + 1);

    // The dry dock: 5 points at 4 each.
    hand.DryDock();
    ASSERT_NE(view->RepairMenuWindow, nullptr);
    EXPECT_EQ(view->TradeMenuWindow, nullptr) << "one window at a time";
    hand.RepairFive();
    EXPECT_FLOAT_EQ(kestrel->Armor, 155.0f);
    // Five points at 4 each cost 20. If the ore had cost 60 and the sale brought 30, the balance
    // would be 30000 - 60 + 30 - 20 = 29950.
    EXPECT_EQ(pilot->Wealth, 30000 - cost + earned - 20);

    // The shipyard takes the Kestrel in for a new one, landed at once.
    hand.Shipyard();
    ASSERT_NE(view->ShipTradeMenuWindow, nullptr);
    // Looked at before signing, so that an offer the pilot cannot take shows up here and not as a
    // ship that failed to change.
    EXPECT_EQ(std::static_pointer_cast<GUI_Button>(view->ShipTradeMenuWidgets[11])->Disabled, 0);
    hand.Sign();
    // The test still holds its own pointer to the old ship, so the flag can be read after the game
    // has let go of it.
    EXPECT_EQ(kestrel->Removed, 1);
    // Gives null if the pilot controls nothing or something that is not a ship. The check that it
    // differs from the old ship then rules out a trade that changed nothing.
    const std::shared_ptr<Ship> bought = std::dynamic_pointer_cast<Ship>(pilot->ControlObject);
    ASSERT_NE(bought, nullptr);
    EXPECT_NE(bought, kestrel);
    EXPECT_EQ(bought->LandedOn, post);
    EXPECT_EQ(pilot->HomeBase, bought);
    EXPECT_EQ(view->ShipTradeMenuWindow, nullptr);
    // The offer was used up by the purchase: -1 means that the station has none left.
    EXPECT_EQ(post->LastShipTradeOfferIndex(), -1);
    hand.TakeOff();
    EXPECT_EQ(bought->LandedOn, nullptr) << "launched";
    EXPECT_EQ(Complaints(), std::vector<std::string>{});
    // The clock source refers to a local variable of this test, so it must be taken away before
    // that variable goes out of scope.
    SetClockSource(nullptr);
}

} // namespace
