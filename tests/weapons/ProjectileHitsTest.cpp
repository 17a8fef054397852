// What shots do to ships and to each other: the Projectile-Ship pass,
// direct hits with drops and push, explosions with radius damage and
// shrapnel, being shot down, and the limits that keep chains finite.
#include "weapons/WeaponTestSupport.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Fires shots of types built on the spot at ships that log the damage they receive, then checks
// the log, the ships' motion and the list of active shots. A test fills a type's row through
// Shot(t), places ships, fires, and then either runs Pass for the collision check or calls Hit,
// Kill, Explode or RadiusDamage directly. Type rows, the active list and the random generator are
// global, so a test that needs an empty field between cases calls FreshWorld. The tests of random
// draws seed the generator, run the code, seed it again and repeat the draws by hand, so they fix
// the order of the draws as well as their ranges.
class ProjectileHitsTest : public WeaponFixture {
  protected:
    // A bolt: the shape, damage 7 with warhead 2, hit sound volume 0.5.
    int32_t Bolt() {
        const int32_t t = AddShot();
        // The row stores the shape one above its index, as it does for the explosion emitter
        // below, while the shrapnel and drop records hold a shot type's plain index.
        Shot(t).ColShape = Shape + 1;
        Shot(t).Damage = 7;
        Shot(t).Warhead = 2;
        Shot(t).HitSoundVol = 0.5f;
        return t;
    }
    // A mine: shot down by any damage, its radius reaches every object, and
    // it bursts into one piece.
    int32_t Mine(int32_t radius) {
        const int32_t t = Bolt();
        Shot(t).DamageRadius = radius;
        Shot(t).DamageRadiusType = 1;
        Shot(t).Explodes = 2;
        const int32_t piece = AddShot();
        ProjectileTypes::SetShrapnelTypeCount(t, 1);
        // One piece at least and at most, so the number of active shots after a chain tells
        // exactly how many mines went off.
        Shot(t).ShrapnelTypes[0] = {piece, 1, 1, 0, 0, 0};
        return t;
    }
    // Works on a copy of the active list that shares ownership, because a hit removes shots from
    // the list and adds shrapnel to it while the loop runs. Pieces born in this pass are therefore
    // not checked until the next one. A shot removed by an earlier shot's explosion is still in
    // the copy, hence the test of Removed before the call.
    static void Pass() {
        // Last to first, as the world's pass walks them.
        const std::vector<std::shared_ptr<Projectile>> shots = Projectile::ActiveProjectiles.ToArray();
        for (auto p = shots.rbegin(); p != shots.rend(); ++p)
            if ((*p)->Removed == 0) (*p)->CheckShipCollisions();
    }
};

TEST_F(ProjectileHitsTest, WhomAShotMayHit) {
    const int32_t t = Bolt();
    // The shooter has the hostile colour on purpose: by fraction alone it could be hit, so the 0
    // below can come only from its being the ParentObject.
    auto shooter = HitShip::Make(HullType, 0, 0, kBlue);
    auto hostile = HitShip::Make(HullType, 0, 0, kBlue);
    auto friendly = HitShip::Make(HullType, 0, 0, kGreen);
    auto spawned = HitShip::Make(HullType, 0, 0, kGreen);
    spawned->SpawnParent = friendly;
    auto p = Fire(t, 0, 0, 0, 0, kRed);
    p->ParentObject = shooter;
    EXPECT_EQ(p->CanHit(*shooter), 0);
    EXPECT_EQ(p->CanHit(*hostile), 1);
    EXPECT_EQ(p->CanHit(*friendly), 0);
    EXPECT_EQ(p->CanHit(*spawned), 0);
    p->TargetObject = friendly;
    EXPECT_EQ(p->CanHit(*friendly), 1) << "a friendly target";
    EXPECT_EQ(p->CanHit(*spawned), 1) << "a ship spawned by the target";
    General.ForceFriendlyFire = 1;
    // The target is cleared so that the friendly ship is now accepted through the forced setting
    // alone and not through the exception for targets checked just before.
    p->TargetObject.reset();
    EXPECT_EQ(p->CanHit(*friendly), 1);
    EXPECT_EQ(p->CanHit(*shooter), 0) << "never the shooter, even with forced friendly fire";
}

