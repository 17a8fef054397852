// Emitters: their creation, firing rates, steps, switches and removal, riding
// on objects, children, shakes, the camera ranges, and the free effects'
// activation passes.
#include "EffectTestSupport.h"

#include <cmath>

namespace {

// The tests compare static counters and lists such as AllEmitterCount and AllFxList with absolute
// totals, so each test must start with them empty. One emitter left from an earlier test would
// shift the expected numbers.
class ParticleEmitterTest : public EffectFixture {};

// The particles one frame of a free emitter makes at FrameNumber frame.
int32_t BornIn(ParticleEmitter& e, int32_t frame) {
    FrameNumber = frame;
    const int32_t before = Particle::LiveParticleCount;
    e.Update();
    return Particle::LiveParticleCount - before;
}

// A frame lasts about 14.43 time units. Delay 20 shows the remainder being carried: the timer goes
// 14.43 (no firing), 28.86 (fires, 8.86 left), 23.29 (fires, 3.29 left), 17.72 (none), which gives
// 0, 1, 1, 0. With delay 10 the nine frames make 13 firings, close to 9 * 14.43 / 10 = 12.99, by
// adding one in the even frames.
TEST_F(ParticleEmitterTest, FiringsPerFrameKeepTheRateWhenFramesAreLongerThanTheDelay) {
    const int32_t part = AddParticleType();
    struct Case {
        int32_t Delay;
        std::vector<int32_t> Born; // frames 1 to 9
    };
    const std::vector<Case> cases{
        {10, {1, 2, 1, 2, 1, 2, 1, 2, 1}},
        {20, {0, 1, 1, 0, 1, 1, 1, 0, 1}},
        {5, {3, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        const int32_t type = AddEmitterType(part + 1, c.Delay);
        // Each delay gets a new emitter, so no timer remainder from the previous case reaches this
        // one.
        auto e = ParticleEmitter::Create(type, 1);
        std::vector<int32_t> born;
        for (int32_t frame = 1; frame <= 9; ++frame)
            born.push_back(BornIn(*e, frame));
        EXPECT_EQ(born, c.Born) << "Delay " << c.Delay;
    }
}

TEST_F(ParticleEmitterTest, ADelayOfZeroCountsAsOne) {
    const int32_t type = AddEmitterType(AddParticleType() + 1, 0);
    auto e = ParticleEmitter::Create(type, 1);
    // 14.43 firings in a frame: 14, and one more every other frame.
    EXPECT_EQ(BornIn(*e, 1), 14);
    EXPECT_EQ(BornIn(*e, 2), 15);
}

// Three firings of four particles share one running sequence. The step is 90 / 4 = 22.5 degrees
// and the emitter's own angle of 10 is added, so the first firing gives 32.5 to 100 and the second
// begins at 122.5 instead of going back to 32.5. The twelfth particle ends at 280, beyond
// DirectionMax.
TEST_F(ParticleEmitterTest, EvenlySpacedDirectionsGoOnOverTheFiringsOfAFrame) {
    const int32_t type = AddEmitterType(AddParticleType() + 1, 5, 4);
    EmitTypeRecord& et = Emit(type);
    et.DirectionMin = 0;
    et.DirectionMax = 90;
    et.DirectionMode = 1;
    auto e = ParticleEmitter::Create(type, 1);
    e->Angle = 10;
    FrameNumber = 1; // 14.43 / 5: three firings, not a fourth
    e->Update();
    std::vector<float> angles;
    for (int32_t i = 0; i < e->ParticleLists[0].ItemCount; ++i)
        angles.push_back(e->ParticleLists[0].Items[static_cast<size_t>(i)].Angle);
    ASSERT_EQ(angles.size(), 12u);
    for (size_t i = 0; i < angles.size(); ++i)
        EXPECT_FLOAT_EQ(angles[i], std::fmod(10 + 22.5f * static_cast<float>(i + 1), 360.0f)) << i;
}

TEST_F(ParticleEmitterTest, StepsChangeAfterTheirDurationsAndStartOver) {
    const int32_t type = AddEmitterType();
    ParticleEmitterTypes::SetEmitStepCount(type, 3);
    EmitterRow(type).EmitStep[0].Duration = 100;
    EmitterRow(type).EmitStep[1].Duration = 200;
    EmitterRow(type).EmitStep[2].Duration = 300;
    auto e = ParticleEmitter::Create(type, 1);
    // With 100 units a frame the durations last one, two and three frames. Step 0 ends in frame 1,
    // step 1 in frame 3 and step 2 in frame 6, which leads back to step 0. A step changes in the
    // very frame its duration is reached, and its timer then starts afresh.
    fTimeMult = 100 / kTimerStep; // 100 time units a frame
    std::vector<int32_t> steps;
    for (int i = 0; i < 7; ++i) {
        e->Update();
        steps.push_back(e->CurrentEmitStep);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 1, 2, 2, 2, 0, 1}));

    const int32_t single = AddEmitterType();
    auto one = ParticleEmitter::Create(single, 1);
    one->Update();
    EXPECT_EQ(one->EmitStepTimer, 0) << "one step never advances the timer";
}

TEST_F(ParticleEmitterTest, EmitOnceFiresOncePerActivationAndASlowEmitterUsesUpItsFiring) {
    const int32_t part = AddParticleType();
    const int32_t type = AddEmitterType(part + 1, 10);
    Emit(type).EmitOnce = 1;
    auto e = ParticleEmitter::Create(type, 1);
    // Odd frames are used throughout, since delay 10 gives a single firing there and two in even
    // ones. The zeros that follow therefore come from the once switch and not from the delay.
    EXPECT_EQ(BornIn(*e, 1), 1);
    EXPECT_EQ(BornIn(*e, 3), 0);
    e->Reactivate(); // not deactivated: nothing changes
    EXPECT_EQ(BornIn(*e, 5), 0);
    // Only a Deactivate followed by Reactivate arms the switch again. The frame between them shows
    // that deactivation alone makes nothing fire.
    e->Deactivate();
    EXPECT_EQ(BornIn(*e, 7), 0);
    e->Reactivate();
    EXPECT_EQ(BornIn(*e, 9), 1);

    const int32_t slow = AddEmitterType(part + 1, 10);
    Emit(slow).EmitOnce = 1;
    // Speed 1 is under the minimum of 2, so no particle is made, yet the switch is set. Speed 3
    // would be enough later, but by then the one firing has been spent.
    Emit(slow).MinAbsoluteSpeed = 2;
    auto s = ParticleEmitter::Create(slow, 1);
    s->XSpeed = 1;
    EXPECT_EQ(BornIn(*s, 1), 0);
    EXPECT_EQ(s->OnceSwitch[0], 1) << "the firing is used up";
    s->XSpeed = 3;
    EXPECT_EQ(BornIn(*s, 3), 0);

    // With EmitOnce at 2 even the first frame makes no particle, although the delay is short
    // enough for a firing.
    const int32_t never = AddEmitterType(part + 1, 10);
    Emit(never).EmitOnce = 2;
    auto n = ParticleEmitter::Create(never, 1);
    EXPECT_EQ(BornIn(*n, 1), 0);
}

TEST_F(ParticleEmitterTest, RemoveIsRefusedWhileParticlesLive) {
    const int32_t type = AddEmitterType(AddParticleType() + 1, 10);
    auto e = ParticleEmitter::Create(type, 1);
    e->Update();
    ASSERT_EQ(e->GetParticleCount(), 1);
    // A refused Remove still has an effect: it deactivates the emitter, which stays in its list
    // and in the counts until its particles are gone. Callers must look at the result, or at Dead,
    // before treating the emitter as removed.
    EXPECT_EQ(e->Remove(), 0);
    EXPECT_EQ(e->Deactivated, 1);
    EXPECT_EQ(e->Dead, 0);
    EXPECT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1);
    EXPECT_EQ(FxObject::ActiveFxCount, 1);
    EXPECT_EQ(BornIn(*e, 2), 0) << "deactivated";
    e->KillParticles();
    EXPECT_EQ(Particle::LiveParticleCount, 0);
    EXPECT_EQ(e->Remove(), 1);
    EXPECT_EQ(e->Dead, 1);
    // Removing a dead emitter reports success again but must not lower the counters twice, or the
    // totals below would be negative.
    EXPECT_EQ(e->Remove(), 1);
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, 0);
    EXPECT_EQ(ParticleEmitter::ActiveEmitterCount, 0);
    EXPECT_EQ(FxObject::AllFxCount, 0);
    EXPECT_EQ(FxObject::AllFxList.ItemCount, 0);
}

