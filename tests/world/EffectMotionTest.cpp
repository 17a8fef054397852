// How effects move and sound, value by value: an EmitType's sound and its
// mode bits, particles riding on their emitter or carried by its motion, the
// course turning toward the heading and the slow-down of emitters, particles
// and background objects (a long frame reaches the heading or a standstill,
// never beyond), the heading steps of attached motion, the order a dead
// particle leaves its list in, and whose distance decides about emitting.
#include "EffectTestSupport.h"

#include "audio/AltSound.h"
#include "core/CustomSound.h"
#include "core/Geometry.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace {

class EffectMotionTest : public EffectFixture {
  protected:
    // A particle type of long-lived free particles.
    static int32_t Dots() { return AddParticleType(100000); }
    // A free emitter of one EmitType (delay 10: it fires every frame), able
    // to emit far from every camera.
    static std::shared_ptr<ParticleEmitter> FreeEmitter(int32_t particleType1 = 0,
                                                        int32_t* typeOut = nullptr) {
        const int32_t type = AddEmitterType(particleType1, 10, 1);
        EmitterRow(type).NoCamRangeCheck = 1;
        if (typeOut) *typeOut = type;
        return ParticleEmitter::Create(type, 1);
    }
    // A new frame of odd number: a delay shorter than a frame fires once.
    static void Frame(ParticleEmitter& e) {
        FrameNumber += 2;
        e.Update();
    }
};

TEST_F(EffectMotionTest, AnEmitTypesSoundFollowsTheBitsOfItsMode) {
    struct Case {
        int32_t Mode;
        uint8_t Follow;
        int32_t NewOnSecondFiring;
    };
    // Bit 0 forgets the playing sound, so every firing starts one; bits 1 and
    // 2 become the sound's follow flags 0 and 1.
    for (const Case c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 0}, Case{4, 2, 0}, Case{7, 3, 1}}) {
        int32_t type = 0;
        std::shared_ptr<ParticleEmitter> e = FreeEmitter(0, &type);
        EmitTypeRecord& et = Emit(type);
        et.EmitSound = std::make_shared<CustomSound>();
        et.EmitSoundMode = c.Mode;
        et.EmitSoundRange = 300;
        et.EmitSoundVol = 0.4f;
        e->XPos = 100.7f;
        e->YPos = 50.2f;
        e->XSpeed = 2;
        e->YSpeed = -1;
        const int32_t before = AltSound::AltSoundList.ItemCount;
        Frame(*e);
        ASSERT_EQ(AltSound::AltSoundList.ItemCount, before + 1) << "mode " << c.Mode;
        const std::shared_ptr<AltSound> sound = e->Sounds[0];
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->Positional, 1);
        EXPECT_EQ(sound->Range, 300);
        EXPECT_FLOAT_EQ(sound->Volume, 0.4f);
        EXPECT_EQ(sound->CameraFilter, c.Follow) << "mode " << c.Mode;
        EXPECT_FALSE(sound->FollowObject);
        // Where the emitter stands after this frame's move, and its motion.
        EXPECT_EQ(sound->X, 102);
        EXPECT_EQ(sound->Y, 49);
        EXPECT_FLOAT_EQ(sound->XSpeed, 2);
        EXPECT_FLOAT_EQ(sound->YSpeed, -1);
        Frame(*e);
        EXPECT_EQ(AltSound::AltSoundList.ItemCount, before + 1 + c.NewOnSecondFiring) << "mode " << c.Mode;
    }
    // On a parent the sound follows it, placed at the emitter's offset.
    int32_t type = 0;
    FreeEmitter(0, &type)->Remove();
    Emit(type).EmitSound = std::make_shared<CustomSound>();
    const std::shared_ptr<GameObject> parent = Plain(40, 30);
    std::shared_ptr<ParticleEmitter> riding = ParticleEmitter::Create(type, 0);
    riding->AttachAt(parent, 10, -5, 0, 0, 0);
    Frame(*riding);
    ASSERT_TRUE(riding->Sounds[0]);
    EXPECT_EQ(riding->Sounds[0]->FollowObject, parent);
    EXPECT_EQ(riding->Sounds[0]->X, 10);
    EXPECT_EQ(riding->Sounds[0]->Y, -5);
}

