// Turrets: made with their ship from its type, riding on it, turning within
// their arc, running their weapon nodes, their own AI (waking, target
// choice, aim, fire) and a player's keys; data extremes run clean.
#include "weapons/WeaponTestSupport.h"

#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Input.h"
#include "types/EquipSlotTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/TurretTypes.h"
#include "weapons/Turret.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Gives one hull type a single turret with one gun node and drives it through its own update, the
// ship's update, the AI or a player's input. The type rows form the shared state: a ship makes its
// turrets from them when it is created, so hull and nodes must be filled in before Carrier is
// called. Other row values, such as the energy gain, are also changed afterwards and take effect
// on the living turret. Most tests set timers and angles directly to reach a state in one frame,
// then compare the turret's fields or the number of shots in the world.
class TurretTest : public WeaponFixture {
  protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        fTimeMult = 1;
        // A fixed frame of 16 ms makes the firing delays below come out at whole, known frames.
        MillisecondsPerFrame = 16;
        FrameNumber = 1;
        FreshWorld();
        EquipSlotType::AddType("MOUNT");
        SelectionGroup::AddType("GUNS");
        // The group's lists are indexed by commodity and slot type, so they are resized after the
        // types are added and before the entries are set.
        ResizeAllCrossTables();
        Group().ComTypeList[kGun] = 1;
        Group().ComTypeList[kPod] = 1;
        Group().EsTypeList[0] = 1;
        Bolt = AddShot("BOLT");
        Shot(Bolt).StartSpeedMin = Shot(Bolt).StartSpeedMax = 10;
        ActionStepRecord& gun = OneStepMode(kGun, 2);
        gun.ActionDelay = {10, 10, 14};
        // Stored as the shot type plus one, like the other type references in these rows.
        gun.EmitProjectile = Bolt + 1;
        gun.EmitProjectileNumMin = gun.EmitProjectileNumMax = 1;
        Com(kGun).UseModes[0].AIWeaponMaxRange = 1000;
        Com(kGun).UseModes[0].AIWeaponAngleDif = 5;
        TurretRow& mount = Mount();
        mount.TurnSpeed = 10;
        mount.MaxEnergy = 100;
        mount.EnergyInc = 1;
        mount.TargetRadius = 2000;
        mount.TargettingAccuracy = 2;
        AddNode(kGun, 0, 0);
        ShipRow& hull = Ship::Types[static_cast<size_t>(HullType)];
        hull.AttackTargetGetRadius = 3000;
        // The 10 becomes the turret's OffsetX, and the two -1 leave its arc open.
        hull.TurretNodes = {TurretNodeRecord{0, 10, 0, -1, -1}};
    }

    static SelectionGroupRow& Group() { return SelectionGroup::Types[0]; }
    static TurretRow& Mount() { return TurretTypes::Types[0]; }
    // Appends one node to the mount and keeps the per-item count in step with it. The resize
    // preserves earlier counts and fills new entries with 0, so adding a pod after a gun leaves
    // the gun's count at 1. Call it before the carrier is made.
    static void AddNode(int32_t item, int32_t x, int32_t y) {
        const int32_t n = Mount().WeaponNodeCount();
        TurretTypes::SetWeaponNodeCount(0, n + 1);
        WeaponNodeRecord& node = Mount().WeaponNodes[static_cast<size_t>(n)];
        node.WeaponType = item;
        node.XPos = x;
        node.YPos = y;
        Mount().WeaponTypeCount.resize(static_cast<size_t>(Commodity::TypeCount()), 0);
        ++Mount().WeaponTypeCount[static_cast<size_t>(item)];
    }
    // A carrier of the hull type with its turret.
    std::shared_ptr<HitShip> Carrier(float x = 0, float y = 0, int32_t fraction = kRed) {
        std::shared_ptr<HitShip> ship = HitShip::Make(HullType, x, y, fraction);
        ship->Armor = 100;
        ship->Energy = 100;
        return ship;
    }
    static std::shared_ptr<Turret> TurretOf(Ship& ship) {
        // Null when the ship has no turret; the tests use the result unchecked, so the hull must
        // keep its turret node.
        return ship.TurretList.ItemCount > 0 ? ship.TurretList.Items[0] : nullptr;
    }
    static int32_t Shots() { return Projectile::ActiveProjectiles.ItemCount; }
    // One frame of the turret; answers the shots it fired.
    static int32_t Frame(Turret& turret) {
        // Only the turret is updated, not the shots, so none ends in between and the difference is
        // exactly what was fired.
        const int32_t before = Shots();
        turret.Update();
        ++FrameNumber;
        return Shots() - before;
    }

    int32_t Bolt = 0;
};

