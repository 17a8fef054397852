// What a ship may shoot at and which of the possible targets it wants; the
// weapon group for a target; the nearest goods to collect, rock to mine and
// friendly station to go to.
#include "ships/Ship.h"
#include "ships/ShipSlotAnswers.h"

#include "core/Geometry.h"
#include "core/LentList.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "ships/Turret.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/SelectionGroupTypes.h"
#include "types/StationTypes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
bool TargetsBit(int32_t flags, int32_t bit) {
    return GetBit(flags, bit) == 1;
}

const ShipRow& TargetsTypeOf(const Ship& ship) {
    return ShipTypes::RowOrEmpty(ship.TypeIndex);
}

// Bit 2 of the other's SignificanceFlags, unless the own type overrides it.
bool NoOrdinaryTarget(const Ship& own, const Ship& other) {
    return TargetsBit(TargetsTypeOf(other).SignificanceFlags, 2) &&
           ListEntryOrDefault(TargetsTypeOf(own).AINoTargetOverrides, other.TypeIndex) == 0;
}

bool Listed(const std::shared_ptr<TListArray<Ship>>& list, const Ship& ship) {
    return list && list->IndexOf(&ship) >= 0;
}

// The weakness term of the rating: 0 for an undamaged ship, 50 for a
// wreck. A type without MaxArmor counts as whole.
int64_t Weakness(const Ship& ship) {
    const int32_t maxArmor = TargetsTypeOf(ship).MaxArmor;
    if (maxArmor <= 0) return 0;
    // Armor 40 of 200 gives 50 - 10 = 40. Armor above MaxArmor makes the term negative, since
    // nothing clamps it.
    return 50 - int64_t{Round(static_cast<double>(ship.Armor) * 50 / maxArmor)};
}

// Key is the distance at first and becomes the score once the targets are weighed, and the sorting
// direction changes with it.
struct Candidate {
    int64_t Key;
    std::shared_ptr<Ship> Target;
};
} // namespace

// Setting ignoreFraction to 1 skips only the hostility test, so dead, landed or excluded ships
// stay refused; a nonzero ignoreSpecial skips only the last test. Under that test a type with
// SpecialColTargetting may still attack a ship it can mine or one among its collision threats.
uint8_t Ship::MayAttack(Ship& other, uint8_t ignoreFraction, uint8_t ignoreSpecial) {
    if (&other == this) return 0;
    if (ignoreFraction != 1 && FractionTypes::AttacksFraction(Fraction, other.Fraction) == 0) return 0;
    if (other.IsDeadOrRemoved() == 1) return 0;
    if (ListEntryOrDefault(TargetsTypeOf(*this).InvalidAttackTargets, other.TypeIndex) != 0) return 0;
    if (other.LandedOn) return 0;
    if (ignoreSpecial == 0 && NoOrdinaryTarget(*this, other)) {
        // Rocks and ships in the way are fair game for ships made to clear them.
        return TargetsTypeOf(*this).SpecialColTargetting != 0 &&
                       (CanMine(other) == 1 || Listed(GetCollisionThreats(), other))
                   ? 1
                   : 0;
    }
    return 1;
}

// A threat is a ship whose automatic fire is aimed at this one or, with TurretsAsThreats set, one
// whose turrets aim at it. Fractions are not compared here. A nonzero ignoreInvalid skips
// InvalidDefenseTargets.
uint8_t Ship::MayDefendAgainst(Ship& other, uint8_t ignoreInvalid) {
    if (&other == this || other.IsDeadOrRemoved() == 1) return 0;
    if (ignoreInvalid == 0 && ListEntryOrDefault(TargetsTypeOf(*this).InvalidDefenseTargets, other.TypeIndex) != 0)
        return 0;
    if (other.LandedOn) return 0;
    if (other.GetAutoFireTarget().get() != this &&
        !(other.HasTurrets() == 1 && TargetsBit(SmartTargetting, ShipTargetting::TurretsAsThreats) &&
          IsTurretAimOf(other) == 1))
        return 0;
    if (NoOrdinaryTarget(*this, other)) return 0;
    return 1;
}

