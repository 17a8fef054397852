// What a projectile does to what it meets: the Projectile-Ship pass, direct
// hits with their mining drops, explosions with radius damage and shrapnel,
// and what the projectile itself takes.
#include "weapons/Projectile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <vector>

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "weapons/Ray.h"
#include "world/ColShape.h"
#include "world/ParticleEmitter.h"

int32_t Projectile::ExplosionDepth = 0;

namespace {

// Explosions reached deeper than the nesting limit, in the order reached,
// with their targets.
struct PendingExplosion {
    std::shared_ptr<Projectile> Shot;
    std::weak_ptr<GameObject> Target;
    bool HadTarget = false;
};
std::deque<PendingExplosion> Pending;
bool Draining = false;

// A count drawn from data, kept within 0 and the per-draw limit.
int32_t PieceCount(int32_t drawn) {
    return std::clamp(drawn, 0, Projectile::kMaxPiecesPerDraw);
}

// Walks a list (its count and entry) from the last entry to the first (or the
// other way), handing each entry to visit; an explosion nested in a visit may
// shorten the list, and the walk then goes on from the last index still valid.
template <class Count, class At, class Visit> void WalkList(Count count, At at, bool firstToLast, Visit&& visit) {
    if (firstToLast) {
        for (int32_t i = 0; i < count(); ++i) {
            const std::shared_ptr<GameObject> obj = at(i);
            if (obj) visit(*obj);
        }
        return;
    }
    for (int32_t i = count() - 1; i >= 0; --i) {
        if (i >= count()) i = count() - 1;
        if (i < 0) break;
        const std::shared_ptr<GameObject> obj = at(i);
        if (obj) visit(*obj);
    }
}

} // namespace

uint8_t Projectile::CheckShipCollisions() {
    const std::shared_ptr<UpdateGrid> grid = KindGrid(ObjectKind::Ship);
    if (!grid) return 1;
    const int64_t r = int64_t{KindMaxColRadius(ObjectKind::Ship)} + MaxProjectileColRadius;
    const int32_t x = TruncToInt(XPos - static_cast<double>(r)), y = TruncToInt(YPos - static_cast<double>(r));
    const int32_t side = SaturateToInt(2 * r);
    // The ships of the cells are looked at where the grid keeps them: a copy
    // of the answer for every shot took and let go of a reference to every
    // ship round a fight, and most shots pass them all by. A hit about to
    // change the cells (a ship killed) has the grid copy the answer as it was
    // first, and the walk goes on over that copy, which keeps every ship in
    // it alive as the copy did. Appended after any outer walk's entries.
    static thread_local std::vector<UpdateObject*> seen;
    const size_t first = seen.size();
    if (!grid->PeekRect(x, y, side, side, seen)) return 1;
    UpdateGrid::HeldAnswer held;
    grid->Hold(held, x, y, side, side);
    const uint64_t version = grid->Version;
    const auto count = static_cast<int64_t>(seen.size() - first);
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // A shot that overlaps two ships hits both, and explodes at each: an
    // explosion that removed it does not end its shooter and target for the
    // rest of the walk.
    const std::shared_ptr<GameObject> parent = ParentObject, target = TargetObject;
    for (int64_t i = count - 1; i >= 0; --i) {
        // The kind grids hold world objects only: no run-time type search.
        UpdateObject* found = grid->Version == version ? seen[first + static_cast<size_t>(i)]
                                                       : grid->Take(held)[static_cast<size_t>(i)].get();
        auto* ship = static_cast<GameObject*>(found);
        if (!ship || ship->GetObjectKind() != ObjectKind::Ship || ship->Removed == 1) continue;
        if (Removed == 1) {
            ParentObject = parent;
            TargetObject = target;
        }
        if (CanHit(*ship) == 1) CollidesWith(*ship);
    }
    grid->Release(held);
    seen.resize(first);
    if (Removed == 1) {
        ParentObject.reset();
        TargetObject.reset();
    }
    return 1;
}

