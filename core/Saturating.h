// Whole-number arithmetic in 64 bits that stops at the range's ends instead of
// wrapping: money, stock and loads summed over many items of data that may hold
// INT_MAX anywhere. The 32-bit conversions (TruncToInt, SaturateToInt) are in
// core/Text.h.
#pragma once

#include <cstdint>

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

inline int64_t SaturatingMul(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
    return r;
}

// A value worked out in 128 bits, back in 64.
inline int64_t SaturateToInt64(__int128 value) {
    return value < INT64_MIN ? INT64_MIN : value > INT64_MAX ? INT64_MAX : static_cast<int64_t>(value);
}