uint8_t Ship::AnyTurretAccepts(GameObject& object) {
    for (int32_t i = 0; i < TurretList.ItemCount; ++i) {
        Turret* turret = TurretList.Items[static_cast<size_t>(i)].get();
        if (turret && turret->IsValidTarget(object, 0) == 1) return 1;
    }
    return 0;
}

// Gathers the ships it may attack and those it may defend against, sorts them by distance and, if
// forced or set to weigh attackers, sorts again by score. Until the timer exceeds GNATDelay the
// last answer is returned whatever the arguments, null included.
std::shared_ptr<Ship> Ship::GetNewAttackTarget(uint8_t forced, int32_t radius) {
    if (!(GNATTimer > General.GNATDelay)) return GNATCache;
    GNATTimer = 0;
    GNATCache.reset();
    // A ship that may only fight the targets it is given finds none itself.
    if (forced == 0 && !TargetsBit(HasAI, ShipAI::Attack)) return nullptr;
    const ShipRow& own = TargetsTypeOf(*this);
    const double sensors = GetSensorFactor();
    // Each candidate is weighed with every group: nothing is fired meanwhile.
    const SlotAnswersHeld held(*this);
    // Asked by every fighting ship every few frames: its lists are lent.
    LentList<Candidate> candidateList;
    std::vector<Candidate>& candidates = *candidateList;
    LentList<std::shared_ptr<GameObject>> near;
    // Most types attack and defend within one reach: the ships around are
    // then listed once (weighing them moves nothing).
    bool listed = false;
    double listedReach = 0;
    auto gather = [&](double r, auto accepts) {
        if (!listed || r != listedReach) ObjectsAround(1, XPos, YPos, r, *near);
        listed = true;
        listedReach = r;
        for (const std::shared_ptr<GameObject>& obj : *near) {
            if (!obj || obj->GetObjectKind() != ObjectKind::Ship) continue;
            auto ship = std::static_pointer_cast<Ship>(obj);
            if (forced == 1 && TargetsBit(TargetsTypeOf(*ship).SignificanceFlags, 1)) continue;
            if (!accepts(*ship)) continue;
            candidates.push_back({TruncToInt(GetDistance(XPos, YPos, ship->XPos, ship->YPos)), ship});
        }
    };
    gather(forced == 1 ? static_cast<double>(radius) : own.AttackTargetGetRadius * sensors,
           [this](Ship& s) { return MayAttack(s, 0, 0) == 1; });
    // Defending the launcher counts as defending oneself.
    gather(own.DefendTargetGetRadius * sensors, [this](Ship& s) {
        // For the launcher's sake, this ship must be able to attack the other one, hostility
        // aside, and the launcher must see it as a threat. The 1 passed to MayDefendAgainst sets
        // aside the launcher's own InvalidDefenseTargets.
        return MayDefendAgainst(s, 0) == 1 ||
               (SpawnParent && MayAttack(s, 1, 0) == 1 && SpawnParent->MayDefendAgainst(s, 1) == 1);
    });
    if (candidates.empty()) return nullptr;
    auto ascending = [](const Candidate& a, const Candidate& b) { return a.Key < b.Key; };
    SortStableInPlace(candidates, ascending);
    if (forced == 1 || TargetsBit(SmartTargetting, ShipTargetting::WeighAttackers)) {
        const auto n = static_cast<int32_t>(candidates.size());
        const double dmin = std::max(static_cast<double>(candidates.front().Key), 1.0);
        const double dmax = static_cast<double>(candidates.back().Key);
        // The wider the spread of distances, the more nearness counts, up to a cap. With dmin 100,
        // dmax 1000 and size 100, f is min(10, 5 - 1) = 4, so five candidates get 80, 60, 40, 20
        // and 0 for their rank below. Raising dmin to at least 1 avoids a division by zero.
        const double f = std::min(dmax / dmin, std::max(5 - GetSize() / dmin, 1.0));
        int32_t tolerance = General.AISTAgilityTolerance;
        if (tolerance <= 0) tolerance = 1;
        // SelectBestWeaponGroup changes WeaponSelect for each candidate, so the ship's own choice
        // is kept here and put back after the loop.
        const int32_t selected = WeaponSelect;
        for (int32_t i = 0; i < n; ++i) {
            Candidate& c = candidates[static_cast<size_t>(i)];
            Ship& s = *c.Target;
            int64_t score = n < 2 ? 0 : Round((n - 1.0 - i) * (20 * f) / (n - 1.0));
            score += SelectBestWeaponGroup(s, 0, 0);
            score += Weakness(s);
            const std::shared_ptr<GameObject> fire = s.GetAutoFireTarget();
            // Only the first matching case counts: a type with this flag loses 100 even while it
            // fires at this ship. A full 100 is added only when its automatic fire and its current
            // target both point here.
            if (TargetsBit(TargetsTypeOf(s).SignificanceFlags, 1))
                score -= 100;
            else if (fire.get() == this && s.GetCurrentTarget().get() == this)
                score += 100;
            else if (fire.get() == this || (SpawnParent && fire == SpawnParent))
                score += 75;
            else if ((TargetsBit(SmartTargetting, ShipTargetting::TurretsAsThreats) && s.HasTurrets() == 1 &&
                      IsTurretTargetOf(s) == 1) ||
                     (SpawnParent && TargetsBit(SpawnParent->SmartTargetting, ShipTargetting::TurretsAsThreats) &&
                      s.HasTurrets() == 1 && SpawnParent->IsTurretTargetOf(s) == 1))
                score += 50;
            if (TargetsBit(SmartTargetting, ShipTargetting::AgilityInScoring)) {
                // Chasing a nimbler target costs twice what a slower one does.
                const int64_t a = int64_t{GetAgility()} - s.GetAgility();
                // With a tolerance of 10, being 20 more agile than the target costs 20 * 25 / 20 =
                // 25, being 20 less agile costs 50, and differences from -10 to 10 change nothing.
                if (a > tolerance)
                    score -= Round(static_cast<double>(a) * 25 / (2.0 * tolerance));
                else if (a < -tolerance)
                    score += Round(static_cast<double>(a) * 25 / tolerance);
            }
            c.Key = score;
        }
        WeaponSelect = selected;
        // The sort is stable, so among equal scores the nearer ship stays in front.
        SortStableInPlace(candidates, [](const Candidate& a, const Candidate& b) { return a.Key > b.Key; });
    }
    GNATCache = candidates.front().Target;
    return GNATCache;
}

