// The heading at which a ship's weapons hit, how close to it the ship must
// be to open fire, and whether a weapon reaches the target.
#include "ships/ShipAITestSupport.h"
#include "ships/ShipSlotAnswers.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A target of a given size, for the size allowance.
class Sized : public GameObject {
  public:
    int32_t W = 1, H = 1;
    int32_t GetWidth() override { return W; }
    int32_t GetHeight() override { return H; }
};

class ShipAimingTest : public ShipAIFixture {
  protected:
    void SetUp() override {
        ShipAIFixture::SetUp();
        target = Make(kBlue, 0, -1000);
    }
    std::shared_ptr<Ship> target;
};

TEST_F(ShipAimingTest, StraightHeadingAndTheGroupsMeanTolerance) {
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun, kLaser});
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kAllGroups, 0), 0);
    // Gun 10 and laser 30: mean 20, plus the global 10.
    struct Case {
        float angle, expected;
    };
    for (const Case& c : {Case{0, 1}, Case{0.5f, 1}, Case{29, 29}, Case{331, 29}, Case{30, 0}, Case{31, 0}}) {
        SCOPED_TRACE(c.angle);
        own->Angle = c.angle;
        EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, kAllGroups, 0, 0), c.expected);
        EXPECT_FLOAT_EQ(own->AimTolerance, 30);
    }
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, kAllGroups, 0, 12), 12) << "a given difference";
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*own, kAllGroups, 0, 0), 0) << "never itself";
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, 0, 0, 0), 0) << "no weapons";
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, 0, 0), own->Angle);

    // A group whose items have no use modes: 1e-9 plus the global 10.
    Commodity::SetUseModeCount(kGun, 0);
    own->Angle = 9.9f;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, kGuns, 0, 0), 9.9f);
    own->Angle = 10.1f;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, kGuns, 0, 0), 0);
}

TEST_F(ShipAimingTest, LeadAimingOnlyForPredictedShotsAtMovingTargets) {
    struct Case {
        const char* name;
        int32_t item;
        uint8_t prediction;
        float targetSpeed;
        bool led;
        uint8_t boltIsRay = 0;
    };
    const std::vector<Case> cases = {
        {"bolts at a mover", kGun, 1, 5, true},
        {"unpredicted bolts", kGun, 0, 5, false},
        {"bolts at a still target", kGun, 1, 0, false},
        {"a ray", kLaser, 1, 5, false},
        // Only bit 0 makes a ray; bit 1 just tiles its image.
        {"bolts drawn tiled", kGun, 1, 5, true, 2},
        {"a tiled ray", kGun, 1, 5, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Com(c.item).UseModes[0].ActionSteps[0].HUDHasPrediction = c.prediction;
        Projectile::Types[static_cast<size_t>(bolt)].IsRay = c.boltIsRay;
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {c.item});
        own->SmartTargetting = 1 << ShipTargetting::LeadAiming;
        std::shared_ptr<Ship> mover = Make(kBlue, 0, -1000);
        mover->XSpeed = c.targetSpeed;
        ++FrameNumber;
        float ax = 0, ay = -1000;
        if (c.led) GetInterceptPoint(0, 0, 20, 0, -1000, c.targetSpeed, 90, ax, ay, 1);
        const int32_t group = c.item == kGun ? kGuns : kLasers;
        EXPECT_NEAR(own->GetAimAngle(*mover, group, 0), GetAngle(0, 0, ax, ay), 1e-3);
        if (c.led) {
            EXPECT_GT(own->GetAimAngle(*mover, group, 0), 10);
        }
        ResetWorld();
    }
}

