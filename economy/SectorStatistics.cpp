// What the rest of the game asks of a sector: its average stock and prices,
// its populations and ship counts per fraction and type, the fraction that
// dominates it and how strongly a fraction is present around a station. The
// answers are cached; cameras, the music, the demands, special events and the
// AI ask often.
#include "economy/Sector.h"

#include "core/Geometry.h"
#include "core/Settings.h"
#include "economy/SectorFigures.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"

#include <algorithm>
#include <cmath>

namespace {

size_t FractionRows() {
    return static_cast<size_t>(std::max(FractionTypes::TypeCount(), 0)) + 1;
}
size_t ShipTypeColumns() {
    return static_cast<size_t>(std::max(ShipTypes::TypeCount(), 0)) + 1;
}

using Matrix = std::vector<std::vector<int32_t>>;

Matrix ZeroMatrix() {
    return Matrix(FractionRows(), std::vector<int32_t>(ShipTypeColumns(), 0));
}

// Whether a cached answer is due: aged past its limit (the shorter one while
// the sector is abstract), never computed, or asked by a benchmark that
// wants it computed every time.
bool Due(float timer, bool computed, float limit, bool abstract, float abstractLimit) {
    return !computed || timer > limit || (abstract && timer > abstractLimit) ||
           Sector::RecomputeCachesAtEveryAsk;
}

// The live ships that count: no player flies them and their type is not one
// that folding lets vanish (SignificanceFlags bit 3).
template <class Visit> void VisitCountedShips(const TListArray<GameObject>& objects, Visit&& visit) {
    for (int32_t i = 0; i < objects.ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = objects.Items[static_cast<size_t>(i)];
        if (!obj || obj->Removed == 1 || obj->GetObjectKind() != ObjectKind::Ship ||
            obj->GetControllingPlayer())
            continue;
        if (!ShipTypes::HasRow(obj->TypeIndex) ||
            (ShipTypes::Types[static_cast<size_t>(obj->TypeIndex)].SignificanceFlags & 8) != 0)
            continue;
        visit(*obj);
    }
}

// A ship of no fraction counts in the totals only.
size_t FractionIndex(int32_t fraction) {
    return FractionTypes::HasRow(fraction) ? static_cast<size_t>(fraction) + 1 : 0;
}

void CountShip(Matrix& m, const GameObject& ship) {
    const size_t f = FractionIndex(ship.Fraction), t = static_cast<size_t>(ship.TypeIndex) + 1;
    AddSaturating(m[0][0], 1);
    AddSaturating(m[0][t], 1);
    if (f == 0) return;
    AddSaturating(m[f][0], 1);
    AddSaturating(m[f][t], 1);
}

// A weight that falls with the distance, at most 100 within a hundredth of
// GENERAL SectorSize; none for a size that is not above 0.
double Nearness(double distance) {
    const double size = General.SectorSize;
    if (!(size > 0)) return 0;
    return size / std::max(size / 100, distance);
}

} // namespace

// ---- Averages ----

int32_t Sector::StationSharePrice(int32_t com, bool sell) const {
    if (!CommodityTypes::HasRow(com)) return 0;
    const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(com)];
    const int32_t stations = ListEntryOrDefault(TradeStationNum, com);
    if (row.DynamicPrice == 2 && stations != 0) {
        const int32_t share = TruncToInt(static_cast<double>(ListEntryOrDefault(Count, com)) / stations);
        return Station::CalcDynamicPrice(com, share, 0, sell ? 0 : 1, sell ? 1 : 0, 1.0f);
    }
    const double middle = (static_cast<double>(row.MinPrice) + row.MaxPrice) / 2.0;
    return Round(sell ? middle * row.SellPriceMult : middle);
}

namespace {

enum class Average : uint8_t { Count, Price, SellPrice };

} // namespace

// One average of com: over the live sector's stations whose type trades it,
// or the abstract sector's stock as its trading stations would hold it.
static float SectorAverage(const Sector& s, int32_t com, Average kind) {
    double sum = 0;
    int64_t n = 0;
    if (s.UpdateState == 1) {
        for (int32_t i = 0; i < s.Stations.ItemCount; ++i) {
            const std::shared_ptr<Station>& station = s.Stations.Items[static_cast<size_t>(i)];
            if (!station || (TypeTradeMode(*station, com) & 3) == 0) continue;
            switch (kind) {
            case Average::Count:
                sum += ListEntryOrDefault(station->Count, com);
                break;
            case Average::Price:
                sum += station->GetPrice(com, 0, 1, 0, 1);
                break;
            case Average::SellPrice:
                sum += station->GetPrice(com, 0, 0, 1, 1);
                break;
            }
            ++n;
        }
    } else {
        // An abstract sector that names no trading station stands for none.
        const int32_t stations = ListEntryOrDefault(s.TradeStationNum, com);
        if ((ListEntryOrDefault(s.TradeMode, com) & 3) == 0 || stations <= 0) return 0;
        if (kind == Average::Count) {
            sum = Round(ListEntryOrDefault(s.Count, com));
            n = stations;
        } else {
            sum = s.StationSharePrice(com, kind == Average::SellPrice);
            n = 1;
        }
    }
    if (n == 0) return 0;
    return static_cast<float>(n == 1 ? sum : sum / static_cast<double>(n));
}

