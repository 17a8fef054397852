/*
 * Millisecond counts come from the steady clock and the date and time texts from the local wall
 * clock, unless a replacement function is set for either. An empty replacement means the real
 * clock, and it is checked on every call, so a setter takes effect at the next reading.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cstdio>
#include <limits>

namespace {

constexpr int64_t kClockOffset = 1000000;

// Taken at the first use or at static initialisation, whichever comes first.
std::chrono::steady_clock::time_point ProcessStart() {
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
// Without this the count would begin at the first Millisecs call instead of near process start.
const bool kStartTaken = (ProcessStart(), true);

std::function<int32_t()>& ClockSource() {
    static std::function<int32_t()> source;
    return source;
}

std::function<std::tm()>& WallClockSource() {
    static std::function<std::tm()> source;
    return source;
}

std::tm LocalNow() {
    if (WallClockSource()) return WallClockSource()();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

int32_t Millisecs() {
    // A scripted value goes out as it is, with neither the offset nor the cap applied.
    if (ClockSource()) return ClockSource()();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                         ProcessStart())
                       .count();
    // Past 24 days the clock stands still rather than turning negative, which
    // would make every "clock - last > window" test true or false for good.
    int64_t value = elapsed + kClockOffset;
    // The cap is reached at 2147483647 - 1000000 = 2146483647 ms elapsed, about 24.8 days.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

void SetClockSource(std::function<int32_t()> source) {
    ClockSource() = std::move(source);
}

std::string CurrentDate() {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm now = LocalNow();
    // A scripted month may be out of range: 12 would index past the table, so it reads as "Jan".
    int month = now.tm_mon >= 0 && now.tm_mon < 12 ? now.tm_mon : 0;
    char text[32];
    // tm_year counts from 1900, so 100 prints as 2000.
    std::snprintf(text, sizeof text, "%02d %s %04d", now.tm_mday, kMonths[month], now.tm_year + 1900);
    return text;
}

std::string CurrentTime() {
    std::tm now = LocalNow();
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.tm_hour, now.tm_min, now.tm_sec);
    return text;
}

void SetWallClockSource(std::function<std::tm()> source) {
    WallClockSource() = std::move(source);
}
