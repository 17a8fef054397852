// A float position to an integer, as TruncToInt gives it, in one conversion:
// the grid walks and the radar ask it for every object they pass each frame.
// Only the conversion's "out of range" answer (also NaN's, and -2^31 itself)
// takes the checked way through double, which gives the same integer.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Text.h"

inline int32_t TruncPosition(float v) {
#if defined(__SSE2__)
    const int32_t t = _mm_cvttss_si32(_mm_set_ss(v));
    if (t != INT32_MIN) return t;
#else
    if (v >= -2147483648.0f && v < 2147483648.0f) return static_cast<int32_t>(v);
#endif
    return TruncToInt(v);
}
