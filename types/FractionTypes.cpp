#include "types/FractionTypes.h"

uint8_t FractionTypes::ResizeCrossTables() {
    return 1;
}
