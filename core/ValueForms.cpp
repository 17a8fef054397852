/*
 * Turns the text of data values into bytes, reals, colours and ranges. The readers take a value
 * apart by field number, trim what they get and pass it to StrToInt or StrToReal. Ranges come in
 * two shapes: plain ones hold both ends in one "," list, while those of several components are
 * split at "|" first and at "," after that. In both shapes the minimum's text is read first,
 * because it stands in for a maximum that is missing.
 */
#include "core/ValueForms.h"

#include "core/Text.h"

#include <string>

namespace {
// Field n of a ","-list, trimmed; a field that is missing is "".
std::string Entry(std::string_view value, int n) {
    return Trim(GetField(value, n, ","));
}

// The maximum's text: the second field, or the first when there is none.
std::string MaxText(std::string_view value, const std::string& min) {
    std::string max = Entry(value, 2);
    // Decided on the text, not the number, so a written 0 counts as a maximum: "5" gives 5 to 5,
    // "5,0" gives 5 to 0.
    return max.empty() ? min : max;
}
} // namespace

uint8_t ValueToByte(std::string_view value) {
    // Wraps instead of clamping: 300 becomes 44 and -1 becomes 255.
    return static_cast<uint8_t>(StrToInt(value) & 0xFF);
}

template <size_t N> std::array<uint8_t, N> ValueToBytes(std::string_view value) {
    std::array<uint8_t, N> bytes{};
    // Fields count from 1, the array from 0.
    for (size_t i = 0; i < N; ++i)
        bytes[i] = ValueToByte(Entry(value, static_cast<int>(i) + 1));
    return bytes;
}
// The template's body is visible in this file alone, so these two sizes are the ones other files
// can link against.
template std::array<uint8_t, 3> ValueToBytes<3>(std::string_view value);
template std::array<uint8_t, 4> ValueToBytes<4>(std::string_view value);

std::pair<int32_t, int32_t> ValueToIntRange(std::string_view value) {
    const std::string min = Entry(value, 1);
    return {StrToInt(min), StrToInt(MaxText(value, min))};
}

std::pair<float, float> ValueToRealRange(std::string_view value) {
    const std::string min = Entry(value, 1);
    return {ValueToReal(min), ValueToReal(MaxText(value, min))};
}

float ValueToReal(std::string_view value) {
    return static_cast<float>(StrToReal(value));
}

RealRangeWithMode ValueToRealRangeWithMode(std::string_view value) {
    const auto [min, max] = ValueToRealRange(value);
    return {min, max, ValueToByte(Entry(value, 3))};
}

namespace {
// The minimum's and the maximum's part of a "|" range; the maximum's is the
// minimum's when empty.
std::pair<std::string, std::string> RangeParts(std::string_view value) {
    std::string min = Trim(GetField(value, 1, "|"));
    std::string max = Trim(GetField(value, 2, "|"));
    // Copied as text before the "," split, so "10,20|" gives 10 by 20 for both ends.
    if (max.empty()) max = min;
    return {min, max};
}
} // namespace

std::pair<std::array<uint8_t, 4>, std::array<uint8_t, 4>> ValueToColorRange(std::string_view value) {
    const auto [min, max] = RangeParts(value);
    return {ValueToColor(min), ValueToColor(max)};
}

std::pair<std::array<float, 2>, std::array<float, 2>> ValueToRealPairRange(std::string_view value) {
    const auto [min, max] = RangeParts(value);
    const auto widthHeight = [](const std::string& part) {
        return std::array<float, 2>{ValueToReal(Entry(part, 1)), ValueToReal(Entry(part, 2))};
    };
    return {widthHeight(min), widthHeight(max)};
}
