#include "../loading/GameFolderFixture.h"

#include "core/GameState.h"
#include "loading/GamedataReader.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"

#include <algorithm>

namespace {

class MapLoaderTest : public GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        SetGamedataLineHook([] {});
        CurrentMod = std::make_shared<ModInfo>();
        CurrentMod->ModFolder = "MODS/m/";
        CurrentMod->GamedataPath = "Data/";
    }
    void TearDown() override {
        SetGamedataLineHook(nullptr);
        CurrentMod.reset();
        ScenInfo::ForgetCurrent();
        GameFolderTest::TearDown();
    }
};

struct SaveNameCase {
    const char* text;
    const char* name;
};

void PrintTo(const SaveNameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class SaveGameNameTest : public MapLoaderTest, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveGameNameTest, TitleOfTheHeader) {
    Write("save.ini", GetParam().text);
    EXPECT_EQ(GetSaveGameName("save.ini", 0), GetParam().name);
    EXPECT_EQ(GetSaveGameName("save.ini", 1), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveGameNameTest,
    ::testing::Values(SaveNameCase{"[SAVEGAME=My Game]\r\nINCLUDE=savegame.ini\r\n", "My Game"},
                      SaveNameCase{"; first a comment\n  [savegame = Night Run ] ; c\n", "Night Run"},
                      SaveNameCase{"[MAP=x]\n[SaveGame==Twice==Over]\n", "Twice"},
                      SaveNameCase{"(SAVEGAME=Odd brackets)\n", "Odd brackets"},
                      SaveNameCase{"[MAP=x]\n[/MAP]\n", "Unnamed"}, SaveNameCase{"", "Unnamed"}));

TEST_F(MapLoaderTest, AMissingSaveGameHasNoName) {
    EXPECT_EQ(GetSaveGameName("nothing.ini", 0), "");
}

TEST_F(MapLoaderTest, EmptyNamesAreRefusedWithoutALogLine) {
    EXPECT_EQ(PreLoadMap("  ", 2, 1), 0);
    EXPECT_EQ(LoadMap("", 2, 0), 0);
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MapLoaderTest, MissingMapsAreWarnedAbout) {
    EXPECT_EQ(PreLoadMap("Maps/none.ini", 1, 0), 0);
    EXPECT_EQ(LoadingCaption, "PreLoading Map 'MODS/m/Data/Maps/none.ini'");
    EXPECT_EQ(LoadMap("Maps/none.ini", 3, 1), 0);
    EXPECT_EQ(LoadingCaption, "Loading Map 'Maps/none.ini'");
    EXPECT_EQ(CurrentMapFile, "Maps/none.ini");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              " ",
                              " PreLoading Map 'MODS/m/Data/Maps/none.ini'",
                              "...WARNING: Can't preload Map. File not found.",
                              " ",
                              "   Loading Map 'Maps/none.ini'",
                              ".....WARNING: Can't load Map. File not found.",
                          }));
}

TEST_F(MapLoaderTest, MapsAreReadBelowTheModsDataFolder) {
    Write("MODS/m/Data/Maps/one.ini", "; nothing yet\n");
    EXPECT_EQ(PreLoadMap("Maps/one.ini", 2, 0), 1);
    EXPECT_EQ(LoadMap("Maps/one.ini", 2, 0), 1);
    EXPECT_EQ(CurrentMapFile, "MODS/m/Data/Maps/one.ini");
}

TEST_F(MapLoaderTest, LoadGameEntersTheGameWhateverTheSaveHeld) {
    GameState::ResetMachine();
    Write("MODS/m/Data/Savegames/savegame1.ini", "[SAVEGAME=One]\n");
    EXPECT_EQ(LoadGame("savegame1.ini", 0), 1);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    EXPECT_EQ(CurrentMapFile, "MODS/m/Data/Savegames/savegame1.ini");
    EXPECT_EQ(LoadGame("savegame2.ini", 1), 0);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    const auto log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "LoadGame(MODS/m/Data/Savegames/savegame1.ini)"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), " LoadGame(MODS/m/Data/Savegames/savegame2.ini)"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "....WARNING: Can't preload Map. File not found."),
              log.end());
}

} // namespace