TEST_F(ParticleEmitterTest, ALifetimeEndsTheFiringAndTheEmitterGoesWithItsLastParticle) {
    const int32_t part = AddParticleType(30);
    const int32_t type = AddEmitterType(part + 1, 10);
    EmitterRow(type).LifeTimeMin = EmitterRow(type).LifeTimeMax = 20;
    // UpdateAll runs the activation pass, which switches free effects off when there is no camera,
    // so one has to exist for the loop below.
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto e = ParticleEmitter::Create(type, 1);
    EXPECT_EQ(e->LifeTime, 20);
    e->Update();
    // Two frames are 28.86 time units, more than the life of 20. The particles still alive make
    // the removal fail, so the emitter is deactivated but not dead.
    e->Update(); // the life ends: deactivated, refused
    EXPECT_EQ(e->Deactivated, 1);
    EXPECT_EQ(e->Dead, 0);
    // The loop is bounded so that an emitter that never dies fails the test instead of hanging it.
    // The local pointer keeps the emitter readable after it has left the lists.
    for (int i = 0; i < 3 && e->Dead == 0; ++i)
        FxObject::UpdateAll();
    EXPECT_EQ(e->Dead, 1);
    EXPECT_EQ(FxObject::AllFxCount, 0);
}

// Angle 0 points up, towards negative Y, and 90 points right. An emitter 10 to the right of a
// parent facing right is therefore straight ahead, at offset (0, -10), with a relative angle of
// 100 - 90 = 10. When the parent turns to 180 the same offset points down, which gives (100, 60)
// and a world angle of 190. Detaching keeps these world values.
TEST_F(ParticleEmitterTest, AttachingAndDetachingKeepTheWorldPlacement) {
    auto parent = Plain(100, 50);
    parent->Angle = 90;
    const int32_t type = AddEmitterType();
    auto e = ParticleEmitter::Create(type, 0);
    e->XPos = 110;
    e->YPos = 50;
    e->Angle = 100;
    ASSERT_EQ(e->Attach(parent), 1);
    EXPECT_EQ(e->Attach(parent), 0) << "already that parent's";
    EXPECT_NEAR(e->OffsetX, 0, 1e-4);
    EXPECT_NEAR(e->OffsetY, -10, 1e-4) << "ahead of a parent facing right";
    EXPECT_NEAR(e->RelativeAngle, 10, 1e-4);
    EXPECT_EQ(parent->EmitterLayers[0].ItemCount, 1);
    e->Update();
    EXPECT_NEAR(e->XPos, 110, 1e-3);
    EXPECT_NEAR(e->YPos, 50, 1e-3);
    parent->Angle = 180;
    e->Update();
    EXPECT_NEAR(e->XPos, 100, 1e-3) << "turns with its parent";
    EXPECT_NEAR(e->YPos, 60, 1e-3);
    EXPECT_EQ(e->Attach(nullptr), 1);
    EXPECT_NEAR(e->XPos, 100, 1e-3);
    EXPECT_NEAR(e->YPos, 60, 1e-3);
    EXPECT_NEAR(e->Angle, 190, 1e-3);
    EXPECT_EQ(parent->EmitterLayers[0].ItemCount, 0);
    EXPECT_EQ(e->Attach(nullptr), 0);

    const int32_t upper = AddEmitterType();
    // ZPosition selects the parent's layer. AttachAt takes the offset and relative angle directly
    // instead of deriving them from the world placement, and wraps the angle: 370 becomes 10.
    EmitterRow(upper).ZPosition = 1;
    auto u = ParticleEmitter::Create(upper, 0);
    u->AttachAt(parent, 1, 2, 370, 0, 0);
    EXPECT_EQ(parent->EmitterLayers[1].ItemCount, 1);
    EXPECT_FLOAT_EQ(u->RelativeAngle, 10);
}

