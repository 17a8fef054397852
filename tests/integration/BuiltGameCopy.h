// A private copy of the sample game folder as the build assembled it.
#pragma once

#include "platform/Files.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

inline std::filesystem::path BuiltGameFolder() {
    return std::filesystem::path(KV_BINARY_DIR) / "game";
}

// While entered, the copy is the game folder: the log and whatever the game
// writes stay out of the build tree, and parallel test processes never meet.
// The copy starts without the files a run writes (log, options).
class BuiltGameCopy {
  public:
    // Call through ASSERT_NO_FATAL_FAILURE: fails when the game folder is not built.
    void Enter(const std::string& prefix) {
        ASSERT_TRUE(std::filesystem::is_regular_file(BuiltGameFolder() / "modinfo.ini"))
            << "build the kv_game_folder target first";
        ASSERT_TRUE(folder_.emplace(prefix + "-").Made());
        root_ = folder_->Root();
        std::filesystem::copy(BuiltGameFolder(), root_, std::filesystem::copy_options::recursive);
        for (const char* written : {"logfile.txt", "options.ini"})
            std::filesystem::remove(root_ / written);
    }
    // Gives the previous game folder back and deletes the copy.
    void Leave() { folder_.reset(); }
    ~BuiltGameCopy() { Leave(); }

    const std::filesystem::path& Root() const { return root_; }

  private:
    std::filesystem::path root_;
    std::optional<TempGameFolder> folder_;
};
