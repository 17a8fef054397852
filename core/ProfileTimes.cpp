/*
 * Gives the shared section times their single storage, zero at start.
 */
#include "core/ProfileTimes.h"

std::array<int32_t, 21> ProfileTimes{};
