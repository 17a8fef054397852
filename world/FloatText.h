// A short text that floats over the world in one camera (damage numbers,
// messages, the name of a sector just entered). Drawn by its camera.
#pragma once

#include <cstdint>
#include <string>

#include "types/FloatTextTypes.h"

class FloatText : public FloatTextTypes {
  public:
    int32_t Type = 0;
    float X = 0, Y = 0;
    int32_t Group = 0;
    std::string Text;
    uint8_t Removed = 0;
};
