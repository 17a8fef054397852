// The abstract sector's own life: its stock follows the folded stations'
// production toward their targets, its stations run their events and build
// ships, and hostile fractions' counted ships fight, their wrecks settling
// with the stock.
#include "economy/Sector.h"

#include "core/Geometry.h"
#include "core/LentList.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/SectorFigures.h"
#include "economy/Station.h"
#include "types/CommodityTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

int32_t PopulationCountOf(int32_t shipType) {
    return ShipTypes::RowOrEmpty(shipType).PopulationCount;
}

// The half-sum of a pair from data (a range's two ends), as a real.
double Middle(int64_t first, int64_t second) {
    return static_cast<double>(first + second) / 2.0;
}

// A footprint or hold side below one cell counts as one: nothing is smaller
// than a cell, and nothing divides by zero.
double Side(double side) {
    return side >= 1 ? side : 1.0;
}

// A 64-bit amount as an argument of Rand.
} // namespace

void Sector::Produce() {
    const int64_t stations = Stations.ItemCount;
    // Read once: a store to a stock could be the frame multiplier as far as
    // the compiler knows, which would have it read again for every good.
    const double timeMult = fTimeMult;
    // One good's new stock from its figures.
    const auto produced = [stations, timeMult](double production, int64_t withTarget, double stock,
                                               double ideal) {
        double rate = production;
        const bool full =
            withTarget == 0 || (production > 0 && stock < ideal) || (production < 0 && stock > ideal);
        if (!full) {
            // The stock has reached the targets: only the stations without a
            // target go on. Targets but no station (a map can say so) leave
            // nobody producing.
            rate = stations > 0
                       ? production * static_cast<double>(std::max<int64_t>(stations - withTarget, 0)) /
                             static_cast<double>(stations)
                       : 0.0;
        }
        // A consumption takes what is there: the stock stops at 0 and the
        // shortage shows as the sector's demand.
        const double next = stock + FiniteOrZero(rate * timeMult);
        return next < 0 ? std::min(stock, 0.0) : next;
    };
    // Every abstract sector runs this for every good every frame. A good
    // that every figure list covers (the usual case) is read in place,
    // without a bounds test per read, and a rate of 0 or one that is not
    // finite (which counts as 0) is told by its bits: a magnitude of 0 turns
    // into the largest number here. One beyond a list reads 0 there and
    // grows the stock. The results are the same either way.
    const size_t covered = std::min({Count.size(), Production.size(), IdealStationNum.size(), IdealCount.size()});
    for (const int32_t c : SectorGoods()) {
        const auto i = static_cast<size_t>(c);
        if (i < covered) {
            const float rate = Production[i];
            if ((std::bit_cast<uint32_t>(rate) & 0x7fffffffU) - 1U >= std::bit_cast<uint32_t>(FLT_MAX)) continue;
            StoreCount(Count[i], produced(rate, IdealStationNum[i], Count[i], IdealCount[i]));
            continue;
        }
        const double production = FiniteOrZero(ListEntryOrDefault(Production, c));
        if (production == 0) continue;
        const double value = produced(production, ListEntryOrDefault(IdealStationNum, c),
                                      ListEntryOrDefault(Count, c), ListEntryOrDefault(IdealCount, c));
        StoreCount(CellOf(Count, c), value);
    }
}


void Sector::UpdateAbstractStations() {
    // Last to first, each station of this frame once, whatever a station's
    // events do to the list: from the first station that could change it,
    // the rest of the walk goes over a copy. Before that the list is the
    // frame's own, so most folded sectors (stations that keep to themselves)
    // copy no shared pointers, whose counts are lines of their own under
    // load. The copy's storage is lent.
    const float step = FrameTimerStep();
    for (int32_t i = Stations.ItemCount - 1; i >= 0; --i) {
        Station* station = Stations.Items[static_cast<size_t>(i)].get();
        if (!station) continue;
        // Most folded stations only age their clocks.
        if (station->AgeIdleClocks(step)) continue;
        if (!station->KeepsToItself()) {
            LentList<std::shared_ptr<Station>> lent;
            std::vector<std::shared_ptr<Station>>& stations = *lent;
            stations.assign(Stations.Items.begin(), Stations.Items.begin() + i + 1);
            for (auto it = stations.rbegin(); it != stations.rend(); ++it) {
                Station* held = it->get();
                if (!held) continue;
                held->UpdateSpecialEvents(this);
                // Its events removed it: it builds nothing any more.
                if (held->Removed == 1) continue;
                held->UpdateShipProduction();
            }
            return;
        }
        station->UpdateSpecialEvents(this);
        if (station->Removed == 1) continue;
        station->UpdateShipProduction();
    }
}

