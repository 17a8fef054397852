// Trade between sectors: what a sector lacks (goods, ships), the transfers it
// plans to the sectors that ask, and the steps those transfers take on the
// grid's clocks.
#include "core/Geometry.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorDistance.h"
#include "economy/SectorFigures.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "economy/Vessel.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Bit 1 of a type's default additional behaviour: its ships may be sent
// among the fraction's enemies.
constexpr int32_t kGoesAmongEnemies = 1;

bool Bit(int32_t bits, int32_t bit) {
    return (bits >> bit & 1) != 0;
}

bool Attacks(int32_t a, int32_t b) {
    return FractionTypes::AttacksFraction(a, b) != 0;
}

int32_t DefaultAI(int32_t shipType, int32_t fraction) {
    return ListEntryOrDefault(ShipTypes::RowOrEmpty(shipType).DefaultAI, fraction);
}

int32_t DefaultBehaviour(int32_t shipType, int32_t fraction) {
    return ListEntryOrDefault(ShipTypes::RowOrEmpty(shipType).DefaultAdditionalBehaviour, fraction);
}

bool IsLive(const Sector& sector, uint8_t mode) {
    return mode == 255 ? sector.UpdateState == 1 : mode == 1;
}

// The sector's average stock over the average of every trading station. With
// no stock anywhere the two stand level; stock here and none elsewhere is a
// surplus beyond every threshold.
double StockRatio(const Sector& sector, int32_t com) {
    const double here = sector.GetAverageCommodityCount(com);
    const double all = Station::GetAverageCommodityCount(com);
    if (all == 0) return here == 0 ? 1.0 : std::numeric_limits<double>::infinity();
    return here / all;
}

// The score of a hold for an amount: 150 for a perfect fit, less for room to
// spare and twice as much less for room lacking.
int32_t FitScore(int32_t cap, int32_t amount) {
    const double a = amount;
    const double over = std::abs(static_cast<double>(std::max(cap, amount)) - a);
    const double under = std::abs(static_cast<double>(std::min(cap, amount)) - a);
    return 150 - Round(50 * over / a) - Round(100 * under / a);
}

template <class T> void SortByKeyDescending(std::vector<T>& items) {
    std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return a.first > b.first; });
}

std::vector<std::shared_ptr<Vessel>> ShipsOf(const Sector& sector) {
    std::vector<std::shared_ptr<Vessel>> ships;
    ships.reserve(static_cast<size_t>(std::max(sector.AllObjects.ItemCount / 2, 2)));
    for (int32_t i = 0; i < sector.AllObjects.ItemCount; ++i) {
        const std::shared_ptr<GameObject>& obj = sector.AllObjects.Items[static_cast<size_t>(i)];
        if (obj && obj->Removed == 0 && obj->GetObjectKind() == ObjectKind::Ship)
            ships.push_back(std::static_pointer_cast<Vessel>(obj));
    }
    return ships;
}

// What an abstract carrier stands for per sector good: its equipment, and the
// goods of the transfer.
std::vector<double> Load(int32_t shipType, int32_t com, int32_t amount) {
    const ShipRow& row = ShipTypes::RowOrEmpty(shipType);
    // Sized once: thousands of transfers run in the frame the grid's clock
    // comes round, each with its load.
    size_t size = 0;
    for (int32_t k : SectorGoods())
        size = std::max(size, static_cast<size_t>(k) + 1);
    std::vector<double> load(size, 0.0);
    for (int32_t k : SectorGoods()) {
        load[static_cast<size_t>(k)] = FiniteOrZero(ListEntryOrDefault(row.SectorSimTotalEquip, k)) +
                                       (k == com ? static_cast<double>(amount) : 0.0);
    }
    return load;
}

void LowerTransit(Sector& sector, int32_t fraction, int32_t shipType) {
    if (fraction < 0 || shipType < 0) return;
    if (sector.GetTransitShipCount(fraction, shipType) > 0)
        --MatrixCell(sector.TransitShipCount, static_cast<size_t>(fraction), static_cast<size_t>(shipType));
}

