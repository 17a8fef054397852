// The savegame file's frame on the maps fixture mod: the header and its
// default titles, the copied definition lines, the MAP block around the
// sections, a save over the file the game came from, and saves that fail
// without touching the old savegame.
#include "../maps/MapFolderTest.h"

#include "loading/SaveGame.h"
#include "loading/ScenInfo.h"
#include "maps/SaveGameWriter.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "world/Player.h"

#include "support/GameProcess.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The mod's data folder plus the default save folder. File names are appended straight to it, so
// the closing slash has to stay.
const std::string kSaves = "MODS/maps/Data/Savegames/";

// Pins the clock and clears the globals a save draws on, namely the current map file and the
// current scenario. Each test then sets the source it needs before it calls SaveGame.
class SaveGameTest : public MapFolderTest {
  protected:
    void SetUp() override {
        MapFolderTest::SetUp();
        // 3 February 2026, 04:05:06. Default titles print it day first and without the seconds, as
        // "03.02.26, 04:05".
        ScriptWallClock(2026, 2, 3, 4, 5, 6);
        ScenInfo::ForgetCurrent();
        CurrentMapFile.clear();
    }
    void TearDown() override {
        // The clock source and the save folder are global, so both are put back here. Otherwise a
        // test that saves into "Blocked/" or "Saves/Deep\Slots/" would redirect the saves of the
        // tests after it.
        SetWallClockSource(nullptr);
        General.SaveGameFolder = "Savegames/";
        MapFolderTest::TearDown();
    }
    std::string Read(const std::string& path) {
        std::string bytes;
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failed read the test goes on with whatever is in bytes.
        EXPECT_TRUE(ReadFileBytes(path, bytes)) << path;
        return bytes;
    }
    // Ends each line with CRLF, the last one too, so the result can be compared with a savegame
    // byte for byte. An empty list gives an empty text.
    static std::string Lines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        return text;
    }
    // Files in the save folder whose names no save asked for.
    std::vector<std::string> Leftovers(const std::vector<std::string>& expected) {
        std::vector<std::string> left;
        // Reports only surplus names, such as a temporary file left behind. An expected name that
        // is absent from the folder goes unnoticed here.
        for (const std::string& name : ListDirectory(kSaves))
            if (std::find(expected.begin(), expected.end(), name) == expected.end()) left.push_back(name);
        return left;
    }
    // A definition file with comments, blank lines, indentation and MAP and
    // SAVEGAME blocks in mixed case.
    void WriteSource() {
        // The last line ends in a bare LF while the others end in CRLF. The copied lines are
        // expected with CRLF throughout, so the copy has to write its own line ends.
        Write("MODS/maps/Data/Maps/source.ini",
              "; a comment line\r\n"
              "[REPUTATION=Extra]   ; after a value\r\n"
              "\r\n"
              "    MinValue=0\r\n"
              "[/REPUTATION]\r\n"
              "[map=source]\r\n"
              "Camera=New,c\r\n"
              "Camera=End\r\n"
              "[/Map]\r\n"
              "\t[SaveGame=Old trip - 01.02.26, 10:00]\r\n"
              " [INCLUDE=savegame.ini]\r\n"
              "[/savegame]\r\n"
              "[FRACTION=Other]\r\n"
              "[/FRACTION]\n");
    }
};

