// A shot's flight: guidance, steering, the own engine, lifetime, push,
// activation, copies and the nearest-shot query.
#include "weapons/WeaponTestSupport.h"

#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "economy/Station.h"
#include "platform/Input.h"
#include "world/Player.h"

#include <cmath>

namespace {

// Puts single shots into chosen states and checks what one or a few frames make of them. Guidance
// picks a target and leaves its wish as bits in SteeringInput, 1 for left and 2 for right; Update
// turns these into turn speed, angle and position and clears them. UpdateHoming is called alone
// where the bits themselves are tested, since a full Update would already have used them up. Type
// rows, the list of active shots, the frame time and the key state are global and shared with the
// code under test.
class ProjectileTest : public WeaponFixture {
  protected:
    // A homing shot (follows and searches) with an engine, 200 from a ship.
    int32_t Missile() {
        const int32_t t = AddShot();
        Shot(t).Follows = 1 | 2;
        Shot(t).TargetRange = 1000;
        Shot(t).HasOwnEngine = 1;
        Shot(t).OwnEngineTurnSpeed = 4;
        Shot(t).OwnEngineTurnAcc = 1;
        return t;
    }
};

TEST_F(ProjectileTest, GuidanceWaitsForTheTargetDelayAndSearchesOnlyHostileShips) {
    struct Case {
        const char* what;
        float elapsed;    // InitLifeTime - LifeTimeTimer
        int32_t fraction; // of the ship to the right of the shot
        bool hadTarget;   // a friendly target given at emission
        bool expectShip;  // the ship is the target afterwards
        int32_t steering; // the steering bits the guidance leaves
    };
    // The shot heads up, so the ship at the right asks for bit 2 and the old friendly target at
    // the left for bit 1. The last case shows that a search without a hostile ship neither clears
    // a given target nor stops the steering towards it.
    const std::vector<Case> cases = {
        {"before the delay", 299.9f, kBlue, false, false, 0},
        {"at the delay", 300, kBlue, false, true, 2},
        {"friendly ships only: none stays none", 400, kGreen, false, false, 0},
        {"friendly ships only: the old target stays", 400, kGreen, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWorld();
        const int32_t t = Missile();
        Shot(t).TargetDelay = 300;
        auto ship = HitShip::Make(HullType, 200, 0, c.fraction);
        auto old = HitShip::Make(HullType, -200, 0, kGreen);
        auto p = Fire(t, 0, 0, 0, 5);
        p->InitLifeTime = 1000;
        // LifeTimeTimer counts down, so the age is InitLifeTime minus the timer: 1000 - 700 = 300
        // is just old enough.
        p->LifeTimeTimer = 1000 - c.elapsed;
        // The search is made due at once, leaving the target delay as the one thing that can hold
        // it back.
        p->SearchTimer = 100;
        if (c.hadTarget) p->TargetObject = old;
        p->UpdateHoming();
        EXPECT_EQ(p->TargetObject == ship, c.expectShip);
        if (c.hadTarget) {
            EXPECT_EQ(p->TargetObject, old);
        }
        if (!c.hadTarget && !c.expectShip) {
            EXPECT_EQ(p->TargetObject, nullptr);
        }
        EXPECT_EQ(p->SteeringInput, c.steering);
    }
}

TEST_F(ProjectileTest, TheSearchStartsOnceItsTimerReaches100AndPicksTheNearestHostileShip) {
    const int32_t t = Missile();
    // The farther ship lies straight ahead and the nearer one behind, so the choice must go by
    // distance and not by heading.
    auto far = HitShip::Make(HullType, 0, -600, kBlue);
    auto near = HitShip::Make(HullType, 0, 300, kBlue);
    auto p = Fire(t, 0, 0, 0, 5);
    // A frame adds about 14.43 to the search timer: six give 86.6, the seventh gives 101 and
    // starts the search.
    for (int frame = 0; frame < 6; ++frame) {
        p->UpdateHoming();
        EXPECT_EQ(p->TargetObject, nullptr) << frame;
    }
    p->UpdateHoming();
    EXPECT_GE(p->SearchTimer, 100);
    EXPECT_EQ(p->TargetObject, near);
    EXPECT_EQ(p->SteeringInput, 2) << "the target is straight behind: the shorter way is right";
}

TEST_F(ProjectileTest, SteeringTurnsByTheEngineAndBothBitsTurnRight) {
    struct Case {
        int32_t bits;
        float turnBefore, expected;
    };
    // Turn speed approaches w = +-4 by |w - v| * 1 * 0.25 per frame, never past it.
    const std::vector<Case> cases = {
        {0, 2, 1.5f}, {1, 0, -1}, {2, 0, 1}, {3, 0, 1}, {2, 3.9f, 3.925f}, {1, -3.99f, -3.9925f},
    };
    const int32_t t = Missile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        auto p = Fire(t, 0, 0, 90, 0);
        p->TurnSpeed = c.turnBefore;
        p->SteeringInput = c.bits;
        p->Update();
        EXPECT_FLOAT_EQ(p->TurnSpeed, c.expected);
        // The angle moves by the new turn speed, so steering takes effect in the same frame.
        EXPECT_FLOAT_EQ(p->Angle, 90 + c.expected);
        EXPECT_EQ(p->SteeringInput, 0);
    }
    // With a turn acceleration of 8 the step is twice the gap: it stops at w.
    Shot(t).OwnEngineTurnAcc = 8;
    auto p = Fire(t, 0, 0, 0, 0);
    p->TurnRight();
    p->Update();
    EXPECT_FLOAT_EQ(p->TurnSpeed, 4);
}

TEST_F(ProjectileTest, TheEnginePullsTheCourseTowardsTheHeadingAndTheSpeedTowardsItsOwn) {
    const int32_t t = AddShot();
    Shot(t).HasOwnEngine = 1;
    Shot(t).OwnEngineSpeed = 10;
    Shot(t).OwnEngineSpeedAcc = 0.8f;  // 0.1 of the gap per frame
    Shot(t).OwnEngineSpeedAcc2 = 0.4f; // 0.1 of the angle per frame
    auto p = Fire(t, 0, 0, 0, 2);
    p->Angle = 20; // heading 20, course 0
    ++FrameNumber;
    p->Update();
    // course 0 + 20 * 0.1 = 2 degrees, speed 2 + 8 * 0.1 = 2.8
    EXPECT_NEAR(GetAngle(0, 0, p->XSpeed, p->YSpeed), 2, 1e-3);
    EXPECT_NEAR(std::hypot(p->XSpeed, p->YSpeed), 2.8, 1e-4);
    // Course and speed are updated before the shot moves; with the old velocity of 2 straight up,
    // XPos would still be 0.
    EXPECT_NEAR(p->XPos, 2.8 * std::sin(2 * M_PI / 180), 1e-4);
    // Within one step of the heading the course takes it.
    p->Angle = 2.05f;
    ++FrameNumber;
    p->Update();
    // A tenth of the remaining 0.05 degrees would give only 2.005, so 2.05 shows that the course
    // jumps to the heading once it is close enough.
    EXPECT_NEAR(GetAngle(0, 0, p->XSpeed, p->YSpeed), 2.05, 1e-3);
}

TEST_F(ProjectileTest, WithoutEngineTheSpinStaysAndOnlyAPushChangesIt) {
    const int32_t t = AddShot();
    Shot(t).StartAngleDelta = 0;
    auto p = Fire(t, 0, 0, 0, 10);
    p->TurnSpeed = 1.5f;
    // Without an engine this bit must have no effect: three frames at 1.5 give exactly 4.5
    // degrees.
    p->SteeringInput = 2;
    for (int i = 0; i < 3; ++i)
        p->Update();
    EXPECT_FLOAT_EQ(p->TurnSpeed, 1.5f);
    EXPECT_FLOAT_EQ(p->Angle, 4.5f);
    // A push to the left: the velocity now points to 270 < heading; the turn
    // speed moves towards w = diff / 180 * 5 the shorter way (left).
    p->Angle = 0;
    p->TurnSpeed = 0;
    p->XSpeed = 0;
    p->YSpeed = -10;
    p->Push(0, 0, -100, 0); // velocity (-10, -10): heading 315
    // The push of -100 on a mass of 10 adds -10 in x. The course of 315 lies 45 degrees left of
    // the heading, so w is 1.25, and the turn speed moves a twentieth of the way there: -0.0625.
    const float w = 45.0f / 180.0f * 5.0f;
    EXPECT_FLOAT_EQ(p->XSpeed, -10);
    EXPECT_FLOAT_EQ(p->TurnSpeed, -w * 0.05f);
    // A shot with an engine only changes speed.
    Shot(t).HasOwnEngine = 1;
    p->TurnSpeed = 0;
    p->Push(0, 0, 0, 50);
    EXPECT_FLOAT_EQ(p->YSpeed, -5);
    EXPECT_FLOAT_EQ(p->TurnSpeed, 0);
}

TEST_F(ProjectileTest, TargetsThatLandOrLeaveTheRangeAreDropped) {
    const int32_t t = Missile();
    // The search bit is left out, otherwise a dropped target could be found again at once and the
    // loss would not show.
    Shot(t).Follows = 1 | 4;
    Shot(t).TargetRange = 100;
    auto ship = HitShip::Make(HullType, 100, 0, kBlue);
    auto p = Fire(t, 0, 0, 0, 0);
    p->TargetObject = ship;
    p->Update();
    EXPECT_EQ(p->TargetObject, ship) << "exactly at the range";
    // The target keeps a list of the shots that follow it, and Update enters the shot there; the
    // second Update must not add it twice.
    EXPECT_EQ(ship->FollowingProjectiles.IndexOf(p), 0);
    p->Update();
    EXPECT_EQ(ship->FollowingProjectiles.Count(), 1) << "appended once";
    ship->XPos = 100.5f;
    p->Update();
    EXPECT_EQ(p->TargetObject, nullptr);

    Shot(t).Follows = 1;
    ship->XPos = 10000;
    p->TargetObject = ship;
    p->Update();
    EXPECT_EQ(p->TargetObject, ship) << "without bit 2 the range does not count";
    ship->LandedOn = Station::Create(-1, 0, 0);
    // Any station will do, since only a LandedOn that is set matters. The plain object steps in if
    // Create returns none for type -1.
    if (!ship->LandedOn) ship->LandedOn = std::make_shared<Station>();
    p->Update();
    EXPECT_EQ(p->TargetObject, nullptr);
    ship->LandedOn.reset();
}

TEST_F(ProjectileTest, AtTheEndOfItsLifeAShotExplodesOrVanishes) {
    for (uint8_t explodes : {0, 1}) {
        SCOPED_TRACE(int{explodes});
        FreshWorld();
        const int32_t t = AddShot();
        const int32_t piece = AddShot();
        Shot(t).Explodes = explodes;
        Shot(t).LifeTime = 30; // three frames of 14.43 at fTimeMult 0.7 (10.1 each)
        ProjectileTypes::SetShrapnelTypeCount(t, 1);
        Shot(t).ShrapnelTypes[0].Type = piece;
        Shot(t).ShrapnelTypes[0].NumMin = Shot(t).ShrapnelTypes[0].NumMax = 2;
        fTimeMult = 0.7f;
        auto p = Fire(t, 0, 0, 0, 0);
        p->Update();
        p->Update();
        EXPECT_EQ(p->Removed, 0);
        // The timer runs 30, 19.9, 9.8 and then -0.3, so the shot ends in the third frame and not
        // before.
        p->Update();
        EXPECT_EQ(p->Removed, 1);
        EXPECT_EQ(Projectile::ActiveProjectiles.Count(), explodes == 1 ? 2 : 0)
            << "shrapnel only when exploding";
    }
    // A death sequence read from a savegame ends it at once.
    const int32_t t = AddShot();
    auto p = Fire(t, 0, 0, 0, 0);
    p->CurrentDeathSequence = 1;
    p->Update();
    EXPECT_EQ(p->Removed, 1);
}

TEST_F(ProjectileTest, DeactivationRemovesAndRemovalStopsTheShot) {
    const int32_t t = AddShot();
    auto p = Fire(t, 5, 5, 0, 3);
    p->TurnSpeed = 2;
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 1);
    // For a shot, switching off means removal: it leaves the active list and loses speed and spin.
    // The object stays readable here because p still owns it.
    EXPECT_EQ(p->SetActive(0), 1);
    EXPECT_EQ(p->Removed, 1);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 0);
    EXPECT_EQ(p->XSpeed, 0);
    EXPECT_EQ(p->TurnSpeed, 0);
    EXPECT_EQ(p->SetActive(1), 0) << "a removed shot never comes back";
    // Removing a second time still reports success and leaves the list alone.
    EXPECT_EQ(p->Remove(), 1);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 0);
}

