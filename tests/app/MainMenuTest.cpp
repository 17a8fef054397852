// The main menu: its buttons and their places, the windows they open, Escape
// and close requests, the volume buttons, savegame slots and the choice of
// mods and scenarios.
#include "app/MainMenu.h"

#include "app/GameStateHandlers.h"
#include "audio/Music.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "frame/World.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Statusbar.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "hud/Cutscene.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "types/CutsceneTypes.h"
#include "types/ShipClassTypes.h"

#include "MenuTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the real menu in a throwaway game folder. SetUp makes one mod both the whole mod list and
// the current mod, then enters the MainMenu state, which builds the widgets in the global
// MainMenuUI. A test then drives frames with Key, Click and Frame and reads the widgets and global
// state. TearDown leaves the menu first and puts the mods back before the folder goes.
class MainMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        // A fatal assertion inside the helper returns from the helper alone; this wrapper makes
        // SetUp stop too, so nothing below runs without a folder and a log.
        ASSERT_NO_FATAL_FAILURE(SetUpMenuWorld("kv-menu"));
        // Both are globals of the whole program, so they are kept here and put back in TearDown.
        savedMods_ = ModList;
        savedCurrent_ = CurrentMod;
        mod_ = std::make_shared<ModInfo>();
        mod_->ModName = "Home";
        mod_->AuthorName = "Crew";
        // A name relative to the game folder: the volume test finds the saved file at
        // root_/options.ini.
        mod_->OptionsFile = "options.ini";
        ModList = {mod_};
        CurrentMod = mod_;
        // Set before the state is entered, because the menu built by SetState takes the caption of
        // Buttons[1] from this text.
        Language::Text[150] = "Load game";
        GameState::SetState(GameState::MainMenu);
    }
    void TearDown() override {
        // Also runs after tests that have already left the menu, so it must cope with a menu that
        // is gone.
        GameStateHandlers::LeaveMainMenu();
        ModList = savedMods_;
        CurrentMod = savedCurrent_;
        TearDownMenuWorld();
    }
    std::shared_ptr<ModInfo> mod_;

  private:
    std::vector<std::shared_ptr<ModInfo>> savedMods_;
    std::shared_ptr<ModInfo> savedCurrent_;
};

TEST_F(MainMenuTest, SixButtonsStandInAColumnBelowTheMiddle) {
    const MainMenuWidgets& ui = MainMenuUI;
    ASSERT_TRUE(ui.Background);
    // The step is 6.5: 55 + 5 * 6.5 = 87.5. With a height of 4.5 that leaves a gap of 2 between
    // neighbours. These values are exact in a float.
    const float ys[] = {55, 61.5f, 68, 74.5f, 81, 87.5f};
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(ui.Buttons[i]);
        EXPECT_FLOAT_EQ(ui.Buttons[i]->X, 50);
        EXPECT_FLOAT_EQ(ui.Buttons[i]->Y, ys[i]);
        EXPECT_FLOAT_EQ(ui.Buttons[i]->Width, 25);
        EXPECT_FLOAT_EQ(ui.Buttons[i]->Height, 4.5f);
    }
    EXPECT_EQ(ui.Buttons[1]->Caption, "Load game");
}

// Key 27 is Escape. It toggles the quit window, while a close request opens the window when it is
// shut and quits when it is already up. Hence the request after the second Escape must not quit
// yet.
TEST_F(MainMenuTest, EscapeOpensAndClosesTheQuitWindowAndASecondCloseRequestQuits) {
    Key(27);
    ASSERT_TRUE(MainMenuUI.QuitWindow);
    // Buttons go off from the first frame that finds the window open.
    Frame();
    EXPECT_EQ(MainMenuUI.Buttons[0]->Disabled, 1);
    Key(27);
    EXPECT_FALSE(MainMenuUI.QuitWindow);
    InjectCloseRequest();
    Frame();
    ASSERT_TRUE(MainMenuUI.QuitWindow);
    EXPECT_FALSE(GameState::QuitRequested());
    // The window from the first request is still open, which is what turns this second request
    // into the answer "yes".
    InjectCloseRequest();
    Frame();
    EXPECT_TRUE(GameState::QuitRequested());
}

