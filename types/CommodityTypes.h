// Commodity types: goods, items and ammunition with their use modes.
// `Commodity` (economy/) derives from CommodityTypes.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>

struct CommodityRow : TypeRow {
    // Collision shape type index + 1; 0 = no shape.
    int32_t ColShape = 0;
};

class CommodityTypes : public TypeTable<CommodityRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
