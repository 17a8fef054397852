// The main program: the mod the command line names, and the end of the process
// when a data-error box is answered with OK during the first activation.
#include "app/MainProgram.h"

#include "core/GameState.h"
#include "core/Log.h"
#include "loading/ModInfo.h"
#include "loading/SystemIni.h"
#include "platform/AudioDevice.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

std::shared_ptr<ModInfo> MakeMod(const std::string& name) {
    auto mod = std::make_shared<ModInfo>();
    mod->ModName = name;
    return mod;
}

TEST(MainProgramTest, TheLoadmodArgumentNamesTheStartMod) {
    struct Case {
        std::vector<std::string> args;
        bool withNamelessMod; // a mod whose ModName is empty after trimming is in the list
        bool present;
        std::string joined;
        std::string expectedMod; // "-" when no mod is named, so the first one starts
    };
    const std::vector<Case> cases = {
        {{"kelvarine"}, false, false, "", "-"},
        {{"kelvarine", "-LOADMOD", "star", "wars"}, false, true, "star wars", " Star Wars "},
        {{"kelvarine", "/LoadMod", "deep", "SPACE"}, false, true, "deep SPACE", "Deep Space"},
        {{"kelvarine", "xloadmodx", "Deep", "", "Space"}, false, true, "Deep Space", "Deep Space"},
        {{"kelvarine", "-loadmod"}, true, true, "", "  "},
        {{"kelvarine", "-loadmod"}, false, true, "", "-"},
        {{"kelvarine", "-loadmod", ""}, true, true, "", "  "},
        {{"kelvarine", "deep", "-loadmod", "Deep Space"}, false, false, "", "-"},
        {{"kelvarine", "-loadmod", "No", "Such", "Mod"}, false, true, "No Such Mod", "-"},
        // Each step is trimmed, the blanks inside a joined argument are kept.
        {{"kelvarine", "-loadmod", "  deep  ", " space"}, false, true, "deep  space", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        ModList = {MakeMod("Base Game"), MakeMod(" Star Wars "), MakeMod("Deep Space")};
        if (c.withNamelessMod) ModList.push_back(MakeMod("  "));
        bool present = !c.present;
        EXPECT_EQ(LoadModArgumentName(c.args, present), c.joined);
        EXPECT_EQ(present, c.present);
        std::shared_ptr<ModInfo> mod = SelectStartMod(c.args);
        if (c.expectedMod == "-")
            EXPECT_EQ(mod, nullptr);
        else
            EXPECT_TRUE(mod && mod->ModName == c.expectedMod);
    }
    ModList.clear();
}

class MainProgramFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousFolder_ = GetGameFolder();
        // A death test's child runs the test again from the start: it takes the
        // parent's folder, handed down in the environment.
        if (const char* inherited = std::getenv("KV_MAIN_TEST_FOLDER")) {
            root_ = inherited;
        } else {
            made_.emplace("kv-main-");
            ASSERT_TRUE(made_->Made());
            root_ = made_->Root().string();
            setenv("KV_MAIN_TEST_FOLDER", root_.c_str(), 1);
        }
        SetGameFolder(root_);
    }
    void TearDown() override {
        unsetenv("KV_MAIN_TEST_FOLDER");
        SetGameFolder(previousFolder_);
        made_.reset();
    }
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path full = std::filesystem::path(root_) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
    }
    std::string root_;

  private:
    std::string previousFolder_;
    // The folder this process made (a death test's child only borrows it).
    std::optional<TempFolder> made_;
};

TEST_F(MainProgramFolderTest, OkInADataErrorBoxEndsTheProcessWithExitCodeZeroBeforeTheMainLoop) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("modinfo.ini", "ModName=Base Game\r\nGamedataPath=Gamedata\r\n");
    Write("Gamedata/menudata.ini", "[INCLUDE=NotThere.ini]\r\n");
    EXPECT_EXIT(
        {
            // Nothing quits the main loop yet: should the box not come, the
            // alarm ends the child instead of hanging the test run.
            alarm(120);
            SetGameFolder(root_);
            ScriptMessageBoxAnswers({true});
            MainProgram({"kelvarine"});
            std::exit(3); // the main loop never ends by itself: reaching here is a failure
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextFileLines("logfile.txt", lines));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "######### LOG #########");
    EXPECT_EQ(lines[1], "Version: 0120");
    EXPECT_EQ(lines[2], " ");
    // The last line written is the error that was answered; the main menu never came.
    std::string last = lines.back().empty() ? lines[lines.size() - 2] : lines.back();
    EXPECT_NE(last.find("ERROR: "), std::string::npos) << last;
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("MainMenu"), std::string::npos);
}