// A free particle with half the emitter's motion added (DurRelSpeed 0.5)
// keeps being carried: an emitter moving 3 a frame carries it 1.5.
TEST_F(EffectMotionTest, ACarriedParticleMovesByItsShareOfTheEmittersVelocity) {
    int32_t type = 0;
    std::shared_ptr<ParticleEmitter> e = FreeEmitter(Dots() + 1, &type);
    Emit(type).DurationRelativeSpeedMult = 0.5f;
    e->XSpeed = 3;
    Frame(*e);
    ASSERT_EQ(Live(*e), 1);
    EXPECT_FLOAT_EQ(First(*e).XPos, 3) << "born where the emitter is, at rest";
    EXPECT_FLOAT_EQ(First(*e).DurRelSpeed, 0.5f);
    Frame(*e);
    EXPECT_FLOAT_EQ(First(*e).XPos, 4.5f);
    Frame(*e);
    EXPECT_FLOAT_EQ(First(*e).XPos, 6);
}

// A particle of a TotalAttach type rides in its emitter's frame: born at
// the emitter flying east at 1, it flies south once the emitter has turned
// a quarter clockwise; with AngleStep 15 an emitter at 37 degrees turns it
// by 30.
TEST_F(EffectMotionTest, AnAttachedParticleTurnsWithItsEmitterByTheQuantisedHeading) {
    struct Case {
        int32_t AngleStep;
        float EmitterAngle;
        float X, Y;
    };
    const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2;
    for (const Case c : {Case{0, 90, 0, 1}, Case{15, 37, c30, s30}, Case{0, 0, 1, 0}}) {
        System.AngleStep = c.AngleStep;
        const int32_t dots = Dots();
        ParticleRow_(dots).TotalAttach = 1;
        int32_t type = 0;
        std::shared_ptr<ParticleEmitter> e = FreeEmitter(dots + 1, &type);
        Emit(type).SpeedMin = Emit(type).SpeedMax = 1;
        Emit(type).DirectionMin = Emit(type).DirectionMax = 90;
        Frame(*e);
        ASSERT_EQ(Live(*e), 1);
        Particle& p = First(*e);
        EXPECT_FLOAT_EQ(p.RelativeXSpeed, 1);
        EXPECT_NEAR(p.RelativeYSpeed, 0, 1e-5);
        e->Deactivate();
        e->Angle = c.EmitterAngle;
        Frame(*e);
        const std::string what =
            "step " + std::to_string(c.AngleStep) + ", at " + std::to_string(c.EmitterAngle);
        EXPECT_NEAR(p.XPos, c.X, 1e-4) << what;
        EXPECT_NEAR(p.YPos, c.Y, 1e-4) << what;
        EXPECT_NEAR(p.XSpeed, c.X, 1e-4) << what;
        EXPECT_NEAR(p.YSpeed, c.Y, 1e-4) << what;
        e->KillParticles();
        e->Remove();
    }
    System.AngleStep = 0;
}

// An emitter attached 10 to the right of a parent heading 37 degrees sits
// where the parent's drawn heading puts it: 37 itself, or 30 with AngleStep 15.
TEST_F(EffectMotionTest, AnAttachedEmitterFollowsItsParentsQuantisedHeading) {
    const int32_t type = AddEmitterType();
    for (const int32_t step : {0, 15}) {
        System.AngleStep = step;
        const std::shared_ptr<GameObject> parent = Plain(100, 200);
        parent->Angle = 37;
        std::shared_ptr<ParticleEmitter> e = ParticleEmitter::Create(type, 0);
        e->AttachAt(parent, 10, 0, 0, 0, 0);
        Frame(*e);
        const double q = (step == 0 ? 37.0 : 30.0) * std::acos(-1.0) / 180;
        EXPECT_NEAR(e->XPos, 100 + 10 * std::cos(q), 1e-3) << step;
        EXPECT_NEAR(e->YPos, 200 + 10 * std::sin(q), 1e-3) << step;
    }
    System.AngleStep = 0;
}