TEST_F(ShipAimingTest, APlayerGetsMoreToleranceTheNarrowerTheWeapons) {
    // The tolerance (AIWeaponAngleDif + 10), the player's factor; on target
    // just inside tolerance x factor, off at it and beyond.
    struct Case {
        float tolerance, factor;
    };
    for (const Case& c : {Case{20, 2}, Case{45, 2}, Case{46, 1.5f}, Case{90, 1.5f}, Case{91, 1.25f}}) {
        SCOPED_TRACE(c.tolerance);
        Mode(kGun).AIWeaponAngleDif = c.tolerance - 10;
        std::shared_ptr<Ship> own = Make(kRed, 0, 0, 0, {kGun});
        Fly(own);
        const float edge = c.tolerance * c.factor;
        own->Angle = edge - 0.5f;
        EXPECT_NE(own->GetAimOnTarget(*target, kGuns, 0, 0), 0);
        own->Angle = edge;
        EXPECT_EQ(own->GetAimOnTarget(*target, kGuns, 0, 0), 0) << "equal is off";
        own->HasAI = 1 << ShipAI::Attack;
        own->Angle = c.tolerance + 0.5f;
        EXPECT_EQ(own->GetAimOnTarget(*target, kGuns, 0, 0), 0) << "an AI pilot gets no factor";
    }
}

TEST_F(ShipAimingTest, ALongTargetSideOnIsEasierToHitThanEndOn) {
    auto sized = std::make_shared<Sized>();
    sized->XPos = 0;
    sized->YPos = -1000;
    sized->W = 40;
    sized->H = 400;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
    own->SmartTargetting = 1 << ShipTargetting::TargetSizeTolerance;
    own->Angle = 35;
    // Tolerance 20; side-on the hull spans 2 x 21 whole degrees, end-on 2 x 2.
    sized->Angle = 90;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*sized, kGuns, 0, 0), 35);
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*sized, kGuns, 0, 35), 35) << "the heading worked out for the size";
    sized->Angle = 0;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*sized, kGuns, 0, 0), 0);
    own->Angle = 21;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*sized, kGuns, 0, 0), 21);
}

TEST_F(ShipAimingTest, PerSlotAnglesTurnTheShipForASideGun) {
    Hull(hull).EquipmentSlots[0].Angle = 90;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
    own->SmartTargetting = 1 << ShipTargetting::PerSlotAngles;
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kGuns, 0), 270) << "the gun fires right: the ship faces left";
    EXPECT_FLOAT_EQ(own->AimTolerance, 10) << "the slot's own tolerance";
    own->Angle = 275;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, kGuns, 0, 0), 5);
    own->Angle = 281;
    EXPECT_FLOAT_EQ(own->GetAimOnTarget(*target, kGuns, 0, 0), 0);

    // The arrays stay with the group until another is aimed with.
    Hull(hull).EquipmentSlots[0].Angle = 45;
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kGuns, 0), 270);
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kAllGroups, 0), 315);
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kGuns, 0), 315);
    // An item's arrays are made on every ask.
    Hull(hull).EquipmentSlots[0].Angle = 30;
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kGun, 1), 330);

    // A group without a shooting slot: straight, the tolerance kept.
    EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kLasers, 0), 0);
    EXPECT_FLOAT_EQ(own->AimTolerance, 10);
}