TEST_F(TurretTest, TheShipMakesItsTurretFromItsTypeAndCarriesIt) {
    std::shared_ptr<HitShip> ship = Carrier(100, 200);
    ASSERT_EQ(ship->TurretList.ItemCount, 1);
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    EXPECT_EQ(turret->IniNum, 1);
    EXPECT_EQ(turret->OffsetX, 10);
    EXPECT_EQ(turret->NodeCount(), 1);
    EXPECT_EQ(GameObject::AllObjectList.IndexOf(turret), -1) << "turrets stay out of the world lists";
    ship->Angle = 180;
    ship->XSpeed = 3;
    turret->RelativeAngle = 30;
    turret->Update();
    // The offset (10, 0) turned by 180 degrees is (-10, 0), so 100 becomes 90.
    EXPECT_NEAR(turret->XPos, 90, 1e-3) << "the mount turned with the ship";
    EXPECT_NEAR(turret->YPos, 200, 1e-3);
    // The ship's 180 plus the turret's own 30.
    EXPECT_FLOAT_EQ(turret->Angle, 210);
    EXPECT_FLOAT_EQ(turret->XSpeed, 3);
    EXPECT_EQ(turret->Fraction, kRed);
}


TEST_F(TurretTest, TheShipsUpdateRunsItsTurretsAndAKilledOneLeavesTheList) {
    std::shared_ptr<HitShip> ship = Carrier(0, 0);
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    ship->XSpeed = 5;
    ship->Update();
    // The ship moves before it places its turret; in the other order the turret would trail by one
    // frame of movement.
    EXPECT_NEAR(turret->XPos, ship->XPos + 10, 1e-3);
    turret->Damage(1000, 0, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(turret->Armor, 1.0f) << "turrets take no damage";
    EXPECT_EQ(turret->SetActive(1), 0);
    EXPECT_EQ(turret->GetWidth(), 1) << "no image";
    EXPECT_EQ(turret->Draw(nullptr), 0);
    // Since damage leaves the armour at 1, the death sequence is set by hand to mark the turret as
    // killed.
    turret->CurrentDeathSequence = 1;
    ship->Update();
    EXPECT_EQ(turret->Removed, 1);
    EXPECT_EQ(ship->TurretList.ItemCount, 0);
}

TEST_F(TurretTest, TurnsWithinItsArcAndSnapsToALimitItWouldPass) {
    struct Case {
        int32_t min, max;
        float start;
        bool left;
        float expected;
    };
    // With a turn speed of 10, -1 and -1 allow the full circle, so 0 turns left to 350. Equal
    // limits hold the turret still. The arc from 300 to 60 runs across north: 58 would reach 68
    // and stops at 60, 302 would reach 292 and stops at 300, and 5 passes freely to 355.
    const Case cases[] = {
        {-1, -1, 0, true, 350},   {-1, -1, 355, false, 5}, {20, 20, 20, false, 20}, {20, 20, 20, true, 20},
        {300, 60, 58, false, 60}, {300, 60, 302, true, 300}, {300, 60, 5, true, 355}, {300, 60, 50, false, 60},
    };
    for (const Case& c : cases) {
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->MinAngle = c.min;
        turret->MaxAngle = c.max;
        turret->RelativeAngle = c.start;
        c.left ? turret->TurnLeft() : turret->TurnRight();
        turret->Update();
        EXPECT_FLOAT_EQ(turret->RelativeAngle, c.expected) << c.min << ".." << c.max << " from " << c.start;
        // Takes this case's carrier out of the world before the next one is made at the same
        // place.
        ship->Remove();
    }
}

TEST_F(TurretTest, TurnCommandsWaitWhileTheShipHasNoControl) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    ship->NoControl = 1;
    turret->TurnRight();
    turret->Update();
    // The right turn is still stored; an update clears it only when it carries it out, which is
    // why the turret turns once control returns.
    EXPECT_EQ(turret->TurnInput, 2);
    EXPECT_FLOAT_EQ(turret->RelativeAngle, 0);
    ship->NoControl = 0;
    turret->Update();
    EXPECT_EQ(turret->TurnInput, 0);
    EXPECT_FLOAT_EQ(turret->RelativeAngle, 10);
}

