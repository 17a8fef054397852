/*
 * Checks how scenarios are found in a mod's folders, looked up by name, loaded, reloaded and
 * forgotten. The tests write small mod folders, let ModInfo::ScanMods fill ModList and the
 * ScenarioList of each mod, and then choose a CurrentMod, which lookups and loads without an
 * explicit mod or scenario depend on. A successful load shows in CurrentScenario and
 * CurrentMapFile. These are globals, so the fixture clears them before and after each test. Many
 * checks compare log lines in their exact order.
 */
#include "GameFolderFixture.h"

#include "core/GameState.h"
#include "economy/SectorGrid.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"

#include <algorithm>

namespace {

// Starts each test with no mods, no current scenario and default settings, so that the log and the
// lists hold only what the test itself causes.
class ScenInfoTest : public GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        ModList.clear();
        CurrentMod.reset();
        ScenInfo::ForgetCurrent();
        SetDefaultSettings();
        // Set after SetDefaultSettings, so that the tests run with 0 whatever the defaults put
        // there.
        System.StrictIni = 0;
        // An empty callable takes the place of the line hook for the length of the test, and
        // TearDown takes it out again.
        SetGamedataLineHook([] {});
    }
    void TearDown() override {
        SetGamedataLineHook(nullptr);
        ModList.clear();
        CurrentMod.reset();
        ScenInfo::ForgetCurrent();
        GameFolderTest::TearDown();
    }
};

// A scenario is a folder with a sceninfo.ini in it. "Three" lacks that file and "loose.ini" lies
// outside a scenario folder, so two of the four entries are listed.
TEST_F(ScenInfoTest, ScanReadsEveryScenarioFolderOfTheMod) {
    Write("MODS/m/modinfo.ini", "ModName=M\nScenarioPath=Scenarios\n");
    Write("MODS/m/Scenarios/One/sceninfo.ini",
          "ScenFile=map.ini\nScenName=First\nAuthorName=Me\nWeather=rain\n");
    Write("MODS/m/Scenarios/Two/sceninfo.ini", "; no keys\n");
    Write("MODS/m/Scenarios/Three/notes.txt", "not a scenario\n");
    Write("MODS/m/Scenarios/loose.ini", "ScenName=Loose\n");
    ModInfo::ScanMods();
    ASSERT_EQ(ModList.size(), 1u);
    const auto& list = ModList[0]->ScenarioList;
    ASSERT_EQ(list.size(), 2u);
    // The file name is given relative to the scenario's folder and stored with that folder in
    // front. Without a ScenFile key it stays empty and no folder is added.
    EXPECT_EQ(list[0]->ScenFile, "MODS/m/Scenarios/One/map.ini");
    EXPECT_EQ(list[0]->ScenName, "First");
    EXPECT_EQ(list[0]->AuthorName, "Me");
    EXPECT_EQ(list[0]->TitleImage, nullptr);
    EXPECT_EQ(list[1]->ScenName, ""); // listed, though it can never be loaded
    EXPECT_EQ(list[1]->ScenFile, "");
    // An unknown key costs a warning, but the keys around it still count. The scenario without
    // keys logs nothing beyond its loading line.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              "Loading ModInfo: 'MODS/m/modinfo.ini'",
                              "Loading ScenInfo: 'MODS/m/Scenarios/One/sceninfo.ini'",
                              "..WARNING: Can't understand Line 'Weather=rain'. Maybe it's broken?",
                              "Loading ScenInfo: 'MODS/m/Scenarios/Two/sceninfo.ini'",
                          }));
}

// With no ScenarioPath the search starts in the mod's own folder, so "Alpha" is found directly
// below it.
TEST_F(ScenInfoTest, AModWithoutScenarioPathListsItsOwnFolders) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/m/Alpha/sceninfo.ini", "ScenName=Alpha\n");
    ModInfo::ScanMods();
    ASSERT_EQ(ModList[0]->ScenarioList.size(), 1u);
    EXPECT_EQ(ModList[0]->ScenarioList[0]->ScenName, "Alpha");
}

// Blanks at the ends are ignored both in the name sought and in the stored names. "CONQUEST  "
// therefore matches entries 0 and 1, and the earlier one is returned. A null mod means the current
// mod.
TEST_F(ScenInfoTest, FindIgnoresCaseAndBlanksAndTakesTheFirst) {
    auto mod = std::make_shared<ModInfo>();
    for (const char* name : {"Conquest", " conquest ", "Trade Run"}) {
        auto scen = std::make_shared<ScenInfo>();
        scen->ScenName = name;
        mod->ScenarioList.push_back(scen);
    }
    EXPECT_EQ(ScenInfo::Find("CONQUEST  ", mod.get()), mod->ScenarioList[0]);
    EXPECT_EQ(ScenInfo::Find("trade run", mod.get()), mod->ScenarioList[2]);
    EXPECT_EQ(ScenInfo::Find("Nowhere", mod.get()), nullptr);
    EXPECT_EQ(ScenInfo::Find("Conquest", nullptr), nullptr); // no current mod
    CurrentMod = mod;
    EXPECT_EQ(ScenInfo::Find("Conquest", nullptr), mod->ScenarioList[0]);
}

