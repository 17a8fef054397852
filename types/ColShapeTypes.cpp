#include "types/ColShapeTypes.h"

uint8_t ColShapeTypes::SetCircleCount(int32_t row, int32_t count) {
    if (!HasRow(row)) return 1;
    Types[static_cast<size_t>(row)].Circle.resize(static_cast<size_t>(count < 0 ? 0 : count));
    return 1;
}