namespace {

float Cached(const Sector& s, int32_t com, std::vector<int32_t>& timers, std::vector<float>& cache,
             float delay, Average kind) {
    if (!CommodityTypes::HasRow(com)) return 0;
    const auto c = static_cast<size_t>(com);
    // A commodity type added after the sector was made is due at once.
    if (c >= timers.size()) timers.resize(c + 1, TruncToInt(delay));
    if (c >= cache.size()) cache.resize(c + 1, 0.0f);
    // Not below the delay; a delay that is not a number keeps no cache.
    if (!(static_cast<float>(timers[c]) < delay) || Sector::RecomputeCachesAtEveryAsk) {
        timers[c] = 0;
        cache[c] = SectorAverage(s, com, kind);
    }
    return cache[c];
}

} // namespace

float Sector::GetAverageCommodityCount(int32_t com) const {
    return Cached(*this, com, AvgCountTimer, AvgCountCache, General.AverageCommodityCountDelay,
                  Average::Count);
}

float Sector::GetAverageCommodityPrice(int32_t com) const {
    return Cached(*this, com, AvgPriceTimer, AvgPriceCache, General.AverageCommodityPriceDelay,
                  Average::Price);
}

float Sector::GetAverageCommoditySellPrice(int32_t com) const {
    return Cached(*this, com, AvgSellPriceTimer, AvgSellPriceCache, General.AverageCommoditySellPriceDelay,
                  Average::SellPrice);
}

// ---- Ship statistics ----

const std::vector<int32_t>& Sector::GetPopulationTable() const {
    if (!Due(PopulationTableTimer, !PopulationTableCache.empty(), General.SCGDelay, UpdateState == 0,
             General.SCGDelay / 10))
        return PopulationTableCache;
    PopulationTableTimer = 0;
    if (UpdateState == 0) {
        PopulationTableCache.assign(FractionRows(), 0);
        for (size_t f = 0; f < PopulationTableCache.size(); ++f)
            PopulationTableCache[f] = ListEntryOrDefault(Population, static_cast<int32_t>(f));
        return PopulationTableCache;
    }
    PopulationTableCache.assign(FractionRows(), 0);
    VisitCountedShips(AllObjects, [&](const GameObject& ship) {
        const int32_t people = ShipTypes::Types[static_cast<size_t>(ship.TypeIndex)].PopulationCount;
        AddSaturating(PopulationTableCache[0], people);
        if (const size_t f = FractionIndex(ship.Fraction); f != 0)
            AddSaturating(PopulationTableCache[f], people);
    });
    return PopulationTableCache;
}

const std::vector<std::vector<int32_t>>& Sector::GetFractionShipCounts() const {
    if (!Due(FractionShipCountsTimer, !FractionShipCountsCache.empty(), General.SCGDelay, UpdateState == 0,
             General.SCGDelay / 5))
        return FractionShipCountsCache;
    FractionShipCountsTimer = 0;
    FractionShipCountsCache = ZeroMatrix();
    if (UpdateState == 0) {
        for (size_t f = 0; f < FractionShipCountsCache.size(); ++f)
            for (size_t t = 0; t < FractionShipCountsCache[f].size(); ++t)
                FractionShipCountsCache[f][t] =
                    MatrixValue(ShipCount, static_cast<int64_t>(f), static_cast<int64_t>(t));
        return FractionShipCountsCache;
    }
    VisitCountedShips(AllObjects, [&](const GameObject& ship) { CountShip(FractionShipCountsCache, ship); });
    return FractionShipCountsCache;
}

