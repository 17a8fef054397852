// An instant beam: a projectile drawn as a line from its position to an end
// point, traced against ships once and gone two updates after it was made.
#pragma once

#include <cstdint>

#include "weapons/Projectile.h"

class Ray : public Projectile {
  public:
    // 1 once the ray has exploded.
    uint8_t Exploded = 0;

    // The clock of the rays' one-off effects (hit and explosion effects,
    // mining drops): they happen only in frames in which it has reached one
    // timer step, and the world update takes one step off after such a frame.
    static float RayEffectTimer;
};
