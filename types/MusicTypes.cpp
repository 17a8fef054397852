#include "types/MusicTypes.h"

uint8_t MusicTypes::ResizeCrossTables() {
    return 1;
}
