// Turrets: made with their ship from its type, riding on it, turning within
// their arc, running their weapon nodes, their own AI (waking, target
// choice, aim, fire, item use) and a player's keys; seeded frames replayed
// draw by draw; data extremes run clean.
#include "weapons/WeaponTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "platform/Clock.h"
#include "platform/DrawRecorder.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "ships/Turret.h"
#include "support/StartedSounds.h"
#include "types/EquipSlotTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/TurretTypes.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class TurretTest : public WeaponFixture {
  protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        fTimeMult = 1;
        MillisecondsPerFrame = 16;
        FrameNumber = 1;
        FreshWorld();
        EquipSlotType::AddType("MOUNT");
        SelectionGroup::AddType("GUNS");
        ResizeAllCrossTables();
        Group().ComTypeList[kGun] = 1;
        Group().ComTypeList[kPod] = 1;
        Group().EsTypeList[0] = 1;
        Bolt = AddShot("BOLT");
        Shot(Bolt).StartSpeedMin = Shot(Bolt).StartSpeedMax = 10;
        ActionStepRecord& gun = OneStepMode(kGun, 2);
        gun.ActionDelay = {10, 10, 14};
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
        hull.TurretNodes = {TurretNodeRecord{0, 10, 0, -1, -1}};
    }

    static SelectionGroupRow& Group() { return SelectionGroup::Types[0]; }
    static TurretRow& Mount() { return TurretTypes::Types[0]; }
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
        return ship.TurretList.ItemCount > 0 ? ship.TurretList.Items[0] : nullptr;
    }
    static int32_t Shots() { return Projectile::ActiveProjectiles.ItemCount; }
    // The key tests' input for the length of a test: the built-in bindings, the
    // wall clock that key repeat reads, nothing held or hit; at the end every key
    // let go, and the clock the game's again.
    struct KeysAndClock {
        explicit KeysAndClock(std::function<int32_t()> clock) {
            InitKeyBindings();
            SetClockSource(std::move(clock));
            ResetInputSnapshot();
        }
        ~KeysAndClock() {
            for (int key = 0; key < 256; ++key)
                InjectKeyUp(key);
            UpdateKeyHits();
            ResetInputSnapshot();
            SetClockSource(nullptr);
        }
        KeysAndClock(const KeysAndClock&) = delete;
        KeysAndClock& operator=(const KeysAndClock&) = delete;
    };
    // The key code of a gunner's key with this binding index: its keys are the
    // codes from 40 on, one per binding.
    static int KeyCode(int32_t index) { return 40 + index; }
    // A player at the turret's controls, its AI off.
    static std::shared_ptr<Player> Gunner(Turret& turret) {
        std::shared_ptr<Player> player = Player::Create(nullptr);
        for (size_t i = 0; i < player->KeyList.size(); ++i)
            player->KeyList[i] = KeyCode(static_cast<int32_t>(i));
        turret.SetControllingPlayer(player);
        turret.DeactivateAI();
        return player;
    }
    // One frame of the turret; answers the shots it fired.
    static int32_t Frame(Turret& turret) {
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
    EXPECT_NEAR(turret->XPos, 90, 1e-3) << "the mount turned with the ship";
    EXPECT_NEAR(turret->YPos, 200, 1e-3);
    EXPECT_FLOAT_EQ(turret->Angle, 210);
    EXPECT_FLOAT_EQ(turret->XSpeed, 3);
    EXPECT_EQ(turret->Fraction, kRed);
}

// A mount given new offsets after the turret was placed (by a map, or a copy)
// places it where the new offset turned with the ship lies, and back again.
TEST_F(TurretTest, AMovedMountPlacesTheTurretByItsNewOffset) {
    std::shared_ptr<HitShip> ship = Carrier(100, 200);
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    ship->Angle = 30;
    ASSERT_EQ(turret->PlaceOnShip(), 1);
    for (const auto& [x, y] : {std::pair{-7, 13}, {0, 0}, {10, 0}}) {
        turret->OffsetX = x;
        turret->OffsetY = y;
        ASSERT_EQ(turret->PlaceOnShip(), 1);
        auto ex = static_cast<float>(x), ey = static_cast<float>(y);
        RotatePointAround(ex, ey, 30, 0, 0, 1.0f);
        EXPECT_EQ(turret->WorldOffsetX, ex) << x << ", " << y;
        EXPECT_EQ(turret->WorldOffsetY, ey) << x << ", " << y;
        EXPECT_EQ(turret->XPos, ship->XPos + ex) << x << ", " << y;
    }
}

TEST_F(TurretTest, TheShipsUpdateRunsItsTurretsAndAKilledOneLeavesTheList) {
    std::shared_ptr<HitShip> ship = Carrier(0, 0);
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    ship->XSpeed = 5;
    ship->Update();
    EXPECT_NEAR(turret->XPos, ship->XPos + 10, 1e-3);
    turret->Damage(1000, 0, nullptr, 0, 0, 0, nullptr, 1);
    EXPECT_EQ(turret->Armor, 1.0f) << "turrets take no damage";
    EXPECT_EQ(turret->SetActive(1), 0);
    EXPECT_EQ(turret->GetWidth(), 1) << "no image";
    EXPECT_EQ(turret->Draw(nullptr), 0);
    turret->CurrentDeathSequence = 1;
    ship->Update();
    EXPECT_EQ(turret->Removed, 1);
    EXPECT_EQ(ship->TurretList.ItemCount, 0);
}

