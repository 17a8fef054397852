// Beams frame by frame: their two-update life, the trace that cuts them at
// the nearest ship, the one explosion, the continuation through weak ships,
// the effect ticks, and their drawing.
#include "weapons/WeaponTestSupport.h"

#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "platform/DrawRecorder.h"
#include "platform/Image.h"

#include <cmath>

namespace {

// Builds beams by hand and steps them one call at a time, with Update, CheckShipCollisions and
// Draw in the order a frame would run them. A beam starts at XPos and YPos and ends at XSpeed and
// YSpeed, so cutting it means moving that end point. LifeTimeTimer marks its age: at 2.0 it is not
// yet traced or drawn, one Update brings it to its active frame, and the next Update removes it.
// Tests that pass marker 1.0 skip the waiting frame and trace at once. HitShip records each damage
// call, which lets the tests count hits and read their amount and angle.
class RayTest : public WeaponFixture {
  protected:
    // A beam type of length 500 with the shape and damage 8.
    int32_t Beam() {
        const int32_t t = AddShot();
        Shot(t).IsRay = 1;
        Shot(t).LifeTime = 500;
        // The row holds the shape's index plus one.
        Shot(t).ColShape = Shape + 1;
        Shot(t).Damage = 8;
        return t;
    }
    // A beam from (x, y) upwards (angle 0) of the type's length, as a ship
    // emits it (marker 2.0).
    static std::shared_ptr<Ray> Emit(int32_t type, float x, float y, float length, float marker = 2.0f) {
        auto r = Ray::Create(type, static_cast<int32_t>(x), static_cast<int32_t>(y));
        r->Angle = 0;
        r->XSpeed = x;
        // The end point goes in the speed fields, and up is negative y: a start at 300 with length
        // 500 ends at -200.
        r->YSpeed = y - length;
        r->Fraction = kRed;
        r->LifeTimeTimer = marker;
        r->Launch(-1);
        return r;
    }
};

TEST_F(RayTest, AnEmittedRayIsTracedAndDrawnInExactlyOneFrame) {
    const int32_t t = Beam();
    Shot(t).Image = TImage::FromPixmaps({TPixmap::Filled(4, 10, 255, 255, 255, 255)}, 0);
    auto ship = HitShip::Make(HullType, 100, 50, kBlue);
    auto r = Emit(t, 100, 300, 500);
    std::vector<int> traced, drawn;
    // The bound of three only stops a beam that never ends; a right one leaves the loop after two
    // rounds, so both lists hold two entries.
    for (int frame = 0; frame < 3 && r->Removed == 0; ++frame) {
        traced.push_back(r->CheckShipCollisions());
        drawn.push_back(r->Draw(nullptr));
        r->Update();
    }
    EXPECT_EQ(traced, (std::vector<int>{0, 1}));
    EXPECT_EQ(drawn, (std::vector<int>{0, 1}));
    EXPECT_EQ(r->Removed, 1) << "gone two updates after its emission";
    EXPECT_EQ(ship->Calls.size(), 1u);
}

TEST_F(RayTest, TheNearerShipIsHitAndCutsTheBeam) {
    const int32_t t = Beam();
    // Damage follows the frame time: 8 * 0.5 gives the 4 expected below.
    fTimeMult = 0.5f;
    auto far = HitShip::Make(HullType, 10, -300, kBlue);
    auto near = HitShip::Make(HullType, 10, -100, kBlue);
    // (An end point on an axis is not swept: the beams stay off x = 0.)
    auto r = Emit(t, 10, 0, 500, 1.0f);
    r->CheckShipCollisions();
    EXPECT_TRUE(far->Calls.empty());
    ASSERT_EQ(near->Calls.size(), 1u);
    EXPECT_FLOAT_EQ(near->Calls[0].Amount, 4) << "damage per time";
    EXPECT_FLOAT_EQ(near->Calls[0].Angle, 180);
    // Contact at the near edge of the ship's circle (radius 10) against the
    // beam's circle: the cut lies between 80 and 100 from the start.
    EXPECT_EQ(r->XSpeed, 10);
    EXPECT_GT(r->YSpeed, -100);
    EXPECT_LT(r->YSpeed, -80);
    EXPECT_EQ(r->YSpeed, std::trunc(r->YSpeed)) << "cut at a whole distance";
}

TEST_F(RayTest, ABeamExplodesOnceAtItsHitAndNotAgainAtItsEnd) {
    const int32_t t = Beam();
    Shot(t).Explodes = 1;
    // The bystander stands 50 beside the beam, too far to be touched by it but well within this
    // radius, so its one call can only come from the explosion.
    Shot(t).DamageRadius = 1000;
    Shot(t).DamageRadiusDamage = 10;
    auto hit = HitShip::Make(HullType, 10, -100, kBlue);
    auto bystander = HitShip::Make(HullType, 60, -100, kGreen);
    auto r = Emit(t, 10, 0, 500);
    // Takes the marker from 2.0 to the active frame; without it the trace would do nothing.
    r->Update();
    r->CheckShipCollisions();
    EXPECT_EQ(r->Exploded, 1);
    EXPECT_EQ(r->Removed, 0) << "the update removes it";
    EXPECT_EQ(bystander->Calls.size(), 1u);
    EXPECT_EQ(hit->Calls.size(), 1u) << "the hit ship takes no radius damage";
    r->Update();
    EXPECT_EQ(r->Removed, 1);
    EXPECT_EQ(bystander->Calls.size(), 1u) << "no second explosion";
    // A ray that hit nothing explodes at its end.
    auto miss = Emit(t, 1000, 0, 500);
    // No ship stands near x = 1000, so the trace leaves Exploded at 0 and the second update sets
    // it together with Removed.
    miss->Update();
    miss->CheckShipCollisions();
    EXPECT_EQ(miss->Exploded, 0);
    miss->Update();
    EXPECT_EQ(miss->Exploded, 1);
    EXPECT_EQ(miss->Removed, 1);
}

TEST_F(RayTest, AShootThroughBeamCutAt200GoesOnWithTheRestOfANewLength) {
    const int32_t t = Beam();
    // The ship's 40 remaining armour lies below this value, which is what lets the beam go on
    // behind it.
    Shot(t).ShootThroughArmor = 50;
    Shot(t).LifeTimeRandom = 30;
    auto ship = HitShip::Make(HullType, 10, -200, kBlue);
    ship->Armor = 48; // 40 after the hit
    auto r = Emit(t, 10, 0, 500, 1.0f);
    // The same seed is set again below to repeat the roll made inside the trace. This works only
    // while the new length is the first random number the trace draws.
    SeedRnd(99);
    r->CheckShipCollisions();
    const float cut = -r->YSpeed;
    SeedRnd(99);
    // With a cut at 190 and a roll of 12, the new beam is 500 + 12 - 190 = 322 long and ends at y
    // = -512.
    const int32_t length = TruncToInt(500 + Rand(-30, 30) - cut);
    // The cut beam stays in the list until its next update, and its continuation is added behind
    // it as item 1.
    ASSERT_EQ(Projectile::ActiveProjectiles.Count(), 2);
    auto* q = dynamic_cast<Ray*>(Projectile::ActiveProjectiles.Items[1].get());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->LifeTimeTimer, 2.0f) << "traced one frame later";
    EXPECT_EQ(q->Angle, 0);
    EXPECT_FLOAT_EQ(q->YSpeed, -cut - static_cast<float>(length));
    // The new start lies beyond the cut, on the far side of the ship; starting at the cut itself
    // would hit the same ship again.
    EXPECT_LT(q->YPos, -cut);
    EXPECT_EQ(q->CollidesWith(*ship), 0) << "starts outside the ship";
    EXPECT_EQ(q->XPos, 10);
    EXPECT_EQ(r->Exploded, 0);
    // Traced in its own frame, it hits nothing more.
    q->Update();
    q->CheckShipCollisions();
    EXPECT_EQ(ship->Calls.size(), 1u);
}

