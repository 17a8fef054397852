#include "types/TurretTypes.h"

uint8_t TurretTypes::ResizeCrossTables() {
    return 1;
}
