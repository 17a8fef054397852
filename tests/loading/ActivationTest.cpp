/*
 * Builds small mod folders on disk, scans them and runs real activations on them, then compares
 * the log, the message boxes, the global settings and the display with what is expected. A test
 * writes its files before Scan(), because the scan reads the mods' own values, and then calls
 * Activate() for the menu phase and, where game data matter, again with phase 1. Results come back
 * through globals such as CurrentMod, CurrentGameState and System, so the fixtures reset several
 * of them in SetUp(). The log is the main witness for order: which base is read first, what a
 * reload repeats and which states are entered.
 */
#include "ActivationFolderTest.h"

#include "core/AudioDriver.h"
#include "core/GameState.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Display.h"
#include "platform/Image.h"
#include "platform/MessageBox.h"
#include "types/ArmorTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/ShipClassTypes.h"

#include <algorithm>
#include <filesystem>

namespace {

class ActivationTest : public ActivationFolderTest {
  protected:
    void SetUp() override {
        ActivationFolderTest::SetUp();
        // System is a global and outlives a test. Without this, a window size left by an earlier
        // test could stand in for one that a test's "system.ini" leaves out, and the test of the
        // virtual size expects a width of 0.
        System.GfxWidth = System.GfxHeight = 0;
        Write("system.ini", kSystemIni);
    }
    // Needs a Scan() before it, since the mod is looked up by name among the scanned ones. Phase 0
    // reads the menus and phase 1 the game data. The ASSERT leaves this helper but not the calling
    // test, so after a failed activation the test runs on and its later checks may fail too.
    void Activate(const char* name, uint8_t phase = 0, uint8_t quiet = 0) {
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod(name), 0, phase, 0, 0, quiet), 1);
    }
    // The log lines that start with one of the prefixes, in order.
    std::vector<std::string> LogLinesStarting(std::initializer_list<const char*> prefixes) {
        std::vector<std::string> picked;
        // rfind() with position 0 can match at the very start of the line and nowhere else, which
        // makes it a prefix test that doesn't search the rest of the line.
        for (const std::string& line : LogLines())
            for (const char* p : prefixes)
                if (line.rfind(p, 0) == 0) {
                    picked.push_back(line);
                    // A line that fits two prefixes is picked once, so overlapping prefixes don't
                    // double it in the result.
                    break;
                }
        return picked;
    }
};