// A close request during the menu's intro ends it and is answered by the
// menu in the same frame: the quit window is up.
TEST_F(MainMenuTest, ACloseRequestDuringTheMenuIntroOpensTheQuitWindowAtOnce) {
    // Cutscene types are global, so they are cleared in a destructor, which also runs when an
    // ASSERT leaves the test early.
    struct NoCutscenesAfter {
        ~NoCutscenesAfter() {
            Cutscene::Reset();
            Cutscene::SetTypeCount(0, 1);
        }
    } after;
    Cutscene::AddType("intro");
    // The wait is long so that the script is still running in the single frame below; what ends
    // the cutscene is then the close request, not its own end.
    Cutscene::Types.back().Script = {"Wait 100000"};
    Cutscene::Types.back().Abortable = 1;
    // AddType appends, so the new intro has the last index, the same entry that back() filled in
    // above.
    ASSERT_EQ(Cutscene::Start(Cutscene::TypeCount() - 1), 1);
    InjectCloseRequest();
    Frame();
    // -1 means that no cutscene is running.
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
    EXPECT_TRUE(MainMenuUI.QuitWindow);
    EXPECT_FALSE(GameState::QuitRequested());
}

// One press of Escape must be used up by the options window; if it also reached the menu behind,
// the quit window would open in the same frame.
TEST_F(MainMenuTest, EscapeClosesOnlyTheOptionsWindowAndUndoesTheVolumes) {
    // Starting in the middle keeps the step clear of both limits: 0.5 + 0.025 = 0.525.
    TotalVolumeMult = SoundVolumeMult = MusicVolumeMult = 0.5f;
    Click(MainMenuUI.Buttons[3]);
    ASSERT_TRUE(MainMenuUI.OptionsWindow);
    // The right button on "+" steps by 0.025, once per press here.
    Click(MainMenuUI.OptionsInc[2], 2);
    EXPECT_NEAR(MusicVolumeMult, 0.525f, 1e-5);
    // The bar is filled from the volume by the menu's own frame, so one more frame runs before it
    // is read. It counts in percent, here 52.5.
    Frame();
    EXPECT_FLOAT_EQ(MainMenuUI.OptionsBars[2]->Value, MusicVolumeMult * 100);
    Key(27);
    EXPECT_FALSE(MainMenuUI.OptionsWindow);
    EXPECT_FALSE(MainMenuUI.QuitWindow);
    // No options file to read back: the volumes the window opened with return.
    EXPECT_FLOAT_EQ(MusicVolumeMult, 0.5f);
}

TEST_F(MainMenuTest, SavedVolumesAreWrittenAndStayWithinZeroToOne) {
    TotalVolumeMult = 0.99f;
    SoundVolumeMult = MusicVolumeMult = 0.01f;
    Click(MainMenuUI.Buttons[3]);
    Click(MainMenuUI.OptionsInc[0], 2);
    Click(MainMenuUI.OptionsDec[1], 2);
    EXPECT_FLOAT_EQ(TotalVolumeMult, 1.0f);
    EXPECT_FLOAT_EQ(SoundVolumeMult, 0.0f);
    Click(MainMenuUI.OptionsSave);
    EXPECT_FALSE(MainMenuUI.OptionsWindow);
    EXPECT_TRUE(fs::exists(fs::path(root_) / "options.ini"));
    // Spoils the value in memory, so that the 1.0 below can have come from nowhere but the file.
    TotalVolumeMult = 0.3f;
    EXPECT_EQ(ModInfo::LoadOptions(), 1);
    EXPECT_FLOAT_EQ(TotalVolumeMult, 1.0f);
}

