// One dot, line or picture of an effect, made by an emitter from a particle
// type. It flies with its own velocity (or rides on its emitter), slows and
// turns as its type says, and changes colour and size through the type's
// GfxSteps until its life or its last step ends. A particle lives only in a
// particle list of its emitter, which updates, draws and drops it. A type
// marked IsBGObject makes background objects instead.
//
// It moves as an effect object does but is a plain value, not an FxObject:
// an emitter holds its particles one after another in its lists, and a frame
// at full load walks hundreds of thousands of them twice (update and
// drawing). Held each on its own with a shared count, a vtable and a
// reference back to the emitter, a particle took three cache lines reached
// through a pointer; as a value the walks read what they use in order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/MotionCache.h"
#include "types/ParticleTypes.h"

class Camera;
class ParticleEmitter;

class Particle final : public ParticleTypes {
  public:
    // What the update and the drawing read, first: a walk over a list
    // touches every byte of these.
    int32_t TypeIndex = 0;
    float XPos = 0, YPos = 0;
    // Degrees in [0, 360), 0 up, clockwise.
    float Angle = 0;
    // World units per time unit; degrees per time unit.
    float XSpeed = 0, YSpeed = 0;
    float TurnSpeed = 0;
    // Remaining life in time units, and the life it started with (the base
    // of GfxStep durations given in percent).
    float LifeTime = 0;
    float TotalLife = 0;
    // The current GfxStep, from 0, and the time spent in it.
    int32_t GfxStepIndex = 0;
    float StepTime = 0;
    // Red, green, blue, alpha; width and height factors.
    RGBAColour Color{255, 255, 255, 255};
    ParticleSize Size{1.0f, 1.0f};
    // The two ends of the current step's colour and size change.
    RGBAColour StartColor{255, 255, 255, 255}, EndColor{255, 255, 255, 255};
    ParticleSize StartSize{1.0f, 1.0f}, EndSize{1.0f, 1.0f};
    // Part of the emitter's world velocity added to the particle's motion.
    float DurRelSpeed = 0;
    // The position before the last update: a spark's tail.
    float LastXPos = 0, LastYPos = 0;
    // 1 once the particle has been removed; never cleared.
    uint8_t Dead = 0;
    // Length and heading of the velocity, for course corrections and sparks.
    MotionCache Motion;
    // With TotalAttach: place, heading and velocity in the emitter's frame.
    float RelativeX = 0, RelativeY = 0;
    float RelativeAngle = 0;
    float RelativeXSpeed = 0, RelativeYSpeed = 0;
    // The emitter that made it and holds it in its lists; none for a
    // particle on its own. The emitter outlives what it holds, and a
    // particle never changes its emitter.
    ParticleEmitter* Emitter = nullptr;

    // A new particle at (x, y), counted among the live ones, or none when
    // the type's live limit refuses it (force 1 skips the limit) or the type
    // is outside the table.
    static std::optional<Particle> Create(int32_t type, float x, float y, uint8_t force);

    // Marked dead and no longer counted; its emitter drops it at its next
    // update. Always 1.
    uint8_t Remove();
    // Particles join no effect list. Always 1.
    uint8_t AddToLists() { return 1; }
    uint8_t Draw(const std::shared_ptr<Camera>& camera);
    uint8_t Move() { return Update(); }
    // One frame: motion, colour and size by the step time before this
    // frame's, the next GfxStep, the lifetime. Always 1.
    uint8_t Update();
    // Length and heading of the velocity, computed once per frame: later
    // changes within the frame are not seen.
    float GetSpeed() { return Motion.SpeedOf(XSpeed, YSpeed); }
    float GetMoveAngle() { return Motion.MoveAngleOf(XSpeed, YSpeed); }

    // For an IsBGObject type: a background object takes the particle's place
    // and motion (joining the first generator area of the emitter's parent)
    // and the particle is removed. Always 1.
    uint8_t TurnIntoBGObject();
    // The type, motion and speed caches (a dead particle makes other dead
    // too), then the particle's life, step and colour. Always 1.
    uint8_t CopyParticleTo(Particle& other);
    // For a TotalAttach type: the world placement becomes the place relative
    // to the emitter. Always 1.
    uint8_t AttachToEmitter();
    // Enters a GfxStep with new start and end values drawn from its ranges; a
    // step the type does not have is white, opaque, of size 1 and without an
    // image. Always 1.
    uint8_t SetGfxStep(int32_t step);
    // 1 when the type has several GfxSteps and the current one's time is up.
    uint8_t IsGfxStepDone() const;

    // Live particles, and per particle type, for the live limits. A
    // background object made from a particle counts for its particle type
    // while it lives, so the type's MaxNum bounds both together.
    static int32_t LiveParticleCount;
    static std::vector<int32_t> LiveParticleCounts;
    // Background objects made from particles that live; beyond
    // kMaxBGObjectsFromParticles a particle of a background type leaves none
    // (a type without MaxNum whose objects shed more of it would fill the
    // world within frames).
    static int32_t BGObjectsFromParticles;
    static constexpr int32_t kMaxBGObjectsFromParticles = 10000;
    // A background object made from a particle of the type has gone.
    static void ReleaseBGObject(int32_t type);

  private:
    friend class ParticleEmitter;
    // The current step's record, or none.
    const GfxStepRecord* CurrentStep() const { return StepIn(ParticleTypes::RowOrNull(TypeIndex)); }
    // The same in the type's row when the caller holds it already (none
    // for no row): updates and drawing look the row up once for all uses.
    const GfxStepRecord* StepIn(const ParticleRow* row) const {
        if (row == nullptr || GfxStepIndex < 0 || GfxStepIndex >= row->GfxStepCount()) return nullptr;
        return &row->GfxStep[static_cast<size_t>(GfxStepIndex)];
    }
    // The current step's length in time units; 0 for a mode other than 0
    // and 1 or a step the type does not have.
    float StepDuration() const;
    // Update and Draw with the emitter that holds the particle (none for a
    // particle on its own) and the emitter's world velocity.
    uint8_t UpdateWith(ParticleEmitter* emitter, float emitterXSpeed, float emitterYSpeed);
    uint8_t DrawWith(const std::shared_ptr<Camera>& camera, const ParticleEmitter* emitter);
};
