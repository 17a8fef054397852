// The real executable started on a game folder with two mods, one the base of
// the other, named on the command line: its log must be exactly the one
// written by hand beside this test, up to the main menu.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Heap figures differ from run to run; everything else must match byte for byte.
std::string MaskMemory(const std::string& log) {
    static const std::regex memory("Memory: [0-9]+ bytes allocated");
    return std::regex_replace(log, memory, "Memory: N bytes allocated");
}

class StartupLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Made());
        root_ = folder_.Root().string();
        fs::copy(fs::path(KV_TESTS_DIR) / "integration/fixtures/TwoMods", root_, fs::copy_options::recursive);
    }
    void TearDown() override {
        if (child_ > 0) {
            // The game catches SIGTERM as a close request; nothing quits yet, so stop it hard.
            kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    void Start(const std::vector<std::string>& args) {
        const std::string exe = std::string(KV_BINARY_DIR) + "/kelvarine";
        child_ = fork();
        ASSERT_GE(child_, 0);
        if (child_ == 0) {
            if (chdir(root_.c_str()) != 0) _exit(127);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("ALSOFT_DRIVERS", "null", 1);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
    }
    // Waits until the log shows the main menu's banner and memory line, or the game ended.
    std::string WaitForMainMenu() {
        const std::string marker = "################## MainMenu ##################\r\nMemory: ";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
        std::string log;
        while (std::chrono::steady_clock::now() < deadline) {
            log = ReadAll(fs::path(root_) / "logfile.txt");
            const size_t at = log.find(marker);
            if (at != std::string::npos && log.find("\r\n", at + marker.size()) != std::string::npos)
                return log;
            int status = 0;
            if (waitpid(child_, &status, WNOHANG) == child_) {
                child_ = -1;
                ADD_FAILURE() << "the game ended before the main menu";
                return log;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "no main menu in the log";
        return log;
    }

    const TempFolder folder_{"kv-startup-"};
    std::string root_;
    pid_t child_ = -1;
};

TEST_F(StartupLogTest, ScanActivationOfBaseAndModMenuDataAndOptionsUpToTheMainMenu) {
    Start({"kelvarine", "-LoadMod", "extra", "ships"});
    const std::string log = WaitForMainMenu();
    const std::string expected =
        ReadAll(fs::path(KV_TESTS_DIR) / "integration/fixtures/TwoMods.expected.txt");
    EXPECT_EQ(MaskMemory(log), expected);
}

} // namespace
