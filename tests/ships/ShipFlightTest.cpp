// The ship's frame step frame by frame: turning with its limit and damping,
// the three control modes, drifting without control, pushes, energy, engine
// failure and stutter, hull emitters and the cleaning of stale references.
#include "ships/ShipTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "core/Log.h"
#include "economy/SectorDemand.h"
#include "platform/DrawRecorder.h"
#include "platform/Image.h"
#include "world/Camera.h"
#include "world/ParticleEmitter.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Steps single ships through Update and related calls and compares speeds, timers, energy, sounds,
// emitters and draw calls with hand-worked numbers. SetUp fixes a ship type whose accelerations
// divide evenly by the mass of 10 that Fresh gives each ship, so one frame moves values by round
// steps. Tests set the wish in SollSpeed or a steering request first, then call Update, which acts
// on it and uses up the steering request unless the ship is without control. The frame length
// fTimeMult, the settings in General and the hull type are shared, so they must be set before the
// frame they are meant for.
class ShipFlightTest : public ShipFixture {
  protected:
    void SetUp() override {
        ShipFixture::SetUp();
        hull = AddHull(1, 1, 0);
        Hull(hull).MaxArmor = 100;
        Hull(hull).MaxSpeed = 5;
        Hull(hull).MaxTurnSpeed = 5;
        Hull(hull).TurnAcc = 10;
        Hull(hull).SpeedAcc = 1;
        General.TurnAccMult = 1;
        General.SpeedAccMult = 1;
    }
    // A ship at rest, heading up, whole, of mass 10.
    std::shared_ptr<Ship> Fresh() {
        // The state is overwritten after Create so that a test depends on these numbers alone.
        // Angle 0 points up, which is negative y.
        std::shared_ptr<Ship> ship = Ship::Create(hull, 0, 0);
        ship->CurrentMass = 10;
        ship->Armor = 100;
        ship->Angle = 0;
        ship->XSpeed = ship->YSpeed = ship->TurnSpeed = 0;
        return ship;
    }
    int32_t hull = 0;
};

// One step is TurnAcc 10 over mass 10 = 1. The held turn settles at 4, one step short of
// MaxTurnSpeed 5, and damping takes off the same step of 1 per frame without passing 0.
TEST_F(ShipFlightTest, AHeldTurnGainsOneStepPerFrameUpToTheLimitAndReleasingDampsBackToZero) {
    std::shared_ptr<Ship> ship = Fresh();
    std::vector<float> seen;
    for (int frame = 0; frame < 5; ++frame) {
        ship->TurnLeft();
        ship->Update();
        seen.push_back(ship->TurnSpeed);
    }
    for (int frame = 0; frame < 5; ++frame) {
        ship->Update();
        seen.push_back(ship->TurnSpeed);
    }
    EXPECT_EQ(seen, (std::vector<float>{-1, -2, -3, -4, -4, -3, -2, -1, 0, 0}));
    EXPECT_EQ(ship->SteeringInput, 0);
}

// At -30 the held turn adds nothing more, since the ship already turns faster than the limit;
// damping takes off its one step and leaves -29, instead of the speed being cut to 5 at once.
TEST_F(ShipFlightTest, APushedTurnBeyondTheLimitIsLeftToTheDamping) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->TurnSpeed = -30;
    ship->TurnLeft();
    ship->Update();
    EXPECT_FLOAT_EQ(ship->TurnSpeed, -29);
}

TEST_F(ShipFlightTest, BothTurnsCancelAndTheLastRequestOfAPairWins) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->TurnLeft();
    ship->TurnRight();
    // The requests are bits: 1 is left, 2 is right, 8 is slower. A new request replaces the other
    // one of its pair and leaves the other pair alone.
    EXPECT_EQ(ship->SteeringInput, 2);
    ship->SpeedUp();
    ship->SpeedDown();
    EXPECT_EQ(ship->SteeringInput, 2 | 8);
    ship->NoTurn();
    ship->NoAccel();
    EXPECT_EQ(ship->SteeringInput, 0);
    // FullSpeed writes the type's MaxSpeed into the wish at once, with no Update in between.
    ship->FullSpeed();
    EXPECT_EQ(ship->SollSpeed, 5);
}