// The alpha setting rules every image of the world: a turret cuts its edges
// as the hull it sits on does.
TEST_F(TurretTest, ATurretBlendsAsItsHullDoesBothWaysOfTheAlphaSetting) {
    Mount().Image = TImage::FromPixmaps({TPixmap::Filled(4, 4, 255, 255, 255, 255)}, 0);
    std::shared_ptr<HitShip> ship = Carrier(100, 100);
    TurretOf(*ship)->PlaceOnShip();
    for (const uint8_t alpha : {0, 1}) {
        System.AllowAlphaChannel = alpha;
        DrawRecorder::Start();
        EXPECT_EQ(ship->Draw(nullptr), 1);
        DrawRecorder::Stop();
        std::vector<BlendMode> blends;
        for (const DrawCall& call : DrawRecorder::Calls())
            if (call.Op == DrawOp::Image) blends.push_back(call.Blend);
        const BlendMode expected = alpha == 1 ? BlendMode::Alpha : BlendMode::Mask;
        EXPECT_EQ(blends, (std::vector<BlendMode>{expected, expected}))
            << "hull, then turret; setting " << int{alpha};
        DrawRecorder::Clear();
    }
}

TEST_F(TurretTest, TurnsWithinItsArcAndSnapsToALimitItWouldPass) {
    struct Case {
        int32_t min, max;
        float start;
        bool left;
        float expected;
    };
    const Case cases[] = {
        {-1, -1, 0, true, 350},   {-1, -1, 355, false, 5}, {20, 20, 20, false, 20}, {20, 20, 20, true, 20},
        {300, 60, 58, false, 60}, {300, 60, 302, true, 300}, {300, 60, 5, true, 355}, {300, 60, 50, false, 60},
        // A step past 0 or 360 leaves the arc rather than wrapping into it.
        {0, 180, 5, true, 0},     {5, 60, 5, true, 5},       {180, 355, 352, false, 355},
        // Limits a whole turn apart bound nothing.
        {0, 360, 355, false, 5},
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
        ship->Remove();
    }
}

// Turn commands wait, their bits kept, while the ship has no control or its
// engine fails (a wreck of 3 percent fails whatever the draw: 3 x 6 <= 20).
TEST_F(TurretTest, TurnCommandsWaitWhileTheShipHasNoControlOrItsEngineFails) {
    struct Case {
        const char* why;
        uint8_t noControl;
        float armor;
    };
    for (const Case& c : {Case{"no control", 1, 100}, Case{"the engine fails", 0, 3}}) {
        FreshWorld();
        General.DamageEngineAffect = 1;
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        ship->NoControl = c.noControl;
        ship->Armor = c.armor;
        turret->TurnRight();
        turret->Update();
        EXPECT_EQ(turret->TurnInput, 2) << c.why;
        EXPECT_FLOAT_EQ(turret->RelativeAngle, 0) << c.why;
        ship->NoControl = 0;
        ship->Armor = 100;
        turret->Update();
        EXPECT_EQ(turret->TurnInput, 0) << c.why;
        EXPECT_FLOAT_EQ(turret->RelativeAngle, 10) << c.why;
    }
}

TEST_F(TurretTest, EnergyRefillsUpToItsMaximumAndDrainsOnAWreck) {
    struct Case {
        float shipArmor, energy, expected;
    };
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
        Com(kGun).UseModes[0].ActivateType = 0;
        gun.ActionDelay = {c.d0, c.d0, 14};
        gun.EmitProjectileNumMin = gun.EmitProjectileNumMax = c.num;
        Shot(Bolt).IsRay = c.ray;
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->DeactivateAI();
        std::vector<int32_t> seen;
        for (size_t f = 0; f < c.shots.size(); ++f)
            seen.push_back(Frame(*turret));
        EXPECT_EQ(seen, c.shots) << "D0 " << c.d0 << " num " << c.num << " ray " << int{c.ray};
    }
}

