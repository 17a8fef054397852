// Background object types: pictures (rocks, wrecks, clouds) that drift behind
// and before the playing plane with parallax. A new object draws its speed,
// heading, spin, depth, lifetime and scale from the type's ranges.
// `BGObject` (world/) derives from BGObjectTypes.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

// An emitter the object carries.
struct BGObjectPENode {
    int32_t Type = 0; // emitter type index; the first emitter type until set
    int32_t XPos = 0; // image pixels from the top-left corner (the handle is subtracted when attached)
    int32_t YPos = 0;
    int32_t Angle = 0; // relative to the object
};

struct BGObjectRow : TypeRow {
    // An image of the type's own; its handle is (XHandle, YHandle) after every block of the type.
    ImageRef Image;
    int32_t XHandle = 0, YHandle = 0; // image pixels from the top-left corner
    // Ranges a new object draws from (minimum, maximum; never put in order).
    float DefaultSpeedMin = 0.0f, DefaultSpeedMax = 0.0f;   // starting speed
    float DefaultZSpeedMin = 0.0f, DefaultZSpeedMax = 0.0f; // change of the parallax level per time unit
    float DefaultTurnSpeedMin = 0.0f, DefaultTurnSpeedMax = 0.0f; // spin, degrees per time unit
    float DefaultAngleMin = 0.0f, DefaultAngleMax = 0.0f;         // heading, added to the creator's
    float DefaultLifeTimeMin = 0.0f, DefaultLifeTimeMax = 0.0f;   // time units; -1 as a bound: endless
    float DefaultParallaxMin = 0.0f, DefaultParallaxMax = 0.0f;   // parallax level (log2 of the factor)
    float DefaultScaleMin = 1.0f, DefaultScaleMax = 1.0f;         // drawing scale
    // Bit 3: a sector that takes the object out of play removes it.
    int32_t SignificanceFlags = 0;
    // Bit 0: speed settles toward SpeedTarget; bit 1: spin toward
    // TurnSpeedTarget; bit 2: depth speed toward ZSpeedTarget.
    uint8_t HasSpeedTarget = 0;
    // Targets and their rates: each update the difference shrinks by 2^(-time × rate).
    float SpeedTarget = 0.0f, SpeedTargetAcc = 0.0f;
    float TurnSpeedTarget = 0.0f, TurnSpeedTargetAcc = 0.0f;
    float ZSpeedTarget = 0.0f, ZSpeedTargetAcc = 0.0f;
    float FlyDirCorrection = 0.0f;         // how fast the flight heading swings toward the facing; 0 never
    float ParallaxBrightnessFactor = 0.0f; // how strongly depth darkens the image; 0 not at all
    float ParallaxAlphaFactor = 0.0f;      // how strongly depth makes it transparent; 0 not at all
    std::vector<BGObjectPENode> PENode;
    int32_t DeathPE = 0; // emitter type index + 1 of the death effect; 0 none

    int32_t PENodeCount() const { return static_cast<int32_t>(PENode.size()); }
};

class BGObjectTypes : public TypeTable<BGObjectRow> {
  public:
    // Resizes one type's PENode records, keeping those that remain; new ones
    // are 0. A row outside the table changes nothing. Always 1.
    static uint8_t SetPENodeCount(int32_t row, int32_t count);
};

// Handles one line of a BGOBJTYPE block, the closing "[/BGOBJTYPE]" included.
// List states: 0 the type, 1 a PENode record. Always 1.
uint8_t ParseBGObjTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                           KeySeenFlags& keySeen);

// The end of a BGOBJTYPE block: the image's handle becomes (XHandle, YHandle),
// replacing the centring it was loaded with.
void BGObjTypeBlockEndCheck(int32_t row, int32_t depth, const KeySeenFlags& keySeen);