TEST_F(ProjectileTest, CopiesTakeReferencesLifetimeSteeringAndSearchButNotTheStartValues) {
    const int32_t t = AddShot();
    auto ship = HitShip::Make(HullType, 0, 0);
    auto a = Fire(t, 1, 2, 30, 4);
    a->ParentObject = ship;
    a->TargetObject = ship;
    a->LifeTimeTimer = 77;
    a->InitLifeTime = 900;
    a->AIDeactivated = 1;
    a->SteeringInput = 2;
    a->SearchTimer = 55;
    auto b = Fire(t, 0, 0, 0, 0);
    // Differs from a's 900, so the check below can tell a value that was kept from one that was
    // copied.
    b->InitLifeTime = 5;
    EXPECT_EQ(a->CopyTo(*b), 1);
    EXPECT_EQ(b->ParentObject, ship);
    EXPECT_EQ(b->TargetObject, ship);
    EXPECT_EQ(b->LifeTimeTimer, 77);
    EXPECT_EQ(b->SteeringInput, 2);
    EXPECT_EQ(b->SearchTimer, 55);
    EXPECT_EQ(b->InitLifeTime, 5);
    EXPECT_EQ(b->AIDeactivated, 0);
    EXPECT_EQ(b->Angle, 30);
}

TEST_F(ProjectileTest, TheNearestShotCountsBeamsByTheirSegment) {
    const int32_t t = AddShot();
    int32_t dist = 123;
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, nullptr), nullptr);
    // With no shot active, dist is left as it was, so a caller must test the returned pointer
    // before using the distance.
    EXPECT_EQ(dist, 123);
    auto at10 = Fire(t, 10, 0, 0, 0);
    // The exclusion is ignored while just one shot is active. A caller that excludes its own shot
    // can thus get that same shot back.
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, at10.get()), at10) << "the only one, even excluded";
    EXPECT_EQ(dist, 10);
    auto at3 = Fire(t, 0, 3, 0, 0);
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, nullptr), at3);
    EXPECT_EQ(dist, 3);
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, at3.get()), at10);
    auto beam = Ray::Create(t, -100, 2);
    // A beam keeps its end point in XSpeed and YSpeed, not a velocity. The segment from (-100, 2)
    // to (100, 2) passes the origin at distance 2 and beats the shot at 3, though both its ends
    // are about 100 away.
    beam->XSpeed = 100;
    beam->YSpeed = 2;
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, nullptr), beam);
    EXPECT_EQ(dist, 2);
    at10->Remove();
    beam->Remove();
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, at3.get()), at3);
    auto twin = Fire(t, 0, 3, 0, 0);
    // A removed shot does not count as a second one, so at3 is again alone and returned in spite
    // of being excluded.
    twin->Remove();
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, at3.get()), at3);
}

