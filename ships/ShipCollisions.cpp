// Ships touching things: two ships parted by mass, pushed and damaged at their
// contacts; floating goods collected into the cargo (what does not fit floats
// on beside the ship) or bumped away.
#include "ships/Ship.h"
#include "ships/ShipRules.h"

#include "audio/AltSound.h"
#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/UpdateGrid.h"
#include "economy/Commodity.h"
#include "types/CommodityTypes.h"
#include "world/Camera.h"
#include "world/ColShape.h"
#include "world/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Whether the good lies inside the square where it and a ship of that size
// can touch.
bool WithinReach(const GameObject& ship, int32_t shipSize, Commodity& com) {
    // The sizes are added as doubles, so a large pair cannot overflow. A ship of size 40 and a
    // good of size 10 pass while they are less than 50 apart on both axes.
    const double reach = static_cast<double>(shipSize) + com.GetSize();
    return std::abs(double{com.XPos} - ship.XPos) < reach && std::abs(double{com.YPos} - ship.YPos) < reach;
}
constexpr int kFullCargoText = 146; // "CC:FullCargo"
// Amounts at which the cargo is recounted once at the end instead of per item.
constexpr int64_t kBulkAmount = 35;

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Scales (x, y) down to the length limit when it is longer.
void Cap(float& x, float& y, float limit) {
    const float length = Length(x, y);
    // Shortening keeps the direction: (6, 8) with a limit of 5 has length 10 and becomes (3, 4).
    if (length > limit && length > 0) {
        x *= limit / length;
        y *= limit / length;
    }
}

// A new instance of the collision sound at (x, y), when it is set and none plays.
std::shared_ptr<AltSound> StartCollisionSound(float x, float y) {
    if (!General.CollisionSound) return nullptr;
    // One instance is shared by ship contacts and bumped goods. While it is still held, a further
    // contact gets nullptr and stays silent, so callers must test the result before setting speed
    // or volume.
    AltSound::FreeIfStopped(CollisionSoundInstance);
    if (CollisionSoundInstance) return nullptr;
    CollisionSoundInstance = AltSound::Create(General.CollisionSound, 0);
    CollisionSoundInstance->Positional = 1;
    CollisionSoundInstance->X = TruncToInt(x);
    CollisionSoundInstance->Y = TruncToInt(y);
    return CollisionSoundInstance;
}

// Collision sparks of a ship at a world point, at most once per its delay.
void Sparks(Ship& ship, float x, float y, float angle) {
    if (!Ship::HasRow(ship.TypeIndex)) return;
    const ShipRow& row = Ship::Types[static_cast<size_t>(ship.TypeIndex)];
    // The row stores the emitter number one higher than its index, so 0 or less means no sparks.
    if (row.CollisionParticleEmitter <= 0 || ship.CollisionEmitterTimer > 0) return;
    // The delay starts before the emitter is made, so a failed creation uses it up too. With a
    // positive delay, only the first contact point of a collision gives sparks.
    ship.CollisionEmitterTimer = static_cast<float>(row.CollisionParticleEmitterDelay);
    const std::shared_ptr<ParticleEmitter> emitter =
        ParticleEmitter::Create(row.CollisionParticleEmitter - 1, 0);
    if (!emitter) return;
    emitter->XPos = x;
    emitter->YPos = y;
    emitter->Angle = angle;
    emitter->Attach(ship.shared_from_this());
}

