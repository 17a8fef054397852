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
    return max.empty() ? min : max;
}
} // namespace

uint8_t ValueToByte(std::string_view value) {
    return static_cast<uint8_t>(StrToInt(value) & 0xFF);
}

template <size_t N> std::array<uint8_t, N> ValueToBytes(std::string_view value) {
    std::array<uint8_t, N> bytes{};
    for (size_t i = 0; i < N; ++i)
        bytes[i] = ValueToByte(Entry(value, static_cast<int>(i) + 1));
    return bytes;
}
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