TEST_F(ParticleEmitterTest, ChildEmittersRideOnTheParentOrFlyFree) {
    const int32_t child = AddEmitterType();
    EmitterRow(child).ZPosition = 1;
    const int32_t riding = AddEmitterType(0, 10);
    Emit(riding).ParticleEmitterType = child + 1;
    // This multiplier also decides the kind of child: 0.7 makes children that ride on the parent
    // object, 0.2 ones that fly free.
    Emit(riding).DurationRelativeSpeedMult = 0.7f;
    const int32_t freeing = AddEmitterType(0, 10);
    Emit(freeing).ParticleEmitterType = child + 1;
    Emit(freeing).DurationRelativeSpeedMult = 0.2f;

    auto ship = Plain(0, 0);
    // A second argument of 0 keeps the emitter out of AllEmitterList, for use on an object; 1
    // makes it a free effect in that list. AllEmitterCount includes both kinds.
    auto onShip = ParticleEmitter::Create(riding, 0);
    onShip->AttachAt(ship, 0, 0, 0, 0, 0);
    ship->UpdateEmitters();
    EXPECT_EQ(ship->EmitterLayers[1].ItemCount, 1) << "the child type's layer";
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, 2);

    // A free emitter has no parent to ride on: its riding children are not
    // made (made, they would run nowhere and stay counted for ever).
    auto loose = ParticleEmitter::Create(riding, 1);
    for (int frame = 0; frame < 5; ++frame)
        loose->Update();
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, 3);
    EXPECT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1);
    EXPECT_EQ(ship->EmitterLayers[1].ItemCount, 1);

    // Both this emitter and its child are free. With the loose one the list holds three, and the
    // two emitters on the ship bring the full count to five; ActiveEmitterCount leaves those two
    // out.
    auto free = ParticleEmitter::Create(freeing, 1);
    free->XPos = 5;
    free->Update();
    EXPECT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 3);
    EXPECT_EQ(ParticleEmitter::ActiveEmitterCount, 3);
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, 5);
}

