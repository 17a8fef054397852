/*
 * Traces, applies and draws beams that reach their full length at once, with XSpeed and YSpeed
 * holding the end point in world coordinates instead of a velocity. CheckShipCollisions picks the
 * nearest touched ship, moves the end back to it and calls HitAt, which deals the damage and then
 * either ends the beam through ExplodeAt or passes it on through Continue. Continue builds a
 * second ray behind the ship, and LifeTimeTimer keeps that one out of the trace until its first
 * Update. The end point must be set before a ray is traced, measured or drawn.
 */
#include "weapons/Ray.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/CreationCaps.h"
#include "world/PEDummy.h"
#include "world/ParticleEmitter.h"

float Ray::RayEffectTimer = 0;

std::shared_ptr<Ray> Ray::Create(int32_t typeIndex, int32_t x, int32_t y) {
    if (!CreationCaps::Allow(CreationKind::Shot, ActiveProjectiles.ItemCount)) return nullptr;
    auto ray = std::make_shared<Ray>();
    Setup(ray, typeIndex, x, y);
    ray->LifeTimeTimer = 1.0f;
    AttachNodeEmitters(ray);
    return ray;
}

int32_t Ray::Tick() {
    // Asking does not use the step up, so several rays can act on the same one.
    return RayEffectTimer >= kTimerStep ? 1 : 0;
}

uint8_t Ray::Update() {
    const std::shared_ptr<GameObject> keep = shared_from_this();
    ClearIfRemoved(ParentObject);
    ClearIfRemoved(TargetObject);
    const ProjectileRow* type = Row();
    // Both markers, 1.0 and 2.0, pass here once and become 0, so the next call falls through to
    // the removal. A ray that is already dying gets no such extra frame.
    if (CurrentDeathSequence == 0 && LifeTimeTimer > 0) {
        LifeTimeTimer = 0;
        DropFarTarget(type);
        UpdateEmitters();
        return 1;
    }
    if (CurrentDeathSequence != 0 || (type && (type->Explodes & 1) != 0)) Kill(0);
    Remove();
    return 1;
}

int32_t Ray::GetHeight() {
    // The end point is a coordinate, so these differences are the beam's extent on each axis. An
    // approximate length of 100 is reported as 134.
    const int32_t length = ApproxDistance(TruncToInt(static_cast<double>(XPos) - XSpeed),
                                          TruncToInt(static_cast<double>(YPos) - YSpeed));
    return Round(static_cast<double>(length) * 1.34);
}

float Ray::GetSpeed() {
    return GetStartSpeed(TypeIndex, 1.0f);
}

float Ray::DistanceFrom(float x, float y) {
    return GetPointSegmentDistance(x, y, XPos, YPos, XSpeed, YSpeed);
}

