/*
 * Stores depth as a factor but takes and reports it as a base-2 level.
 */
#include "world/ParallaxObject.h"

#include "core/Text.h"

#include <cmath>

float ParallaxObject::GetParallaxLevel() {
    return static_cast<float>(std::log10(static_cast<double>(Parallax)) / std::log10(2.0));
}

uint8_t ParallaxObject::SetParallaxLevel(float level) {
    Parallax = static_cast<float>(std::exp2(static_cast<double>(level)));
    // Level 1.5 gives draw order 1500, level -0.25 gives -250.
    SetZOrder(TruncToInt(static_cast<double>(level) * 1000));
    return 1;
}

void ParallaxObject::SetScale(float s) {
    Scale = s == 0 ? 0.000001f : s;
}