TEST_F(TurretTest, EnergyRefillsUpToItsMaximumAndDrainsOnAWreck) {
    struct Case {
        float shipArmor, energy, expected;
    };
    // Sound ships gain 1 per update, capped at the maximum: 99.5 becomes 100, not 100.5. At armour
    // 4 the energy is divided by 1.5 instead, and the remainder of 1 from 1.5 is dropped to 0.
    for (const Case& c : std::vector<Case>{{100, 50, 51}, {100, 99.5f, 100}, {4, 10, 10 / 1.5f}, {4, 1.5f, 0}}) {
        std::shared_ptr<HitShip> ship = Carrier();
        ship->Armor = c.shipArmor;
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->Energy = c.energy;
        turret->UpdateEnergy();
        EXPECT_FLOAT_EQ(turret->Energy, c.expected) << c.shipArmor << " " << c.energy;
        ship->Remove();
    }
}

TEST_F(TurretTest, AlwaysOnNodesFireByTheirDelayAndShotCount) {
    struct Case {
        int32_t d0, num;
        uint8_t ray;
        std::vector<int32_t> shots; // per frame from frame 1
    };
    // The first frame only charges. A delay of 100 ms needs 7 frames of 16 ms, so shots come in
    // frames 8 and 15. Shorter delays fire several times a frame: 16 / 5 gives 3 rounds, and 16 /
    // 7 gives 2 rounds of 3 shots. A ray fires one round a frame however short the delay, here 2
    // beams.
    const Case cases[] = {
        {100, 1, 0, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {5, 1, 0, {0, 3, 3, 3}},
        {7, 3, 0, {0, 6, 6}},
        {5, 2, 1, {0, 2, 2}},
    };
    for (const Case& c : cases) {
        FreshWorld();
        FrameNumber = 1;
        ActionStepRecord& gun = Com(kGun).UseModes[0].ActionSteps[0];
        // With type 0 the node runs without being activated, so no trigger is pulled in this test.
        Com(kGun).UseModes[0].ActivateType = 0;
        gun.ActionDelay = {c.d0, c.d0, 14};
        gun.EmitProjectileNumMin = gun.EmitProjectileNumMax = c.num;
        Shot(Bolt).IsRay = c.ray;
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        // With the AI off, the shots come from the always-on node alone.
        turret->DeactivateAI();
        std::vector<int32_t> seen;
        for (size_t f = 0; f < c.shots.size(); ++f)
            seen.push_back(Frame(*turret));
        EXPECT_EQ(seen, c.shots) << "D0 " << c.d0 << " num " << c.num << " ray " << int{c.ray};
    }
}

TEST_F(TurretTest, ANodeWithoutEnergyIsSwitchedOffAndComesBackAboveItsMark) {
    Com(kGun).UseModes[0].ActivateType = 1;
    Com(kGun).UseModes[0].AutoReactivateEnergy = 50;
    // One step costs more than the 20 energy set below, so the node cannot pay for it.
    Com(kGun).UseModes[0].ActionSteps[0].EnergyDec = 30;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    // No refill, so the energy stays at the values the test sets.
    Mount().EnergyInc = 0;
    turret->Energy = 20;
    EXPECT_EQ(turret->ActivateNode(0), 1);
    turret->UpdateNodes();
    EXPECT_EQ(turret->Active[0], 0) << "dry";
    EXPECT_EQ(turret->AutoReactivation[0], 1);
    // Exactly the mark is not enough: the node returns only above it, at 51.
    turret->Energy = 50;
    turret->UpdateNodes();
    EXPECT_EQ(turret->Active[0], 0);
    turret->Energy = 51;
    turret->UpdateNodes();
    EXPECT_EQ(turret->Active[0], 1);
}

TEST_F(TurretTest, ATriggerAdvancesItsSequenceOnceAFrame) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    turret->WeaponSelect = 1;
    EXPECT_EQ(turret->AdvanceFireSequence(nullptr, -1), 1);
    // Neither an update nor a new frame number lies between the two calls, so the second is turned
    // down.
    EXPECT_EQ(turret->AdvanceFireSequence(nullptr, -1), 0);
    turret->WeaponSelect = 0;
    EXPECT_EQ(turret->AdvanceFireSequence(nullptr, Turret::GroupTrigger(1)), 0) << "no group selected";
}

