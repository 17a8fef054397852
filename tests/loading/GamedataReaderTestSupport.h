// A throw-away game folder with an open log and a current mod whose data lie
// in "Gamedata/", for tests of the gamedata reader and the type tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"

class GamedataFolderTest : public ::testing::Test {
  protected:
    static inline int RunCount = 0;
    static void CountRun() { ++RunCount; }

    void SetUp() override {
        ASSERT_TRUE(Folder.emplace("kv-reader-").Made());
        Root = Folder->Root();
        std::filesystem::create_directories(Root / "Gamedata");
        SavedStrictIni = System.StrictIni;
        System.StrictIni = 0;
        ASSERT_TRUE(OpenLog());
        ScriptMessageBoxAnswers({});
        auto mod = std::make_shared<ModInfo>();
        mod->GamedataPath = "Gamedata/";
        mod->GfxPath = "Gfx/";
        mod->SfxPath = "Sfx/";
        CurrentMod = mod;
        ResetData();
        GamedataLinesDone = 0;
        GamedataLinesTotal = 0;
        RunCount = 0;
        Taken = 0;
        SetGamedataLineHook(&CountRun);
    }

    void TearDown() override {
        CloseLog();
        SetGamedataLineHook(nullptr);
        CurrentMod.reset();
        ResetData();
        System.StrictIni = SavedStrictIni;
        Folder.reset();
    }

    // Copies a fixture folder of tests/loading/fixtures/ over the game folder.
    void CopyFixture(const std::string& name) {
        std::filesystem::copy(std::filesystem::path(KV_TESTS_DIR) / "loading" / "fixtures" / name, Root,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }

    void WriteGameFile(const std::string& relPath, const std::string& bytes) { Folder->Put(relPath, bytes); }

    // The log's lines after its first ("######### LOG #########"); empties the log
    // so the next call sees only what came after.
    std::vector<std::string> TakeLogLines() {
        size_t lastEnd = 0, size = 0;
        const std::vector<std::string> lines = ReadLogLines(Root / "logfile.txt", &lastEnd, &size);
        EXPECT_EQ(lastEnd, size) << "every log line ends with CR LF";
        std::vector<std::string> fresh(
            lines.begin() + static_cast<long>(std::min<size_t>(lines.size(), 1 + Taken)), lines.end());
        Taken = lines.size() > 0 ? lines.size() - 1 : 0;
        return fresh;
    }

    // The game folder while a test runs; the one before comes back after it.
    std::optional<TempGameFolder> Folder;
    std::filesystem::path Root;
    size_t Taken = 0;
    uint8_t SavedStrictIni = 2;
};