// Mode 0 shakes cameras following the emitter's parent, mode 1 the others, mode 2 both. A free
// emitter has no parent, so mode 0 reaches no camera and mode 1 reaches both. Strength falls
// linearly: at distance 500 of range 1000, a shake of 10 becomes 10 * (1 - 0.5) = 5.
TEST_F(ParticleEmitterTest, ShakesFollowTheModeAndFallWithDistance) {
    auto ship = Plain(0, 0);
    auto followed = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    followed->SetFollowObject(ship);
    auto other = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    other->XPos = 500;
    const int32_t type = AddEmitterType(0, 10);
    Emit(type).EmitCamShake = 10;
    Emit(type).EmitCamShakeRange = 1000;
    struct Case {
        uint8_t Mode;
        bool Attached;
        float Followed, Other;
    };
    for (const Case& c : std::vector<Case>{
             {0, true, 10, 0}, {1, true, 0, 5}, {2, true, 10, 5}, {0, false, 0, 0}, {1, false, 10, 5}}) {
        // Shake stays on a camera after the update that caused it, so it is cleared before each
        // case.
        followed->StopShake();
        other->StopShake();
        Emit(type).EmitCamShakeMode = c.Mode;
        auto e = ParticleEmitter::Create(type, c.Attached ? 0 : 1);
        if (c.Attached) e->AttachAt(ship, 0, 0, 0, 0, 0);
        e->Update();
        EXPECT_FLOAT_EQ(followed->ShakeAmount, c.Followed) << int(c.Mode) << c.Attached;
        EXPECT_FLOAT_EQ(other->ShakeAmount, c.Other) << int(c.Mode) << c.Attached;
        // The ship's layer would otherwise keep this emitter into the following cases.
        e->Attach(nullptr);
    }
    Emit(type).EmitCamShakeRange = 0;
    // Mode 2 includes both cameras, so only the range of 0 can be what prevents the shake.
    Emit(type).EmitCamShakeMode = 2;
    followed->StopShake();
    ParticleEmitter::Create(type, 1)->Update();
    EXPECT_EQ(followed->ShakeAmount, 0) << "range 0: no shake";
}

