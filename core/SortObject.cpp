#include "core/SortObject.h"

int32_t SortObject::Compare(const SortObject* other) const {
    if (other == this) return 0;
    if (other == nullptr || other->Key == Key) return 1;
    // Subtract as unsigned: the 32-bit difference wraps instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(Key) - static_cast<uint32_t>(other->Key));
}
