// An instant beam: a projectile drawn as a line from its position to an end
// point, traced against ships once and gone two updates after it was made.
#pragma once

#include <cstdint>

#include "weapons/Projectile.h"

class Ray : public Projectile {
  public:
    // 1 once the ray has exploded.
    uint8_t Exploded = 0;

    // A ray of that type from (x, y): as a projectile, but LifeTimeTimer 1.0
    // (created directly) and no lifetime drawn. Its end point is kept in
    // XSpeed and YSpeed.
    static std::shared_ptr<Ray> Create(int32_t typeIndex, int32_t x, int32_t y);
    // A ray's launch does nothing. Always 1.
    uint8_t Launch(int32_t /*equipSlotNum*/) override { return 1; }
    // Until beams are traced: live for one update after it was emitted, then
    // gone. Always 1.
    uint8_t Update() override;

    // The clock of the rays' one-off effects (hit and explosion effects,
    // mining drops): they happen only in frames in which it has reached one
    // timer step, and the world update takes one step off after such a frame.
    static float RayEffectTimer;
};
