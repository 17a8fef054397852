#include "types/HitTypes.h"

uint8_t HitTypes::ResizeCrossTables() {
    return 1;
}
