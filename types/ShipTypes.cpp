#include "types/ShipTypes.h"

uint8_t ShipTypes::ResizeCrossTables() {
    return 1;
}
