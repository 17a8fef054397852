/*
 * Checks file access through game paths, which ignore case, take either slash and may not leave
 * the game folder. Each test gets a temporary game folder, fills it directly on the host side, and
 * then calls the file functions with game paths spelled in other ways. Results are compared with
 * what lies on disk, and refusals also with the lines caught from the report sink. The spellings
 * and links used here need a host file system that tells upper from lower case and supports
 * symbolic links.
 */
#include "platform/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A game folder of its own for every test, removed afterwards.
class FilesTest : public ::testing::Test {
  protected:
    // The folder is held in an optional so that it is made here, where a failure can be asserted,
    // and removed at a chosen point in TearDown.
    void SetUp() override {
        ASSERT_TRUE(folder_.emplace("kv_files_").Made());
        root_ = folder_->Root();
        // The sink holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is destroyed.
        SetPlatformReportSink([this](std::string_view line) { logged_.emplace_back(line); });
    }
    void TearDown() override {
        SetPlatformReportSink(nullptr);
        folder_.reset();
        // This folder lies beside the game folder and is not removed with it. In tests that never
        // set it the path is empty, and removing that does nothing.
        fs::remove_all(outside_);
    }
    void Put(const std::string& relative, const std::string& bytes) { folder_->Put(relative, bytes); }
    std::string Slurp(const std::string& relative) { return folder_->Slurp(relative); }

    std::optional<TempGameFolder> folder_;
    fs::path root_;
    fs::path outside_;
    std::vector<std::string> logged_;
};