TEST_F(ShipAimingTest, AGroupTakesInTheSlotsAsTheListsAndSlotsAreNow) {
    // The gun fires right, so aiming it turns the ship left; a group that
    // does not take it in has no shooting slot and aims straight. Which
    // groups take an item in is kept across aims and ships: every change
    // below must show in the next aim.
    Hull(hull).EquipmentSlots[0].Angle = 90;
    const int32_t rack = EquipSlotType::TypeCount();
    EquipSlotType::AddType("RACK"); // no group lists it
    ResizeAllCrossTables();
    const int32_t otherHull = CopyHull();
    Hull(otherHull).EquipmentSlots[0].Type = rack;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
    std::shared_ptr<Ship> other = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun}, otherHull);
    struct Case {
        const char* change;
        void (*apply)(Ship& own);
        float guns;
    };
    const std::vector<Case> cases = {
        {"as made", [](Ship&) {}, 270},
        {"the guns no longer list the gun", [](Ship&) { Group(0).ComTypeList[kGun] = 0; }, 0},
        {"listed again", [](Ship&) { Group(0).ComTypeList[kGun] = 1; }, 270},
        {"the guns no longer list the mount", [](Ship&) { Group(0).EsTypeList[0] = 0; }, 0},
        {"listed again", [](Ship&) { Group(0).EsTypeList[0] = 1; }, 270},
        {"the gun swapped for a laser", [](Ship& s) { s.SetEquipSlotContent(0, kLaser, 0, nullptr, -1); }, 0},
        {"the gun back", [](Ship& s) { s.SetEquipSlotContent(0, kGun, 0, nullptr, -1); }, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply(*own);
        for (Ship* ship : {own.get(), other.get()}) {
            ship->SmartTargetting = 1 << ShipTargetting::PerSlotAngles;
            // Another group first: a group's slots are kept until another is aimed with.
            ship->GetAimAngle(*target, kLasers, 0);
        }
        EXPECT_FLOAT_EQ(own->GetAimAngle(*target, kGuns, 0), c.guns);
        EXPECT_FLOAT_EQ(other->GetAimAngle(*target, kGuns, 0), 0) << "its slot type is on no list";
    }
}

TEST_F(ShipAimingTest, RangeCountsOnlySlotsThatShoot) {
    Group(0).ComTypeList[kPod] = 1; // a shield among the guns
    Mode(kGun).AIWeaponMinRange = 200;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kPod, kGun, kLaser});
    own->WeaponSelect = kGuns;
    struct Case {
        float distance;
        int32_t selector;
        uint8_t itemFlag;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {500, kGuns, 0, 1},      {100, kGuns, 0, 0}, {1500, kGuns, 0, 0}, {300, kLasers, 0, 1},
        {100, kAllGroups, 0, 1}, {500, -1, 0, 1},    {500, 0, 0, 0},      {500, kGun, 1, 1},
        {500, kPod, 1, 0},       {500, kOre, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " " << c.selector << " " << int{c.itemFlag});
        target->YPos = -c.distance;
        EXPECT_EQ(own->HasWeaponInRange(*target, c.selector, c.itemFlag), c.expected);
    }
    EXPECT_EQ(own->HasWeaponInRange(*own, kGuns, 0), 0);
    EXPECT_EQ(own->GetMaxWeaponRange(), 1000) << "the shield's range does not count";
    EXPECT_EQ(Make(kRed, 0, 0, 0, {kPod})->GetMaxWeaponRange(), 0);
}

// Automatic fire aims a group at every ship around, most of them far off the
// heading: each aim answers, and leaves the tolerance and the target's motion
// asked, as the aim worked out in full does, up to the edge of the lead
// (targets crossing fast, near and far, two guns apart on the hull).
TEST_F(ShipAimingTest, AGroupAimedAtShipsAllAroundAnswersAsTheFullAim) {
    Mode(kGun).ActionSteps[0].HUDHasPrediction = 1;
    Hull(hull).EquipmentSlots[0].XPos = 8;
    Hull(hull).EquipmentSlots[1].XPos = -8;
    Hull(hull).EquipmentSlots[1].Angle = 20;
    std::shared_ptr<Ship> own = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun, kGun});
    own->SmartTargetting = 1 << ShipTargetting::LeadAiming | 1 << ShipTargetting::PerSlotAngles;
    std::shared_ptr<Ship> other = Make(kBlue, 0, -1000);
    int32_t misses = 0, hits = 0;
    for (const float heading : {0.0f, 137.5f})
        for (int32_t bearing = 0; bearing < 360; bearing += 15)
            for (const float distance : {110.0f, 400.0f, 2500.0f})
                for (const float speed : {0.0f, 4.0f, 15.0f, 19.5f, 30.0f})
                    for (const float course : {0.0f, 90.0f, 200.0f}) {
                        SCOPED_TRACE(testing::Message() << heading << " " << bearing << " " << distance << " "
                                                        << speed << " " << course);
                        own->Angle = heading;
                        other->XPos = distance * static_cast<float>(std::sin(Radians(bearing)));
                        other->YPos = -distance * static_cast<float>(std::cos(Radians(bearing)));
                        other->XSpeed = speed * static_cast<float>(std::sin(Radians(course)));
                        other->YSpeed = -speed * static_cast<float>(std::cos(Radians(course)));
                        ++FrameNumber;
                        const SlotAnswersHeld held(*own);
                        // The group's first aim builds its slots' offsets.
                        own->AimCacheSelector = 0;
                        own->GetAimOnTarget(*target, kGuns, 0, 0);
                        const float got = own->GetAimOnTarget(*other, kGuns, 0, 0);
                        const float tolerance = own->AimTolerance;
                        EXPECT_EQ(other->Motion.SpeedFrame, FrameNumber);
                        EXPECT_EQ(other->Motion.MoveAngleFrame, FrameNumber);
                        const float diff = GetAngleDifference(own->Angle, own->GetAimAngle(*other, kGuns, 0));
                        EXPECT_EQ(tolerance, own->AimTolerance);
                        EXPECT_EQ(got, own->AimTolerance <= diff ? 0 : std::max(1.0f, diff));
                        ++(got == 0 ? misses : hits);
                    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 1000);
}

