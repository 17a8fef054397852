// The timing rules every cutscene animation shares: milliseconds of the clock
// since an animation started, and the linear fade of a value to its target.
#pragma once

#include "platform/Clock.h"

#include <cstdint>

// Milliseconds since clock; in 64-bit reals, since a clock derived from script
// values may lie anywhere in the 32-bit range.
inline double CutsceneSince(int32_t clock) {
    return static_cast<double>(Millisecs()) - static_cast<double>(clock);
}

// Whether value has reached or passed target, seen from start.
inline bool CutsceneReached(float value, float start, float target) {
    return target >= start ? value >= target : value <= target;
}

// The linear rule of every fade: a fade without duration jumps to its target;
// reaching or passing the target snaps onto it. A negative duration is a
// script mistake and jumps too, rather than running away from the target.
inline void CutsceneFade(float& value, float start, float target, int32_t clock, int32_t duration) {
    if (value == target) return;
    if (duration <= 0) {
        value = target;
        return;
    }
    value =
        static_cast<float>(start + (static_cast<double>(target) - start) * CutsceneSince(clock) / duration);
    if (CutsceneReached(value, start, target)) value = target;
}
