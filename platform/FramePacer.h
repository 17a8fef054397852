// Presents paced to a refresh rate by the game's own sleep. Under a virtual X
// server, or a window the compositor does not throttle, the renderer's vertical
// sync returns at once and an unpaced game draws as fast as the machine lets
// it, burning a whole core for frames nobody sees.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

// What one present does.
struct PresentWay {
    bool vsync = false; // the renderer waits for the vertical blank
    bool paced = false; // the platform sleeps to the refresh rate first
    bool shown = false; // the frame goes to a window someone can see
};

// Flip mode -1 is paced with vertical sync off, 0 neither waits, any other mode
// asks the renderer for vertical sync. Video drivers that show nothing
// ("offscreen", "dummy") are never paced: there is no refresh to pace to, and
// the in-process tests that use them script the game's clock. Nor is their
// frame copied to the window, which nobody sees.
PresentWay PresentWayFor(int flipMode, std::string_view videoDriver);

// The rate to pace to: the refresh the display was opened with when it is
// positive, otherwise the screen's own refresh when known, otherwise 60.
int PacingRate(int askedRefresh, int screenRefresh);

class FramePacer {
public:
    // Nanoseconds on a monotonic clock, and a sleep that returns at or after
    // the given time on it.
    using Now = std::function<int64_t()>;
    using SleepUntil = std::function<void(int64_t)>;

    FramePacer(Now now, SleepUntil sleepUntil);

    // Waits until one period of `rate` per second has passed since the last
    // paced present. A present that comes late by less than a period keeps the
    // cadence (the next wait is shorter); one after a longer stall starts it
    // again from now instead of letting a burst of frames catch up. The first
    // present, and any with a rate of 0 or less, does not wait.
    void Pace(int rate);
    // The next Pace does not wait (after a pause or a new display).
    void Restart();

private:
    Now now_;
    SleepUntil sleepUntil_;
    bool started_ = false;
    int64_t next_ = 0;
};

// The monotonic clock and its absolute sleep, for the display's own pacer.
int64_t MonotonicNanoseconds();
void SleepUntilMonotonic(int64_t nanoseconds);