// A shot pauses what a ship keeps of its slots' answers; an aim after it
// leads with the shots its slots have then, as a ship that keeps nothing
// does: a gun moved on to a step of slow shots, swapped, or put back.
TEST_F(ShipAimingTest, AnAimAfterAShotLeadsWithTheShotsTheSlotsHaveThen) {
    const int32_t slow = Projectile::TypeCount();
    Projectile::AddType("SLOW");
    ResizeAllCrossTables();
    Projectile::Types[static_cast<size_t>(slow)].StartSpeedMin = 5;
    Projectile::Types[static_cast<size_t>(slow)].StartSpeedMax = 5;
    Commodity::SetActionStepCount(kGun, 0, 2);
    for (ActionStepRecord& step : Mode(kGun).ActionSteps) {
        step.HUDHasPrediction = 1;
        step.EmitProjectile = bolt + 1;
    }
    Mode(kGun).ActionSteps[1].EmitProjectile = slow + 1;
    Group(0).ComTypeList[kLaser] = 1;
    std::shared_ptr<Ship> keeping = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
    std::shared_ptr<Ship> fresh = Make(kRed, 0, 0, 1 << ShipAI::Attack, {kGun});
    std::shared_ptr<Ship> mover = Make(kBlue, 300, -1000);
    mover->XSpeed = 4;
    struct Case {
        const char* shot;
        void (*apply)(Ship& ship);
    };
    const std::vector<Case> cases = {
        {"changes nothing aboard", [](Ship&) {}},
        {"moves the gun on a step", [](Ship& s) { s.ActionStep[0] = 1; }},
        {"and back", [](Ship& s) { s.ActionStep[0] = 0; }},
        {"swaps the gun for a laser", [](Ship& s) { s.SetEquipSlotContent(0, kLaser, 0, nullptr, -1); }},
        {"puts the gun back", [](Ship& s) { s.SetEquipSlotContent(0, kGun, 0, nullptr, -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        ++FrameNumber;
        float kept = 0;
        {
            keeping->SmartTargetting = 1 << ShipTargetting::LeadAiming | 1 << ShipTargetting::PerSlotAngles;
            const SlotAnswersHeld held(*keeping);
            keeping->AimCacheSelector = 0;
            keeping->GetAimAngle(*mover, kGuns, 0);
            {
                const SlotAnswersPaused firing;
                c.apply(*keeping);
            }
            kept = keeping->GetAimAngle(*mover, kGuns, 0);
        }
        fresh->SmartTargetting = keeping->SmartTargetting;
        fresh->AimCacheSelector = 0;
        fresh->GetAimAngle(*mover, kGuns, 0);
        c.apply(*fresh);
        EXPECT_EQ(kept, fresh->GetAimAngle(*mover, kGuns, 0));
    }
}

} // namespace
