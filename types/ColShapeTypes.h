// Collision shape types: the circles an object collides with.
// `ColShape` (world/) derives from ColShapeTypes.
#pragma once

#include "types/TypeTable.h"

struct ColShapeRow : TypeRow {};

class ColShapeTypes : public TypeTable<ColShapeRow> {
  public:
};
