// A ship's lifetime: creation from its type (and the order of its random
// draws), draw orders, fractions, spawning, populations, mass, the type
// applied again and copies.
#include "ships/ShipTestSupport.h"

#include "core/Geometry.h"
#include "economy/Station.h"
#include "ships/Turret.h"
#include "types/ProjectileTypes.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace {

// Creates ships from type rows written by hand and checks the resulting fields, static lists and
// counters. A test fills a row first, since Ship::Create reads it on the spot, then acts on the
// ship and compares. Tests of random choices set the generator's seed, run the code, go back to
// the same seed and repeat the draws by hand, so a changed number or order of draws shows up as a
// mismatch. The type tables, the ship and station lists, General and the generator are shared
// state, so the order of calls inside a test matters.
class ShipTest : public ShipFixture {
  protected:
    // The fixture type: weighted slots, a configuration, default cargo, an
    // emitter node and a turret node.
    int32_t FullHull() {
        const int32_t row = AddHull(4, 3, 2);
        ShipRow& hull = Hull(row);
        hull.DefaultStartArmorMin = 50;
        hull.DefaultStartArmorMax = 100;
        hull.MaxArmor = 100;
        hull.MaxEnergy = 80;
        hull.MaxSpeed = 9;
        // The first entry is the length of the list and the rest are the fractions to draw from:
        // three of them, 0, 2 and 1. With a length of 0 there is nothing to draw and
        // General.FractionDefault is used.
        hull.Fractions = {3, 0, 2, 1};
        // Indexed by the fraction itself, not by its position in Fractions: a ship of fraction 2
        // gets 4.
        hull.DefaultAI = {1, 2, 4};
        hull.DefaultAngleMin = 0;
        hull.DefaultAngleMax = 360;
        hull.DefaultTurnSpeedMin = -1;
        hull.DefaultTurnSpeedMax = 1;
        hull.DefaultSpeedMin = 2;
        hull.DefaultSpeedMax = 4;
        // Entry 0 is the weight of an empty slot and entry i + 1 that of commodity i, so the 5 at
        // index 2 belongs to kGun. The slot stores the same shifted number, kGun + 1 = 2.
        hull.EquipmentSlots[0].DefaultContent = {0, 0, 5, 0, 0, 0}; // the gun only
        hull.EquipmentSlots[1].DefaultContent = {1, 0, 0, 1, 0, 0}; // empty or the pod
        hull.DefaultCargoContent[kOre] = {2, 4};
        Ship::SetDefaultConfigurationCount(row, 2);
        Ship::SetDefaultConfigurationItemCount(row, 0, 2);
        Ship::SetDefaultConfigurationItemCount(row, 1, 2);
        // Weights 1 and 3 add up to 4, so the draw runs from 0 to 4: 0 and 1 take the first
        // configuration, 2 to 4 the second.
        hull.DefaultConfigurations[0].Chance = 1;
        hull.DefaultConfigurations[1].Chance = 3;
        // A 0 leaves the slot with what its own draw gave it, so this configuration forces the pod
        // into slot 1 but does not clear the gun from slot 0.
        hull.DefaultConfigurations[1].Items = {0, kPod + 1};
        Ship::SetPENodeCount(row, 1);
        Ship::SetTurretNodeCount(row, 1);
        hull.TurretNodes[0].MinAngle = 10;
        hull.TurretNodes[0].MaxAngle = -3; // both limited: (10 + -3) / 2 truncates to 3
        ParticleEmitterTypes::Types[0].LifeTimeMin = 5;
        ParticleEmitterTypes::Types[0].LifeTimeMax = 50;
        return row;
    }
};