TEST_F(ParticleEmitterTest, CameraRangesLimitUpdatingFiringAndCreation) {
    const int32_t part = AddParticleType();
    const int32_t type = AddEmitterType(part + 1, 10);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto e = ParticleEmitter::Create(type, 1);
    e->Update();
    ASSERT_EQ(e->GetParticleCount(), 1);
    First(*e).XSpeed = 1;
    e->XPos = 2000; // within FxRadius, beyond ParticleRadius
    First(*e).XPos = 2000;
    const float x = First(*e).XPos;
    e->Update();
    EXPECT_EQ(e->GetParticleCount(), 1) << "no creation";
    EXPECT_FLOAT_EQ(First(*e).XPos, x + 1) << "but the particles move";

    e->XPos = e->YPos = 2500; // 3536 away: particles stand still unless the extent reaches
    First(*e).XPos = First(*e).YPos = 2500;
    // The extent lengthens the reach of the update check, so it is cleared to leave the distance
    // alone to decide.
    e->Extent = 0;
    const float still = First(*e).XPos;
    e->Update();
    EXPECT_FLOAT_EQ(First(*e).XPos, still);

    // The flag lifts both limits at once: the emitter fires again and its old particle moves on by
    // its speed of 1.
    EmitterRow(type).NoCamRangeCheck = 1;
    e->Update();
    EXPECT_EQ(e->GetParticleCount(), 2) << "no range check";
    EXPECT_FLOAT_EQ(First(*e).XPos, still + 1);
}

TEST_F(ParticleEmitterTest, AttachedEmittersFarFromEveryCameraLoseTheirParticles) {
    const int32_t type = AddEmitterType(AddParticleType() + 1, 10);
    // The flag lets the emitter fire even far away, so the final count of 1 has to mean a kill
    // followed by a birth. Without the kill there would be two.
    EmitterRow(type).NoCamRangeCheck = 1;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto parent = Plain(0, 0);
    auto e = ParticleEmitter::Create(type, 0);
    e->AttachAt(parent, 0, 0, 0, 0, 0);
    parent->UpdateEmitters();
    ASSERT_EQ(e->GetParticleCount(), 1);
    parent->XPos = 1300;
    e->Extent = 0;
    parent->UpdateEmitters();
    EXPECT_EQ(e->GetParticleCount(), 1) << "killed, then one new";
    EXPECT_EQ(Particle::LiveParticleCount, 1);
}

TEST_F(ParticleEmitterTest, CreationAndAFiringDrawTheirNumbersInOrder) {
    const int32_t part = AddParticleType();
    ParticleRow_(part).LifeTimeMin = 10;
    ParticleRow_(part).LifeTimeMax = 500;
    GfxStepRecord& g = ParticleRow_(part).GfxStep[0];
    g.StartColorMin = {0, 10, 20, 30};
    g.StartColorMax = {100, 110, 120, 130};
    g.EndColorMin = {1, 2, 3, 4};
    g.EndColorMax = {201, 202, 203, 204};
    g.StartSizeMin = {0.5f, 0.5f};
    g.StartSizeMax = {2, 3};
    g.EndSizeMin = {1, 1};
    g.EndSizeMax = {4, 5};
    const int32_t child = AddEmitterType();
    EmitterRow(child).LifeTimeMin = 5;
    EmitterRow(child).LifeTimeMax = 900;
    const int32_t type = AddEmitterType(part + 1, 20);
    EmitterRow(type).LifeTimeMin = 100;
    EmitterRow(type).LifeTimeMax = 1000;
    EmitTypeRecord& et = Emit(type);
    et.NumberMin = 1;
    et.NumberMax = 1;
    et.SpreadX = 3;
    et.SpreadY = 4;
    et.DirectionMin = -20;
    et.DirectionMax = 20;
    et.SpeedMin = 1;
    et.SpeedMax = 2;
    et.SpinMin = -1;
    et.SpinMax = 1;
    et.ParticleEmitterType = child + 1;
    et.DurationRelativeSpeedMult = 0.1f;
    Emit(type).DelayPhase = 20; // fires in its first frame

    // Seeded after all the setup, so that the first number drawn belongs to Create. The test then
    // seeds again and repeats the draws; one added, dropped or moved in the emitter code shifts
    // the values after it.
    SeedRnd(1234);
    auto e = ParticleEmitter::Create(type, 1);
    const float emitterLife = e->LifeTime;
    e->Update();
    ASSERT_EQ(e->GetParticleCount(), 1);
    const Particle& p = First(*e);
    // The emitter is entry 0 of the list. Its child is free because of the 0.1 multiplier, so it
    // follows as entry 1.
    const auto kid = std::static_pointer_cast<ParticleEmitter>(FxObject::AllFxList.Items[1]);

    SeedRnd(1234);
    EXPECT_EQ(emitterLife, static_cast<float>(Rand(100, 1000)));
    EXPECT_EQ(Rand(1, 1), 1); // Number
    // Declarators in one declaration are initialised from left to right, so the draw order is
    // certain here. As arguments of a single call it would not be.
    const float rx = Rnd(-3, 3), ry = Rnd(-4, 4);
    const float dir = Rnd(-20, 20), speed = Rnd(1, 2), spin = Rnd(-1, 1);
    const float life = static_cast<float>(Rand(10, 500));
    EXPECT_EQ(Rand(0, 0), 0); // StartGfxStep
    RGBAColour start{}, end{};
    // All four start channels are drawn before the first end channel, so the two loops can't be
    // merged.
    for (size_t c = 0; c < 4; ++c)
        start[c] = static_cast<uint8_t>(Rand(g.StartColorMin[c], g.StartColorMax[c]));
    for (size_t c = 0; c < 4; ++c)
        end[c] = static_cast<uint8_t>(Rand(g.EndColorMin[c], g.EndColorMax[c]));
    const float sw = Rnd(0.5f, 2), sh = Rnd(0.5f, 3), ew = Rnd(1, 4), eh = Rnd(1, 5);
    const float kidLife = static_cast<float>(Rand(5, 900));

    EXPECT_FLOAT_EQ(p.TotalLife, life);
    // The last position still holds the point of birth, which is the spread alone here.
    EXPECT_FLOAT_EQ(p.LastXPos, rx);
    EXPECT_FLOAT_EQ(p.LastYPos, ry);
    // The stored angle is brought into 0 to 360, so a draw of -15 is kept as 345. The sine below
    // gives the same result for either form.
    EXPECT_FLOAT_EQ(p.Angle, dir < 0 ? dir + 360 : dir);
    EXPECT_FLOAT_EQ(p.TurnSpeed, spin);
    EXPECT_NEAR(p.XSpeed, speed * std::sin(dir * 3.14159265 / 180), 1e-5);
    EXPECT_EQ(p.StartColor, start);
    EXPECT_EQ(p.EndColor, end);
    EXPECT_FLOAT_EQ(p.StartSize[0], sw);
    EXPECT_FLOAT_EQ(p.StartSize[1], sh);
    EXPECT_FLOAT_EQ(p.EndSize[0], ew);
    EXPECT_FLOAT_EQ(p.EndSize[1], eh);
    // The child's life is the last draw. Its position and spin repeat the particle's values and
    // take no numbers of their own.
    EXPECT_FLOAT_EQ(kid->LifeTime, kidLife);
    EXPECT_FLOAT_EQ(kid->XPos, rx);
    EXPECT_FLOAT_EQ(kid->TurnSpeed, spin);
}

