#include "core/ValueForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    for (const auto& c : cases)
        EXPECT_EQ(ValueToColor(c.Value), c.Colour) << c.Value;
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
    for (const auto& c : cases) {
        EXPECT_EQ(ValueToIntRange(c.Value), std::make_pair(c.Min, c.Max)) << c.Value;
    }
    EXPECT_EQ(ValueToRealRange("2.5"), std::make_pair(2.5f, 2.5f));
    EXPECT_EQ(ValueToRealRange(" 1.5 , -4 "), std::make_pair(1.5f, -4.0f));
    const auto [min, max] = ValueToRealRange("nan,1e60");
    EXPECT_TRUE(std::isnan(min));
    EXPECT_TRUE(std::isinf(max)) << "a real beyond single precision becomes infinite, never undefined";
}

} // namespace
