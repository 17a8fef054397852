// What a pilot keeps asking about a ship: hostiles near, ships on a
// collision course, who attacks it, what it is shooting at. The costly
// answers are cached and worked out again once their timer has run.
#include "ships/Ship.h"

#include "core/Geometry.h"
#include "core/LentList.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "ships/Turret.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"
#include "world/ColShape.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {
bool ThreatsBit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

// Whether the ship may fight at all: attack permission or turrets, and not
// a wreck.
bool CanFight(Ship& ship) {
    // HasAI is read here as a set of bits, of which the Attack bit is tested. A ship without that
    // bit still passes if it has turrets, and critical damage rules out both.
    return (ThreatsBit(ship.HasAI, ShipAI::Attack) || ship.HasTurrets() == 1) && ship.IsCriticallyDamaged() == 0;
}

// Whether attacker would take target on, by its own rules or its turrets'.
bool WouldEngage(Ship& attacker, Ship& target) {
    return attacker.MayAttack(target, 0, 0) == 1 || attacker.MayDefendAgainst(target, 0) == 1 ||
           attacker.AnyTurretAccepts(target) == 1;
}

// The question has a direction: it asks whether a's fraction attacks b's, so swapping the
// arguments may change the answer.
bool Hostile(const GameObject& a, const GameObject& b) {
    return FractionTypes::AttacksFraction(a.Fraction, b.Fraction) == 1;
}

// Ranks n records sorted by distance: the nearest 100, the farthest 0.
int32_t NearnessRank(int32_t i, int32_t n) {
    // Needs n of at least 2, since n - 1 is the divisor; callers handle a single record
    // themselves. With n = 5 the indices 0 to 4 give 100, 75, 50, 25 and 0.
    return Round((n - 1.0 - i) * 100.0 / (n - 1.0));
}

// Below this speed an object counts as still: it drifts, it does not fly.
constexpr float kStillSpeed = 0.1f;

// Within this distance of its pad a pilot that lands there is in the
// station's traffic: it brakes into the zone.
constexpr double kPadTraffic = 300;

} // namespace

// Switches ObjectsAround from CollectObjectsInRect to a plain scan of the active lists.
bool Ship::QueriesWalkWholeLists = false;

// Wraps the vector overload for callers that want a list of their own. The hits are gathered in a
// borrowed vector and moved out of it, so the returned list holds the references.
std::shared_ptr<TListArray<GameObject>> Ship::ObjectsAround(uint8_t kind, double x, double y, double r) {
    LentList<std::shared_ptr<GameObject>> found;
    ObjectsAround(kind, x, y, r, *found);
    auto list = TListArray<GameObject>::Create(20);
    for (std::shared_ptr<GameObject>& obj : *found)
        list->AddLast(std::move(obj));
    return list;
}

// Searches a square of half side r around the point, not a circle: an object near a corner can be
// up to about 1.4 r away. Callers that need a true distance must test it themselves. Whatever out
// held before is dropped.
void Ship::ObjectsAround(uint8_t kind, double x, double y, double r, std::vector<std::shared_ptr<GameObject>>& out) {
    out.clear();
    // The edges are cut to whole numbers: x = 100.5 and r = 10.2 give left = 90 and side = 20, so
    // the square ends at 110 and not at 110.7.
    const int32_t left = TruncToInt(x - r), top = TruncToInt(y - r), side = TruncToInt(2 * r);
    if (!QueriesWalkWholeLists) {
        CollectObjectsInRect(kind, left, top, side, side, out);
        return;
    }
    // Added as doubles, because left + side could overflow an int near the edge of its range.
    const double right = static_cast<double>(left) + side, bottom = static_cast<double>(top) + side;
    // Generic because the three lists hold different element types. Empty slots are skipped and
    // objects exactly on an edge count.
    auto walk = [&](const auto& list) {
        for (int32_t i = 0; i < list.ItemCount; ++i) {
            const auto& obj = list.Items[static_cast<size_t>(i)];
            if (obj && left <= obj->XPos && obj->XPos <= right && top <= obj->YPos && obj->YPos <= bottom)
                out.push_back(obj);
        }
    };
    // In this scan a kind other than 1 (ships), 3 (commodities) or 4 (projectiles) leaves out
    // empty.
    if (kind == 1) walk(ActiveShipList);
    if (kind == 3) walk(Commodity::ActiveCommodityList);
    if (kind == 4) walk(Projectile::ActiveProjectiles);
}

