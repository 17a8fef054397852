// What a dying ship throws into space by its death sequence: its load, by
// each item's exit chance and in groups, its debris, batches of goods and
// shots. The draws come in a fixed order, which is part of how the game plays.
#include "ships/Ship.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "types/CommodityTypes.h"
#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"

#include <algorithm>
#include <cmath>

namespace {
// The index is not checked, so a caller must have tested HasRow or keep the type below the
// commodity count.
const CommodityRow& ComRow(int32_t type) {
    return CommodityTypes::Types[static_cast<size_t>(type)];
}

// The result sizes vectors and bounds loops, so a negative count becomes 0.
int32_t TypeCountOfCommodities() {
    return std::max(CommodityTypes::TypeCount(), 0);
}

// The lower bound of an exit-chance draw: chance - 100, kept in range.
int32_t ChanceLow(int32_t chance) {
    // Rand includes both ends, so a draw from here up to the chance has 101 possible values, and 0
    // or more means the item leaves. A chance of 30 draws from -70 to 30, where 31 values pass; at
    // 100 the range is 0 to 100 and every draw passes.
    return SaturateToInt(int64_t{chance} - 100);
}

// Items of one kind leaving together: counted until the group is full or the
// last item of the kind was seen, then thrown out as one floating commodity.
struct ExitGroup {
    int32_t Count = 0;
    // 0 means not drawn yet; the size is drawn when the next item is seen.
    int32_t Size = 0;
    std::vector<int32_t> Contents;

    // Adds one item's contents index by index, over the shorter of the two lists, and holds each
    // sum at the integer limits instead of wrapping.
    void Add(const std::vector<int32_t>& amounts) {
        Count += 1;
        for (size_t j = 0; j < Contents.size() && j < amounts.size(); ++j)
            Contents[j] = SaturateToInt(int64_t{Contents[j]} + amounts[j]);
    }
};
} // namespace

// Shared by the spilled load, the debris and the death batches. The draws run speed, angle, spin,
// and the speed is drawn before the object is created, so a failed creation has still used one.
// Null comes back for an unknown type or a failed creation, and callers must test for it.
std::shared_ptr<Commodity> Ship::ThrowOut(int32_t type, float x, float y, float baseAngle) {
    if (!CommodityTypes::HasRow(type)) return nullptr;
    const CommodityRow& row = ComRow(type);
    const float speed = Rnd(row.ExitSpeedMin, row.ExitSpeedMax);
    const std::shared_ptr<Commodity> com = Commodity::Create(type, TruncToInt(x), TruncToInt(y));
    if (!com) return nullptr;
    com->Angle = baseAngle + Rnd(-row.ExitAngleRand, row.ExitAngleRand);
    const double rad = Radians(com->Angle);
    // The ship's own motion is added to the throw. Angle 0 points towards negative Y and 90
    // towards positive X, hence the sine for X and the subtracted cosine for Y.
    com->XSpeed = static_cast<float>(XSpeed + speed * std::sin(rad));
    com->YSpeed = static_cast<float>(YSpeed - speed * std::cos(rad));
    com->TurnSpeed = Rnd(row.ExitTurnSpeedMin, row.ExitTurnSpeedMax);
    // Half the ship spacing, rounded down: the slot just below the ship.
    com->SetZOrder(SaturateToInt(int64_t{ZOrder} - ShipZOrderStep / 2));
    return com;
}