// A map file that can't be found makes both calls return 0, and the scenario does not become
// current although its entry exists.
TEST_F(ScenInfoTest, AMissingMapLeavesNoCurrentScenario) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/m/S/sceninfo.ini", "ScenName=Lost\nScenFile=gone.ini\n");
    ModInfo::ScanMods();
    CurrentMod = ModList[0];
    EXPECT_EQ(ScenInfo::PreLoadScenario(nullptr), 0); // falls back to the first scenario
    EXPECT_EQ(ScenInfo::LoadScenario(nullptr), 0);
    EXPECT_EQ(CurrentScenario, nullptr);
    const auto log = LogLines();
    // Each of the two calls logs four lines. The lines before these eight come from the scan.
    const std::vector<std::string> tail(log.end() - 8, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "PreLoading Scenario: Lost",
                        " ",
                        "  PreLoading Map 'MODS/m/S/gone.ini'",
                        "....WARNING: Can't preload Map. File not found.",
                        "Loading Scenario: Lost",
                        " ",
                        "  Loading Map 'MODS/m/S/gone.ini'",
                        "....WARNING: Can't load Map. File not found.",
                    }));
}

TEST_F(ScenInfoTest, ALoadedMapMakesItsScenarioCurrent) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/m/S/sceninfo.ini", "ScenName=Here\nScenFile=map.ini\n");
    Write("MODS/m/S/map.ini", "; an empty map\n");
    ModInfo::ScanMods();
    CurrentMod = ModList[0];
    // Preloading already makes the scenario current. It is forgotten again below so that
    // LoadScenario has to set it by itself. A map holding only a comment counts as loaded.
    EXPECT_EQ(ScenInfo::PreLoadScenario(ScenInfo::Find("here", nullptr)), 1);
    EXPECT_EQ(CurrentScenario, CurrentMod->ScenarioList[0]);
    ScenInfo::ForgetCurrent();
    EXPECT_EQ(ScenInfo::LoadScenario(nullptr), 1);
    EXPECT_EQ(CurrentScenario, CurrentMod->ScenarioList[0]);
    EXPECT_EQ(CurrentMapFile, "MODS/m/S/map.ini");
    EXPECT_EQ(ScenInfo::ForgetCurrent(), 1);
    EXPECT_EQ(CurrentScenario, nullptr);
    EXPECT_EQ(CurrentMapFile, "");
}

// Beta is entry 1, so a reload that merely fell back on the first scenario would be noticed. The
// start scenario is looked up by its name in General, again without regard to case: "ALPHA" finds
// entry 0, and the unknown "Gamma" gives 0.
TEST_F(ScenInfoTest, ReloadsRebuildTheWorldOfTheRememberedScenario) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/m/A/sceninfo.ini", "ScenName=Alpha\nScenFile=map.ini\n");
    Write("MODS/m/A/map.ini", "; empty\n");
    Write("MODS/m/B/sceninfo.ini", "ScenName=Beta\nScenFile=map.ini\n");
    Write("MODS/m/B/map.ini", "; empty\n");
    ModInfo::ScanMods();
    CurrentMod = ModList[0];
    GameState::ResetMachine();
    ASSERT_EQ(ScenInfo::LoadScenario(ScenInfo::Find("beta", nullptr)), 1);
    // The loading state forgets the current scenario; the reload still knows it.
    EXPECT_EQ(ScenInfo::ReloadCurrentScenario(), 1);
    EXPECT_EQ(CurrentScenario, CurrentMod->ScenarioList[1]);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    General.StartScenario = "ALPHA";
    EXPECT_EQ(ScenInfo::ReloadStartScenario(), 1);
    EXPECT_EQ(CurrentScenario, CurrentMod->ScenarioList[0]);
    const auto log = LogLines();
    // Only the presence of these lines is checked, since the reloads log other lines around them.
    EXPECT_NE(std::find(log.begin(), log.end(), "ReloadCurrentScenario"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "ReloadStartScenario"), log.end());
    General.StartScenario = "Gamma";
    EXPECT_EQ(ScenInfo::ReloadStartScenario(), 0);
}

TEST_F(ScenInfoTest, WithSectorsTheGridIsMadeWhenTheMapMadeNone) {
    Write("MODS/m/modinfo.ini", "ModName=M\n");
    Write("MODS/m/S/sceninfo.ini", "ScenName=Here\nScenFile=map.ini\n");
    Write("MODS/m/S/map.ini", "; no sectors of its own\n");
    ModInfo::ScanMods();
    CurrentMod = ModList[0];
    General.SectorsActive = 1;
    EXPECT_EQ(ScenInfo::LoadScenario(nullptr), 1);
    EXPECT_TRUE(SectorGrid::IsInitialized());
    // A size of 0 makes the grid impossible. The load still returns 1, but the grid of the load
    // before must be gone, so IsInitialized tells of this load alone.
    General.SectorSize = 0;
    EXPECT_EQ(ScenInfo::LoadScenario(nullptr), 1); // cleared first, then it cannot be made
    EXPECT_FALSE(SectorGrid::IsInitialized());
    EXPECT_EQ(LogLines().back(),
              "...WARNING: SectorGrid-Init failed. Check SectorSize, SectorDefaultObjectNum, "
              "SectorXNum and SectorYNum.");
    // General is global, so the changed sector values must not outlive this test.
    SetDefaultSettings();
}

// With no current mod and nothing remembered, each call returns 0 without a log line.
TEST_F(ScenInfoTest, NoScenarioToLoad) {
    EXPECT_EQ(ScenInfo::PreLoadScenario(nullptr), 0);
    EXPECT_EQ(ScenInfo::LoadScenario(nullptr), 0);
    EXPECT_EQ(ScenInfo::ReloadCurrentScenario(), 0);
    EXPECT_EQ(ScenInfo::ReloadStartScenario(), 0);
    EXPECT_EQ(ScenInfo::ScanScenarios(nullptr), 0);
    EXPECT_TRUE(LogLines().empty());
}

} // namespace