// Each frame closes a tenth of the gap, SpeedAcc 1 over mass 10: 2 x 0.1 = 0.2, then 0.2 + 1.8 x
// 0.1 = 0.38.
TEST_F(ShipFlightTest, ModeZeroPullsTheVelocityOntoTheHeading) {
    General.AlternativeControl = 0;
    std::shared_ptr<Ship> ship = Fresh();
    ship->Angle = 90;
    ship->SollSpeed = 2;
    ship->Update();
    EXPECT_NEAR(ship->XSpeed, 0.2, 1e-6);
    EXPECT_NEAR(ship->YSpeed, 0, 1e-6);
    ship->Update();
    EXPECT_NEAR(ship->XSpeed, 0.38, 1e-6);
    EXPECT_FLOAT_EQ(ship->SpeedAccel, 0.1f);
}

TEST_F(ShipFlightTest, ModeOneOnlyThrustsAndClearsTheWishEveryFrame) {
    General.AlternativeControl = 1;
    std::shared_ptr<Ship> ship = Fresh();
    ship->XSpeed = 3;
    for (int frame = 0; frame < 3; ++frame) {
        // Asked for anew in each round, because Update resets the wish to 0 in this mode.
        ship->FullSpeed();
        ship->Update();
        EXPECT_EQ(ship->SollSpeed, 0);
    }
    // The sideways speed of 3 survives three frames of thrust along the heading; mode 0 would have
    // pulled it away.
    EXPECT_FLOAT_EQ(ship->XSpeed, 3);
    EXPECT_LT(ship->YSpeed, -1.0f);
}

// Two stages: SpeedTemp is pulled towards the wish, then the ship is pulled towards SpeedTemp.
// While speeding up, the ramp may run ahead of the ship; while braking it may not stay above the
// ship's real speed.
TEST_F(ShipFlightTest, ModeTwoDividesByTheMassAndSnapsTheRampToTheActualSpeed) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->Angle = 90;
    ship->SollSpeed = 2;
    ship->Update();
    // (0.2 - 0) / 10 x 0.85: the ramp value 0.2 after one pull of 0.1.
    EXPECT_NEAR(ship->SpeedTemp, 0.2, 1e-6);
    EXPECT_NEAR(ship->XSpeed, 0.2 / 10 * 0.85, 1e-6);

    std::shared_ptr<Ship> braking = Fresh();
    braking->Angle = 90;
    braking->XSpeed = 2;
    // The ramp goes from 5 to 5 - 4 x 0.1 = 4.6 and the ship to 2 + (4.6 - 2) / 10 x 0.85 = 2.221.
    // It still gains speed in this frame although the wish is lower.
    braking->SpeedTemp = 5;
    braking->SollSpeed = 1;
    braking->Update();
    // The ramp fell to 4.6, the ship moves at 2.221: the ramp takes that speed.
    EXPECT_FLOAT_EQ(braking->SpeedTemp, braking->GetSpeed());
    EXPECT_NEAR(braking->SpeedTemp, 2.221, 1e-4);

    // Asked for its speed earlier in the frame (by its own pilot or a
    // chaser), the ramp still takes the speed the step has just written.
    std::shared_ptr<Ship> asked = Fresh();
    asked->Angle = 90;
    asked->XSpeed = 2;
    asked->SpeedTemp = 5;
    asked->SollSpeed = 1;
    // GetSpeed keeps its first answer for the rest of a frame. The new frame number makes the call
    // below store 2, so that Update has to work around an outdated answer.
    FrameNumber += 1;
    EXPECT_FLOAT_EQ(asked->GetSpeed(), 2);
    asked->Update();
    EXPECT_NEAR(asked->SpeedTemp, 2.221, 1e-4);
    EXPECT_FLOAT_EQ(asked->GetSpeed(), 2) << "other callers keep the frame's first answer";
}