// The velocity of a ship's point at lever c (relative to the ship), its
// turning included.
void ContactVelocity(const Ship& ship, float cx, float cy, float& vx, float& vy) {
    float turning = 0;
    // Turning in degrees becomes radians, and times the lever length it is the speed along the
    // circle: 90 degrees at a lever of 10 gives about 15.7 before the two settings scale it. A
    // zero divisor leaves the turning out.
    if (General.PushRotationMult != 0)
        turning = ship.TurnSpeed * std::numbers::pi_v<float> / 180.0f * Length(cx, cy) /
                  General.PushRotationMult * General.CollisionTurnImpulseMult;
    // The point moves at a right angle to its lever, hence the added 90 degrees. Angle 0 points
    // towards negative y, which is why x takes the sine and y subtracts the cosine.
    const double d = Radians(GetAngle(0, 0, cx, cy) + 90.0f);
    vx = static_cast<float>(ship.XSpeed + turning * std::sin(d));
    vy = static_cast<float>(ship.YSpeed - turning * std::cos(d));
}

// The larger bound of a type's FloatingRealComCount.
int32_t LargestFloatingCount(int32_t type) {
    if (!CommodityTypes::HasRow(type)) return 0;
    const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(type)];
    return std::max(row.FloatingRealComCountMin, row.FloatingRealComCountMax);
}
} // namespace

