// Float text types: how a kind of float text looks and moves (lifetime, fades,
// drift, font, colours, style) and the sound it makes when it appears. Unlike
// every other table it survives the data reset, fonts and sounds included.
// A later block with a known ID edits the row. `FloatText` (world/) derives
// from it.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>

struct FloatTextRow : TypeRow {
    std::string Name;
    // Age at which a text expires, in timer units.
    int32_t LifeTime = 0;
    // Lengths of the fade before the end and after the start; 0 = none.
    int32_t FadeOutTime = 0;
    int32_t FadeInTime = 0;
    // 0 plain, 1 shadowed in SecondColor, 2 glowing (additive) with an enlarged
    // copy in SecondColor; any other value draws nothing.
    uint8_t TextStyle = 0;
    // None: the STYLE DefaultFont.
    FontRef Font;
    // Drift direction in degrees (0 up, clockwise) and speed per frame-time unit.
    int32_t Direction = 0;
    float Speed = 0.0f;
    SoundRef CreationSound;
    // A type without a FirstColor line draws its texts fully transparent.
    RGBAColour FirstColor{};
    RGBAColour SecondColor{};
};

class FloatTextTypes : public TypeTable<FloatTextRow> {
  public:
};

// Handles one line of a FLOATTEXTTYPE block, the closing "[/FLOATTEXTTYPE]"
// included; the block has no lists. Always 1.
uint8_t ParseFloatTextTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                               KeySeenFlags& keySeen);