// A live sector hands a schedule to the first of its ranked ships that
// takes it; false when it has no ship to ask.
template <class Take> bool FirstThatTakes(const Sector::RankedShips& ranked, Take take) {
    if (ranked.empty()) return false;
    for (const auto& entry : ranked)
        if (take(entry.second)) break;
    return true;
}

// What ranking a ship demand reads, asked for in steps ahead of its turn,
// each step's addresses in the lines the step before asked for: step 1 the
// sector's own lines (its place and state, its population cache and its
// stations) and the count before it that a lock takes (a sector is made
// together with its count); step 2 its population table and station list;
// step 3 its stations' fractions. A sector is followed only while it stands.
void PrefetchShipDemand(const ShipDemand& demand, int step) {
    const auto* sector = static_cast<const Sector*>(demand.OwnerAddress);
    if (!sector) return;
    if (step == 1) {
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(sector) - sizeof(int64_t)));
        __builtin_prefetch(&sector->Column);
        __builtin_prefetch(&sector->Stations);
        __builtin_prefetch(&sector->PopulationTableCache);
        return;
    }
    if (demand.OwnerSector.expired()) return;
    if (step == 2) {
        if (!sector->PopulationTableCache.empty()) __builtin_prefetch(sector->PopulationTableCache.data());
        if (!sector->Stations.Items.empty()) __builtin_prefetch(sector->Stations.Items.data());
        return;
    }
    for (int32_t i = 0; i < sector->Stations.ItemCount; ++i)
        if (const Station* station = sector->Stations.Items[static_cast<size_t>(i)].get())
            __builtin_prefetch(&station->Fraction);
}

// Newest first; the list is empty afterwards.
template <class Schedule, class Execute>
void ExecuteNewestFirst(TListArray<Schedule>& list, Execute execute) {
    const std::vector<std::shared_ptr<Schedule>> schedules = list.ToArray();
    for (auto it = schedules.rbegin(); it != schedules.rend(); ++it)
        execute(*it);
    list.Clear();
}

} // namespace

// ---- Demands ----

bool Sector::UpdateCommodityDemand(uint8_t mode) {
    const bool live = IsLive(*this, mode);
    const std::shared_ptr<Sector> self = shared_from_this();
    ShipDemand::Remove(-1, 1, this);
    for (int32_t g : SectorGoods()) {
        uint8_t trade = 0;
        float production = 0;
        TradeFigures(g, live, trade, production);
        const double r = StockRatio(*this, g);
        if (r <= 0.8 && (trade & 2) != 0 && production <= 0) {
            const int32_t level = r <= 0.2 ? 3 : r <= 0.4 ? 2 : r <= 0.6 ? 1 : 0;
            CommodityDemand::Set(g, self, level);
            continue;
        }
        CommodityDemand::Remove(g, this);
        const bool exports = r >= 1.2 || (!live && ListEntryOrDefault(Count, g) > 0 && (trade & 3) == 0);
        if (!exports) continue;
        // The highest key wins; among equal keys the demand listed first, as
        // a stable ranking of the list would give it. Only this sector's own
        // records come and go during the walk (it drops its record of a good
        // before it exports that good), and they are never candidates.
        std::shared_ptr<Sector> best;
        int32_t bestKey = 0;
        if (g < 0) continue;
        const SectorDistanceFrom from(Column, Row);
        const std::vector<CommodityDemandEntry>& asking = CommodityDemand::OfGood(g);
        // The records lie anywhere in memory: each is asked for a few
        // entries ahead, so that their loads overlap.
        constexpr size_t kAhead = 8;
        for (size_t i = 0; i < asking.size(); ++i) {
            if (i + kAhead < asking.size()) __builtin_prefetch(asking[i + kAhead].Demand);
            const CommodityDemandEntry& entry = asking[i];
            if (entry.Owner == this) continue;
            const double distance = from.To(entry.Column, entry.Row);
            const int32_t key = TruncToInt(entry.Demand->DemandUrge * 10.0 - 100.0 * distance);
            if (best && key <= bestKey) continue;
            // Whether the sector still stands is asked only of a record that
            // would win: one that is gone or destroyed is passed over.
            std::shared_ptr<Sector> owner = entry.Demand->OwnerSector.lock();
            if (!owner || owner->Destroyed != 0) continue;
            bestKey = key;
            best = std::move(owner);
        }
        if (best) CreateSendComSchedule(g, best, mode);
    }
    return true;
}