// Both sides start from the same seed. The order is armour, emitter, turret, slots, cargo,
// configuration, fraction, heading, turn, speed, timers; a draw added to or moved within
// Ship::Create has to be added or moved here as well.
TEST_F(ShipTest, CreateDrawsInItsOrderAndLeavesTheGeneratorAsAReplayDoes) {
    const int32_t type = FullHull();
    for (int32_t seed : {1, 77, 4242}) {
        SeedRnd(seed);
        std::shared_ptr<Ship> ship = Ship::Create(type, 30, -40);
        ASSERT_NE(ship, nullptr);
        const int32_t after = RndSeed();

        // The same draws, written out by hand.
        SeedRnd(seed);
        const float armor = static_cast<float>(Rand(50, 100));
        Rand(5, 50); // the emitter's lifetime
        // The node turret makes four draws of its own. The first is its target search timer,
        // compared further down; the other three are repeated to keep the sequence in step.
        const float search = Rnd(0, General.GNATDelay);
        Rnd(0, General.GNATDelay);
        Rnd(0, static_cast<float>(General.AISwitchWeaponTimer));
        Rnd(0, General.ItemUsageDelay);
        // The weights of slot 0 sum to 5, so r has six values, 0 to 5. The first entry whose
        // running sum reaches r wins; for r = 0 that is entry 0 even with weight 0.
        const int32_t r0 = Rand(0, 5);
        const int32_t r1 = Rand(0, 2);
        const int32_t ore = Rand(2, 4);
        // Commodities without a default amount are drawn too, as Rand(0, 0). With the fixture's
        // five types that is four calls after the one for ore, and a further type would add one.
        for (int32_t c = 1; c < Commodity::TypeCount(); ++c)
            Rand(0, 0);
        const int32_t rc = Rand(0, 4);
        const int32_t fractionPick = Rand(1, 3);
        const float angle = Rnd(0, 360);
        const float turn = Rnd(-1, 1);
        const float v = Rnd(2, 4);
        std::vector<float> timers;
        // The delays stand in the order in which the timers are drawn. The list of timers further
        // down has to keep the same order, or a timer is compared with a draw made for another.
        for (float delay :
             {General.GNATDelay, General.GNFSDelay, General.HMEDelay, General.ItemUsageDelay,
              General.ActivityCheckDelay, General.GNCDelay, General.IABWDelay, General.IABSDelay,
              General.GNCCDelay, static_cast<float>(General.EnemyNearCheckDelay), General.EvadeShipColDelay})
            timers.push_back(Rnd(0, delay));
        // Matching fields are not enough: a surplus draw at the end would leave them right and
        // still shift the random numbers that follow. Comparing the seeds catches that.
        EXPECT_EQ(RndSeed(), after) << "seed " << seed;

        EXPECT_EQ(ship->Armor, armor);
        EXPECT_EQ(ship->Energy, 80);
        const bool configurationOne = rc > 1; // weights 1 and 3
        EXPECT_EQ(ship->EquipSlotContent[0], r0 == 0 ? 0 : kGun + 1)
            << "weight 0 for empty, yet r = 0 is empty";
        const bool podBySlot = r1 > 1;
        // Two ways lead to the pod. With rc = 1 and r1 = 2 the first configuration leaves the
        // slot's own pod; with rc = 3 and r1 = 0 the second puts it into a slot drawn empty.
        EXPECT_EQ(ship->EquipSlotContent[1], configurationOne || podBySlot ? kPod + 1 : 0);
        EXPECT_EQ(ship->CountInCargo(kOre), ore);
        EXPECT_EQ(ship->Fraction, std::vector<int32_t>({0, 2, 1})[static_cast<size_t>(fractionPick - 1)]);
        EXPECT_EQ(ship->HasAI, std::vector<int32_t>({1, 2, 4})[static_cast<size_t>(ship->Fraction)]);
        EXPECT_EQ(ship->Angle, angle);
        EXPECT_EQ(ship->TurnSpeed, turn);
        EXPECT_EQ(ship->SollSpeed, v);
        EXPECT_EQ(ship->SpeedTemp, v);
        // The sine goes to x, so heading 0 has no x speed; at 90 degrees and v = 3 XSpeed is 3.
        EXPECT_FLOAT_EQ(ship->XSpeed, static_cast<float>(v * std::sin(Radians(angle))));
        const std::vector<float> got = {ship->GNATTimer,
                                        ship->GNFSTimer,
                                        ship->HMETimer,
                                        ship->ItemUsageTimer,
                                        ship->ActivityCheckTimer,
                                        ship->GNCTimer,
                                        ship->AttackedByWeaponTimer,
                                        ship->AttackedByShipTimer,
                                        ship->GNCCTimer,
                                        ship->EnemyNearTimer,
                                        ship->EvadeShipColTimer};
        EXPECT_EQ(got, timers);
        ASSERT_EQ(ship->TurretList.ItemCount, 1);
        EXPECT_EQ(ship->TurretList.Items[0]->TargetSearchTimer, search);
        EXPECT_EQ(ship->TurretList.Items[0]->Angle, 3.0f);
        EXPECT_EQ(ship->TurretList.Items[0]->IniNum, 1);
        // The emitter may sit in either layer, so the sum is checked.
        EXPECT_EQ(ship->EmitterLayers[0].ItemCount + ship->EmitterLayers[1].ItemCount, 1);
        EXPECT_EQ(ship->UpdateState, 1) << "active from the start";
        EXPECT_EQ(ship->CurrentMass, 10);
    }
}

