#include "core/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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
    EXPECT_EQ(RepeatString("-", -2), "");
}

TEST(TextTest, TrimAndCaseTreatBytesAsUnsigned) {
    const struct {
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
    EXPECT_FALSE(EqualsNoCase("@", "`"));
}

TEST(TextTest, StrToInt) {
    const struct {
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

    const struct {
        double value;
        const char* text;
    } writes[] = {{1.0, "1.00000000"},      {100.0, "100.000000"},      {-0.5, "-0.500000000"},
                  {1e10, "1.00000000e+10"}, {0.07, "0.0700000000"},     {0.07f, "0.0700000003"},
                  {0.0, "0.00000000"},      {123456789.0, "123456789."}};
    for (const auto& c : writes)
        EXPECT_EQ(RealToStr(c.value), c.text);
}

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
