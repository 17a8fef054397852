#include "types/WarheadTypes.h"

uint8_t WarheadTypes::ResizeCrossTables() {
    return 1;
}