TEST_F(ProjectileHitsTest, ADirectHitDamagesThroughTheShipAndExplodes) {
    const int32_t t = Bolt();
    Shot(t).HitForce = 50;
    auto shooter = HitShip::Make(HullType, -500, 0, kRed);
    auto ship = HitShip::Make(HullType, 100, 0, kBlue);
    // Its offset from the shot is (-5, -2), closer than the hostile ship's (-5, 3), so distance
    // cannot be the reason that it receives no damage call.
    auto friendly = HitShip::Make(HullType, 100, 5, kGreen);
    auto p = Fire(t, 95, 3, 90, 10);
    p->ParentObject = shooter;
    Pass();
    ASSERT_EQ(ship->Calls.size(), 1u);
    const DamageCall& c = ship->Calls[0];
    EXPECT_EQ(c.Amount, 7);
    EXPECT_EQ(c.Warhead, 2);
    EXPECT_EQ(c.Source, shooter.get());
    // The offset is the shot's position minus the ship's: 95 - 100 = -5 and 3 - 0 = 3. The angle
    // passed along is the flight direction turned round, 90 + 180 = 270.
    EXPECT_FLOAT_EQ(c.OffsetX, -5);
    EXPECT_FLOAT_EQ(c.OffsetY, 3);
    EXPECT_FLOAT_EQ(c.Angle, 270);
    EXPECT_FLOAT_EQ(c.Volume, 0.5f);
    EXPECT_FLOAT_EQ(ship->Armor, 93) << "the base damage lowers the armour";
    EXPECT_FLOAT_EQ(ship->XSpeed, 5) << "pushed along the flight direction by 50 / 10";
    EXPECT_TRUE(friendly->Calls.empty()) << "passed through without effect";
    EXPECT_EQ(p->Removed, 1);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 0);
}

TEST_F(ProjectileHitsTest, AShotFliesThroughWeakShipsAndHitsAgainEveryFrame) {
    const int32_t t = Bolt();
    Shot(t).ShootThroughArmor = 50;
    auto ship = HitShip::Make(HullType, 0, 0, kBlue);
    // The threshold is compared with the armour left after the hit: 40 falls to 33 and then to 26,
    // both below 50, so the shot survives two passes. It keeps no memory of ships already hit,
    // which is why each pass adds a call.
    ship->Armor = 40;
    auto p = Fire(t, 0, 0, 0, 0);
    Pass();
    Pass();
    EXPECT_EQ(ship->Calls.size(), 2u);
    EXPECT_EQ(p->Removed, 0);
    ship->Armor = 57; // 50 after the hit: at the threshold it explodes
    Pass();
    EXPECT_EQ(p->Removed, 1);
    // A hull without maximum armour counts as whole.
    Ship::Types[static_cast<size_t>(HullType)].MaxArmor = 0;
    // After the hit this armour is far below 50, so the shot would fly on if the bare value
    // counted. Without a maximum there is no share to work out, and the shot explodes.
    ship->Armor = 1;
    auto q = Fire(t, 0, 0, 0, 0);
    Pass();
    EXPECT_EQ(q->Removed, 1);
}

TEST_F(ProjectileHitsTest, AShotOverTwoShipsHitsBothAndExplodesAtEach) {
    const int32_t t = Bolt();
    const int32_t emitter = 0; // GLOW
    Shot(t).ExplodeParticleEmitter = emitter + 1;
    auto a = HitShip::Make(HullType, -5, 0, kBlue);
    auto b = HitShip::Make(HullType, 5, 0, kBlue);
    auto p = Fire(t, 0, 0, 0, 0);
    // Pass looks at Removed only before it calls CheckShipCollisions, so both hits come from a
    // single call: the explosion at the first ship removes the shot but does not end its walk over
    // the ships found.
    Pass();
    EXPECT_EQ(a->Calls.size(), 1u);
    EXPECT_EQ(b->Calls.size(), 1u);
    EXPECT_EQ(p->Removed, 1);
}