// Slot indices start at 0 and file numbers at 1, so LoadSlots[2] belongs to savegame3.ini. A slot
// is disabled when its file is missing; a file without a header still counts and is shown as
// "Unnamed".
TEST_F(MainMenuTest, AMissingSavegameDisablesItsSlotAndEscapeClosesTheWindow) {
    fs::create_directories(fs::path(root_) / "Savegames");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the click opens the window and reads it.
    std::ofstream(fs::path(root_) / "Savegames" / "savegame3.ini") << "[SAVEGAME=Near the rim]\n";
    std::ofstream(fs::path(root_) / "Savegames" / "savegame4.ini") << "; no header\n";
    Click(MainMenuUI.Buttons[1]);
    ASSERT_TRUE(MainMenuUI.LoadWindow);
    EXPECT_EQ(MainMenuUI.LoadSlots[0]->Disabled, 1);
    EXPECT_EQ(MainMenuUI.LoadSlots[2]->Disabled, 0);
    EXPECT_EQ(MainMenuUI.LoadSlots[2]->Caption, "Near the rim");
    EXPECT_EQ(MainMenuUI.LoadSlots[3]->Caption, "Unnamed");
    // Ten slots span nine steps, so 72 means 8 from one slot to the next.
    EXPECT_FLOAT_EQ(MainMenuUI.LoadSlots[9]->Y - MainMenuUI.LoadSlots[0]->Y, 72);
    Key(27);
    EXPECT_FALSE(MainMenuUI.LoadWindow);
    EXPECT_FALSE(MainMenuUI.QuitWindow);
    // Closing must also drop the handles to the slots, not just take the window off the screen.
    EXPECT_FALSE(MainMenuUI.LoadSlots[0]);
}

TEST_F(MainMenuTest, TheCreditsNameTheRunningModAndCloseWithEscape) {
    const std::string credits = BuildCreditsText();
    // rfind with position 0 can match at the very start alone, so this checks a prefix and not
    // just that the text occurs somewhere.
    EXPECT_EQ(credits.rfind("<BIG>Credits<BR>Mod Author (Currently running: 'Home'): Crew<BR><BR>", 0), 0u);
    // Checks that each heading occurs, not in which order; a missing one is named in the message
    // and the loop goes on.
    for (const char* heading :
         {"#### Gamedesign & Project management ####<BR>", "#### Graphics ####<BR>", "#### Sound ####<BR>",
          "#### Code development ####<BR>", "#### Special thanks to: ####<BR>",
          "#### Additional credit: ####<BR>", "Sound powered by: OpenAL Soft<BR>"})
        EXPECT_NE(credits.find(heading), std::string::npos) << heading;
    Click(MainMenuUI.Buttons[4]);
    ASSERT_TRUE(MainMenuUI.CreditsWindow);
    Key(27);
    EXPECT_FALSE(MainMenuUI.CreditsWindow);
    EXPECT_FALSE(MainMenuUI.QuitWindow);
}

// With three mods and the first selected, previous goes from index 0 to 2 and next goes from 2
// back to 0.
TEST_F(MainMenuTest, NextAndPreviousWrapAroundTheModList) {
    auto second = std::make_shared<ModInfo>();
    auto third = std::make_shared<ModInfo>();
    ModList = {mod_, second, third};
    Click(MainMenuUI.Buttons[2]);
    ASSERT_TRUE(MainMenuUI.Mod.Window);
    EXPECT_EQ(GameStateHandlers::GetSelectedMod(), mod_);
    EXPECT_EQ(GameStateHandlers::SelectPreviousMod(), 1);
    EXPECT_EQ(GameStateHandlers::GetSelectedMod(), third);
    EXPECT_EQ(GameStateHandlers::SelectNextMod(), 1);
    EXPECT_EQ(GameStateHandlers::GetSelectedMod(), mod_);
    // A mod outside the list has no neighbours, so both steps return 0 to say that nothing was
    // selected.
    GameStateHandlers::SelectMod(std::make_shared<ModInfo>());
    EXPECT_EQ(GameStateHandlers::SelectNextMod(), 0);
    EXPECT_EQ(GameStateHandlers::SelectPreviousMod(), 0);
}