// Applies the same type to a live ship by two routes. SetType renews the cargo and clears the
// control state, while ReapplyType rebuilds emitters and turrets and leaves equipment and cargo
// alone.
TEST_F(ShipTest, SetTypeTwiceGivesFreshDefaultsWithoutDuplicatesAndEndsADeathSequence) {
    const int32_t type = FullHull();
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    ship->CurrentDeathSequence = 2;
    ship->NoControl = 1;
    ship->SollSpeed = 50;
    ship->SetType(type);
    EXPECT_EQ(ship->CurrentDeathSequence, 0);
    EXPECT_EQ(ship->NoControl, 0);
    // A fresh draw would have given 2 to 4, so the wanted speed survives SetType apart from the
    // limit.
    EXPECT_EQ(ship->SollSpeed, 9) << "cut to MaxSpeed";
    EXPECT_EQ(ship->TurretList.ItemCount, 1);
    EXPECT_EQ(ship->EmitterLayers[0].ItemCount + ship->EmitterLayers[1].ItemCount, 1);
    // The old cargo goes before the defaults are added: two helpings of ore together could reach
    // 8.
    EXPECT_GE(ship->CountInCargo(kOre), 2);
    EXPECT_LE(ship->CountInCargo(kOre), 4);

    // Node angles: -1 on either side faces the heading.
    Hull(type).TurretNodes[0].MinAngle = -1;
    ship->ReapplyType(type);
    // MaxAngle is still -3 here. A single -1 is enough to drop the middle angle, which would have
    // been (-1 + -3) / 2 = -2; the -3 alone counted as an ordinary limit in the first test.
    EXPECT_EQ(ship->TurretList.Items[0]->Angle, 0.0f);
    const int32_t seed = RndSeed();
    const int32_t slots = ship->EquipSlotContent[1], ore = ship->CountInCargo(kOre);
    ship->ReapplyType(type);
    const int32_t after = RndSeed();
    SeedRnd(seed);
    Rand(5, 50); // only the new emitter's and node turret's own draws
    // The bounds differ from the turret's real delays because just the number of draws matters:
    // the seeds are compared, and the range does not affect how the generator moves on.
    for (int i = 0; i < 4; ++i)
        Rnd(0, 1);
    EXPECT_EQ(RndSeed(), after);
    EXPECT_EQ(ship->EquipSlotContent[1], slots) << "equipment and cargo stay";
    EXPECT_EQ(ship->CountInCargo(kOre), ore);

    const int32_t other = ship->TypeIndex;
    ship->SetType(99);
    EXPECT_EQ(ship->TypeIndex, other) << "a type outside the table changes nothing";
    EXPECT_EQ(Ship::Create(99, 0, 0), nullptr);
}

