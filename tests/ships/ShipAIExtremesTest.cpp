// Every number the pilot reads from data (ship type columns, use modes, the
// spawning shot's rules and the GENERAL settings), one at a time at its
// extremes, in a reach where every activity has something to do: no signed
// overflow, no division by zero, no index out of range, no endless loop; the
// danger stays within its bounds and play goes on.
#include "ships/ShipAITestSupport.h"

#include "core/Settings.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Builds a small battle around the fixture's two warring fractions and replays it once for each
// pair of data column and extreme value. SetUp fills the type rows with moderate numbers that give
// the pilots reasons to fight, collect, mine, dodge and fly home. The test then clears the world,
// changes one number, calls Reach to place the ships under that number, runs 40 frames and puts
// the rows back from copies. The type tables are shared state that outlives the world reset, so
// each round depends on that restoring step.
class ShipAIExtremesTest : public ShipAIFixture {
  protected:
    void SetUp() override {
        ShipAIFixture::SetUp();
        Com(kOre).Collectable = 1;
        dock = AddStationType();
        Dock(dock).IsDock = 1;
        // The copy is taken before the fighter numbers below are set, so the rock keeps the plain
        // fixture row and gets only the shape, the collision flag and AIMineable.
        rock = CopyHull();
        Hull(rock).AIMineable = 1;
        // Hulls that meet: the pilots see collision threats.
        const int32_t shape = AddCircleShape(20);
        for (int32_t t : {hull, rock}) {
            // The row stores the shape number plus one, as EmitProjectile does with projectile
            // types.
            Hull(t).ColShape = shape + 1;
            Hull(t).ShipCollision = 1;
        }
        General.EvadeShipColRadius = 5000;
        // The reference is taken after CopyHull has added its row, because a table that grows may
        // move its rows.
        ShipRow& h = Hull(hull);
        h.CanCollectCommodities = 1;
        h.MaxSpeed = 6;
        h.SpeedAcc = 2;
        h.MaxTurnSpeed = 8;
        h.TurnAcc = 4;
        h.AICommodityCollectRange2 = 400;
        h.AttackTargetAbortRadius = 4000;
        h.AttackInnerDist = 100;
        h.AttackOuterDist = 400;
        h.TargettingAccuracy = 2;
        h.WayPointRadius = 500;
        h.HomeStationRadius = 1500;
        h.WayPointTargetDist = 40;
        h.BrakeDistMult = 1;
        // With MaxArmor at 100, a ship at 15 armor lies between the two limits, above 10 percent
        // and below 20; the first red ship starts there.
        h.AINoFightArmorPercent = 10;
        h.AINoAttackArmorPercent = 20;
        // The three items share out usage bits 0 to 6 without overlap: the laser has 5 and 6, the
        // gun 1 and 3, the pod 0, 2 and 4.
        Mode(kLaser).AIItemUsage = (1 << 5) | (1 << 6);
        // One entry per ship type. This must follow CopyHull, or the list would be one short for
        // the rock's type.
        Mode(kLaser).AIUsageWeaponAgainst.assign(static_cast<size_t>(Ship::TypeCount()), 1);
        Mode(kGun).AIItemUsage = (1 << 1) | (1 << 3);
        Mode(kGun).AIUsageWeaponAgainst.assign(static_cast<size_t>(Ship::TypeCount()), 1);
        Mode(kPod).AIItemUsage = (1 << 0) | (1 << 2) | (1 << 4);
        Mode(kPod).AIUsageLowArmor = 50;
        Mode(kPod).AIUsageFrequencyMin = 10;
        Mode(kPod).AIUsageFrequencyMax = 100;
        // 63 sets the six lowest bits, so each of those return rules is on at once.
        Projectile::Types[static_cast<size_t>(bolt)].SpawnReturnRules = 63;
        Projectile::Types[static_cast<size_t>(bolt)].ShipSettings = 8 | 16;
    }