// Firing sounds: positional on the node while the carrier flies; from a
// landed carrier only the sounds meant for a camera on the turret itself.
// The carrier sits far out so that a sound judged anywhere but on its node
// would be too faint to start (range 10: inaudible beyond about 780).
TEST_F(TurretTest, FiringSoundsPlayOnTheNodeAndFromALandedCarrierOnlyForTheTurretsOwnCamera) {
    enum class Cam { AtTheTurret, FarAway, OnTheTurret, OnTheCarrier };
    struct Case {
        const char* why;
        bool landed;
        uint8_t mode; // bit 0: for the turret's camera only; bit 1: held
        Cam cam;
        int32_t sounds; // started over two firing frames
        uint8_t positional;
    };
    const Case cases[] = {
        {"flying, on the node", false, 0, Cam::AtTheTurret, 2, 1},
        {"flying, held: not restarted", false, 2, Cam::AtTheTurret, 1, 1},
        {"flying, nobody near", false, 0, Cam::FarAway, 0, 0},
        {"flying, own camera", false, 1, Cam::OnTheTurret, 2, 0},
        {"flying, own camera sound, the carrier's camera", false, 1, Cam::OnTheCarrier, 0, 0},
        {"landed, node sound", true, 0, Cam::OnTheTurret, 0, 0},
        {"landed, own camera sound, no camera on the turret", true, 1, Cam::AtTheTurret, 0, 0},
        {"landed, own camera sound, own camera", true, 1, Cam::OnTheTurret, 2, 0},
    };
    Com(kGun).UseModes[0].ActivateType = 0;
    ActionStepRecord& gun = Com(kGun).UseModes[0].ActionSteps[0];
    gun.ActionDelay = {5, 5, 14};
    gun.ActiveSoundRange = 10;
    gun.ActiveSoundVol = 0.5f;
    gun.ActiveSoundPitch = 1.5f;
    Mount().WeaponNodes[0].YPos = -20; // ahead of the mount
    for (const Case& c : cases) {
        FreshWorld();
        FrameNumber = 1;
        const auto bang = std::make_shared<CustomSound>();
        gun.ActiveSound = bang;
        gun.ActiveSoundMode = c.mode;
        std::shared_ptr<HitShip> ship = Carrier(3000, 0);
        ship->Angle = 90;
        if (c.landed) ship->LandedOn = Station::Create(-1, 3000, 0);
        if (c.landed && !ship->LandedOn) ship->LandedOn = std::make_shared<Station>();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->DeactivateAI();
        turret->Update(); // placed on its ship; charges
        ASSERT_NEAR(turret->XPos, 3000, 1e-3) << c.why;
        const int32_t camX = c.cam == Cam::FarAway ? 0 : 3000;
        const std::shared_ptr<Camera> cam = Camera::Create(camX, TruncToInt(turret->YPos), 0, 0, 0, 100, 100);
        if (c.cam == Cam::OnTheTurret) cam->FollowObject = turret;
        if (c.cam == Cam::OnTheCarrier) cam->FollowObject = ship;
        ++FrameNumber;
        int32_t shots = Frame(*turret);
        shots += Frame(*turret);
        ASSERT_GT(shots, 0) << c.why;
        const std::vector<const AltSound*> started = SoundsOf(bang);
        ASSERT_EQ(static_cast<int32_t>(started.size()), c.sounds) << c.why;
        if (started.empty()) continue;
        const AltSound& sound = *started.back();
        EXPECT_EQ(sound.Positional, c.positional) << c.why;
        EXPECT_FLOAT_EQ(sound.Volume, 0.5f) << c.why;
        EXPECT_FLOAT_EQ(sound.Pitch, 1.5f) << c.why;
        if (c.positional == 1) {
            EXPECT_EQ(sound.FollowObject, turret) << c.why;
            EXPECT_EQ(sound.Range, 10) << c.why;
            EXPECT_EQ(sound.X, 20) << c.why << ": the node turned east with the ship";
            EXPECT_EQ(sound.Y, 0) << c.why;
        } else {
            EXPECT_EQ(sound.FollowObject, nullptr) << c.why;
        }
    }
}

TEST_F(TurretTest, ANodeWithoutEnergyIsSwitchedOffAndComesBackAboveItsMark) {
    Com(kGun).UseModes[0].ActivateType = 1;
    Com(kGun).UseModes[0].AutoReactivateEnergy = 50;
    Com(kGun).UseModes[0].ActionSteps[0].EnergyDec = 30;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    Mount().EnergyInc = 0;
    turret->Energy = 20;
    EXPECT_EQ(turret->ActivateNode(0), 1);
    turret->UpdateNodes();
    EXPECT_EQ(turret->Active[0], 0) << "dry";
    EXPECT_EQ(turret->AutoReactivation[0], 1);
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
    EXPECT_EQ(turret->AdvanceFireSequence(nullptr, -1), 0);
    turret->WeaponSelect = 0;
    EXPECT_EQ(turret->AdvanceFireSequence(nullptr, Turret::GroupTrigger(1)), 0) << "no group selected";
}

// The entry past the last group (all groups at once) is usable only where
// the game allows it and the turret has two groups to join.
TEST_F(TurretTest, TheAllGroupsEntryNeedsTwoUsableGroups) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    General.WeaponSelectAllPossible = 1;
    EXPECT_EQ(turret->IsWeaponGroupUsable(1), 1);
    EXPECT_EQ(turret->IsWeaponGroupUsable(2), 0) << "one group: n + 1 is not offered";
    EXPECT_EQ(turret->NextUsableWeaponGroup(1), 0) << "after the only group comes none";
    SelectionGroup::AddType("PODS");
    ResizeAllCrossTables();
    SelectionGroup::Types[1].ComTypeList[kGun] = 1;
    SelectionGroup::Types[1].EsTypeList[0] = 1;
    EXPECT_EQ(turret->IsWeaponGroupUsable(3), 1) << "two groups";
    EXPECT_EQ(turret->NextUsableWeaponGroup(2), 3);
    General.WeaponSelectAllPossible = 0;
    EXPECT_EQ(turret->IsWeaponGroupUsable(3), 0) << "not allowed";
}