void Sector::SimulateFight() {
    const int32_t fractions = FractionTypes::TypeCount();
    // Each unordered pair fights at most once a run.
    std::vector<uint8_t> done(static_cast<size_t>(fractions) * static_cast<size_t>(fractions), 0);
    const auto pair = [&](int32_t a, int32_t b) -> uint8_t& {
        return done[static_cast<size_t>(a) * static_cast<size_t>(fractions) + static_cast<size_t>(b)];
    };
    // The losses: d of the loser's population at most, then e of the
    // winner's, bounded by what is left of the loser (e may be below 1 and
    // then kills nothing; Rand takes its bounds in either order).
    const auto battle = [&](int32_t loser, int32_t winner, int64_t margin) {
        const int64_t d = std::max<int64_t>(margin / 2, 1);
        KillShips(loser, Rand(SaturateToInt(std::max<int64_t>(1, d / 4)), SaturateToInt(d)), true);
        const int64_t e = std::min<int64_t>(margin / 4, int64_t{GetPopulation(loser)} - margin / 2);
        KillShips(winner, Rand(SaturateToInt(std::max<int64_t>(1, e / 4)), SaturateToInt(e)), true);
    };
    for (int32_t a = 0; a < fractions; ++a)
        for (int32_t b = 0; b < fractions; ++b) {
            if (pair(a, b) == 1 || FractionTypes::AttacksFraction(a, b) == 0 || GetPopulation(a) == 0 ||
                GetShipCount(b, -1) == 0)
                continue;
            pair(a, b) = pair(b, a) = 1;
            const int32_t popA = GetPopulation(a);
            const int64_t strengthA = Rand(popA / 4, popA);
            const int32_t popB = GetPopulation(b);
            const int64_t strengthB = Rand(popB / 4, popB);
            if (strengthA > strengthB) {
                battle(b, a, strengthA - strengthB);
            } else if (strengthA < strengthB) {
                battle(a, b, strengthB - strengthA);
            } else {
                KillShips(b, Rand(1, 3), true);
                KillShips(a, Rand(1, 3), true);
            }
        }
}

bool Sector::KillShips(int32_t fraction, int32_t n, bool restrictBig) {
    if (GetPopulation(fraction) == 0 || n < 1) return false;
    struct Candidate {
        int32_t Key;
        int32_t ShipType;
    };
    // The types whose population is nearest n first; a type above n falls
    // back faster than one below it.
    std::vector<Candidate> candidates;
    const double wanted = n;
    for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t) {
        if (GetShipCount(fraction, t) == 0) continue;
        const double p = PopulationCountOf(t);
        const double below = std::trunc(150 - 50 * std::fabs(std::min(p, wanted) - wanted) / wanted);
        const double key = std::trunc(below - 100 * std::fabs(std::max(p, wanted) - wanted) / wanted);
        candidates.push_back({TruncToInt(key), t});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& x, const Candidate& y) { return x.Key > y.Key; });
    const int64_t popStart = GetPopulation(fraction);
    const auto killed = [&] { return popStart - GetPopulation(fraction); };
    while (!candidates.empty() && killed() < n && GetShipCount(fraction, -1) != 0) {
        // In the better half of the list, leaning toward its head.
        const double first = Rnd(0, 1);
        const double second = Rnd(0.5f, 1);
        const auto i = static_cast<size_t>(
            std::clamp(Round((static_cast<double>(candidates.size()) - 1) / 2.0 * first * second), 0,
                       static_cast<int32_t>(candidates.size()) - 1));
        const int32_t t = candidates[i].ShipType;
        const bool tooBig = restrictBig && PopulationCountOf(t) >= 2 * (int64_t{n} - killed());
        if (tooBig || !RemoveAbstractShip(fraction, t))
            candidates.erase(candidates.begin() + static_cast<ptrdiff_t>(i));
    }
    return true;
}