TEST_F(FilesTest, PathPolicyResolvesInsideTheGameFolderOnly) {
    Put("Data/Ships/Fighter.ini", "x");
    const std::string root = root_.string();
    struct Case {
        const char* gamePath;
        std::optional<std::string> host;
    };
    // Parts that exist take their spelling from the disk, and parts that do not stay as typed:
    // "data//New Sub/File.TXT" becomes Data/New Sub/File.TXT. The ".." parts are worked out on the
    // text, so Mods and Any need not exist. Climbing above the root or naming a drive gives no
    // path at all.
    const Case cases[] = {
        {"Data/Ships/Fighter.ini", root + "/Data/Ships/Fighter.ini"},
        {"/data/ships/fighter.INI", root + "/Data/Ships/Fighter.ini"},
        {"\\DATA\\SHIPS\\FIGHTER.INI", root + "/Data/Ships/Fighter.ini"},
        {"Mods/Any/../../data/Ships/./fighter.ini", root + "/Data/Ships/Fighter.ini"},
        {"data//New Sub/File.TXT", root + "/Data/New Sub/File.TXT"},
        {"", root},
        {"/", root},
        {"..\\..\\x", std::nullopt},
        {"Data/../../x", std::nullopt},
        {"C:\\x", std::nullopt},
        {"c:x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveGamePath(c.gamePath), c.host) << "game path '" << c.gamePath << "'";
    }
    // The length is passed because a plain C string would end at the zero and leave "Data", which
    // resolves.
    EXPECT_EQ(ResolveGamePath(std::string_view("Data\0/../../x", 13)), std::nullopt);
}

// Links are followed before the policy judges a path: one that leads outside
// the game folder is refused for reading and for writing, one that stays inside
// works, and one that leads nowhere is refused (a file made through it could
// land anywhere).
TEST_F(FilesTest, ALinkThatLeadsOutOfTheGameFolderIsRefused) {
    // The name begins with the whole path of the game folder, so a check that merely compared
    // leading characters would take it for inside.
    outside_ = root_.string() + "-outside";
    fs::create_directories(outside_ / "etc");
    std::ofstream(outside_ / "etc" / "passwd") << "root:x:0:0";
    fs::create_directory_symlink(outside_ / "etc", root_ / "Etc");
    fs::create_symlink(outside_ / "etc" / "passwd", root_ / "passwd.ini");
    // The target is never created, so this link leads nowhere.
    fs::create_symlink(outside_ / "gone", root_ / "Dangling");
    Put("Data/real.ini", "inside");
    fs::create_directory_symlink("Data", root_ / "Alias");

    std::string bytes;
    EXPECT_FALSE(ReadFileBytes("Etc/passwd", bytes));
    EXPECT_FALSE(ReadFileBytes("passwd.ini", bytes));
    EXPECT_EQ(GetFileType("Etc"), FileType::None);
    EXPECT_TRUE(ListDirectory("etc").empty());
    EXPECT_FALSE(WriteFileAtomically("Etc/options.ini", "x"));
    EXPECT_FALSE(WriteFileAtomically("passwd.ini", "x"));
    EXPECT_FALSE(WriteFileAtomically("Dangling", "x"));
    EXPECT_FALSE(MakeGameDirectory("Etc/Savegames"));
    // A false answer is not enough: nothing may have been created outside before the refusal, and
    // the linked file must keep its content.
    EXPECT_FALSE(fs::exists(outside_ / "etc" / "options.ini"));
    EXPECT_FALSE(fs::exists(outside_ / "gone"));
    EXPECT_FALSE(fs::exists(outside_ / "etc" / "Savegames"));
    EXPECT_EQ(Slurp("passwd.ini"), "root:x:0:0");

    ASSERT_TRUE(ReadFileBytes("alias/REAL.ini", bytes));
    EXPECT_EQ(bytes, "inside");
    // The link stays within the folder, so the new file lands in Data, where it really belongs.
    EXPECT_TRUE(WriteFileAtomically("Alias/new.ini", "x"));
    EXPECT_EQ(Slurp("Data/new.ini"), "x");
    EXPECT_FALSE(logged_.empty());
    for (const std::string& line : logged_)
        EXPECT_EQ(line.find("WARNING"), std::string::npos) << "no log line of the game's own: " << line;
}

// The one name of a file, whatever the spelling; another file has another one.
TEST_F(FilesTest, EverySpellingOfAFileReadsWithOneIdentity) {
    // Both files hold the same byte, so their identities cannot come from the content.
    Put("Data/Loop.ini", "x");
    Put("Data/Other.ini", "x");
    fs::create_symlink("Loop.ini", root_ / "Data" / "Same.ini");
    std::string bytes, id, other;
    ASSERT_TRUE(ReadFileBytes("Data/Loop.ini", bytes, &id));
    ASSERT_TRUE(ReadFileBytes("Data/Other.ini", bytes, &other));
    EXPECT_NE(id, other);
    for (const char* spelling : {"data/LOOP.ini", "Data/./Loop.ini", "Data//Loop.ini", "Data/a/../Loop.ini",
                                 "\\Data\\loop.ini", "Data/Same.ini"}) {
        std::string again;
        std::vector<std::string> lines;
        EXPECT_TRUE(ReadTextFileLines(spelling, lines, &again)) << spelling;
        EXPECT_EQ(again, id) << spelling;
    }
}

TEST_F(FilesTest, RefusedPathIsReportedThroughTheSink) {
    EXPECT_EQ(GetFileType("../outside.ini"), FileType::None);
    // One refused call gives exactly one line, which quotes the path as the caller wrote it.
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("'../outside.ini'"), std::string::npos) << logged_[0];
}

TEST_F(FilesTest, TextLinesEndAtLineFeedOrZeroAndDropCarriageReturns) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // An empty file still gives one empty line, and a line feed at the very end starts no further
    // one. A carriage return is dropped even in mid-line, so "x\ry" reads as "xy", and bytes above
    // 127 pass through unchanged.
    const Case cases[] = {
        {"", {""}},
        {"\n", {""}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {std::string("a\0b\n", 4), {"a", "b"}},
        {"x\ry\n\xe9\xff", {"xy", "\xe9\xff"}},
    };
    for (const Case& c : cases) {
        Put("t.ini", c.bytes);
        // The old entry must be gone afterwards: the result replaces the list rather than adding
        // to it.
        std::vector<std::string> lines{"stale"};
        ASSERT_TRUE(ReadTextFileLines("T.INI", lines));
        EXPECT_EQ(lines, c.lines) << "bytes '" << c.bytes << "'";
    }
    std::vector<std::string> lines;
    EXPECT_FALSE(ReadTextFileLines("missing.ini", lines));
    EXPECT_FALSE(ReadTextFileLines("", lines)) << "a folder is no text file";
}

