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
    uint8_t isSaveGame;
};

void PrintTo(const SaveNameCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class SaveGameNameTest : public MapLoaderTest, public ::testing::WithParamInterface<SaveNameCase> {};

// Both queries make one test: the title of the first header, and whether there is one.
TEST_P(SaveGameNameTest, TitleOfTheHeader) {
    Write("save.ini", GetParam().text);
    EXPECT_EQ(GetSaveGameName("save.ini", 0), GetParam().name);
    EXPECT_EQ(GetSaveGameName("save.ini", 1), GetParam().name);
    EXPECT_EQ(IsSaveGameFile("save.ini"), GetParam().isSaveGame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveGameNameTest,
    ::testing::Values(SaveNameCase{"[SAVEGAME=My Game]\r\nINCLUDE=savegame.ini\r\n", "My Game", 1},
                      SaveNameCase{"[savegame=My flight]\n", "My flight", 1},
                      SaveNameCase{"[SAVEGAME=Trip] ; saved\n", "Trip", 1},
                      SaveNameCase{"; first a comment\n  [savegame = Night Run ] ; c\n", "Night Run", 1},
                      SaveNameCase{"[MAP=x]\n[SaveGame==Twice==Over]\n[SAVEGAME=Later]\n", "Twice", 1},
                      // Empty fields are skipped, so a leading "=" changes nothing.
                      SaveNameCase{"[=SAVEGAME=Trip]\n", "Trip", 1}, SaveNameCase{"[SAVEGAME=]\n", "", 1},
                      SaveNameCase{"[SAVEGAME=Unnamed]\n", "Unnamed", 1},
                      SaveNameCase{"(SAVEGAME=Odd brackets)\n", "Odd brackets", 1},
                      // A comment is no header, and "SAVEGAME" must be the whole key.
                      SaveNameCase{";[SAVEGAME=x]\n[SAVEGAMES=y]\n[SAVE GAME=z]\n", "Unnamed", 0},
                      SaveNameCase{"[MAP=x]\n[/MAP]\n", "Unnamed", 0}, SaveNameCase{"", "Unnamed", 0}));

TEST_F(MapLoaderTest, AMissingSaveGameHasNoName) {
    EXPECT_EQ(GetSaveGameName("nothing.ini", 0), "");
    EXPECT_EQ(IsSaveGameFile("nothing.ini"), 0);
    // A folder cannot be read as a file either.
    Write("Folder/inside.ini", "[SAVEGAME=x]\n");
    EXPECT_EQ(GetSaveGameName("Folder", 0), "");
    EXPECT_EQ(IsSaveGameFile("Folder"), 0);
}

// Only an empty full path is refused before the log; a relative name always
// has the mod's folder in front, so an empty one is a folder that cannot be read.
TEST_F(MapLoaderTest, EmptyFullPathsAreRefusedWithoutALogLineAndEmptyNamesAreNotFound) {
    EXPECT_EQ(PreLoadMap("  ", 2, 1), 0);
    EXPECT_EQ(LoadMap("", 2, 1), 0);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(LoadMap("", 1, 0), 0);
    EXPECT_EQ(CurrentMapFile, "MODS/m/Data/");
    EXPECT_EQ(LogLines(), (std::vector<std::string>{
                              " ",
                              " Loading Map 'MODS/m/Data/'",
                              "...WARNING: Can't load Map. File not found.",
                          }));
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

// A savegame is loaded only when it holds a whole MAP block: a missing one,
// one without a map or one cut before its end line is refused before the
// loading state, with one warning below the "LoadGame(" line.
TEST_F(MapLoaderTest, LoadGameEntersTheGameWithAWholeSavegameOnly) {
    GameState::ResetMachine();
    GameState::SetState(GameState::MainMenu);
    CurrentMapFile = "Maps/running.ini";
    LoadingCaption = "Loading Game";
    Write("MODS/m/Data/Savegames/savegame1.ini", "[SAVEGAME=One]\n[MAP=One]\n[/MAP]\n");
    Write("MODS/m/Data/Savegames/savegame2.ini", "[SAVEGAME=Two]\n");
    Write("MODS/m/Data/Savegames/savegame3.ini", "[SAVEGAME=Three]\n[MAP=Three]\nRESETGAME\n[/MA");
    for (const char* refused : {"savegame2.ini", "savegame3.ini", "savegame4.ini"}) {
        SCOPED_TRACE(refused);
        const size_t before = LogLines().size();
        EXPECT_EQ(LoadGame(refused, 1), 0);
        EXPECT_EQ(CurrentGameState, GameState::MainMenu);
        const std::vector<std::string> log = LogLines();
        EXPECT_EQ(
            std::vector<std::string>(log.begin() + static_cast<long>(before), log.end()),
            (std::vector<std::string>{" LoadGame(MODS/m/Data/Savegames/" + std::string(refused) + ")",
                                      "....WARNING: Can't load Savegame. File not found or incomplete."}));
    }
    EXPECT_EQ(CurrentMapFile, "Maps/running.ini");
    EXPECT_EQ(LoadingCaption, "Loading Game");
    EXPECT_EQ(LoadGame("savegame1.ini", 0), 1);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    EXPECT_EQ(CurrentMapFile, "MODS/m/Data/Savegames/savegame1.ini");
    const auto log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "LoadGame(MODS/m/Data/Savegames/savegame1.ini)"), log.end());
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& line) { return line.find("WARNING") != std::string::npos; }),
        3);
}

} // namespace