// An offset or velocity of 0 is turned without its sine and cosine: every
// signed zero at every angle, finite or not, comes out with the bits the full
// turn about the origin gives, and so do points off the origin.
TEST_F(EffectMotionTest, TurningTheOriginGivesTheFullTurnsBits) {
    struct Turner : FxObject {
        using FxObject::Turn;
    };
    const float inf = std::numeric_limits<float>::infinity(), big = std::numeric_limits<float>::max();
    const float angles[] = {0.0f,
                            -0.0f,
                            37.0f,
                            90.0f,
                            359.99f,
                            -720.5f,
                            1e30f,
                            big,
                            -big,
                            std::numeric_limits<float>::denorm_min(),
                            inf,
                            -inf,
                            std::numeric_limits<float>::quiet_NaN()};
    const std::pair<float, float> points[] = {{0.0f, 0.0f},   {-0.0f, 0.0f}, {0.0f, -0.0f},
                                              {-0.0f, -0.0f}, {10.0f, 0.0f}, {0.0f, -1e-40f}};
    for (const float angle : angles)
        for (const auto& [x, y] : points) {
            float tx = x, ty = y, rx = x, ry = y;
            Turner::Turn(tx, ty, angle);
            RotatePointAround(rx, ry, angle, 0, 0, 1.0f);
            const bool bothNaN = std::isnan(tx) && std::isnan(rx) && std::isnan(ty) && std::isnan(ry);
            if (bothNaN) continue;
            EXPECT_EQ(std::bit_cast<uint32_t>(tx), std::bit_cast<uint32_t>(rx))
                << angle << ": " << x << "," << y;
            EXPECT_EQ(std::bit_cast<uint32_t>(ty), std::bit_cast<uint32_t>(ry))
                << angle << ": " << x << "," << y;
        }
}

// Heading east while moving north at 2, with FlyDirCorrection 1: a frame of
// normal length swings the course a quarter of the way (22.5 degrees), one
// of 8 units reaches the heading and stops there.
TEST_F(EffectMotionTest, TheCourseTurnsTowardTheHeadingAndALongFrameStopsOnIt) {
    const float quarterX = 2 * std::sin(22.5f * std::acos(-1.0f) / 180);
    const float quarterY = -2 * std::cos(22.5f * std::acos(-1.0f) / 180);
    struct Case {
        const char* Kind;
        float Frame, X, Y;
    };
    for (const Case c :
         {Case{"free emitter", 1, quarterX, quarterY}, Case{"free emitter", 8, 2, 0},
          Case{"attached emitter", 1, quarterX, quarterY}, Case{"attached emitter", 8, 2, 0},
          Case{"particle", 1, quarterX, quarterY}, Case{"particle", 8, 2, 0},
          Case{"background object", 1, quarterX, quarterY}, Case{"background object", 8, 2, 0}}) {
        fTimeMult = c.Frame;
        ++FrameNumber;
        const std::string kind = c.Kind;
        float vx = 0, vy = 0;
        if (kind == "free emitter") {
            int32_t type = 0;
            std::shared_ptr<ParticleEmitter> e = FreeEmitter(0, &type);
            EmitterRow(type).FlyDirCorrection = 1;
            e->Angle = 90;
            e->YSpeed = -2;
            e->Update();
            vx = e->XSpeed;
            vy = e->YSpeed;
        } else if (kind == "attached emitter") {
            const int32_t type = AddEmitterType();
            EmitterRow(type).FlyDirCorrection = 1;
            std::shared_ptr<ParticleEmitter> e = ParticleEmitter::Create(type, 0);
            e->AttachAt(Plain(0, 0), 0, 0, 90, 0, -2);
            e->Update();
            vx = e->RelativeXSpeed;
            vy = e->RelativeYSpeed;
        } else if (kind == "particle") {
            const int32_t dots = Dots();
            ParticleRow_(dots).FlyDirCorrection = 1;
            std::optional<Particle> p = Particle::Create(dots, 0, 0, 1);
            p->Angle = 90;
            p->YSpeed = -2;
            p->Update();
            vx = p->XSpeed;
            vy = p->YSpeed;
        } else {
            const int32_t bg = AddBGType();
            BGRow(bg).FlyDirCorrection = 1;
            std::shared_ptr<BGObject> b = BGObject::Create(bg, 0, 0, 0);
            b->Angle = 90;
            b->XSpeed = 0;
            b->YSpeed = -2;
            b->TurnSpeed = 0;
            b->Update();
            vx = b->XSpeed;
            vy = b->YSpeed;
        }
        EXPECT_NEAR(vx, c.X, 1e-4) << c.Kind << ", frame " << c.Frame;
        EXPECT_NEAR(vy, c.Y, 1e-4) << c.Kind << ", frame " << c.Frame;
    }
}