TEST_F(SaveGameTest, AnEmptyWorldGivesTheWholeFrameWithTheCleanedDefinitionLines) {
    WriteSource();
    CurrentMapFile = "MODS/maps/Data/Maps/source.ini";
    // The log already holds lines from the setup. Its length is kept so that the lines before the
    // save can be cut off below.
    const size_t before = AllLogLines().size();
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    // "Old trip" comes from the source's own SAVEGAME title, with the new time in place of the
    // old. The source's MAP and SAVEGAME blocks are gone, as are comments, blank lines and
    // indentation. The blank before INCLUDE belongs to the frame, since copied lines lose theirs.
    EXPECT_EQ(Read(kSaves + "savegame1.ini"),
              Lines({"[SAVEGAME=Old trip - 03.02.26, 04:05]", " [INCLUDE=savegame.ini]", "[/SAVEGAME]", "",
                     "[REPUTATION=Extra]", "MinValue=0", "[/REPUTATION]", "[FRACTION=Other]", "[/FRACTION]",
                     "", "[MAP=savegame1.ini]", "RESETGAME", "RESETGUI", "RESETSYSTEM", "[/MAP]"}));
    std::vector<std::string> log = AllLogLines();
    log.erase(log.begin(), log.begin() + static_cast<long>(before));
    EXPECT_THAT(log, ::testing::ElementsAre("SaveGame(" + kSaves + "savegame1.ini)"));
    EXPECT_THAT(Leftovers({"savegame1.ini"}), ::testing::IsEmpty());
    // The title is what the slot windows show.
    EXPECT_EQ(GetSaveGameName(kSaves + "savegame1.ini", 0), "Old trip - 03.02.26, 04:05");

    // Saved over itself, the savegame keeps its definition lines and its name.
    CurrentMapFile = kSaves + "savegame1.ini";
    // Source and target are now the same file, so the definition lines must be read before the
    // target is replaced. The whole text can be equal because the scripted clock yields the same
    // minute again.
    const std::string first = Read(kSaves + "savegame1.ini");
    ASSERT_EQ(SaveGame("savegame1.ini", ""), 1);
    EXPECT_EQ(Read(kSaves + "savegame1.ini"), first);

    // Without a source only the frame is left; a title given is used as given.
    CurrentMapFile.clear();
    ASSERT_EQ(SaveGame("savegame2.ini", "Named"), 1);
    // With no definition lines between them, the blank line after the SAVEGAME block and the one
    // before the MAP block stand next to each other.
    EXPECT_EQ(Read(kSaves + "savegame2.ini"),
              Lines({"[SAVEGAME=Named]", " [INCLUDE=savegame.ini]", "[/SAVEGAME]", "", "", "[MAP=savegame2.ini]",
                     "RESETGAME", "RESETGUI", "RESETSYSTEM", "[/MAP]"}));
}

