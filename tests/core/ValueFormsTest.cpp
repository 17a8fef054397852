/*
 * Checks how the text of a data value becomes bytes, colours and ranges. Tables pair a text with
 * the complete expected result, and the loops print the text when a case fails. Three rules recur
 * in them: integers wrap instead of being clamped, absent fields become 0, and a range without a
 * maximum repeats its minimum.
 */
#include "core/ValueForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

namespace {

TEST(ValueForms, BytesAndColoursKeepTheLowEightBits) {
    const struct {
        const char* Value;
        std::array<uint8_t, 4> Colour;
    } cases[] = {
        {"300,0,0,255", {44, 0, 0, 255}},
        {" 1 , 2 ", {1, 2, 0, 0}},
        {",,7,,8", {7, 8, 0, 0}}, // empty fields are skipped
        {"-1,2147483647,-2147483648,$1FF", {255, 255, 0, 255}},
        {"", {0, 0, 0, 0}},
        {"nan,x", {0, 0, 0, 0}},
    };
    // The low byte of the parsed integer stays: 300 - 256 gives 44, -1 gives 255, and $1FF is
    // hexadecimal 511, which gives 255 as well. Text that is no number counts as 0.
    for (const auto& c : cases)
        EXPECT_EQ(ValueToColor(c.Value), c.Colour) << c.Value;
    // The array's size limits what is taken, so the fourth field is dropped.
    EXPECT_EQ(ValueToBytes<3>("1,2,3,4"), (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(ValueToByte("257"), 1);
    EXPECT_EQ(ValueToByte("-2147483648"), 0);
}

TEST(ValueForms, RangesTakeTheMinimumAsMissingMaximum) {
    const struct {
        const char* Value;
        int32_t Min, Max;
    } cases[] = {
        {"5", 5, 5},          {"2,9", 2, 9}, {"9,2", 9, 2}, // never put in order
        {",5", 5, 5},                                       // a leading comma: the first field there is
        {"3,", 3, 3},         {"", 0, 0},    {"-2147483648,2147483647", -2147483647 - 1, 2147483647},
        {"4294967297", 1, 1}, // wraps in 32 bits like every data integer
    };
    // The last row is 2^32 + 1, of which 32 bits keep 1.
    for (const auto& c : cases) {
        EXPECT_EQ(ValueToIntRange(c.Value), std::make_pair(c.Min, c.Max)) << c.Value;
    }
    EXPECT_EQ(ValueToRealRange("2.5"), std::make_pair(2.5f, 2.5f));
    EXPECT_EQ(ValueToRealRange(" 1.5 , -4 "), std::make_pair(1.5f, -4.0f));
    // NaN equals nothing, itself included, so this pair cannot be compared as a whole like the
    // ones above.
    const auto [min, max] = ValueToRealRange("nan,1e60");
    EXPECT_TRUE(std::isnan(min));
    EXPECT_TRUE(std::isinf(max)) << "a real beyond single precision becomes infinite, never undefined";
}

// Particle ranges: a mode after the range, and colours and sizes whose
// minimum and maximum are split at "|".
TEST(ValueForms, RangesWithAModeAndSplitRanges) {
    const struct {
        const char* Value;
        float Min, Max;
        uint8_t Mode;
    } modes[] = {
        {"-20,20", -20, 20, 0}, {"0,360,1", 0, 360, 1}, {"0.5", 0.5f, 0.5f, 0}, {"1,2,258", 1, 2, 2}};
    // An absent mode is 0, and a given one keeps its low byte: 258 - 256 = 2.
    for (const auto& c : modes) {
        const RealRangeWithMode r = ValueToRealRangeWithMode(c.Value);
        EXPECT_EQ(std::make_tuple(r.Min, r.Max, r.Mode), std::make_tuple(c.Min, c.Max, c.Mode)) << c.Value;
    }

    using Colour = std::array<uint8_t, 4>;
    const struct {
        const char* Value;
        Colour Min, Max;
    } colours[] = {
        {"0,0,0,255", {0, 0, 0, 255}, {0, 0, 0, 255}},
        {"0,0,0,255|255,255,255,255", {0, 0, 0, 255}, {255, 255, 255, 255}},
        {"1,2,3,4|", {1, 2, 3, 4}, {1, 2, 3, 4}}, // an empty maximum copies the minimum
        {"1,2|300", {1, 2, 0, 0}, {44, 0, 0, 0}},
        {"", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // Each side of the bar is padded with zeros by itself. In "1,2|300" the maximum is 44,0,0,0
    // and takes nothing from the minimum, because it has a field of its own.
    for (const auto& c : colours)
        EXPECT_EQ(ValueToColorRange(c.Value), std::make_pair(c.Min, c.Max)) << c.Value;

    using Size = std::array<float, 2>;
    EXPECT_EQ(ValueToRealPairRange("2,3"), std::make_pair(Size{2, 3}, Size{2, 3}));
    // A lone 4 sets the first component and leaves the second at 0; it is not used for both.
    EXPECT_EQ(ValueToRealPairRange("1,1|4"), std::make_pair(Size{1, 1}, Size{4, 0}));
    EXPECT_EQ(ValueToRealPairRange(" 0.5 , 2 | 8 , 16 "), std::make_pair(Size{0.5f, 2}, Size{8, 16}));
}

} // namespace