uint8_t Ray::CheckShipCollisions() {
    if (LifeTimeTimer == 2.0f) return 0;
    const std::shared_ptr<UpdateGrid> grid = KindGrid(ObjectKind::Ship);
    if (!grid) return 1;
    const int64_t a = ApproxDistance(TruncToInt(static_cast<double>(XPos) - XSpeed),
                                     TruncToInt(static_cast<double>(YPos) - YSpeed));
    // The search square is centred on the start and ignores the heading, so it must reach the
    // beam's length in every direction. With a length of 200 and radii of 50 and 10, r is 360 and
    // the square is 720 wide. The sum is 64-bit and is saturated only when passed on.
    const int64_t r = int64_t{KindMaxColRadius(ObjectKind::Ship)} + MaxProjectileColRadius + (3 * a) / 2;
    const std::shared_ptr<UpdateObjectList> ships = grid->QueryRect(
        TruncToInt(XPos - static_cast<double>(r)), TruncToInt(YPos - static_cast<double>(r)),
        SaturateToInt(2 * r), SaturateToInt(2 * r));
    if (!ships) return 1;
    const std::shared_ptr<GameObject> keep = shared_from_this();
    struct Touch {
        int32_t Key;
        std::shared_ptr<GameObject> Target;
        float DX, DY;
    };
    std::vector<Touch> touches;
    std::vector<float> contactsX, contactsY;
    // Walking backwards matters for ties: of two ships with equal keys, the later one in the list
    // is met first and takes the hit.
    for (int32_t i = ships->ItemCount - 1; i >= 0; --i) {
        // The kind grids hold world objects only: no run-time type search.
        const auto ship = std::static_pointer_cast<GameObject>(ships->Items[static_cast<size_t>(i)]);
        // CollidesWith must stay ahead of the contact query below: it rejects missing shapes and
        // places both shapes at their current positions.
        if (!ship || ship->GetObjectKind() != ObjectKind::Ship || ship->Removed == 1 || CanHit(*ship) != 1 ||
            CollidesWith(*ship) != 1)
            continue;
        float pushX = 0, pushY = 0;
        ship->Shape->CollidesWithContacts(*Shape, contactsX, contactsY, pushX, pushY);
        // The size serves as "none chosen yet", which also covers an empty contact list.
        size_t best = contactsX.size();
        double bestSq = 0;
        for (size_t k = 0; k < contactsX.size(); ++k) {
            // Contacts are relative to the ship, so its position is added before measuring from
            // the beam's start.
            const double dx = static_cast<double>(ship->XPos) + contactsX[k] - XPos;
            const double dy = static_cast<double>(ship->YPos) + contactsY[k] - YPos;
            const double sq = dx * dx + dy * dy;
            if (best == contactsX.size() || sq < bestSq) {
                best = k;
                bestSq = sq;
            }
        }
        const bool any = best < contactsX.size();
        // A touch without contact points gets key 0, which sorts it to the front, and a zero
        // offset, which makes ContactPoint fall back to the beam's nearest point.
        touches.push_back({TruncToInt(any ? std::sqrt(bestSq) : 0.0), ship, any ? contactsX[best] : 0.0f,
                           any ? contactsY[best] : 0.0f});
    }
    if (touches.empty()) return 1;
    // Equal distances keep the order in which the ships were met.
    std::stable_sort(touches.begin(), touches.end(),
                     [](const Touch& x, const Touch& y) { return x.Key < y.Key; });
    const Touch& first = touches.front();
    const double rad = Radians(Angle);
    // The cut must precede HitAt, because Continue measures the used length from this end. From
    // (100, 100) at angle 90 with key 40, the end becomes (140, 100); angle 0 points towards
    // smaller y.
    XSpeed = static_cast<float>(XPos + first.Key * std::sin(rad));
    YSpeed = static_cast<float>(YPos - first.Key * std::cos(rad));
    HitAt(*first.Target, first.DX, first.DY);
    return 1;
}

uint8_t Ray::CollidesWith(GameObject& obj) {
    if (!obj.Shape || !Shape || &obj == ParentObject.get()) return 0;
    float cx = XPos, cy = YPos;
    GetClosestPointOnSegment(obj.XPos, obj.YPos, XPos, YPos, XSpeed, YSpeed, cx, cy);
    // A cheap test on each axis spares the shape test for distant objects. Written as a negated
    // "less than", it also rejects coordinates that are not numbers.
    const double reach = static_cast<double>(GetSize()) + obj.GetSize();
    if (!(std::fabs(static_cast<double>(cx) - obj.XPos) < reach &&
          std::fabs(static_cast<double>(cy) - obj.YPos) < reach))
        return 0;
    // The shape is swept along the whole beam.
    Shape->Update(XPos, YPos, Angle, XSpeed, YSpeed);
    obj.Shape->Update(obj.XPos, obj.YPos, obj.Angle, 0, 0);
    return Shape->Collides(*obj.Shape, 0) == 1 ? 1 : 0;
}

void Ray::ContactPoint(const GameObject& t, float dx, float dy, float& x, float& y) const {
    // A real contact exactly at the target's position looks the same as no contact and takes this
    // path too.
    if (dx == 0 && dy == 0) {
        x = XPos;
        y = YPos;
        GetClosestPointOnSegment(t.XPos, t.YPos, XPos, YPos, XSpeed, YSpeed, x, y);
        return;
    }
    x = t.XPos + dx;
    y = t.YPos + dy;
}

void Ray::EmitOnDummy(int32_t pe, float x, float y, float angle) {
    // Emitter numbers in the type table count from 1, so 0 or less means no effect.
    if (pe <= 0) return;
    const std::shared_ptr<ParticleEmitter> emitter = ParticleEmitter::Create(pe - 1, 0);
    if (!emitter) return;
    const std::shared_ptr<PEDummy> dummy = PEDummy::Create(GetSize());
    dummy->XPos = XPos;
    dummy->YPos = YPos;
    dummy->SetZOrder(SaturateToInt(int64_t{ZOrder} + 1));
    emitter->XPos = x;
    emitter->YPos = y;
    emitter->Angle = angle;
    emitter->Attach(dummy);
    emitter->Update();
}

