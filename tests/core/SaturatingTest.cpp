/*
 * Runs tables of boundary values through the narrowing, adding and multiplying helpers, comparing
 * each result with the exact one or the nearer end of the type.
 */
#include "core/Saturating.h"

#include "core/Text.h"

#include <gtest/gtest.h>

#include <cstdint>

// Money, stock and loads stop at the ends of their range, on the side the
// exact result lies, and an exact result inside the range is kept to the unit.
TEST(SaturatingTest, ArithmeticStopsAtTheRangesEnds) {
    const struct {
        int64_t value;
        int32_t result;
    } narrowed[] = {
        {INT64_C(2147483647), INT32_MAX},  {INT64_C(2147483648), INT32_MAX},  {-7, -7},
        {INT64_C(-2147483648), INT32_MIN}, {INT64_C(-2147483649), INT32_MIN}, {INT64_MIN, INT32_MIN}};
    for (const auto& c : narrowed)
        EXPECT_EQ(SaturateToInt(c.value), c.result) << c.value;

    // Sums and products share a row. 3037000499 squared is 9223372030926249001, just under
    // INT64_MAX, so it must stay exact. 4294967296 squared is 2^64, whose low 64 bits are all
    // zero, so wrapping would show as 0 instead of INT64_MAX.
    const struct {
        int64_t a, b, sum, product;
    } cases[] = {
        {3, -5, -2, -15},
        {INT64_MAX, 1, INT64_MAX, INT64_MAX},
        {INT64_MAX - 1, 1, INT64_MAX, INT64_MAX - 1},
        {INT64_MIN, -1, INT64_MIN, INT64_MAX},
        {INT64_MIN, 1, INT64_MIN + 1, INT64_MIN},
        {INT64_MAX, INT64_MIN, -1, INT64_MIN},
        {INT64_C(4294967296), INT64_C(4294967296), INT64_C(8589934592), INT64_MAX},
        {INT64_C(-4294967296), INT64_C(4294967296), 0, INT64_MIN},
        {INT64_C(3037000499), INT64_C(3037000499), INT64_C(6074000998), INT64_C(9223372030926249001)},
        {0, INT64_MIN, INT64_MIN, 0},
    };
    // Both operand orders are tried, since a range check that looks at one operand's sign can be
    // right in one order only.
    for (const auto& c : cases) {
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingAdd(c.b, c.a), c.sum) << c.b << " + " << c.a;
        EXPECT_EQ(SaturatingMul(c.a, c.b), c.product) << c.a << " * " << c.b;
        EXPECT_EQ(SaturatingMul(c.b, c.a), c.product) << c.b << " * " << c.a;
    }

    // Widening has to come before the multiplication; in 64 bits the product would already
    // overflow.
    const __int128 wide = __int128{INT64_MAX} * 4;
    const struct {
        __int128 value;
        int64_t result;
    } wides[] = {{wide, INT64_MAX},
                 {-wide, INT64_MIN},
                 {__int128{INT64_MAX}, INT64_MAX},
                 {__int128{INT64_MAX} + 1, INT64_MAX},
                 {__int128{INT64_MIN}, INT64_MIN},
                 {__int128{INT64_MIN} - 1, INT64_MIN},
                 {-42, -42}};
    // The cast to double serves only the failure message, as standard streams have no output for
    // __int128.
    for (const auto& c : wides)
        EXPECT_EQ(SaturateToInt64(c.value), c.result) << static_cast<double>(c.value);
}