// SlowDownMult 0.9 keeps 1 - 0.1 x 0.25 of the speed per frame unit; a frame
// long enough to take it all stops the effect, a longer one does not turn it
// round. SpinSlowDownMult does the same to the spin, and a multiplier above 1
// speeds up.
TEST_F(EffectMotionTest, SlowDownsKeepAShareOfSpeedAndSpinAndStopAtMost) {
    struct Case {
        float Mult, Frame, Kept;
    };
    for (const Case c : {Case{0.9f, 1, 0.975f}, Case{0.9f, 40, 0}, Case{0.9f, 60, 0}, Case{0.8f, 1, 0.95f},
                         Case{0.8f, 30, 0}, Case{1.2f, 1, 1.05f}}) {
        fTimeMult = c.Frame;
        int32_t type = 0;
        std::shared_ptr<ParticleEmitter> e = FreeEmitter(0, &type);
        EmitterRow(type).SlowDownMult = EmitterRow(type).SpinSlowDownMult = c.Mult;
        e->XSpeed = 4;
        e->TurnSpeed = 10;
        e->Update();
        EXPECT_NEAR(e->XSpeed, 4 * c.Kept, 1e-4) << "emitter " << c.Mult << ", frame " << c.Frame;
        EXPECT_NEAR(e->TurnSpeed, 10 * c.Kept, 1e-4) << "emitter " << c.Mult << ", frame " << c.Frame;

        const int32_t dots = Dots();
        ParticleRow_(dots).SlowDownMult = ParticleRow_(dots).SpinSlowDownMult = c.Mult;
        std::optional<Particle> p = Particle::Create(dots, 0, 0, 1);
        p->XSpeed = 4;
        p->TurnSpeed = 10;
        p->Update();
        EXPECT_NEAR(p->XSpeed, 4 * c.Kept, 1e-4) << "particle " << c.Mult << ", frame " << c.Frame;
        EXPECT_NEAR(p->TurnSpeed, 10 * c.Kept, 1e-4) << "particle " << c.Mult << ", frame " << c.Frame;
        p->Remove();
    }
}

// Three particles, the first of which dies: by default the last takes its
// place; with IgnoreParticleZOrder 0 the others keep their order.
TEST_F(EffectMotionTest, ADeadParticleLeavesItsListAsIgnoreParticleZOrderSays) {
    for (const uint8_t ignore : {uint8_t{1}, uint8_t{0}}) {
        General.IgnoreParticleZOrder = ignore;
        int32_t type = 0;
        const int32_t dots = Dots();
        std::shared_ptr<ParticleEmitter> e = FreeEmitter(dots + 1, &type);
        e->Deactivate();
        for (int i = 0; i < 3; ++i) {
            std::optional<Particle> p = Particle::Create(dots, 0, 0, 1);
            p->Emitter = e.get();
            p->LifeTime = i == 0 ? 1 : 100000;
            // Which particle is which: a free particle's update leaves it.
            p->RelativeX = static_cast<float>(i);
            e->ParticleLists[0].AddLast(std::move(*p));
        }
        Frame(*e);
        const ParticleList& list = e->ParticleLists[0];
        ASSERT_EQ(list.ItemCount, 2);
        const std::vector<float> order{list.Items[0].RelativeX, list.Items[1].RelativeX};
        if (ignore == 1)
            EXPECT_EQ(order, (std::vector<float>{2, 1}));
        else
            EXPECT_EQ(order, (std::vector<float>{1, 2}));
    }
    General.IgnoreParticleZOrder = 1;
}

// An emitter 5000 units out on an arm of its parent, the parent beside the
// only camera: measured from the parent (UpdateDistParentBound 1) it is near
// enough to emit; measured from itself it is beyond FxRadius and emits nothing.
TEST_F(EffectMotionTest, UpdateDistParentBoundMeasuresTheCameraDistanceFromTheParent) {
    Camera::Create(0, 0, 0, 0, 0, 320, 240);
    for (const uint8_t bound : {uint8_t{1}, uint8_t{0}}) {
        const int32_t type = AddEmitterType(Dots() + 1, 10, 1);
        EmitterRow(type).UpdateDistParentBound = bound;
        std::shared_ptr<ParticleEmitter> e = ParticleEmitter::Create(type, 0);
        e->AttachAt(Plain(0, 0), 5000, 0, 0, 0, 0);
        Frame(*e);
        EXPECT_EQ(Live(*e), bound == 1 ? 1 : 0) << int{bound};
    }
}

} // namespace