// Walks through the weapon groups from 0 until the selection returns to 0, and leaves WeaponSelect
// on the best one. If no group scores above 0, group 0 stays selected and the result is 0. Callers
// that only want the score must restore WeaponSelect themselves.
int32_t Ship::SelectBestWeaponGroup(Ship& target, uint8_t strict, uint8_t mining) {
    const SlotAnswersHeld held(*this);
    WeaponSelect = 0;
    int64_t best = 0;
    int32_t bestGroup = 0;
    const int32_t groups = SelectionGroup::TypeCount();
    // The walk comes back to 0 within groups + 2 steps.
    for (int32_t step = 0; step <= groups + 1; ++step) {
        SelectNextWeaponGroup();
        const int32_t g = WeaponSelect;
        if (g == 0) break;
        int64_t score = 0;
        if (g <= groups) {
            const SelectionGroupRow& group = SelectionGroup::Types[static_cast<size_t>(g - 1)];
            if (mining == 1 && group.AIUseForMining == 0) continue;
            score = ListEntryOrDefault(group.UseAgainstList, target.TypeIndex);
        } else {
            // Numbers above the group count have no row and are rated by the average of the
            // groups; without a row there is no mining flag to ask, so mining passes them over.
            if (mining == 1) continue;
            score = ListEntryOrDefault(SelectionGroup::GetAverageUseAgainst(), target.TypeIndex);
        }
        const bool aimed = GetAimOnTarget(target, -1, 0, 0) != 0;
        const bool inRange = HasWeaponInRange(target, -1, 0) == 1;
        score += (aimed ? 25 : 0) + (inRange ? 25 : 0);
        // An entry of 40 rises to 90 when the group is both aimed and in range. In strict mode a
        // group that is neither drops to 0 and cannot win.
        if (strict == 1 && !aimed && !inRange) score = 0;
        if (score > best) {
            best = score;
            bestGroup = g;
        }
    }
    WeaponSelect = bestGroup;
    return SaturateToInt(best);
}