TEST_F(TurretTest, OnlyShipsItsSideFightsAreValidTargets) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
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
    green->ActivityTarget = ship;
    EXPECT_EQ(turret->IsValidTarget(*green, 0), 1);
    Mount().InvalidTargets.assign(static_cast<size_t>(Ship::TypeCount()), 0);
    Mount().InvalidTargets[static_cast<size_t>(HullType)] = 1;
    EXPECT_EQ(turret->IsValidTarget(*blue, 0), 0) << "an invalid type";
    Mount().InvalidTargets[static_cast<size_t>(HullType)] = 0;
    blue->Remove();
    EXPECT_EQ(turret->IsValidTarget(*blue, 0), 0) << "removed";
}

TEST_F(TurretTest, TheAimToleranceIsTheNodesMeanPlusTheGlobalAdditionWidenedForAPlayer) {
    Com(kGun).UseModes[0].AIWeaponAngleDif = 4;
    OneStepMode(kPod, 2).EmitProjectile = Bolt + 1;
    Com(kPod).UseModes[0].AIWeaponAngleDif = 6;
    AddNode(kPod, 0, 0);
    General.AIGlobalFAToleranceAdd = 10;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    std::shared_ptr<HitShip> blue = HitShip::Make(HullType, 0, -500, kBlue);
    struct Case {
        float diff, expected;
    };
    for (const Case& c : std::vector<Case>{{14.9f, 14.9f}, {15, 0}, {0.3f, 1}})
        EXPECT_FLOAT_EQ(turret->GetAimOnTarget(*blue, 1, 0, c.diff), c.expected) << c.diff;
    EXPECT_FLOAT_EQ(turret->AimTolerance, 15);
    // Under a player's hand a tolerance of 40 accepts anything below 80.
    Com(kGun).UseModes[0].AIWeaponAngleDif = Com(kPod).UseModes[0].AIWeaponAngleDif = 30;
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
    for (const Case& c : std::vector<Case>{{0, 1}, {330, 1}, {90, 0}, {60, 1}, {299.5f, 0}, {-30, 1}})
        EXPECT_EQ(turret->IsAngleInArc(c.angle), c.in) << c.angle;
    turret->MaxAngle = -1;
    EXPECT_EQ(turret->IsAngleInArc(180), 1);
}

TEST_F(TurretTest, AGroupThatWouldTurnTheTurretOutOfItsArcLosesUnlessItIsAimedAlready) {
    Group().UseAgainstList.assign(static_cast<size_t>(Ship::TypeCount()), 0);
    Group().UseAgainstList[static_cast<size_t>(HullType)] = 100;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    // Use 100, +25 aimed, +25 in range (all cases are), -150 when not aimed
    // and out of the arc; at most 0 selects no group.
    struct Case {
        int32_t minAngle, maxAngle;
        float x, y;
        int32_t best, group;
    };
    for (const Case& c : std::vector<Case>{{300, 60, 0, -500, 150, 1},
                                           {300, 60, 500, 0, 0, 0},
                                           {30, 120, 500, 0, 125, 1},
                                           {-1, -1, 500, 0, 125, 1},
                                           {30, 120, -500, 0, 0, 0}}) {
        turret->MinAngle = c.minAngle;
        turret->MaxAngle = c.maxAngle;
        turret->Angle = 0;
        std::shared_ptr<HitShip> blue = HitShip::Make(HullType, c.x, c.y, kBlue);
        EXPECT_EQ(turret->SelectBestWeaponGroup(*blue, 0), c.best) << c.minAngle << " " << c.x;
        EXPECT_EQ(turret->WeaponSelect, c.group) << c.minAngle << " " << c.x;
        blue->Remove();
    }
}

TEST_F(TurretTest, AnIdleTurretWakesOnDangerPicksTheNearestHostileTurnsOntoItAndFires) {
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    turret->IdleTimer = 2000;
    EXPECT_EQ(Frame(*turret), 0);
    EXPECT_EQ(turret->CurrentAIMode, 0) << "no danger, no hostile: stays idle";
    EXPECT_EQ(turret->IdleTimer, 0) << "and checks again after the delay";
    std::shared_ptr<HitShip> far = HitShip::Make(HullType, 0, 900, kBlue);
    std::shared_ptr<HitShip> near = HitShip::Make(HullType, 300, 0, kBlue);
    turret->TargetSearchTimer = 1000;
    turret->WeaponSwitchTimer = 1000;
    ship->DangerLevel = 10;
    turret->IdleTimer = 2000;
    Frame(*turret);
    ASSERT_EQ(turret->CurrentAIMode, 1);
    int32_t fired = 0;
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
    turret->CurrentAIMode = 1;
    turret->TargetSearchTimer = 1000;
    for (int32_t i = 0; i < 5; ++i)
        Frame(*turret);
    EXPECT_EQ(turret->ScannerSelect, blue);
    EXPECT_FLOAT_EQ(turret->RelativeAngle, 0);
}

TEST_F(TurretTest, APlayersKeysTurnAndFireItInTheSameFrame) {
    const KeysAndClock keys([] { return 0; });
    Mount().PlayerControllable = 1;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    std::shared_ptr<Player> player = Gunner(*turret);
    turret->WeaponSelect = 1;
    InjectKeyDown(KeyCode(KeyIndexTurnRight));
    InjectKeyDown(KeyCode(KeyIndexFireWeapon));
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
}

