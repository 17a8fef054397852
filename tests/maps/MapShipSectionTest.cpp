// The Ship section of a MAP block, read through a real LoadMap: the ship's
// keys, its cargo, equipment, sell-priority, waypoint and sequence lists with
// their warnings, the linking of its references, and extreme values.
#include "MapFolderTest.h"

#include "ships/Ship.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "world/WayPoint.h"

#include <climits>
#include <cmath>

namespace {

using MapShipSectionTest = MapFolderTest;

// The index is not range-checked, so a caller first asserts ShipList.ItemCount. The list holds its
// ships by shared_ptr, and the returned reference owns nothing: it is good for as long as
// something else keeps the ship alive.
Ship& ShipAt(int32_t i) {
    return *Ship::ShipList.Items[static_cast<size_t>(i)];
}
// Looks the index up by name at the time of the call, so the expectations do not depend on the
// order in which commodities were registered. Cargo and equipment cells hold this index plus one,
// because 0 marks an empty cell; per-commodity arrays such as SellPriority use the plain index.
int32_t Com(const char* id) {
    return CommodityTypes::GetTypeIndex(id);
}

// A case gives its name, the map's lines, the log lines expected in order, and a closure that
// checks the world through the global lists. The second case feeds unusable entries to each list,
// the third links ships to each other, and the fourth is about surviving extreme numbers.
TEST_F(MapShipSectionTest, AShipTakesItsKeysAndLists) {
    RunCases({
        {"every key and list of the section",
         {"[MAP=case]",
          "Ship=Hauler,MyShip",
          "XPos=100",
          "YPos=-50",
          "Angle=45",
          "XSpeed=1.5",
          "Armor=60",
          "Energy=7",
          "Fraction=Vanta",
          "Name=Mule",
          "SollSpeed=2.5",
          "SchedLandingTimer=3",
          "HasAI=5",
          "AdditionalBehaviour=1",
          "SmartTargetting=6",
          "DeactivatedHasAI=9",
          "CurrentActivity=257",
          "ActivityPhase=2",
          "SpeedTemp=1.25",
          "EngineLevel=0.5",
          "NoControl=1",
          "DangerLevel=4.5",
          "WeaponSelect=1",
          "DeathSequenceTimer=12",
          "DeathSequenceCurrentLine=3",
          "SpawnEquipSlotNum=2",
          "SpawnProjType=bolt",
          "SpawnComType=cells",
          "SpawnComUseMode=3",
          "SpawnComActionStep=1",
          "LifeTime=99",
          "EquipSlotContent=New",
          "Gun|UseMode=1|ActionStep=3|ASTimer=40|Cells=12, 0",
          "EquipSlotContent=End",
          "CargoContent=New",
          "Crate|Cells=5|UseMode=2, 0, Cells",
          "CargoContent=End",
          "SellPriority=New",
          "Crate=3,Cells=-1",
          "SellPriority=End",
          "WayPoint=New",
          "XPos=10.7",
          "YPos=-20",
          "Locked=1",
          "WayPoint=End",
          "CurrentWeaponSequence=New",
          "FireWeapon=3,TTA_Guns=2",
          "CurrentWeaponSequence=End",
          "SequenceCheckTimer=New",
          "firewEAPON=12.5,XXXXguns=4",
          "SequenceCheckTimer=End",
          "Turret=Anything,t1",
          "XPos=5",
          "Turret=End",
          "Ship=Anything",
          "Ship=End",
          "[/MAP]"},
         {"    Loading Ship: Hauler, MyShip", "     Loading EquipSlotContent", "     Loading CargoContent",
          "     Loading SellPriority", "     Loading WayPoint", "     Loading CurrentWeaponSequence",
          "     Loading SequenceCheckTimer", ".....WARNING: Can't load Turret 'Anything'. Turrettype not found."},
         [] {
             // ASSERT leaves the closure at once, so ShipAt(0) is not reached with an empty list.
             // The count of 1 also shows that the line Ship=Anything inside the open section
             // neither starts a second ship nor, going by the expected log, gives a warning.
             ASSERT_EQ(Ship::ShipList.ItemCount, 1);
             const Ship& s = ShipAt(0);
             // The XPos=5 between Turret=Anything and Turret=End has to be skipped along with the
             // unknown turret. If it were read as a key of the ship, it would overwrite the 100
             // set at the top of the section.
             EXPECT_EQ(s.XPos, 100) << "the unknown turret's XPos is not the ship's";
             EXPECT_EQ(s.YPos, -50);
             EXPECT_EQ(s.Angle, 45);
             // The fractions used here, such as 1.5, 1.25 and 12.5, are exact in binary, so
             // comparing floats with EXPECT_EQ is sound. A value like 0.1 would need a tolerance
             // or a float literal that rounds the same way.
             EXPECT_EQ(s.XSpeed, 1.5f);
             EXPECT_EQ(s.Armor, 60);
             EXPECT_EQ(s.Energy, 7);
             EXPECT_EQ(s.Fraction, FractionTypes::GetTypeIndex("Vanta"));
             EXPECT_EQ(s.Name, "Mule");
             EXPECT_EQ(s.SollSpeed, 2.5f);
             EXPECT_EQ(s.SchedLandingTimer, 3);
             // Comparing the values as one vector prints them all on a failure.
             // CurrentActivity=257 comes back as 1, which is what remains of it in a single byte:
             // 257 - 256 = 1.
             EXPECT_EQ((std::vector<int32_t>{s.HasAI, s.AdditionalBehaviour, s.SmartTargetting,
                                             s.DeactivatedHasAI, s.CurrentActivity, s.ActivityPhase}),
                       (std::vector<int32_t>{5, 1, 6, 9, 1, 2}));
             EXPECT_EQ(s.SpeedTemp, 1.25f);
             EXPECT_EQ(s.EngineLevel, 0.5f);
             EXPECT_EQ(s.NoControl, 1);
             EXPECT_EQ(s.DangerLevel, 4.5f);
             EXPECT_EQ(s.WeaponSelect, 1);
             EXPECT_EQ(s.DeathSequenceTimer, 12);
             EXPECT_EQ(s.DeathSequenceCurrentLine, 3);
             // Slot number, use mode and action step count from 1 in the map and from 0 in the
             // ship, so 2, 3 and 1 become 1, 2 and 0. The two type names are looked up without
             // regard to case ("bolt" finds Bolt) and stored as plain type indices, with no
             // offset.
             EXPECT_EQ((std::vector<int32_t>{s.SpawnEquipSlotNum, s.SpawnProjType, s.SpawnComType,
                                             s.SpawnComUseMode, s.SpawnComActionStep}),
                       (std::vector<int32_t>{1, ProjectileTypes::GetTypeIndex("Bolt"), Com("Cells"), 2, 0}));
             EXPECT_EQ(s.LifeTime, 99);
             // Equipment: the gun in slot 0 with its action step counted from 0, slot 1 emptied.
             EXPECT_EQ(s.EquipSlotContent, (std::vector<int32_t>{Com("Gun") + 1, 0}));
             // ActionStep=3 in the map is stored as 2, while the ASTimer beside it is taken as
             // written. Both sit in the same entry, so a change to how one field is read must
             // leave the other alone.
             EXPECT_EQ(s.ActionStep[0], 2);
             EXPECT_EQ(s.ASTimer[0], 40);
             // In a list a comma moves on to the next cell and a bar adds a detail to the current
             // one. Cells=12 is therefore ammunition of slot 0, and the 0 after the comma belongs
             // to slot 1.
             EXPECT_EQ(s.SlotAmmo[0][static_cast<size_t>(Com("Cells"))], 12);
             // Cargo: cells 0 and 2 of the 2 x 2 grid, column by row.
             EXPECT_EQ(s.CargoContent[0], Com("Crate") + 1);
             // Cargo ammunition is kept per cell and then per commodity, so Cells=5 fills the
             // Cells entry of cell 0 and does not put an item called Cells into the grid.
             EXPECT_EQ(s.CargoAmmo[0][static_cast<size_t>(Com("Cells"))], 5);
             // Stored as written, unlike SpawnComUseMode, where 3 in the map became 2.
             EXPECT_EQ(s.CargoUseMode[0], 2);
             // The list runs along the rows while the array is stored by columns. Entry n is at
             // column n % 2, row n / 2, and its array index is column * 2 + row. Entry 2 gives
             // column 0, row 1, index 1; entry 1 would give column 1, row 0, index 2.
             EXPECT_EQ(s.CargoContent[1], Com("Cells") + 1) << "cell 2 is column 0, row 1";
             EXPECT_EQ(s.SellPriority[static_cast<size_t>(Com("Crate"))], 3);
             // A negative priority is kept and not raised to 0.
             EXPECT_EQ(s.SellPriority[static_cast<size_t>(Com("Cells"))], -1);
             ASSERT_EQ(s.WayPoints.size(), 1u);
             // 10.7 loses its fraction and is not rounded up to 11.
             EXPECT_EQ(s.WayPoints[0]->XPos, 10);
             EXPECT_EQ(s.WayPoints[0]->YPos, -20);
             EXPECT_EQ(s.WayPoints[0]->Locked, 1);
             const auto fire = static_cast<size_t>(KeyIndexFireWeapon);
             // The sequence arrays hold the key actions first and the weapon groups behind them,
             // so KeyActionCount is the index of the first group, here the one the map calls Guns.
             const auto group = static_cast<size_t>(KeyActionCount);
             // Sequence steps count from 1 in the map: FireWeapon=3 is stored as 2 and TTA_Guns=2
             // as 1.
             EXPECT_EQ(s.CurrentWeaponSequence[fire], 2);
             EXPECT_EQ(s.CurrentWeaponSequence[group], 1);
             // The timers share the index layout of the sequence but are stored without an offset.
             // The odd spellings are deliberate input: firewEAPON shows that case does not matter,
             // and XXXXguns shows that a group is found by what follows its first four characters,
             // whatever those are.
             EXPECT_EQ(s.SequenceCheckTimer[fire], 12.5f);
             EXPECT_EQ(s.SequenceCheckTimer[group], 4);
         }},
        {"every warning of the section and its lists",
         {"[MAP=case]",
          "Ship=Hauler,h",
          "SpawnProjType=laser",
          "SpawnComType=gold",
          "Wings=2",
          "CargoContent=New",
          "Gold, Crate|Silver=3, 0, Cells, Crate, Cells",
          "CargoContent=End",
          "CargoContent=New",
          "0",
          "CargoContent=End",
          "EquipSlotContent=New",
          "Gold, Gun, Gun, 0",
          "EquipSlotContent=End",
          "SellPriority=New",
          "Gold=1",
          "SellPriority=End",
          "WayPoint=New",
          "Speed=3",
          "WayPoint=End",
          "CurrentWeaponSequence=New",
          "Bogus=1",
          "CurrentWeaponSequence=End",
          "SequenceCheckTimer=New",
          "TTA_Bogus=1",
          "SequenceCheckTimer=End",
          "CargoContent=Old",
          "Ship=End",
          "[/MAP]"},
         {"    Loading Ship: Hauler, h",
          ".....WARNING: SpawnProjType invalid - Projectiletype 'laser' not found.",
          ".....WARNING: SpawnComType invalid - Commoditytype 'gold' not found.",
          ".....WARNING: Can't understand Line 'Wings=2'. Maybe it's broken?",
          "     Loading CargoContent",
          "......WARNING: Can't set CargoContent: 'Gold'. Commoditytype not found.",
          "......WARNING: Can't set Ammo: 'Silver'. Commoditytype not found.",
          "......WARNING: Can't set CargoContent: 'Crate'. Cargo already fully defined.",
          "......WARNING: Can't set CargoContent: 'Cells'. Cargo already fully defined.",
          "     Loading CargoContent",
          "     Loading EquipSlotContent",
          "......WARNING: Can't set EquipSlotContent: 'Gold'. Commoditytype not found.",
          "......WARNING: Can't set EquipSlotContent: 'Gun'. EquipmentSlots already fully defined.",
          "......WARNING: Can't set EquipSlotContent: '0'. EquipmentSlots already fully defined.",
          "     Loading SellPriority",
          "......WARNING: Can't set SellPriority: 'Gold'. Commoditytype not found.",
          "     Loading WayPoint",
          "......WARNING: Can't understand Line 'Speed=3'. Maybe it's broken?",
          "     Loading CurrentWeaponSequence",
          "......WARNING: Can't set CurrentWeaponSequence: 'Bogus'. Not a valid Keyname.",
          "     Loading SequenceCheckTimer",
          "......WARNING: Can't set SequenceCheckTimer: 'TTA_Bogus'. Not a valid Keyname."},
         [] {
             ASSERT_EQ(Ship::ShipList.ItemCount, 1);
             const Ship& s = ShipAt(0);
             // Column by column: the unknown item used up cell 0, cell 2 (column 0, row 1) was
             // emptied; the second list started at cell 0 again.
             EXPECT_EQ(s.CargoContent, (std::vector<int32_t>{0, 0, Com("Crate") + 1, Com("Cells") + 1}));
             // The hauler has two slots. Gold is unknown yet uses up slot 0, the first Gun takes
             // slot 1, and the second Gun and the 0 are both reported as surplus, so even an entry
             // that would empty a slot counts once the slots are used up.
             EXPECT_EQ(s.EquipSlotContent, (std::vector<int32_t>{0, Com("Gun") + 1}));
         }},
        {"references are linked and unknown ones reported",
         {"[MAP=case]", "Ship=Hauler,Parent", "Ship=End", "Ship=Hauler,child", "SpawnParent=PARENT",
          "ScannerSelect=parent", "ActivityTarget=0", "LandedOn=Somewhere", "IntersectorTarget=1,2,Crate,5",
          "WayPoint=New", "RelativeTo=nobody", "WayPoint=End", "EquipSlotContent=New", "Gun|ActiveParEm=fx",
          "EquipSlotContent=End", "Ship=End", "[/MAP]"},
         {"    Loading Ship: Hauler, Parent", "    Loading Ship: Hauler, child", "     Loading WayPoint",
          "     Loading EquipSlotContent",
          "....WARNING: Can't set IntersectorTarget '1,2,Crate,5' of Ship 'child'. There is no Sector at [1,2].",
          "....WARNING: Can't set IntersectorTarget '1,2,Crate,5' of Ship 'child'. There is no matching "
          "CommodityDemand in the specified Sector.",
          "....WARNING: Can't set RelativeTo 'nobody' of Waypoint #1 of Ship 'child'. ID not found.",
          "....WARNING: Can't set ActiveParEm 'fx' of Ship 'child', EquipSlotNr. 1. ID Not found.",
          "....WARNING: Can't set LandedOn: 'Somewhere' of Ship 'child'. ID not found."},
         [] {
             ASSERT_EQ(Ship::ShipList.ItemCount, 2);
             Ship& parent = ShipAt(0);
             Ship& child = ShipAt(1);
             // Comparing addresses shows that the link leads to the very ship in the list and not
             // to an equal one. PARENT and parent both find the ID Parent, so IDs are matched
             // without regard to case.
             EXPECT_EQ(child.SpawnParent.get(), &parent);
             EXPECT_EQ(child.ScannerSelect.get(), &parent);
             // An ID of 0 stands for no target: the reference stays empty and the expected log has
             // no warning for it, unlike the unknown IDs in the same ship.
             EXPECT_FALSE(child.ActivityTarget);
             // The point itself survives its unresolved RelativeTo and simply has no object. The
             // warning calls it Waypoint #1 because messages count from 1, while its index here is
             // 0.
             EXPECT_FALSE(child.WayPoints[0]->RelativeTo);
             // A failed link also clears the ID text that was read, so no unresolved name stays
             // behind in the ship.
             EXPECT_TRUE(child.LandedOnID.empty());
             EXPECT_TRUE(child.IntersectorTargetID.empty());
             EXPECT_FALSE(child.IntersectorTarget) << "no grid, no order";
         }},
        {"extremes of every new key run through frames cleanly",
         {"[MAP=case]",
          "Ship=Hauler,x",
          "SollSpeed=nan",
          "SpeedTemp=1e39",
          "EngineLevel=-1e39",
          "WeaponSelect=2147483647",
          "SpawnEquipSlotNum=-2147483648",
          "SpawnComUseMode=0",
          "SpawnComActionStep=2147483647",
          "NoControl=-1",
          "CurrentActivity=nan",
          "LifeTime=nan",
          "DangerLevel=-0",
          "SchedLandingTimer=1e39",
          "Armor=nan",
          "EquipSlotContent=New",
          "Gun|ActionStep=-2147483648|ASTimer=2147483647|AmmoDecTimer=nan|Active=-5",
          "EquipSlotContent=End",
          "CurrentWeaponSequence=New",
          "FireWeapon=-2147483648,TTA_Guns=2147483647",
          "CurrentWeaponSequence=End",
          "SequenceCheckTimer=New",
          "FireWeapon=nan",
          "SequenceCheckTimer=End",
          "Ship=End",
          "Ship=Hauler,y",
          "XPos=1e39",
          "XSpeed=nan",
          "TurnSpeed=-1e39",
          "SollSpeed=-5",
          "WeaponSelect=-7",
          "CurrentWeaponSequence=New",
          "FireWeapon=0",
          "CurrentWeaponSequence=End",
          "Ship=End",
          "[/MAP]"},
         {"    Loading Ship: Hauler, x", "     Loading EquipSlotContent",
          "     Loading CurrentWeaponSequence", "     Loading SequenceCheckTimer",
          "    Loading Ship: Hauler, y", "     Loading CurrentWeaponSequence"},
         [] {
             ASSERT_EQ(Ship::ShipList.ItemCount, 2);
             Ship& x = ShipAt(0);
             // Keys that count from 1 have one subtracted, and INT_MIN - 1 would be signed
             // overflow, which is undefined. The lowest value therefore stays where it is, here
             // and for the action step and sequence step below.
             EXPECT_EQ(x.SpawnEquipSlotNum, INT_MIN);
             // 0 goes through the ordinary subtraction and gives -1, a value the code that runs in
             // the frames below has to cope with.
             EXPECT_EQ(x.SpawnComUseMode, -1);
             EXPECT_EQ(x.ActionStep[0], INT_MIN);
             EXPECT_EQ(x.CurrentWeaponSequence[static_cast<size_t>(KeyIndexFireWeapon)], INT_MIN);
             // At the upper end the subtraction cannot overflow, so 2147483647 becomes INT_MAX - 1
             // with no special treatment.
             EXPECT_EQ(x.CurrentWeaponSequence[static_cast<size_t>(KeyActionCount)], INT_MAX - 1);
             // Both ships run, x with odd sequence data and y with odd movement data. Nothing is
             // expected of the results: the loop passes if the calls come back without a crash or
             // a sanitizer report.
             for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray()) {
                 for (int frame = 0; frame < 20; ++frame) {
                     ship->AdvanceFireSequence(nullptr, -1);
                     // Called ahead of SelectNextWeaponGroup, so the first frame uses what the
                     // load made of 2147483647 and -7 before another group is picked.
                     ship->ActivateGroupSequence(ship->WeaponSelect, 1);
                     ship->SelectNextWeaponGroup();
                     ship->Update();
                     ship->Draw(nullptr);
                 }
             }
         }},
    });
}