// Cheap refusals come first, then the exact shape test. On a touch the ships are parted, exchange
// impulses, and take damage, sparks and a sound at the contacts. Returns 1 only for a real touch;
// before that nothing but the placement of the shapes has changed.
uint8_t Ship::CollideShips(Ship& b) {
    Ship& a = *this;
    if (!a.Shape || !b.Shape) return 0;
    // The spawned ship's own setting decides whether it can hit its parent. Either of the two may
    // be the spawned one, so both directions are asked.
    if (a.SpawnParent.get() == &b && a.CollidesWithSpawnParent() == 0) return 0;
    if (b.SpawnParent.get() == &a && b.CollidesWithSpawnParent() == 0) return 0;
    const double reach = static_cast<double>(a.GetSize()) + b.GetSize();
    // The test is written as a negated "closer than", so a position that is not a number also
    // counts as out of reach.
    if (!(std::abs(double{a.XPos} - b.XPos) < reach && std::abs(double{a.YPos} - b.YPos) < reach)) return 0;

    // The shapes keep their own placement and must be brought to the ships' present positions and
    // angles before they are compared.
    a.Shape->Update(a.XPos, a.YPos, a.Angle, 0, 0);
    b.Shape->Update(b.XPos, b.YPos, b.Angle, 0, 0);
    std::vector<float> contactX, contactY;
    float px = 0, py = 0;
    if (a.Shape->CollidesWithContacts(*b.Shape, contactX, contactY, px, py) == 0 || contactX.empty())
        return 0;
    const size_t n = std::min(contactX.size(), contactY.size());

    // Keeps both alive through the damage below, which may remove them.
    const std::shared_ptr<GameObject> keepA = a.shared_from_this(), keepB = b.shared_from_this();
    const float massA = MassOrOne(a.CurrentMass), massB = MassOrOne(b.CurrentMass);
    // The lighter ship gives way more. With masses 30 and 10, k is 0.75: this ship moves a quarter
    // of the overlap vector and the other three quarters the opposite way, which together make up
    // the whole of it.
    const float k = massA / (massA + massB);
    a.XPos += (1 - k) * px;
    a.YPos += (1 - k) * py;
    b.XPos -= k * px;
    b.YPos -= k * py;
    const float angleA = GetAngle(0, 0, px, py);
    const float angleB = GetAngle(0, 0, -px, -py);

    float cAx = 0, cAy = 0;
    for (size_t i = 0; i < n; ++i) {
        cAx += contactX[i];
        cAy += contactY[i];
    }
    cAx /= static_cast<float>(n);
    cAy /= static_cast<float>(n);
    // Contacts are relative to this ship. Adding the offset between the ships, taken after they
    // were parted, turns them into levers relative to the other one.
    const float abX = a.XPos - b.XPos, abY = a.YPos - b.YPos;
    const float cBx = abX + cAx, cBy = abY + cAy;

    float vAx = 0, vAy = 0, vBx = 0, vBy = 0;
    ContactVelocity(a, cAx, cAy, vAx, vAy);
    ContactVelocity(b, cBx, cBy, vBx, vBy);
    const float vx = vAx - vBx, vy = vAy - vBy;
    // Kept from before the pushes, because the turn limit further down must not cut a spin the
    // ship already had.
    const float turnBeforeA = a.TurnSpeed, turnBeforeB = b.TurnSpeed;

    // Each impulse is named after the ship that deals it, so the pushes below apply them
    // crosswise: iB to this ship, iA to the other.
    float iAx = vx * massA * General.CollisionImpulseMult, iAy = vy * massA * General.CollisionImpulseMult;
    float iBx = -vx * massB * General.CollisionImpulseMult, iBy = -vy * massB * General.CollisionImpulseMult;
    const float relative = Length(vx, vy);
    // The limit is the relative speed times the mass of the ship that receives the impulse, so a
    // heavy ship cannot fling a light one without bound. With masses 30 and 10, a relative speed
    // of 2 and a multiplier of 1, iA is cut from 60 to 20, while iB stays at 20.
    Cap(iAx, iAy, relative * massB);
    Cap(iBx, iBy, relative * massA);
    a.Push(cAx, cAy, iBx, iBy);
    b.Push(cBx, cBy, iAx, iAy);

    for (auto [ship, before] : {std::pair<Ship*, float>{&a, turnBeforeA}, {&b, turnBeforeB}}) {
        const float most =
            HasRow(ship->TypeIndex) ? Types[static_cast<size_t>(ship->TypeIndex)].MaxTurnSpeed : 0;
        // The push may not spin a ship beyond its type's maximum, but a faster spin from before is
        // allowed to stay. With a maximum of 3 and 5 before the hit, the result is held between -3
        // and 5. Without a type row the maximum is 0.
        ship->TurnSpeed = std::min(ship->TurnSpeed, std::max(most, before));
        ship->TurnSpeed = std::max(ship->TurnSpeed, std::min(-most, before));
    }

    // Damage grows with the square of the impulse received and is split over the contacts, so more
    // contact points do not multiply it. An impulse of 20, a multiplier of 0.01 and 4 contacts
    // give 1 per contact, before the random factor.
    const float damageA = (iBx * iBx + iBy * iBy) * General.CollisionDamageMult / static_cast<float>(n);
    const float damageB = (iAx * iAx + iAy * iAy) * General.CollisionDamageMult / static_cast<float>(n);
    for (size_t i = 0; i < n; ++i) {
        Sparks(a, a.XPos + contactX[i], a.YPos + contactY[i], 90 + angleA);
        Sparks(b, a.XPos + contactX[i], a.YPos + contactY[i], 90 + angleB);
        const float shareA = damageA * Rnd(0.75f, 1.34f);
        a.Damage(shareA, b.GetCollisionWarhead(), keepB, contactX[i], contactY[i], 90 + angleA, nullptr,
                 1.0f);
        const float shareB = damageB * Rnd(0.75f, 1.34f);
        // The same contact point as for this ship, but shifted by the offset between the two so
        // that it is relative to the ship being hit.
        b.Damage(shareB, a.GetCollisionWarhead(), keepA, abX + contactX[i], abY + contactY[i], 90 + angleB,
                 nullptr, 1.0f);
    }
    if (const std::shared_ptr<AltSound> sound =
            StartCollisionSound(a.XPos + contactX[0], a.YPos + contactY[0])) {
        sound->XSpeed = 0;
        sound->YSpeed = 0;
    }
    return 1;
}

uint8_t Ship::StartCommodityAttract() {
    AttractTimer = 50.0f;
    AttractOpening = 1;
    return 1;
}

uint8_t Ship::CanAttractCommodities() const {
    // A timer of exactly 0 still attracts; it has to fall below 0 to switch this off. In the other
    // collection modes the answer is 0 whatever the timer says.
    return General.ComCollectionMode == 1 && AttractTimer >= 0 ? 1 : 0;
}

