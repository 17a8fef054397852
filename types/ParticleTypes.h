// Particle types: how a particle moves and looks. A particle goes through its
// GfxSteps, each with an image and a colour and a size that change from the
// step's start to its end. `Particle` (world/) derives from ParticleTypes.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Width and height of a particle.
using ParticleSize = std::array<float, 2>;

// One picture step of a particle. Colours and sizes are ranges: each particle
// draws its own value between the minimum and the maximum.
struct GfxStepRecord {
    float Duration = 0.0f;    // length of the step (0 given as a line becomes 1.0)
    uint8_t DurationMode = 0; // 0: Duration in time units; 1: in percent of the particle's life
    ImageRef Image;           // handle in its middle; none: the step before's, or a point or a line
    RGBAColour StartColorMin{255, 255, 255, 255}, StartColorMax{255, 255, 255, 255};
    RGBAColour EndColorMin{255, 255, 255, 255}, EndColorMax{255, 255, 255, 255};
    ParticleSize StartSizeMin{1.0f, 1.0f}, StartSizeMax{1.0f, 1.0f};
    ParticleSize EndSizeMin{1.0f, 1.0f}, EndSizeMax{1.0f, 1.0f};
    uint8_t IgnoreStartColor = 0; // not 0: the step starts from the particle's present colour
    uint8_t IgnoreStartSize = 0;  // not 0: the step starts from the particle's present size
};

struct ParticleRow : TypeRow {
    int32_t MaxNum = 0;                       // live particles of the type at most; 0 no limit
    int32_t LifeTimeMin = 0, LifeTimeMax = 0; // life in time units
    float SlowDownMult = 0.0f;                // speed factor per time unit; 0 is kept (a strong slow-down)
    float FlyDirCorrection = 0.0f;            // course correction toward the heading
    float SpinSlowDownMult = 0.0f;            // spin factor per time unit; 0 is kept
    uint8_t ImageTurn = 0;                    // 1: images turn with the particle
    uint8_t DrawMode = 0; // 0 alpha blending, 1 additive, 2 multiplying, other values none
    // 0 a point or an image at the particle; 1 an image (or a line) stretched
    // from the last position to this one; other values a line, or nothing with an image.
    uint8_t BehaviourMode = 0;
    int32_t StartGfxStepMin = 0, StartGfxStepMax = 0; // first step, counted from 0 (the data count from 1)
    uint8_t GfxStepRepeat = 0;                        // 1: after the last step the first again; else it dies
    float ParallaxBrightnessFactor = 0.0f;            // darkening per unit of parallax away from 1
    float ParallaxAlphaFactor = 0.0f;                 // fading per unit of parallax away from 1
    int32_t IsBGObject = 0;           // background object type index + 1 a particle turns into; 0 none
    uint8_t BGObjectParallaxMode = 0; // 0: that object takes the parent's parallax level; 1: adds it
    uint8_t TotalAttach = 0;          // not 0: particles keep position and velocity relative to the emitter
    std::vector<GfxStepRecord> GfxStep;

    int32_t GfxStepCount() const { return static_cast<int32_t>(GfxStep.size()); }
};

class ParticleTypes : public TypeTable<ParticleRow> {
  public:
    // Resizes one particle type's steps, keeping those that remain; new steps
    // are white and of size 1.0. A row outside the table changes nothing. Always 1.
    static uint8_t SetGfxStepCount(int32_t row, int32_t count);
};

// Handles one line of a PARTICLETYPE block, the closing "[/PARTICLETYPE]"
// included. List states: 0 the type, 1 a GfxStep record. Always 1.
uint8_t ParseParticleTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                              KeySeenFlags& keySeen);