// The speed along the heading after each of n frames of one length: a long
// frame may reach the wished speed at once but never passes it.
TEST_F(ShipFlightTest, LongFramesApproachTheWishedSpeedWithoutPassingIt) {
    struct Case {
        int32_t Mode;
        float Frame, Mass, Start, Wish;
        int Frames;
    };
    // 70: one second at the sample's game speed; 1.17 a frame at 60 per
    // second; 8 one at about 8 per second.
    const Case cases[] = {
        {0, 70, 30, 5, 0, 1},     {0, 70, 30, 0, 5, 1},     {2, 70, 30, 5, 0, 1}, {2, 70, 30, 0, 5, 1},
        {0, 1.17f, 10, 0, 5, 60}, {2, 1.17f, 10, 0, 5, 60}, {0, 8, 3, 0, 5, 60},  {2, 8, 3, 0, 5, 60},
        {0, 8, 3, 5, 0, 60},      {2, 8, 3, 5, 0, 60},
    };
    for (const Case& c : cases) {
        General.AlternativeControl = c.Mode;
        fTimeMult = c.Frame;
        std::shared_ptr<Ship> ship = Fresh();
        ship->CurrentMass = c.Mass;
        ship->Angle = 90;
        // The ramp starts at the ship's own speed, so that mode 2 is not judged on a leftover
        // difference between the two.
        ship->XSpeed = ship->SpeedTemp = c.Start;
        ship->SollSpeed = c.Wish;
        const std::string what = "mode " + std::to_string(c.Mode) + ", frame " + std::to_string(c.Frame) +
                                 ", mass " + std::to_string(c.Mass) + ", from " + std::to_string(c.Start);
        // Along the heading: never backwards, never beyond MaxSpeed, never
        // farther from the wish than the frame before.
        float gap = std::fabs(c.Start - c.Wish);
        int bad = -1;
        for (int frame = 0; frame < c.Frames && bad < 0; ++frame) {
            ship->Update();
            const float forward = ship->XSpeed;
            // The gap may grow by rounding error, no more. The heading is 90, so any speed in y
            // would be a drift off course.
            if (forward < 0 || forward > 5 || std::fabs(forward - c.Wish) > gap + 1e-5f ||
                std::fabs(ship->YSpeed) > 1e-4f)
                bad = frame;
            gap = std::fabs(forward - c.Wish);
        }
        EXPECT_EQ(bad, -1) << what << ": speed " << ship->XSpeed;
        // The single long frames just have to avoid overshooting; the runs of 60 must also arrive.
        if (c.Frames > 1) {
            EXPECT_LT(gap, 0.05f) << what << ": not converged";
        }
        ship->Remove();
    }
}

// The drift loses 0.005 of its speed per unit of frame time. At 500 units that is 2.5 times the
// speed, which would turn 10 into -15 if it were not stopped at 0.
TEST_F(ShipFlightTest, WithoutControlALongFrameStopsTheDriftButNeverReversesIt) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->NoControl = 1;
    ship->XSpeed = 10;
    ship->TurnSpeed = -3;
    fTimeMult = 500;
    ship->Update();
    EXPECT_EQ(ship->XSpeed, 0);
    EXPECT_EQ(ship->TurnSpeed, 0);
}

TEST_F(ShipFlightTest, WithoutControlTheShipDriftsAndSlowsDown) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->NoControl = 1;
    ship->XSpeed = 10;
    ship->TurnLeft();
    ship->Update();
    // 10 x 0.995 = 9.95, and the next frame gives 9.95 x 0.995 = 9.90025.
    EXPECT_FLOAT_EQ(ship->XSpeed, 9.95f);
    ship->Update();
    EXPECT_NEAR(ship->XSpeed, 9.90025, 1e-5);
    // The request waits for a frame with control.
    EXPECT_EQ(ship->SteeringInput, 1);

    // A type without an engine has no such slowing, so the speed stays where it was.
    Hull(hull).NoEngine = 1;
    ship->Update();
    EXPECT_NEAR(ship->XSpeed, 9.90025, 1e-5);
}

