/*
 * Checks a random number generator whose single state is shared by all callers, through the values
 * it draws and the state it leaves behind. The tests seed it, draw, then compare against fixed
 * tables or against a second run from the same seed, so the order of calls matters: one additional
 * draw shifts all that follow. The last test takes the one-at-a-time path, SeedRnd followed by
 * Rnd, as the reference for SeededRnd and for SeededUnits with RealBetween.
 */
#include "core/Random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <vector>

// Expected values were computed outside the game, straight from the formula:
// state = state * 48271 mod 2147483647; u = ((s1 & 536870908) +
// (s2 & 536870904) / 2^27) / 2^29 from two consecutive states.

namespace {
// The state outlives a fixture object, so without this seeding a test would begin wherever the
// previous one stopped, and its result would depend on test order.
class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { SeedRnd(4660); }
};
} // namespace

TEST_F(RandomTest, StartsFromTheInitialStateAndStepsTwicePerDraw) {
    // A fresh process starts at 4660, which the fixture restores.
    EXPECT_EQ(RndSeed(), 4660);
    // Only the second step of a draw is visible here. From 4660 the first step gives 4660 * 48271
    // = 224942860, and the second gives 224942860 * 48271 mod 2147483647 = 539475828, the first
    // entry.
    const int32_t states[] = {539475828, 1951098782, 2049422479, 1544231762, 1649319252};
    for (int32_t expected : states) {
        Rand(1, 6);
        EXPECT_EQ(RndSeed(), expected);
    }
}

TEST_F(RandomTest, DrawTablesFromKnownStates) {
    struct Case {
        int32_t seed;
        int32_t low, high;
        std::vector<int32_t> values;
    };
    // The first draw from 4660 has u of about 0.419. Over the six values 1 to 6 that is 2.51 steps
    // up, giving 3; over the 21 values -10 to 10 it is 8.80 steps up from -10, giving -2.
    const Case cases[] = {
        {4660, 1, 6, {3, 2, 5, 1, 4}},       {4660, 10, -10, {-2, -6, 4, -7, 1}}, // bounds in either order
        {4660, -10, 10, {-2, -6, 4, -7, 1}}, {12345, 0, 1000, {110, 792, 653}},   {4660, 7, 7, {7, 7}},
    };
    for (const Case& c : cases) {
        SeedRnd(c.seed);
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(Rand(c.low, c.high), c.values[i]) << "seed " << c.seed << " draw " << i;
    }
}

TEST_F(RandomTest, RealsInARange) {
    struct Case {
        float low, high;
        float values[3];
    };
    // With the same u of about 0.419, the range 2 to 5 gives 2 + 3 * 0.419, or about 3.257.
    // Reversed bounds must give the same reals as ordered ones, not a mirrored sequence.
    const Case cases[] = {
        {2.0f, 5.0f, {3.2569661140441895f, 2.6376893520355225f, 4.082854270935059f}},
        {-1.0f, 1.0f, {-0.16202254593372345f, -0.5748737454414368f, 0.3885694146156311f}},
        {1.0f, -1.0f, {-0.16202254593372345f, -0.5748737454414368f, 0.3885694146156311f}},
    };
    for (const Case& c : cases) {
        SeedRnd(4660);
        for (float expected : c.values)
            EXPECT_FLOAT_EQ(Rnd(c.low, c.high), expected);
    }
}

TEST_F(RandomTest, SeedingKeepsTheLow31BitsAndAvoidsLockedStates) {
    struct Case {
        int32_t seed, state;
    };
    // State 0 would stay 0 under multiplication, and 2147483647 is the modulus, so it is 0 as
    // well; both fall back to 4660. The mask comes first: -1 becomes 2147483647 and INT32_MIN
    // becomes 0, while -5 becomes the usable 2147483643.
    const Case cases[] = {
        {-5, 2147483643}, {0, 4660}, {2147483647, 4660}, {INT32_MIN, 4660}, {-1, 4660}, {99, 99},
    };
    for (const Case& c : cases) {
        SeedRnd(c.seed);
        EXPECT_EQ(RndSeed(), c.state) << "seed " << c.seed;
    }
}