// A route read from the map: a point relative to another ship keeps its
// offset and finds that ship, a locked point keeps its lock, and the route
// operations work on the points as read.
TEST_F(MapShipSectionTest, WayPointLinesGiveARouteRelativeToTheirObjects) {
    // The lead stands before the wing in the map, and the wing's two WayPoint blocks are appended
    // in the order they are read, which the indices below rely on.
    RunCases({{"a locked point beside the lead and a fixed point",
               {"[MAP=case]", "Ship=Hauler,lead", "Ship=End", "Ship=Hauler,wing", "WayPoint=New", "XPos=40",
                "YPos=-60", "RelativeTo=lead", "Locked=2", "WayPoint=End", "WayPoint=New", "XPos=500",
                "YPos=700", "WayPoint=End", "Ship=End", "[/MAP]"},
               {"    Loading Ship: Hauler, lead", "    Loading Ship: Hauler, wing", "     Loading WayPoint",
                "     Loading WayPoint"},
               [] {
                   ASSERT_EQ(Ship::ShipList.ItemCount, 2);
                   Ship& lead = ShipAt(0);
                   Ship& wing = ShipAt(1);
                   ASSERT_EQ(wing.WayPoints.size(), 2u);
                   // This reference and the one to the fixed point are for reading before the
                   // route changes. ClearWayPoints takes the fixed point out of the list that
                   // holds it, after which its reference must not be used.
                   const WayPoint& beside = *wing.WayPoints[0];
                   EXPECT_EQ(beside.XPos, 40);
                   EXPECT_EQ(beside.YPos, -60);
                   EXPECT_EQ(beside.RelativeTo.get(), &lead);
                   EXPECT_EQ(beside.Locked, 2);
                   const WayPoint& fixed = *wing.WayPoints[1];
                   EXPECT_EQ(fixed.XPos, 500);
                   EXPECT_EQ(fixed.YPos, 700);
                   EXPECT_FALSE(fixed.RelativeTo);
                   // The second block has no Locked key, so the point counts as unlocked. That is
                   // what lets ClearWayPoints remove it further down.
                   EXPECT_EQ(fixed.Locked, 0);
                   EXPECT_TRUE(lead.WayPoints.empty());

                   // The argument is the lock value the map gave the first point, and the result
                   // is that point's index in the route.
                   EXPECT_EQ(wing.FindWayPoint(2), 0);
                   EXPECT_EQ(wing.AddWayPoint(0, 0, nullptr, 0, 0), 2) << "appended after the map's points";
                   // The route goes from three points to one: the fixed point and the one just
                   // added both have lock 0 and are dropped, while the point with lock 2 stays.
                   wing.ClearWayPoints(-1);
                   ASSERT_EQ(wing.WayPoints.size(), 1u) << "only the locked point stays";
                   EXPECT_EQ(wing.WayPoints[0]->RelativeTo.get(), &lead);
                   // The lock comes off first, so that the removal is tried on a point that is no
                   // longer locked. It then returns 1 and leaves the route empty.
                   wing.UnlockWayPoints(2);
                   EXPECT_EQ(wing.RemoveWayPoint(0, 0), 1);
                   EXPECT_TRUE(wing.WayPoints.empty());
               }}});
}

