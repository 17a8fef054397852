// The game frame's developer aids: the debug keys' state, the per-section
// millisecond accumulators and the debug overlay that shows them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ProfileTimes.h"

class Player;

extern std::shared_ptr<Player> DebugPlayer;
extern int32_t DebugShipCopyCount, DebugShipCount, DebugShipAICopyCount;
extern uint8_t DebugValue;
extern int32_t ProfileAverageStartFrame;
extern int32_t DebugValue2;

// The overlay's label of accumulator index i (0 to 20).
const std::string& ProfileLabel(int i);
// The accumulators in the order the overlay lists them.
extern const std::array<int, 21> kProfileDisplayOrder;
