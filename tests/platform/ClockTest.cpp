/*
 * Checks the millisecond clock and the date and time texts by putting scripted sources in place of
 * the real ones, and takes the scripts out again with a null source because they would outlive the
 * test.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockTest, RealClockStartsFarFromZeroAndRunsForward) {
    SetClockSource(nullptr);
    int32_t first = Millisecs();
    int32_t second = Millisecs();
    EXPECT_GE(first, 1000000);
    EXPECT_GE(second, first);
}

TEST(ClockTest, ScriptedClockAnswersUntilRestored) {
    int32_t now = 5;
    // Captured by reference, so changing now moves the clock without setting a new source.
    SetClockSource([&now] { return now; });
    EXPECT_EQ(Millisecs(), 5);
    now = 1234567;
    EXPECT_EQ(Millisecs(), 1234567);
    SetClockSource(nullptr);
    EXPECT_GE(Millisecs(), 1000000);
}

TEST(ClockTest, DateAndTimeTexts) {
    struct Case {
        int year, month, day, hour, minute, second;
        const char* date;
        const char* time;
    };
    const Case cases[] = {
        {2026, 1, 5, 9, 5, 7, "05 Jan 2026", "09:05:07"},
        {1999, 12, 31, 23, 59, 59, "31 Dec 1999", "23:59:59"},
        {2030, 5, 17, 0, 0, 0, "17 May 2030", "00:00:00"},
    };
    for (const Case& c : cases) {
        std::tm when{};
        // std::tm counts years from 1900 and months from 0, so January 2026 is stored as 126 and
        // 0.
        when.tm_year = c.year - 1900;
        when.tm_mon = c.month - 1;
        when.tm_mday = c.day;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        when.tm_sec = c.second;
        SetWallClockSource([when] { return when; });
        EXPECT_EQ(CurrentDate(), c.date);
        EXPECT_EQ(CurrentTime(), c.time);
    }
    // The real date is unknown, so only the lengths are checked: 11 and 8 characters.
    SetWallClockSource(nullptr);
    EXPECT_EQ(CurrentDate().size(), 11u);
    EXPECT_EQ(CurrentTime().size(), 8u);
}

} // namespace
