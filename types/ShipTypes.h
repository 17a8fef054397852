// Ship types: hull, flight, appearance, slots and AI defaults of every ship.
// `Ship` (ships/) derives from ShipTypes, so Ship::GetTypeIndex is the table's.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>

struct ShipRow : TypeRow {
    // Collision shape type index + 1; 0 = no shape.
    int32_t ColShape = 0;
    // 1: ships of the type take part in ship-to-ship collisions.
    uint8_t ShipCollision = 0;
    // The full armor of a ship of the type.
    int32_t MaxArmor = 0;
};

class ShipTypes : public TypeTable<ShipRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