// The part of a push that points along the line to the contact point moves the ship, the rest
// turns it. At the handle there is no lever, so 10 / 5 = 2 is pure movement. At 20 to the side and
// square to the lever, the same 2 becomes 2 / 20 = 0.1 radians, or 5.7296 degrees.
TEST_F(ShipFlightTest, APushMovesAlongTheLeverAndTurnsWithTheRest) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->CurrentMass = 5;
    ship->Push(0, 0, 10, 0);
    EXPECT_FLOAT_EQ(ship->XSpeed, 2);
    EXPECT_FLOAT_EQ(ship->TurnSpeed, 0);

    std::shared_ptr<Ship> lever = Fresh();
    lever->CurrentMass = 5;
    lever->Push(20, 0, 0, 10);
    EXPECT_NEAR(lever->XSpeed, 0, 1e-6);
    EXPECT_NEAR(lever->YSpeed, 0, 1e-6);
    EXPECT_NEAR(lever->TurnSpeed, 5.7296, 1e-3);
}

// NaN is in the list because every ordered comparison with it is false: a test for mass <= 0 alone
// would let it through and spoil the position for good.
TEST_F(ShipFlightTest, AMassOfZeroOrBelowCountsAsOne) {
    for (float mass : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
        std::shared_ptr<Ship> ship = Fresh();
        ship->CurrentMass = mass;
        ship->SollSpeed = 5;
        for (int frame = 0; frame < 200; ++frame)
            ship->Update();
        EXPECT_TRUE(std::isfinite(ship->YPos)) << mass;
        EXPECT_LE(std::fabs(ship->YSpeed), 5.0f) << mass;
        // Push divides by the mass as well, on a path of its own, so it is checked separately.
        ship->Push(3, 0, 1, 1);
        EXPECT_TRUE(std::isfinite(ship->TurnSpeed)) << mass;
    }
}

// At 4 percent armour each call halves the energy, and the remainder of 0.78 is dropped to 0
// instead of shrinking for ever. A whole ship gains 3 x 2 = 6 per call, cut off at MaxEnergy: 198
// becomes 200.
TEST_F(ShipFlightTest, AWreckedShipLosesItsEnergyAndAWholeOneRegains) {
    Hull(hull).MaxEnergy = 200;
    Hull(hull).EnergyInc = 3;
    std::shared_ptr<Ship> ship = Fresh();
    ship->Armor = 4;
    ship->Energy = 100;
    fTimeMult = 2;
    std::vector<float> seen;
    for (int frame = 0; frame < 8; ++frame) {
        ship->UpdateEnergy();
        seen.push_back(ship->Energy);
    }
    EXPECT_EQ(seen, (std::vector<float>{50, 25, 12.5f, 6.25f, 3.125f, 1.5625f, 0, 0}));

    ship->Armor = 100;
    ship->Energy = 198;
    ship->UpdateEnergy();
    EXPECT_EQ(ship->Energy, 200);
    // A type without MaxArmor counts as whole.
    Hull(hull).MaxArmor = 0;
    ship->Armor = 0;
    ship->Energy = 10;
    ship->UpdateEnergy();
    EXPECT_EQ(ship->Energy, 16);
    EXPECT_EQ(ship->GetArmorPercent(), 100);
    EXPECT_EQ(ship->IsCriticallyDamaged(), 0);
}

