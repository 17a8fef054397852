// The Projectile section of a MAP block, read through a real LoadMap: the
// shot's keys, its shooter and target linked at the block's end, the
// opener's and the links' warnings, and shots that are restored, never
// launched.
#include "MapFolderTest.h"

#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"

#include <climits>
#include <cmath>

namespace {

using MapProjectileSectionTest = MapFolderTest;

// The index is not checked, so callers assert the list's count first. The reference holds no
// ownership and is good only while the shot stays alive.
Projectile& ShotAt(int32_t i) {
    return *Projectile::ActiveProjectiles.Items[static_cast<size_t>(i)];
}

// The two shots of the first case name each other. When Shot1 is read, Shot2 does not exist yet,
// so its links can only be set after the whole block has been read.
TEST_F(MapProjectileSectionTest, AShotTakesItsKeysAndItsLinks) {
    RunCases({
        {"every key of the section, linked both ways",
         {"[MAP=case]",        "Projectile=Bolt,Shot1",
          "XPos=100",          "YPos=-50",
          "Angle=45",          "XSpeed=1.5",
          "YSpeed=-0.5",       "TurnSpeed=2",
          "Name=Stray bolt",   "ZOrder=4",
          "Fraction=Vanta",    "InitLifeTime=900",
          "AIDeactivated=257", "LifeTimeTimer=123.5",
          "ParentObj=SHOT2",   "TargetObj=shot2",
          "Projectile=End",    "Projectile=Bolt,Shot2",
          "ParentObj=Shot1",   "TargetObj=0",
          "Projectile=End",    "[/MAP]"},
         {"    Loading Projectile: Bolt, Shot1", "    Loading Projectile: Bolt, Shot2"},
         [] {
             ASSERT_EQ(Projectile::ActiveProjectiles.ItemCount, 2);
             const Projectile& a = ShotAt(0);
             const Projectile& b = ShotAt(1);
             EXPECT_EQ(a.TypeIndex, Projectile::GetTypeIndex("Bolt"));
             EXPECT_EQ(a.XPos, 100);
             EXPECT_EQ(a.YPos, -50);
             EXPECT_EQ(a.Angle, 45);
             EXPECT_EQ(a.XSpeed, 1.5f);
             EXPECT_EQ(a.YSpeed, -0.5f);
             EXPECT_EQ(a.TurnSpeed, 2);
             EXPECT_EQ(a.Name, "Stray bolt");
             EXPECT_EQ(a.ZOrder, 4);
             EXPECT_EQ(a.Fraction, FractionTypes::GetTypeIndex("Vanta"));
             EXPECT_EQ(a.InitLifeTime, 900);
             // The field keeps one byte, so 257 wraps round to 257 - 256 = 1.
             EXPECT_EQ(a.AIDeactivated, 1);
             EXPECT_EQ(a.LifeTimeTimer, 123.5f);
             EXPECT_EQ(a.ParentObject.get(), &b) << "IDs compare without letter case";
             EXPECT_EQ(a.TargetObject.get(), &b);
             EXPECT_EQ(b.ParentObject.get(), &a);
             EXPECT_EQ(b.TargetObject, nullptr);
             EXPECT_EQ(b.LifeTimeTimer, 1000) << "the type's lifetime when not saved";
             // The layers are added up, so the check holds whichever of them the node's emitter is
             // put in.
             EXPECT_EQ(a.EmitterLayers[0].ItemCount + a.EmitterLayers[1].ItemCount, 1)
                 << "the node's emitter";
         }},
        {"openers that make nothing, unknown lines and links",
         {"[MAP=case]", "Projectile=Arrow,p1", "Projectile=Bolt", "Projectile=Bolt,0", "Projectile=Bolt,P3",
          "Armor=5", "Fraction=Nobody", "ParentObj=ghost", "TargetObj=Phantom", "Projectile=Halt",
          "Projectile=End", "XPos=3", "Projectile=End", "[/MAP]"},
         {"....WARNING: Can't load Projectile 'Arrow'. Type not found.",
          "....WARNING: Can't load Projectile 'Bolt'. ID undefined.",
          "....WARNING: Can't load Projectile 'Bolt'. ID = 0.", "    Loading Projectile: Bolt, P3",
          ".....WARNING: Can't understand Line 'Armor=5'. Maybe it's broken?",
          ".....WARNING: Can't set Fraction to 'Nobody'. Fraction not found.",
          "....WARNING: Can't understand Line 'XPos=3'. Maybe it's broken?",
          "....WARNING: Can't load Projectile 'End'. Type not found.",
          "....WARNING: Can't set ParentObject: 'ghost' of Projectile 'p3'. ID not found.",
          "....WARNING: Can't set TargetObject: 'Phantom' of Projectile 'p3'. ID not found."},
         [] {
             // Three openers fail, for the type, a missing ID and the ID 0, and only P3 is made.
             // "Projectile=Halt" inside its open section passes without a line, and the first
             // "Projectile=End" closes it. XPos=3 is then read by the map itself, with four full
             // stops instead of five, and the second End counts as an opener of an unknown type.
             ASSERT_EQ(Projectile::ActiveProjectiles.ItemCount, 1);
             EXPECT_EQ(ShotAt(0).ParentObject, nullptr);
             EXPECT_EQ(ShotAt(0).TargetObject, nullptr);
         }},
        {"a beam type and a ship type stay shots; UpdateState 0 removes one",
         {"[MAP=case]", "Projectile=Beam,b", "Projectile=End", "Projectile=Launcher,l", "Projectile=End",
          "Projectile=Bolt,gone", "UpdateState=0", "TargetObj=b", "Projectile=End", "[/MAP]"},
         {"    Loading Projectile: Beam, b", "    Loading Projectile: Launcher, l",
          "    Loading Projectile: Bolt, gone"},
         [] {
             // Three shots are loaded and two remain, because 'gone' is taken out by its
             // UpdateState of 0. Its link to b leaves no warning.
             ASSERT_EQ(Projectile::ActiveProjectiles.ItemCount, 2);
             EXPECT_EQ(dynamic_cast<Ray*>(&ShotAt(0)), nullptr) << "a moving shot, as the section makes it";
             EXPECT_EQ(ShotAt(0).LifeTimeTimer, 300);
             EXPECT_EQ(ShotAt(1).Removed, 0) << "not launched: no ship";
             EXPECT_EQ(Ship::ShipList.ItemCount, 0);
         }},
        {"extremes",
         {"[MAP=case]", "Projectile=Bolt,x", "XSpeed=1e39", "XPos=-1e39", "YPos=nan",
          "InitLifeTime=99999999999", "LifeTimeTimer=-1e39", "AIDeactivated=-1", "ZOrder=-2147483648",
          "Projectile=End", "[/MAP]"},
         {"    Loading Projectile: Bolt, x"},
         [] {
             // A shared pointer is taken instead of ShotAt, because the update below ends the shot
             // and Removed is read afterwards.
             const std::shared_ptr<Projectile> p = Projectile::ActiveProjectiles.Items[0];
             // 1e39 is beyond the largest float, about 3.4e38, and becomes infinity instead of
             // being refused.
             EXPECT_TRUE(std::isinf(p->XSpeed));
             EXPECT_TRUE(std::isnan(p->YPos));
             // In one byte, -1 wraps round to 255.
             EXPECT_EQ(p->AIDeactivated, 255);
             EXPECT_EQ(p->ZOrder, INT_MIN);
             // It flies a frame and ends with its lifetime, without trouble.
             p->Update();
             // The timer was loaded far below zero, so a single update is enough to end the shot,
             // even with an infinite speed and a position that is no number.
             EXPECT_EQ(p->Removed, 1);
         }},
    });
}

} // namespace