// The wall clock of the scan-key tests: a key held with repeat acts only once
// the clock has moved on from its last act.
int32_t gClock = 10000;

// A target the scan key found is dropped beyond halfway between the
// scanner's range and the sensors' reach, though the key finds it further.
TEST_F(TurretTest, AScannedTargetIsKeptOnlyToHalfwayBetweenTheScannersAndTheSensorsReach) {
    const KeysAndClock keys([] { return gClock; });
    Mount().PlayerControllable = 1;
    General.ScannerRangeDefault = 1000;
    // Sensors three times the scanner's range: the scan key reaches 3000,
    // a target is kept to (3 + 1) / 2 of it, 2000.
    struct Case {
        float distance;
        bool found, kept;
    };
    for (const Case& c : std::vector<Case>{{1900, true, true}, {2100, true, false}, {3100, false, false}}) {
        FreshWorld();
        ResetInputSnapshot();
        std::shared_ptr<HitShip> ship = Carrier();
        ship->SensorFactor = 3;
        ship->SensorTimer = -1e9f;
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        std::shared_ptr<HitShip> blue = HitShip::Make(HullType, c.distance, 0, kBlue);
        std::shared_ptr<Player> player = Gunner(*turret);
        InjectKeyDown(KeyCode(KeyIndexSwitchScanTargetEnemy));
        UpdateKeyHits();
        turret->HandleInput(*player);
        EXPECT_EQ(turret->ScannerSelect == blue, c.found) << c.distance;
        InjectKeyUp(KeyCode(KeyIndexSwitchScanTargetEnemy));
        UpdateKeyHits();
        turret->HandleInput(*player);
        EXPECT_EQ(turret->ScannerSelect == blue, c.kept) << c.distance;
        RemoveAllPlayersAndCameras();
    }
}

// The best-enemy key pressed twice within the search delay names the same
// target, though a nearer one came in between; after the delay the nearer.
TEST_F(TurretTest, TheBestEnemyKeyTwiceWithinTheSearchDelayNamesTheSameTarget) {
    const KeysAndClock keys([] { return gClock; });
    Mount().PlayerControllable = 1;
    std::shared_ptr<HitShip> ship = Carrier();
    std::shared_ptr<Turret> turret = TurretOf(*ship);
    std::shared_ptr<Player> player = Gunner(*turret);
    const int key = KeyCode(KeyIndexSwitchScanTargetBestEnemy);
    const auto pressBest = [&] {
        gClock += 1000;
        InjectKeyDown(key);
        UpdateKeyHits();
        turret->HandleInput(*player);
        InjectKeyUp(key);
        UpdateKeyHits();
        return turret->ScannerSelect;
    };
    turret->TargetSearchTimer = General.GNATDelay + 1;
    std::shared_ptr<HitShip> far = HitShip::Make(HullType, 0, -600, kBlue);
    EXPECT_EQ(pressBest(), far);
    std::shared_ptr<HitShip> near = HitShip::Make(HullType, 0, -200, kBlue);
    turret->TargetSearchTimer = General.GNATDelay;
    EXPECT_EQ(pressBest(), far) << "the search delay has not passed";
    turret->TargetSearchTimer = General.GNATDelay + 1;
    EXPECT_EQ(pressBest(), near);
    RemoveAllPlayersAndCameras();
}

// Insignificant ships: the player's search (forced) passes over them; the
// gunner's own rating takes them but marks them down by 100, so that a
// farther ship wins, and takes one when it is the only ship there.
TEST_F(TurretTest, InsignificantShipsAreSkippedByThePlayersSearchAndMarkedDownByTheGunners) {
    const int32_t minor = AddShipType(Shape + 1, 0);
    ResizeAllCrossTables();
    Ship::Types[static_cast<size_t>(minor)].MaxArmor = 100;
    Ship::Types[static_cast<size_t>(minor)].Image = Ship::Types[static_cast<size_t>(HullType)].Image;
    Ship::Types[static_cast<size_t>(minor)].SignificanceFlags = 2;
    Mount().SmartTargetting = 1 << 4; // the gunner rates its candidates
    struct Case {
        uint8_t forced;
        bool nearInsignificant, farThere;
        const char* expected; // "near", "far" or "none"
    };
    const Case cases[] = {
        {0, false, true, "near"}, {0, true, true, "far"}, {0, true, false, "near"},
        {1, false, true, "near"}, {1, true, true, "far"}, {1, true, false, "none"},
    };
    for (const Case& c : cases) {
        FreshWorld();
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        // Both due north, in reach and aimed alike: only distance and relation differ.
        std::shared_ptr<HitShip> near = HitShip::Make(c.nearInsignificant ? minor : HullType, 0, -200, kBlue);
        std::shared_ptr<HitShip> far = c.farThere ? HitShip::Make(HullType, 0, -400, kBlue) : nullptr;
        turret->TargetSearchTimer = General.GNATDelay + 1;
        const std::shared_ptr<Ship> found = turret->GetNewAttackTarget(c.forced, 1000);
        const std::string got = !found ? "none" : found == near ? "near" : found == far ? "far" : "other";
        EXPECT_EQ(got, c.expected) << "forced " << int{c.forced} << " insignificant " << c.nearInsignificant
                                   << " far there " << c.farThere;
    }
}