TEST_F(ActivationTest, NoModMeansNothingToActivate) {
    Scan();
    // Without a mod the call returns 0, where a successful activation returns 1, and the state
    // stays at the Start that ResetMachine() left.
    EXPECT_EQ(ModInfo::Load(nullptr, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(CurrentGameState, GameState::Start);
}

// M needs B and B needs A, so the chain is followed to its end and read as A, B, M. The first pass
// covers all three mods before the second begins, so a block can refer to a type that a later mod
// registers. B has no menu file: that is logged in both passes and stops neither.
TEST_F(ActivationTest, BaseModsAreReadFirstInEachPass) {
    Write("MODS/a/modinfo.ini", "ModName=A\n");
    Write("MODS/a/menudata.ini", "; base menus\n");
    Write("MODS/b/modinfo.ini", "ModName=B\nModBase=A\n");
    Write("MODS/m/modinfo.ini", "ModName=M\nModBase=B\nGamedataPath=Data\n");
    Write("MODS/m/Data/menudata.ini", "; own menus\n");
    Scan();
    Activate("m");
    // The bare quote as a prefix picks up the "not found" lines, which begin with the quoted path.
    // M's path contains "Data" because its GamedataPath moves the files below the mod's folder.
    EXPECT_EQ(LogLinesStarting({"PreLoadGameData(", "LoadGameData(", "'"}),
              (std::vector<std::string>{
                  "PreLoadGameData(MODS/a/menudata.ini)",
                  "PreLoadGameData(MODS/b/menudata.ini)",
                  "'MODS/b/menudata.ini' not found. No Menudata loaded.",
                  "PreLoadGameData(MODS/m/Data/menudata.ini)",
                  "LoadGameData(MODS/a/menudata.ini)",
                  "LoadGameData(MODS/b/menudata.ini)",
                  "'MODS/b/menudata.ini' not found. No Menudata loaded.",
                  "LoadGameData(MODS/m/Data/menudata.ini)",
              }));
    EXPECT_EQ(CurrentMod, ModInfo::FindMod("M"));
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
    EXPECT_EQ(LoadingCaption, "Loading MenuData");
}

// The data commands that reload a mod, read by real activations of a fixture
// mod whose data ask for their own reload: the reload runs a quiet activation
// inside the first pass, the same command in the reloaded file is passed over,
// and the outer pass then goes on.
class ReloadTest : public ActivationTest {
  protected:
    // The fixture is copied over the folder that already holds "system.ini". Copying with the
    // recursive option alone fails on a file that exists, so the fixture can't bring a
    // "system.ini" of its own. The scan has to follow the copy to find the mod.
    void SetUp() override {
        ActivationTest::SetUp();
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "loading" / "fixtures" / "reload", root_,
                              std::filesystem::copy_options::recursive);
        Scan();
    }
    // The log from the first line that starts with `from`, the heap figures left out.
    std::vector<std::string> LogFrom(const std::string& from) {
        std::vector<std::string> lines = LogLines();
        // If no line starts with `from`, the search ends at lines.end() and the result is empty,
        // so a comparison with expected lines fails instead of reading past the log.
        auto first = std::find_if(lines.begin(), lines.end(),
                                  [&](const std::string& line) { return line.rfind(from, 0) == 0; });
        std::vector<std::string> picked(first, lines.end());
        // The heap figures differ from run to run; a fixed text in their place keeps the line and
        // its position in the comparison.
        for (std::string& line : picked)
            if (line.rfind("Memory: ", 0) == 0) line = "Memory: ...";
        return picked;
    }
    // The states entered, by their banners.
    std::vector<std::string> StatesEntered() {
        std::vector<std::string> states;
        // A banner has 18 hashes and a blank on either side of the name, 19 characters each. For
        // "MainMenu" the line is 46 long, and 46 - 38 leaves the 8 letters from position 19. The
        // blank in the prefix keeps out the separator line made of hashes alone.
        for (const std::string& line : LogLines())
            if (line.rfind("################## ", 0) == 0)
                states.push_back(line.substr(19, line.size() - 38));
        return states;
    }
};

// The order of the log shows the nesting: the reload runs both of its passes to the end before the
// outer first pass reads the line after the command. "Before" is added a second time inside the
// reload because the menu data were reset, while "After" is added there and is already known when
// the outer pass reaches it.
TEST_F(ReloadTest, RELOADMENUDATAReadsTheMenusOnceMoreInsideTheFirstPass) {
    Activate("R");
    EXPECT_EQ(LogFrom("PreLoadGameData("),
              (std::vector<std::string>{
                  "PreLoadGameData(MODS/r/menudata.ini)",
                  "   ItemCategory added: Before",
                  " ",
                  "   Reloading MenuData...",
                  " ",
                  // The quiet activation: data reset, both passes, no display, no state change.
                  "PreLoadGameData(MODS/r/menudata.ini)",
                  "   ItemCategory added: Before",
                  "   Ignoring RELOADMENUDATA: MenuData is being reloaded already.",
                  "   ItemCategory added: After",
                  " ",
                  " ",
                  " ",
                  " ",
                  " ",
                  " ",
                  "LoadGameData(MODS/r/menudata.ini)",
                  "   Loading ItemCategory: Before",
                  "   Loading ItemCategory: After",
                  " ",
                  " ",
                  // The outer pass goes on: "After" is known already.
                  " ",
                  " ",
                  " ",
                  " ",
                  " ",
                  " ",
                  "LoadGameData(MODS/r/menudata.ini)",
                  "   Loading ItemCategory: Before",
                  "   Loading ItemCategory: After",
                  " ",
                  " ",
                  "###",
                  "21 lines interpreted.",
                  "#############################################",
                  " ",
                  "################## MainMenu ##################",
                  "Memory: ...",
              }));
    // The reload set both counters to 0; the outer passes counted on from the reload's.
    EXPECT_EQ(GamedataLinesTotal, 3 + 7);
    // The file has 7 lines. Three of them follow the command, so the outer first pass adds 3 to
    // the reload's 7 in the total above. The second pass reads the whole file in the reload and
    // again outside it, hence 7 + 7 here.
    EXPECT_EQ(GamedataLinesDone, 7 + 7);
    // The parts match the count of done lines as it stands after the reload, 7, and after the
    // outer pass, 14. Their sum is the 21 that the log reports.
    EXPECT_EQ(GamedataLinesInterpreted, 7 + 14);
    // One pair of banners for two activations: the quiet one inside enters no state.
    EXPECT_EQ(StatesEntered(), (std::vector<std::string>{"Loading", "MainMenu"}));
    // Two types although the file was registered twice. The check is fatal because the next lines
    // index the table.
    ASSERT_EQ(ItemCategoryTypes::TypeCount(), 2);
    EXPECT_EQ(ItemCategoryTypes::Types[0].Name, "First");
    EXPECT_EQ(ItemCategoryTypes::Types[1].Name, "Second");
}

TEST_F(ReloadTest, RELOADGAMEDATAReadsTheGameDataOnceMoreWithoutTheScenario) {
    Activate("R");
    // The menu phase runs first, as in the program; the item categories it loads are checked at
    // the end of this test.
    Activate("R", 1);
    const std::vector<std::string> log = LogFrom("PreLoadGameData(MODS/r/gamedata.ini)");
    ASSERT_GE(log.size(), 9u);
    // Here "Hull" is added once, before the reload, and not again inside it. Unlike the menu
    // reload, the quiet game phase keeps the types already registered and reads on top of them.
    EXPECT_EQ(
        std::vector<std::string>(log.begin(), log.begin() + 9),
        (std::vector<std::string>{"PreLoadGameData(MODS/r/gamedata.ini)", "   ShipClass added: Hull", " ",
                                  "   Reloading GameData...", " ", "PreLoadGameData(MODS/r/gamedata.ini)",
                                  "   Ignoring RELOADGAMEDATA: GameData is being reloaded already.",
                                  "   ArmorType added: Plate", " "}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "   Reloading GameData..."), 1);
    // The quiet game phase checks its blocks and lists the system types as every game phase does.
    EXPECT_EQ(std::count(log.begin(), log.end(), "### COMMODITY-SYSTEMTYPES ###"), 2);
    // The same sums as for the menus, with a file of 5 lines and one line after the command: 1 + 5
    // in the first pass, 5 + 5 in the second, and 5 + 10 interpreted.
    EXPECT_EQ(GamedataLinesTotal, 1 + 5);
    EXPECT_EQ(GamedataLinesDone, 5 + 5);
    EXPECT_EQ(GamedataLinesInterpreted, 5 + 10);
    EXPECT_EQ(StatesEntered(), (std::vector<std::string>{"Loading", "MainMenu", "Loading", "Game"}));
    ASSERT_EQ(ShipClassTypes::TypeCount(), 1);
    EXPECT_EQ(ShipClassTypes::Types[0].Name, "Hull");
    EXPECT_EQ(ArmorTypes::TypeCount(), 1);
    // The menu data stay: the game phase reads on top of them.
    EXPECT_EQ(ItemCategoryTypes::TypeCount(), 2);
}

// The list of bases is followed as written and repeats are not dropped, so A's file is read twice
// before M's own.
TEST_F(ActivationTest, ABaseNamedTwiceIsReadTwice) {
    Write("MODS/a/modinfo.ini", "ModName=A\n");
    Write("MODS/m/modinfo.ini", "ModName=M\nModBase=A,A\n");
    Scan();
    Activate("M");
    EXPECT_EQ(LogLinesStarting({"PreLoadGameData("}),
              (std::vector<std::string>{"PreLoadGameData(MODS/a/menudata.ini)",
                                        "PreLoadGameData(MODS/a/menudata.ini)",
                                        "PreLoadGameData(MODS/m/menudata.ini)"}));
}

// X needs Y, and Y needs X again. The circle is cut at the second X, which is reported with the
// same words as a mod that isn't there. Loading goes on regardless: Y is read, then "Ghost" is
// reported, then X is read.
TEST_F(ActivationTest, MissingAndCircularBasesAreReportedInEveryPass) {
    Write("MODS/x/modinfo.ini", "ModName=X\nModBase=Y,Ghost\n");
    Write("MODS/y/modinfo.ini", "ModName=Y\nModBase=X\n");
    Scan();
    Activate("X");
    const std::string yLacksX =
        "One of the modifications needed to load 'Y' isn't available. 'X' is missing or "
        "not installed correctly. This may cause errors.";
    const std::string xLacksGhost = "One of the modifications needed to load 'X' isn't available. 'Ghost' is "
                                    "missing or not installed correctly. This may cause errors.";
    // Two reports in each of the two passes make four boxes. Y's complaint comes first because Y
    // is handled before X gets to its second base.
    EXPECT_EQ(ShownMessageBoxTexts(), (std::vector<std::string>{yLacksX, xLacksGhost, yLacksX, xLacksGhost}));
    const auto log = LogLines();
    const auto at = std::find(log.begin(), log.end(), "WARNING: One of the modifications needed to load 'X'");
    ASSERT_NE(at, log.end());
    // The log breaks the message into three lines, the later two indented by nine blanks, the
    // width of "WARNING: ". All three must exist before at[1] and at[2] are read.
    ASSERT_GE(log.end() - at, 3);
    EXPECT_EQ(at[1], "         isn't available. 'Ghost' is missing or");
    EXPECT_EQ(at[2], "         not installed correctly. This may cause errors.");
    EXPECT_EQ(LogLinesStarting({"PreLoadGameData("}),
              (std::vector<std::string>{"PreLoadGameData(MODS/y/menudata.ini)",
                                        "PreLoadGameData(MODS/x/menudata.ini)"}));
    EXPECT_EQ(CurrentMod, ModInfo::FindMod("X"));
}

TEST_F(ActivationTest, TheDisplayReopensOnlyWhenTheModeChanges) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/v/modinfo.ini", "ModName=V\nGfxVirtualWidth=400\nGfxVirtualHeight=300\nDeacFiltering=1\n");
    Scan();
    Activate("M");
    ASSERT_TRUE(DisplayIsOpen());
    EXPECT_EQ(DisplayWidth(), 320);
    EXPECT_EQ(DisplayHeight(), 240);
    EXPECT_EQ(GetAutoImageFlags(), MaskedImage | FilteredImage);
    const uint32_t opened = DisplayGeneration();

    // Both values are changed by hand so that the next activation has something to put back;
    // otherwise the checks after it would pass even if nothing were set.
    SetMaskColor(255, 0, 255);
    SetAutoImageFlags(0);
    Activate("M");
    EXPECT_EQ(DisplayGeneration(), opened) << "the same mode keeps the display";
    // Starting from -1 tells a colour that was fetched from one that wasn't: untouched variables
    // would add up to -3, black adds up to 0.
    int r = -1, g = -1, b = -1;
    GetMaskColor(r, g, b); // set again all the same, from the default ClrImageMask
    EXPECT_EQ(r + g + b, 0);
    EXPECT_EQ(GetAutoImageFlags(), MaskedImage | FilteredImage);

    // Another width in "system.ini" is a new mode, but the mod read its
    // width at scan time, so it must be rescanned to see it.
    Write("system.ini", std::string(kSystemIni) + "GfxWidth=400\n");
    ModList.clear();
    Scan();
    Activate("M");
    // kSystemIni already says GfxWidth=320 and the new line comes after it, so 400 also shows that
    // the later of two equal keys counts.
    EXPECT_EQ(DisplayWidth(), 400);
    EXPECT_NE(DisplayGeneration(), opened);

    // A virtual size of the mod's own differs from "system.ini"'s at every activation.
    const uint32_t before = DisplayGeneration();
    Activate("V");
    const uint32_t first = DisplayGeneration();
    Activate("V");
    EXPECT_NE(first, before);
    // Even two activations of V in a row reopen the display, although both end at the same
    // 400x300. The mode is compared with the size from "system.ini" in between.
    EXPECT_NE(DisplayGeneration(), first);
    EXPECT_EQ(System.GfxVirtualWidth, 400);
    // DeacFiltering=1 in V takes away FilteredImage, which M's activation had set, and leaves
    // MaskedImage alone.
    EXPECT_EQ(GetAutoImageFlags(), MaskedImage);
}