TEST_F(ParticleEmitterTest, ACopiedObjectGetsNewEmittersInTheSamePlaces) {
    const int32_t type = AddEmitterType(AddParticleType() + 1, 10);
    auto from = Plain(0, 0);
    auto e = ParticleEmitter::Create(type, 0);
    e->AttachAt(from, 5, 6, 30, 0, 0);
    e->IniNum = 2;
    e->Update();
    auto to = Plain(100, 0);
    auto old = ParticleEmitter::Create(type, 0);
    old->AttachAt(to, 0, 0, 0, 0, 0);
    old->Update();
    // CopyTo replaces the target's emitters instead of adding to them. The old one has a live
    // particle, with which a plain Remove would be refused, and must still end up dead. The new
    // emitter takes over placement and IniNum but no particles, and its parent is the target, not
    // the source.
    from->CopyTo(*to);
    EXPECT_EQ(old->Dead, 1) << "the target's own end, particles and all";
    ASSERT_EQ(to->EmitterLayers[0].ItemCount, 1);
    const ParticleEmitter& copy = *to->EmitterLayers[0].Items[0];
    EXPECT_NE(&copy, e.get());
    EXPECT_FLOAT_EQ(copy.OffsetX, 5);
    EXPECT_FLOAT_EQ(copy.OffsetY, 6);
    EXPECT_FLOAT_EQ(copy.RelativeAngle, 30);
    EXPECT_EQ(copy.IniNum, 2);
    EXPECT_EQ(copy.GetParticleCount(), 0);
    EXPECT_EQ(copy.ParentObject.lock(), to);
}

// ---- The free effects ---------------------------------------------------------------