// Goes through the commodity types in order, and for each one spills the cargo, then the equipped
// items, then the debris. Changing this order changes which draw decides what.
uint8_t Ship::SpillLoad() {
    const int32_t types = TypeCountOfCommodities();
    const auto fill = [types](std::shared_ptr<Commodity>& com, int32_t amount,
                              std::vector<int32_t> contents) {
        com->RealComCount = amount;
        // AmmoMap is given one entry per commodity type, whatever length the contents came in.
        contents.resize(static_cast<size_t>(types), 0);
        com->AmmoMap = std::move(contents);
    };
    // Throws out a group of type t that is full, or the last of its kind.
    const auto flush = [&](ExitGroup& group, int32_t t, int32_t seen, int32_t total) {
        // If seven items all leave and the sizes drawn are 3 and then 5, the first group goes at
        // the third item and the remaining four go at the seventh, because nothing more can fill
        // the group.
        if (!(group.Count >= group.Size || (group.Count > 0 && seen >= total))) return;
        std::shared_ptr<Commodity> com = ThrowOut(t, XPos, YPos, Angle);
        if (com) {
            fill(com, group.Count, group.Contents);
            com->SetFraction(Fraction, 0);
        }
        // Reset even when nothing could be created; the size returns to 0, so the next item draws
        // a new one.
        group = ExitGroup{};
    };
    // Walks the holders of one commodity type (cargo cells or slots) with
    // the item's contents, while seen is below total.
    const auto spill = [&](int32_t i, int32_t total, const auto& forEachItem) {
        const CommodityRow& row = ComRow(i);
        // DestroyedVersion is stored as type + 1, with 0 for none.
        const int32_t d = row.DestroyedVersion - 1;
        const bool destroyable = row.DestroyedVersion != 0 && CommodityTypes::HasRow(d);
        int32_t seen = 0;
        ExitGroup kept, lost;
        forEachItem([&](const std::vector<int32_t>& contents) {
            seen += 1;
            if (kept.Contents.empty()) kept.Contents.assign(static_cast<size_t>(types), 0);
            if (lost.Contents.empty()) lost.Contents.assign(static_cast<size_t>(types), 0);
            // An item gets a second draw, for its destroyed version, only if the first fails and
            // such a version exists. One that fails both is lost but still counts as seen.
            if (Rand(ChanceLow(row.CargoExitChance), row.CargoExitChance) >= 0) {
                kept.Add(contents);
            } else if (destroyable &&
                       Rand(ChanceLow(row.DestCargoExitChance), row.DestCargoExitChance) >= 0) {
                // The destroyed version carries its own starting ammo, not what the item held.
                lost.Add(ComRow(d).StartAmmo);
            }
            if (kept.Size == 0) kept.Size = Rand(row.FloatingRealComCountMin, row.FloatingRealComCountMax);
            flush(kept, i, seen, total);
            if (destroyable) {
                // Drawn even while no destroyed item has been collected, so the draw does not
                // depend on the outcome above.
                if (lost.Size == 0)
                    lost.Size = Rand(ComRow(d).FloatingRealComCountMin, ComRow(d).FloatingRealComCountMax);
                flush(lost, d, seen, total);
            }
            return seen < total;
        });
    };

    for (int32_t i = 0; i < types; ++i) {
        if (const int32_t inCargo = CountInCargo(i); inCargo > 0) {
            spill(i, inCargo, [&](const auto& visit) {
                for (int32_t x = 0; x < GridWidth; ++x)
                    for (int32_t y = 0; y < GridHeight; ++y) {
                        const size_t cell = Cell(x, y);
                        // Cells hold type + 1, so a 0 matches no type.
                        if (cell >= CargoContent.size() || CargoContent[cell] != i + 1) continue;
                        if (!visit(CargoAmmo[cell])) return;
                    }
            });
        }
        if (const int32_t equipped = CountEquipped(i); equipped > 0) {
            spill(i, equipped, [&](const auto& visit) {
                // Bounded by both the ship's slots and the type's; without a type row no slot is
                // walked.
                const int32_t slots =
                    std::min(SlotCount(), HasRow(TypeIndex) ? Row().EquipmentSlotCount() : 0);
                for (int32_t s = 0; s < slots; ++s) {
                    if (EquipSlotContent[static_cast<size_t>(s)] != i + 1) continue;
                    if (!visit(SlotAmmo[static_cast<size_t>(s)])) return;
                }
            });
        }
        // Debris: drawn for every type, also those the type names none of.
        const bool listed = HasRow(TypeIndex) && static_cast<size_t>(i) < Row().DebrisListMin.size() &&
                            static_cast<size_t>(i) < Row().DebrisListMax.size();
        const int32_t m = Rand(listed ? Row().DebrisListMin[static_cast<size_t>(i)] : 0,
                               listed ? Row().DebrisListMax[static_cast<size_t>(i)] : 0);
        const CommodityRow& row = ComRow(i);
        // A negative or zero draw throws nothing, and kMaxDeathObjects caps large ones.
        for (int32_t k = 0; k < std::min(m, kMaxDeathObjects); ++k) {
            std::shared_ptr<Commodity> com = ThrowOut(i, XPos, YPos, Angle);
            if (!com) continue;
            const int32_t amount = Rand(row.FloatingRealComCountMin, row.FloatingRealComCountMax);
            std::vector<int32_t> ammo(static_cast<size_t>(types), 0);
            // Only ammo types are filled, scaled by the amount: a starting ammo of 20 in a batch
            // of 3 gives 60.
            for (const int32_t a : CommodityTypes::AmmoTypes()) {
                if (a >= 0 && a < types && static_cast<size_t>(a) < row.StartAmmo.size())
                    ammo[static_cast<size_t>(a)] =
                        SaturateToInt(int64_t{row.StartAmmo[static_cast<size_t>(a)]} * amount);
            }
            fill(com, amount, std::move(ammo));
            com->SetFraction(Fraction, 0);
        }
    }
    // Done last, because the walks above read the slots and the grid for every type.
    ResizeEquipSlots(1);
    ResizeCargoGrid(true);
    return 1;
}