void Sector::TradeFigures(int32_t com, bool live, uint8_t& trade, float& production) const {
    trade = 0;
    production = 0;
    if (!live) {
        trade = ListEntryOrDefault(TradeMode, com);
        production = ListEntryOrDefault(Production, com);
        return;
    }
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<Station>& station = Stations.Items[static_cast<size_t>(i)];
        if (!station) continue;
        const uint8_t mode = TypeTradeMode(*station, com);
        if ((mode & 3) == 0) continue;
        production += StationProductionRate(station->TypeIndex, com);
        trade |= mode;
    }
}

std::shared_ptr<SendComSchedule> Sector::CreateSendComSchedule(int32_t com, const std::shared_ptr<Sector>& target,
                                                               uint8_t mode) {
    if (!target || !CommodityTypes::HasRow(com)) return nullptr;
    const bool live = IsLive(*this, mode);
    uint8_t trade = 0;
    float production = 0;
    TradeFigures(com, live, trade, production);
    int32_t amount = 0;
    if ((trade & 1) != 0)
        amount = Round((static_cast<double>(GetAverageCommodityCount(com)) -
                        static_cast<double>(Station::GetAverageCommodityCount(com))) /
                       2);
    else if ((trade & 2) == 0 && !live)
        amount = TruncToInt(ListEntryOrDefault(Count, com));
    if (amount <= 0) return nullptr;

    const std::vector<std::vector<int32_t>>& counts = GetShipTypeCounts();
    const int32_t there = target->GetDominatingFraction(), here = GetDominatingFraction();
    struct Carrier {
        int32_t score, fraction, type, cap;
    };
    std::vector<std::pair<int32_t, Carrier>> carriers;
    for (int32_t f = 0; f < FractionTypes::TypeCount(); ++f) {
        if (MatrixValue(counts, int64_t{f} + 1, 0) == 0) continue;
        int32_t e = 0;
        if (there != -1 && Attacks(there, f)) {
            // Both ends hostile: nobody of that fraction goes.
            if (here != -1 && Attacks(here, f)) continue;
            e = -1;
        } else if (here != -1 && Attacks(here, f)) {
            e = 1;
        }
        for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t) {
            if (MatrixValue(counts, int64_t{f} + 1, int64_t{t} + 1) == 0) continue;
            if (!Bit(DefaultAI(t, f), ShipAI::Trade) ||
                !Bit(DefaultBehaviour(t, f), ShipBehaviour::IntersectorDelivery))
                continue;
            const ShipRow& row = ShipTypes::Types[static_cast<size_t>(t)];
            const int32_t cap = HoldCapacity(row.SectorSimCargoWidth, row.SectorSimCargoHeight, com);
            const int32_t score = CarrierScore(cap, amount, e, row.MaxSpeed);
            carriers.push_back({score, {score, f, t, cap}});
        }
    }
    if (carriers.empty()) {
        ShipDemand::Add(-1, 1, shared_from_this());
        return nullptr;
    }
    SortByKeyDescending(carriers);
    const Carrier& best = carriers.front().second;
    const int32_t n = std::min(amount, best.cap);
    if (n <= 0) return nullptr;
    auto schedule = std::make_shared<SendComSchedule>();
    schedule->TargetSector = target;
    schedule->ComType = com;
    schedule->Amount = n;
    schedule->ShipType = best.type;
    schedule->Fraction = best.fraction;
    schedule->SourceSector = shared_from_this();
    SendComScheduleList.AddLast(schedule);
    return schedule;
}

int32_t Sector::CarrierScore(int32_t cap, int32_t amount, int32_t enmity, float maxSpeed) {
    const int32_t fit = FitScore(cap, amount) + 50 * enmity;
    return TruncToInt(fit + static_cast<double>(General.SectorISTSpeedValue) * maxSpeed);
}

float Sector::ShipDemandHeadStart(double r) {
    const double ahead = std::pow(std::max(0.0, r - 1.2) * 100, static_cast<double>(General.SectorSDSimDelayDec));
    return static_cast<float>(std::min(ahead, 100.0) / 100);
}

