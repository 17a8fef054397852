// The Commodity section of a MAP block, read through a real LoadMap: the
// container's keys, its ammunition list, the opener's and the list's warnings,
// and a ParticleEmitter section that takes the place of a node's emitter.
#include "MapFolderTest.h"

#include "economy/Commodity.h"
#include "types/FractionTypes.h"
#include "world/ParticleEmitter.h"

#include <climits>

namespace {

using MapCommoditySectionTest = MapFolderTest;

// Dereferences the entry without a range check, so i must be below AllCommodityList.ItemCount.
// Asserting the count first makes ASSERT_EQ leave the lambda before a missing entry is touched.
Commodity& ComAt(int32_t i) {
    return *Commodity::AllCommodityList.Items[static_cast<size_t>(i)];
}
int32_t Type(const char* id) {
    return Commodity::GetTypeIndex(id);
}
// AmmoMap is looked up by commodity type index, the same numbering that a container's TypeIndex
// uses. That is why "Crate" can be both a container and an entry in an ammunition list.
int32_t Ammo(const Commodity& com, const char* id) {
    return ListEntryOrDefault(com.AmmoMap, Type(id));
}

TEST_F(MapCommoditySectionTest, AContainerTakesItsKeysAndItsAmmunition) {
    RunCases({
        {"every key of the section",
         {"[MAP=case]", "Commodity=Crate,Box1", "XPos=100", "YPos=-50", "Angle=45", "XSpeed=1.5",
          "YSpeed=-0.5", "TurnSpeed=2", "Name=Spare parts", "ZOrder=4", "Fraction=Vanta", "RealComCount=7",
          "AmmoMap=New", "Cells=30,crate=2", "AmmoMap=End", "UpdateState=0", "Commodity=End", "[/MAP]"},
         {"    Loading Commodity: Crate, Box1", "     Loading AmmoMap"},
         [] {
             ASSERT_EQ(Commodity::AllCommodityList.ItemCount, 1);
             const Commodity& c = ComAt(0);
             EXPECT_EQ(c.TypeIndex, Type("Crate"));
             EXPECT_EQ(c.XPos, 100);
             EXPECT_EQ(c.YPos, -50);
             EXPECT_EQ(c.Angle, 45);
             EXPECT_EQ(c.XSpeed, 1.5f);
             EXPECT_EQ(c.YSpeed, -0.5f);
             EXPECT_EQ(c.TurnSpeed, 2);
             EXPECT_EQ(c.Name, "Spare parts");
             EXPECT_EQ(c.ZOrder, 4);
             EXPECT_EQ(c.Fraction, FractionTypes::GetTypeIndex("Vanta"));
             EXPECT_EQ(c.RealComCount, 7);
             EXPECT_EQ(Ammo(c, "Cells"), 30);
             // The map writes "crate=2" in lower case, and the count is still found under "Crate".
             EXPECT_EQ(Ammo(c, "Crate"), 2);
             EXPECT_EQ(c.UpdateState, 0);
             // With UpdateState=0 the container stays in AllCommodityList but is missing from the
             // active list, so both counts are needed to tell an inactive object from one that was
             // not made.
             EXPECT_EQ(Commodity::ActiveCommodityList.ItemCount, 0);
             EXPECT_EQ(c.Armor, 500) << "its life from the type";
             EXPECT_EQ(c.EmitterLayers[0].ItemCount, 1) << "the node's emitter";
         }},
        {"openers that make nothing, an unknown ammunition type, a reopened list",
         {"[MAP=case]", "Commodity=Rubble,r1", "Commodity=Crate", "Commodity=Crate,0", "Commodity=Cells,C2",
          "AmmoMap=New", "Cells=5,Bullets=3,Cells=8,=,Crate=9", "Commodity=End", "AmmoMap=End", "AmmoMap=New",
          "Crate=-4", "AmmoMap=End", "Armor=5", "Commodity=End", "XPos=3", "Commodity=End", "[/MAP]"},
         {"....WARNING: Can't load Commodity 'Rubble'. Type not found.",
          "....WARNING: Can't load Commodity 'Crate'. ID undefined.",
          "....WARNING: Can't load Commodity 'Crate'. ID = 0.", "    Loading Commodity: Cells, C2",
          "     Loading AmmoMap", "......WARNING: Can't set Ammo: 'Bullets'. Commoditytype not found.",
          "......WARNING: Can't set Ammo: 'Commodity'. Commoditytype not found.", "     Loading AmmoMap",
          ".....WARNING: Can't understand Line 'Armor=5'. Maybe it's broken?",
          "....WARNING: Can't understand Line 'XPos=3'. Maybe it's broken?",
          "....WARNING: Can't load Commodity 'End'. Type not found."},
         [] {
             // Only "Cells,C2" gets through; the three openers before it each warn and open no
             // section. The first "Commodity=End" stands inside the ammunition list, so it is
             // taken as an entry named Commodity. The last one comes after the section has closed
             // and is read as an opener for a type called End.
             ASSERT_EQ(Commodity::AllCommodityList.ItemCount, 1);
             const Commodity& c = ComAt(0);
             // Cells is given twice, as 5 and then 8, and the later value wins. The unknown
             // 'Bullets' between them is skipped without ending the list.
             EXPECT_EQ(Ammo(c, "Cells"), 8);
             // Crate=9 stands behind the lone "=" and is not taken, so the value comes from the
             // reopened list alone. Negative counts are stored as read.
             EXPECT_EQ(Ammo(c, "Crate"), -4) << "the list stopped at the empty type; reopened, it kept Cells";
             EXPECT_EQ(c.Armor, 500);
         }},
        {"extremes",
         {"[MAP=case]", "Commodity=Crate,x", "XSpeed=1e39", "XPos=-1e39", "YPos=nan",
          "RealComCount=99999999999", "AmmoMap=New", "Cells=-2147483648", "AmmoMap=End", "Commodity=End",
          "[/MAP]"},
         {"    Loading Commodity: Crate, x", "     Loading AmmoMap"},
         [] {
             const Commodity& c = ComAt(0);
             // The lowest 32-bit value arrives unclamped, and none of the oversized numbers or the
             // NaN of this section adds a warning to the expected log.
             EXPECT_EQ(Ammo(c, "Cells"), INT_MIN);
             // One world update runs on the overflowed and NaN positions; the container must still
             // be listed afterwards.
             GameObject::UpdateAll();
             EXPECT_EQ(Commodity::AllCommodityList.ItemCount, 1);
         }},
    });
}

// The section finds its parent by ID without regard to case (BOX for Box), and IniNum=1 names the
// emitter node it takes over.
TEST_F(MapCommoditySectionTest, AnEmitterSectionTakesThePlaceOfTheNodesEmitter) {
    RunCases({
        {"an emitter of node 1",
         {"[MAP=case]", "Commodity=Crate,Box", "Commodity=End", "ParticleEmitter=puff,glow",
          "ParentObject=BOX", "IniNum=1", "LifeTime=77", "ParticleEmitter=End", "[/MAP]"},
         {"    Loading Commodity: Crate, Box", "    Loading ParticleEmitter: puff, glow"},
         [] {
             ASSERT_EQ(Commodity::AllCommodityList.ItemCount, 1);
             const Commodity& c = ComAt(0);
             std::vector<const ParticleEmitter*> live;
             // Counts by the Dead flag and not by ItemCount, because an emitter that was removed
             // can still stand in its layer with Dead set.
             for (const TListArray<ParticleEmitter>& layer : c.EmitterLayers)
                 for (int32_t i = 0; i < layer.ItemCount; ++i)
                     if (layer.Items[static_cast<size_t>(i)]->Dead == 0)
                         live.push_back(layer.Items[static_cast<size_t>(i)].get());
             // Zero would mean that the section's emitter never reached the container, two that
             // the type's own emitter lived on beside it.
             ASSERT_EQ(live.size(), 1u);
             EXPECT_EQ(live[0]->LifeTime, 77) << "the section's emitter, not the type's";
             EXPECT_EQ(live[0]->IniNum, 1);
         }},
    });
}

} // namespace