const std::vector<std::vector<int32_t>>& Sector::GetShipTypeCounts() const {
    if (!Due(ShipTypeCountsTimer, !ShipTypeCountsCache.empty(), General.SCGDelay / 2, UpdateState == 0,
             General.SCGDelay / 10))
        return ShipTypeCountsCache;
    ShipTypeCountsTimer = 0;
    if (UpdateState == 0) {
        // The ships passing through on a delivery do not count.
        ShipTypeCountsCache = GetFractionShipCounts();
        for (size_t f = 1; f < ShipTypeCountsCache.size(); ++f)
            for (size_t t = 1; t < ShipTypeCountsCache[f].size(); ++t) {
                // No more pass through than are here (a fight may have
                // taken one on its way).
                const int32_t transit =
                    std::clamp(GetTransitShipCount(static_cast<int32_t>(f) - 1, static_cast<int32_t>(t) - 1),
                               0, std::max(ShipTypeCountsCache[f][t], 0));
                if (transit == 0) continue;
                for (auto [row, column] : {std::pair{f, t}, std::pair{f, size_t{0}}, std::pair{size_t{0}, t},
                                           std::pair{size_t{0}, size_t{0}}})
                    AddSaturating(ShipTypeCountsCache[row][column], -int64_t{transit});
            }
        return ShipTypeCountsCache;
    }
    ShipTypeCountsCache = ZeroMatrix();
    VisitCountedShips(AllObjects, [&](const GameObject& ship) {
        if (!ship.BoundForOtherSector()) CountShip(ShipTypeCountsCache, ship);
    });
    return ShipTypeCountsCache;
}

std::vector<int32_t> Sector::AddPopulationWeights(const std::vector<std::vector<int32_t>>& counts) {
    std::vector<int32_t> table(FractionRows(), 0);
    for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t) {
        const int64_t people = ShipTypes::Types[static_cast<size_t>(t)].PopulationCount;
        AddSaturating(table[0], int64_t{MatrixValue(counts, 0, int64_t{t} + 1)} * people);
        for (size_t f = 1; f < table.size(); ++f)
            AddSaturating(table[f],
                          int64_t{MatrixValue(counts, static_cast<int64_t>(f), int64_t{t} + 1)} * people);
    }
    return table;
}

int32_t Sector::GetDominatingFraction() const {
    const std::vector<int32_t>& population = GetPopulationTable();
    // Reused between asks: the sector trade asks this for every demand it ranks.
    thread_local std::vector<int64_t> score;
    score.assign(static_cast<size_t>(std::max(FractionTypes::TypeCount(), 0)), 0);
    for (size_t f = 0; f < score.size(); ++f)
        score[f] = ListEntryOrDefault(population, static_cast<int32_t>(f) + 1);
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<Station>& station = Stations.Items[static_cast<size_t>(i)];
        // A station of no fraction counts for nobody.
        if (station && FractionTypes::HasRow(station->Fraction))
            ++score[static_cast<size_t>(station->Fraction)];
    }
    int32_t best = -1;
    int64_t bestScore = 0;
    for (size_t f = 0; f < score.size(); ++f)
        if (score[f] > bestScore) {
            best = static_cast<int32_t>(f);
            bestScore = score[f];
        }
    return best;
}

// ---- A fraction's weight around a station ----

float Sector::GetLocalFractionMult(const Station& station, int32_t fraction) const {
    const double base = General.SectorDefaultLocalFractionMult;
    if (fraction == station.Fraction) {
        int64_t m = 0;
        for (int32_t i = 0; i < Stations.ItemCount; ++i) {
            const std::shared_ptr<Station>& s = Stations.Items[static_cast<size_t>(i)];
            if (s && s->Fraction == fraction) ++m;
        }
        if (m == 0) return 1;
        return static_cast<float>(std::min(1.0, 1.0 / static_cast<double>(m) + base));
    }
    double own = 0, all = 0;
    const auto weigh = [&](double distance, bool ofFraction) {
        const double w = Nearness(distance);
        all += w;
        if (ofFraction) own += w;
    };
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<Station>& s = Stations.Items[static_cast<size_t>(i)];
        if (!s || s.get() == &station) continue;
        weigh(GetDistance(station.XPos, station.YPos, s->XPos, s->YPos), s->Fraction == fraction);
    }
    // The neighbours right, left, below and above, by the station's distance
    // to the edge it shares with each.
    const double x = station.XPos, y = station.YPos;
    struct Neighbour {
        int32_t column, row;
        double distance;
    };
    const Neighbour neighbours[] = {
        {Column + 1, Row, std::fabs(x - SectorGrid::SectorToWorldX(Column + 1))},
        {Column - 1, Row,
         std::fabs(x - (static_cast<double>(SectorGrid::SectorToWorldX(Column - 1)) + SectorGridSize))},
        {Column, Row + 1, std::fabs(y - SectorGrid::SectorToWorldY(Row + 1))},
        {Column, Row - 1,
         std::fabs(y - (static_cast<double>(SectorGrid::SectorToWorldY(Row - 1)) + SectorGridSize))},
    };
    for (const Neighbour& n : neighbours) {
        const std::shared_ptr<Sector> sector = SectorGrid::GetSector(n.column, n.row);
        if (!sector) continue;
        const int32_t holder = sector->GetDominatingFraction();
        if (holder != -1) weigh(n.distance, holder == fraction);
    }
    return static_cast<float>(std::min(1.0, base + own / std::max(1.0, all)));
}
