#include "platform/FramePacer.h"

#include "PictureTest.h"
#include "platform/Display.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace {

constexpr int64_t kMs = 1000000;

TEST(FramePacer, EachFlipModePresentsItsOwnWayAndOnlyShownDriversArePaced) {
    struct Row {
        int mode;
        const char* driver;
        bool vsync, paced, shown;
    };
    const Row rows[] = {
        {-1, "x11", false, true, true},         {-1, "wayland", false, true, true},
        {-1, "", false, true, true},            {-1, "offscreen", false, false, false},
        {-1, "dummy", false, false, false},     {0, "x11", false, false, true},
        {0, "offscreen", false, false, false},  {1, "x11", true, false, true},
        {1, "offscreen", true, false, false},   {2, "x11", true, false, true},
        {-2, "x11", true, false, true},         {INT_MIN, "x11", true, false, true},
        {INT_MAX, "dummy", true, false, false},
    };
    for (const Row& row : rows) {
        PresentWay way = PresentWayFor(row.mode, row.driver);
        EXPECT_EQ(way.vsync, row.vsync) << row.mode << " on " << row.driver;
        EXPECT_EQ(way.paced, row.paced) << row.mode << " on " << row.driver;
        EXPECT_EQ(way.shown, row.shown) << row.mode << " on " << row.driver;
    }
}

TEST(FramePacer, PacesToTheAskedRefreshThenTheScreensThenSixty) {
    struct Row {
        int asked, screen, rate;
    };
    const Row rows[] = {{60, 0, 60},     {75, 144, 75},      {0, 144, 144},          {-5, 50, 50},
                        {0, 0, 60},      {INT_MIN, -1, 60},  {INT_MAX, 60, INT_MAX}, {0, INT_MAX, INT_MAX}};
    for (const Row& row : rows)
        EXPECT_EQ(PacingRate(row.asked, row.screen), row.rate) << row.asked << " / " << row.screen;
}

// A scripted clock: a sleep moves it to the deadline and is written down.
struct ScriptedTime {
    int64_t now = 5 * kMs;
    std::vector<int64_t> sleeps;
    FramePacer Pacer() {
        return FramePacer([this] { return now; },
                          [this](int64_t until) {
                              sleeps.push_back(until);
                              if (until > now) now = until;
                          });
    }
};

TEST(FramePacer, WaitsOutEachPeriodKeepsTheCadenceAfterALateFrameAndRestartsAfterAStall) {
    ScriptedTime time;
    FramePacer pacer = time.Pacer();
    const int64_t t0 = time.now;
    // Each step: how long the frame took before its present, the rate, and the
    // time the present waits for (none when it goes at once).
    struct Step {
        int64_t work;
        int rate;
        std::optional<int64_t> wakeAt;
    };
    const Step steps[] = {
        {0, 50, std::nullopt},             // the first present never waits
        {5 * kMs, 50, t0 + 20 * kMs},      // early: sleeps to the end of the period
        {25 * kMs, 50, std::nullopt},      // 5 ms late: goes at once ...
        {10 * kMs, 50, t0 + 60 * kMs},     // ... and the next period is still counted from 40
        {100 * kMs, 50, std::nullopt},     // a stall: no burst of frames to catch up ...
        {0, 50, t0 + 180 * kMs},           // ... the cadence starts again from 160
        {0, 100, t0 + 200 * kMs},          // a new rate counts from the present already due
        {0, 0, std::nullopt},              // rate 0 does not pace ...
        {1 * kMs, 100, std::nullopt},      // ... and the next paced present starts afresh
        {1 * kMs, 100, t0 + 211 * kMs},
        {20 * kMs, INT_MAX, std::nullopt}, // a period below a nanosecond is no wait
        {0, INT_MAX, std::nullopt},
    };
    int index = 0;
    for (const Step& step : steps) {
        time.now += step.work;
        time.sleeps.clear();
        pacer.Pace(step.rate);
        if (step.wakeAt) {
            EXPECT_EQ(time.sleeps, std::vector<int64_t>{*step.wakeAt}) << "step " << index;
        } else {
            EXPECT_TRUE(time.sleeps.empty()) << "step " << index << " slept until " << time.sleeps.front();
        }
        ++index;
    }
    time.sleeps.clear();
    pacer.Pace(100);
    pacer.Pace(100);
    ASSERT_EQ(time.sleeps.size(), 1u) << "the second present of a period waits";
    pacer.Restart();
    time.sleeps.clear();
    pacer.Pace(100);
    EXPECT_TRUE(time.sleeps.empty()) << "a restarted pacer waited";
}

TEST(FramePacer, OnTheRealClockNPresentsTakeAtLeastNMinusOnePeriods) {
    struct Row {
        int rate, presents;
    };
    for (Row row : {Row{200, 11}, Row{60, 4}}) {
        FramePacer pacer(MonotonicNanoseconds, SleepUntilMonotonic);
        int64_t first = 0;
        for (int i = 0; i < row.presents; ++i) {
            pacer.Pace(row.rate);
            if (i == 0) first = MonotonicNanoseconds();
        }
        const int64_t took = MonotonicNanoseconds() - first;
        EXPECT_GE(took, (row.presents - 1) * (1000000000 / row.rate)) << row.rate << " Hz";
    }
    const int64_t until = MonotonicNanoseconds() + 3 * kMs;
    SleepUntilMonotonic(until);
    EXPECT_GE(MonotonicNanoseconds(), until);
    SleepUntilMonotonic(0); // long past: returns at once
    SleepUntilMonotonic(-1);
}

TEST(FramePacer, TheOffscreenDisplayPresentsEveryModeUnpacedAndKeepsTheFrameReadable) {
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    struct Row {
        int mode;
        bool vsync;
        uint8_t red;
    };
    for (Row row : {Row{-1, false, 40}, Row{1, true, 90}, Row{0, false, 140}, Row{-1, false, 190}, Row{7, true, 240}}) {
        SetClsColor(row.red, 0, 0);
        Cls();
        SetViewport(10, 10, 100, 100);
        SetColor(0, 255, 0);
        DrawRect(0, 0, 320, 240);
        Flip(row.mode);
        EXPECT_EQ(LastPresentWay().vsync, row.vsync) << row.mode;
        EXPECT_FALSE(LastPresentWay().paced) << row.mode;
        EXPECT_FALSE(LastPresentWay().shown) << row.mode;
        // The presented frame is what a screenshot reads, and the viewport
        // still clips the next frame's drawing.
        DrawRect(0, 0, 320, 240);
        const TPixmap frame = GrabDisplay();
        EXPECT_EQ(Rgb(frame, 5, 5), uint32_t{row.red} << 16) << row.mode;
        EXPECT_EQ(Rgb(frame, 50, 50), 0x00ff00u) << row.mode;
        EXPECT_EQ(Rgb(frame, 200, 200), uint32_t{row.red} << 16) << row.mode;
        SetViewport(0, 0, 320, 240);
    }
}

} // namespace