int32_t Sector::HoldCapacity(double width, double height, int32_t com) {
    const CommodityRow& row = CommodityTypes::RowOrEmpty(com);
    const auto side = [](double hold, int32_t footprint) {
        if (!(hold > 0)) return 0.0;
        return std::floor(hold / std::max(footprint, 1));
    };
    const double w = side(width, row.CargoWidth), h = side(height, row.CargoHeight);
    if (w == 0 || h == 0) return 0;
    return TruncToInt(w * h);
}

float Sector::UpdateShipDemand(uint8_t /*mode*/) {
    const std::shared_ptr<Sector> self = shared_from_this();
    double r = 1.0;
    const int32_t stations = Stations.ItemCount;
    if (stations == 0) {
        r = Rand(0, 3) == 0 ? 1.0 : 1.2;
    } else {
        const double populated = PopulatedSectorCount, population = Vessel::Population();
        const double allStations = Station::AllStationList.ItemCount;
        // Without any population (or any populated sector) this sector stands
        // at the average.
        if (populated > 0 && population > 0 && allStations > 0) {
            const double here = ListEntryOrDefault(GetPopulationTable(), 0);
            r = here / (stations / (allStations / populated)) / (population / populated);
        }
    }

    const std::vector<std::vector<int32_t>> counts = GetShipTypeCounts();
    if (r <= 0.7) {
        ShipDemand::Add(-1, 0, self);
    } else {
        ShipDemand::Remove(-1, 0, this);
        if (r >= 1.2 && MatrixValue(counts, 0, 0) > 0) ServeShipDemands(counts);
    }

    // Now and then a ship goes to a diagonal neighbour; the more ships beyond
    // half the ideal number, the likelier.
    const int32_t half = Round(std::max(General.IdealShipNumPerSector, 0) * 0.5);
    for (int32_t n = 0;;) {
        const int32_t m = MatrixValue(counts, 0, 0) - n;
        if (m <= 0 || !(Rand(0, m) > half)) break;
        const int32_t dr = Round((Rand(0, 1) - 0.5) * 2);
        const int32_t dc = Round((Rand(0, 1) - 0.5) * 2);
        const std::shared_ptr<Sector> neighbour = SectorGrid::GetSector(Column + dc, Row + dr);
        if (!neighbour) continue;
        SendShipToSector(8, -1, neighbour);
        ++n;
    }
    return ShipDemandHeadStart(r);
}