// Values go out in steps of 3 from 2, so the n-th is 3n - 1, and ShipZOrderNext leads to the next
// free one. Freeing a smaller value lowers it; handing one out moves it up to the next value that
// no ship holds.
TEST_F(ShipTest, DrawOrdersAreHandedOutSpacedAndFreedOnesComeBackLowestFirst) {
    const int32_t type = AddHull(1, 1, 0);
    // A static counter, set here so that the numbers below do not depend on ships made earlier.
    // The first ship still gets 2, not 0.
    Ship::ShipZOrderNext = 0;
    std::vector<std::shared_ptr<Ship>> ships;
    for (int i = 0; i < 4; ++i)
        ships.push_back(Ship::Create(type, 0, 0));
    EXPECT_EQ(ships[0]->ZOrder, 2);
    EXPECT_EQ(ships[1]->ZOrder, 5);
    EXPECT_EQ(ships[2]->ZOrder, 8);
    EXPECT_EQ(ships[3]->ZOrder, 11);
    EXPECT_EQ(Ship::ShipZOrderNext, 14);

    EXPECT_EQ(ships[1]->SetActive(0), 1);
    EXPECT_EQ(ships[1]->ZOrder, 0);
    EXPECT_EQ(Ship::ShipZOrderNext, 5);
    ships[3]->Remove();
    EXPECT_EQ(Ship::ShipZOrderNext, 5) << "11 is above 5";
    std::shared_ptr<Ship> late = Ship::Create(type, 0, 0);
    EXPECT_EQ(late->ZOrder, 5) << "the freed value again";
    // From 5 the search steps to 8, which ships[2] has, and on to 11, free since ships[3] was
    // removed.
    EXPECT_EQ(Ship::ShipZOrderNext, 11) << "8 is held";
    EXPECT_EQ(Ship::GetZOrderBase(1), 2);
    EXPECT_EQ(Ship::GetZOrderBase(4), 11);

    // Removing twice changes the lists once.
    const int32_t ships0 = Ship::ShipList.ItemCount, active0 = Ship::ActiveShipList.ItemCount;
    late->Remove();
    late->Remove();
    EXPECT_EQ(Ship::ShipList.ItemCount, ships0 - 1);
    EXPECT_EQ(Ship::ActiveShipList.ItemCount, active0 - 1);
}

// Deactivation gives a draw order back by lowering ShipZOrderNext to it. A value of 0 or below was
// not handed out by the counter, so lowering it to -4 would give later ships numbers off the 2, 5,
// 8 grid.
TEST_F(ShipTest, DeactivatingAShipWithoutADrawOrderOfItsOwnLeavesTheNextOneAlone) {
    const int32_t type = AddHull(1, 1, 0);
    Ship::ShipZOrderNext = 0;
    std::shared_ptr<Ship> first = Ship::Create(type, 0, 0);
    std::shared_ptr<Ship> second = Ship::Create(type, 0, 0);
    // A map may give a ship any draw order, 0 and below included.
    for (int32_t z : {0, -4}) {
        const int32_t next = Ship::ShipZOrderNext;
        second->SetZOrder(z);
        second->SetActive(0);
        EXPECT_EQ(Ship::ShipZOrderNext, next) << z;
        second->SetActive(1);
    }
    EXPECT_EQ(first->ZOrder, 2);
}