// The unchanged seed at 40 percent shows that no random number is drawn at the limit itself. This
// matters wherever draws are replayed from a seed.
TEST_F(ShipFlightTest, TheEngineDrawsOnlyBelowItsPercentage) {
    std::shared_ptr<Ship> ship = Fresh();
    SeedRnd(7);
    ship->Armor = 40;
    EXPECT_EQ(ship->EngineWorks(40, 1, 6, 20), 1);
    EXPECT_EQ(RndSeed(), 7);
    ship->Armor = 39;
    ship->EngineWorks(40, 1, 6, 20);
    EXPECT_NE(RndSeed(), 7);
    // p x factor <= threshold: at 3 percent even the largest factor fails.
    ship->Armor = 3;
    // The largest factor is 6 and the threshold 20: 3 x 6 = 18, so no draw can save the engine.
    EXPECT_EQ(ship->EngineWorks(40, 1, 6, 20), 0);
    General.DamageEngineAffect = 0;
    EXPECT_EQ(ship->EngineWorks(40, 1, 6, 20), 1);
    General.DamageEngineAffect = 1;
    ship->Remove();
    // Full armour rules out damage as the cause: a removed ship has no working engine.
    ship->Armor = 100;
    EXPECT_EQ(ship->EngineWorks(40, 1, 6, 20), 0);
}

// At 3 percent the engine fails in each frame although speed is wanted. The timer goes back to 0,
// a delay from 14 to 100 is set, and no engine sound is left playing.
TEST_F(ShipFlightTest, AWreckedEngineIsCutEveryFrameWithANewDelay) {
    Hull(hull).EngineSound = std::make_shared<CustomSound>();
    std::shared_ptr<Ship> ship = Fresh();
    ship->Armor = 3;
    ship->SollSpeed = 2;
    for (int frame = 0; frame < 20; ++frame) {
        ship->Update();
        EXPECT_EQ(ship->EngineStutterTimer, 0);
        EXPECT_GE(ship->EngineStutterDelay, 14);
        EXPECT_LE(ship->EngineStutterDelay, 100);
        EXPECT_FALSE(ship->EngineSoundInstance);
    }
    // A whole ship that wants no speed is silent at level 0.
    ship->Armor = 100;
    ship->SollSpeed = 0;
    ship->EngineLevel = 3;
    ship->Update();
    // Without a wish the level drops from 3 to 0 in one frame instead of sinking by a fraction.
    EXPECT_EQ(ship->EngineLevel, 0);
}

TEST_F(ShipFlightTest, TheEngineLevelFallsByTheFractionAndSnapsUpOnlyWithLargeAcceleration) {
    Hull(hull).EngineSound = std::make_shared<CustomSound>();
    std::shared_ptr<Ship> ship = Fresh();
    ship->EngineStutterDelay = 100;
    ship->SollSpeed = 1;
    ship->EngineLevel = 3;
    // The level aims at 1 and moves by 2 x SpeedAccel of the distance: (1 - 3) x 0.2 = -0.4.
    ship->Update();
    // SpeedAccel 0.1: d = -2 moves by -0.4.
    EXPECT_NEAR(ship->EngineLevel, 2.6, 1e-5);
    // Rising with 2 x SpeedAccel below 1: by the fraction.
    ship->EngineLevel = 0;
    ship->SollSpeed = 1;
    ship->Update();
    EXPECT_NEAR(ship->EngineLevel, 0.2, 1e-6);
    Hull(hull).SpeedAcc = 5; // SpeedAccel 0.5: 2 x 0.5 >= 1, the rising level snaps
    ship->EngineLevel = 0;
    ship->Update();
    EXPECT_EQ(ship->EngineLevel, 1);
}