    // A small reach: a dock, two fighters of each side on a collision
    // course, a launched fighter on its way home, a rock with a miner, and
    // loose ore.
    void Reach() {
        MakeStation(dock, 0, -900);
        const std::vector<int32_t> fit{kGun, kLaser, kPod};
        // 8191, the bits 0 to 12. Only the first red and the first blue ship keep the Trade bit;
        // the other fighters have it masked out.
        constexpr int32_t kEvery = (1 << 13) - 1;
        std::shared_ptr<Ship> red = Make(kRed, 0, 0, kEvery, fit);
        red->SmartTargetting = 0xFF;
        red->Armor = 15;
        // Starting at 200 leaves only 50 below the upper bound of 250 that the test checks, so
        // added danger soon presses against it.
        Make(kRed, -150, 60, kEvery & ~(1 << ShipAI::Trade), fit)->DangerLevel = 200;
        std::shared_ptr<Ship> blue = Make(kBlue, 250, 0, kEvery, fit);
        blue->Angle = 270;
        // Blue starts at x 250 and moves towards red at x 0, which gives both pilots a collision
        // threat.
        blue->XSpeed = -3;
        // Make leaves SmartTargetting at 0, so the reach holds ships with no bits, the low three
        // and all eight.
        Make(kBlue, 400, 300, kEvery & ~(1 << ShipAI::Trade), fit)->SmartTargetting = 0x07;
        std::shared_ptr<Ship> child = Make(kRed, 600, 0, kEvery & ~(1 << ShipAI::Trade), {kGun});
        child->SpawnParent = red;
        // This ties the child to the bolt row, whose SpawnReturnRules, ShipSettings and LifeTime
        // the test varies.
        child->SpawnProjType = bolt;
        child->SpawnEquipSlotNum = 0;
        child->SpawnComType = kGun;
        child->LifeTime = 5000;
        // The rock has no AI and no items. It lies 200 from the miner below, inside the laser's
        // normal range of 500.
        Make(kGreen, 0, 300, 0, {}, rock);
        Make(kGreen, 0, 500, 1 << ShipAI::Mine, {kLaser});
        for (int i = 0; i < 4; ++i)
            Commodity::Create(kOre, 100 * i - 150, 150);
        // Runs after the last ship is made, so the aggregates cover the whole reach.
        Ship::UpdateListAggregates();
    }

    int32_t dock = 0, rock = 0;
};