namespace {
// A ship that runs a step of the test's on its first hit.
class HookedShip : public HitShip {
  public:
    std::function<void()> OnHit;
    // The base class runs first, so the hit is logged and the armour lowered before the hook
    // changes the world.
    uint8_t Damage(float amount, int32_t warhead, const std::shared_ptr<GameObject>& source, float ox, float oy,
                   float angle, const std::shared_ptr<CustomSound>& sound, float volume) override {
        const uint8_t result = HitShip::Damage(amount, warhead, source, ox, oy, angle, sound, volume);
        if (OnHit) {
            // The hook is moved to a local and the member cleared before it runs. A nested hit on
            // this ship then cannot start it again, and the running function stays alive even if
            // OnHit is assigned meanwhile. The explicit nullptr is needed because a moved-from
            // std::function has no specified content.
            const std::function<void()> hook = std::move(OnHit);
            OnHit = nullptr;
            hook();
        }
        return result;
    }
};
} // namespace

// The pass walks the ships of the cells as they were when the shot looked:
// a hit that takes ships out of the world and brings a new one in leaves
// the one taken out before its turn unhit (and alive until the walk has
// passed it, though nothing but the world held it), the newcomer unhit, and
// the ships before them hit once each.
TEST_F(ProjectileHitsTest, AHitThatChangesTheShipsLeavesTheWalkOverTheShipsAsTheyWere) {
    const int32_t t = Bolt();
    auto a = HitShip::Make(HullType, -2, 0, kBlue);
    auto b = HitShip::Make(HullType, 2, 0, kBlue);
    // Held weakly so that the test itself does not keep the ship alive. Once the hook removes it,
    // the walk's own reference is what must protect it until its turn has passed.
    std::weak_ptr<HitShip> c = HitShip::Make(HullType, 0, 2, kBlue);
    // Created last and therefore walked first: the order is d, c, b, a, so the hook runs while c,
    // b and a are still ahead.
    auto d = HitShip::Make<HookedShip>(HullType, 0, -2, kBlue);
    std::shared_ptr<HitShip> newcomer;
    d->OnHit = [&] {
        if (const std::shared_ptr<HitShip> gone = c.lock()) gone->Remove();
        newcomer = HitShip::Make(HullType, 0, 0, kBlue);
    };
    ASSERT_FALSE(c.expired()) << "the world holds it";
    auto p = Fire(t, 0, 0, 0, 0);
    Pass();
    ASSERT_NE(newcomer, nullptr) << "the last ship, walked first, was hit";
    EXPECT_EQ(d->Calls.size(), 1u);
    EXPECT_TRUE(newcomer->Calls.empty());
    EXPECT_EQ(b->Calls.size(), 1u);
    EXPECT_EQ(a->Calls.size(), 1u);
    // After the walk the ship may or may not have been freed. Both are accepted, as long as a ship
    // that still exists has no hit logged.
    const std::shared_ptr<HitShip> gone = c.lock();
    EXPECT_TRUE(!gone || gone->Calls.empty());
    EXPECT_EQ(p->Removed, 1);
}

TEST_F(ProjectileHitsTest, RadiusDamageFallsOffLinearlyOrQuadratically) {
    // The sign of the radius picks the curve: positive is linear, 1 - d / r, negative is
    // quadratic, 1 - (d / r) squared. The share scales both damage and push, and called tells
    // whether Damage is reached at all, which still happens with a share of 0 exactly on the rim.
    struct Case {
        int32_t radius;
        float distance;
        bool called;
        float share;
    };
    // At 50 of 100 the shares are 1 - 0.5 = 0.5 and 1 - 0.25 = 0.75. The curve uses the distance
    // cut to a whole number, so 70.9 gives 1 - 0.70 = 0.3, yet 100.5 is already outside 100. The
    // square of 50000 exceeds 32 bits signed, so those cases catch an overflow, and radius 0 must
    // not lead to a division.
    const std::vector<Case> cases = {
        {100, 50, true, 0.5f},      {-100, 50, true, 0.75f}, {100, 100, true, 0},
        {-100, 100, true, 0},       {100, 100.5f, false, 0}, {100, 70.9f, true, 0.3f},
        {50000, 25000, true, 0.5f}, {0, 0, false, 0},        {-50000, 25000, true, 0.75f},
    };
    const int32_t t = Bolt();
    Shot(t).DamageRadiusDamage = 40;
    Shot(t).HitForce = 20;
    Shot(t).DamageRadiusWarhead = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius) + " at " + std::to_string(c.distance));
        FreshWorld();
        Shot(t).DamageRadius = c.radius;
        auto ship = HitShip::Make(HullType, 0, c.distance, kBlue);
        auto p = Fire(t, 0, 0, 0, 0);
        // The result is 1 for a ship out of reach too; it reports a usable object, not a hit. Only
        // the null call at the end gives 0.
        EXPECT_EQ(p->RadiusDamage(ship.get()), 1);
        ASSERT_EQ(ship->Calls.size(), c.called ? 1u : 0u);
        if (!c.called) continue;
        EXPECT_NEAR(ship->Calls[0].Amount, 40 * c.share, 1e-4);
        EXPECT_EQ(ship->Calls[0].Warhead, 3);
        EXPECT_FLOAT_EQ(ship->Calls[0].Angle, 180);
        EXPECT_EQ(ship->Calls[0].Sound, nullptr);
        EXPECT_FLOAT_EQ(ship->Calls[0].Volume, 1);
        // The push shares the falloff and is divided by the hull's mass: at half strength 20 * 0.5
        // / 10 = 1. Y grows downwards, so a ship below the centre gains positive YSpeed.
        EXPECT_NEAR(ship->YSpeed, 20 * c.share / 10, 1e-5) << "pushed away from the centre";
    }
    auto p = Fire(t, 0, 0, 0, 0);
    EXPECT_EQ(p->RadiusDamage(nullptr), 0);
}