// Mode 0 counts ships that would engage this one and are able to fight, mode 1 those this ship
// would engage, mode 2 those for which either side would start. Any higher mode gives 0. With
// stopAtFirst set to 1 the result is just 0 or 1.
int32_t Ship::CountHostilesInRadius(int32_t radius, uint8_t stopAtFirst, uint8_t mode) {
    if (mode > 2) return 0;
    // Worked out once before the loop, as it doesn't depend on the other ship. Mode 0 makes no use
    // of it and skips the check.
    const bool canFight = mode != 0 && CanFight(*this);
    if (mode == 1 && !canFight) return 0;
    const auto near = ObjectsAround(1, XPos, YPos, radius);
    int32_t count = 0;
    for (int32_t i = 0; i < near->ItemCount; ++i) {
        GameObject* obj = near->Items[static_cast<size_t>(i)].get();
        // The search is centred on this ship, so it can find itself. The kind test must come
        // before the cast below, which checks nothing at run time.
        if (obj == this || !obj || obj->GetObjectKind() != ObjectKind::Ship) continue;
        auto& other = static_cast<Ship&>(*obj);
        bool counts = false;
        if (mode == 0)
            counts = WouldEngage(other, *this) && CanFight(other);
        else if (mode == 1)
            counts = WouldEngage(*this, other);
        else
            counts = WouldEngage(other, *this) || (canFight && WouldEngage(*this, other));
        if (!counts) continue;
        if (stopAtFirst == 1) return 1;
        ++count;
    }
    return count;
}

// The square search only narrows the field; CanHit decides whether a shot counts. The cast yields
// null for an empty slot as well, so one test covers both cases.
int32_t Ship::CountProjectilesInRadius(int32_t radius) {
    const auto near = ObjectsAround(4, XPos, YPos, radius);
    int32_t count = 0;
    for (int32_t i = 0; i < near->ItemCount; ++i) {
        auto* shot = dynamic_cast<Projectile*>(near->Items[static_cast<size_t>(i)].get());
        if (shot && shot->CanHit(*this) == 1) ++count;
    }
    return count;
}

// Between checks the stored answer is returned, so it can lag behind by the configured delay. The
// timer is reset here but not advanced.
uint8_t Ship::IsEnemyNear() {
    if (EnemyNearTimer > static_cast<float>(General.EnemyNearCheckDelay)) {
        EnemyNearTimer = 0;
        // Sensors scale the radius: a setting of 1000 with a factor of 1.5 searches 1500 around
        // the ship.
        const int32_t radius = TruncToInt(static_cast<double>(General.EnemyNearRadius) * GetSensorFactor());
        // Stops at the first hit, since only presence matters, and uses mode 2 so that hostility
        // from either side counts.
        EnemyNear = CountHostilesInRadius(radius, 1, 2) > 0 ? 1 : 0;
    }
    return EnemyNear;
}

// Gives the station only if the current activity is one of the four listed, its target is a
// station and the landing zone is close. The pointer is borrowed from ActivityTarget and must not
// outlive that reference.
const Station* Ship::LandingApproach() const {
    switch (static_cast<AIActivity>(CurrentActivity)) {
    case AIActivity::Trade:
    case AIActivity::ReEquip:
    case AIActivity::Sell:
    case AIActivity::IntersectorDelivery: break;
    default: return nullptr;
    }
    const GameObject* target = ActivityTarget.get();
    if (!target || target->GetObjectKind() != ObjectKind::Station) return nullptr;
    const auto& station = static_cast<const Station&>(*target);
    const double x = static_cast<double>(station.XPos) + station.LandingZoneOffsetX - XPos;
    const double y = static_cast<double>(station.YPos) + station.LandingZoneOffsetY - YPos;
    // Squares are compared to spare the root. Offsets of 180 and 240 give 32400 + 57600 = 90000,
    // exactly 300 squared, which still counts as near.
    return x * x + y * y <= kPadTraffic * kPadTraffic ? &station : nullptr;
}

