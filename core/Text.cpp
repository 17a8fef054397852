#include "core/Text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
char AsciiLowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string GetField(std::string_view text, int n, std::string_view separator) {
    if (separator.empty() || n < 1) return {};
    const char sep = separator[0];
    int field = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == sep)
            ++i;
        if (i >= text.size()) break;
        size_t start = i;
        while (i < text.size() && text[i] != sep)
            ++i;
        if (++field == n) return std::string(text.substr(start, i - start));
    }
    return {};
}

std::string ExtractDir(std::string_view path, std::string_view separator) {
    if (separator.size() != 1 || path.size() < 2) return {};
    // The final character is never looked at.
    for (size_t i = path.size() - 1; i-- > 0;) {
        if (path[i] == separator[0]) return std::string(path.substr(0, i + 1));
    }
    return {};
}

std::string RepeatString(std::string_view text, int count) {
    std::string out;
    if (count <= 0) return out;
    out.reserve(text.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.append(text);
    return out;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b]))
        ++b;
    while (e > b && IsBlank(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}

std::string ToLower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiLowered(c);
    return out;
}

std::string ToUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = UpperAscii(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLowered(a[i]) != AsciiLowered(b[i])) return false;
    return true;
}

size_t NoCaseHash::operator()(std::string_view text) const {
    // FNV-1a over the lower-cased bytes.
    size_t hash = static_cast<size_t>(14695981039346656037ULL);
    for (char c : text) {
        hash ^= static_cast<unsigned char>(AsciiLowered(c));
        hash *= static_cast<size_t>(1099511628211ULL);
    }
    return hash;
}

int32_t StrToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    uint32_t value = 0; // unsigned: the data's integers wrap in 32 bits
    if (i < text.size() && text[i] == '%') {
        for (++i; i < text.size() && (text[i] == '0' || text[i] == '1'); ++i)
            value = value * 2u + static_cast<uint32_t>(text[i] - '0');
    } else if (i < text.size() && text[i] == '$') {
        for (++i; i < text.size(); ++i) {
            const char c = AsciiLowered(text[i]);
            uint32_t d;
            if (c >= '0' && c <= '9')
                d = static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                d = static_cast<uint32_t>(c - 'a' + 10);
            else
                break;
            value = value * 16u + d;
        }
    } else {
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = value * 10u + static_cast<uint32_t>(text[i] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int64_t StrToInt64(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i < text.size() && text[i] == '%') {
        base = 2;
        ++i;
    } else if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    uint64_t value = 0; // unsigned: wraps in 64 bits
    for (; i < text.size(); ++i) {
        const char c = AsciiLowered(text[i]);
        unsigned d = 16;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        if (d >= base) break;
        value = value * base + d;
    }
    if (negative) value = 0u - value;
    return static_cast<int64_t>(value);
}

double StrToReal(std::string_view text) {
    std::string s(text); // strtod needs a terminator
    return std::strtod(s.c_str(), nullptr);
}

namespace {
__extension__ typedef unsigned __int128 Wide;

constexpr Wide Pow10(int k) {
    Wide p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}
constexpr auto kPow10 = [] {
    std::array<Wide, 39> table{};
    for (int k = 0; k < 39; ++k)
        table[static_cast<size_t>(k)] = Pow10(k);
    return table;
}();

// value's nine significant digits, rounded as printf rounds the exact binary
// value (to nearest, ties to even), and the power of ten of the first, for
// magnitudes where every product fits in 128 bits. False elsewhere.
bool NineDigits(double value, uint32_t& digits, int& exponent) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-13 && magnitude < 1e37)) return false;
    // magnitude = mantissa * 2^shift exactly, the mantissa below 2^53 (the
    // range holds normal numbers only: the implicit bit is there).
    const auto bits = std::bit_cast<uint64_t>(magnitude);
    const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const int binary = static_cast<int>(bits >> 52) - 1022;
    const int shift = binary - 53;
    // About floor((binary - 1) * log10(2)): the exponent or one off it,
    // which the digits' count then mends.
    int x = ((binary - 1) * 1233) >> 12;
    for (;;) {
        const int scale = 8 - x;
        Wide num = mantissa, den = 1, n = 0, twice = 0;
        if (scale >= 0 && shift < 0) {
            // The common case: a power of two below, so shifts do.
            num *= kPow10[static_cast<size_t>(scale)];
            n = num >> -shift;
            twice = (num - (n << -shift)) << 1;
            den = Wide{1} << -shift;
        } else {
            if (scale >= 0)
                num *= kPow10[static_cast<size_t>(scale)];
            else
                den = kPow10[static_cast<size_t>(-scale)];
            if (shift >= 0)
                num <<= shift;
            else
                den <<= -shift;
            n = num / den;
            twice = 2 * (num - n * den);
        }
        if (twice > den || (twice == den && (n & 1) != 0)) ++n;
        if (n > 1000000000) {
            ++x;
            continue;
        }
        if (n < 100000000) {
            --x;
            continue;
        }
        if (n == 1000000000) {
            // Rounding carried into a tenth digit.
            n = 100000000;
            ++x;
        }
        digits = static_cast<uint32_t>(n);
        exponent = x;
        return true;
    }
}

