// Every number a shot reads from its type at 0, negative, the largest
// integers and NaN: flight, guidance, hits, explosions, beams and drawing go
// through without overflow, out-of-range indices or endless loops.
#include "weapons/WeaponTestSupport.h"

#include "core/Log.h"
#include "core/Settings.h"
#include "platform/Image.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using ProjectileExtremesTest = WeaponFixture;

// Has no expectations of its own: it passes when every call returns, and a sanitizer build also
// reports overflows and bad indices. Six value pairs with three values of IsRay make 18 rounds.
TEST_F(ProjectileExtremesTest, ExtremeTypeValuesRunThroughEveryStepSafely) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int32_t integer;
        float real;
    };
    // 3.4e38f lies just below the largest float, so doubling it already gives infinity. The last
    // two pairs put NaN and infinity beside the integer limits.
    const std::vector<Case> cases = {{0, 0},         {-1, -1},      {INT_MAX, 3.4e38f}, {INT_MIN, -3.4e38f},
                                     {INT_MAX, nan}, {INT_MIN, inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.integer) + " / " + std::to_string(c.real));
        FreshWorld();
        for (uint8_t beam : {0, 1, 3}) {
            const int32_t t = AddShot();
            ProjectileRow& row = Shot(t);
            row.IsRay = beam;
            row.ColShape = Shape + 1;
            row.Image = TImage::FromPixmaps({TPixmap::Filled(2, 3, 255, 255, 255, 255)}, 0);
            row.LifeTime = c.integer;
            row.LifeTimeRandom = c.integer;
            row.TargetRange = c.integer;
            row.TargetDelay = c.integer;
            row.DamageRadius = c.integer;
            row.Follows = 15;
            row.HasOwnEngine = 1;
            row.Explodes = 3;
            // The cast keeps the low 8 bits: -1 and INT_MAX become 255, 0 and INT_MIN become 0.
            row.DamageRadiusType = static_cast<uint8_t>(c.integer);
            row.OwnEngineSpeed = row.OwnEngineTurnSpeed = row.OwnEngineSpeedAcc = row.OwnEngineSpeedAcc2 =
                row.OwnEngineTurnAcc = c.real;
            row.StartSpeedMin = row.StartSpeedMax = row.StartSpinMin = row.StartSpinMax = c.real;
            row.StartAngle = row.StartAngleRandom = row.StartAngleDelta = row.RelativeSpeedMult = c.real;
            row.Damage = row.HitForce = row.ShootThroughArmor = row.DamageRadiusDamage = c.real;
            // AddShot adds another type, so from here on the first one is reached through Shot(t)
            // again and not through the reference taken before.
            const int32_t piece = AddShot();
            Shot(piece).IsRay = beam;
            Shot(piece).LifeTime = c.integer;
            Shot(piece).StartAngleRandom = c.real;
            // Pieces are made where the shot ends; with the extremes that is
            // near 2^31, where the update grids would have to span the whole
            // plane (a limit of the grids, not of the shots).
            const bool near = std::abs(static_cast<double>(c.integer)) < 1e6 && std::abs(c.real) < 1e6;
            // Just the pairs 0 and -1 count as near; a NaN compares false and is left out as well.
            // The integer is widened to double before std::abs because the absolute value of
            // INT_MIN does not fit in an int32_t.
            ProjectileTypes::SetShrapnelTypeCount(t, near ? 1 : 0);
            if (near) Shot(t).ShrapnelTypes[0] = {piece, 2, 2, 1, 1, c.integer};
            Ship::SetHitComEmitTypeCount(HullType, 1);
            HitComEmitRecord& rec = Ship::Types[static_cast<size_t>(HullType)].HitComEmitTypes[0];
            // Links the hull type to this shot type, with the extremes in the remaining number
            // fields after the commodity.
            rec = {t,      kOre,   c.integer, c.integer, c.integer, c.integer,
                   c.real, c.real, c.real,    c.real,    c.real,    c.real};
            auto ship = HitShip::Make(HullType, 10, -50, kBlue);
            std::shared_ptr<Projectile> p;
            // IsRay 0 goes through the ordinary firing path, which also takes the extreme as an
            // argument. The other values are made as rays, whose speed is set by hand.
            if (beam == 0) {
                p = Fire(t, 10, 0, 0, c.real);
                p->SearchTimer = 100;
            } else {
                p = Ray::Create(t, 10, 0);
                p->XSpeed = 10;
                p->YSpeed = c.real;
            }
            p->SetZOrder(c.integer);
            // The target is set directly, so the steps below run with a target whatever a search
            // would have found.
            p->TargetObject = ship;
            Ray::RayEffectTimer = kTimerStep;
            // The comparison is false for NaN alone. That pair runs with a NaN time factor, and
            // the others, infinity included, with the normal 1.
            fTimeMult = c.real == c.real ? 1.0f : c.real;
            p->Update();
            p->CheckShipCollisions();
            p->Draw(nullptr);
            p->RadiusDamage(ship.get());
            p->Push(0, 0, c.real, c.real);
            p->Kill(0);
            // Updates once more after Kill: the shared pointer keeps the shot alive here, and a
            // step on an ended shot has to go through too.
            p->Update();
            // The time factor is global, so it goes back to 1 before the calls below and the next
            // round.
            fTimeMult = 1;
            Projectile::GetNearest(0, 0, *std::make_unique<int32_t>(0), nullptr);
            Projectile::GetStartSpeed(t, c.real);
            // Takes whatever is still active through the same steps, including pieces where the
            // shot was allowed to make them.
            for (const std::shared_ptr<Projectile>& q : Projectile::ActiveProjectiles.ToArray()) {
                q->Update();
                q->CheckShipCollisions();
                q->Draw(nullptr);
            }
        }
    }
}

} // namespace