TEST_F(ProjectileTest, TheExcludedOnlyCandidateAmongSeveralGivesNone) {
    const int32_t t = AddShot();
    auto a = Fire(t, 0, 3, 0, 0);
    auto b = Fire(t, 0, 3, 0, 0);
    int32_t dist = 0;
    // Two active shots, both are candidates: the first nearest wins ties.
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, nullptr), a);
    // With a second active shot the exclusion takes effect, and the tie goes to the other one.
    EXPECT_EQ(Projectile::GetNearest(0, 0, dist, a.get()), b);
}

TEST_F(ProjectileTest, TheStartSpeedIsTheEngineOrTheMiddleOfTheRangePlusTheShare) {
    const int32_t t = AddShot();
    Shot(t).StartSpeedMin = 4;
    Shot(t).StartSpeedMax = 8;
    Shot(t).RelativeSpeedMult = 0.5f;
    Shot(t).OwnEngineSpeed = 20;
    // The middle of 4 and 8 is 6. A carrier speed of 10 adds its share of 0.5 * 10 = 5, giving 11,
    // and with an engine 20 + 5 = 25 without regard to the range.
    EXPECT_FLOAT_EQ(Projectile::GetStartSpeed(t, 0), 6);
    EXPECT_FLOAT_EQ(Projectile::GetStartSpeed(t, 10), 11);
    Shot(t).HasOwnEngine = 1;
    EXPECT_FLOAT_EQ(Projectile::GetStartSpeed(t, 10), 25);
    // An index outside the type table gives 0, without even the share of the carrier's speed.
    EXPECT_FLOAT_EQ(Projectile::GetStartSpeed(99, 10), 0);
}