TEST_F(RayTest, DropsAndEffectsWaitForTicksWhileDamageScalesWithTheFrameTime) {
    // At 0.5 the timer reaches a full step every second frame, so four frames give 2 drops. At 2.0
    // it gains two steps a frame, but a frame gives at most one drop, hence 4. Damage has no such
    // steps: 16, 64 and 32.
    struct Case {
        float timeMult;
        int32_t drops;
        float damage;
    };
    // Four frames of a continuous beam.
    const std::vector<Case> cases = {{0.5f, 2, 4 * 0.5f * 8}, {2.0f, 4, 4 * 2.0f * 8}, {1.0f, 4, 4 * 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timeMult);
        FreshWorld();
        const int32_t t = Beam();
        Ship::SetHitComEmitTypeCount(HullType, 1);
        HitComEmitRecord& rec = Ship::Types[static_cast<size_t>(HullType)].HitComEmitTypes[0];
        rec.ProjType = t;
        rec.ComType = kOre;
        // Exactly one piece per drop, so the commodity count equals the number of ticks.
        rec.ComAmountMin = rec.ComAmountMax = 1;
        auto rock = HitShip::Make(HullType, 10, -100, kBlue);
        // Enough armour to outlast all four hits, so each frame finds the ship.
        rock->Armor = 1e9f;
        fTimeMult = c.timeMult;
        // The timer is static and shared by all beams; what the 2.0 case leaves over would
        // otherwise add ticks to the next case.
        Ray::RayEffectTimer = 0;
        for (int frame = 0; frame < 4; ++frame) {
            Ray::RayEffectTimer += FrameTimerStep();
            // A fresh beam each frame stands for a continuous one, so only the shared timer
            // carries the tick from frame to frame.
            Emit(t, 10, 0, 500, 1.0f)->CheckShipCollisions();
            if (Ray::RayEffectTimer >= kTimerStep) Ray::RayEffectTimer -= kTimerStep;
        }
        EXPECT_EQ(Commodity::ActiveCommodityList.Count(), c.drops);
        float total = 0;
        for (const DamageCall& call : rock->Calls)
            total += call.Amount;
        EXPECT_FLOAT_EQ(total, c.damage);
        EXPECT_EQ(rock->Calls.size(), 4u);
    }
}