bool Sector::RemoveAbstractShip(int32_t fraction, int32_t shipType) {
    // Fewer than none would never run out: the kill loops could go on for ever.
    if (GetShipCount(fraction, shipType) <= 0) return false;
    AddShipCount(fraction, shipType, -1);
    const ShipRow& type = ShipTypes::RowOrEmpty(shipType);
    const double chance = FiniteOrZero(type.SectorDeathComExitChance);
    if (!(chance > 0)) return true;

    const bool trades = (ListEntryOrDefault(type.DefaultAI, fraction) >> 1 & 1) != 0;
    const double holdWidth = Side(FiniteOrZero(type.SectorSimCargoWidth));
    const double holdHeight = Side(FiniteOrZero(type.SectorSimCargoHeight));
    // The share of the hold a new ship of the type leaves free; computed once,
    // when the first good asks for it.
    std::optional<double> freeHold;
    const auto freeShare = [&] {
        if (!freeHold) {
            double used = 0;
            for (int32_t k = 0; k < CommodityTypes::TypeCount(); ++k) {
                const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(k)];
                const std::array<int32_t, 2> content =
                    static_cast<size_t>(k) < type.DefaultCargoContent.size()
                        ? type.DefaultCargoContent[static_cast<size_t>(k)]
                        : std::array<int32_t, 2>{0, 0};
                used += Round(Side(row.CargoWidth) * Side(row.CargoHeight) * Middle(content[0], content[1]));
            }
            freeHold = 1 - std::min(1.0, used / (holdWidth * holdHeight));
        }
        return *freeHold;
    };

    std::vector<double> loss(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0.0);
    for (int32_t c : SectorGoods()) {
        const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(c)];
        double v = FiniteOrZero(ListEntryOrDefault(type.SectorSimTotalEquip, c));
        // A trader also stood for a share of its hold of each trade good that
        // was here; with none here there is no share.
        if (trades && ComTypeTradeCount > 0 && IsSysType(c, CommodityTypes::SysCommodity))
            v += freeShare() * std::floor(holdWidth / Side(row.CargoWidth)) *
                 std::floor(holdHeight / Side(row.CargoHeight)) / (2.0 * ComTypeTradeCount);
        const double exits = static_cast<double>(row.CargoExitChance) + row.EquipExitChance;
        // What the wreck does not let out is destroyed.
        loss[static_cast<size_t>(c)] += FiniteOrZero(v * (1 - chance * exits / 200));
        if (row.DestroyedVersion != 0) {
            const int64_t d = int64_t{row.DestroyedVersion} - 1;
            const double destExits = static_cast<double>(row.DestCargoExitChance) + row.DestEquipExitChance;
            if (d >= 0 && d < static_cast<int64_t>(loss.size()))
                loss[static_cast<size_t>(d)] -=
                    FiniteOrZero(v * chance * std::max(0.0, destExits - exits * chance) / 200);
        }
    }
    // A gain for a destroyed version outside the sector goods is not kept.
    // A loss takes what is there: a death never makes goods, not even out of
    // a stock below 0.
    for (int32_t c : SectorGoods()) {
        const double old = ListEntryOrDefault(Count, c), lost = loss[static_cast<size_t>(c)];
        StoreCount(CellOf(Count, c), lost > 0 ? std::max(old - lost, std::min(old, 0.0)) : old - lost);
    }
    for (int32_t c : SectorGoods()) {
        const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(c)];
        const int32_t debrisMin = ListEntryOrDefault(type.DebrisListMin, c);
        const int32_t debrisMax = ListEntryOrDefault(type.DebrisListMax, c);
        if (debrisMin == 0 && debrisMax == 0) continue;
        const double debris = chance * Middle(debrisMin, debrisMax) *
                              Middle(row.FloatingRealComCountMin, row.FloatingRealComCountMax);
        StoreCount(CellOf(Count, c), ListEntryOrDefault(Count, c) + FiniteOrZero(debris));
    }
    return true;
}
