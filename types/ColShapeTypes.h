// Collision shape types: the circles an object collides with.
// `ColShape` (world/) derives from ColShapeTypes.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <vector>

// One circle of a shape, placed relative to the owner at angle 0 (y grows
// downward).
struct ColShapeCircle {
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Radius = 0;
};

struct ColShapeRow : TypeRow {
    // The number of Circle records as the block parser counts them; the
    // shapes themselves read Circle's size.
    int32_t CircleCount = 0;
    std::vector<ColShapeCircle> Circle;
};

class ColShapeTypes : public TypeTable<ColShapeRow> {
  public:
    // Resizes one shape's circles to count (new circles at 0, 0 with radius 0),
    // keeping those that remain; a row outside the table changes nothing.
    // Always 1.
    static uint8_t SetCircleCount(int32_t row, int32_t count);
};