// The engine is judged where it sounds, at its place behind the ship,
// wherever the ship is. Range 10 is inaudible beyond about 780.
TEST_F(ShipFlightTest, TheEngineIsHeardBesideTheShipWhereverTheShipIs) {
    struct Case {
        const char* why;
        int32_t shipX, camX;
        bool heard;
    };
    const Case cases[] = {
        {"at the origin, camera beside", 0, 0, true},
        {"far out, camera beside", 3000, 3000, true},
        {"far out, camera at the origin", 3000, 0, false},
        {"far out, camera at twice its place", 3000, 6000, false},
    };
    Hull(hull).EngineSound = std::make_shared<CustomSound>();
    Hull(hull).EngineRange = 10;
    Hull(hull).EngineVol = 1;
    Hull(hull).EngineYOffset = 20; // behind the handle
    for (const Case& c : cases) {
        // The ship and camera of the case before have to go, or an old camera could hear the new
        // ship.
        ResetWorld();
        AltSound::AltSoundList.Clear();
        std::shared_ptr<Ship> ship = Ship::Create(hull, c.shipX, 0);
        ship->CurrentMass = 10;
        ship->Armor = 100;
        ship->Angle = 0;
        ship->EngineStutterDelay = 100;
        ship->SollSpeed = 5;
        Camera::Create(c.camX, 0, 0, 0, 0, 100, 100);
        ship->Update();
        // Stops here on a mismatch, since the checks below read through the pointer.
        ASSERT_EQ(ship->EngineSoundInstance != nullptr, c.heard) << c.why;
        if (!c.heard) continue;
        EXPECT_EQ(ship->EngineSoundInstance->FollowObject, ship) << c.why;
        // X and Y are offsets from the followed ship, not world coordinates, so they are the same
        // at 0 and at 3000.
        EXPECT_EQ(ship->EngineSoundInstance->X, 0) << c.why;
        EXPECT_EQ(ship->EngineSoundInstance->Y, 20) << c.why;
    }
}

TEST_F(ShipFlightTest, HullEmittersBurnByTheirNodesConditions) {
    // An emitter type that lives for ever.
    ParticleEmitterTypes::Types[0].LifeTimeMin = ParticleEmitterTypes::Types[0].LifeTimeMax = -1;
    ParticleEmitterTypes::SetEmitStepCount(0, 1);
    // The nodes must be set up before Fresh, because the emitters are already there when the ship
    // has been created.
    Ship::SetPENodeCount(hull, 3);
    Hull(hull).PENodes[0].ActivateArmor = 100;
    Hull(hull).PENodes[0].ActivateSollSpeed = 1; // engine flame
    Hull(hull).PENodes[1].ActivateArmor = 100;
    Hull(hull).PENodes[1].ActivateSollTurn = 1; // right jet
    Hull(hull).PENodes[2].ActivateArmor = 50;   // smoke
    std::shared_ptr<Ship> ship = Fresh();
    ASSERT_EQ(ship->EmitterLayers[0].ItemCount + ship->EmitterLayers[1].ItemCount, 3);
    const auto burning = [&] {
        std::vector<int> on(3, 0);
        for (auto& layer : ship->EmitterLayers)
            for (int32_t i = 0; i < layer.ItemCount; ++i)
                on[static_cast<size_t>(layer.Items[static_cast<size_t>(i)]->IniNum - 1)] =
                    layer.Items[static_cast<size_t>(i)]->Deactivated == 0;
        return on;
    };
    ship->Update();
    // At full armour the flame and the jet still lack a wish and a turn, and the smoke waits for
    // 50 percent or less.
    EXPECT_EQ(burning(), (std::vector<int>{0, 0, 0}));
    ship->SollSpeed = 1;
    ship->TurnRight();
    ship->Armor = 50.4f;
    ship->Update();
    // Armour 50.4 rounds to 50, which just meets the smoke's limit.
    EXPECT_EQ(burning(), (std::vector<int>{1, 1, 1}));
    ship->Update();
    // The turn request lasted for one frame, so the jet goes out; the wished speed stays and keeps
    // the flame burning.
    EXPECT_EQ(burning(), (std::vector<int>{1, 0, 1}));
    ship->Armor = 50.5f; // rounds to 51
    // SollSpeed is still 1 and a turn is requested, yet without control neither the flame nor the
    // jet burns.
    ship->NoControl = 1;
    ship->TurnRight();
    ship->Update();
    EXPECT_EQ(burning(), (std::vector<int>{0, 0, 0}));
}