// A pilot the map sets on its route follows the map's point beside a moving
// ship: it flies for the point where it meets the lead, not for where the
// lead was, and takes the point off its route once there. (Without the
// running activity the first choice would clear the unlocked point.)
TEST_F(MapShipSectionTest, AMapsWayPointRelativeToAShipIsFollowedToWhereTheShipIsNow) {
    RunCases({{"a wing ordered beside a moving lead",
               {"[MAP=case]", "Ship=Hauler,lead", "XPos=0", "YPos=0", "Ship=End", "Ship=Hauler,wing",
                "XPos=-300", "YPos=400", "HasAI=1", "CurrentActivity=1", "WayPoint=New", "XPos=0", "YPos=-150", "RelativeTo=lead",
                "WayPoint=End", "Ship=End", "[/MAP]"},
               {"    Loading Ship: Hauler, lead", "    Loading Ship: Hauler, wing", "     Loading WayPoint"},
               [] {
                   ASSERT_EQ(Ship::ShipList.ItemCount, 2);
                   // Both ships are of this type, so one row sets the flying limits of the lead
                   // and the wing alike. The numbers are fixed here because the distances and the
                   // frame limit below are chosen to suit them.
                   ShipRow& hauler = Ship::Types[static_cast<size_t>(ShipAt(0).TypeIndex)];
                   hauler.MaxSpeed = 6;
                   hauler.SpeedAcc = 2;
                   hauler.MaxTurnSpeed = 8;
                   hauler.TurnAcc = 4;
                   hauler.WayPointTargetDist = 40;
                   fTimeMult = 1;
                   // Holding both ships by shared_ptr keeps them valid through the updates,
                   // whatever those do to the ship list.
                   const std::shared_ptr<Ship> lead = Ship::ShipList.Items[0];
                   const std::shared_ptr<Ship> wing = Ship::ShipList.Items[1];
                   ASSERT_EQ(wing->WayPoints.size(), 1u);
                   // Keeping the point alive makes the comparison in the loop reliable: while it
                   // is held, no new point can be created at the same address and be mistaken for
                   // it.
                   const std::shared_ptr<WayPoint> point = wing->WayPoints[0];
                   ASSERT_EQ(point->RelativeTo, lead);
                   // The lead heads east at a steady 2; the point lies 150 ahead of it.
                   lead->Angle = 90;
                   // Actual, wanted and temporary speed are all set to 2, so the lead has nothing
                   // to speed up or slow down to and moves 2 per frame from the start.
                   lead->XSpeed = lead->SollSpeed = lead->SpeedTemp = 2;
                   lead->YSpeed = 0;
                   wing->Angle = 0;
                   // Far more than 2000 frames can count down, so the wing keeps the activity
                   // given by the map for the whole run.
                   wing->ActivityCheckTimer = 1e9f;
                   int reached = -1;
                   for (int frame = 0; frame < 2000 && reached < 0; ++frame) {
                       // The offset (0, -150) is in the lead's own frame. With the lead at angle
                       // 90 it turns to (150, 0), hence 150 is added to x and nothing to y. This
                       // shortcut holds while the lead flies due east.
                       const float pointX = lead->XPos + 150, pointY = lead->YPos;
                       // Taken before either ship moves in this frame. In the first frame it is
                       // hypot(-300 - 150, 400 - 0), about 602, so the wing starts well away from
                       // its point.
                       const float gap = std::hypot(wing->XPos - pointX, wing->YPos - pointY);
                       // The lead moves first, so the wing steers by the lead's position of the
                       // current frame.
                       lead->Update();
                       wing->Update();
                       // Guards the calculation of the point: if the lead left its line, pointX
                       // and pointY would be wrong, so the test stops at the first such frame.
                       ASSERT_NEAR(lead->YPos, 0, 1) << frame;
                       // The empty check has to come first, because indexing an empty vector is
                       // undefined. The second half covers a route whose front has been taken by a
                       // different point.
                       if (wing->WayPoints.empty() || wing->WayPoints[0] != point) {
                           reached = frame;
                           // The limit is wider than the WayPointTargetDist of 40 because gap is
                           // from before the updates. In one frame the ships can close by about 6
                           // + 2 = 8, which makes 48.
                           EXPECT_LT(gap, 60) << "taken off the route beside the lead";
                       }
                   }
                   ASSERT_GE(reached, 0) << "the wing never reached the point";
                   // At 2 per frame, 300 means more than 150 frames have gone by and the point has
                   // moved from x = 150 to beyond 450. A wing that had flown to the place where
                   // the point first lay would not have ended up near it.
                   EXPECT_GT(lead->XPos, 300) << "the lead flew on meanwhile";
               }}});
}

} // namespace