uint8_t Projectile::CanHit(const GameObject& ship) {
    if (ParentObject.get() == &ship) return 0;
    if (General.ForceFriendlyFire != 0) return 1;
    if (FractionTypes::AttacksFraction(Fraction, ship.Fraction) == 1) return 1;
    if (TargetObject.get() == &ship) return 1;
    if (const GameObject* parent = ship.SpawnedFrom(); parent && parent == TargetObject.get()) return 1;
    return 0;
}

uint8_t Projectile::CollidesWith(GameObject& obj) {
    if (!obj.Shape || !Shape) return 0;
    const double reach = static_cast<double>(GetSize()) + obj.GetSize();
    if (!(std::fabs(static_cast<double>(XPos) - obj.XPos) < reach &&
          std::fabs(static_cast<double>(YPos) - obj.YPos) < reach))
        return 0;
    Shape->Update(XPos, YPos, Angle, 0, 0);
    obj.Shape->Update(obj.XPos, obj.YPos, obj.Angle, 0, 0);
    uint8_t mode = 0;
    if (obj.NearestCameraDistance > General.AccurateProjColRadius2)
        mode = 2;
    else if (obj.NearestCameraDistance > General.AccurateProjColRadius)
        mode = 1;
    if (Shape->Collides(*obj.Shape, mode) != 1) return 0;
    Hit(obj);
    return 1;
}

std::shared_ptr<GameObject> Projectile::DamageSource() const {
    return ParentObject ? ParentObject->ShotDamageSource() : nullptr;
}

void Projectile::EmitDrops(GameObject& t, float x, float y) {
    if (!ShipTypes::HasRow(t.TypeIndex)) return;
    // A copy: a drop may, through its creation, change nothing of the ship
    // type, but the records are few.
    const std::vector<HitComEmitRecord> records =
        ShipTypes::Types[static_cast<size_t>(t.TypeIndex)].HitComEmitTypes;
    for (const HitComEmitRecord& rec : records) {
        if (rec.ProjType != TypeIndex) continue;
        const int32_t n = PieceCount(Rand(rec.ComAmountMin, rec.ComAmountMax));
        for (int32_t k = 0; k < n; ++k) {
            const float speed = Rnd(rec.ComExitSpeedMin, rec.ComExitSpeedMax);
            const std::shared_ptr<Commodity> c = Commodity::Create(rec.ComType, TruncToInt(x), TruncToInt(y));
            if (!c) continue;
            c->Angle = Angle + Rnd(rec.ComExitAngleMin, rec.ComExitAngleMax);
            const double rad = Radians(c->Angle);
            c->XSpeed = static_cast<float>(t.XSpeed + speed * std::sin(rad));
            c->YSpeed = static_cast<float>(t.YSpeed - speed * std::cos(rad));
            c->TurnSpeed = Rnd(rec.ComExitTurnSpeedMin, rec.ComExitTurnSpeedMax);
            c->SetZOrder(SaturateToInt(int64_t{t.ZOrder} - ShipTypes::ShipZOrderStep / 2));
            c->RealComCount = Rand(rec.ComRealAmountMin, rec.ComRealAmountMax);
            const std::vector<int32_t>& startAmmo =
                CommodityTypes::Types[static_cast<size_t>(rec.ComType)].StartAmmo;
            for (const int32_t a : CommodityTypes::AmmoTypes()) {
                if (a < 0 || static_cast<size_t>(a) >= c->AmmoMap.size()) continue;
                const int64_t per =
                    static_cast<size_t>(a) < startAmmo.size() ? startAmmo[static_cast<size_t>(a)] : 0;
                c->AmmoMap[static_cast<size_t>(a)] = SaturateToInt(per * c->RealComCount);
            }
            c->SetFraction(t.Fraction, 0);
        }
    }
}

void Projectile::EmitAttached(int32_t pe, float x, float y, float angle,
                              const std::shared_ptr<GameObject>& obj) {
    if (pe <= 0) return;
    const std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(pe - 1, 0);
    if (!emitter) return;
    emitter->XPos = x;
    emitter->YPos = y;
    emitter->Angle = angle;
    emitter->Attach(obj);
}

