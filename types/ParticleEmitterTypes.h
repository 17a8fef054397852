// Particle emitter types: what an effect emits, step by step. An emitter runs
// its EmitSteps one after another; each step fires its EmitTypes, every one
// with its own delay, producing particles, child emitters, a sound and a
// camera shake. `ParticleEmitter` (world/) derives from ParticleEmitterTypes.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

// One firing pattern of a step.
struct EmitTypeRecord {
    float MinAbsoluteSpeed = 0.0f; // fire only while the emitter's world speed is at least this; 0 always
    int32_t Delay = 0;             // time units between two firings (0 becomes 1 when the record closes)
    int32_t DelayPhase = 0;        // the firing timer's value when the step starts
    SoundRef EmitSound;            // started by a firing; none for silence
    uint8_t EmitOnce = 0;          // 0 every delay, 1 once per activation of the step, other values never
    // Bit 0: every firing starts a new sound (else only when the last one has
    // ended); bits 1 and 2: the sound's follow flags 0 and 1 (which cameras hear it).
    uint8_t EmitSoundMode = 0;
    float EmitSoundVol = 0.0f;     // sound volume (0 becomes 1.0 when the record closes)
    int32_t EmitSoundRange = 0;    // full-volume distance; -1 the GENERAL default (0 becomes -1 on close)
    float EmitCamShake = 0.0f;     // camera shake at the emitter's place; 0 none
    uint8_t EmitCamShakeMode = 0;  // 0 the parent's camera, 1 the other cameras, other values all
    int32_t EmitCamShakeRange = 0; // distance at which the shake falls to 0
    // Direction (degrees from the emitter's heading), speed and spin of the
    // particles, each a range with a mode: 0 random in the range, 1 evenly
    // spaced over one firing, other values 0 (a direction straight up in the world).
    float DirectionMin = 0.0f, DirectionMax = 0.0f;
    uint8_t DirectionMode = 0;
    float SpeedMin = 0.0f, SpeedMax = 0.0f;
    uint8_t SpeedMode = 0;
    float SpinMin = 0.0f, SpinMax = 0.0f;
    uint8_t SpinMode = 0;
    int32_t NumberMin = 0, NumberMax = 0;  // particles (or child emitters) per firing
    float SpreadX = 0.0f, SpreadY = 0.0f;  // half-width and half-height of the birth area, emitter frame
    float XOffset = 0.0f, YOffset = 0.0f;  // birth point offset, emitter frame
    float InitialRelativeSpeedMult = 0.0f; // part of the emitter's velocity given to a new particle
    // Particles: part of the emitter's current velocity added all their life.
    // Child emitters: below 0.5 free, from 0.5 riding on the emitter's parent.
    float DurationRelativeSpeedMult = 0.0f;
    int32_t ParticleType = 0;        // particle type index + 1; 0 none
    int32_t ParticleEmitterType = 0; // emitter type index + 1 of child emitters; 0 none
};

// One step of an emitter's program.
struct EmitStepRecord {
    int32_t Duration = 0; // time units before the next step starts (unused with one step)
    std::vector<EmitTypeRecord> EmitType;

    int32_t EmitTypeCount() const { return static_cast<int32_t>(EmitType.size()); }
};

struct ParticleEmitterRow : TypeRow {
    uint8_t ZPosition = 0;       // 1: the upper effect (or parent's emitter) layer; else the lower
    uint8_t NoCamRangeCheck = 0; // 1: runs whatever the cameras' distance
    int32_t LifeTimeMin = 0, LifeTimeMax = 0; // emitter life in time units; -1 as a bound: unlimited
    float SlowDownMult = 0.0f; // speed factor per time unit; 1 keeps the speed (0 becomes 1.0 at block end)
    float SpinSlowDownMult = 0.0f;     // spin factor; 1 keeps the spin (0 becomes 1.0 at block end)
    float FlyDirCorrection = 0.0f;     // how fast the course turns toward the heading; 0 none
    int32_t AverageParticleNum = 0;    // grow step of the particle lists (0 becomes 50 at block end)
    uint8_t UpdateDistParentBound = 0; // 1: an attached emitter's camera distance is its parent's
    std::vector<EmitStepRecord> EmitStep;

    int32_t EmitStepCount() const { return static_cast<int32_t>(EmitStep.size()); }
};

class ParticleEmitterTypes : public TypeTable<ParticleEmitterRow> {
  public:
    // Resizes one emitter type's steps, keeping those that remain; new steps
    // are empty. A row outside the table changes nothing. Always 1.
    static uint8_t SetEmitStepCount(int32_t row, int32_t count);
    // Resizes one step's EmitTypes the same way. Always 1.
    static uint8_t SetEmitTypeCount(int32_t row, int32_t step, int32_t count);
};

// Handles one line of a PEMTYPE block, the closing "[/PEMTYPE]" included.
// List states: 0 the type, 1 an EmitStep record; inner list states: 0 the
// step, 1 an EmitType record of it. Always 1.
uint8_t ParsePEMTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                         KeySeenFlags& keySeen);

// The end of a PEMTYPE block: SlowDownMult and SpinSlowDownMult of 0 become
// 1.0, an AverageParticleNum of 0 becomes 50, each with an information line.
void PEMTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
