// The commodity columns the GUI overlay draws a held item from.
#include "economy/Commodity.h"

#include "gui/GUIOverlay.h"
#include "types/ItemCategoryTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(CommodityHeldItem, TheOverlayReadsTheTableAndNothingOutsideIt) {
    Commodity::SetTypeCount(0, 0);
    ItemCategory::SetTypeCount(0, 0);
    Commodity::AddType("Launcher");
    ItemCategory::AddType("Missiles");
    Commodity::ResizeCrossTables();
    CommodityRow& launcher = Commodity::Types[0];
    launcher.CargoWidth = 2;
    launcher.CargoHeight = 3;
    launcher.HideAmmoBar = 2;
    launcher.AmmoSize = 4;
    launcher.AmmoCategoryList[0] = 11;

    Commodity::RegisterHeldItemColumns();
    const HeldItemTables& t = GUIHeldItemTables();
    EXPECT_EQ(t.CommodityTypeCount(), 1);
    EXPECT_EQ(t.ItemCategoryCount(), 1);
    EXPECT_EQ(t.ItemCategory(0), 0);
    EXPECT_EQ(t.CargoWidth(0), 2);
    EXPECT_EQ(t.CargoHeight(0), 3);
    EXPECT_EQ(t.HideAmmoBar(0), 2);
    EXPECT_EQ(t.AmmoSize(0), 4);
    EXPECT_EQ(t.AmmoCargoImage(0), nullptr);
    EXPECT_EQ(t.AmmoCategoryRoom(0, 0), 11);
    for (int32_t outside : {-1, 1, 2147483647}) {
        EXPECT_EQ(t.CargoWidth(outside), 0);
        EXPECT_EQ(t.AmmoCategoryRoom(outside, 0), 0);
        EXPECT_EQ(t.AmmoCategoryRoom(0, outside), 0);
    }

    Commodity::SetTypeCount(0, 0);
    ItemCategory::SetTypeCount(0, 0);
}

} // namespace