TEST_F(ParticleEmitterTest, ActivationPassesExamineAHundredAFrameAndGoOnWhereTheyStopped) {
    const int32_t type = AddEmitterType();
    std::vector<std::shared_ptr<ParticleEmitter>> far;
    for (int i = 0; i < 250; ++i) {
        far.push_back(ParticleEmitter::Create(type, 1));
        far.back()->XPos = 10000;
    }
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    const auto inactive = [&] {
        std::vector<int> out;
        for (int i = 0; i < 250; ++i)
            if (far[static_cast<size_t>(i)]->Active == 0) out.push_back(i);
        return out;
    };
    FxObject::UpdateAll();
    EXPECT_EQ(inactive().size(), 100u);
    EXPECT_EQ(inactive().back(), 99);
    FxObject::UpdateAll();
    EXPECT_EQ(inactive().size(), 200u);
    FxObject::UpdateAll();
    EXPECT_EQ(inactive().size(), 250u);
    EXPECT_EQ(FxObject::FxResumeObject, nullptr) << "the pass reached the end";
    // The camera now reaches all 250, but one pass examines only the first hundred; the other 150
    // stay off until later frames get to them.
    cam->XPos = 10000;
    FxObject::UpdateAll();
    EXPECT_EQ(inactive().size(), 150u);
    EXPECT_EQ(inactive().front(), 100) << "entries 1 to 100 again";
    EXPECT_EQ(FxObject::ActiveFxCount, 100);
}

// The range is tested on each axis, not as a distance: (3000, 3000) is about 4243 away and still
// counts as inside, while 3001 on one axis is out.
TEST_F(ParticleEmitterTest, TheActivationSquareIsInclusiveAndNoCameraSwitchesEverythingOff) {
    const int32_t type = AddEmitterType();
    auto edge = ParticleEmitter::Create(type, 1);
    edge->XPos = edge->YPos = 3000;
    auto beyond = ParticleEmitter::Create(type, 1);
    beyond->XPos = 3001;
    FxObject::UpdateAll();
    EXPECT_EQ(edge->Active, 0) << "no camera";
    EXPECT_EQ(beyond->Active, 0);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    FxObject::UpdateAll();
    EXPECT_EQ(edge->Active, 1);
    EXPECT_EQ(beyond->Active, 0);
}

TEST_F(ParticleEmitterTest, AResumeMarkerThatLeftTheListIsDropped) {
    const int32_t type = AddEmitterType();
    General.FxRadiusUpdatePerFrame = 2;
    std::vector<std::shared_ptr<ParticleEmitter>> fx;
    for (int i = 0; i < 4; ++i)
        fx.push_back(ParticleEmitter::Create(type, 1));
    auto cam = Camera::Create(0, 0, 0, 0, 0, 100, 100);
    FxObject::UpdateAll();
    // With two entries examined per frame, the marker is the last one examined, not the next one
    // due.
    ASSERT_EQ(FxObject::FxResumeObject, fx[1]);
    // The vector still owns the emitter, so the marker points to a living object that is no longer
    // in the list; a test for null would not notice. Switching fx[0] off shows where the pass
    // begins, because going on after the marker would leave it at 0.
    fx[1]->RemoveFromLists();
    fx[0]->SetActive(0);
    FxObject::UpdateAll();
    EXPECT_EQ(fx[0]->Active, 1) << "the pass started again at the first entry";
}

TEST_F(ParticleEmitterTest, SpeedAndHeadingAreTakenOncePerFrame) {
    auto e = ParticleEmitter::Create(AddEmitterType(), 0);
    FrameNumber = 5;
    e->XSpeed = 3;
    e->YSpeed = 4;
    EXPECT_FLOAT_EQ(e->GetSpeed(), 5);
    // The speed was already taken in frame 5, so this change is not seen until the frame number
    // moves on. Frame 6 then gives sqrt(30 * 30 + 4 * 4), about 30.3.
    e->XSpeed = 30;
    EXPECT_FLOAT_EQ(e->GetSpeed(), 5);
    FrameNumber = 6;
    EXPECT_GT(e->GetSpeed(), 5);
}

TEST_F(ParticleEmitterTest, ATypeOutsideTheTableMakesNoEmitter) {
    // The last value is the largest int32_t, so a range check that first adds one to the type
    // would overflow. A refused creation must also leave the emitter count untouched.
    for (int32_t type : {-1, 0, 5, 2147483647})
        EXPECT_EQ(ParticleEmitter::Create(type, 1), nullptr) << type;
    EXPECT_EQ(ParticleEmitter::AllEmitterCount, 0);
}

} // namespace
