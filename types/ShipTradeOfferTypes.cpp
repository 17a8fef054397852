#include "types/ShipTradeOfferTypes.h"

uint8_t ShipTradeOfferTypes::ResizeCrossTables() {
    return 1;
}
