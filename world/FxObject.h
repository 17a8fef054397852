// Free effects: particle emitters and effect carriers that live in the world on
// their own (explosions, trails left by removed objects). Only those near a
// camera are active and updated.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TListArray.h"

class Camera;

class FxObject : public std::enable_shared_from_this<FxObject> {
  public:
    virtual ~FxObject() = default;
    uint8_t UpdateState = 0;
    uint8_t Removed = 0;
    // Draw layer of a free effect: 0 under the world objects, 1 over them.
    uint8_t Layer = 0;

    virtual uint8_t Update() { return 1; }
    // Draws the effect in the camera being rendered. Always 1.
    virtual uint8_t Draw(const std::shared_ptr<Camera>& /*camera*/) { return 1; }
    // Leaves both effect lists once. Always 1.
    virtual uint8_t Remove();

    // Joins the list of all free effects.
    static void Join(const std::shared_ptr<FxObject>& fx);
    // Updates the active free effects, then activates the ones near a camera.
    static uint8_t UpdateAll();
    // Draws the active free effects of that layer, in list order. Always 1.
    static uint8_t DrawAll(const std::shared_ptr<Camera>& camera, uint8_t layer);
    // Forgets every free effect.
    static void ClearAll();

    static TListArray<FxObject> AllFxList;
    static TListArray<FxObject> ActiveFxList;
    // Particle emitters and their live particles, for the debug overlay.
    static int32_t ActiveEmitterCount;
    static int32_t AllEmitterCount;
    static int32_t LiveParticleCount;
};
