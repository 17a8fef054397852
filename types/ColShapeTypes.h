// Collision shape types: the circles an object collides with.
// `ColShape` (world/) derives from ColShapeTypes.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>
#include <string>
#include <vector>

// One circle of a shape, placed relative to the owner at angle 0 (y grows
// downward).
struct ColShapeCircle {
    int32_t XPos = 0;
    int32_t YPos = 0;
    int32_t Radius = 0;
};

struct ColShapeRow : TypeRow {
    // The Circle records; a shape without circles never touches anything.
    std::vector<ColShapeCircle> Circle;

    int32_t CircleCount() const { return static_cast<int32_t>(Circle.size()); }
};

class ColShapeTypes : public TypeTable<ColShapeRow> {
  public:
    // Resizes one shape's circles to count (new circles at 0, 0 with radius 0),
    // keeping those that remain; a row outside the table changes nothing.
    // Always 1.
    static uint8_t SetCircleCount(int32_t row, int32_t count);
};

// Handles one line of a COLSHAPE block, the closing "[/COLSHAPE]" included.
// List states: 0 the shape, 1 a Circle record. Always 1.
uint8_t ParseColShapeLine(const std::string& line, int32_t row, int32_t depth, ParserVars& vars,
                          KeySeenFlags& keySeen);
