/*
 * Tests that ResetData clears the loaded game data held in global tables. The single test puts one
 * entry into each type table, sets a language text and the three "loaded" flags, calls ResetData
 * once and then looks at everything again. The float texts are the exception: their entry has to
 * survive, so the test empties that table itself before and after.
 */
#include "loading/GamedataReaderTestSupport.h"

#include "loading/ResetData.h"

#include <gtest/gtest.h>

#include "core/Language.h"
#include "types/ArmorTypes.h"
#include "types/BGObjectTypes.h"
#include "types/ColShapeTypes.h"
#include "types/CommodityTypes.h"
#include "types/CutsceneTypes.h"
#include "types/EquipSlotTypes.h"
#include "types/FloatTextTypes.h"
#include "types/FractionTypes.h"
#include "types/HitTypes.h"
#include "types/ItemCategoryTypes.h"
#include "types/MusicTypes.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "types/ProjectileTypes.h"
#include "types/ReputationTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/ShipClassTypes.h"
#include "types/ShipTradeOfferTypes.h"
#include "types/ShipTypes.h"
#include "types/StationTypes.h"
#include "types/TurretTypes.h"
#include "types/WarheadTypes.h"

namespace {

class ResetDataTest : public GamedataFolderTest {};

TEST_F(ResetDataTest, EmptiesEveryTableButTheFloatTexts) {
    // Each table starts with at least one entry, so a table that ResetData passed over would show
    // a count other than 0 below. A new type table needs a line here and one in the counts array.
    ShipTypes::AddType("a");
    TurretTypes::AddType("a");
    StationTypes::AddType("a");
    CommodityTypes::AddType("a");
    BGObjectTypes::AddType("a");
    FractionTypes::AddType("a");
    ProjectileTypes::AddType("a");
    ParticleEmitterTypes::AddType("a");
    ParticleTypes::AddType("a");
    ColShapeTypes::AddType("a");
    ItemCategoryTypes::AddType("a");
    SelectionGroupTypes::AddType("a");
    ShipClassTypes::AddType("a");
    ReputationTypes::AddType("a");
    MusicTypes::AddType("a");
    ArmorTypes::AddType("a");
    HitTypes::AddType("a");
    WarheadTypes::AddType("a");
    ShipTradeOfferTypes::AddType("a");
    EquipSlotTypes::AddType("a");
    CutsceneTypes::AddType("a");
    // Emptied first so that exactly one entry is present, whatever earlier tests in the same
    // process left behind.
    FloatTextTypes::SetTypeCount(0, 0);
    FloatTextTypes::AddType("stays");
    // 192 is the last slot, so a reset that stopped short of the end would be noticed.
    Language::Text[192] = "Quit";
    GeneralBlockLoaded = StyleBlockLoaded = FractionLoaded = 1;

    EXPECT_EQ(ResetData(), 1);

    const int32_t counts[] = {ShipTypes::TypeCount(),
                              TurretTypes::TypeCount(),
                              StationTypes::TypeCount(),
                              CommodityTypes::TypeCount(),
                              BGObjectTypes::TypeCount(),
                              FractionTypes::TypeCount(),
                              ProjectileTypes::TypeCount(),
                              ParticleEmitterTypes::TypeCount(),
                              ParticleTypes::TypeCount(),
                              ColShapeTypes::TypeCount(),
                              ItemCategoryTypes::TypeCount(),
                              SelectionGroupTypes::TypeCount(),
                              ShipClassTypes::TypeCount(),
                              ReputationTypes::TypeCount(),
                              MusicTypes::TypeCount(),
                              ArmorTypes::TypeCount(),
                              HitTypes::TypeCount(),
                              WarheadTypes::TypeCount(),
                              ShipTradeOfferTypes::TypeCount(),
                              EquipSlotTypes::TypeCount(),
                              CutsceneTypes::TypeCount()};
    for (int32_t c : counts)
        EXPECT_EQ(c, 0);
    // An ASSERT, because the next line reads Types[0] and must not run on an empty table.
    ASSERT_EQ(FloatTextTypes::TypeCount(), 1);
    EXPECT_EQ(FloatTextTypes::Types[0].TypeID, "stays");
    // Compares with 193 empty strings, which checks the length and each text at once.
    EXPECT_EQ(Language::Text, std::vector<std::string>(193));
    // Each flag was set to 1, so one left standing makes the sum differ from 0.
    EXPECT_EQ(GeneralBlockLoaded + StyleBlockLoaded + FractionLoaded, 0);
    // ResetData keeps this table, so the entry would otherwise carry over into later tests.
    FloatTextTypes::SetTypeCount(0, 0);
}

} // namespace