// Returns the ships to evade, most pressing first, or null if there are none. Callers share the
// cached list itself, so changing it would change what later calls see until the next search.
std::shared_ptr<TListArray<Ship>> Ship::GetCollisionThreats() {
    if (AnyShipCollision() == 0) return nullptr;
    if (!(EvadeShipColTimer > General.EvadeShipColDelay)) return CollisionThreats;
    // Timer and cache are cleared before the early exits below, so that an exit leaves null as the
    // cached answer for the next interval instead of an outdated list.
    EvadeShipColTimer = 0;
    CollisionThreats.reset();
    const ShipRow& own = RowOrEmpty(TypeIndex);
    const double r = static_cast<double>(own.OwnShipColWarningDistMult) * General.EvadeShipColRadius;
    const double ahead = General.EvadeShipColSpeedMult;
    // The extent test below reads this ship's Shape without checking it again.
    if (!Shape) return nullptr;
    // A pilot braking onto its pad has the way: it is slow, and landing takes
    // it out of everybody's path. Giving way there only sent it round again.
    if (LandingApproach()) return nullptr;
    // The search centre lies ahead on the current course: at x = 1000 with speed 5 and a
    // multiplier of 20 it is 1100.
    const auto near = ObjectsAround(1, XPos + XSpeed * ahead, YPos + YSpeed * ahead, r);
    // Extents are looked up once per shape type in a search.
    std::vector<std::pair<int32_t, int32_t>> extents;
    auto extentOf = [&extents](int32_t shapeType) {
        for (const auto& [type, extent] : extents)
            if (type == shapeType) return extent;
        extents.emplace_back(shapeType, ColShape::GetExtent(shapeType));
        return extents.back().second;
    };
    // Each threat with the time to its closest approach.
    std::vector<std::pair<float, std::shared_ptr<Ship>>> threats;
    // Stays null until the still timer has passed the maximum evade time, and also if the
    // remembered ship no longer exists. A null here matches no ship in the loop.
    const std::shared_ptr<Ship> givenUp =
        EvadeStillTimer > static_cast<float>(General.EvadeShipColMaxTime) ? EvadeStillShip.lock() : nullptr;
    bool givenUpAhead = false;
    for (int32_t i = 0; i < near->ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = near->Items[static_cast<size_t>(i)];
        if (!obj || obj->GetObjectKind() != ObjectKind::Ship || !obj->Shape) continue;
        auto other = std::static_pointer_cast<Ship>(obj);
        // Ships fresh from their parent may overlap it. This line and the next cover both roles,
        // this ship as the child and as the parent.
        if (other == SpawnParent && CollidesWithSpawnParent() == 0) continue;
        if (other->SpawnParent.get() == this && other->CollidesWithSpawnParent() == 0) continue;
        // One side with ship collision is enough to keep the pair; it is dropped only if neither
        // type has it.
        if (own.ShipCollision == 0 && other->RowOrEmpty(other->TypeIndex).ShipCollision == 0) continue;
        // An attack run is a collision course with the target on purpose.
        if (CurrentActivity == static_cast<uint8_t>(AIActivity::Fight) && ActivityTarget == other) continue;
        // The horizon is a time like the AI's other timers (timer units).
        double horizon = General.EvadeShipColMaxTime;
        // A miner closes in on its rock on purpose: it looks twice as far.
        if (CurrentActivity == static_cast<uint8_t>(AIActivity::Mine) && ActivityTarget == other)
            horizon *= 2;
        const double rvx = static_cast<double>(other->XSpeed) - XSpeed;
        const double rvy = static_cast<double>(other->YSpeed) - YSpeed;
        // With equal velocities the distance stays constant, so there is no moment of closest
        // approach to compute.
        if (rvx == 0 && rvy == 0) continue;
        const float t = GetTimeOfClosestApproach(XPos, YPos, XSpeed, YSpeed, other->XPos, other->YPos,
                                                 other->XSpeed, other->YSpeed);
        // Written as a negation so that NaN is rejected along with negative times, which mean the
        // closest approach has passed. kTimerStep brings t to the unit of the horizon.
        if (!(t >= 0) || static_cast<double>(t) * kTimerStep > horizon) continue;
        // Both ships are carried forward in a straight line to time t, giving the gap at closest
        // approach.
        const double dx = (static_cast<double>(XPos) + XSpeed * t) - (other->XPos + other->XSpeed * t);
        const double dy = (static_cast<double>(YPos) + YSpeed * t) - (other->YPos + other->YSpeed * t);
        const double e =
            (static_cast<double>(extentOf(Shape->ShapeType)) + extentOf(other->Shape->ShapeType)) *
            General.AIShipColWarningMult;
        // Extents of 40 and 60 with a multiplier of 1.5 give e = 150. A gap of 90 by 100 squares
        // to 18100, below 22500, so the ship is a threat.
        if (!(dx * dx + dy * dy < e * e)) continue;
        // A ship already given up is left out while it stands still on the course; the flag
        // records that it is still there, which keeps the memory of it alive below.
        if (other == givenUp && other->GetSpeed() < kStillSpeed) {
            givenUpAhead = true;
            continue;
        }
        threats.emplace_back(t, std::move(other));
    }
    // A given-up ship that moved or left the course counts afresh.
    if (givenUp && !givenUpAhead) {
        EvadeStillShip.reset();
        EvadeStillTimer = 0;
    }
    // The cache was cleared above, so calls before the next search get null as well.
    if (threats.empty()) return nullptr;
    const auto n = static_cast<int32_t>(threats.size());
    // A lone threat needs no order, and NearnessRank would divide by zero for it.
    if (n >= 2) {
        // The soonest threat ranks 0 and the latest 100; the less agile a
        // threat, the less it can give way itself: lowest key first.
        std::stable_sort(threats.begin(), threats.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<int32_t, std::shared_ptr<Ship>>> ranked;
        ranked.reserve(threats.size());
        for (int32_t i = 0; i < n; ++i) {
            auto& ship = threats[static_cast<size_t>(i)].second;
            // The index is mirrored so that the soonest gets 0: three threats rank 0, 50 and 100.
            // If agility adds 60 to the first and nothing to the second, their keys are 60 and 50
            // and the second goes first.
            ranked.emplace_back(SaturateToInt(int64_t{NearnessRank(n - 1 - i, n)} +
                                              Round(static_cast<double>(ship->GetAgility()) *
                                                    General.AIShipColAgilityMult)),
                                std::move(ship));
        }
        // Stable, so on equal keys the threat that comes sooner stays ahead.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (int32_t i = 0; i < n; ++i)
            threats[static_cast<size_t>(i)].second = std::move(ranked[static_cast<size_t>(i)].second);
    }
    CollisionThreats = TListArray<Ship>::Create(10);
    for (auto& [time, ship] : threats)
        CollisionThreats->AddLast(std::move(ship));
    return CollisionThreats;
}

// Attackers is only a list of candidates: an entry counts if that ship's current target is still
// this one. One match settles the answer, which then holds until the timer reaches its delay
// again.
uint8_t Ship::IsAttackedByShip() {
    if (AttackedByShipTimer >= General.IABSDelay) {
        AttackedByShipTimer = 0;
        AttackedByShip = 0;
        for (int32_t i = Attackers.ItemCount - 1; i >= 0; --i) {
            const std::shared_ptr<Ship>& attacker = Attackers.Items[static_cast<size_t>(i)];
            if (attacker && attacker->GetCurrentTarget().get() == this) {
                AttackedByShip = 1;
                break;
            }
        }
    }
    return AttackedByShip;
}

// Same scheme as IsAttackedByShip, with the shots in FollowingProjectiles confirmed by their
// present homing target.
uint8_t Ship::IsAttackedByWeapon() {
    if (AttackedByWeaponTimer >= General.IABWDelay) {
        AttackedByWeaponTimer = 0;
        AttackedByWeapon = 0;
        for (int32_t i = 0; i < FollowingProjectiles.ItemCount; ++i) {
            const std::shared_ptr<Projectile>& shot = FollowingProjectiles.Items[static_cast<size_t>(i)];
            if (shot && shot->GetHomingTarget().get() == this) {
                AttackedByWeapon = 1;
                break;
            }
        }
    }
    return AttackedByWeapon;
}

// Compares with the turrets' player aim target, whereas IsTurretAimOf uses their fire target.
// Neither is cached.
uint8_t Ship::IsTurretTargetOf(Ship& other) {
    for (int32_t i = 0; i < other.TurretList.ItemCount; ++i) {
        Turret* turret = other.TurretList.Items[static_cast<size_t>(i)].get();
        if (turret && turret->GetPlayerAimTarget().get() == this) return 1;
    }
    return 0;
}

uint8_t Ship::IsTurretAimOf(Ship& other) {
    for (int32_t i = 0; i < other.TurretList.ItemCount; ++i) {
        Turret* turret = other.TurretList.Items[static_cast<size_t>(i)].get();
        if (turret && turret->GetFireTarget().get() == this) return 1;
    }
    return 0;
}

// Builds a new list from every active ship on each call, without the Attackers list or a timer.
// GetCurrentTarget may itself walk all ships for one flown by a player, so this is not cheap.
std::shared_ptr<TListArray<Ship>> Ship::GetAttackers() {
    auto list = TListArray<Ship>::Create(20);
    for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& ship = ActiveShipList.Items[static_cast<size_t>(i)];
        if (ship && ship->GetCurrentTarget().get() == this) list->AddLast(ship);
    }
    return list;
}