// The player's aim target: among hostiles in the widened aim cone the
// nearest leads by rank, but a farther one with a smaller aim error can win.
TEST_F(TurretTest, AFartherTargetWithLessAimErrorCanWinThePlayersAim) {
    Mount().PlayerControllable = 1;
    Com(kGun).UseModes[0].AIWeaponAngleDif = 30; // 40 with the global addition, 80 under a player
    struct Case {
        float nearBearing;
        const char* expected;
    };
    // Keys of three: nearest 100 - its error, the next 50 - 2, the farthest 0.
    for (const Case& c : std::vector<Case>{{60, "middle"}, {40, "near"}}) {
        FreshWorld();
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        Gunner(*turret);
        turret->WeaponSelect = 1;
        turret->Update();
        const auto at = [this](float bearing, float distance) {
            const double r = bearing * 3.14159265358979323846 / 180.0;
            return HitShip::Make(HullType, static_cast<float>(distance * std::sin(r)),
                                 static_cast<float>(-distance * std::cos(r)), kBlue);
        };
        std::shared_ptr<HitShip> near = at(c.nearBearing, 300), middle = at(2, 400), farthest = at(0, 900);
        const std::shared_ptr<GameObject> aimed = turret->GetPlayerAimTarget();
        const std::string got = aimed == near       ? "near"
                                : aimed == middle   ? "middle"
                                : aimed == farthest ? "farthest"
                                                    : "none";
        EXPECT_EQ(got, c.expected) << c.nearBearing;
        RemoveAllPlayersAndCameras();
    }
}

// Seeded replays: each frame below is run from a seed and its outcome
// compared with the same draws made by hand in the order a turret frame
// takes them (the owner's energy, the nodes' shots, the dead zone, the AI's
// shots, item use, the owner's engine). A draw added, dropped or moved shows.
TEST_F(TurretTest, AFiringFrameDrawsFromTheSeedInItsOrder) {
    General.DamageEnergyAffect = General.DamageEngineAffect = 1;
    Com(kGun).UseModes[0].ActivateType = 0;
    ActionStepRecord& gun = Com(kGun).UseModes[0].ActionSteps[0];
    // Three volleys a frame after the first, of one to three shots each
    // (the count drawn once), every draw of a shot open.
    gun.ActionDelay = {5, 5, 14};
    gun.EmitProjectileNumMin = 1;
    gun.EmitProjectileNumMax = 3;
    gun.EmitProjRelativeZMin = 0;
    gun.EmitProjRelativeZMax = 4;
    ProjectileRow& bolt = Shot(Bolt);
    bolt.StartSpeedMin = 5;
    bolt.StartSpeedMax = 15;
    bolt.StartSpinMin = -2;
    bolt.StartSpinMax = 2;
    bolt.StartAngleRandom = 10;
    bolt.LifeTimeRandom = 100;
    struct Case {
        int32_t armor; // of 100: below 60 the energy draws, below 40 the engine too
        int32_t seed;
    };
    const Case cases[] = {{100, 7654321}, {50, 7654321}, {50, 12345678}, {30, 99999}, {30, 424242424}};
    for (const Case& c : cases) {
        FreshWorld();
        FrameNumber = 1;
        std::shared_ptr<HitShip> ship = Carrier();
        ship->Armor = static_cast<float>(c.armor);
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        ASSERT_TRUE(turret);
        turret->DeactivateAI();
        Frame(*turret); // charges the gun
        turret->Energy = 100;

        struct Fired {
            float Speed, Spin, Life;
            int32_t Z;
        };
        SeedRnd(c.seed);
        if (c.armor < 60) Rnd(0.5f, 2.0f);
        const int32_t m = 3 * Rand(1, 3);
        std::vector<Fired> want;
        for (int32_t i = 0; i < m; ++i) {
            Projectile::DrawSpread(bolt);
            const float speed = Rnd(5, 15), spin = Rnd(-2, 2);
            const auto life = static_cast<float>(Projectile::DrawLifeTime(bolt));
            want.push_back({speed, spin, life, ship->ZOrder + 1 + Rand(0, 4)});
        }
        if (c.armor < 40) Rnd(1.0f, 6.0f);
        const int32_t after = RndSeed();

        SeedRnd(c.seed);
        const int32_t first = Shots();
        ASSERT_EQ(Frame(*turret), m) << "armour " << c.armor << " seed " << c.seed;
        EXPECT_EQ(RndSeed(), after) << "no other draw: armour " << c.armor << " seed " << c.seed;
        for (int32_t i = 0; i < m; ++i) {
            const Projectile& shot = *Projectile::ActiveProjectiles.Items[static_cast<size_t>(first + i)];
            EXPECT_NEAR(std::hypot(shot.XSpeed, shot.YSpeed), want[static_cast<size_t>(i)].Speed, 1e-4) << i;
            EXPECT_EQ(shot.TurnSpeed, want[static_cast<size_t>(i)].Spin) << i;
            EXPECT_EQ(shot.LifeTimeTimer, want[static_cast<size_t>(i)].Life) << i;
            EXPECT_EQ(shot.ZOrder, want[static_cast<size_t>(i)].Z) << i;
        }
    }
}