TEST_F(FilesTest, TypeSizeAndSortedListing) {
    // Two names that differ only in case: an exact spelling must win over a match that ignores
    // case, which the sizes 5 and 0 below tell apart.
    Put("Gfx/b.png", "12345");
    Put("Gfx/B.png", "");
    Put("Gfx/a.png", "1");
    Put("Gfx/\xe9.png", "1");
    fs::create_directory(root_ / "Gfx/Sub");
    EXPECT_EQ(GetFileType("gfx/b.png"), FileType::File);
    EXPECT_EQ(GetFileType("GFX"), FileType::Dir);
    EXPECT_EQ(GetFileType("gfx/none.png"), FileType::None);
    EXPECT_EQ(GetFileSize("Gfx/b.png"), 5);
    EXPECT_EQ(GetFileSize("Gfx/B.png"), 0);
    // -1 marks a missing file, since 0 is a valid size.
    EXPECT_EQ(GetFileSize("Gfx/none.png"), -1);
    // Names are ordered by byte value: capitals before small letters, and \xe9 last, which
    // requires bytes to be compared as unsigned. Folders are sorted in among the files.
    EXPECT_EQ(ListDirectory("gfx"), (std::vector<std::string>{"B.png", "Sub", "a.png", "b.png", "\xe9.png"}));
    EXPECT_TRUE(ListDirectory("nothere").empty());
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
    Put("Save/savegame1.ini", "old");
    // Written under another spelling, the content must land in the existing file. The exact
    // listing at the end would show a second file as well as a forgotten temporary one.
    ASSERT_TRUE(WriteFileAtomically("save/SAVEGAME1.INI", "new\r\n"));
    EXPECT_EQ(Slurp("Save/savegame1.ini"), "new\r\n");
    ASSERT_TRUE(WriteFileAtomically("save/fresh.ini", std::string("a\0b", 3)));
    EXPECT_EQ(Slurp("Save/fresh.ini"), std::string("a\0b", 3));
    EXPECT_EQ(ListDirectory("Save"), (std::vector<std::string>{"fresh.ini", "savegame1.ini"}));
}

TEST_F(FilesTest, FailedWriteKeepsWhatWasThere) {
    fs::create_directories(root_ / "Save/slot");
    Put("Save/slot/keep.ini", "keep");
    EXPECT_FALSE(WriteFileAtomically("Save/slot", "x")) << "a folder cannot be replaced by a file";
    EXPECT_FALSE(WriteFileAtomically("NoFolder/x.ini", "x"));
    EXPECT_FALSE(WriteFileAtomically("../x.ini", "x"));
    EXPECT_EQ(Slurp("Save/slot/keep.ini"), "keep");
    // The failed writes leave no temporary file behind either, and the log has one line for each
    // of the three.
    EXPECT_EQ(ListDirectory("Save"), (std::vector<std::string>{"slot"}));
    EXPECT_EQ(logged_.size(), 3u);
}

TEST_F(FilesTest, DeleteAndMakeDirectory) {
    Put("a.txt", "1");
    EXPECT_TRUE(DeleteGameFile("A.TXT"));
    EXPECT_FALSE(DeleteGameFile("a.txt"));
    EXPECT_TRUE(MakeGameDirectory("Savegames"));
    EXPECT_TRUE(MakeGameDirectory("savegames")) << "an existing folder is fine";
    // Deleting works on files only, so a folder is refused and stays.
    EXPECT_FALSE(DeleteGameFile("Savegames"));
    EXPECT_EQ(GetFileType("Savegames"), FileType::Dir);
    // The leading slash stands for the game folder itself, so one ".." already leads out of it.
    EXPECT_FALSE(MakeGameDirectory("/../x"));
}

} // namespace