void Sector::ServeShipDemands(const std::vector<std::vector<int32_t>>& counts) {
    struct Served {
        int32_t bits, fraction;
        std::shared_ptr<Sector> sector;
    };
    // The highest key wins, the first listed among equals (as a stable
    // ranking gives it). Nothing in the walk changes the list.
    Served best{0, 0, nullptr};
    int32_t bestKey = 0;
    const int32_t fractions = FractionTypes::TypeCount(), types = ShipTypes::TypeCount();
    const SectorDistanceFrom from(Column, Row);
    // Hundreds of records and their sectors lie anywhere in memory: each
    // record is asked for some entries ahead of its turn, what ranking it
    // reads in steps after it (PrefetchShipDemand).
    constexpr int32_t kRecordAhead = 10, kStepsAhead[] = {6, 4, 2};
    for (int32_t i = 0; i < AllShipDemandList.ItemCount; ++i) {
        if (i + kRecordAhead < AllShipDemandList.ItemCount)
            __builtin_prefetch(AllShipDemandList.Items[static_cast<size_t>(i + kRecordAhead)].get());
        for (int step = 1; step <= 3; ++step)
            if (i + kStepsAhead[step - 1] < AllShipDemandList.ItemCount)
                if (const ShipDemand* next =
                        AllShipDemandList.Items[static_cast<size_t>(i + kStepsAhead[step - 1])].get())
                    PrefetchShipDemand(*next, step);
        const ShipDemand* demand = AllShipDemandList.Items[static_cast<size_t>(i)].get();
        if (!demand) continue;
        std::shared_ptr<Sector> owner = demand->OwnerSector.lock();
        if (!owner || owner.get() == this || owner->Destroyed != 0 || demand->Fraction < -1) continue;
        const int32_t row = demand->Fraction + 1;
        if (MatrixValue(counts, row, 0) <= 0) continue;
        const int32_t dom = owner->GetDominatingFraction();
        int32_t key = TruncToInt(-100.0 * from.To(owner->Column, owner->Row));
        int32_t bits = 0;
        const auto welcome = [&](int32_t t, int32_t f) {
            return Bit(DefaultBehaviour(t, f), kGoesAmongEnemies) || dom == -1 || !Attacks(dom, f);
        };
        // Whether some type here serves kind: of the demand's fraction, or of
        // any fraction with ships of the type.
        const auto served = [&](int32_t kind) {
            for (int32_t t = 0; t < types; ++t) {
                if (MatrixValue(counts, row, int64_t{t} + 1) <= 0) continue;
                if (row >= 1) {
                    const int32_t f = row - 1;
                    if (kind == 0 && !welcome(t, f)) return false;
                    if (ShipTypes::TypeHasSendFlag(t, f, kind)) return true;
                    continue;
                }
                for (int32_t k = 0; k < fractions; ++k)
                    if (MatrixValue(counts, int64_t{k} + 1, int64_t{t} + 1) > 0 && (kind != 0 || welcome(t, k)) &&
                        ShipTypes::TypeHasSendFlag(t, k, kind))
                        return true;
            }
            return false;
        };
        if (Bit(demand->Purpose, 0) && served(0)) bits |= 1;
        if (Bit(demand->Purpose, 1) && served(1)) {
            bits |= 2;
            key += 25;
        }
        if (Bit(demand->Purpose, 2) && served(2)) {
            bits |= 4;
            key += 25;
        }
        if (bits != 0 && (!best.sector || key > bestKey)) {
            bestKey = key;
            best = {bits, demand->Fraction, std::move(owner)};
        }
    }
    if (best.sector) SendShipToSector(best.bits, best.fraction, best.sector);
}

// ---- Ship schedules ----

std::shared_ptr<SendShipSchedule> Sector::SendShipToSector(int32_t purpose, int32_t fraction,
                                                           const std::shared_ptr<Sector>& target) {
    if (!target || fraction < -1) return nullptr;
    const std::vector<std::vector<int32_t>> counts = GetShipTypeCounts();
    if (MatrixValue(counts, int64_t{fraction} + 1, 0) <= 0) return nullptr;
    std::vector<ShipCandidate> list;
    for (int32_t kind = 0; kind < 4; ++kind)
        AddShipCandidates(purpose, counts, kind, fraction + 1, list, *target);
    if (list.empty()) return nullptr;
    std::stable_sort(list.begin(), list.end(),
                     [](const ShipCandidate& a, const ShipCandidate& b) { return a.Key > b.Key; });
    const ShipCandidate& best = list.front();
    const int32_t pick = Rand(0, static_cast<int32_t>(best.Fractions.size()) - 1);
    return SendShipToSector2(best.ShipType, best.Fractions[static_cast<size_t>(pick)], target);
}