TEST_F(TurretTest, TheDeadZoneDrawDecidesTheTurnAndIsTheFramesOnlyDraw) {
    Mount().TargettingAccuracy = 1;
    Com(kGun).UseModes[0].AIWeaponAngleDif = 1;
    General.AIGlobalFAToleranceAdd = 0;
    const double v = static_cast<double>(Mount().TargettingAccuracy) * General.AIGlobalTargettingAccMult;
    ASSERT_GT(v, 0);
    int32_t turnedCount = 0, heldCount = 0;
    for (const int32_t seed : {123456789, 987654321, 55555, 1000003, 77777777, 31415926, 27182818, 1618033, 424242,
                               99999999}) {
        FreshWorld();
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->DeactivateAI();
        Frame(*turret); // placed on its ship, heading north
        ASSERT_FLOAT_EQ(turret->Angle, 0);
        // A hostile about eight degrees east of the turret's heading: out of
        // the gun's one-degree tolerance, so nothing fires.
        const double a = Radians(8);
        std::shared_ptr<HitShip> blue = HitShip::Make(HullType, turret->XPos + static_cast<float>(300 * std::sin(a)),
                                                      turret->YPos - static_cast<float>(300 * std::cos(a)), kBlue);
        turret->CurrentAIMode = 1;
        turret->ScannerSelect = blue;
        turret->WeaponSelect = 1;
        const float diff = GetAngleDifference(turret->Angle, GetAngle(turret->XPos, turret->YPos, blue->XPos, blue->YPos));

        SeedRnd(seed);
        const float deadZone = Rnd(0, static_cast<float>(10 / v));
        const int32_t after = RndSeed();
        SeedRnd(seed);
        EXPECT_EQ(Frame(*turret), 0);
        EXPECT_EQ(RndSeed(), after) << "seed " << seed;
        const bool turns = diff > deadZone;
        EXPECT_FLOAT_EQ(turret->RelativeAngle, turns ? Mount().TurnSpeed : 0.0f)
            << "seed " << seed << ": " << diff << " against " << deadZone;
        (turns ? turnedCount : heldCount) += 1;
    }
    EXPECT_GT(turnedCount, 0) << "the seeds show both sides of the dead zone";
    EXPECT_GT(heldCount, 0);
}

TEST_F(TurretTest, ItemPausesAreDrawnFromTheFrequencyWhenTheyRunOut) {
    // A pod on a second node, wanted always; its pause drawn from 100 to 900
    // milliseconds and counted down by the item delay at each pass.
    AddNode(kPod, 0, 0);
    for (const uint8_t activateType : {uint8_t{1}, uint8_t{2}}) {
        OneStepMode(kPod, activateType);
        UseModeRecord& mode = Com(kPod).UseModes[0];
        mode.AIItemUsage = 1;
        mode.AIUsageFrequencyMin = 100;
        mode.AIUsageFrequencyMax = 900;
        for (const int32_t seed : {30303, 7777777, 20242024}) {
            FreshWorld();
            std::shared_ptr<HitShip> ship = Carrier();
            std::shared_ptr<Turret> turret = TurretOf(*ship);
            turret->DeactivateAI();
            ASSERT_GT(turret->ItemUsageTimers.size(), static_cast<size_t>(kPod));
            turret->ItemUsageTimers[static_cast<size_t>(kPod)] = 0;
            int32_t passes = 0, draws = 0;
            float pause = 0;
            SeedRnd(seed);
            int32_t expected = Rand(100, 900);
            SeedRnd(seed);
            // Each pass is forced; the generator moves only when a pause ends.
            for (; passes < 12; ++passes) {
                const int32_t before = RndSeed();
                turret->ItemUsageTimer = General.ItemUsageDelay;
                Frame(*turret);
                if (RndSeed() == before) {
                    EXPECT_FLOAT_EQ(turret->ItemUsageTimers[static_cast<size_t>(kPod)],
                                    pause - General.ItemUsageDelay)
                        << "a pause counts down";
                } else {
                    ++draws;
                    EXPECT_FLOAT_EQ(turret->ItemUsageTimers[static_cast<size_t>(kPod)], static_cast<float>(expected))
                        << "type " << int{activateType} << " seed " << seed << " draw " << draws;
                    if (draws == 1 && activateType == 1) {
                        EXPECT_EQ(turret->Active[1], 1) << "the first pass switches the pod on";
                    }
                    // The next pause: expected ends after ceil(expected / 250) passes.
                    const int32_t state = RndSeed();
                    expected = Rand(100, 900);
                    SetRndState(state);
                }
                pause = turret->ItemUsageTimers[static_cast<size_t>(kPod)];
            }
            EXPECT_GE(draws, 2) << "type " << int{activateType} << " seed " << seed;
        }
    }
}

