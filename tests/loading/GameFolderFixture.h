// A fresh game folder in a temporary directory with its own "logfile.txt", for
// the tests of settings files, mods, scenarios and activation.
#pragma once

#include "core/Log.h"
#include "core/Settings.h"
#include "platform/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

class GameFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.emplace("kv-settings-").Made());
        root_ = folder_->Root().string();
        System.StrictIni = 0; // no questions: these tests read the log, not boxes
        ASSERT_TRUE(OpenLog());
    }
    void TearDown() override {
        CloseLog();
        folder_.reset();
    }

    // Writes a file below the game folder, creating its folders; the text is written as given.
    void Write(const std::string& path, const std::string& text) { folder_->Put(path, text); }
    std::string Read(const std::string& path) {
        std::string bytes;
        ReadFileBytes(path, bytes);
        return bytes;
    }
    // The log lines after the "######### LOG #########" header.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        ReadTextFileLines("logfile.txt", lines);
        if (!lines.empty()) lines.erase(lines.begin());
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    std::string root_;

  private:
    std::optional<TempGameFolder> folder_;
};
