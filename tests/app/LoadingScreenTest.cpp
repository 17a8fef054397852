// The loading screen: the progress in per mille, its percentage text, and a
// screen drawn only when the progress moved, at the display's pace.
#include "app/LoadingScreen.h"

#include "app/GameStateHandlers.h"
#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "platform/Clock.h"
#include "platform/DrawRecorder.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadingScreenTest, PercentTextHasOneDecimal) {
    const std::pair<int32_t, const char*> cases[] = {
        {523, "52.3 %"}, {5, "0.5 %"}, {0, "0.0 %"}, {1000, "100.0 %"}};
    for (const auto& [permille, text] : cases)
        EXPECT_EQ(LoadingPercentText(permille), text);
}

TEST(LoadingScreenTest, NoLinesCountedShowsNothingDone) {
    EXPECT_EQ(LoadingPermille(7, 0), 0);
    EXPECT_EQ(LoadingPermille(1, 3), 333);
    EXPECT_EQ(LoadingPermille(3, 3), 1000);
}

TEST(LoadingScreenTest, DrawsOnlyWhenTheProgressMoves) {
    GameState::ResetMachine();
    System = SystemSettings{};
    Style = StyleSettings{};
    LoadingCaption = "Loading Game";
    GamedataLinesDone = 0;
    GamedataLinesTotal = 10;
    DrawRecorder::Clear();
    DrawRecorder::Start();
    GameStateHandlers::LoadingFrame();
    EXPECT_TRUE(DrawRecorder::Calls().empty());
    GamedataLinesDone = 5;
    GameStateHandlers::LoadingFrame();
    DrawRecorder::Stop();
    EXPECT_EQ(LoadingDrawnPermille, 500);
    bool percent = false, version = false;
    for (const auto& call : DrawRecorder::Calls()) {
        if (call.Text == "50.0 %") percent = true;
        if (call.Text == "Version: 0120") version = true;
    }
    EXPECT_TRUE(percent);
    EXPECT_TRUE(version);
    DrawRecorder::Clear();
    GameState::ResetMachine();
}

// A load of lines lines, one loading frame per line as the reader runs it,
// the clock moving msPerLine milliseconds a line: how many screens were
// drawn and the percentage the last one showed.
struct LoadDrawn {
    int Screens = 0;
    std::string LastPercent;
};
LoadDrawn DrawALoad(int32_t lines, int32_t msPerLine) {
    GameState::ResetMachine();
    System = SystemSettings{};
    Style = StyleSettings{};
    LoadingCaption = "Loading Game";
    int32_t now = 1'000'000;
    SetClockSource([&now] { return now; });
    GameState::SetState(GameState::Loading);
    GamedataLinesTotal = lines;
    DrawRecorder::Clear();
    DrawRecorder::Start();
    for (int32_t done = 0; done <= lines; ++done) {
        GamedataLinesDone = done;
        GameStateHandlers::LoadingFrame();
        now += msPerLine;
    }
    DrawRecorder::Stop();
    SetClockSource(nullptr);
    LoadDrawn drawn;
    for (const auto& call : DrawRecorder::Calls()) {
        if (call.Op == DrawOp::Cls) ++drawn.Screens;
        if (call.Text.find(" %") != std::string::npos) drawn.LastPercent = call.Text;
    }
    DrawRecorder::Clear();
    GameState::ResetMachine();
    return drawn;
}

TEST(LoadingScreenTest, ScreensFollowTheClockAndTheLastStepIsDrawn) {
    struct Case {
        int32_t lines, msPerLine;
        int screens;
    };
    const Case cases[] = {
        {1000, 0, 2},    // a clock that stands still: the first step and the last
        {1000, 1, 32},   // a second of loading: the first, one each 33 ms (30), the last
        {10, 100, 11},   // slow lines: every step
        {3000, 10, 751}, // three lines to a per mille: a screen each fourth line (40 ms), the last among them
    };
    for (const Case& c : cases) {
        const LoadDrawn drawn = DrawALoad(c.lines, c.msPerLine);
        EXPECT_EQ(drawn.Screens, c.screens) << c.lines << " lines, " << c.msPerLine << " ms each";
        EXPECT_EQ(drawn.LastPercent, "100.0 %") << c.lines << " lines, " << c.msPerLine << " ms each";
    }
}

TEST(LoadingScreenTest, ALoadLeftBeforeItsEndShowsWhereItStopped) {
    GameState::ResetMachine();
    System = SystemSettings{};
    Style = StyleSettings{};
    SetClockSource([] { return 1'000'000; });
    GameState::SetState(GameState::Loading);
    GamedataLinesTotal = 1000;
    for (int32_t done : {0, 400, 613}) {
        GamedataLinesDone = done;
        GameStateHandlers::LoadingFrame();
    }
    EXPECT_EQ(LoadingDrawnPermille, 0); // the clock stood still
    DrawRecorder::Clear();
    DrawRecorder::Start();
    GameStateHandlers::LeaveLoading();
    DrawRecorder::Stop();
    EXPECT_EQ(LoadingDrawnPermille, 613);
    bool shown = false;
    for (const auto& call : DrawRecorder::Calls())
        if (call.Text == "61.3 %") shown = true;
    EXPECT_TRUE(shown);
    SetClockSource(nullptr);
    DrawRecorder::Clear();
    GameState::ResetMachine();
}

} // namespace