TEST_F(ProjectileHitsTest, AnExplosionAtATargetSparesItFromTheRadiusAndShowsNoExplosionEffect) {
    const int32_t t = Bolt();
    Shot(t).DamageRadius = 200;
    Shot(t).DamageRadiusDamage = 10;
    Shot(t).ExplodeParticleEmitter = 1;
    auto target = HitShip::Make(HullType, 0, 0, kBlue);
    auto other = HitShip::Make(HullType, 0, 100, kBlue);
    auto p = Fire(t, 0, 0, 0, 0);
    Pass();
    // At distance 0 the target would take the full radius damage of 10 in a second call, so a
    // single call shows that it was left out. The other ship lies halfway out and gets 10 * (1 -
    // 100 / 200) = 5.
    ASSERT_EQ(target->Calls.size(), 1u);
    EXPECT_EQ(target->Calls[0].Amount, 7) << "only the direct hit";
    ASSERT_EQ(other->Calls.size(), 1u);
    EXPECT_FLOAT_EQ(other->Calls[0].Amount, 5);
    EXPECT_TRUE(p->EmitterLayers[0].Count() + p->EmitterLayers[1].Count() == 0);
}

TEST_F(ProjectileHitsTest, AShotDownMissileExplodesWithItsOwnRadiusAndShrapnel) {
    const int32_t bomb = Bolt();
    Shot(bomb).DamageRadius = 100;
    Shot(bomb).DamageRadiusType = 1;
    Shot(bomb).DamageRadiusDamage = 10;
    Shot(bomb).Explodes = 2;
    const int32_t missile = Bolt();
    Shot(missile).Explodes = 2;
    Shot(missile).DamageRadius = 100;
    Shot(missile).DamageRadiusDamage = 30;
    const int32_t piece = AddShot();
    ProjectileTypes::SetShrapnelTypeCount(missile, 1);
    Shot(missile).ShrapnelTypes[0].Type = piece;
    Shot(missile).ShrapnelTypes[0].NumMin = 3;
    Shot(missile).ShrapnelTypes[0].NumMax = 3;
    // The distances separate the two explosions: the ship is 150 from the bomb, outside its 100,
    // and 90 from the missile at 60, inside. The missile thus leaves 30 * 0.1 = 3.
    auto ship = HitShip::Make(HullType, 150, 0, kBlue);
    auto m = Fire(missile, 60, 0, 0, 0);
    auto b = Fire(bomb, 0, 0, 0, 0);
    b->Kill(0);
    EXPECT_EQ(b->Removed, 1);
    EXPECT_EQ(m->Removed, 1) << "shot down";
    ASSERT_EQ(ship->Calls.size(), 1u) << "only the missile's radius reaches the ship";
    EXPECT_NEAR(ship->Calls[0].Amount, 30 * (1 - 90.0 / 100), 1e-4);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 3);
    for (const std::shared_ptr<Projectile>& q : Projectile::ActiveProjectiles.ToArray())
        EXPECT_EQ(q->ParentObject, m) << "without TakeOverParent the exploding shot is the shooter";
}