uint8_t Ship::CollectNearbyCommodities() {
    if (General.ComCollectionMode == 1 && CanAttractCommodities() == 0) return 0;
    // The largest radii of both kinds give a square that is wide enough for any pair. The sum is
    // 64-bit, and the doubled side is saturated when it is passed on.
    const int64_t r = int64_t{Commodity::CommodityMaxColRadius} + ShipMaxColRadius;
    // A crowd of goods round a fight is mostly wreckage no ship takes, and
    // mostly out of this ship's reach: those would be passed over below
    // without a change, and nothing the walk does moves a good but the one
    // it is at, so they are left out of the list at once.
    const int32_t size = GetSize();
    // In this mode goods the ship cannot take still matter, because CollideCommodity bumps them
    // away. They must not be filtered out by CanCollect.
    const bool pushing = General.ComCollectionMode == 2;
    std::vector<std::shared_ptr<GameObject>> near;
    GameObject::CollectObjectsInRect(
        3, TruncToInt(XPos - static_cast<double>(r)), TruncToInt(YPos - static_cast<double>(r)),
        SaturateToInt(2 * r), SaturateToInt(2 * r),
        [&](GameObject& obj) {
            auto& com = static_cast<Commodity&>(obj);
            return (pushing || CanCollect(com, 0) == 1) && WithinReach(*this, size, com);
        },
        near);
    // Holds the ship through the walk, since its Removed flag is read after each good.
    const std::shared_ptr<GameObject> keep = shared_from_this();
    // The index is signed so that the walk can end below 0; an empty list starts at -1 and does
    // nothing.
    for (auto i = static_cast<int64_t>(near.size()) - 1; i >= 0; --i) {
        const std::shared_ptr<GameObject>& obj = near[static_cast<size_t>(i)];
        // Taken by this ship a moment ago, or gone some other way.
        if (!obj || obj->Removed == 1) continue;
        auto& com = static_cast<Commodity&>(*obj);
        if (General.ComCollectionMode == 2 || CanCollect(com, 0) == 1) CollideCommodity(com);
        if (Removed == 1) break;
    }
    return 1;
}

// Returns 1 when the two touch, even if the good was not taken for lack of room.
// CollectNearbyCommodities calls this for each good it found.
uint8_t Ship::CollideCommodity(Commodity& com) {
    if (!Shape || !com.Shape) return 0;
    if (!WithinReach(*this, GetSize(), com)) return 0;
    com.Shape->Update(com.XPos, com.YPos, com.Angle, 0, 0);
    Shape->Update(XPos, YPos, Angle, 0, 0);
    uint8_t precision = 0;
    // The farther radius is tested first, since a distance beyond it would normally pass the
    // nearer test as well. The level is used by the plain shape test further down, not by the
    // contact search of mode 2.
    if (NearestCameraDistance > General.AccurateComColRadius2)
        precision = 2;
    else if (NearestCameraDistance > General.AccurateComColRadius)
        precision = 1;

    if (General.ComCollectionMode == 2) {
        std::vector<float> contactX, contactY;
        float px = 0, py = 0;
        if (Shape->CollidesWithContacts(*com.Shape, contactX, contactY, px, py) == 0 || contactX.empty())
            return 0;
        if (CanCollect(com, 2) == 1) {
            CollectCommodity(com);
            return 1;
        }
        // Unlike two ships, the whole overlap is undone by moving the good; the ship keeps its
        // place. The sign is reversed because the vector would push the ship out.
        com.XPos -= px;
        com.YPos -= py;
        // The pickup pass's near index must hear of every move.
        if (Commodity::CommodityUpdateGrid)
            Commodity::CommodityUpdateGrid->NearMoved(std::max(std::fabs(px), std::fabs(py)));
        com.Push(0, 0, -px / 2, -py / 2);
        if (const std::shared_ptr<AltSound> sound =
                StartCollisionSound(XPos + contactX[0], YPos + contactY[0])) {
            sound->XSpeed = XSpeed;
            sound->YSpeed = YSpeed;
            const float size = static_cast<float>(std::max(com.GetSize(), 1));
            const float frame = fTimeMult > 0 ? fTimeMult : 1.0f;
            // Loudness follows the overlap per unit of frame time, relative to the good's size,
            // and stops at 1. An overlap of (3, 4) in a frame of 1 against size 50 gives 5 * 5 /
            // 50 = 0.5.
            sound->Volume = std::min(1.0f, Length(px, py) / frame * 5 / size);
        }
        return 1;
    }

    if (Shape->Collides(*com.Shape, precision) == 0) return 0;
    // Only room is asked here; whether the types permit collecting was already settled with mode 0
    // in CollectNearbyCommodities.
    if (CanCollect(com, 1) == 1) {
        CollectCommodity(com);
    } else if (General.ComCollectionFTType > 0) {
        const std::shared_ptr<Camera> camera = GetPlayerCamera();
        // The timer belongs to the camera, not to the good, so a cluster of goods that do not fit
        // shows one hint per delay.
        if (camera && camera->FullCargoHintTimer >= General.ComCollectFullCargoHintDelay) {
            camera->FullCargoHintTimer = 0;
            camera->AddFloatText(General.ComCollectionFTType - 1, TruncToInt(com.XPos), TruncToInt(com.YPos),
                                 0, Language::Text[kFullCargoText]);
        }
    }
    return 1;
}