void Projectile::EmitOwn(int32_t pe) {
    if (pe <= 0) return;
    const std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(pe - 1, 0);
    if (!emitter) return;
    emitter->AttachAt(shared_from_this(), 0, 0, 0, 0, 0);
    emitter->Update();
}

uint8_t Projectile::Hit(GameObject& target) {
    const ProjectileRow* type = Row();
    if (!type) return 1;
    const std::shared_ptr<GameObject> t = target.shared_from_this();
    const std::shared_ptr<GameObject> keep = shared_from_this();
    if (t->GetObjectKind() == ObjectKind::Ship) EmitDrops(*t, XPos, YPos);
    EmitAttached(type->HitParticleEmitter, XPos, YPos, Angle + 180, t);
    EmitOwn(type->OwnHitParticleEmitter);
    const float offsetX = XPos - t->XPos, offsetY = YPos - t->YPos;
    t->Damage(type->Damage, type->Warhead, DamageSource(), offsetX, offsetY, Angle + 180, type->HitSound,
              type->HitSoundVol);
    if (type->HitForce != 0) {
        const double m = Radians(GetMoveAngle());
        t->Push(offsetX, offsetY, static_cast<float>(type->HitForce * std::sin(m)),
                static_cast<float>(-type->HitForce * std::cos(m)));
    }
    // Below the type's armour share the shot flies on through the ship.
    const double armor = t->ArmorPercentForShots();
    if (armor < 0 || type->ShootThroughArmor <= armor) Explode(t.get());
    return 1;
}

uint8_t Projectile::Explode(GameObject* target) {
    GuardedExplode(target);
    return 1;
}

void Projectile::GuardedExplode(GameObject* target) {
    // A shot whose explosion runs (or waits) is not started again by its own
    // radius damage coming back to it.
    if (Exploding == 1) return;
    const std::shared_ptr<Projectile> self = std::static_pointer_cast<Projectile>(shared_from_this());
    Exploding = 1;
    if (ExplosionDepth >= kMaxExplosionDepth) {
        PendingExplosion later{self, {}, target != nullptr};
        if (target) later.Target = target->shared_from_this();
        Pending.push_back(std::move(later));
        return;
    }
    ++ExplosionDepth;
    RunExplosion(target);
    --ExplosionDepth;
    Exploding = 0;
    if (ExplosionDepth != 0 || Draining) return;
    // The outermost explosion has ended: the waiting ones run in turn, each
    // of them as an outermost one.
    Draining = true;
    while (!Pending.empty()) {
        PendingExplosion next = std::move(Pending.front());
        Pending.pop_front();
        next.Shot->Exploding = 0;
        const std::shared_ptr<GameObject> t = next.Target.lock();
        if (next.Shot->Removed == 1 || (next.HadTarget && !t)) continue;
        next.Shot->Explode(t.get());
    }
    Draining = false;
}

void Projectile::RunExplosion(GameObject* target) {
    const ProjectileRow* type = Row();
    if (type) {
        if (!target) EmitOwn(type->ExplodeParticleEmitter);
        ExplodeRadius(target, XPos, YPos, 1.0f, false);
        EmitShrapnel(XPos, YPos, nullptr);
    }
    Remove();
}

void Projectile::ExplodeRadius(GameObject* target, float x, float y, float scale, bool firstToLast) {
    const ProjectileRow* type = Row();
    if (!type || type->DamageRadius == 0) return;
    const auto visit = [&](GameObject& obj) {
        if (&obj != target) RadiusDamageFrom(&obj, x, y, scale);
    };
    if (type->DamageRadiusType == 1)
        WalkList([] { return ActiveObjectList.ItemCount; },
                 [](int32_t i) { return ActiveObjectList.Items[static_cast<size_t>(i)]; }, firstToLast, visit);
    else
        WalkList([] { return KindActiveCount(ObjectKind::Ship); },
                 [](int32_t i) {
                     GameObject* ship = KindActiveAt(ObjectKind::Ship, i);
                     return ship ? ship->shared_from_this() : nullptr;
                 },
                 firstToLast, visit);
}

