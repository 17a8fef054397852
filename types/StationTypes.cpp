#include "types/StationTypes.h"

uint8_t StationTypes::ResizeCrossTables() {
    return 1;
}
