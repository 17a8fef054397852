// Which gun mount aims when a ship's slots or a turret's nodes point their
// guns at angles of their own from the heading.
#pragma once

#include "core/Geometry.h"
#include "core/Text.h"

#include <climits>
#include <cstdint>
#include <vector>

// Of count mounts whose guns point at offsets from the heading, the one
// nearest base in whole degrees (the first of equals) aims: answers the
// heading that points it at base and sets tolerance to its own. count is at
// least 1 and at most the size of both lists.
inline float HeadingForNearestMount(float base, const std::vector<float>& offsets,
                                    const std::vector<float>& tolerances, int32_t count, float& tolerance) {
    int32_t best = 0, bestDiff = INT32_MAX;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t d = TruncToInt(GetAngleDifference(base, offsets[static_cast<size_t>(k)]));
        if (d < bestDiff) {
            bestDiff = d;
            best = k;
        }
    }
    tolerance = tolerances[static_cast<size_t>(best)];
    float heading = base - offsets[static_cast<size_t>(best)];
    NormalizeAngle(heading);
    return heading;
}
