#include "weapons/ItemActions.h"

#include "core/LentList.h"
#include "core/Log.h"
#include "core/Text.h"
#include "types/CommodityTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Far more step changes than any frame needs; a longer run waits for the
// next frame instead of holding the game up.
constexpr int32_t kMaxStepChangesPerCall = 65536;
} // namespace

namespace ItemActions {

int32_t ShotCount(double x) {
    if (!(x == x) || x <= 0) return 0;
    x = std::min(x, 1.0e6);
    const double whole = std::floor(x);
    int32_t n = static_cast<int32_t>(whole);
    const double f = x - whole;
    if (f != 0) {
        // Rounded in 64 bits: a tiny fraction has a huge period.
        const double period = std::floor(1.0 / f + 0.5);
        if (period >= 1 && period < 9.0e18 && int64_t{FrameNumber} % static_cast<int64_t>(period) == 0) ++n;
    }
    return n;
}

int32_t RateThreshold(const ActionStepRecord& step, bool cost) {
    const double a = step.ActionDelay[0], b = step.ActionDelay[1];
    const double frame = FrameTimerStep();
    if (a == b || b <= 0) return TruncToInt(cost ? std::ceil(frame) : std::trunc(frame));
    return TruncToInt(std::ceil(a / b * frame));
}

bool WalkActionSteps(const UseModeRecord& mode, int32_t& actionStep, int32_t& asTimer) {
    const int32_t steps = mode.ActionStepCount();
    if (steps == 0) return false;
    actionStep = std::clamp(actionStep, 0, steps - 1);
    const auto link = [steps](int32_t to) { return to >= 1 && to <= steps ? to : 0; };
    const auto stepAt = [&mode](int32_t i) -> const ActionStepRecord& {
        return mode.ActionSteps[static_cast<size_t>(i)];
    };
    // Most frames the step's time has not run out either way: nothing moves,
    // and the walk's lists are not lent.
    if (asTimer >= 0 && asTimer <= stepAt(actionStep).ActionStepDelay) return true;
    // The timer each step had when the loop last came to it in this call: a
    // step that comes round without the timer nearer the loop's end ends it.
    // Walked for every node and slot every frame: the lists are lent.
    LentList<int64_t> seenList;
    LentList<uint8_t> visitedList;
    std::vector<int64_t>& seen = *seenList;
    std::vector<uint8_t>& visited = *visitedList;
    seen.assign(static_cast<size_t>(steps), 0);
    visited.assign(static_cast<size_t>(steps), 0);
    int64_t timer = asTimer;
    int32_t changes = 0;
    while (timer < 0 && changes < kMaxStepChangesPerCall) {
        const int32_t last = link(stepAt(actionStep).LastActionStep);
        if (last == 0) {
            timer = 0;
            break;
        }
        const auto at = static_cast<size_t>(actionStep);
        if (visited[at] == 1 && timer <= seen[at]) break;
        visited[at] = 1;
        seen[at] = timer;
        actionStep = last - 1;
        timer += stepAt(actionStep).ActionStepDelay;
        ++changes;
    }
    std::fill(visited.begin(), visited.end(), 0);
    while (stepAt(actionStep).ActionStepDelay < timer && changes < kMaxStepChangesPerCall) {
        const ActionStepRecord& current = stepAt(actionStep);
        const int32_t next = link(current.NextActionStep);
        if (next == 0) {
            timer = current.ActionStepDelay;
            break;
        }
        const auto at = static_cast<size_t>(actionStep);
        if (visited[at] == 1 && timer >= seen[at]) break;
        visited[at] = 1;
        seen[at] = timer;
        timer -= current.ActionStepDelay;
        actionStep = next - 1;
        ++changes;
    }
    asTimer = TruncToInt(static_cast<double>(timer));
    return true;
}

} // namespace ItemActions