TEST_F(ProjectileHitsTest, AnExplosionNeverStartsItselfAgain) {
    const int32_t t = Mine(100);
    auto a = Fire(t, 0, 0, 0, 0);
    // Each mine lies in the other's radius, so b, shot down by a, reaches back to a while a is
    // still exploding. Without a guard against re-entry the two would set each other off without
    // end.
    auto b = Fire(t, 10, 0, 0, 0);
    a->Kill(0);
    EXPECT_EQ(a->Removed + b->Removed, 2);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 2) << "one piece each, not more";
}

TEST_F(ProjectileHitsTest, AChainOf2000MinesEndsAndEveryMineExplodesOnce) {
    // With a spacing of 10 a radius of 15 reaches the direct neighbours but not the next ones at
    // 20, so the explosion has to travel through every link, all within the one Kill call below.
    const int32_t mine = Mine(15);
    std::vector<std::shared_ptr<Projectile>> mines;
    for (int i = 0; i < 2000; ++i)
        mines.push_back(Fire(mine, static_cast<float>(10 * i), 0, 0, 0));
    mines.front()->Kill(0);
    for (const std::shared_ptr<Projectile>& m : mines)
        EXPECT_EQ(m->Removed, 1);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), 2000) << "one piece per mine";
}

TEST_F(ProjectileHitsTest, DropsAreDrawnInOrderAndCarryTheirAmmo) {
    const int32_t t = Bolt();
    Com(kOre).StartAmmo.assign(static_cast<size_t>(Commodity::TypeCount()), 0);
    Com(kOre).StartAmmo[kShells] = 4;
    // The count is set before the reference is taken, since the records exist only from then on.
    Ship::SetHitComEmitTypeCount(HullType, 2);
    HitComEmitRecord& r = Ship::Types[static_cast<size_t>(HullType)].HitComEmitTypes[0];
    r.ProjType = t;
    r.ComType = kOre;
    r.ComAmountMin = 1;
    r.ComAmountMax = 3;
    // ComAmount is the number of separate drops, ComRealAmount the units inside one drop. Each
    // unit brings its type's start ammo, so a drop of 5 carries 4 * 5 = 20 shells.
    r.ComRealAmountMin = 2;
    r.ComRealAmountMax = 5;
    r.ComExitAngleMin = -30;
    r.ComExitAngleMax = 30;
    r.ComExitSpeedMin = 1;
    r.ComExitSpeedMax = 2;
    r.ComExitTurnSpeedMin = -1;
    r.ComExitTurnSpeedMax = 1;
    Ship::Types[static_cast<size_t>(HullType)].HitComEmitTypes[1] = r;
    Ship::Types[static_cast<size_t>(HullType)].HitComEmitTypes[1].ProjType = t + 1; // another type: nothing
    auto ship = HitShip::Make(HullType, 0, 0, kBlue);
    ship->XSpeed = 1;
    ship->SetZOrder(20);
    auto p = Fire(t, 3, 4, 90, 0);
    // Looks for a seed whose first draw gives at least two drops, because a single drop would not
    // show how the draws of successive drops follow each other. The search uses up draws, so the
    // seed is set again before the hit.
    int32_t seed = 1;
    for (;; ++seed) {
        SeedRnd(seed);
        if (Rand(1, 3) >= 2) break; // more than one drop
    }
    SeedRnd(seed);
    p->Hit(*ship);

    // Replays the draws from the same seed: the number of drops first, then for each drop speed,
    // the commodity's own draws, angle, turn speed and amount. An additional or reordered draw in
    // Hit shifts all later values and fails the test.
    SeedRnd(seed);
    const int32_t n = Rand(1, 3);
    struct Drop {
        float angle, xs, ys, turn;
        int32_t amount;
    };
    std::vector<Drop> expected;
    for (int32_t i = 0; i < n; ++i) {
        const float speed = Rnd(1, 2);
        Commodity::Create(kOre, 0, 0)->Remove(); // the commodity's own draws
        const float angle = 90 + Rnd(-30, 30);
        const double rad = angle * M_PI / 180;
        const float turn = Rnd(-1, 1);
        const int32_t amount = Rand(2, 5);
        // A drop leaves around the shot's angle of 90 and inherits the ship's velocity, here 1 in
        // x and 0 in y.
        expected.push_back({angle, static_cast<float>(1 + speed * std::sin(rad)),
                            static_cast<float>(0 - speed * std::cos(rad)), turn, amount});
    }
    const TListArray<Commodity>& drops = Commodity::ActiveCommodityList;
    ASSERT_EQ(drops.Count(), n);
    for (int32_t i = 0; i < n; ++i) {
        const Commodity& c = *drops.Items[static_cast<size_t>(i)];
        EXPECT_EQ(c.TypeIndex, kOre);
        EXPECT_EQ(c.XPos, 3);
        EXPECT_EQ(c.YPos, 4);
        EXPECT_FLOAT_EQ(c.Angle, expected[i].angle);
        EXPECT_FLOAT_EQ(c.XSpeed, expected[i].xs);
        EXPECT_FLOAT_EQ(c.YSpeed, expected[i].ys);
        EXPECT_FLOAT_EQ(c.TurnSpeed, expected[i].turn);
        EXPECT_EQ(c.RealComCount, expected[i].amount);
        EXPECT_EQ(c.AmmoMap[kShells], 4 * expected[i].amount);
        EXPECT_EQ(c.ZOrder, 19);
        EXPECT_EQ(c.Fraction, kBlue);
    }
}