// Two ships that own each other keep their reference counts above zero after the world lets go of
// them. ClearWorld has to cut these links; a new owning field in Ship needs an entry in the list
// below.
TEST_F(ShipTest, ShipsThatHoldEachOtherAreFreedWhenTheWorldIsCleared) {
    const int32_t type = AddHull(1, 1, 0);
    // Each way one ship can hold another, both ways round, and a ship that
    // holds itself.
    const std::vector<std::function<void(Ship&, const std::shared_ptr<Ship>&)>> holds = {
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.ScannerSelect = o; },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.ActivityTarget = o; },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.AITarget = o; },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.SpawnParent = o; },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.Attackers.AddLast(o); },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.AddWayPoint(0, 0, o, 0, 0); },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.AddWayPoint(0, 0, o, 1, 0); },
        [](Ship& s, const std::shared_ptr<Ship>& o) { s.GNATCache = o; },
    };
    for (size_t i = 0; i < holds.size(); ++i) {
        std::shared_ptr<Ship> a = Ship::Create(type, 0, 0);
        std::shared_ptr<Ship> b = Ship::Create(type, 50, 0);
        std::shared_ptr<Ship> lone = Ship::Create(type, 90, 0);
        holds[i](*a, b);
        holds[i](*b, a);
        holds[i](*lone, lone);
        // Weak pointers watch the ships without owning them. The local shared pointers are dropped
        // before ClearWorld, as they would otherwise keep the ships alive and fail the check.
        const std::weak_ptr<Ship> wa = a, wb = b, wl = lone;
        a.reset();
        b.reset();
        lone.reset();
        ClearWorld();
        EXPECT_TRUE(wa.expired() && wb.expired() && wl.expired()) << "way " << i;
    }
}

TEST_F(ShipTest, FractionDefaultsFollowTheFractionUnlessAPlayerFlies) {
    const int32_t type = FullHull();
    Hull(type).DefaultAdditionalBehaviour = {0, 1, 0};
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    // The ship may already have drawn fraction 1; the expected values are the same then, since
    // they are read from the type's lists at index 1 either way.
    ship->SetFraction(1, 1);
    EXPECT_EQ(ship->HasAI, 2);
    EXPECT_EQ(ship->AdditionalBehaviour, 1);
    // 99 is in none of the lists, so it shows whether the defaults were written again.
    ship->HasAI = 99;
    ship->SetFraction(1, 1);
    EXPECT_EQ(ship->HasAI, 99) << "the same fraction changes nothing";
    auto player = Player::Create(nullptr);
    // Taking control moves HasAI into DeactivatedHasAI and leaves 0 behind. Fraction 2 would
    // otherwise bring 4 and set the AI going while the player flies.
    player->SetControlObject(ship);
    ship->SetFraction(2, 1);
    EXPECT_EQ(ship->Fraction, 2);
    EXPECT_EQ(ship->HasAI, 0) << "parked by the player; the defaults do not come back";
    EXPECT_EQ(ship->DeactivatedHasAI, 99);

    Hull(type).Fractions = {0};
    General.FractionDefault = 2;
    EXPECT_EQ(Ship::Create(type, 0, 0)->Fraction, 2);
}