// A removed parent is replaced by its own parent, and the ship takes over the five spawn values
// that the parent carried. They all differ, so a mix-up between two fields would show.
TEST_F(ShipFlightTest, CleaningFallsBackToTheGrandparentAndDropsRemovedReferences) {
    std::shared_ptr<Ship> grandparent = Fresh();
    std::shared_ptr<Ship> parent = Fresh();
    std::shared_ptr<Ship> ship = Fresh();
    parent->SpawnParent = grandparent;
    parent->SpawnProjType = 4;
    parent->SpawnEquipSlotNum = 2;
    parent->SpawnComType = 3;
    parent->SpawnComUseMode = 1;
    parent->SpawnComActionStep = 5;
    ship->SpawnParent = parent;
    std::shared_ptr<Ship> target = Fresh();
    ship->ScannerSelect = target;
    ship->ActivityTarget = target;
    ship->AddWayPoint(1, 2, target, 0, 0);
    ship->AddWayPoint(3, 4, nullptr, 0, 0);
    ship->CollisionThreats = std::make_shared<TListArray<Ship>>(5);
    ship->CollisionThreats->AddLast(target);
    ship->Attackers.AddLast(grandparent);
    parent->Remove();
    target->Remove();
    // One Update has to clear everything. The waypoint tied to the removed target goes while the
    // plain one stays, and the threat list is let go once its only entry is gone.
    ship->Update();
    EXPECT_EQ(ship->SpawnParent, grandparent);
    EXPECT_EQ((std::vector<int32_t>{ship->SpawnProjType, ship->SpawnEquipSlotNum, ship->SpawnComType,
                                    ship->SpawnComUseMode, ship->SpawnComActionStep}),
              (std::vector<int32_t>{4, 2, 3, 1, 5}));
    EXPECT_FALSE(ship->ScannerSelect);
    EXPECT_FALSE(ship->ActivityTarget);
    ASSERT_EQ(ship->WayPoints.size(), 1u);
    EXPECT_EQ(ship->WayPoints[0]->XPos, 3);
    EXPECT_FALSE(ship->CollisionThreats);
    // Until ships target each other no attacker stays registered.
    EXPECT_EQ(ship->Attackers.ItemCount, 0);
}

TEST_F(ShipFlightTest, TimersAdvanceAndMovementFollowsTheSpeeds) {
    std::shared_ptr<Ship> ship = Fresh();
    ship->XSpeed = 1;
    ship->YSpeed = -2;
    ship->TurnSpeed = 0;
    ship->Angle = 359;
    ship->AttractTimer = 5;
    ship->CollisionEmitterTimer = 10;
    // Without an engine nothing pulls on the speeds, so the distances are plain speed x 2.
    Hull(hull).NoEngine = 1;
    fTimeMult = 2;
    ship->Update();
    EXPECT_FLOAT_EQ(ship->XPos, 2);
    EXPECT_FLOAT_EQ(ship->YPos, -4);
    EXPECT_FLOAT_EQ(ship->LifeTime, 2 * kTimerStep);
    EXPECT_FLOAT_EQ(ship->AttractTimer, 5 - 2 * kTimerStep);
    // Crossing 0 leaves the timer negative until the next frame.
    EXPECT_LT(ship->CollisionEmitterTimer, 0);
    // The timer is set to 0 at the start of its next frame, not in the frame that crosses 0, so
    // code that reads it has to accept a negative value.
    ship->Update();
    EXPECT_EQ(ship->CollisionEmitterTimer, 0);
}