uint8_t Projectile::RadiusDamage(GameObject* obj) {
    return RadiusDamageFrom(obj, XPos, YPos, 1.0f);
}

uint8_t Projectile::RadiusDamageFrom(GameObject* obj, float x, float y, float scale) {
    if (!obj) return 0;
    const ProjectileRow* type = Row();
    if (!type || type->DamageRadius == 0) return 1;
    const int64_t radius = type->DamageRadius;
    const double reach = std::fabs(static_cast<double>(radius));
    if (!(std::fabs(static_cast<double>(obj->XPos) - x) <= reach &&
          std::fabs(static_cast<double>(obj->YPos) - y) <= reach))
        return 1;
    // Squared distance of the truncated positions; within the box above it
    // fits 64 bits unsigned even for the largest radius.
    const int64_t dx = int64_t{TruncToInt(obj->XPos)} - TruncToInt(x);
    const int64_t dy = int64_t{TruncToInt(obj->YPos)} - TruncToInt(y);
    const uint64_t d2 = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
    const auto r2 = static_cast<uint64_t>(radius * radius);
    if (d2 > r2) return 1;
    const std::shared_ptr<GameObject> keep = obj->shared_from_this();
    const float a = GetAngle(x, y, obj->XPos, obj->YPos);
    const double falloff = radius < 0 ? static_cast<double>(d2) / static_cast<double>(r2)
                                      : std::trunc(std::sqrt(static_cast<double>(d2))) / reach;
    const double share = (1.0 - falloff) * scale;
    const auto damage = static_cast<float>(share * type->DamageRadiusDamage);
    const auto force = static_cast<float>(share * type->HitForce);
    obj->Damage(damage, type->DamageRadiusWarhead, DamageSource(), 0, 0, a, nullptr, 1.0f);
    if (force != 0) {
        const double rad = Radians(a);
        obj->Push(0, 0, static_cast<float>(force * std::sin(rad)),
                  static_cast<float>(-force * std::cos(rad)));
    }
    return 1;
}

float Projectile::DrawSpread(const ProjectileRow& type) {
    if (type.StartAngleRandom >= 0) return Rnd(-type.StartAngleRandom, type.StartAngleRandom);
    const float first = Rnd(-1.0f, 1.0f);
    return std::fabs(type.StartAngleRandom) * first * Rnd(-1.0f, 1.0f);
}

int32_t Projectile::DrawLifeTime(const ProjectileRow& type) {
    const int32_t spread = type.LifeTimeRandom == std::numeric_limits<int32_t>::min()
                               ? std::numeric_limits<int32_t>::max()
                               : std::abs(type.LifeTimeRandom);
    return SaturateToInt(int64_t{type.LifeTime} + Rand(-spread, spread));
}

