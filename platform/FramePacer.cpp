/*
 * Decides how a present waits and spaces presents evenly in time. FramePacer keeps a deadline on
 * its clock and moves it by whole periods, so small oversleeps do not add up. The two functions at
 * the end share CLOCK_MONOTONIC, so a deadline computed from one suits the other.
 */
#include "platform/FramePacer.h"

#include <cerrno>
#include <ctime>
#include <utility>

PresentWay PresentWayFor(int flipMode, std::string_view videoDriver) {
    const bool shown = videoDriver != "offscreen" && videoDriver != "dummy";
    return {flipMode != 0 && flipMode != -1, flipMode == -1 && shown, shown};
}

int PacingRate(int askedRefresh, int screenRefresh) {
    if (askedRefresh > 0) return askedRefresh;
    if (screenRefresh > 0) return screenRefresh;
    return 60;
}

FramePacer::FramePacer(Now now, SleepUntil sleepUntil) : now_(std::move(now)), sleepUntil_(std::move(sleepUntil)) {}

void FramePacer::Pace(int rate) {
    if (rate <= 0) {
        started_ = false;
        return;
    }
    // A rate above a billion rounds to a period of 0: no wait, as asked.
    const int64_t period = 1000000000 / rate;
    int64_t now = now_();
    if (!started_) {
        started_ = true;
        next_ = now + period;
        return;
    }
    if (now < next_) {
        sleepUntil_(next_);
        next_ += period;
    } else if (now - next_ < period) {
        // At rate 100 the period is 10 ms: a present 4 ms late leaves 6 ms to the next deadline.
        next_ += period;
    } else {
        next_ = now + period;
    }
}

void FramePacer::Restart() {
    started_ = false;
}

int64_t MonotonicNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepUntilMonotonic(int64_t nanoseconds) {
    // A negative time would give a negative tv_nsec, which clock_nanosleep rejects.
    if (nanoseconds <= 0) return;
    timespec until{};
    until.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    until.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    // An absolute deadline: a signal that cuts the sleep short just sleeps again to the same time.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