TEST_F(ActivationTest, WithoutAWindowSizeTheDisplayTakesTheVirtualSize) {
    Write("system.ini", "StrictIni=0\nAudioDriver=None\nGfxVirtualWidth=352\nGfxVirtualHeight=288\n");
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Scan();
    ::testing::internal::CaptureStderr();
    Activate("M");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(DisplayWidth(), 352);
    EXPECT_EQ(DisplayHeight(), 288);
    // The virtual size is used for opening the window but not written back into the settings. The
    // second activation below must still recognise the display as matching and keep it.
    EXPECT_EQ(System.GfxWidth, 0);
    // A note for whoever runs the game, no line of the log's.
    EXPECT_NE(said.find("GfxWidth and GfxHeight not set: the display opens at the virtual size 352x288"),
              std::string::npos)
        << said;
    EXPECT_TRUE(LogLinesStarting({"GfxWidth and GfxHeight"}).empty());
    const uint32_t opened = DisplayGeneration();
    Activate("M");
    EXPECT_EQ(DisplayGeneration(), opened);
}

TEST_F(ActivationTest, TheAudioDriverIsSetWhenItChanges) {
    // The driver outlives a test as well. Starting from "None" makes sure that the first
    // activation of M has a change to carry out.
    CustomAudioDriver::SetDriver("None", {});
    Write("system.ini", std::string(kSystemIni) + "AudioDriver=Sonomix\n");
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/n/modinfo.ini", "ModName=N\nAudioDriver=Nope\n");
    Write("MODS/f/modinfo.ini", "ModName=F\nAudioDriver=None,9,1\n");
    Scan();
    Activate("M");
    Activate("M"); // same driver, already running: not set again
    // An unknown driver is logged as an error, yet the activation still returns 1, as Activate()
    // demands.
    Activate("N");
    Activate("F");
    EXPECT_EQ(LogLinesStarting({"AudioDriver:", "ERROR: Can't set AudioDriver", "Deactivating"}),
              (std::vector<std::string>{"Deactivating Audio...", "AudioDriver: sonomix",
                                        "ERROR: Can't set AudioDriver 'Nope'! AudioDriver does not exist!",
                                        "Deactivating Audio..."}));
    EXPECT_EQ(System.AudioDriver, "None");
    // Of the parameters 9 and 1 given by F, the first ends up as 0 and the second is kept.
    EXPECT_EQ(System.AudioDriverParams, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(AudioMode, 0);
}

TEST_F(ActivationTest, OptionsAreReadAfterTheMenusAndStartFromTheDefaults) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/m/options.ini", "TotalVolumeMult=0.5\nSoundVolumeMult=0.25\nMusicVolumeMult=0\n");
    Write("MODS/q/modinfo.ini", "ModName=Q\n");
    Scan();
    Activate("M");
    EXPECT_FLOAT_EQ(TotalVolumeMult, 0.5f);
    EXPECT_FLOAT_EQ(SoundVolumeMult, 0.25f);
    EXPECT_FLOAT_EQ(MusicVolumeMult, 0.0f);
    const auto log = LogLines();
    ASSERT_NE(std::find(log.begin(), log.end(), "Loading Options: 'MODS/m/options.ini'"), log.end());
    // Q has no "options.ini", so the volumes M left behind have to return to 1. M's music volume
    // of 0 makes this visible, and shows that 0 is taken as a real value rather than as missing.
    Activate("Q");
    EXPECT_FLOAT_EQ(TotalVolumeMult, 1.0f);
    EXPECT_FLOAT_EQ(MusicVolumeMult, 1.0f);
}

