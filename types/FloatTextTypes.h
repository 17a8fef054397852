// Float text types: how a kind of float text (a bounty, a sector's name) looks
// and moves, and the sound it makes. Unlike every other table it survives the
// data reset, with the fonts and sounds its rows hold; a later block with a
// known ID edits the row. `FloatText` (world/) derives from it.
#pragma once

#include "core/Settings.h"
#include "types/TypeTable.h"

#include <cstdint>
#include <string>

struct FloatTextRow : TypeRow {
    std::string Name;
    int32_t LifeTime = 0;    // age at which a text expires, in timer units
    int32_t FadeOutTime = 0; // fade-out before the end of the life; 0 none
    int32_t FadeInTime = 0;  // fade-in after creation; 0 none
    // 0 plain, 1 a shadow in SecondColor, 2 an additive glow with an enlarged
    // copy in SecondColor; other values draw nothing.
    uint8_t TextStyle = 0;
    FontRef Font;           // none: the default font
    int32_t Direction = 0;  // drift direction in degrees (0 up, clockwise)
    float Speed = 0.0f;     // drift speed per frame-time unit
    SoundRef CreationSound; // played when a text of the type is created
    // Text and shadow (or glow) colour; a type without FirstColor draws its text invisible.
    RGBAColour FirstColor{0, 0, 0, 0};
    RGBAColour SecondColor{0, 0, 0, 0};
};

class FloatTextTypes : public TypeTable<FloatTextRow> {
  public:
};

// Handles one line of a FLOATTEXTTYPE block, the closing "[/FLOATTEXTTYPE]"
// included; the block has no lists. Always 1.
uint8_t ParseFloatTextTypeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                               KeySeenFlags& keySeen);
