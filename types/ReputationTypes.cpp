#include "types/ReputationTypes.h"

uint8_t ReputationTypes::ResizeCrossTables() {
    return 1;
}