TEST_F(TurretTest, OnlyShipsItsSideFightsAreValidTargets) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    // Brings the ship's side and place over to the turret before it is asked about relations.
    turret->Update();
    std::shared_ptr<HitShip> blue = HitShip::Make(HullType, 100, 0, kBlue);
    std::shared_ptr<HitShip> green = HitShip::Make(HullType, 100, 0, kGreen);
    EXPECT_EQ(turret->IsValidTarget(*blue, 0), 1);
    EXPECT_EQ(turret->IsValidTarget(*green, 0), 0);
    EXPECT_EQ(turret->IsValidTarget(*green, 1), 1) << "relation ignored";
    EXPECT_EQ(turret->IsValidTarget(*ship, 1), 0) << "its own ship";
    EXPECT_EQ(turret->IsValidTarget(*Plain(100, 0), 1), 0) << "not a ship";
    // A ship of a friendly side that fights the carrier is fought back.
    green->HasAI = 1;
    green->WeaponSelect = 1;
    green->CurrentActivity = static_cast<uint8_t>(AIActivity::Fight);
    // The activity alone is not enough to show whom green fights; this names the carrier as its
    // target.
    green->ActivityTarget = ship;
    EXPECT_EQ(turret->IsValidTarget(*green, 0), 1);
    // The list has one entry per ship type and overrules the relation, so even a hostile ship is
    // refused.
    Mount().InvalidTargets.assign(static_cast<size_t>(Ship::TypeCount()), 0);
    Mount().InvalidTargets[static_cast<size_t>(HullType)] = 1;
    EXPECT_EQ(turret->IsValidTarget(*blue, 0), 0) << "an invalid type";
    // Allowed again, so that the last refusal comes from the removal alone.
    Mount().InvalidTargets[static_cast<size_t>(HullType)] = 0;
    blue->Remove();
    EXPECT_EQ(turret->IsValidTarget(*blue, 0), 0) << "removed";
}