// In mode 0 the sign of the fourth argument picks the shape: 0 is the exact point, negative a
// square of that half side, positive a circle of that radius. In mode 1 it limits the search for a
// station in the same way, with 0 for no limit, and the fifth argument spreads the ship around the
// station found.
TEST_F(ShipTest, SpawnPlacesAroundAPointOrAStationOfTheFraction) {
    const int32_t type = AddHull(1, 1, 0);
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    ship->SetFraction(1, 0);
    for (int32_t i = 0; i < 200; ++i) {
        ship->Spawn(0, 100, 200, 0, 0);
        EXPECT_EQ(ship->XPos, 100);
        EXPECT_EQ(ship->YPos, 200);
        ship->Spawn(0, 100, 200, -10, 0);
        EXPECT_LE(std::abs(ship->XPos - 100), 10);
        EXPECT_LE(std::abs(ship->YPos - 200), 10);
        ship->Spawn(0, 100, 200, 10, 0);
        EXPECT_LE(GetDistanceInt(ship->GetX(), ship->GetY(), 100, 200), 10);
    }
    // x is drawn first.
    SeedRnd(5);
    ship->Spawn(0, 0, 0, -1000, 0);
    SeedRnd(5);
    // Two statements rather than one expression, so that the x draw is sure to come before the y
    // draw.
    EXPECT_EQ(ship->XPos, static_cast<float>(Rand(-1000, 1000)));
    EXPECT_EQ(ship->YPos, static_cast<float>(Rand(-1000, 1000)));
    // Adding 5 to the first or taking 5 from the second leaves the 32-bit range, so the bounds of
    // the draw cannot be formed by plain int arithmetic.
    EXPECT_EQ(ship->Spawn(0, 2147483647, -2147483647 - 1, -5, 0), 1) << "no overflow at the edges";

    EXPECT_EQ(ship->Spawn(1, 0, 0, 0, 0), 0) << "no station";
    Station::AddType("DOCK");
    std::shared_ptr<Station> foreign = Station::Create(0, 500, 0);
    // Nearer than the right station but of another fraction; if it counted, the search with radius
    // 4999 would succeed.
    foreign->Fraction = 2;
    std::shared_ptr<Station> near = Station::Create(0, 3000, 4000);
    near->Fraction = 1;
    EXPECT_EQ(ship->Spawn(1, 0, 0, 4999, 0), 0) << "out of the radius";
    // The station lies at distance 5000, so a circle includes its edge. The square further down
    // does not: |dy| = 4000 passes with 4001 and fails with 4000.
    EXPECT_EQ(ship->Spawn(1, 0, 0, 5000, 0), 1);
    EXPECT_EQ(ship->XPos, 3000);
    EXPECT_EQ(ship->YPos, 4000);
    EXPECT_EQ(ship->Spawn(1, 0, 0, -4001, 20), 1) << "a square radius";
    EXPECT_LE(GetDistanceInt(ship->GetX(), ship->GetY(), 3000, 4000), 20);
    EXPECT_EQ(ship->Spawn(1, 0, 0, -4000, 0), 0);
    EXPECT_EQ(ship->Spawn(1, 0, 0, 0, -7), 1);
    EXPECT_LE(std::abs(ship->XPos - 3000), 7);
}

// Stations made by their types, their fractions drawn from the types' lists:
// the candidates are the ship's fraction's stations in the radius, in the
// order they were made (inactive ones too, removed ones never), and one draw
// picks among them before the spread's draws.
TEST_F(ShipTest, SpawnNearAStationPicksOneOfItsFractionsStationsByOneDraw) {
    const int32_t type = AddHull(1, 1, 0);
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    ship->SetFraction(1, 0);
    Station::AddType("DOCK");
    Station::AddType("OUTPOST");
    // The length comes first here too: one fraction per type, 1 and 2, so the station's random
    // draw has a known result.
    Station::Types[0].Fractions = {1, 1};
    Station::Types[1].Fractions = {1, 2};
    const std::shared_ptr<Station> west = Station::Create(0, -1000, 0);
    const std::shared_ptr<Station> foreign = Station::Create(1, 0, 500);
    const std::shared_ptr<Station> gone = Station::Create(0, 0, -800);
    const std::shared_ptr<Station> east = Station::Create(0, 1500, 0);
    const std::shared_ptr<Station> asleep = Station::Create(0, 0, 900);
    const std::shared_ptr<Station> far = Station::Create(0, 40000, 0);
    ASSERT_EQ(foreign->Fraction, 2);
    ASSERT_EQ(west->Fraction, 1);
    gone->Remove();
    asleep->SetActive(0);
    // The pick is an index into this order. Left out are foreign by its fraction, gone as removed,
    // and far, which at 40000 is beyond the radius of 2000.
    const std::vector<std::shared_ptr<Station>> candidates{west, east, asleep};

    std::vector<int> picked(candidates.size(), 0);
    SeedRnd(31);
    for (int32_t round = 0; round < 60; ++round) {
        // The saved seed lets the replay start where Spawn started. The replay itself moves the
        // generator on, so the next round gets a new pick.
        SaveRndSeed();
        ASSERT_EQ(ship->Spawn(1, 0, 0, 2000, 0), 1);
        RestoreRndSeed();
        const std::shared_ptr<Station>& expected = candidates[static_cast<size_t>(Rand(1, 3) - 1)];
        ASSERT_EQ(ship->XPos, expected->XPos) << "round " << round;
        ASSERT_EQ(ship->YPos, expected->YPos) << "round " << round;
        // expected is a reference into candidates, so its address minus the start of the array is
        // the index; a copy of the shared pointer would break this.
        ++picked[static_cast<size_t>(&expected - candidates.data())];

        // A positive spread: the pick, then square draws until one lies within it.
        SaveRndSeed();
        ASSERT_EQ(ship->Spawn(1, 0, 0, 2000, 25), 1);
        const float x = ship->XPos, y = ship->YPos;
        RestoreRndSeed();
        const std::shared_ptr<Station>& near = candidates[static_cast<size_t>(Rand(1, 3) - 1)];
        int32_t px = 0, py = 0;
        // A corner such as (25, 25) lies about 35 away and is drawn again. The number of draws
        // varies, so the loop has to use the same test as Spawn, with x before y.
        do {
            px = Rand(near->GetX() - 25, near->GetX() + 25);
            py = Rand(near->GetY() - 25, near->GetY() + 25);
        } while (GetDistanceInt(px, py, near->GetX(), near->GetY()) > 25);
        ASSERT_EQ(x, static_cast<float>(px)) << "round " << round;
        ASSERT_EQ(y, static_cast<float>(py)) << "round " << round;
    }
    // 60 rounds over three candidates give about 20 each; more than 5 leaves wide room, and the
    // fixed seed makes the result repeatable.
    for (size_t i = 0; i < picked.size(); ++i)
        EXPECT_GT(picked[i], 5) << "candidate " << i << " is drawn about a third of the time";

    // The radius decides who stands: only the far station, in a square reaching past it.
    EXPECT_EQ(ship->Spawn(1, 40000, 10, -11, 0), 1);
    EXPECT_EQ(ship->XPos, 40000);
    EXPECT_EQ(ship->Spawn(1, 40000, 10, -10, 0), 0) << "|dy| must be below the half-side";
    ship->SetFraction(3, 0);
    EXPECT_EQ(ship->Spawn(1, 0, 0, 0, 0), 0) << "a fraction without stations";
    EXPECT_EQ(ship->XPos, 40000) << "no candidate leaves the ship where it was";
}

