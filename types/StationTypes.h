// Station types: stock, production, landing and special events of every station.
// `Station` (economy/) derives from StationTypes.
#pragma once

#include "types/TypeTable.h"

struct StationRow : TypeRow {};

class StationTypes : public TypeTable<StationRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