bool Sector::AddShipCandidates(int32_t purpose, const std::vector<std::vector<int32_t>>& counts, int32_t kind,
                               int32_t fractionRow, std::vector<ShipCandidate>& list, const Sector& target) {
    if (!Bit(purpose, kind)) return false;
    const int32_t dom = target.GetDominatingFraction();
    const auto usable = [&](int32_t t, int32_t f) {
        return ShipTypes::TypeHasSendFlag(t, f, kind) &&
               (kind != 0 || dom == -1 || Bit(DefaultBehaviour(t, f), kGoesAmongEnemies) || !Attacks(dom, f));
    };
    for (int32_t t = 0; t < ShipTypes::TypeCount(); ++t) {
        if (MatrixValue(counts, fractionRow, int64_t{t} + 1) <= 0) continue;
        std::vector<int32_t> usableFractions;
        if (fractionRow >= 1) {
            if (usable(t, fractionRow - 1)) usableFractions.push_back(fractionRow - 1);
        } else {
            for (int32_t k = 0; k < FractionTypes::TypeCount(); ++k)
                if (MatrixValue(counts, int64_t{k} + 1, int64_t{t} + 1) > 0 && usable(t, k))
                    usableFractions.push_back(k);
        }
        if (usableFractions.empty()) continue;
        auto entry = std::find_if(list.begin(), list.end(), [&](const ShipCandidate& c) { return c.ShipType == t; });
        if (entry == list.end()) {
            list.push_back({0, t, {}});
            entry = list.end() - 1;
        }
        if (dom != -1 && kind != 2) {
            if (fractionRow >= 1) {
                if (Attacks(dom, fractionRow - 1)) entry->Key -= 3;
            } else {
                entry->Key -= static_cast<int32_t>(usableFractions.size());
                for (size_t i = 0; i + 1 < usableFractions.size(); ++i)
                    if (!Attacks(dom, usableFractions[i])) entry->Key += 2;
            }
        }
        entry->Key += Rand(-2, 2);
        entry->Key += 10;
        for (int32_t f : usableFractions)
            if (std::find(entry->Fractions.begin(), entry->Fractions.end(), f) == entry->Fractions.end())
                entry->Fractions.push_back(f);
    }
    return true;
}

std::shared_ptr<SendShipSchedule> Sector::SendShipToSector2(int32_t shipType, int32_t fraction,
                                                            const std::shared_ptr<Sector>& target) {
    auto schedule = std::make_shared<SendShipSchedule>();
    schedule->TargetSector = target;
    schedule->ShipType = shipType;
    schedule->Fraction = fraction;
    SendShipScheduleList.AddLast(schedule);
    return schedule;
}

// ---- Carrying the schedules out ----

std::shared_ptr<Sector> Sector::NextSectorToward(const Sector& target) const {
    return SectorGrid::SectorPathEntry(SectorGrid::SectorToWorldX(Column), SectorGrid::SectorToWorldY(Row),
                                       SectorGrid::SectorToWorldX(target.Column),
                                       SectorGrid::SectorToWorldY(target.Row), 1);
}

std::shared_ptr<Vessel> Sector::CreateCarrierAtBorder(const Sector& next, const Sector& target, int32_t shipType,
                                                    int32_t fraction) {
    const int64_t size = SectorGridSize;
    int64_t x = (int64_t{SectorGrid::SectorToWorldX(Column)} + SectorGrid::SectorToWorldX(next.Column) + size) / 2;
    int64_t y = (int64_t{SectorGrid::SectorToWorldY(Row)} + SectorGrid::SectorToWorldY(next.Row) + size) / 2;
    const int32_t along = SaturateToInt(size / 2 - 10);
    // Ten units inside the next sector, anywhere along the common border.
    if (Column < next.Column)
        x += 10;
    else if (Column > next.Column)
        x -= 10;
    else
        x += Rand(-along, along);
    if (Row < next.Row)
        y += 10;
    else if (Row > next.Row)
        y -= 10;
    else
        y += Rand(-along, along);
    const std::shared_ptr<Vessel> ship = Vessel::Make(shipType, SaturateToInt(x), SaturateToInt(y));
    if (!ship) return nullptr;
    ship->SetFraction(fraction, 0);
    const int32_t half = SectorGridSize / 2;
    const float tx = static_cast<float>(int64_t{SectorGrid::SectorToWorldX(target.Column)} + half);
    const float ty = static_cast<float>(int64_t{SectorGrid::SectorToWorldY(target.Row)} + half);
    HeadFor(*ship, tx, ty);
    return ship;
}

void Sector::HeadFor(Vessel& ship, float x, float y) {
    ship.Angle = GetAngle(ship.XPos, ship.YPos, x, y) + Rnd(-10, 10);
    const float speed = ShipTypes::RowOrEmpty(ship.TypeIndex).MaxSpeed;
    ship.SetCruiseSpeed(speed);
    const double a = Radians(ship.Angle);
    ship.XSpeed = static_cast<float>(std::sin(a) * speed);
    ship.YSpeed = static_cast<float>(-std::cos(a) * speed);
}