// Item use as the game has it: a switched item no rule wants switches off
// every switched-on node of the turret, whatever item the node holds; the
// gun its own rule switched on goes off at the pod's pass.
TEST_F(TurretTest, AnUnwantedSwitchedItemSwitchesOffEveryActiveNode) {
    AddNode(kPod, 0, 0);
    for (const uint8_t podWanted : {uint8_t{0}, uint8_t{1}}) {
        FreshWorld();
        for (const int32_t item : {kGun, kPod}) {
            OneStepMode(item, 1);
            UseModeRecord& mode = Com(item).UseModes[0];
            mode.AIItemUsage = item == kGun ? 1 : podWanted;
            // One pause for the whole test: each item acts at its first pass only.
            mode.AIUsageFrequencyMin = mode.AIUsageFrequencyMax = 1000000;
        }
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->DeactivateAI();
        for (int32_t pass = 0; pass < 2; ++pass) {
            turret->ItemUsageTimer = General.ItemUsageDelay;
            Frame(*turret);
        }
        EXPECT_EQ(turret->Active[0], podWanted) << "the gun; pod wanted " << int{podWanted};
        EXPECT_EQ(turret->Active[1], podWanted) << "the pod; pod wanted " << int{podWanted};
    }
}

// A switched pod rides on the guns' group and on a hot key of its own. Held
// for three frames, a key of mode 0 (held) switches it every frame, one of
// mode 1 (hit) once; the group's fire key goes by the group's key mode.
TEST_F(TurretTest, KeysSwitchAnItemEveryFrameHeldOrOncePerPressByTheirMode) {
    const KeysAndClock keys([] { return 0; });
    const int32_t podKey = AddKeyBinding("Pod");
    AddNode(kPod, 0, 0);
    OneStepMode(kPod, 1);
    Com(kPod).HotKeyActivate = podKey;
    Mount().PlayerControllable = 1;
    struct Case {
        bool fireKey; // else the pod's own key
        int32_t mode;
        std::vector<int32_t> podOn; // after each frame
    };
    const Case cases[] = {
        {false, 0, {1, 0, 1}},
        {false, 1, {1, 1, 1}},
        {true, 0, {1, 0, 1}},
        {true, 1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        FreshWorld();
        ResetInputSnapshot();
        Com(kPod).HotKeyActivateMode = static_cast<uint8_t>(c.mode);
        Group().ActivateKeyMode = c.mode;
        std::shared_ptr<HitShip> ship = Carrier();
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        std::shared_ptr<Player> player = Gunner(*turret);
        turret->WeaponSelect = c.fireKey ? 1 : 0;
        // No item pass in these frames: it would switch the pod, wanted by
        // no rule, off again.
        turret->ItemUsageTimer = -1e9f;
        const int key = KeyCode(c.fireKey ? KeyIndexFireWeapon : podKey);
        InjectKeyDown(key);
        std::vector<int32_t> on;
        for (int32_t f = 0; f < 3; ++f) {
            UpdateKeyHits();
            turret->HandleInput(*player);
            turret->Update();
            ++FrameNumber;
            on.push_back(turret->Active[1]);
        }
        EXPECT_EQ(on, c.podOn) << (c.fireKey ? "fire key" : "pod key") << " mode " << c.mode;
        InjectKeyUp(key);
        UpdateKeyHits();
        RemoveAllPlayersAndCameras();
    }
}

TEST_F(TurretTest, ExtremeTypeValuesRunClean) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two use modes, the node left on the automatic one: the choice between
    // them weighs each step's energy every frame.
    Commodity::SetUseModeCount(kGun, 2);
    Commodity::SetActionStepCount(kGun, 1, 1);
    for (const float v : {0.0f, -1.0f, 2147483647.0f, -2147483648.0f, nan}) {
        FreshWorld();
        Mount().TurnSpeed = v;
        Mount().EnergyInc = v;
        Mount().TargettingAccuracy = v;
        Mount().TargetRadius = std::isnan(v) ? 0 : static_cast<int32_t>(std::clamp(v, -2147483648.0f, 2147483520.0f));
        Mount().MaxEnergy = Mount().TargetRadius;
        ActionStepRecord& gun = Com(kGun).UseModes[0].ActionSteps[0];
        const int32_t i = Mount().TargetRadius;
        gun.ActionDelay = {i, i, i};
        gun.EnergyDec = v;
        gun.EnergyDecDelay = i;
        gun.EmitProjectileNumMin = 0;
        gun.EmitProjectileNumMax = 2;
        Com(kGun).UseModes[1] = Com(kGun).UseModes[0];
        std::shared_ptr<HitShip> ship = Carrier();
        ship->DangerLevel = 100;
        HitShip::Make(HullType, 300, 0, kBlue);
        std::shared_ptr<Turret> turret = TurretOf(*ship);
        turret->MinAngle = i;
        turret->MaxAngle = i == INT_MIN ? INT_MAX : -i;
        turret->IdleTimer = 2000;
        turret->TargetSearchTimer = 1000;
        turret->UseMode[0] = 0;
        for (int32_t f = 0; f < 5; ++f) {
            turret->TurnLeft();
            ship->Update();
            ++FrameNumber;
        }
        EXPECT_FALSE(std::isnan(turret->Energy)) << v;
        EXPECT_LT(static_cast<uint32_t>(turret->GetAutoUseMode(0)), 2u) << v;
    }
}

} // namespace