TEST_F(ProjectileHitsTest, ShrapnelIsDrawnInOrderOffsetByItsExtentAndBeamsAreSnapped) {
    System.AngleStep = 10;
    const int32_t t = Bolt();
    const int32_t piece = Bolt();
    const int32_t beam = AddShot();
    Shot(beam).IsRay = 1;
    Shot(beam).LifeTime = 300;
    Shot(beam).LifeTimeRandom = 20;
    Shot(piece).StartAngleRandom = -20; // two draws
    Shot(piece).StartAngle = 5;
    Shot(piece).StartAngleDelta = 1;
    Shot(piece).StartSpeedMin = 2;
    Shot(piece).StartSpeedMax = 4;
    Shot(piece).StartSpinMin = -1;
    Shot(piece).StartSpinMax = 1;
    Shot(piece).LifeTimeRandom = 50;
    Shot(piece).RelativeSpeedMult = 0.5f;
    Shot(beam).StartAngleRandom = 15;
    ProjectileTypes::SetShrapnelTypeCount(t, 2);
    // After type and count range come parent, target and depth: this piece takes over the shot's
    // parent, drops the target and lies 3 above it, 40 + 3 = 43. The beam below does the reverse,
    // keeping the target and naming the exploding shot as its parent.
    Shot(t).ShrapnelTypes[0] = {piece, 2, 2, 1, 0, 3};
    Shot(t).ShrapnelTypes[1] = {beam, 1, 1, 0, 1, 0};
    auto shooter = HitShip::Make(HullType, 500, 500, kRed);
    auto target = HitShip::Make(HullType, 900, 500, kBlue);
    auto p = Fire(t, 0, 0, 90, 6);
    p->ParentObject = shooter;
    p->TargetObject = target;
    p->SetZOrder(40);
    SeedRnd(4242);
    p->Explode(nullptr);

    SeedRnd(4242);
    const float extent = static_cast<float>(ColShape::GetExtent(Shape));
    const std::vector<std::shared_ptr<Projectile>> made = Projectile::ActiveProjectiles.ToArray();
    ASSERT_EQ(made.size(), 3u);
    // The count is drawn even when its range is a single value, and so are the beam's speed and
    // spin from 0 to 0 further down. Skipping such a draw would shift the rest of the sequence.
    Rand(2, 2);
    for (int i = 0; i < 2; ++i) {
        const float first = Rnd(-1, 1);
        // A negative StartAngleRandom multiplies two draws, which gathers the pieces near the
        // middle; a positive one, as for the beam, takes a single draw. The 90 is the shot's angle
        // and the 5 the StartAngle, while StartAngleDelta turns just the piece's heading and not
        // its path.
        const float direction = 20 * first * Rnd(-1, 1) + 90 + 5;
        const float speed = Rnd(2, 4);
        const float spin = Rnd(-1, 1);
        const int32_t life = 1000 + Rand(-50, 50);
        const Projectile& q = *made[static_cast<size_t>(i)];
        const double rad = direction * M_PI / 180;
        EXPECT_NEAR(q.XPos, extent * std::sin(rad), 1e-3);
        EXPECT_NEAR(q.YPos, -extent * std::cos(rad), 1e-3);
        EXPECT_FLOAT_EQ(q.Angle, direction + 1);
        EXPECT_NEAR(q.XSpeed, speed * std::sin(rad) + 0.5 * 6, 1e-4);
        EXPECT_NEAR(q.YSpeed, -speed * std::cos(rad), 1e-4);
        EXPECT_FLOAT_EQ(q.TurnSpeed, spin);
        EXPECT_FLOAT_EQ(q.LifeTimeTimer, static_cast<float>(life));
        EXPECT_EQ(q.ZOrder, 43);
        EXPECT_EQ(q.ParentObject, shooter) << "taken over";
        EXPECT_EQ(q.TargetObject, nullptr);
    }
    Rand(1, 1);
    const float direction = Rnd(-15, 15) + 90;
    Rnd(0, 0);
    Rnd(0, 0);
    // For a beam the drawn lifetime is its length, and its own timer is set to 2 instead.
    const int32_t length = 300 + Rand(-20, 20);
    const float snapped = SnapAngle(direction, 10);
    const auto* ray = dynamic_cast<const Ray*>(made[2].get());
    ASSERT_NE(ray, nullptr);
    EXPECT_FLOAT_EQ(ray->Angle, snapped);
    EXPECT_EQ(ray->LifeTimeTimer, 2.0f);
    EXPECT_NEAR(ray->XSpeed, length * std::sin(snapped * M_PI / 180), 1e-3);
    EXPECT_EQ(ray->XPos, 0) << "a shapeless piece is not offset";
    EXPECT_EQ(ray->ParentObject, p);
    EXPECT_EQ(ray->TargetObject, target);
}