Sector::Leg Sector::FirstLeg(const std::weak_ptr<Sector>& target, int32_t fraction, int32_t shipType) const {
    Leg leg{target.lock(), nullptr};
    if (!leg.Target || leg.Target->Destroyed != 0) return leg;
    if (UpdateState == 0 && GetShipCount(fraction, shipType) <= 0) return leg;
    leg.Next = NextSectorToward(*leg.Target);
    return leg;
}

std::vector<double> Sector::CarrierLeaves(Sector* next, int32_t fraction, int32_t shipType,
                                          const std::vector<double>& load) {
    // The carrier takes what the stock still holds of its load, never more:
    // no stock falls below 0 and nothing arrives that did not leave.
    std::vector<double> moved(load.size(), 0.0);
    for (int32_t k : SectorGoods()) {
        float& here = CellOf(Count, k);
        const double v =
            std::clamp(ListEntryOrDefault(load, k), 0.0, std::max(static_cast<double>(here), 0.0));
        if (static_cast<size_t>(k) < moved.size()) moved[static_cast<size_t>(k)] = v;
        StoreCount(here, static_cast<double>(here) - v);
        if (next) {
            float& there = CellOf(next->Count, k);
            StoreCount(there, static_cast<double>(there) + v);
        }
    }
    AddShipCount(fraction, shipType, -1);
    if (next) next->AddShipCount(fraction, shipType, 1);
    return moved;
}

std::shared_ptr<Sector> Sector::LastFoldedToward(const std::shared_ptr<Sector>& next, const Sector& target,
                                                 std::shared_ptr<Sector>& beyond) {
    // Each step comes a cell nearer the target, so the walk ends within the
    // grid's width or height.
    std::shared_ptr<Sector> at = shared_from_this();
    beyond = next;
    for (int64_t steps = int64_t{SectorGridXNum} + SectorGridYNum; steps > 0; --steps) {
        if (!beyond || beyond.get() == &target || beyond->UpdateState != 0) break;
        std::shared_ptr<Sector> further = beyond->NextSectorToward(target);
        if (!further) break;
        at = std::move(beyond);
        beyond = std::move(further);
    }
    return at;
}

bool Sector::ExecuteSendComSchedule(const std::shared_ptr<SendComSchedule>& schedule) {
    if (!schedule) return false;
    const int32_t f = schedule->Fraction, t = schedule->ShipType;
    const Leg leg = FirstLeg(schedule->TargetSector, f, t);
    if (!leg.Next) {
        // A carrier that stopped here on its way is no longer on it.
        if (UpdateState == 0 && schedule->Carried >= 0) LowerTransit(*this, f, t);
        return false;
    }
    if (UpdateState == 1)
        return FirstThatTakes(
            GetShipsForComSchedule(*schedule, ShipsOf(*this)),
            [&](const std::shared_ptr<Vessel>& ship) { return ship->SetIntersectorTarget(schedule); });
    // The carrier takes the goods the stock holds, up to the plan's amount.
    const int32_t com = schedule->ComType;
    const double stock = CommodityTypes::HasRow(com) ? ListEntryOrDefault(Count, com) : 0.0;
    const int32_t units = std::clamp(schedule->Amount, 0, stock >= 1 ? TruncToInt(std::floor(stock)) : 0);
    // Through folded sectors the plan carries its goods the whole way in one
    // run; a carrier that stopped halfway would hold them where nobody asked.
    std::shared_ptr<Sector> beyond;
    const std::shared_ptr<Sector> last = LastFoldedToward(leg.Next, *leg.Target, beyond);
    if (beyond == leg.Target && beyond->UpdateState == 0) {
        const std::vector<double> moved = CarrierLeaves(leg.Target.get(), f, t, Load(t, com, units));
        const int32_t brought = TruncToInt(ListEntryOrDefault(moved, com));
        LowerTransit(*this, f, t);
        schedule->Amount = brought;
        if (schedule->Carried < 0) schedule->Carried = brought;
        schedule->Delivered = brought;
        return true;
    }
    // The way enters a live sector: the carrier is made at its border.
    const std::shared_ptr<Vessel> ship = last->CreateCarrierAtBorder(*beyond, *leg.Target, t, f);
    if (!ship) return false;
    const CommodityRow& row = CommodityTypes::RowOrEmpty(com);
    const int32_t left = units > 0 ? ship->AddCargo(com, units, 0, &row.StartAmmo, -1) : 0;
    schedule->Amount = units - std::clamp(left, 0, units);
    ship->SetIntersectorTarget(schedule);
    CarrierLeaves(nullptr, f, t, Load(t, com, schedule->Amount));
    LowerTransit(*this, f, t);
    if (schedule->Carried < 0) schedule->Carried = schedule->Amount;
    return true;
}