uint8_t Ray::HitAt(GameObject& target, float dx, float dy) {
    const ProjectileRow* type = Row();
    // Continue dereferences the row without a test of its own and relies on this one.
    if (!type) return 1;
    const std::shared_ptr<GameObject> t = target.shared_from_this();
    const std::shared_ptr<GameObject> keep = shared_from_this();
    float cx = 0, cy = 0;
    // The point is fixed before Damage and Push get a chance to change the target.
    ContactPoint(*t, dx, dy, cx, cy);
    const int32_t tick = Tick();
    if (tick == 1) {
        if (t->GetObjectKind() == ObjectKind::Ship) EmitDrops(*t, cx, cy);
        EmitAttached(type->HitParticleEmitter, cx, cy, Angle + 180, t);
        EmitOnDummy(type->OwnHitParticleEmitter, cx, cy, Angle);
    }
    const float offsetX = cx - t->XPos, offsetY = cy - t->YPos;
    // Scaling by the frame time makes the total independent of the frame rate: a Damage of 10 at a
    // time factor of 0.5 deals 5 now, and two such frames deal 10.
    t->Damage(type->Damage * fTimeMult, type->Warhead, DamageSource(), offsetX, offsetY, Angle + 180,
              type->HitSound, type->HitSoundVol);
    const double rad = Radians(Angle);
    if (type->HitForce != 0)
        t->Push(offsetX, offsetY, static_cast<float>(type->HitForce * fTimeMult * std::sin(rad)),
                static_cast<float>(-type->HitForce * fTimeMult * std::cos(rad)));
    // Armor is read after the damage, so this hit already counts. With ShootThroughArmor 30, armor
    // 30 stops the beam and armor 29 lets it through; a negative value stops it regardless.
    const double armor = t->ArmorPercentForShots();
    if (armor < 0 || type->ShootThroughArmor <= armor)
        ExplodeAt(t.get(), dx, dy);
    else
        Continue(*t, cx, cy, tick);
    return 1;
}

void Ray::Continue(GameObject& t, float x, float y, int32_t tick) {
    const ProjectileRow& type = *Row();
    // The end already lies at the contact, so this is the length used up. If DrawLifeTime gives
    // 500 and 180 are used, 320 remain for the continuation.
    const double cut = GetDistance(XPos, YPos, XSpeed, YSpeed);
    const int32_t length = TruncToInt(std::max(0.0, static_cast<double>(DrawLifeTime(type)) - cut));
    const int32_t shape = type.ColShape - 1;
    const int32_t extent = ColShape::HasRow(shape) ? ColShape::GetExtent(shape) : 0;
    // Leaving before Create means a spent beam makes no new ray.
    if (length <= 0) return;
    const std::shared_ptr<Ray> q = Create(TypeIndex, TruncToInt(x), TruncToInt(y));
    const double rad = Radians(Angle);
    const double sx = std::sin(rad), sy = -std::cos(rad);
    q->Angle = Angle;
    q->XSpeed = static_cast<float>(x + length * sx);
    q->YSpeed = static_cast<float>(y + length * sy);
    q->SetZOrder(ZOrder);
    q->ParentObject = ParentObject;
    q->TargetObject = TargetObject;
    q->SetFraction(Fraction, 0);
    // This replaces the 1.0 set by Create. The trace refuses the new ray until its Update, so one
    // trace never runs through a whole row of ships.
    q->LifeTimeTimer = 2.0f;
    // The continuation starts just outside the ship; one that would pass its
    // own end before leaving it is dropped.
    const int64_t step = std::max(extent / 2, 1);
    // Only the start moves; the end set above stays, so the remaining beam gets shorter. With
    // extent 20 and length 35 the start is tried at 10, 20 and 30, and the next step to 40 drops
    // the ray.
    int64_t moved = 0;
    do {
        if (moved + step > length) {
            q->Remove();
            return;
        }
        moved += step;
        q->XPos = static_cast<float>(TruncToInt(x) + moved * sx);
        q->YPos = static_cast<float>(TruncToInt(y) + moved * sy);
    } while (q->CollidesWith(t) == 1);
    q->Launch(-1);
    // The tick comes from HitAt, so entry and exit effects share a frame. The angles are reversed
    // against the entry, so the hit effect points out of the ship on both sides.
    if (tick == 1) {
        EmitAttached(type.HitParticleEmitter, q->XPos, q->YPos, q->Angle, t.shared_from_this());
        q->EmitOnDummy(type.OwnHitParticleEmitter, q->XPos, q->YPos, q->Angle + 180);
    }
}