// A second scenario makes the start button open a choice; with a single one it starts the game at
// once, as NewGameWithItsIntroCutscenes shows.
TEST_F(MainMenuTest, TwoScenariosOpenTheChoiceOnTheStartScenario) {
    auto first = std::make_shared<ScenInfo>();
    first->ScenName = "First Light";
    auto second = std::make_shared<ScenInfo>();
    second->ScenName = "Deep Rim";
    second->AuthorName = "Ann";
    mod_->ScenarioList = {first, second};
    // Differs from "Deep Rim" in case and outer blanks, yet must still match. Were it compared
    // exactly, the choice would not open on the second entry.
    General.StartScenario = "  deep rim ";
    Click(MainMenuUI.Buttons[0]);
    ASSERT_TRUE(MainMenuUI.Scenario.Window);
    EXPECT_EQ(GameStateHandlers::GetSelectedScenario(), second);
    EXPECT_EQ(MainMenuUI.Scenario.Author->SourceText, "Author: Ann");
    // The selection stands on the last of two entries, so Next wraps round to the first.
    Click(MainMenuUI.Scenario.Next);
    EXPECT_EQ(GameStateHandlers::GetSelectedScenario(), first);
    Key(27);
    EXPECT_FALSE(MainMenuUI.Scenario.Window);
    EXPECT_FALSE(MainMenuUI.QuitWindow);
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
}

// What leaves the main menu: the scenario window's OK, a savegame slot, the mod
// window's OK and a new game with its intro cutscenes, each through the real
// activation or loader on a small game folder.
struct LeavingAction {
    // Becomes the end of the test's name through the generator at the bottom, so it must be unique
    // and made of letters and digits.
    const char* Name;
    // A plain function pointer, so the lambdas below can't capture anything and get the fixture
    // and mod as arguments. The type is the base fixture because the derived one needs
    // LeavingAction itself and is declared later.
    void (*Act)(MainMenuTest& test, const std::shared_ptr<ModInfo>& mod);
    int State; // the state the action ends in
    // Looks at what the action left behind, once the state has been compared.
    void (*Check)(MainMenuTest& test, const std::shared_ptr<ModInfo>& mod);
};

// Adds the files that a real activation reads and the parameter that picks the action. Its helpers
// are public because the lambdas that call them stand outside the class.
class MainMenuLeavingTest : public MainMenuTest, public ::testing::WithParamInterface<LeavingAction> {
  protected:
    void SetUp() override {
        // Must come first: it makes the folder behind root_, which Write needs.
        MainMenuTest::SetUp();
        // The activations read "system.ini" again: no questions, a small window, no sound.
        Write("system.ini",
              "StrictIni=0\nAudioDriver=None\nGfxWidth=160\nGfxHeight=120\nGfxVirtualWidth=800\n"
              "GfxVirtualHeight=600\nGlobalFlipMode=0\n");
        // One ship class here and none in the other map, so the number of ship class types tells
        // which of the two was read.
        Write("Scenarios/rim/map.ini", "[SHIPCLASS=FromTheMap]\n");
        Write("Scenarios/light/map.ini", "; an empty map\n");
    }
    void TearDown() override {
        // What a started game leaves behind is cleared while the folder and the mods still exist;
        // the base class takes those away last.
        ScenInfo::ForgetCurrent();
        Cutscene::Reset();
        ResetData();
        MainMenuTest::TearDown();
    }

  public:
    // The path is relative to the game folder. Parent folders are made as needed, and one that
    // already exists is no error. Binary mode writes the line ends just as given.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((std::filesystem::path(root_) / path).parent_path());
        std::ofstream(std::filesystem::path(root_) / path, std::ios::binary) << text;
    }
    // The scenario is not entered in any list; the caller puts it into the mod's ScenarioList.
    std::shared_ptr<ScenInfo> Scenario(const char* name, const char* folder) {
        auto scenario = std::make_shared<ScenInfo>();
        scenario->ScenName = name;
        scenario->ScenFile = std::string("Scenarios/") + folder + "/map.ini";
        return scenario;
    }
    // Compares whole lines, so a part of a line is not enough. The result of reading is not
    // checked: when no lines come back, the answer is simply false.
    bool LogHas(const std::string& line) {
        std::vector<std::string> lines;
        ReadTextFileLines("logfile.txt", lines);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    using MenuTest::Click;
    using MenuTest::Frame;
};