TEST_F(ProjectileHitsTest, DrawnCountsAreCappedAndTheSpawnRootIsNamedAsSource) {
    const int32_t t = Bolt();
    const int32_t piece = AddShot();
    ProjectileTypes::SetShrapnelTypeCount(t, 1);
    // The largest possible range checks that the drawn count is limited before any piece is
    // created.
    Shot(t).ShrapnelTypes[0] = {piece, INT_MAX, INT_MAX, 0, 0, 0};
    auto p = Fire(t, 0, 0, 0, 0);
    p->Kill(0);
    EXPECT_EQ(Projectile::ActiveProjectiles.Count(), Projectile::kMaxPiecesPerDraw);

    // Hits of a ship launched by a type with settings bit 5 are the root's.
    const int32_t launcher = AddShot();
    Shot(launcher).ShipSettings = 32;
    auto root = HitShip::Make(HullType, 0, 0, kRed);
    auto middle = HitShip::Make(HullType, 0, 0, kRed);
    auto leaf = HitShip::Make(HullType, 0, 0, kRed);
    // Each link counts because the child's SpawnProjType has bit 5 (value 32) set, so the search
    // climbs from leaf over middle to root.
    middle->SpawnParent = root;
    middle->SpawnProjType = launcher;
    leaf->SpawnParent = middle;
    leaf->SpawnProjType = launcher;
    auto victim = HitShip::Make(HullType, 0, 0, kBlue);
    auto bolt = Fire(t, 0, 0, 0, 0);
    bolt->ParentObject = leaf;
    bolt->Hit(*victim);
    ASSERT_EQ(victim->Calls.size(), 1u);
    EXPECT_EQ(victim->Calls[0].Source, root.get());
    // A cycle ends at the first ship met twice.
    root->SpawnParent = leaf;
    // The ring runs leaf, middle, root, leaf, so whichever ship starts the climb is the first to
    // be met again and is returned.
    EXPECT_EQ(leaf->GetRootSpawnParent(), leaf);
    EXPECT_EQ(middle->GetRootSpawnParent(), middle);
    // The ring is opened again so that the ships do not hold on to each other after the test.
    root->SpawnParent.reset();
    middle->SpawnParent.reset();
    leaf->SpawnParent.reset();
}

} // namespace