TEST_F(ProjectileTest, APlayerSteersTurnsAndDetonatesItsShot) {
    InitKeyBindings();
    const int32_t t = AddShot();
    Shot(t).Explodes = 1;
    auto player = Player::Create(nullptr);
    player->KeyList.assign(static_cast<size_t>(KeyActionCount), 0);
    player->KeyList[static_cast<size_t>(KeyIndexTurnLeft)] = 37;
    player->KeyList[static_cast<size_t>(KeyIndexTurnRight)] = 39;
    player->KeyList[static_cast<size_t>(KeyIndexFireWeapon)] = 32;
    auto p = Fire(t, 0, 0, 0, 0);
    // Key state is global, so it is cleared before the first key and again at the end, lest held
    // keys reach another test.
    ResetInput();
    InjectKeyDown(37);
    p->HandleInput(*player);
    EXPECT_EQ(p->SteeringInput, 1);
    // The left key is still down, as nothing has released it. The result is 2 and not 3, so
    // turning right replaces the left bit instead of adding to it.
    InjectKeyDown(39);
    p->HandleInput(*player);
    EXPECT_EQ(p->SteeringInput, 2) << "both held: right wins";
    EXPECT_EQ(p->Removed, 0);
    InjectKeyDown(32);
    p->HandleInput(*player);
    EXPECT_EQ(p->Removed, 1);
    ResetInput();
}

TEST_F(ProjectileTest, ATypeWithoutImageDrawsNothingButFliesOn) {
    const int32_t t = AddShot();
    auto p = Fire(t, 0, 0, 90, 3);
    EXPECT_EQ(p->Draw(nullptr), 0);
    // Without an image the size is 1 by 1 and not 0.
    EXPECT_EQ(p->GetWidth(), 1);
    EXPECT_EQ(p->GetHeight(), 1);
    p->Update();
    EXPECT_FLOAT_EQ(p->XPos, 3);
}

} // namespace