// Mode 0 asks whether both types permit collecting, mode 1 whether there is cargo room, and mode 2
// asks both.
uint8_t Ship::CanCollect(const Commodity& com, uint8_t mode) {
    if (!Commodity::HasRow(com.TypeIndex)) return 0;
    const CommodityRow& row = Commodity::Types[static_cast<size_t>(com.TypeIndex)];
    if (mode == 0 || mode == 2) {
        if (row.Collectable == 0 || !HasRow(TypeIndex) || Row().CanCollectCommodities == 0) return 0;
    }
    // Room matters only for a good that yields real items. One with a count of 0 or without a
    // valid collect type passes, as does an item with no cargo size.
    if ((mode == 1 || mode == 2) && com.RealComCount != 0 && Commodity::HasRow(row.CollectType)) {
        const CommodityRow& item = Commodity::Types[static_cast<size_t>(row.CollectType)];
        const int32_t w = item.CargoWidth, h = item.CargoHeight;
        if (w > 0 && h > 0) {
            // A single-cell item fits in any free cell, so counting is enough and the search for a
            // place is skipped. Room for one item suffices, because CollectCommodity lets the rest
            // float on.
            if (w == 1 && h == 1) return GetFreeCargoCells() >= 1 ? 1 : 0;
            int32_t x = 0, y = 0;
            return FindCargoRoom(w, h, x, y) ? 1 : 0;
        }
    }
    return 1;
}

namespace {
// A floating commodity of a type beside the ship, moving with `like`'s speed
// plus a little in a random direction (drawn: the added speed, the object,
// the direction, the turn), of `like`'s draw order and fraction.
std::shared_ptr<Commodity> FloatOn(const Ship& ship, const Commodity& like, int32_t type) {
    const float added = Rnd(0.0f, 0.5f);
    const std::shared_ptr<Commodity> com =
        Commodity::Create(type, TruncToInt(ship.XPos), TruncToInt(ship.YPos));
    if (!com) return nullptr;
    const float direction = Rnd(0.0f, 360.0f);
    const double rad = Radians(direction);
    com->Angle = direction;
    // The drawn angle uses the same convention as ContactVelocity: 0 points towards negative y.
    com->XSpeed = static_cast<float>(like.XSpeed + added * std::sin(rad));
    com->YSpeed = static_cast<float>(like.YSpeed - added * std::cos(rad));
    com->TurnSpeed = Rnd(-0.25f, 0.25f);
    com->SetZOrder(like.ZOrder);
    com->SetFraction(like.Fraction, 0);
    com->AmmoMap.assign(static_cast<size_t>(std::max(Commodity::TypeCount(), 0)), 0);
    return com;
}
} // namespace