namespace {
// The nearest object of the kind within the ship's AICommodityCollectRange
// that accept takes (the later of equals), looked for again only once the
// timer has passed GNCCDelay and kept in cache until then.
template <class T, class Accept>
std::shared_ptr<T> NearestInCollectRange(Ship& ship, ObjectKind kind, float& timer, std::shared_ptr<T>& cache,
                                         Accept&& accept) {
    // While the timer runs, the cached object is returned without being tested again, and a search
    // that found nothing keeps answering null.
    if (!(timer > General.GNCCDelay)) return cache;
    timer = 0;
    cache.reset();
    const int32_t range = TargetsTypeOf(ship).AICommodityCollectRange;
    const auto near = Ship::ObjectsAround(static_cast<uint8_t>(kind), ship.XPos, ship.YPos, range);
    int32_t nearest = range;
    for (int32_t i = 0; i < near->ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = near->Items[static_cast<size_t>(i)];
        // The kind must match before the static cast to T below, which checks nothing at run time.
        if (!obj || obj.get() == &ship || obj->GetObjectKind() != kind) continue;
        auto found = std::static_pointer_cast<T>(obj);
        if (!accept(*found)) continue;
        const int32_t d = ApproxDistance(TruncToInt(static_cast<double>(ship.XPos) - found->XPos),
                                         TruncToInt(static_cast<double>(ship.YPos) - found->YPos));
        // Starting at the full range, this also drops objects whose approximate distance exceeds
        // it; one exactly at the range still counts.
        if (d <= nearest) {
            nearest = d;
            cache = found;
        }
    }
    return cache;
}
} // namespace

std::shared_ptr<Commodity> Ship::FindNearestCommodity() {
    return NearestInCollectRange(*this, ObjectKind::Commodity, GNCCTimer, GNCCCache,
                                 [this](const Commodity& com) { return CanCollect(com, 2) != 0; });
}

// Rocks have their own timer and cache, so a search for goods cannot replace the rock found. Both
// searches wait for GNCCDelay.
std::shared_ptr<Ship> Ship::FindNearestMineable() {
    return NearestInCollectRange(*this, ObjectKind::Ship, GNCCMineTimer, GNCCMineCache,
                                 [this](const Ship& rock) { return CanMine(rock) != 0; });
}

// Answers from a table in which entry 0 means any type and entry t + 1 means type t, so shipType 4
// reads entry 5 and -1 asks whether the ship can mine at all. The table is rebuilt when the timer
// reaches HMIEDelay or the cache is empty; numbers outside it give 0.
uint8_t Ship::HasMiningItemFor(int32_t shipType) {
    const int32_t types = ShipTypes::TypeCount();
    if (HMIETimer >= General.HMIEDelay || HMIECache.empty()) {
        HMIETimer = 0;
        HMIECache.assign(static_cast<size_t>(types) + 1, 0);
        for (int32_t slot = 0; slot < SlotCount(); ++slot) {
            if (!SlotHasModes(slot)) continue;
            const UseModeRecord* mode = CurrentModeRecord(slot);
            // Only the mode a slot is currently set to counts, not the others its item offers.
            if (!mode || !TargetsBit(mode->AIItemUsage, 5)) continue;
            for (int32_t t = 0; t < types; ++t) {
                if (ListEntryOrDefault(mode->AIUsageWeaponAgainst, t) != 1) continue;
                HMIECache[static_cast<size_t>(t) + 1] = 1;
                HMIECache[0] = 1;
            }
        }
    }
    const int64_t entry = int64_t{shipType} + 1;
    if (entry < 0 || entry >= static_cast<int64_t>(HMIECache.size())) return 0;
    return HMIECache[static_cast<size_t>(entry)];
}

