#include "core/Log.h"

#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_.emplace("kv_log_");
        ASSERT_TRUE(folder_->Made());
        root_ = folder_->Root();
        System = SystemSettings{};
    }
    void TearDown() override {
        CloseLog();
        System = SystemSettings{};
        folder_.reset();
    }
    std::string LogBytes() {
        std::ifstream in(root_ / "logfile.txt", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::optional<TempGameFolder> folder_;
    fs::path root_;
};

TEST_F(LogTest, FirstLinesAndBytes) {
    std::ofstream(root_ / "logfile.txt", std::ios::binary)
        << "an old run's log that is much longer than the new one";
    ASSERT_TRUE(OpenLog());
    EXPECT_TRUE(WriteLog("Version: 0120"));
    EXPECT_TRUE(WriteLog(" "));
    EXPECT_TRUE(WriteLog(".....WARNING: \xe9t\xe9"));
    EXPECT_TRUE(WriteLog(""));
    // Flushed line by line: the bytes are in the file before the log is closed.
    EXPECT_EQ(LogBytes(), "######### LOG #########\r\nVersion: 0120\r\n \r\n.....WARNING: \xe9t\xe9\r\n\r\n");
    CloseLog();
    EXPECT_FALSE(WriteLog("after close"));
    EXPECT_EQ(LogBytes(), "######### LOG #########\r\nVersion: 0120\r\n \r\n.....WARNING: \xe9t\xe9\r\n\r\n");
}

// A value or ID from the data can be megabytes long: a line keeps its
// beginning and its end (the line's own words) with a mark of what was cut,
// and a line of 1,000 characters or fewer is written whole.
TEST_F(LogTest, ALongLineIsCutInTheMiddleWithAMark) {
    ASSERT_TRUE(OpenLog());
    const std::string whole = "Fraction added: " + std::string(984, 'f');
    const std::string value = std::string(600, 'a') + std::string(10'000'000, 'b') + std::string(200, 'c');
    ASSERT_EQ(whole.size(), 1000u);
    EXPECT_TRUE(WriteLog(whole));
    EXPECT_TRUE(WriteLog("ID " + value + " - not found."));
    const std::string kept = "ID " + std::string(597, 'a') + " [... " +
                             std::to_string(value.size() + 16 - 800) + " characters cut ...] " +
                             std::string(187, 'c') + " - not found.";
    EXPECT_EQ(LogBytes(), "######### LOG #########\r\n" + whole + "\r\n" + kept + "\r\n");
}

// A log that cannot be created leaves the game running without one; the player
// learns why on standard error, and 255 (no log wanted) says nothing.
TEST_F(LogTest, ALogThatCannotBeCreatedIsReportedOnStandardError) {
    fs::create_directory(root_ / "logfile.txt");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenLog());
    EXPECT_FALSE(WriteLog("lost"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("logfile.txt"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_directory(root_ / "logfile.txt"));

    System.StrictIni = 255;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenLog());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(LogTest, StrictIni255LeavesAnExistingLogUntouched) {
    std::ofstream(root_ / "logfile.txt", std::ios::binary) << "previous run\r\n";
    System.StrictIni = 255;
    EXPECT_FALSE(OpenLog());
    EXPECT_FALSE(WriteLog("Version: 0120"));
    CloseLog();
    EXPECT_EQ(LogBytes(), "previous run\r\n");
}

// The log holds what the game says about its data; the platform's own reports
// (a refused path) go to standard error, and the caller writes its own line.
TEST_F(LogTest, PlatformReportsStayOutOfTheLog) {
    ASSERT_TRUE(OpenLog());
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ResolveGamePath("../elsewhere"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("'../elsewhere'"), std::string::npos) << said;
    EXPECT_EQ(LogBytes(), "######### LOG #########\r\n");
}

TEST_F(LogTest, EndingTheProcessClosesTheLogWithEveryLine) {
    // A fresh process, so what earlier tests left (a display, audio) plays no part
    // in its exit. It runs this test again from the start: the environment tells
    // it which folder the parent looks at.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("KV_LOG_EXIT_FOLDER") == nullptr) setenv("KV_LOG_EXIT_FOLDER", root_.c_str(), 1);
    const fs::path folder = std::getenv("KV_LOG_EXIT_FOLDER");
    EXPECT_EXIT(
        {
            if (folder != root_) fs::remove_all(root_);
            SetGameFolder(folder.string());
            RegisterExitHandler(&CloseLog);
            OpenLog();
            WriteLog("last words");
            ExitProcess();
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    unsetenv("KV_LOG_EXIT_FOLDER");
    std::string bytes = LogBytes();
    EXPECT_EQ(bytes, "######### LOG #########\r\nlast words\r\n");
}

// The clock the timing reads; every read of the clock answers now.
class FrameTimingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClockSource([this] { return now_; });
        General = GeneralSettings{};
        fTimeMult = 0.0f;
        LastFrameTime = PreviousFrameTime = MillisecondsPerFrame = 0;
        FrameNumber = FpsFrameCount = FpsWindowStart = FramesPerSecond = 0;
    }
    void TearDown() override {
        SetClockSource(nullptr);
        General = GeneralSettings{};
    }
    int32_t now_ = 1000000;
};

TEST_F(FrameTimingTest, FirstUpdateMeasuresFromZeroThenFromTheLastUpdate) {
    UpdateFrameTiming();
    EXPECT_FLOAT_EQ(fTimeMult, 1000000 * 0.07f);
    EXPECT_EQ(MillisecondsPerFrame, 1000000);
    EXPECT_EQ(FrameNumber, 1);
    EXPECT_EQ(FpsWindowStart, 1000000);
    now_ += 20;
    UpdateFrameTiming();
    EXPECT_FLOAT_EQ(fTimeMult, 20 * 0.07f);
    EXPECT_EQ(MillisecondsPerFrame, 20);
    EXPECT_EQ(LastFrameTime, 1000020);
    EXPECT_EQ(FrameNumber, 2);
}

TEST_F(FrameTimingTest, ResetMeasuresTheNextFrameFromTheReset) {
    UpdateFrameTiming();
    now_ += 500;
    ResetFrameTimer();
    EXPECT_FLOAT_EQ(fTimeMult, 1.0f);
    EXPECT_EQ(PreviousFrameTime, 1000000) << "a reset leaves the previous update alone";
    now_ += 10;
    General.SlowMotion = 0.5f;
    UpdateFrameTiming();
    EXPECT_FLOAT_EQ(fTimeMult, 10 * 0.07f * 0.5f);
    EXPECT_EQ(MillisecondsPerFrame, 510);
    General.SlowMotion = 0.0f;
    now_ += 10;
    UpdateFrameTiming();
    EXPECT_FLOAT_EQ(fTimeMult, 0.0f);
}

TEST_F(FrameTimingTest, FramesPerSecondCountsAWindowOfAtLeastOneSecond) {
    for (int i = 0; i < 4; ++i) {
        UpdateFrameTiming();
        now_ += 333;
    }
    // Updates at +0, +333, +666, +999: the window is still open.
    EXPECT_EQ(FramesPerSecond, 0);
    EXPECT_EQ(FpsFrameCount, 4);
    now_ -= 332; // +1000 after the window opened
    UpdateFrameTiming();
    EXPECT_EQ(FramesPerSecond, 5) << "the closing update is counted";
    EXPECT_EQ(FpsFrameCount, 0);
    EXPECT_EQ(FpsWindowStart, now_);
}

} // namespace