// A program that has nothing to show says why in an error box and on standard
// error and ends with exit code 1, instead of running on unseen; the log keeps
// only its own lines (and the display's error line).
struct NothingToShow {
    const char* name;
    const char* systemIni;
    bool withMod;
    const char* said;
    const char* logLine; // the display's error line, with a mod
};

class NothingToShowTest : public MainProgramFolderTest,
                          public ::testing::WithParamInterface<NothingToShow> {};

TEST_P(NothingToShowTest, TheProgramSaysWhyAndEnds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const NothingToShow& c = GetParam();
    Write("system.ini", c.systemIni);
    if (c.withMod) Write("modinfo.ini", "ModName=Base Game\r\nAudioDriver=None\r\n");
    EXPECT_EXIT(
        {
            alarm(120); // should it run on unseen, the alarm ends it
            SetGameFolder(root_);
            std::exit(MainProgram({"kelvarine"}));
        },
        ::testing::ExitedWithCode(1), c.said);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextFileLines("logfile.txt", lines));
    if (c.withMod) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.logLine), lines.end()) << c.logLine;
    } else {
        EXPECT_EQ(lines, (std::vector<std::string>{"######### LOG #########", "Version: 0120", " "}));
    }
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Kelvarine can't"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    MainProgramFolderTest, NothingToShowTest,
    ::testing::Values(
        NothingToShow{"NoMod", "StrictIni=0\n", false,
                      "Kelvarine found no mod to start\\. The game folder '.*' needs a", ""},
        NothingToShow{"AWindowTooBig", "StrictIni=0\nGfxWidth=100000\nGfxHeight=100000\n", true,
                      "Kelvarine can't open its window at 100000 x 100000 pixels\\. Please set GfxWidth and "
                      "GfxHeight",
                      "ERROR: Can't open the display at 100000x100000x32, 60 Hz"},
        NothingToShow{"ANegativeVirtualSize", "StrictIni=0\nGfxVirtualWidth=-800\n", true,
                      "Kelvarine can't open its window at -800 x 600 pixels\\. Please set GfxVirtualWidth "
                      "and GfxVirtualHeight",
                      "ERROR: Can't open the display at -800x600x32, 60 Hz"}),
    [](const ::testing::TestParamInfo<NothingToShow>& info) { return std::string(info.param.name); });

// A start and a quit (two close requests in the main menu) end with exit code
// 0, the sound device closed and nothing said on standard error.
TEST_F(MainProgramFolderTest, AStartAndAQuitSayNothingOnStandardError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("system.ini", "StrictIni=0\nAudioDriver=Sonomix\nGfxWidth=320\nGfxHeight=240\n");
    Write("modinfo.ini", "ModName=Base Game\r\nGamedataPath=Gamedata\r\n");
    Write("Gamedata/menudata.ini", "; nothing but the menu's defaults\r\n");
    EXPECT_EXIT(
        {
            alarm(120);
            SetGameFolder(root_);
            InjectCloseRequest();
            InjectCloseRequest();
            const int code = MainProgram({"kelvarine"});
            std::exit(code != 0 ? code : AudioDevice::IsOpen() ? 5 : 0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

TEST_F(MainProgramFolderTest, CancelInADataErrorBoxGoesOnToTheMainMenu) {
    Write("modinfo.ini", "ModName=Base Game\r\nGamedataPath=Gamedata\r\n");
    Write("Gamedata/menudata.ini", "[INCLUDE=NotThere.ini]\r\n");
    SetDefaultSettings();
    ASSERT_TRUE(OpenLog());
    ModList.clear();
    ModInfo::ScanMods();
    ScriptMessageBoxAnswers({false, false});
    ModInfo::Load(SelectStartMod({"kelvarine"}), 0, 0, 0, 0, 0);
    EXPECT_EQ(ShownMessageBoxTexts().size(), 2u) << "one box per pass";
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
    CloseLog();
    ModList.clear();
    CurrentMod.reset();
    GameState::ResetMachine();
}

} // namespace