std::shared_ptr<TListArray<Projectile>> Ship::GetFollowingProjectiles() {
    auto list = TListArray<Projectile>::Create(20);
    for (int32_t i = 0; i < Projectile::ActiveProjectiles.ItemCount; ++i) {
        const std::shared_ptr<Projectile>& shot = Projectile::ActiveProjectiles.Items[static_cast<size_t>(i)];
        if (!shot || shot->TargetObject.get() != this) continue;
        const ProjectileRow& type = ProjectileTypes::RowOrEmpty(shot->TypeIndex);
        // Aiming at this ship is not enough: the type must follow its target and must not be a
        // ray. Only the lowest bit of each field is tested.
        if ((type.Follows & 1) != 0 && (type.IsRay & 1) == 0) list->AddLast(shot);
    }
    return list;
}

// Null without a selected weapon, unless the ship type fights without one. An AI ship reports its
// stored AITarget; the search below is for a ship with a controlling player.
std::shared_ptr<GameObject> Ship::GetCurrentTarget() {
    if (WeaponSelect == 0 && RowOrEmpty(TypeIndex).AIFightWithoutWeapon == 0) return nullptr;
    if (HasAI != 0) return AITarget;
    if (!GetControllingPlayer()) return nullptr;
    // A player's target is the ship the guns point at: the nearest in
    // front, the better aim winning between near ones.
    struct Candidate {
        int32_t Key;
        float Aim;
        std::shared_ptr<Ship> Target;
    };
    std::vector<Candidate> candidates;
    for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& other = ActiveShipList.Items[static_cast<size_t>(i)];
        // The ship selected in the scanner is a candidate even if it is not hostile.
        if (!other || (!Hostile(*this, *other) && other != ScannerSelect)) continue;
        const float aim = GetAimOnTarget(*other, -1, 0, 0);
        // An aim of 0 means the target is out of the question, so it must not reach the ranking.
        if (aim == 0) continue;
        // Key first holds the distance for sorting and is overwritten with the combined score
        // further down.
        candidates.push_back({TruncToInt(GetDistance(XPos, YPos, other->XPos, other->YPos)), aim, other});
    }
    if (candidates.empty()) return nullptr;
    // Returned early because NearnessRank can't rank a single candidate.
    if (candidates.size() == 1) return candidates.front().Target;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Key < b.Key; });
    const auto n = static_cast<int32_t>(candidates.size());
    for (int32_t i = 0; i < n; ++i) {
        Candidate& c = candidates[static_cast<size_t>(i)];
        // A lower aim value gives a higher score. Of three candidates, the nearest with aim 70
        // scores 100 - 70 = 30, the second with aim 10 scores 50 - 10 = 40 and is chosen.
        c.Key = SaturateToInt(int64_t{NearnessRank(i, n)} - Round(c.Aim));
    }
    // Highest score first; being stable, it leaves the nearer ship ahead on a tie.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Key > b.Key; });
    return candidates.front().Target;
}

