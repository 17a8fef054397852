// Ship types: hull, flight, appearance, slots and AI defaults of every ship.
// `Ship` (ships/) derives from ShipTypes, so Ship::GetTypeIndex is the table's.
#pragma once

#include "types/TypeTable.h"

struct ShipRow : TypeRow {};

class ShipTypes : public TypeTable<ShipRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