// Bit 1 of the mask leaves out MAP blocks and bit 2 leaves out SAVEGAME blocks, tags included and
// in any case of letters. Mask 0 copies both, and mask 1 on this source drops the lines from
// "[map=source]" to "[/Map]".
TEST_F(SaveGameTest, CopyIniLinesKeepsTheMasksBlocksApart) {
    WriteSource();
    struct Case {
        int32_t Mask;
        std::vector<std::string> Lines;
    };
    const std::vector<Case> cases{
        {0,
         {"[REPUTATION=Extra]", "MinValue=0", "[/REPUTATION]", "[map=source]", "Camera=New,c", "Camera=End",
          "[/Map]", "[SaveGame=Old trip - 01.02.26, 10:00]", "[INCLUDE=savegame.ini]", "[/savegame]",
          "[FRACTION=Other]", "[/FRACTION]"}},
        {1,
         {"[REPUTATION=Extra]", "MinValue=0", "[/REPUTATION]", "[SaveGame=Old trip - 01.02.26, 10:00]",
          "[INCLUDE=savegame.ini]", "[/savegame]", "[FRACTION=Other]", "[/FRACTION]"}},
        {2,
         {"[REPUTATION=Extra]", "MinValue=0", "[/REPUTATION]", "[map=source]", "Camera=New,c", "Camera=End",
          "[/Map]", "[FRACTION=Other]", "[/FRACTION]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Mask);
        // Text already in the buffer shows that the lines are appended and do not replace it.
        std::string out = "kept\r\n";
        EXPECT_EQ(CopyIniLines(&out, "Maps/source.ini", c.Mask, 0), 1);
        EXPECT_EQ(out, "kept\r\n" + Lines(c.Lines));
    }
    std::string out;
    // Without a buffer or without a readable file the result is 0, and the buffer given stays as
    // it was.
    EXPECT_EQ(CopyIniLines(nullptr, "Maps/source.ini", 3, 0), 0);
    EXPECT_EQ(CopyIniLines(&out, "Maps/missing.ini", 3, 0), 0);
    EXPECT_EQ(out, "");
}

// A current scenario wins over the map file. Otherwise the title of the loaded savegame is kept up
// to and including its last dash, then a blank and the time follow: "A-b - c" gives "A-b -" and so
// "A-b - 03.02.26, 04:05". With no dash nothing is kept, which leaves the leading blank.
TEST_F(SaveGameTest, TheDefaultTitleFollowsTheScenarioOrTheLoadedSavegame) {
    Write("MODS/maps/Data/Savegames/trip.ini", "[SAVEGAME=Trip - 01.02.26, 10:00]\r\n[/SAVEGAME]\r\n");
    Write("MODS/maps/Data/Savegames/plain.ini", "[SAVEGAME=Trip]\r\n[/SAVEGAME]\r\n");
    Write("MODS/maps/Data/Savegames/dashes.ini", "[SAVEGAME=A-b - c]\r\n[/SAVEGAME]\r\n");
    struct Case {
        const char* What;
        std::string MapFile;
        const char* Scenario;
        std::string Title;
    };
    const std::vector<Case> cases{
        {"a scenario", kSaves + "trip.ini", "First Light", "First Light - 03.02.26, 04:05"},
        {"a savegame reloaded", kSaves + "trip.ini", nullptr, "Trip - 03.02.26, 04:05"},
        {"up to the last dash", kSaves + "dashes.ini", nullptr, "A-b - 03.02.26, 04:05"},
        {"no dash", kSaves + "plain.ini", nullptr, " 03.02.26, 04:05"},
        {"an unreadable map", kSaves + "gone.ini", nullptr, " 03.02.26, 04:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        CurrentMapFile = c.MapFile;
        CurrentScenario.reset();
        if (c.Scenario) {
            CurrentScenario = std::make_shared<ScenInfo>();
            CurrentScenario->ScenName = c.Scenario;
        }
        EXPECT_EQ(DefaultSaveGameTitle(), c.Title);
    }
    CurrentScenario.reset();
}

TEST_F(SaveGameTest, AFailedSaveKeepsTheOldSavegameAndLeavesNoTemporaryFile) {
    // Outside the game folder, reached through a link the path policy refuses.
    const std::filesystem::path outside = std::filesystem::path(root_).parent_path() /
                                          (std::filesystem::path(root_).filename().string() + "-outside.ini");
    { std::ofstream(outside, std::ios::binary) << "old outside\r\n"; }
    Write(kSaves + "savegame1.ini", "old one\r\n");
    // A folder under the target's name can't be replaced by a file, so this save fails at its
    // target.
    std::filesystem::create_directories(std::filesystem::path(root_) / kSaves / "savegame2.ini");
    std::filesystem::create_symlink(outside, std::filesystem::path(root_) / kSaves / "savegame3.ini");
    Write("MODS/maps/Data/Blocked", "a file where a folder should be\r\n");
    struct Case {
        const char* What;
        std::string Folder, File, Target;
    };
    // kSaves is four folders deep, so the five ".." of the last case end one level above the game
    // folder.
    const std::vector<Case> cases{
        {"the target is a folder", "Savegames/", "savegame2.ini", kSaves + "savegame2.ini"},
        {"the save folder is a file", "Blocked/", "savegame1.ini", "MODS/maps/Data/Blocked/savegame1.ini"},
        {"a link out of the game folder", "Savegames/", "savegame3.ini", kSaves + "savegame3.ini"},
        {"a path that leaves the game folder", "Savegames/", "../../../../../x.ini",
         kSaves + "../../../../../x.ini"},
    };
    SetPlatformReportSink([](std::string_view) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        General.SaveGameFolder = c.Folder;
        const size_t before = AllLogLines().size();
        EXPECT_EQ(SaveGame(c.File, ""), 0);
        std::vector<std::string> log = AllLogLines();
        log.erase(log.begin(), log.begin() + static_cast<long>(before));
        // Fatal, because the next line reads log[1].
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1], "ERROR: Can't write savegame '" + c.Target + "'. The old savegame is kept.");
    }
    SetPlatformReportSink(nullptr);
    EXPECT_EQ(Read(kSaves + "savegame1.ini"), "old one\r\n");
    EXPECT_EQ(Read("MODS/maps/Data/Blocked"), "a file where a folder should be\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(root_) / kSaves / "savegame2.ini"));
    // Read with a plain stream because the file lies beside the game folder and not in it. For the
    // same reason the test removes it itself.
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old outside\r\n");
    std::filesystem::remove(outside);
    EXPECT_THAT(Leftovers({"savegame1.ini", "savegame2.ini", "savegame3.ini"}), ::testing::IsEmpty());
}

TEST_F(SaveGameTest, TheSaveFolderIsMadeWithItsMissingParents) {
    // None of the three folders exists yet, and the backslash has to count as a separator just
    // like the slashes.
    General.SaveGameFolder = "Saves/Deep\\Slots/";
    ASSERT_EQ(SaveGame("savegame4.ini", "T"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(root_) /
                                                 "MODS/maps/Data/Saves/Deep/Slots/savegame4.ini"));
}

} // namespace