TEST_P(MainMenuLeavingTest, EndsInItsStateWithItsWork) {
    const LeavingAction& action = GetParam();
    action.Act(*this, mod_);
    // An EXPECT, so that Check still runs after a wrong state and its messages help to tell what
    // happened.
    EXPECT_EQ(CurrentGameState, action.State);
    action.Check(*this, mod_);
}

INSTANTIATE_TEST_SUITE_P(
    MainMenuTest, MainMenuLeavingTest,
    ::testing::Values(
        LeavingAction{
            "ScenarioWindowOk",
            [](MainMenuTest& t, const std::shared_ptr<ModInfo>& mod) {
                // The cast holds because the one caller, the TEST_P above, passes an object of
                // exactly this class.
                auto& test = static_cast<MainMenuLeavingTest&>(t);
                mod->ScenarioList = {test.Scenario("First Light", "light"), test.Scenario("Deep Rim", "rim")};
                test.Click(MainMenuUI.Buttons[0]);
                // No start scenario matches here, so the choice opens on "First Light" and one
                // step reaches "Deep Rim".
                test.Click(MainMenuUI.Scenario.Next);
                test.Click(MainMenuUI.Scenario.Ok);
            },
            GameState::Game,
            [](MainMenuTest&, const std::shared_ptr<ModInfo>& mod) {
                EXPECT_EQ(General.StartScenario, "Deep Rim");
                EXPECT_EQ(CurrentScenario, mod->ScenarioList[1]);
                EXPECT_EQ(ShipClassTypes::TypeCount(), 1) << "the chosen scenario's map was read";
            }},
        LeavingAction{
            "LoadSlot",
            [](MainMenuTest& t, const std::shared_ptr<ModInfo>&) {
                auto& test = static_cast<MainMenuLeavingTest&>(t);
                // Written before the window opens, since a slot without its file would be
                // disabled. The closing [/MAP] is what makes this savegame complete.
                test.Write("Savegames/savegame3.ini",
                           "[SAVEGAME=Near the rim]\n[SHIPCLASS=Saved]\n[/SHIPCLASS]\n[MAP=Rim]\n[/MAP]\n");
                test.Click(MainMenuUI.Buttons[1]);
                test.Click(MainMenuUI.LoadSlots[2]);
            },
            GameState::Game,
            [](MainMenuTest& t, const std::shared_ptr<ModInfo>&) {
                auto& test = static_cast<MainMenuLeavingTest&>(t);
                EXPECT_TRUE(test.LogHas("LoadGame(Savegames/savegame3.ini)"));
                EXPECT_EQ(ShipClassTypes::TypeCount(), 1) << "the savegame was read";
            }},
        // A savegame cut before its map's end is refused: the menu stays, with
        // its mod's data, and is built anew for the next frame.
        LeavingAction{
            "CutSavegameSlot",
            [](MainMenuTest& t, const std::shared_ptr<ModInfo>&) {
                auto& test = static_cast<MainMenuLeavingTest&>(t);
                // The same savegame without its [/MAP]. Had any of it been applied, the ship class
                // "Saved" would raise the count checked below from 0 to 1.
                test.Write(
                    "Savegames/savegame3.ini",
                    "[SAVEGAME=Near the rim]\n[SHIPCLASS=Saved]\n[/SHIPCLASS]\n[MAP=Rim]\nRESETGAME\n");
                test.Click(MainMenuUI.Buttons[1]);
                test.Click(MainMenuUI.LoadSlots[2]);
            },
            GameState::MainMenu,
            [](MainMenuTest& t, const std::shared_ptr<ModInfo>&) {
                auto& test = static_cast<MainMenuLeavingTest&>(t);
                EXPECT_TRUE(test.LogHas("LoadGame(Savegames/savegame3.ini)"));
                EXPECT_TRUE(test.LogHas("...WARNING: Can't load Savegame. File not found or incomplete."));
                EXPECT_EQ(ShipClassTypes::TypeCount(), 0) << "nothing of the savegame was read";
                EXPECT_FALSE(MainMenuUI.LoadWindow);
                // The button exists again although the slot was clicked in the old menu, so the
                // menu has been rebuilt.
                EXPECT_TRUE(MainMenuUI.Buttons[1]);
            }},
        LeavingAction{"ModWindowOk",
                      [](MainMenuTest& t, const std::shared_ptr<ModInfo>& mod) {
                          auto& test = static_cast<MainMenuLeavingTest&>(t);
                          test.Write("MODS/other/menudata.ini", "[SHIPCLASS=OtherMenus]\n");
                          auto other = std::make_shared<ModInfo>();
                          other->ModName = "Other";
                          // The folder ends in a slash because the file name is put straight
                          // behind it, as the logged path MODS/other/menudata.ini shows.
                          other->ModFolder = "MODS/other/";
                          ModList = {mod, other};
                          test.Click(MainMenuUI.Buttons[2]);
                          test.Click(MainMenuUI.Mod.Next);
                          test.Click(MainMenuUI.Mod.Ok);
                      },
                      GameState::MainMenu,
                      [](MainMenuTest& t, const std::shared_ptr<ModInfo>&) {
                          auto& test = static_cast<MainMenuLeavingTest&>(t);
                          // Fatal, because the next line reads through the pointer; it leaves this
                          // lambda only.
                          ASSERT_TRUE(CurrentMod);
                          EXPECT_EQ(CurrentMod->ModName, "Other");
                          EXPECT_TRUE(test.LogHas("PreLoadGameData(MODS/other/menudata.ini)"));
                          EXPECT_EQ(ShipClassTypes::TypeCount(), 1);
                          // A new activation builds a new menu; the old one is gone.
                          EXPECT_TRUE(MainMenuUI.Buttons[0]);
                      }},
        LeavingAction{"NewGameWithItsIntroCutscenes",
                      [](MainMenuTest& t, const std::shared_ptr<ModInfo>& mod) {
                          auto& test = static_cast<MainMenuLeavingTest&>(t);
                          // A single scenario, so the one click on the start button is enough and
                          // no choice window comes between.
                          mod->ScenarioList = {test.Scenario("First Light", "light")};
                          CutsceneTypes::AddType("Arrival");
                          CutsceneTypes::AddType("Briefing");
                          General.GameIntro = 2; // cutscene index + 1
                          General.GameIntro2 = 1;
                          test.Click(MainMenuUI.Buttons[0]);
                      },
                      GameState::CutsceneState,
                      [](MainMenuTest&, const std::shared_ptr<ModInfo>&) {
                          // GameIntro 2 stands for index 1, "Briefing", which plays first;
                          // GameIntro2 1 stands for index 0, "Arrival", which waits in the queue.
                          EXPECT_EQ(Cutscene::Current, 1);
                          EXPECT_EQ(Cutscene::GetQueued(), 0);
                          // The game was entered before the cutscene took over, so it is the state
                          // behind it.
                          EXPECT_EQ(PreviousGameState, GameState::Game);
                      }}),
    [](const ::testing::TestParamInfo<LeavingAction>& info) { return std::string(info.param.Name); });

TEST_F(MainMenuTest, LeavingRemovesEveryWidgetAndForgetsTheSelection) {
    Click(MainMenuUI.Buttons[2]);
    ASSERT_TRUE(MainMenuUI.Mod.Window);
    // Copies keep the widgets alive after the menu has dropped its own handles; otherwise Removed
    // could not be read below.
    const auto window = MainMenuUI.Mod.Window;
    const auto start = MainMenuUI.Buttons[0];
    // Leaves through the state machine, as the game does, instead of calling LeaveMainMenu
    // directly.
    GameState::SetState(GameState::Game);
    EXPECT_EQ(window->Removed, 1);
    EXPECT_EQ(start->Removed, 1);
    EXPECT_FALSE(MainMenuUI.Mod.Window);
    EXPECT_FALSE(GameStateHandlers::GetSelectedMod());
}

} // namespace