// printf's "%#.9g": scientific notation below 1e-4 and from 1e9 on, fixed
// notation between, trailing zeros and the point always kept. The digits come
// from exact integer arithmetic where it reaches, from to_chars elsewhere
// (both round the exact binary value as printf does, without its format
// parsing and arbitrary precision arithmetic). Answers the length.
size_t FormatReal(double value, char* buf, size_t size) {
    if (!std::isfinite(value)) return static_cast<size_t>(std::snprintf(buf, size, "%#.9g", value));
    char digits[9];
    int exponent = 0;
    uint32_t n = 0;
    if (value == 0) {
        // Most speeds and timers of a save.
        std::fill_n(digits, 9, '0');
    } else if (NineDigits(value, n, exponent)) {
        for (int i = 8; i >= 0; --i, n /= 10)
            digits[i] = static_cast<char>('0' + n % 10);
    } else {
        char sci[32];
        const char* const start = sci;
        const char* const end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 8).ptr;
        // sci holds [-]d.dddddddde<sign><digits>.
        const char* const first = start + (sci[0] == '-' ? 1 : 0);
        const char* const e = first + 10;
        for (const char* c = e + 2; c < end; ++c)
            exponent = exponent * 10 + (*c - '0');
        if (e[1] == '-') exponent = -exponent;
        digits[0] = *first;
        std::copy(first + 2, e, digits + 1);
    }
    char* out = buf;
    if (std::signbit(value)) *out++ = '-';
    if (exponent == 9 && std::fabs(value) < 1e9) {
        // printf chose the fixed notation's no decimals before the rounding
        // carried into a tenth digit, and keeps them in the exponent form.
        constexpr std::string_view carried = "1.e+09";
        return static_cast<size_t>(std::copy(carried.begin(), carried.end(), out) - buf);
    }
    if (exponent < -4 || exponent >= 9) {
        *out++ = digits[0];
        *out++ = '.';
        out = std::copy(digits + 1, digits + 9, out);
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int power = std::abs(exponent);
        if (power >= 100) *out++ = static_cast<char>('0' + power / 100);
        *out++ = static_cast<char>('0' + power / 10 % 10);
        *out++ = static_cast<char>('0' + power % 10);
    } else if (exponent >= 0) {
        out = std::copy(digits, digits + exponent + 1, out);
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + 9, out);
    } else {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + 9, out);
    }
    return static_cast<size_t>(out - buf);
}
} // namespace

std::string RealToStr(double value) {
    char buf[64];
    return std::string(buf, FormatReal(value, buf, sizeof buf));
}

size_t RealText(double value, char* buf) {
    return FormatReal(value, buf, kRealTextMax);
}

