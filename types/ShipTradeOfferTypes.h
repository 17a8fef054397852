// Ship trade offers: ships with a configuration that stations sell.
// The offers stations hold are of the same class.
#pragma once

#include "types/TypeTable.h"

struct ShipTradeOfferRow : TypeRow {};

class ShipTradeOfferTypes : public TypeTable<ShipTradeOfferRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