TEST_F(ShipFlightTest, DrawingNeedsAnImageAndAVisibleSquare) {
    std::shared_ptr<Ship> ship = Fresh();
    DrawRecorder::Start();
    // A type without an image draws nothing and reports 0, while a ship outside the view also
    // draws nothing but reports 1.
    EXPECT_EQ(ship->Draw(nullptr), 0);
    EXPECT_TRUE(DrawRecorder::Calls().empty());

    Hull(hull).Image = TImage::FromPixmaps({TPixmap::Filled(20, 10, 255, 255, 255, 255)}, 0);
    ship->XPos = 100.7f;
    ship->YPos = 50.2f;
    ship->Angle = 37;
    // The drawn rotation is the nearest multiple of 15: 37 / 15 = 2.47 gives 30, and 38 / 15 =
    // 2.53 gives 45. The real angle is untouched.
    System.AngleStep = 15;
    EXPECT_EQ(ship->Draw(nullptr), 1);
    ship->Angle = 38;
    ship->Draw(nullptr);
    // Just outside the view: the square of half-size 20 misses it.
    ship->XPos = -20;
    EXPECT_EQ(ship->Draw(nullptr), 1);
    System.DebugText = 1;
    ship->XPos = 300;
    ship->Draw(nullptr);
    DrawRecorder::Stop();
    const std::vector<DrawCall>& calls = DrawRecorder::Calls();
    // Two images for the two angles, none for the ship outside the view, then an image, two lines
    // and three texts with the overlay on.
    ASSERT_EQ(calls.size(), 2u + 1 + 2 + 3);
    EXPECT_EQ(calls[0].Op, DrawOp::Image);
    // The image lands on whole pixels with the fraction cut off: 100.7 becomes 100. The overlay
    // texts keep the exact 50.2 as their base.
    EXPECT_EQ(calls[0].X, 100);
    EXPECT_EQ(calls[0].Y, 50);
    EXPECT_EQ(calls[0].Rotation, 30);
    EXPECT_EQ(calls[1].Rotation, 45);
    EXPECT_EQ(calls[2].Op, DrawOp::Image);
    EXPECT_EQ(calls[2].X, 300);
    // The debug overlay: two aim lines and three texts beside the ship.
    EXPECT_EQ(calls[3].Op, DrawOp::Line);
    EXPECT_EQ(calls[4].Op, DrawOp::Line);
    for (size_t i = 5; i < 8; ++i) {
        EXPECT_EQ(calls[i].Op, DrawOp::Text);
        EXPECT_NEAR(calls[i].Y, 50.2 + 10 * static_cast<double>(i - 4), 1e-4);
    }
    DrawRecorder::Clear();

    // With a delivery order, five lines more: goods, amount, target sector,
    // ship type and fraction (an order whose sector is gone shows "[]").
    auto order = std::make_shared<SendComSchedule>();
    order->ComType = kOre;
    order->Amount = 12;
    order->ShipType = hull;
    order->Fraction = 1;
    // Assigned directly, since SetIntersectorTarget takes orders just for a trader that delivers,
    // which this ship is not.
    ship->IntersectorTarget = order;
    DrawRecorder::Start();
    ship->Draw(nullptr);
    DrawRecorder::Stop();
    const std::vector<DrawCall>& withOrder = DrawRecorder::Calls();
    ASSERT_EQ(withOrder.size(), 1u + 2 + 8);
    std::vector<std::string> texts;
    for (size_t i = 3; i < withOrder.size(); ++i) {
        EXPECT_EQ(withOrder[i].Op, DrawOp::Text);
        // The order's lines continue below the three usual ones, 10 apart: the first text is at
        // 60.2, the eighth at 130.2.
        EXPECT_NEAR(withOrder[i].Y, 50.2 + 10 * static_cast<double>(i - 2), 1e-4);
        texts.push_back(withOrder[i].Text);
    }
    // Skips the three usual texts and compares the order's five. TargetSector was never set, hence
    // the empty brackets.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 3, texts.end()),
              (std::vector<std::string>{"ORE", "12", "[]", Ship::TypeID(hull), "GREEN"}));
    DrawRecorder::Clear();
}

} // namespace