TEST_F(RayTest, ShrapnelShotsOfABeamComeOnTicksUnlessABeamRecordCameFirst) {
    const int32_t t = Beam();
    const int32_t bolt = AddShot();
    const int32_t spark = Beam();
    ProjectileTypes::SetShrapnelTypeCount(t, 2);
    // Each record yields exactly one piece, so the counts below show which records ran.
    Shot(t).ShrapnelTypes[0] = {bolt, 1, 1, 0, 0, 0};
    Shot(t).ShrapnelTypes[1] = {spark, 1, 1, 0, 0, 0};
    auto r = Emit(t, 5000, 0, 500);
    r->ExplodeAt(nullptr, 0, 0);
    // The beam itself and the spark; the bolt's record came first and was skipped.
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 2) << "no tick: the beam piece only";
    std::swap(Shot(t).ShrapnelTypes[0], Shot(t).ShrapnelTypes[1]);
    auto s = Emit(t, 5000, 0, 500);
    s->ExplodeAt(nullptr, 0, 0);
    // The 2 from before, the new beam, and its spark and bolt.
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 5) << "a beam record first: both pieces";
    EXPECT_EQ(s->ExplodeAt(nullptr, 0, 0), 0) << "once";
}

TEST_F(RayTest, AnEndPointOnAnAxisIsNotSwept) {
    const int32_t t = Beam();
    auto ship = HitShip::Make(HullType, 0, 50, kBlue);
    auto along = Ray::Create(t, -200, 50);
    along->XSpeed = 200;
    along->YSpeed = 50;
    along->Angle = 90;
    EXPECT_EQ(along->CollidesWith(*ship), 1);
    // Start, end and ship now all lie on y = 0. The beam still crosses the ship, but only its
    // start point is tested, 200 away.
    along->YSpeed = 0;
    along->YPos = 0;
    ship->YPos = 0;
    EXPECT_EQ(along->CollidesWith(*ship), 0) << "an end with y 0: only the start counts";
    along->ParentObject = ship;
    // Off the axis again and 1 beside the ship's centre, so the sweep would hit; only the parent
    // check gives the 0.
    along->YSpeed = 1;
    along->YPos = 1;
    EXPECT_EQ(along->CollidesWith(*ship), 0) << "never the shooter";
}

TEST_F(RayTest, StretchedBeamsScaleAndTiledOnesDrawOnlyTheCopiesInView) {
    const int32_t t = Beam();
    Shot(t).Image = TImage::FromPixmaps({TPixmap::Filled(4, 10, 255, 255, 255, 255)}, 0);
    System.GfxVirtualWidth = 800;
    System.GfxVirtualHeight = 600;
    auto r = Emit(t, 100, 300, 100, 0.0f);
    DrawRecorder::Start();
    EXPECT_EQ(r->Draw(nullptr), 1);
    DrawRecorder::Stop();
    ASSERT_EQ(DrawRecorder::Calls().size(), 1u);
    // A beam of 100 over an image 10 high.
    EXPECT_FLOAT_EQ(DrawRecorder::Calls()[0].ScaleY, 10);
    EXPECT_FLOAT_EQ(DrawRecorder::Calls()[0].X, 100);
    EXPECT_FLOAT_EQ(DrawRecorder::Calls()[0].Y, 250) << "the beam's middle";

    Shot(t).IsRay = 3;
    // Start drops the calls of the previous recording, so the count below is this drawing's alone.
    DrawRecorder::Start();
    r->Draw(nullptr);
    DrawRecorder::Stop();
    // n = Round(10 * 1.1111111) = 11: twelve copies 9 apart.
    ASSERT_EQ(DrawRecorder::Calls().size(), 12u);
    EXPECT_FLOAT_EQ(DrawRecorder::Calls()[11].Y, 300 - 99);
    EXPECT_FLOAT_EQ(DrawRecorder::Calls()[0].ScaleY, 1);

    auto longest = Emit(t, 100, 300, 0, 0.0f);
    // The start is at y = 300 and copies are 9 apart, so about 33 reach the top of the view.
    // Without the limit the loop would run for hundreds of millions of copies.
    longest->YSpeed = -2147483647.0f;
    DrawRecorder::Start();
    longest->Draw(nullptr);
    DrawRecorder::Stop();
    // Only the copies up to the top of the view (plus the margin) are drawn.
    EXPECT_GT(DrawRecorder::Calls().size(), 30u);
    EXPECT_LT(DrawRecorder::Calls().size(), 40u);
    DrawRecorder::Clear();
}

} // namespace