TEST_F(ActivationTest, AQuietActivationChangesNoStateAndNoDisplay) {
    Write("MODS/m/modinfo.ini", "ModName=M\nGfxVirtualWidth=400\nGfxVirtualHeight=300\n");
    Scan();
    Activate("M");
    const uint32_t opened = DisplayGeneration();
    // The loud activation ended in MainMenu. A different state is set here so that a quiet
    // activation that entered MainMenu would be noticed.
    GameState::SetState(GameState::Loading);
    Activate("M", 0, 1);
    EXPECT_EQ(DisplayGeneration(), opened);
    EXPECT_EQ(CurrentGameState, GameState::Loading);
    // The loud activation used M's 400. The quiet one takes the settings from "system.ini" again,
    // which gives 320, and stops short of putting the mod's values over them.
    EXPECT_EQ(System.GfxVirtualWidth, 320) << "the mod's own values are not copied";
}

// The scenario is split like the data: its first pass comes after all mods have registered their
// types, its second after all mods have loaded their content. The log picked below covers both
// activations, so the menu lines come first.
TEST_F(ActivationTest, TheGamePhaseReadsGameDataThenTheStartScenario) {
    Write("MODS/a/modinfo.ini", "ModName=A\n");
    Write("MODS/m/modinfo.ini", "ModName=M\nModBase=A\n");
    Write("MODS/m/gamedata.ini", "; no blocks\n");
    Write("MODS/m/S/sceninfo.ini", "ScenName=Start\nScenFile=map.ini\n");
    Write("MODS/m/S/map.ini", "; empty\n");
    Scan();
    Activate("M");
    Activate("M", 1);
    const char* styleWarning =
        "...WARNING: Absolutely no STYLE-block loaded. I wonder, if it is even possible to "
        "run Kelvarine without one.";
    const auto picked = LogLinesStarting({"PreLoadGameData(", "LoadGameData(", "PreLoading Scenario",
                                          "Loading Scenario", "...WARNING: Absolutely"});
    // The warning about the STYLE block follows the content pass of each mod, so it appears twice,
    // the first time for A, which has no "gamedata.ini" at all.
    EXPECT_EQ(picked, (std::vector<std::string>{
                          "PreLoadGameData(MODS/a/menudata.ini)", "PreLoadGameData(MODS/m/menudata.ini)",
                          "LoadGameData(MODS/a/menudata.ini)", "LoadGameData(MODS/m/menudata.ini)",
                          "PreLoadGameData(MODS/a/gamedata.ini)", "PreLoadGameData(MODS/m/gamedata.ini)",
                          "PreLoading Scenario: Start", "LoadGameData(MODS/a/gamedata.ini)", styleWarning,
                          "LoadGameData(MODS/m/gamedata.ini)", styleWarning, "Loading Scenario: Start"}));
    EXPECT_EQ(LoadingCaption, "Loading Map 'MODS/m/S/map.ini'");
    EXPECT_EQ(CurrentScenario, ModInfo::FindMod("M")->ScenarioList[0]);
    EXPECT_EQ(CurrentGameState, GameState::Game);
}

} // namespace
