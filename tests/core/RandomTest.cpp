#include "core/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Expected values were computed outside the game, straight from the formula:
// state = state * 48271 mod 2147483647; u = ((s1 & 536870908) +
// (s2 & 536870904) / 2^27) / 2^29 from two consecutive states.

namespace {
class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { SeedRnd(4660); }
};
} // namespace

TEST_F(RandomTest, StartsFromTheInitialStateAndStepsTwicePerDraw) {
    // A fresh process starts at 4660, which the fixture restores.
    EXPECT_EQ(RndSeed(), 4660);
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
        const int32_t w = Rand(INT32_MAX - 1, INT32_MAX);
        EXPECT_GE(w, INT32_MAX - 1);
    }
    SetRndState(RndSeed());
    EXPECT_NE(RndSeed(), 0);
}