uint8_t Ship::CanMine(const Ship& other) {
    return TargetsTypeOf(other).AIMineable != 0 && HasMiningItemFor(other.TypeIndex) == 1 ? 1 : 0;
}

// Keeps a ranking of the stations that do not attack this ship's fraction and applies dockOnly and
// commodity afresh on each call, so one ranking serves different questions. The result is the
// first that passes, which need not be the nearest.
std::shared_ptr<Station> Ship::GetNearestFriendlyStation(uint8_t dockOnly, int32_t commodity) {
    if (GNFSTimer >= General.GNFSDelay || !GNFSCache) {
        GNFSTimer = 0;
        GNFSCache.reset();
        struct Ranked {
            int64_t Key;
            std::shared_ptr<Station> Target;
        };
        std::vector<Ranked> ranking;
        const TListArray<Station>& stations = Station::ActiveStationList;
        for (int32_t i = 0; i < stations.ItemCount; ++i) {
            const std::shared_ptr<Station>& station = stations.Items[static_cast<size_t>(i)];
            if (!station || FractionTypes::AttacksFraction(station->Fraction, Fraction) != 0) continue;
            ranking.push_back({ApproxDistance(TruncToInt(static_cast<double>(XPos) - station->XPos),
                                              TruncToInt(static_cast<double>(YPos) - station->YPos)),
                               station});
        }
        // The cache stays null here, so the next call ranks again without waiting for the timer.
        if (ranking.empty()) return nullptr;
        if (ranking.size() > 1) {
            std::stable_sort(ranking.begin(), ranking.end(),
                             [](const Ranked& a, const Ranked& b) { return a.Key < b.Key; });
            const auto n = static_cast<int32_t>(ranking.size());
            for (int32_t i = 0; i < n; ++i) {
                Ranked& r = ranking[static_cast<size_t>(i)];
                // The nearest station gets 100, the farthest 0, and the own fraction adds 25.
                // Among six stations the second nearest has 80, or 105 if it is of the own
                // fraction, and overtakes a foreign nearest one. A single station skips this, as n
                // - 1 would be 0.
                r.Key = Round((n - 1.0 - i) * 100.0 / (n - 1.0)) + (r.Target->Fraction == Fraction ? 25 : 0);
            }
            std::stable_sort(ranking.begin(), ranking.end(),
                             [](const Ranked& a, const Ranked& b) { return a.Key > b.Key; });
        }
        GNFSCache = TListArray<Station>::Create(10);
        for (Ranked& r : ranking)
            GNFSCache->AddLast(std::move(r.Target));
    }
    for (int32_t i = 0; i < GNFSCache->ItemCount; ++i) {
        const std::shared_ptr<Station>& station = GNFSCache->Items[static_cast<size_t>(i)];
        // A station that left the world since the ranking lands nobody.
        if (!station || station->Removed == 1) continue;
        if (dockOnly == 1 && StationTypes::RowOrEmpty(station->TypeIndex).IsDock == 0) continue;
        // A commodity of -1 asks for no trade; otherwise a station that cannot buy it is passed
        // over for the next in the ranking.
        if (commodity != -1 && !station->CanBuy(commodity, this)) continue;
        return station;
    }
    return nullptr;
}