TEST_F(RandomTest, SaveAndRestoreLeaveTheSequenceUnchanged) {
    SeedRnd(12345);
    const int32_t first = Rand(0, 1000);
    SeedRnd(12345);
    // What is saved is the state before any draw, so the draw after the restore must equal the
    // first one from 12345, which is 110 in the table above.
    SaveRndSeed();
    SeedRnd(777); // a local use with a seed of its own
    Rand(0, 10);
    RestoreRndSeed();
    EXPECT_EQ(Rand(0, 1000), first);

    // One slot: a second save overwrites the first.
    SeedRnd(1);
    SaveRndSeed();
    SeedRnd(2);
    SaveRndSeed();
    SeedRnd(3);
    RestoreRndSeed();
    EXPECT_EQ(RndSeed(), 2);
}

TEST_F(RandomTest, ExtremeRangesStayInside) {
    for (int i = 0; i < 200; ++i) {
        const int32_t v = Rand(INT32_MIN, INT32_MAX);
        (void)v; // any value is inside; the draw must not overflow
        // A range of two values at the very top of the type: a result past the upper bound would
        // wrap to a negative number, so checking the lower bound is enough.
        const int32_t w = Rand(INT32_MAX - 1, INT32_MAX);
        EXPECT_GE(w, INT32_MAX - 1);
    }
    SetRndState(RndSeed());
    EXPECT_NE(RndSeed(), 0);
}

TEST_F(RandomTest, SeededDrawsAreTheDrawsAfterTheSeed) {
    // Seeds that wrap, lock or sit at the modulus' edges, and random ones;
    // bounds reversed, empty, huge, infinite and NaN.
    std::vector<int32_t> seeds = {0,         1,         -1,         2,          4660,     INT32_MAX, INT32_MIN,
                                  INT32_MAX - 1, INT32_MIN + 1, 2147483646, 1073741824, 48271,    -48271};
    SeedRnd(99);
    for (int i = 0; i < 2000; ++i)
        seeds.push_back(Rand(INT32_MIN, INT32_MAX));
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float bounds[][2] = {{0, 1},     {-4, 4},       {1, -1},     {3, 3},        {-FLT_MAX, FLT_MAX},
                               {0, inf},   {-inf, inf},   {nan, 1},    {0, nan},      {1e-30f, 2e-30f},
                               {0, 4.5f},  {-2, 2},       {0.5f, 1}};
    constexpr size_t kBounds = sizeof(bounds) / sizeof(bounds[0]);
    size_t b = 0;
    // The count runs one past kMaxSeededDraws on purpose, to cover a request that is too large.
    for (const int32_t seed : seeds)
        for (int32_t n = 0; n <= kMaxSeededDraws + 1; ++n) {
            // One element more than the maximum, so the buffers are as long as the largest count
            // passed.
            float low[kMaxSeededDraws + 1], high[kMaxSeededDraws + 1], got[kMaxSeededDraws + 1]{};
            // The index b is not reset between rounds, so seeds and counts meet different pairs of
            // bounds.
            for (int32_t i = 0; i <= kMaxSeededDraws; ++i, ++b) {
                low[i] = bounds[b % kBounds][0];
                high[i] = bounds[b % kBounds][1];
            }
            SeedRnd(seed);
            // A count above the maximum must draw nothing, yet the generator is still expected to
            // hold the state that seeding leaves.
            const int32_t drawn = n <= kMaxSeededDraws ? n : 0;
            std::vector<float> expected;
            for (int32_t i = 0; i < drawn; ++i)
                expected.push_back(Rnd(low[i], high[i]));
            const int32_t expectedState = RndSeed();
            // An unrelated state, so a SeededRnd that ignored its seed argument could not pass by
            // continuing from the reference run.
            SeedRnd(777);
            SeededRnd(seed, low, high, got, n);
            EXPECT_EQ(RndSeed(), expectedState) << "seed " << seed << ", " << n << " draws";
            // Bits are compared rather than values because a NaN never equals itself and 0 equals
            // -0.
            for (int32_t i = 0; i < drawn; ++i)
                EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(expected[static_cast<size_t>(i)]))
                    << "seed " << seed << ", draw " << i << " of " << n;
            // The same draws from their units, the generator untouched.
            double units[kMaxSeededDraws + 1]{};
            SeedRnd(777);
            const int32_t untouched = RndSeed();
            SeededUnits(seed, units, n);
            EXPECT_EQ(RndSeed(), untouched) << "seed " << seed;
            for (int32_t i = 0; i < drawn; ++i)
                EXPECT_EQ(std::bit_cast<uint32_t>(RealBetween(low[i], high[i], units[i])),
                          std::bit_cast<uint32_t>(expected[static_cast<size_t>(i)]))
                    << "seed " << seed << ", unit " << i << " of " << n;
        }
}