uint8_t Ray::ExplodeAt(GameObject* t, float dx, float dy) {
    if (Exploded == 1) return 0;
    const ProjectileRow* type = Row();
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // Without a target the explosion sits at the beam's end.
    float cx = XSpeed, cy = YSpeed;
    if (t) ContactPoint(*t, dx, dy, cx, cy);
    int32_t tick = Tick();
    if (type) {
        // With a target this effect is left out, as HitAt has already made the hit effects.
        if (!t && tick == 1 && type->ExplodeParticleEmitter > 0)
            if (const std::shared_ptr<ParticleEmitter> emitter =
                    ParticleEmitter::Create(type->ExplodeParticleEmitter - 1, 0)) {
                emitter->XPos = cx;
                emitter->YPos = cy;
                emitter->Angle = Angle;
                emitter->Attach(keep);
                emitter->Update();
            }
        ExplodeRadius(t, cx, cy, fTimeMult, true);
        EmitShrapnel(cx, cy, &tick);
    }
    Exploded = 1;
    return 1;
}

uint8_t Ray::RadiusDamageAt(GameObject* obj, float x, float y) {
    return RadiusDamageFrom(obj, x, y, fTimeMult);
}

uint8_t Ray::Draw(const std::shared_ptr<Camera>& camera) {
    const ProjectileRow* type = Row();
    const std::shared_ptr<TImage> image = GetImage();
    if (LifeTimeTimer == 2.0f || !type || !image) return 0;
    double left = 0, top = 0, width = 0, height = 0;
    Camera::GetViewRect(camera, left, top, width, height);
    const double right = left + width, bottom = top + height;
    const double size = GetSize();
    DrawEmitters(0, camera);
    const double sx = static_cast<double>(XPos) + Camera::CameraOffsetX;
    const double sy = static_cast<double>(YPos) + Camera::CameraOffsetY;
    const auto inView = [&](double x, double y) {
        return left < x + size && top < y + size && x - size < right && y - size < bottom;
    };
    const bool exact = System.AllowFloatPixels == 1;
    const auto pixel = [exact](double v) {
        return exact ? static_cast<float>(v) : static_cast<float>(TruncToInt(v));
    };
    if (inView(sx, sy)) {
        if (System.AllowAlphaChannel == 1) SetBlend(BlendMode::Alpha);
        if (type->ImageGlow == 1) SetBlend(BlendMode::Light);
        // Rotation and direction both use the snapped angle; placing copies along the exact one
        // would put them out of line with the turned image.
        const float rho = type->IgnoreAngleStep == 1 ? Angle : SnapAngle(Angle, System.AngleStep);
        SetRotation(rho);
        const double ux = std::sin(Radians(rho)), uy = -std::cos(Radians(rho));
        const double len = GetDistance(XPos, YPos, XSpeed, YSpeed);
        const double h = image->Height();
        // The beam's length in image heights: 300 over an image 60 high gives 5. The stretched
        // form scales by that and draws at the midpoint, 150 along.
        const double q = h > 0 ? len / h : 0.0;
        if ((type->IsRay & 2) == 0) {
            SetScale(1, static_cast<float>(q));
            DrawImage(image, pixel(sx + 0.5 * q * h * ux), pixel(sy + 0.5 * q * h * uy), 0);
            SetScale(1, 1);
        } else if (h > 0) {
            // Copies stand 0.9 of a height apart so that they overlap, hence the factor 1 / 0.9.
            const int64_t n = Round(q * 1.1111111);
            // Each copy is culled by its own size: the beam's size covers the
            // whole beam and would let every copy through.
            const double margin = std::max(image->Width(), image->Height());
            // Only the copies that may meet the view are visited: the beam
            // may be far longer than the screen.
            double from = 0, to = static_cast<double>(n);
            // Narrows the copy range on one axis by solving start + i * d for both view edges,
            // widened by size. With start 0, d 54, size 54 and a view from 540 to 1080, copies 9
            // to 21 remain. A beam that hardly moves on this axis keeps its range or loses it
            // entirely, and a negative d swaps the bounds.
            const auto clip = [&](double start, double u, double low, double high) {
                const double d = 0.9 * h * u;
                if (std::fabs(d) < 1e-12) {
                    if (!(low - size < start && start < high + size)) to = -1;
                    return;
                }
                double a = (low - size - start) / d, b = (high + size - start) / d;
                if (a > b) std::swap(a, b);
                from = std::max(from, std::floor(a));
                to = std::min(to, std::ceil(b));
            };
            clip(sx, ux, left, right);
            clip(sy, uy, top, bottom);
            for (double i = std::max(from, 0.0); i <= to; i += 1) {
                const double px = sx + 0.9 * i * h * ux, py = sy + 0.9 * i * h * uy;
                if (left < px + margin && top < py + margin && px - margin < right && py - margin < bottom)
                    DrawImage(image, pixel(px), pixel(py), 0);
            }
        }
        // Rotation and blend mode outlast this call, so they are reset before anything else is
        // drawn.
        SetRotation(0);
        SetBlend(BlendMode::Mask);
    }
    DrawEmitters(1, camera);
    return 1;
}
