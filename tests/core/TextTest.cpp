/*
 * Checks the text helpers: splitting off fields and directories, trimming, ASCII case mapping, and
 * conversion between text and numbers both ways. Most tests walk a table of inputs and expected
 * results and stream the input into the failure message, so the failing row can be told from the
 * others. The writer of reals is also held against snprintf over edge values and a seeded random
 * sequence. The tests share no state and can run in any order.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

// Fields count from 1, and a run of separators acts as one: leading ones open no empty field, so
// ",a," has "a" as field 1 and "a,,b" has "b" as field 2. A number outside the fields, or an empty
// separator, gives an empty text.
TEST(TextTest, GetField) {
    const struct {
        const char* text;
        int n;
        const char* separator;
        const char* field;
    } cases[] = {
        {"   SHIP   =   Fighter  ", 2, " ", "="},
        {"   SHIP   =   Fighter  ", 3, " ", "Fighter"},
        {"a,,b", 2, ",", "b"},
        {"a,b", 3, ",", ""},
        {",a,", 1, ",", "a"},
        {"key=value", 1, "=,", "key"}, // only the separator's first character counts
        {"key=value,x", 2, "=,", "value,x"},
        {"a b", 0, " ", ""},
        {"a b", 1, "", ""},
        {"", 1, ",", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(c.text, c.n, c.separator), c.field) << c.text << " #" << c.n;
}

TEST(TextTest, ExtractDirAndRepeatString) {
    // The directory runs up to and including the last separator that still has text after it, so a
    // trailing one does not count: "a/b/" gives "a/" and "dir/" gives nothing.
    const struct {
        const char* path;
        const char* separator;
        const char* dir;
    } cases[] = {{"gfx/ships/a.png", "/", "gfx/ships/"},
                 {"dir/", "/", ""},
                 {"a/b/", "/", "a/"},
                 {"a.png", "/", ""},
                 {"/", "/", ""},
                 {"a//b", "//", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(ExtractDir(c.path, c.separator), c.dir) << c.path;

    EXPECT_EQ(RepeatString(". ", 3), ". . . ");
    EXPECT_EQ(RepeatString(". ", 0), "");
    // A negative count acts like zero.
    EXPECT_EQ(RepeatString("-", -2), "");
}

TEST(TextTest, TrimAndCaseTreatBytesAsUnsigned) {
    const struct {
        // Held as std::string, not const char*, because one row contains NUL bytes, where a C
        // string would end.
        std::string in, out;
    } trims[] = {{" \t a b \r\n", "a b"},
                 {"\x01x\x20", "x"},
                 {"\xA0x\xA0", "\xA0x\xA0"}, // bytes above 127 are characters, not blanks
                 {"   ", ""},
                 {std::string("\0x\0", 3), "x"}};
    for (const auto& c : trims)
        EXPECT_EQ(Trim(c.in), c.out);

    EXPECT_EQ(ToLower("ShipType \xC4Z"), "shiptype \xC4z");
    EXPECT_EQ(ToUpper("ShipType \xE4z"), "SHIPTYPE \xE4Z");
    EXPECT_TRUE(EqualsNoCase("ShipType", "SHIPTYPE"));
    EXPECT_FALSE(EqualsNoCase("a", "ab"));
    EXPECT_FALSE(EqualsNoCase("\xC4", "\xE4")); // no case outside ASCII
    // These two differ only in bit 0x20, just as a letter differs from its other case, so a
    // comparison that merely masked that bit would call them equal.
    EXPECT_FALSE(EqualsNoCase("@", "`"));
}

// After blanks and one optional sign, % starts binary and $ starts hexadecimal digits; reading
// stops at the first character that is no digit of the base, so "%102" reads binary 10, which is
// 2. Values wrap modulo 2^32: 4294967297 gives 1.
TEST(TextTest, StrToInt) {
    const struct {
        // The row with byte 0xA0 is written as two literals because a hex escape would swallow the
        // digits 12 after it.
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},
        {"  \t-17abc", -17},
        {"+5", 5},
        {"%101", 5},
        {"-%11", -3},
        {"%102", 2},
        {"$ff", 255},
        {"$FFg", 255},
        {"$7FFFFFFF", INT32_MAX},
        {"$FFFFFFFF", -1},
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"$", 0},
        {"\xA0"
         "12",
         0},
        {"1.9", 1},
        {"--3", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST(TextTest, RealsInAndOut) {
    const struct {
        const char* text;
        double value;
    } reads[] = {{"1.5", 1.5}, {"  -2.25e2x", -225.0}, {".5", 0.5}, {"abc", 0.0}, {"", 0.0}, {"7", 7.0}};
    for (const auto& c : reads)
        EXPECT_DOUBLE_EQ(StrToReal(c.text), c.value) << c.text;

    // Nine significant digits, with trailing zeros and the point kept. 0.07f shows the float's own
    // error once widened to double.
    const struct {
        double value;
        const char* text;
    } writes[] = {{1.0, "1.00000000"},      {100.0, "100.000000"},      {-0.5, "-0.500000000"},
                  {1e10, "1.00000000e+10"}, {0.07, "0.0700000000"},     {0.07f, "0.0700000003"},
                  {0.0, "0.00000000"},      {123456789.0, "123456789."}};
    for (const auto& c : writes)
        EXPECT_EQ(RealToStr(c.value), c.text);
}

// The writer builds the text itself; every file the game ever wrote came from
// printf, so any value must come out byte for byte as printf has it: the
// switch between the notations at both ends (also where rounding carries
// over), exact ties, the extremes, and random bit patterns of either width.
TEST(TextTest, RealsComeOutAsPrintfHasThem) {
    const auto printfText = [](double value) {
        char buf[64];
        // The # flag keeps the trailing zeros and the point that %g would otherwise strip.
        std::snprintf(buf, sizeof buf, "%#.9g", value);
        return std::string(buf);
    };
    // ASSERT leaves only this lambda, so the loops calling it go on after a mismatch. RealText's
    // result serves as the text's length.
    const auto check = [&](double value) {
        char text[kRealTextMax];
        const std::string expected = printfText(value);
        ASSERT_EQ(RealToStr(value), expected) << std::hexfloat << value;
        ASSERT_EQ(std::string(text, RealText(value, text)), expected) << std::hexfloat << value;
    };
    using Limits = std::numeric_limits<double>;
    for (const double v : {0.0, -0.0, 1e-4, 0.0000999999999, 0.00009999999995, 999999999.0, 999999999.5,
                           999999999.4, 1e9, 123456789.0, 99999999.95, 1.5e-5, 1234567885.0, 1234567895.0,
                           0.5, 2.5, -7.25e-300, Limits::denorm_min(), Limits::min(), Limits::max(),
                           Limits::lowest(), static_cast<double>(std::numeric_limits<float>::max()),
                           static_cast<double>(std::numeric_limits<float>::denorm_min()), 2147483647.0,
                           Limits::infinity(), -Limits::infinity(), Limits::quiet_NaN(), -Limits::quiet_NaN()})
        check(v);
    // Just below each power of ten, where rounding to nine digits carries
    // into another exponent (printf's own form at 1e9).
    for (int k = -7; k <= 11; ++k) {
        // Starts about halfway between the last nine-digit value below the power and the power
        // itself; the forty steps upward then cover neighbouring doubles around the carry.
        double v = std::pow(10.0, k) * (1 - 5e-10);
        for (int step = 0; step < 40; ++step, v = std::nextafter(v, Limits::infinity()))
            check(v);
        check(std::nextafter(std::pow(10.0, k), 0.0));
    }
    // Ten-digit integers ending in 5 lie exactly halfway between two nine-digit texts.
    for (int64_t n = 1000000005; n < 9999999999; n += 98765430)
        check(static_cast<double>(n));
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 bits(20261217);
    for (int i = 0; i < 100000; ++i) {
        const uint64_t b = bits();
        check(std::bit_cast<double>(b));
        check(static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(b >> 32))));
        // Everyday magnitudes, where the fixed notation's every length shows.
        check(std::ldexp(static_cast<double>(b >> 11), static_cast<int>(b % 64) - 96));
        // The shift leaves 53 bits, which a double holds exactly, and the exponent comes from low
        // bits that the shift discarded, so the two vary independently.
        check(std::ldexp(static_cast<double>(b >> 11), static_cast<int>(b % 256) - 200));
        check(static_cast<double>(std::ldexp(static_cast<float>(b >> 40), static_cast<int>(b % 64) - 40)));
    }
}

// Values beyond the int32_t range stop at its nearer end and NaN gives 0; a plain cast would be
// undefined for these.
TEST(TextTest, TruncToIntGoesTowardZero) {
    const struct {
        double value;
        int32_t result;
    } cases[] = {{2.9, 2},
                 {-2.9, -2},
                 {0.999, 0},
                 {2147483647.5, INT32_MAX},
                 {1e10, INT32_MAX},
                 {-2147483648.9, INT32_MIN},
                 {-1e10, INT32_MIN},
                 {std::numeric_limits<double>::quiet_NaN(), 0},
                 {std::numeric_limits<double>::infinity(), INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(TruncToInt(c.value), c.result) << c.value;
}
