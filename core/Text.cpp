#include "core/Text.h"

#include <algorithm>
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
// printf's "%#.9g" built from the shortest exact form that carries the nine
// significant digits (to_chars rounds the exact binary value as printf does,
// without printf's format parsing and arbitrary precision arithmetic):
// scientific notation below 1e-4 and from 1e9 on, fixed notation between,
// trailing zeros and the point always kept. Answers the length.
size_t FormatReal(double value, char* buf, size_t size) {
    if (!std::isfinite(value)) return static_cast<size_t>(std::snprintf(buf, size, "%#.9g", value));
    char sci[32];
    const char* const end = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 8).ptr;
    const char* const start = sci;
    // sci holds [-]d.dddddddde<sign><digits>.
    const size_t sign = sci[0] == '-' ? 1 : 0;
    const char* const e = sci + sign + 10;
    int exponent = 0;
    for (const char* c = e + 2; c < end; ++c)
        exponent = exponent * 10 + (*c - '0');
    if (e[1] == '-') exponent = -exponent;
    char* out = buf;
    if (exponent == 9 && std::fabs(value) < 1e9) {
        // printf chose the fixed notation's no decimals before the rounding
        // carried into a tenth digit, and keeps them in the exponent form.
        if (sign != 0) *out++ = '-';
        constexpr std::string_view carried = "1.e+09";
        return static_cast<size_t>(std::copy(carried.begin(), carried.end(), out) - buf);
    }
    if (exponent < -4 || exponent >= 9) {
        const auto n = static_cast<size_t>(end - start);
        std::copy(start, end, buf);
        return n;
    }
    char digits[9];
    digits[0] = sci[sign];
    std::copy(start + sign + 2, e, digits + 1);
    if (sign != 0) *out++ = '-';
    if (exponent >= 0) {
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

void AppendReal(std::string& out, double value) {
    char buf[64];
    out.append(buf, FormatReal(value, buf, sizeof buf));
}