// Stricter than GetCurrentTarget: an AI ship fires only during its Fight activity, and for a
// player a target normally needs both aim and a weapon in range.
std::shared_ptr<GameObject> Ship::GetAutoFireTarget() {
    if (WeaponSelect == 0 && RowOrEmpty(TypeIndex).AIFightWithoutWeapon == 0) return nullptr;
    if (HasAI != 0)
        return CurrentActivity == static_cast<uint8_t>(AIActivity::Fight) ? ActivityTarget : nullptr;
    if (!GetControllingPlayer()) return nullptr;
    std::shared_ptr<GameObject> fallback;
    // A friendly scanner target draws fire only once the player has hit it
    // a few times: then it is meant.
    if (ScannerSelect && (Hostile(*this, *ScannerSelect) || HitScore >= 30.0f)) {
        if (GetAimOnTarget(*ScannerSelect, -1, 0, 0) != 0 && HasWeaponInRange(*ScannerSelect, -1, 0) == 1)
            return ScannerSelect;
        // Kept as the answer of last resort, returned without aim or range if no hostile ship
        // below passes both tests.
        fallback = ScannerSelect;
    }
    // Takes the first match in list order, not the nearest one.
    for (int32_t i = 0; i < ActiveShipList.ItemCount; ++i) {
        const std::shared_ptr<Ship>& other = ActiveShipList.Items[static_cast<size_t>(i)];
        if (other && Hostile(*this, *other) && GetAimOnTarget(*other, -1, 0, 0) != 0 &&
            HasWeaponInRange(*other, -1, 0) == 1)
            return other;
    }
    return fallback;
}
