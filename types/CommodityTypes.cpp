#include "types/CommodityTypes.h"

uint8_t CommodityTypes::ResizeCrossTables() {
    return 1;
}
