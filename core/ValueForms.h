// The value forms every reader of data shares, settings catalogues and type
// key tables alike: how the text after "=" becomes a byte, a colour or a range.
// Integers and reals are StrToInt and StrToReal (core/Text.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

// Low 8 bits of the value's integer.
uint8_t ValueToByte(std::string_view value);

// N bytes from the comma-separated fields, each cut to its low 8 bits; missing
// fields are 0 and empty fields are skipped.
template <size_t N> std::array<uint8_t, N> ValueToBytes(std::string_view value);
extern template std::array<uint8_t, 3> ValueToBytes<3>(std::string_view value);
extern template std::array<uint8_t, 4> ValueToBytes<4>(std::string_view value);

// Four bytes: red, green, blue, alpha.
inline std::array<uint8_t, 4> ValueToColor(std::string_view value) {
    return ValueToBytes<4>(value);
}

// A range: the minimum, optionally "," and the maximum, which is the minimum
// when missing. The two are never put in order.
std::pair<int32_t, int32_t> ValueToIntRange(std::string_view value);
std::pair<float, float> ValueToRealRange(std::string_view value);

// A single-precision real.
float ValueToReal(std::string_view value);

// A range with a mode: the minimum, "," the maximum (the minimum when missing)
// and "," a third field read as a byte (0 when missing).
struct RealRangeWithMode {
    float Min = 0.0f;
    float Max = 0.0f;
    uint8_t Mode = 0;
};
RealRangeWithMode ValueToRealRangeWithMode(std::string_view value);

// Ranges of several components: the value split at "|" into the minimum's and
// the maximum's part, each split at "," into its components (missing ones 0);
// an empty maximum part copies the minimum.
std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>> ValueToColorRange(std::string_view value);
std::pair<std::array<float, 2>, std::array<float, 2>> ValueToRealPairRange(std::string_view value);
