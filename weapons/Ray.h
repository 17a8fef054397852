// An instant beam: a projectile drawn as a line from its position to an end
// point, traced against ships once and gone two updates after it was made.
// Its damage and push are per time (scaled by the frame time); what it
// creates (drops, hit and explosion effects, shrapnel shots) waits for the
// ticks of RayEffectTimer, so a beam fired every frame makes them at a rate
// independent of the frame rate.
#pragma once

#include <cstdint>

#include "weapons/Projectile.h"

class Ray : public Projectile {
  public:
    // 1 once the ray has exploded.
    uint8_t Exploded = 0;

    // A ray of that type from (x, y): as a projectile, but LifeTimeTimer 1.0
    // (created directly) and no lifetime drawn. Its end point is kept in
    // XSpeed and YSpeed. LifeTimeTimer is a state marker: 2.0 just emitted
    // (neither traced nor drawn), 1.0 made directly, 0 live for this frame.
    static std::shared_ptr<Ray> Create(int32_t typeIndex, int32_t x, int32_t y);
    // A ray's launch does nothing. Always 1.
    uint8_t Launch(int32_t /*equipSlotNum*/) override { return 1; }
    // The first update makes it live; the next one ends it (exploding at its
    // end when the type explodes and it has not yet). Always 1.
    uint8_t Update() override;
    uint8_t UpdateHoming() override { return 1; }
    uint8_t HandleInput(Player& /*player*/) override { return 1; }
    // Rays are never damaged. Always 1.
    uint8_t Damage(float, int32_t, const std::shared_ptr<GameObject>&, float, float, float,
                   const std::shared_ptr<CustomSound>&, float) override {
        return 1;
    }
    // The beam's length, so that culling covers it.
    int32_t GetHeight() override;
    // Stretched or tiled along the beam; 0 while just emitted or without image.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // The speed a shot of the type would have, and the beam's direction.
    float GetSpeed() override;
    float GetMoveAngle() override { return Angle; }
    float DistanceFrom(float x, float y) override;

    // The trace: the ship whose contact is nearest the start is hit and cuts
    // the beam there. 0 while just emitted, else 1.
    uint8_t CheckShipCollisions() override;
    // Whether the beam touches obj (never its shooter); tests only.
    uint8_t CollidesWith(GameObject& obj) override;
    uint8_t Hit(GameObject& target) override { return HitAt(target, 0, 0); }
    uint8_t Explode(GameObject* target) override { return ExplodeAt(target, 0, 0); }
    // A hit at t's position + (dx, dy) (both 0: the beam's point nearest t):
    // effects and drops on ticks, damage and push every frame, then the
    // explosion, or a continuation beyond the ship. Always 1.
    uint8_t HitAt(GameObject& t, float dx, float dy);
    // Once per ray: effects (without target, on ticks), radius damage and
    // shrapnel; the ray stays until its update removes it. 0 when it already
    // exploded.
    uint8_t ExplodeAt(GameObject* t, float dx, float dy);
    // Radius damage measured from (x, y), per time. 0 for none.
    uint8_t RadiusDamageAt(GameObject* obj, float x, float y);

    // The clock of the rays' one-off effects (hit and explosion effects,
    // mining drops): they happen only in frames in which it has reached one
    // timer step, and the world update takes one step off after such a frame.
    static float RayEffectTimer;

  private:
    // 1 in a frame in which the rays' one-off effects happen.
    static int32_t Tick();
    // The point where the beam meets t: t's position + (dx, dy), or with
    // both 0 the beam's point nearest t.
    void ContactPoint(const GameObject& t, float dx, float dy, float& x, float& y) const;
    // An emitter at (x, y, angle) on a new effect carrier at the ray's start.
    void EmitOnDummy(int32_t pe, float x, float y, float angle);
    // The rest of a beam that shoots through t from (x, y).
    void Continue(GameObject& t, float x, float y, int32_t tick);
};