uint8_t Ship::EmitDeathCommodities(int32_t type, int32_t count, float dx, float dy, float angle) {
    if (!CommodityTypes::HasRow(type)) return 1;
    // The offset is given relative to the ship's heading and is turned once, so the whole batch
    // starts from one point.
    if (dx != 0 || dy != 0) RotatePointAround(dx, dy, Angle, 0, 0, 1.0f);
    const CommodityRow& row = ComRow(type);
    for (int32_t k = 0; k < std::min(count, kMaxDeathObjects); ++k) {
        std::shared_ptr<Commodity> com = ThrowOut(type, XPos + dx, YPos + dy, angle + Angle);
        if (!com) continue;
        // Unlike the debris of SpillLoad, these goods get no AmmoMap here.
        com->RealComCount = Rand(row.FloatingRealComCountMin, row.FloatingRealComCountMax);
        com->SetFraction(Fraction, 0);
    }
    return 1;
}

uint8_t Ship::FireDeathProjectiles(int32_t type, int32_t count, float dx, float dy, float angle) {
    if (!ProjectileTypes::HasRow(type)) return 1;
    if (dx != 0 || dy != 0) RotatePointAround(dx, dy, Angle, 0, 0, 1.0f);
    const ProjectileRow& row = ProjectileTypes::Types[static_cast<size_t>(type)];
    const std::shared_ptr<GameObject> self = shared_from_this();
    const int32_t x = TruncToInt(static_cast<double>(XPos) + dx),
                  y = TruncToInt(static_cast<double>(YPos) + dy);
    for (int32_t k = 0; k < std::min(count, kMaxDeathObjects); ++k) {
        float a = angle;
        const float spread = row.StartAngleRandom;
        // A spread of 0 or more is one draw to either side. A negative one multiplies two draws,
        // which pulls shots towards the middle: -20 with draws of 0.5 and -0.4 turns the shot by
        // -4 degrees.
        if (spread >= 0) {
            a += Rnd(-spread, spread);
        } else {
            const float first = Rnd(-1.0f, 1.0f);
            const float second = Rnd(-1.0f, 1.0f);
            a += std::abs(spread) * first * second;
        }
        a += Angle + row.StartAngle;
        // Speed and spin are drawn before the kind is known, so a ray uses up both draws without
        // needing them.
        const float speed = Rnd(row.StartSpeedMin, row.StartSpeedMax);
        const float spin = Rnd(row.StartSpinMin, row.StartSpinMax);
        const double rad = Radians(a);
        std::shared_ptr<Projectile> shot;
        if ((row.IsRay & 1) == 0) {
            shot = Projectile::Create(type, x, y);
            if (!shot) continue;
            const double m = Radians(GetMoveAngle());
            const double v = GetSpeed();
            // StartAngleDelta turns only the shot's facing; its flight follows the angle without
            // it.
            shot->Angle = a + row.StartAngleDelta;
            // RelativeSpeedMult is the share of the ship's velocity the shot inherits: 0 gives
            // none, 1 all of it.
            shot->XSpeed =
                static_cast<float>(speed * std::sin(rad) + row.RelativeSpeedMult * std::sin(m) * v);
            shot->YSpeed =
                static_cast<float>(-speed * std::cos(rad) - row.RelativeSpeedMult * std::cos(m) * v);
            shot->TurnSpeed = spin;
        } else {
            const int32_t spreadOfLength = row.LifeTimeRandom;
            // For a ray LifeTime serves as a length. The negation is done in 64 bits because the
            // lowest 32-bit value has no positive counterpart.
            const int64_t length =
                int64_t{row.LifeTime} + Rand(SaturateToInt(-int64_t{spreadOfLength}), spreadOfLength);
            const std::shared_ptr<Ray> ray = Ray::Create(type, x, y);
            if (!ray) continue;
            ray->Angle = a;
            // The beam's end lies its length from the ship itself, not from
            // the offset it starts at.
            ray->XSpeed = static_cast<float>(XPos + static_cast<double>(length) * std::sin(rad));
            // A ray's speed fields hold its end point, not a velocity: with the ship at X 1000, a
            // length of 500 at angle 90 ends at X 1500 and the ship's own Y.
            ray->YSpeed = static_cast<float>(YPos - static_cast<double>(length) * std::cos(rad));
            ray->LifeTimeTimer = 2.0f;
            shot = ray;
        }
        shot->SetZOrder(SaturateToInt(int64_t{ZOrder} - 1));
        shot->Fraction = Fraction;
        shot->ParentObject = self;
        shot->TargetObject.reset();
        // Comes after position, speed, fraction and parent are set, so the launch finds them
        // filled in.
        shot->Launch(-1);
    }
    return 1;
}
