// The rules an item follows when it acts, the same wherever it is mounted:
// an equipment slot of a ship or a weapon node of a turret.
#pragma once

#include <cstdint>

struct ActionStepRecord;
struct UseModeRecord;

namespace ItemActions {
// The whole count of a per-frame amount x: Floor(x), and one more in every
// frame whose number is divisible by Round(1 / fraction). Not a number, 0 or
// less gives 0; an absurd amount is held to a million.
int32_t ShotCount(double x);
// The charge threshold of a step: Int(frame) (Int(Ceil(frame)) for the cost)
// when D0 = D1 or D1 is not positive, else Int(Ceil(D0 / D1 x frame)).
int32_t RateThreshold(const ActionStepRecord& step, bool cost);
// Moves a step sequence by its timer: back through LastActionStep while the
// timer is below 0, on through NextActionStep while it is past the step's
// delay. Links outside the mode count as none, a loop that brings the timer
// no nearer its end stops, and one call takes a bounded number of steps.
// actionStep is clamped into the mode's steps first. False for a mode
// without steps.
bool WalkActionSteps(const UseModeRecord& mode, int32_t& actionStep, int32_t& asTimer);
} // namespace ItemActions
