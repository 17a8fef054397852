// The effect carrier: an invisible world object that only holds emitters.
// When a world object is removed its emitters move onto one carrier left at
// its last place, so that smoke and sparks fade out instead of vanishing; the
// carrier stops them emitting, keeps them until their last particle has died
// and then removes itself.
#pragma once

#include <cstdint>
#include <memory>

#include "world/ParallaxObject.h"

class PEDummy : public ParallaxObject {
  public:
    // Width and height: the square in which its emitters count as visible.
    int32_t Size = 0;

    // A new active carrier of that size at (0, 0); the caller places it.
    static std::shared_ptr<PEDummy> Create(int32_t size);

    ObjectKind GetObjectKind() const override { return ObjectKind::PEDummy; }
    int32_t GetWidth() override { return Size; }
    int32_t GetHeight() override { return Size; }
    // Draws the emitters in the view; when the camera being rendered sees
    // none of them, they end at once (particles and all). Always 1.
    uint8_t Draw(const std::shared_ptr<Camera>& camera) override;
    // Deactivated, the carrier goes at once with its effects.
    uint8_t SetActive(uint8_t flag) override;
    // The emitters update, are asked to end every frame (which stops their
    // firing; each goes with its last particle), and the carrier goes one
    // frame after its last emitter. Always 1.
    uint8_t Update() override;

  private:
    // Every emitter of both layers, from the last to the first, loses its
    // particles and is removed.
    void EndEffects();
};