bool Sector::ExecuteSendShipSchedule(const std::shared_ptr<SendShipSchedule>& schedule) {
    if (!schedule) return false;
    const int32_t f = schedule->Fraction, t = schedule->ShipType;
    const Leg leg = FirstLeg(schedule->TargetSector, f, t);
    if (!leg.Next) return false;
    if (UpdateState == 0 && leg.Next->UpdateState == 0) {
        CarrierLeaves(leg.Next.get(), f, t, Load(t, -1, 0));
        return true;
    }
    if (UpdateState == 1)
        return FirstThatTakes(
            GetShipsForShipSchedule(*schedule, ShipsOf(*this)),
            [&](const std::shared_ptr<Vessel>& ship) { return ship->SendToSector(leg.Target, nullptr); });
    const std::shared_ptr<Vessel> ship = CreateCarrierAtBorder(*leg.Next, *leg.Target, t, f);
    if (!ship) return false;
    // A ship made inside the target is there already and is not sent.
    ship->ParentSector = leg.Next;
    ship->SendToSector(leg.Target, shared_from_this());
    ship->ParentSector.reset();
    CarrierLeaves(nullptr, f, t, Load(t, -1, 0));
    return true;
}

bool Sector::ExecuteSendComSchedules() {
    ExecuteNewestFirst(SendComScheduleList, [this](const auto& s) { ExecuteSendComSchedule(s); });
    // Every carrier passing through went on with its plan in this run, or
    // lost it and stays as one of the sector's own. None is left in transit,
    // not even one a savegame brought back without the plan it was on.
    TransitShipCount.clear();
    return true;
}

bool Sector::ExecuteSendShipSchedules() {
    ExecuteNewestFirst(SendShipScheduleList, [this](const auto& s) { ExecuteSendShipSchedule(s); });
    return true;
}

Sector::RankedShips Sector::GetShipsForComSchedule(const SendComSchedule& schedule,
                                                   const std::vector<std::shared_ptr<Vessel>>& ships) {
    RankedShips ranked;
    const CommodityRow& com = CommodityTypes::RowOrEmpty(schedule.ComType);
    for (const std::shared_ptr<Vessel>& ship : ships) {
        if (!ship || ship->CanTradeIntersector() == 0 || ship->GetIntersectorTarget() ||
            ship->TypeIndex != schedule.ShipType || ship->Fraction != schedule.Fraction)
            continue;
        const int32_t cells = ship->GetCargoCellCount();
        const double free = cells > 0 ? static_cast<double>(ship->GetFreeCargoCells()) / cells : 0.0;
        const int32_t cap = Round(std::floor(ship->CargoWidth() / std::max(com.CargoWidth, 1)) * free *
                                  std::floor(ship->CargoHeight() / std::max(com.CargoHeight, 1)));
        ranked.emplace_back(schedule.Amount > 0 ? FitScore(cap, schedule.Amount) : 0, ship);
    }
    SortByKeyDescending(ranked);
    return ranked;
}

Sector::RankedShips Sector::GetShipsForShipSchedule(const SendShipSchedule& schedule,
                                                    const std::vector<std::shared_ptr<Vessel>>& ships) {
    RankedShips ranked;
    for (const std::shared_ptr<Vessel>& ship : ships)
        if (ship && ship->HasWayPointBehaviour() != 0 && !ship->GetIntersectorTarget() &&
            ship->HasLockedWayPoints() == 0 && ship->TypeIndex == schedule.ShipType &&
            ship->Fraction == schedule.Fraction)
            ranked.emplace_back(0, ship);
    return ranked;
}