void Projectile::EmitShrapnel(float x, float y, int32_t* tick) {
    const ProjectileRow* type = Row();
    if (!type || type->ShrapnelTypes.empty()) return;
    const std::vector<ShrapnelTypeRecord> records = type->ShrapnelTypes;
    const uint8_t snapBeams = type->IgnoreAngleStep == 0 && System.AngleStep != 0;
    const float v = GetSpeed(), m = GetMoveAngle();
    const double mRad = Radians(m);
    const std::shared_ptr<Projectile> self = std::static_pointer_cast<Projectile>(shared_from_this());
    for (const ShrapnelTypeRecord& rec : records) {
        const int32_t n = PieceCount(Rand(rec.NumMin, rec.NumMax));
        if (!HasRow(rec.Type)) continue;
        const ProjectileRow& piece = Types[static_cast<size_t>(rec.Type)];
        const bool beam = (piece.IsRay & 1) != 0;
        if (tick) {
            if (beam)
                *tick = 1;
            else if (*tick != 1)
                continue;
        }
        const int32_t shape = piece.ColShape - 1;
        const float e = ColShape::HasRow(shape) ? static_cast<float>(ColShape::GetExtent(shape)) : 0.0f;
        for (int32_t k = 0; k < n; ++k) {
            float direction = DrawSpread(piece) + Angle + piece.StartAngle;
            const float speed = Rnd(piece.StartSpeedMin, piece.StartSpeedMax);
            const float spin = Rnd(piece.StartSpinMin, piece.StartSpinMax);
            std::shared_ptr<Projectile> q;
            if (!beam) {
                q = Create(rec.Type, TruncToInt(x), TruncToInt(y));
                // A type whose shrapnel bursts into itself would double
                // without end: once the shot caps refuse, the burst is over.
                if (!q) return;
                const double rad = Radians(direction);
                q->XPos += static_cast<float>(e * std::sin(rad));
                q->YPos -= static_cast<float>(e * std::cos(rad));
                q->Angle = direction + piece.StartAngleDelta;
                q->XSpeed =
                    static_cast<float>(speed * std::sin(rad) + piece.RelativeSpeedMult * v * std::sin(mRad));
                q->YSpeed =
                    static_cast<float>(-speed * std::cos(rad) - piece.RelativeSpeedMult * v * std::cos(mRad));
                q->TurnSpeed = spin;
            } else {
                if (snapBeams) direction = SnapAngle(direction, System.AngleStep);
                const int32_t length = DrawLifeTime(piece);
                q = Ray::Create(rec.Type, TruncToInt(x), TruncToInt(y));
                if (!q) return;
                const double rad = Radians(direction);
                q->XPos += static_cast<float>(e * std::sin(rad));
                q->YPos -= static_cast<float>(e * std::cos(rad));
                q->Angle = direction;
                q->XSpeed = static_cast<float>(x + static_cast<double>(length) * std::sin(rad));
                q->YSpeed = static_cast<float>(y - static_cast<double>(length) * std::cos(rad));
            }
            q->SetZOrder(SaturateToInt(int64_t{ZOrder} + rec.ZOrderDelta));
            q->SetFraction(Fraction, 0);
            q->ParentObject = rec.TakeOverParent == 1 ? ParentObject : self;
            q->TargetObject = rec.TakeOverTarget == 1 ? TargetObject : nullptr;
            if (beam) q->LifeTimeTimer = 2.0f;
            q->Launch(-1);
        }
    }
}

uint8_t Projectile::Kill(int32_t /*sequence*/) {
    return Explode(nullptr);
}

uint8_t Projectile::Damage(float, int32_t, const std::shared_ptr<GameObject>&, float, float, float,
                           const std::shared_ptr<CustomSound>&, float) {
    const ProjectileRow* type = Row();
    if (type && (type->Explodes & 2) != 0) Kill(0);
    return 1;
}

uint8_t Projectile::Push(float /*atX*/, float /*atY*/, float forceX, float forceY) {
    XSpeed += forceX / 10.0f;
    YSpeed += forceY / 10.0f;
    const ProjectileRow* type = Row();
    if (!type || type->HasOwnEngine == 1 || (XSpeed == 0 && YSpeed == 0)) return 1;
    // A shot without an engine swings round towards its new course.
    float facing = Angle + type->StartAngleDelta;
    NormalizeAngle(facing);
    const float heading = GetAngle(0, 0, XSpeed, YSpeed);
    const float wanted = GetAngleDifference(facing, heading) / 180.0f * 5.0f;
    float step = std::fabs(wanted - TurnSpeed) * 0.05f * fTimeMult;
    // A long frame takes the whole way at once, never more.
    if (0.05f * fTimeMult > 1) step = std::fabs(wanted - TurnSpeed);
    const int32_t dir = GetTurnDirection(facing, heading);
    if (dir > 0)
        TurnSpeed += step;
    else if (dir < 0)
        TurnSpeed -= step;
    return 1;
}