// A ship counts with its type's PopulationCount, so two ships of 3 make 6. The total and the
// fraction counts are kept under a timer each.
TEST_F(ShipTest, PopulationsAreCachedCountsOfTheShipsInSpace) {
    const int32_t type = AddHull(1, 1, 0);
    Hull(type).PopulationCount = 3;
    General.PopulationCountDelay = 100;
    std::shared_ptr<Ship> a = Ship::Create(type, 0, 0), b = Ship::Create(type, 0, 0);
    a->SetFraction(0, 0);
    b->SetFraction(2, 0);
    Ship::ResetPopulationTimers();
    EXPECT_EQ(Ship::GetPopulation(), 6);
    EXPECT_EQ(Ship::GetFractionPopulation(2), 3);
    EXPECT_EQ(Ship::GetFractionPopulation(1), 0);
    EXPECT_EQ(Ship::GetFractionPopulation(7), 0);
    // A landed ship is in no ship list; the cache holds until the delay.
    Ship::ShipList.Remove(b.get());
    EXPECT_EQ(Ship::GetPopulation(), 6) << "cached";
    // One past the delay of 100, set by hand in place of waiting; both timers are set because the
    // two counts expire separately.
    Ship::PopulationTimer = 101;
    Ship::FractionPopulationTimer = 101;
    EXPECT_EQ(Ship::GetPopulation(), 3);
    EXPECT_EQ(Ship::GetFractionPopulation(2), 0);
}

