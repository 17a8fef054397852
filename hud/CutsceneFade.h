// The timing every cutscene animation shares: milliseconds of the clock since
// an animation started, and the linear fade of a value to its target.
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

// A running fade of one value: the linear rule every fade follows. A fade
// without duration jumps to its target; reaching or passing the target snaps
// onto it. A negative duration is a script mistake and jumps too, rather than
// running away from the target.
struct CutsceneFade {
    float Start = 0, Target = 0;
    int32_t Clock = 0, Duration = 0;

    // Fades from value to target over ms, starting now.
    void Begin(float value, float target, int32_t ms) {
        Start = value;
        Target = target;
        Clock = Millisecs();
        Duration = ms;
    }
    // No fade: the value stays where it stands.
    void Stop(float value) {
        Start = Target = value;
        Clock = Duration = 0;
    }
    // The value at this moment of the fade.
    void Apply(float& value) const {
        if (value == Target) return;
        if (Duration <= 0) {
            value = Target;
            return;
        }
        value = static_cast<float>(Start +
                                   (static_cast<double>(Target) - Start) * CutsceneSince(Clock) / Duration);
        if (CutsceneReached(value, Start, Target)) value = Target;
    }
};
