// Free effects: particle emitters and effect carriers that live in the world on
// their own (explosions, trails left by removed objects). Only those near a
// camera are active and updated.
#pragma once

#include <cstdint>
#include <memory>

#include "core/TListArray.h"

class FxObject : public std::enable_shared_from_this<FxObject> {
  public:
    virtual ~FxObject() = default;
    uint8_t UpdateState = 0;
    uint8_t Removed = 0;

    virtual uint8_t Update() { return 1; }
    // Leaves both effect lists once. Always 1.
    virtual uint8_t Remove();

    // Joins the list of all free effects.
    static void Join(const std::shared_ptr<FxObject>& fx);
    // Updates the active free effects, then activates the ones near a camera.
    static uint8_t UpdateAll();
    // Forgets every free effect.
    static void ClearAll();

    static TListArray<FxObject> AllFxList;
    static TListArray<FxObject> ActiveFxList;
    // Particle emitters and their live particles, for the debug overlay.
    static int32_t ActiveEmitterCount;
    static int32_t AllEmitterCount;
    static int32_t LiveParticleCount;
};