TEST_F(ShipTest, MassFactorsScaleAgilityAndAZeroFactorIsLoggedNotApplied) {
    const int32_t type = AddHull(1, 1, 0);
    Hull(type).AgilityValue = 10;
    Hull(type).TypeName = "Tug";
    std::shared_ptr<Ship> ship = Ship::Create(type, 0, 0);
    ship->Name = "Bob";
    // Drops the lines logged so far, because the check at the end demands exactly the two
    // warnings.
    TakeLogLines();
    // Mass goes from 10 to 20, so agility falls from 10 to 5, and unsetting divides again. A
    // factor of 0 would wipe out the mass and then divide by zero.
    ship->SetMassMult(2);
    EXPECT_EQ(ship->GetAgility(), 5);
    ship->UnsetMassMult(2);
    EXPECT_EQ(ship->GetAgility(), 10);
    ship->SetMassMult(0);
    ship->UnsetMassMult(0);
    EXPECT_EQ(ship->CurrentMass, 10);
    EXPECT_THAT(TakeLogLines(), ::testing::ElementsAre("WARNING: Bob, Tug --> SetMassMult(0)",
                                                       "WARNING: Bob, Tug --> UnsetMassMult(0)"));
}

TEST_F(ShipTest, NearestShipAndTheSpawnParentRule) {
    const int32_t type = AddHull(1, 1, 0);
    std::shared_ptr<Ship> only = Ship::Create(type, 30, 40);
    int32_t dist = 0;
    // With no other ship the excluded one is returned, so a caller has to be ready to get it back.
    EXPECT_EQ(Ship::GetNearest(0, 0, dist, only.get()), only) << "the only ship, even excluded";
    EXPECT_EQ(dist, 50);
    std::shared_ptr<Ship> far = Ship::Create(type, 300, 400);
    EXPECT_EQ(Ship::GetNearest(0, 0, dist, only.get()), far);
    EXPECT_EQ(dist, 500);

    EXPECT_EQ(only->CollidesWithSpawnParent(), 1);
    only->SpawnParent = far;
    ProjectileTypes::AddType("DRONE");
    ProjectileTypes::Types[0].NoSpawnParentColTime = 100;
    // Type 0 is DRONE, whose time of 100 keeps the pair apart at first: at LifeTime 0 they do not
    // collide, at 101 they do.
    only->SpawnProjType = 0;
    EXPECT_EQ(only->CollidesWithSpawnParent(), 0);
    only->LifeTime = 101;
    EXPECT_EQ(only->CollidesWithSpawnParent(), 1);
    // This activity outweighs the time limit: LifeTime is still 101, yet the pair no longer
    // collides.
    only->CurrentActivity = static_cast<uint8_t>(AIActivity::ReturnToParent);
    EXPECT_EQ(only->CollidesWithSpawnParent(), 0);
}

TEST_F(ShipTest, ACopyHasItsOwnListsTurretsAndWaypointsButSharesTargets) {
    const int32_t type = FullHull();
    std::shared_ptr<Ship> source = Ship::Create(type, 0, 0);
    // The target has a turret and cargo of its own before the copy, so the copy has to replace
    // them. Adding to them would leave two turrets.
    std::shared_ptr<Ship> target = Ship::Create(type, 0, 0);
    source->AddWayPoint(5, 6, nullptr, 1, 0);
    const std::shared_ptr<GameObject> mark = Plain();
    source->ScannerSelect = mark;
    source->LifeTime = 77;
    source->SetCargo(3, 2, kOre, 0, nullptr, -1, 0);
    source->CopyShipTo(*target);
    ASSERT_EQ(target->WayPoints.size(), 1u);
    // Separate objects with equal contents: with a shared one, moving a waypoint of one ship would
    // move the other's.
    EXPECT_NE(target->WayPoints[0], source->WayPoints[0]);
    EXPECT_EQ(target->WayPoints[0]->XPos, 5);
    EXPECT_EQ(target->ScannerSelect, mark);
    EXPECT_EQ(target->LifeTime, 0) << "not copied";
    EXPECT_EQ(target->CargoContent, source->CargoContent);
    EXPECT_EQ(target->CountInCargo(-1), source->CountInCargo(-1));
    ASSERT_EQ(target->TurretList.ItemCount, 1);
    EXPECT_NE(target->TurretList.Items[0], source->TurretList.Items[0]);
    EXPECT_EQ(target->TurretList.Items[0]->IniNum, 1);
}

} // namespace