// Items go into the cargo one by one with their ammunition, and the first that fails sends the
// remainder floating on. Ammunition still left is then packed into items of its unload type or
// thrown out, and the good itself is given up last.
uint8_t Ship::CollectCommodity(Commodity& com) {
    const std::shared_ptr<GameObject> keepCom = com.shared_from_this();
    const std::shared_ptr<GameObject> self = shared_from_this();
    const int32_t types = std::max(Commodity::TypeCount(), 0);
    // The code below indexes this list by type number, so it must have one entry for each type.
    com.AmmoMap.resize(static_cast<size_t>(types), 0);
    const bool typed = Commodity::HasRow(com.TypeIndex);
    const int32_t collectType = typed ? Commodity::Types[static_cast<size_t>(com.TypeIndex)].CollectType : -1;
    const auto unloadOf = [](int32_t t) { return Commodity::Types[static_cast<size_t>(t)].UnloadType; };
    // Only ammunition types inside the table count.
    const auto inTable = [types](int32_t t) { return t >= 0 && t < types; };

    int64_t bulkCount = com.RealComCount;
    if (bulkCount < kBulkAmount) {
        for (const int32_t t : Commodity::AmmoTypes()) {
            if (!inTable(t) || com.AmmoMap[static_cast<size_t>(t)] == 0) continue;
            const int32_t cap = std::max(1, GetAmmoTypeCapacity(TypeIndex, unloadOf(t), t));
            // Ammunition counts as the number of items it would fill: 30 goods plus 120 rounds at
            // a capacity of 20 make 36, which reaches the bulk limit of 35.
            bulkCount += Round(static_cast<double>(com.AmmoMap[static_cast<size_t>(t)]) / cap);
        }
    }
    const uint8_t bulk = bulkCount >= kBulkAmount ? 1 : 0;

    int32_t taken = 0;
    if (Commodity::HasRow(collectType)) {
        const CommodityRow& item = Commodity::Types[static_cast<size_t>(collectType)];
        for (int32_t i = 1; i <= com.RealComCount; ++i) {
            int32_t x = 0, y = 0;
            bool placed = false;
            // Room is looked for before any ammunition is moved, so an item without a place leaves
            // the good's ammunition untouched.
            if (FindCargoRoom(item.CargoWidth, item.CargoHeight, x, y)) {
                std::vector<int32_t> contents(static_cast<size_t>(types), 0);
                Commodity::TransferAmmo(TypeIndex, collectType, contents, com.AmmoMap);
                placed = AddCargoItem(collectType, 0, &contents, -1, bulk);
                // An item that would not go in gives its ammunition back.
                if (!placed)
                    for (size_t j = 0; j < contents.size(); ++j)
                        com.AmmoMap[j] = SaturateToInt(int64_t{com.AmmoMap[j]} + contents[j]);
            }
            if (placed) {
                taken += 1;
                continue;
            }
            if (const std::shared_ptr<Commodity> rest = FloatOn(*this, com, com.TypeIndex)) {
                // Item i failed and floats on too: if the fourth of 10 does not fit, 3 were taken
                // and 7 remain.
                rest->RealComCount = com.RealComCount - i + 1;
                // The remainder takes its ammunition first; what it cannot carry stays in the good
                // and is handled as loose ammunition below.
                Commodity::TransferAmmo(TypeIndex, com.TypeIndex, rest->AmmoMap, com.AmmoMap);
            }
            break;
        }
    }

    if (General.ComCollectionFTType > 0) {
        if (const std::shared_ptr<Camera> camera = GetPlayerCamera()) {
            const std::string name = Commodity::HasRow(collectType)
                                         ? Commodity::Types[static_cast<size_t>(collectType)].TypeName
                                         : "";
            camera->AddFloatText(General.ComCollectionFTType - 1, TruncToInt(com.XPos), TruncToInt(com.YPos),
                                 0, "+ " + std::to_string(taken) + " " + name);
        }
    }

    // Loose ammunition goes into items of its unload type; what finds no
    // room is thrown out in containers of that type.
    while (Commodity::IsAmmoEmpty(com.AmmoMap) == 0) {
        for (const int32_t t : Commodity::AmmoTypes()) {
            if (!inTable(t)) continue;
            // This is a reference into the good's list, so lowering it is what brings the outer
            // loop to its end. In each round every listed type still present loses at least one
            // unit or is thrown out whole.
            int32_t& amount = com.AmmoMap[static_cast<size_t>(t)];
            // A negative amount can never be moved out: it counts as none.
            if (amount < 0) amount = 0;
            const int32_t unload = unloadOf(t);
            std::vector<int32_t> contents(static_cast<size_t>(types), 0);
            std::vector<int32_t> single(static_cast<size_t>(types), 0);
            // A copy holding just this type is offered, so no other ammunition gets into the item
            // and the real amount stays unchanged until the item is in the cargo.
            single[static_cast<size_t>(t)] = amount;
            Commodity::TransferAmmo(TypeIndex, unload, contents, single);
            // An item that takes none (a negative capacity cuts its share
            // below none) cannot carry it either.
            const int32_t moved = contents[static_cast<size_t>(t)];
            if (amount > 0 && (moved <= 0 || !AddCargoItem(unload, 0, &contents, -1, bulk))) {
                const int32_t perItem =
                    Commodity::HasRow(unload)
                        ? std::max(1, ListEntryOrDefault(
                                          Commodity::Types[static_cast<size_t>(unload)].AmmoList, t))
                        : 1;
                const int32_t largest = LargestFloatingCount(unload);
                const double containers =
                    std::ceil(static_cast<double>(amount) / perItem / std::max(1, largest));
                // With 240 rounds, 20 per item and at most 4 items per container, 240 / 20 / 4
                // gives 3 containers. There is at least one and no more than the object limit.
                const int32_t m = std::clamp(TruncToInt(containers), 1, kMaxDeathObjects);
                for (int32_t k = 1; k <= m; ++k) {
                    std::fill(single.begin(), single.end(), 0);
                    // Each container gets an even share of what is left: 240 over three gives 80,
                    // then 160 / 2, then the last 80. The last takes everything remaining, so
                    // rounding loses nothing.
                    single[static_cast<size_t>(t)] =
                        k < m ? Round(static_cast<double>(amount) / (m - k + 1)) : amount;
                    if (const std::shared_ptr<Commodity> box = FloatOn(*this, com, unload)) {
                        box->RealComCount = TruncToInt(
                            std::min(std::ceil(static_cast<double>(single[static_cast<size_t>(t)]) / perItem),
                                     static_cast<double>(largest)));
                        box->AmmoMap = single;
                    }
                    // Taken off even when no container could be made; otherwise the outer loop
                    // would meet the same amount again.
                    amount -= single[static_cast<size_t>(t)];
                }
            } else if (amount > 0) {
                amount -= std::min(moved, amount);
            }
        }
    }

    // Has to follow both the items and the loose ammunition, since each was added with the bulk
    // flag that puts off the recount.
    if (bulk == 1) RecountCargo();
    if (General.ComCollectSound) {
        AltSound::CreateFollowing(General.ComCollectSound, self)->SetRange(General.ComCollectSoundRange);
    }
    // Comes last because everything above still reads the good's position, speed and ammunition.
    com.Collected(*this);
    return 1;
}