TEST_F(ShipAIExtremesTest, ThePilotFliesThroughEveryNumberOfItsDataAtItsExtremes) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Value {
        int32_t i;
        float f;
    };
    // Each setter uses one half of a pair. 3.0e38 is still finite, but doubling it overflows a
    // float to infinity.
    const Value values[] = {{0, 0}, {-1, -1}, {INT_MAX, 3.0e38f}, {INT_MIN, nan}, {1, inf}, {7, -inf}};
    // The cast keeps the low eight bits, so byte columns receive 0, 255, 255, 0, 1 and 7 from the
    // six values.
    const auto u8 = [](int32_t i) { return static_cast<uint8_t>(i); };
    ShipRow& h = Hull(hull);
    ProjectileRow& shot = Projectile::Types[static_cast<size_t>(bolt)];
    struct Knob {
        const char* Name;
        std::function<void(int32_t, float)> Set;
    };
    // The setters write through h and shot into the live rows, so no type may be added while this
    // table is in use.
    const std::vector<Knob> knobs{
        {"AIFightBehaviour", [&](int32_t i, float) { h.AIFightBehaviour = u8(i); }},
        {"AIFightWithoutWeapon", [&](int32_t i, float) { h.AIFightWithoutWeapon = u8(i); }},
        {"AIFixedAttackTarget", [&](int32_t i, float) { h.AIFixedAttackTarget = u8(i); }},
        {"AICollectBehaviour", [&](int32_t i, float) { h.AICollectBehaviour = u8(i); }},
        {"MaxArmor", [&](int32_t i, float) { h.MaxArmor = i; }},
        {"AINoFightArmorPercent", [&](int32_t i, float) { h.AINoFightArmorPercent = i; }},
        {"AINoAttackArmorPercent", [&](int32_t i, float) { h.AINoAttackArmorPercent = i; }},
        {"AttackTargetGetRadius", [&](int32_t i, float) { h.AttackTargetGetRadius = i; }},
        {"DefendTargetGetRadius", [&](int32_t i, float) { h.DefendTargetGetRadius = i; }},
        {"AttackTargetAbortRadius", [&](int32_t i, float) { h.AttackTargetAbortRadius = i; }},
        {"AICommodityCollectRange", [&](int32_t i, float) { h.AICommodityCollectRange = i; }},
        {"AICommodityCollectRange2", [&](int32_t i, float) { h.AICommodityCollectRange2 = i; }},
        {"AttackInnerDist", [&](int32_t i, float) { h.AttackInnerDist = i; }},
        {"AttackOuterDist", [&](int32_t i, float) { h.AttackOuterDist = i; }},
        {"WayPointRadius", [&](int32_t i, float) { h.WayPointRadius = i; }},
        {"HomeStationRadius", [&](int32_t i, float) { h.HomeStationRadius = i; }},
        {"WayPointTargetDist", [&](int32_t i, float) { h.WayPointTargetDist = i; }},
        {"AgilityValue", [&](int32_t i, float) { h.AgilityValue = i; }},
        {"TargettingAccuracy", [&](int32_t, float f) { h.TargettingAccuracy = f; }},
        {"BrakeDistMult", [&](int32_t, float f) { h.BrakeDistMult = f; }},
        {"MaxSpeed", [&](int32_t, float f) { h.MaxSpeed = f; }},
        {"NoEngine", [&](int32_t i, float) { h.NoEngine = u8(i); }},
        {"SpecialColTargetting", [&](int32_t i, float) { h.SpecialColTargetting = u8(i); }},
        {"SpawnReturnRules", [&](int32_t i, float) { shot.SpawnReturnRules = u8(i); }},
        {"ShipSettings", [&](int32_t i, float) { shot.ShipSettings = u8(i); }},
        {"LifeTime", [&](int32_t i, float) { shot.LifeTime = i; }},
        {"ActivateType",
         [&](int32_t i, float) {
             for (int32_t item : {kGun, kLaser, kPod})
                 Mode(item).ActivateType = u8(i);
         }},
        {"AIItemUsage",
         [&](int32_t i, float) {
             // 0 takes every use away while the items stay in their slots; -1 sets every bit,
             // including ones no item normally has.
             for (int32_t item : {kGun, kLaser, kPod})
                 Mode(item).AIItemUsage = i;
         }},
        {"AIUsageLowArmor", [&](int32_t, float f) { Mode(kPod).AIUsageLowArmor = f; }},
        {"AIUsageMaxSpeed",
         [&](int32_t, float f) {
             for (int32_t item : {kGun, kLaser, kPod})
                 Mode(item).AIUsageMaxSpeed = f;
         }},
        {"AIUsageFrequency",
         [&](int32_t i, float) {
             Mode(kPod).AIUsageFrequencyMin = i;
             // Negating turns the range round: 7 gives a minimum of 7 and a maximum of -7. INT_MIN
             // has no positive counterpart in 32 bits, so it is paired with INT_MAX instead.
             Mode(kPod).AIUsageFrequencyMax = i == INT_MIN ? INT_MAX : -i;
         }},
        {"AIWeaponMinRange",
         [&](int32_t i, float) {
             // INT_MAX puts the minimum above each item's maximum, an empty range.
             for (int32_t item : {kGun, kLaser, kPod})
                 Mode(item).AIWeaponMinRange = i;
         }},
        {"AIWeaponMaxRange",
         [&](int32_t i, float) {
             for (int32_t item : {kGun, kLaser, kPod})
                 Mode(item).AIWeaponMaxRange = i;
         }},
        {"AIWeaponAngleDif",
         [&](int32_t, float f) {
             // The pod is left out here because it shoots nothing.
             for (int32_t item : {kGun, kLaser})
                 Mode(item).AIWeaponAngleDif = f;
         }},
        {"AIUsageWeaponAgainst",
         [&](int32_t i, float) {
             // Only the values change; the list keeps one entry per ship type, so indexing by type
             // stays in range.
             for (int32_t item : {kGun, kLaser})
                 Mode(item).AIUsageWeaponAgainst.assign(static_cast<size_t>(Ship::TypeCount()), u8(i));
         }},
        {"ActivityCheckDelay", [](int32_t, float f) { General.ActivityCheckDelay = f; }},
        {"ItemUsageDelay", [](int32_t, float f) { General.ItemUsageDelay = f; }},
        {"AIDangerAdd", [](int32_t, float f) { General.AIDangerAdd = f; }},
        {"AIDangerLoss", [](int32_t, float f) { General.AIDangerLoss = f; }},
        {"GNATDelay", [](int32_t, float f) { General.GNATDelay = f; }},
        {"GNFSDelay", [](int32_t, float f) { General.GNFSDelay = f; }},
        {"GNCCDelay", [](int32_t, float f) { General.GNCCDelay = f; }},
        {"HMEDelay", [](int32_t, float f) { General.HMEDelay = f; }},
        {"HMIEDelay", [](int32_t, float f) { General.HMIEDelay = f; }},
        {"AICCSCDelay", [](int32_t, float f) { General.AICCSCDelay = f; }},
        {"EvadeShipColDelay", [](int32_t, float f) { General.EvadeShipColDelay = f; }},
        {"EvadeShipColRadius", [](int32_t, float f) { General.EvadeShipColRadius = f; }},
        {"AISwitchWeaponTimer", [](int32_t i, float) { General.AISwitchWeaponTimer = i; }},
        {"AISTAgilityTolerance", [](int32_t i, float) { General.AISTAgilityTolerance = i; }},
        {"AIGlobalTargettingAccMult", [](int32_t, float f) { General.AIGlobalTargettingAccMult = f; }},
        {"AIShipColAgilityMult", [](int32_t, float f) { General.AIShipColAgilityMult = f; }},
        {"AIShipColWarningMult", [](int32_t, float f) { General.AIShipColWarningMult = f; }},
        {"ComCollectionMode", [](int32_t i, float) { General.ComCollectionMode = static_cast<uint8_t>(i); }},
        {"ComAttractRadius", [](int32_t i, float) { General.ComAttractRadius = i; }},
    };
    // These are copies, not references, so they keep the moderate numbers while the setters change
    // the rows.
    const ShipRow hullAsSet = h;
    const ProjectileRow shotAsSet = shot;
    const std::vector<UseModeRecord> modesAsSet{Mode(kGun), Mode(kLaser), Mode(kPod)};
    const GeneralSettings generalAsSet = General;
    // The activities the reach gave its pilots over the whole table: the
    // extremes ran through every handler, not past an idle reach.
    std::vector<bool> seen(static_cast<size_t>(AIActivity::Mine) + 1, false);
    for (const Knob& knob : knobs) {
        for (const Value& v : values) {
            SCOPED_TRACE(::testing::Message() << knob.Name << " " << v.i << " / " << v.f);
            ResetWorld();
            Ship::InitGrid(1000, 10);
            Projectile::SetUpdateGrid(1000, 10);
            Commodity::SetUpdateGrid(1000, 10);
            // Set before Reach, so that creating and equipping the ships also runs under the
            // extreme value.
            knob.Set(v.i, v.f);
            Reach();
            for (int frame = 0; frame < 40; ++frame) {
                // The loop walks an array taken at the start of the frame, so a ship removed by an
                // earlier update can still turn up in it; the Removed check skips it.
                for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray()) {
                    if (ship->Removed == 1) continue;
                    // Every cached question due now and then: the searches run too.
                    if (frame % 10 == 0) Due(*ship);
                    ship->Update();
                    // A NaN danger fails here too, since every ordered comparison with NaN is
                    // false.
                    ASSERT_GE(ship->DangerLevel, 0.0f) << "frame " << frame;
                    ASSERT_LE(ship->DangerLevel, 250.0f) << "frame " << frame;
                    // This has to stop the test before the next line, because seen has exactly
                    // Mine + 1 entries and its index is not checked.
                    ASSERT_LE(ship->CurrentActivity, static_cast<uint8_t>(AIActivity::Mine));
                    seen[ship->CurrentActivity] = true;
                }
                // The grid is refreshed once all ships have moved, and only then does the frame
                // number advance.
                Ship::ShipGrid->Update();
                ++FrameNumber;
            }
            // Every row a setter can touch is put back, so the next round again differs from the
            // moderate numbers in one setting only.
            h = hullAsSet;
            shot = shotAsSet;
            Mode(kGun) = modesAsSet[0];
            Mode(kLaser) = modesAsSet[1];
            Mode(kPod) = modesAsSet[2];
            General = generalAsSet;
        }
    }
    // An activity needs to turn up only once in all the rounds, so a value that silences it in its
    // own round is no failure. Trade is not asked for, though two pilots carry its bit.
    for (AIActivity a : {AIActivity::FollowWayPoints, AIActivity::Fight, AIActivity::Collect,
                         AIActivity::ReturnToParent, AIActivity::EvadeCollision, AIActivity::Mine})
        EXPECT_TRUE(seen[static_cast<size_t>(a)]) << "activity " << static_cast<int>(a);
}

} // namespace
