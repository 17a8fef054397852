#include "types/SelectionGroupTypes.h"

uint8_t SelectionGroupTypes::ResizeCrossTables() {
    return 1;
}
