/*
 * Checks that ini lines split at equals signs and that numbers wrap modulo 256, with alpha
 * defaulting to 255.
 */
#include <gtest/gtest.h>

#include "gamedata/IniLine.h"

namespace {

TEST(LineRules, KeysValuesBytesAndColours) {
    EXPECT_EQ(LineKey(" Name = A=B"), "Name");
    EXPECT_EQ(LineValue("Name==A=B"), "A");
    EXPECT_EQ(LineValue("Name"), "");
    EXPECT_EQ(ValueToByte("257"), 1);
    EXPECT_EQ(ValueToByte("-1"), 255);
    EXPECT_EQ(ValueToColor("255, 256,-1"), (std::array<uint8_t, 4>{255, 0, 255, 0}));
}

} // namespace
