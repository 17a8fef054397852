// Text helpers shared by every reader of data files and by the log.
// Text is held as bytes (one byte per character of the data files) and every
// byte is treated as unsigned, so characters above 127 are never "blanks".
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// The n-th field of text (counting from 1): fields are the non-empty runs
// between occurrences of separator's first character. "" when there are fewer.
std::string GetField(std::string_view text, int n, std::string_view separator);

// The start of path up to and including the last separator that is not the
// path's final character; "" when there is none.
std::string ExtractDir(std::string_view path, std::string_view separator);

// text repeated count times; "" for count <= 0.
std::string RepeatString(std::string_view text, int count);

// Removes every character with code 0..32 at both ends.
std::string Trim(std::string_view text);

// Case changes touch the ASCII letters only.
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// Hash and equality that ignore ASCII case, for maps keyed by IDs or data keys.
// Both take any text, so a lookup with a string_view builds no string.
struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return EqualsNoCase(a, b); }
};

// Text to integer: leading blanks, an optional sign, then "%" and binary
// digits, "$" and hexadecimal digits, or decimal digits, stopping at the first
// other character; no digits gives 0. Wraps in 32 bits like the data's integers.
int32_t StrToInt(std::string_view text);
// The same rules in 64 bits (bit masks such as music flags).
int64_t StrToInt64(std::string_view text);

// Text to real with the C library's rules (leading blanks, partial parses); 0 when nothing parses.
double StrToReal(std::string_view text);

// A real as the game writes it everywhere: printf's "%#.9g".
std::string RealToStr(double value);
// The same text written to buf, which has room for kRealTextMax characters,
// without a string of its own (the savegame writer's hundreds of thousands
// of reals); answers its length.
constexpr size_t kRealTextMax = 32;
size_t RealText(double value, char* buf);

// Real to integer, truncating toward zero; values beyond the 32-bit range saturate.
// Inline: the frame's hot loops call these for nearly every timer and key.
inline int32_t TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
// A sum or product of 32-bit values, taken in 64 bits, back in 32 bits: values
// beyond the range saturate. Layout from data values is computed so.
inline int32_t SaturateToInt(int64_t value) {
    return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}