TEST_F(TurretTest, TheAimToleranceIsTheNodesMeanPlusTheGlobalAdditionWidenedForAPlayer) {
    Com(kGun).UseModes[0].AIWeaponAngleDif = 4;
    OneStepMode(kPod, 2).EmitProjectile = Bolt + 1;
    Com(kPod).UseModes[0].AIWeaponAngleDif = 6;
    AddNode(kPod, 0, 0);
    // The mean of 4 and 6 is 5, and with this addition the tolerance is 15.
    General.AIGlobalFAToleranceAdd = 10;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    std::shared_ptr<HitShip> blue = HitShip::Make(HullType, 0, -500, kBlue);
    struct Case {
        float diff, expected;
    };
    // The limit is exclusive: 14.9 passes and is returned, 15 does not. A difference below 1 is
    // raised to 1, because 0 means not on target.
    for (const Case& c : std::vector<Case>{{14.9f, 14.9f}, {15, 0}, {0.3f, 1}})
        EXPECT_FLOAT_EQ(turret->GetAimOnTarget(*blue, 1, 0, c.diff), c.expected) << c.diff;
    EXPECT_FLOAT_EQ(turret->AimTolerance, 15);
    // Under a player's hand a tolerance of 40 accepts anything below 80.
    Com(kGun).UseModes[0].AIWeaponAngleDif = Com(kPod).UseModes[0].AIWeaponAngleDif = 30;
    // The turret keeps the tolerance it worked out; 0 makes it work it out again from the changed
    // modes.
    turret->AimTolerance = 0;
    std::shared_ptr<Player> player = Player::Create(nullptr);
    turret->SetControllingPlayer(player);
    turret->DeactivateAI();
    EXPECT_FLOAT_EQ(turret->GetAimOnTarget(*blue, 1, 0, 79.9f), 79.9f);
    EXPECT_FLOAT_EQ(turret->GetAimOnTarget(*blue, 1, 0, 80), 0);
}

TEST_F(TurretTest, AnArcAcrossNorthHoldsBothSides) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    turret->MinAngle = 300;
    turret->MaxAngle = 60;
    struct Case {
        float angle;
        uint8_t in;
    };
    // Both limits count as inside, so 60 is in and 299.5 is just out. Angles are wrapped first:
    // -30 is 330.
    for (const Case& c : std::vector<Case>{{0, 1}, {330, 1}, {90, 0}, {60, 1}, {299.5f, 0}, {-30, 1}})
        EXPECT_EQ(turret->IsAngleInArc(c.angle), c.in) << c.angle;
    // One limit of -1 is enough to open the full circle, although MinAngle is still 300.
    turret->MaxAngle = -1;
    EXPECT_EQ(turret->IsAngleInArc(180), 1);
}

TEST_F(TurretTest, AnIdleTurretWakesOnDangerPicksTheNearestHostileTurnsOntoItAndFires) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    // Past the idle delay, so the check for danger falls due in this very frame.
    turret->IdleTimer = 2000;
    EXPECT_EQ(Frame(*turret), 0);
    EXPECT_EQ(turret->CurrentAIMode, 0) << "no danger, no hostile: stays idle";
    EXPECT_EQ(turret->IdleTimer, 0) << "and checks again after the delay";
    std::shared_ptr<HitShip> far = HitShip::Make(HullType, 0, 900, kBlue);
    std::shared_ptr<HitShip> near = HitShip::Make(HullType, 300, 0, kBlue);
    // Both timers are set past their delays, so the turret picks a target and a weapon soon after
    // waking instead of waiting.
    turret->TargetSearchTimer = 1000;
    turret->WeaponSwitchTimer = 1000;
    ship->DangerLevel = 10;
    turret->IdleTimer = 2000;
    Frame(*turret);
    ASSERT_EQ(turret->CurrentAIMode, 1);
    int32_t fired = 0;
    // Turning 90 degrees at 10 a frame takes about 9 frames, plus charging; 30 leaves room without
    // hanging on a turret that never fires.
    for (int32_t i = 0; i < 30 && fired == 0; ++i)
        fired += Frame(*turret);
    EXPECT_GT(fired, 0);
    EXPECT_EQ(turret->ScannerSelect, near);
    EXPECT_EQ(turret->WeaponSelect, 1);
    EXPECT_NEAR(turret->Angle, 90, 15) << "turned east onto the target";
    EXPECT_EQ(turret->GetFireTarget(), near);
    EXPECT_EQ(near->IsTurretAimOf(*ship), 1) << "the ship's queries see its turret's aim";
}

TEST_F(TurretTest, WithoutAccuracyTheAITurnsNever) {
    Mount().TargettingAccuracy = 0;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    std::shared_ptr<HitShip> blue = HitShip::Make(HullType, 300, 0, kBlue);
    // Sets the awake mode directly, so no danger or idle delay is needed.
    turret->CurrentAIMode = 1;
    turret->TargetSearchTimer = 1000;
    for (int32_t i = 0; i < 5; ++i)
        Frame(*turret);
    // The target is still chosen; only the turning is missing, so the angle stays 0 although the
    // target lies to the east.
    EXPECT_EQ(turret->ScannerSelect, blue);
    EXPECT_FLOAT_EQ(turret->RelativeAngle, 0);
}

TEST_F(TurretTest, APlayersKeysTurnAndFireItInTheSameFrame) {
    InitKeyBindings();
    // A clock that stands still keeps key timing independent of real time.
    SetClockSource([] { return 0; });
    ResetInputSnapshot();
    Mount().PlayerControllable = 1;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    std::shared_ptr<Player> player = Player::Create(nullptr);
    // Gives each command a key code of its own, so that an injected key triggers just one of them.
    for (size_t i = 0; i < player->KeyList.size(); ++i)
        player->KeyList[i] = 40 + static_cast<int32_t>(i);
    turret->SetControllingPlayer(player);
    turret->DeactivateAI();
    turret->WeaponSelect = 1;
    InjectKeyDown(40 + KeyIndexTurnRight);
    InjectKeyDown(40 + KeyIndexFireWeapon);
    // Makes the injected keys visible to HandleInput. They are not released until the end, so both
    // frames below see them held.
    UpdateKeyHits();
    // The first frame charges the gun, the second fires it.
    turret->HandleInput(*player);
    turret->Update();
    EXPECT_FLOAT_EQ(turret->RelativeAngle, 10);
    const int32_t before = Shots();
    turret->HandleInput(*player);
    turret->Update();
    EXPECT_FLOAT_EQ(turret->RelativeAngle, 20);
    EXPECT_EQ(turret->CurrentAIMode, Turret::kAIOff);
    EXPECT_EQ(Shots() - before, 1);
    // Keys and clock are global, so everything is released and restored here or the next test
    // would start with keys held down.
    for (int key = 0; key < 256; ++key)
        InjectKeyUp(key);
    UpdateKeyHits();
    ResetInputSnapshot();
    SetClockSource(nullptr);
}

TEST_F(TurretTest, ExtremeTypeValuesRunClean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const float v : {0.0f, -1.0f, 2147483647.0f, -2147483648.0f, nan}) {
        FreshWorld();
        Mount().TurnSpeed = v;
        Mount().EnergyInc = v;
        Mount().TargettingAccuracy = v;
        // Converting NaN or an out-of-range float to int is undefined in C++. 2147483647.0f rounds
        // up to 2147483648, one too many for int32_t, so the upper limit is 2147483520, the
        // largest float below it.
        Mount().TargetRadius = std::isnan(v) ? 0 : static_cast<int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f));
        Mount().MaxEnergy = Mount().TargetRadius;
        ActionStepRecord& gun = Com(kGun).UseModes[0].ActionSteps[0];
        const int32_t i = Mount().TargetRadius;
        gun.ActionDelay = {i, i, i};
        gun.EnergyDec = v;
        gun.EnergyDecDelay = i;
        gun.EmitProjectileNumMin = 0;
        gun.EmitProjectileNumMax = 2;
        std::shared_ptr<HitShip> ship = Carrier();
        ship->DangerLevel = 100;
        HitShip::Make(HullType, 300, 0, kBlue);
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->MinAngle = i;
        // Negating INT_MIN would overflow, so INT_MAX takes its place.
        turret->MaxAngle = i == INT_MIN ? INT_MAX : -i;
        // With the danger level of 100 the turret wakes at once, so its AI also runs on the
        // extreme values within the five frames.
        turret->IdleTimer = 2000;
        turret->TargetSearchTimer = 1000;
        for (int32_t f = 0; f < 5; ++f) {
            turret->TurnLeft();
            ship->Update();
            ++FrameNumber;
        }
        // A NaN in the type's energy gain or cost must not reach the turret's own energy, where it
        // would stay for good.
        EXPECT_FALSE(std::isnan(turret->Energy)) << v;
    }
}

} // namespace
