// A sector: its lists, its two states and the conversions between them, and
// its part of the frame.
#include "economy/Sector.h"

#include "core/Geometry.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Commodity.h"
#include "economy/SectorDemand.h"
#include "economy/SectorFigures.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "economy/Vessel.h"
#include "types/BGObjectTypes.h"
#include "types/FractionTypes.h"
#include "types/ShipTypes.h"
#include "world/Camera.h"
#include "world/GameObject.h"
#include "world/SpecialArea.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int kDefaultNameText = 191; // "Sector:DefaultName"

// The grow step of a sector's list: the grid's default object count divided
// as each list needs, rounded up. A count from data can be anything; a list
// never grows by more than this at a time.
constexpr int32_t kMaxListStep = 4096;
int32_t ListStep(int32_t objects, double divisor) {
    return std::clamp(TruncToInt(std::ceil(objects / divisor)), 1, kMaxListStep);
}

// The stock below which nothing is left to hand out (Round of the stock is 0
// or less; a stock that is not a number has nothing).
bool HasStock(float count) {
    return Round(count) > 0;
}

// Rnd(0.5, 1) x Rnd(0, 1) x Rnd(lo, hi), drawn in that order: a drift that is
// mostly slow.
float ThreeDraws(float lo, float hi) {
    const float a = Rnd(0.5f, 1);
    const float b = Rnd(0, 1);
    return a * b * Rnd(lo, hi);
}

float AtLeastZero(float v) {
    return v > 0 ? v : 0.0f;
}

// Nearly always the three lists of the averages' timers are as long as each
// other and every timer lies in [0, 2^28): one test over the lists, then one
// addition over them, each without a branch per timer. False, changing
// nothing, otherwise.
bool AgePlainTimers(std::vector<int32_t>& first, std::vector<int32_t>& second, std::vector<int32_t>& third,
                    int32_t wholeStep) {
    const size_t n = first.size();
    if (second.size() != n || third.size() != n) return false;
    int32_t* a = first.data();
    int32_t* b = second.data();
    int32_t* c = third.data();
    uint32_t beyond = 0;
    for (size_t i = 0; i < n; ++i)
        beyond |= (static_cast<uint32_t>(a[i]) | static_cast<uint32_t>(b[i]) | static_cast<uint32_t>(c[i])) >> 28;
    if (beyond != 0) return false;
    for (size_t i = 0; i < n; ++i) {
        a[i] += wholeStep;
        b[i] += wholeStep;
        c[i] += wholeStep;
    }
    return true;
}

// The fight period of a sector: nearly every sector has the same multiplier,
// so the last answer is kept and the rounding (two library calls) is done
// again only when the delay or the multiplier's bits differ.
int32_t FightPeriod(int32_t delay, float mult) {
    static int32_t lastDelay = 0;
    static uint32_t lastMultBits = 0;
    static int32_t lastPeriod = 0;
    static bool known = false;
    const uint32_t multBits = std::bit_cast<uint32_t>(mult);
    if (!known || delay != lastDelay || multBits != lastMultBits) {
        lastPeriod = Round(static_cast<double>(delay) * mult);
        lastDelay = delay;
        lastMultBits = multBits;
        known = true;
    }
    return lastPeriod;
}

} // namespace

float StationProductionRate(int32_t stationType, int32_t com) {
    const StationCommodityInfo* info = StationInfo(stationType, com);
    if (!info || info->Production == 0) return 0;
    // A delay below 1 would turn a producer into a consumer or divide by zero.
    return static_cast<float>(static_cast<double>(info->Production) * kTimerStep /
                              std::max(info->ProdDelay, 1));
}

Sector::Sector()
    : AllObjects(ListStep(SectorGridDefaultObjectNum, 1)),
      NewArrivals(ListStep(SectorGridDefaultObjectNum, 5)),
      Stations(ListStep(SectorGridDefaultObjectNum, 10)),
      ControlledObjects(ListStep(SectorGridDefaultObjectNum, 15)),
      SpecialAreas(ListStep(SectorGridDefaultObjectNum, 10)),
      CommodityDemandList(std::clamp(CommodityTypes::TypeCount(), 2, kMaxListStep)),
      ShipDemandList(std::clamp(FractionTypes::TypeCount(), 2, kMaxListStep)),
      SendComScheduleList(std::clamp(CommodityTypes::TypeCount(), 1, kMaxListStep)),
      SendShipScheduleList(std::clamp(FractionTypes::TypeCount(), 1, kMaxListStep)) {
    const auto coms = static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0));
    for (std::vector<int32_t>* timer : {&AvgCountTimer, &AvgPriceTimer, &AvgSellPriceTimer})
        timer->assign(coms, 0);
    for (std::vector<float>* cache : {&AvgCountCache, &AvgPriceCache, &AvgSellPriceCache})
        cache->assign(coms, 0.0f);
    ResetStatistics();
    SetActive(1, 2);
    LocalFightDelayMult = 1.0f;
}

std::shared_ptr<Sector> Sector::Create(int32_t column, int32_t row) {
    auto sector = std::make_shared<Sector>();
    sector->Column = column;
    sector->Row = row;
    sector->CustomMusicFlags = ~0ULL;
    sector->CustomMusicFlags2 = ~0ULL;
    sector->Name = Language::Text[kDefaultNameText];
    sector->ShipFightTimer = Rnd(0, static_cast<float>(General.SectorFightSimDelay));
    sector->ISTTimer = Rnd(0, static_cast<float>(General.SectorISTSimDelay));
    sector->SDTimer = Rnd(0, static_cast<float>(General.SectorSDSimDelay));
    // Due at the first query of each average.
    std::fill(sector->AvgCountTimer.begin(), sector->AvgCountTimer.end(),
              TruncToInt(General.AverageCommodityCountDelay));
    std::fill(sector->AvgPriceTimer.begin(), sector->AvgPriceTimer.end(),
              TruncToInt(General.AverageCommodityPriceDelay));
    std::fill(sector->AvgSellPriceTimer.begin(), sector->AvgSellPriceTimer.end(),
              TruncToInt(General.AverageCommoditySellPriceDelay));
    return sector;
}

bool Sector::ReleaseIfDestroyed(std::shared_ptr<Sector>& ref) {
    if (!ref) return false;
    if (ref->Destroyed == 1) ref.reset();
    return true;
}

// ---- Lists ----

bool Sector::AddObject(const std::shared_ptr<GameObject>& obj, bool noArrival) {
    if (!obj || obj->Removed == 1) return false;
    if (obj->ParentSector.lock().get() == this) return false;
    obj->ParentSector = shared_from_this();
    if (obj->GetControllingPlayer()) ControlledObjects.AddLast(obj);
    const ObjectKind kind = obj->GetObjectKind();
    if (kind == ObjectKind::Station) {
        if (Stations.ItemCount == 0) ++PopulatedSectorCount;
        Stations.AddLast(std::static_pointer_cast<Station>(obj));
    } else if (kind == ObjectKind::SpecialArea) {
        SpecialAreas.AddLast(std::static_pointer_cast<SpecialArea>(obj));
    }
    AllObjects.AddLast(obj);
    if (!noArrival) NewArrivals.AddLast(obj);
    return true;
}

bool Sector::RemoveObject(const std::shared_ptr<GameObject>& obj, int32_t index, bool keepCommodityInfo) {
    if (!obj || obj->ParentSector.lock().get() != this) return false;
    obj->ParentSector.reset();
    // Whether a player still controls it or not, it is no longer here.
    ControlledObjects.Remove(obj, true, 0);
    // An object that leaves before its arrival was absorbed is not absorbed here.
    NewArrivals.Remove(obj, true, 0);
    const ObjectKind kind = obj->GetObjectKind();
    if (kind == ObjectKind::Station) {
        if (Stations.Remove(static_cast<const Station*>(obj.get()), true, 0) && Stations.ItemCount == 0)
            --PopulatedSectorCount;
        if (UpdateState == 0 && !keepCommodityInfo) {
            // The stock the remaining stations handed over goes with the
            // figures; they are listed again, last first, without arriving.
            ResetCommodityInfo();
            for (int32_t i = Stations.ItemCount - 1; i >= 0; --i) {
                const std::shared_ptr<GameObject> station = Stations.Items[static_cast<size_t>(i)];
                RemoveObject(station, -1, true);
                AddObject(station, true);
            }
        }
    } else if (kind == ObjectKind::SpecialArea) {
        SpecialAreas.Remove(static_cast<const SpecialArea*>(obj.get()), true, 0);
    }
    if (index == -1) return AllObjects.Remove(obj, true, 0);
    if (index < 0 || index >= AllObjects.ItemCount || AllObjects.Items[static_cast<size_t>(index)] != obj)
        index = AllObjects.IndexOf(obj);
    if (index < 0) return false;
    AllObjects.RemoveAt(index, 1);
    return true;
}

bool Sector::UpdateControlledMembership(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return true;
    const bool listed = ControlledObjects.IndexOf(obj) != -1;
    const bool controlled = obj->GetControllingPlayer() != nullptr;
    if (!listed && controlled) ControlledObjects.AddLast(obj);
    if (listed && !controlled) ControlledObjects.Remove(obj, false, 0);
    return true;
}

bool Sector::ContainsPosition(const GameObject& obj) const {
    if (obj.GetObjectKind() == ObjectKind::BGStaticLayer) return false;
    const double size = SectorGridSize;
    const double x = static_cast<double>(obj.XPos) - SectorGridMinX;
    const double y = static_cast<double>(obj.YPos) - SectorGridMinY;
    return Column * size <= x && x < (Column + 1.0) * size && Row * size <= y && y < (Row + 1.0) * size;
}

int32_t Sector::CentreX() const {
    return SaturateToInt(int64_t{SectorGridMinX} + int64_t{Column} * SectorGridSize + SectorGridSize / 2);
}
int32_t Sector::CentreY() const {
    return SaturateToInt(int64_t{SectorGridMinY} + int64_t{Row} * SectorGridSize + SectorGridSize / 2);
}

bool Sector::Destroy() {
    if (Destroyed == 1) return true;
    for (int32_t i = AllObjects.ItemCount - 1; i >= 0; --i) {
        if (i >= AllObjects.ItemCount) continue;
        // A copy: the removal writes the list entry.
        const std::shared_ptr<GameObject> obj = AllObjects.Items[static_cast<size_t>(i)];
        RemoveObject(obj, i, true);
    }
    AllObjects.Clear();
    NewArrivals.Clear();
    Stations.Clear();
    SpecialAreas.Clear();
    ControlledObjects.Clear();
    CommodityDemandList.Clear();
    ShipDemandList.Clear();
    Destroyed = 1;
    return true;
}

// ---- Abstract figures ----

bool Sector::ResetStatistics() {
    ResetCommodityInfo();
    ResetShipCounts();
    return true;
}

bool Sector::ResetCommodityInfo() {
    const auto n = static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0));
    Count.assign(n, 0.0f);
    ComTypePresent.assign(n, 0);
    ComTypeTradeCount = 0;
    ResetStationFigures();
    return true;
}

bool Sector::ResetShipCounts() {
    ShipCount.clear();
    TransitShipCount.clear();
    Population.clear();
    return true;
}

bool Sector::AddShipCount(int32_t fraction, int32_t shipType, int32_t delta) {
    return AddShipCount64(fraction, shipType, delta);
}

bool Sector::AddShipCount64(int32_t fraction, int32_t shipType, int64_t delta) {
    if (fraction < 0 || shipType < 0 || fraction >= FractionTypes::TypeCount() ||
        shipType >= ShipTypes::TypeCount())
        return false;
    const auto f = static_cast<size_t>(fraction) + 1, t = static_cast<size_t>(shipType) + 1;
    AddSaturating(MatrixCell(ShipCount, 0, 0), delta);
    AddSaturating(MatrixCell(ShipCount, 0, t), delta);
    AddSaturating(MatrixCell(ShipCount, f, 0), delta);
    AddSaturating(MatrixCell(ShipCount, f, t), delta);
    const int64_t population = delta * ShipTypes::Types[static_cast<size_t>(shipType)].PopulationCount;
    AddSaturating(CellOf(Population, 0), population);
    AddSaturating(CellOf(Population, static_cast<int32_t>(f)), population);
    return true;
}

bool Sector::SetShipCount(int32_t fraction, int32_t shipType, int32_t n) {
    if (!AddShipCount64(fraction, shipType, -int64_t{GetShipCount(fraction, shipType)})) return false;
    return AddShipCount(fraction, shipType, n);
}

int32_t Sector::GetShipCount(int32_t fraction, int32_t shipType) const {
    return MatrixValue(ShipCount, int64_t{fraction} + 1, int64_t{shipType} + 1);
}

int32_t Sector::GetPopulation(int32_t fraction) const {
    return fraction < -1 ? 0 : ListEntryOrDefault(Population, fraction + 1);
}

int32_t Sector::GetTransitShipCount(int32_t fraction, int32_t shipType) const {
    return MatrixValue(TransitShipCount, fraction, shipType);
}

bool Sector::RecomputeTradeModes() {
    TradeMode.assign(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<Station>& station = Stations.Items[static_cast<size_t>(i)];
        if (!station) continue;
        for (int32_t c : SectorGoods())
            CellOf(TradeMode, c) |= ListEntryOrDefault(station->TradeMode, c);
    }
    return true;
}

// ---- The frame ----

std::shared_ptr<TListArray<GameObject>> Sector::Update() {
    const float step = FrameTimerStep();
    for (float* clock : {&StateChangeTimer, &ShipFightTimer, &ISTTimer, &SDTimer, &PopulationTableTimer,
                         &FractionShipCountsTimer, &ShipTypeCountsTimer})
        *clock += step;
    // Whole-unit timers: t = trunc (t + step). For 0 <= t < 2^28 and a step
    // of 0 to 2^20 that is t + trunc (step) exactly (the real sum is exact
    // there, or for a step below 1 stays below the next whole number), which
    // spares every abstract sector thirty real conversions a frame.
    const bool plainStep = step >= 0 && step <= 1048576.0f; // false for NaN
    const int32_t wholeStep = plainStep ? static_cast<int32_t>(step) : 0;
    if (!(plainStep && AgePlainTimers(AvgCountTimer, AvgPriceTimer, AvgSellPriceTimer, wholeStep)))
        for (std::vector<int32_t>* timers : {&AvgCountTimer, &AvgPriceTimer, &AvgSellPriceTimer})
            for (int32_t& t : *timers)
                t = plainStep && t >= 0 && t < (1 << 28) ? t + wholeStep
                                                        : TruncToInt(static_cast<double>(t) + step);

    if (NewArrivals.ItemCount > 0) {
        const std::vector<std::shared_ptr<GameObject>> arrivals = NewArrivals.ToArray();
        NewArrivals.Clear();
        // A pilot's ship is never folded into a count: the sector wakes before
        // it takes the ship in, whenever the activation pass would come by.
        if (UpdateState == 0 && (ControlledObjects.ItemCount > 0 ||
                                 std::any_of(arrivals.begin(), arrivals.end(),
                                             [](const auto& obj) { return obj && KeptLive(*obj); })))
            SetActive(1, 0);
        for (const std::shared_ptr<GameObject>& obj : arrivals)
            AbsorbObject(obj);
    }

    std::shared_ptr<TListArray<GameObject>> departed;
    // The sector's square as ContainsPosition works it out, once for all its
    // objects.
    const double size = SectorGridSize;
    const double left = Column * size, right = (Column + 1.0) * size;
    const double top = Row * size, bottom = (Row + 1.0) * size;
    const auto inside = [&](const GameObject& obj) {
        const double x = static_cast<double>(obj.XPos) - SectorGridMinX;
        const double y = static_cast<double>(obj.YPos) - SectorGridMinY;
        return left <= x && x < right && top <= y && y < bottom &&
               obj.GetObjectKind() != ObjectKind::BGStaticLayer;
    };
    for (int32_t i = AllObjects.ItemCount - 1; i >= 0; --i) {
        if (i >= AllObjects.ItemCount) continue;
        // Most objects stay: only one that leaves is held by a copy (the
        // removal writes the list entry).
        const GameObject* look = AllObjects.Items[static_cast<size_t>(i)].get();
        if (!look || (look->Removed != 1 && inside(*look))) continue;
        const std::shared_ptr<GameObject> obj = AllObjects.Items[static_cast<size_t>(i)];
        if (obj->Removed == 1) {
            RemoveObject(obj, -1, false);
        } else {
            RemoveObject(obj, i, false);
            if (obj->GetObjectKind() == ObjectKind::Ship) CarrierDeparts(static_cast<const Vessel&>(*obj));
            if (!departed) departed = TListArray<GameObject>::Create(ListStep(SectorGridDefaultObjectNum, 4));
            departed->AddLast(obj);
        }
    }
    if (UpdateState == 0) {
        Produce();
        UpdateAbstractStations();
        if (ShipFightTimer >= FightPeriod(General.SectorFightSimDelay, LocalFightDelayMult)) {
            ShipFightTimer = 0;
            if (GetShipCount(-1, -1) > 0) SimulateFight();
        }
    }
    if (!(ISTTimer < General.SectorISTSimDelay)) {
        ISTTimer = 0;
        UpdateCommodityDemand(255);
    }
    if (!(SDTimer < General.SectorSDSimDelay)) {
        // The more crowded the sector, the sooner it looks again.
        const float headStart = UpdateShipDemand(255);
        SDTimer = static_cast<float>(General.SectorSDSimDelay) * General.SectorSDSimDelayDecMax * headStart;
    }
    return departed;
}

// ---- Changing state ----

bool Sector::SetActive(uint8_t state, uint8_t mode) {
    if (UpdateState == 1 && state == 0)
        UpdateState = 0;
    else if (UpdateState != 1 && state == 1)
        UpdateState = 1;
    else
        return false;
    if ((mode & 3) == 0) {
        if (UpdateState == 1) {
            if (!(ISTTimer < ExecuteISTTimer)) UpdateCommodityDemand(0);
            TListArray<Vessel> ships(std::clamp(GetShipCount(-1, -1), 1, kMaxListStep));
            if (GetShipCount(-1, -1) > 0) UnfoldShips(ships);
            if (SendComScheduleList.ItemCount > 0 && ships.ItemCount > 0) HandPendingTransfers(ships);
            UnfoldStationStock();
            if (ships.ItemCount > 0) UnfoldCargo(ships);
            UnfoldContainers();
            if (!(SDTimer < ExecuteSDTimer)) UpdateShipDemand(0);
            ExecuteSendShipSchedules();
        }
        // What the unfolding did not hand out goes with the figures, but for
        // the ships the engine's caps did not let it make: they wait on as the
        // sector's counts (a live sector counts none of its flying ships), for
        // the next unfolding, and a folding adds its ships to them.
        std::vector<std::vector<int32_t>> waiting = std::move(ShipCount);
        std::vector<int32_t> waitingPopulation = std::move(Population);
        ResetStatistics();
        ShipCount = std::move(waiting);
        Population = std::move(waitingPopulation);
        for (int32_t i = SpecialAreas.ItemCount - 1; i >= 0; --i) {
            if (i >= SpecialAreas.ItemCount) continue;
            const std::shared_ptr<GameObject> area = SpecialAreas.Items[static_cast<size_t>(i)];
            AbsorbObject(area);
        }
        for (int32_t i = AllObjects.ItemCount - 1; i >= 0; --i) {
            if (i >= AllObjects.ItemCount) continue;
            const std::shared_ptr<GameObject> obj = AllObjects.Items[static_cast<size_t>(i)];
            if (obj && obj->GetObjectKind() != ObjectKind::SpecialArea) AbsorbObject(obj);
        }
    }
    StateChangeTimer = 0;
    return true;
}

void Sector::UnfoldShips(TListArray<Vessel>& ships) {
    const int32_t radius = -(SectorGridSize / 2);
    const int32_t cx = CentreX(), cy = CentreY();
    const int32_t fractions =
        std::min(static_cast<int32_t>(ShipCount.size()) - 1, FractionTypes::TypeCount());
    for (int32_t f = 0; f < fractions; ++f) {
        if (GetShipCount(f, -1) == 0) continue;
        bool hasStation = false;
        for (int32_t i = 0; i < Stations.ItemCount && !hasStation; ++i)
            if (const std::shared_ptr<Station>& s = Stations.Items[static_cast<size_t>(i)])
                hasStation = s->Fraction == f;
        const auto types = std::min(static_cast<int32_t>(ShipCount[static_cast<size_t>(f) + 1].size()) - 1,
                                    ShipTypes::TypeCount());
        for (int32_t t = 0; t < types; ++t) {
            const int32_t n = GetShipCount(f, t);
            for (int32_t k = 0; k < n; ++k) {
                if (ships.ItemCount >= kMaxUnfoldShips) return;
                const std::shared_ptr<Vessel> ship = Vessel::Make(t, 0, 0);
                // The type is gone, or no more ships may fly.
                if (!ship) break;
                ship->SetFraction(f, 0);
                const int32_t homeRadius = ShipTypes::Types[static_cast<size_t>(t)].HomeStationRadius;
                const int32_t spread = TruncToInt(static_cast<double>(Rnd(0.1f, 1.0f)) * homeRadius);
                const int32_t placement = hasStation && homeRadius != 0 ? 1 : 0;
                // Without a station of its fraction in the square it goes
                // anywhere in the sector.
                if (ship->Spawn(placement, cx, cy, radius, spread) == 0 && placement == 1)
                    ship->Spawn(0, cx, cy, radius, spread);
                ships.AddLast(ship);
                // Its goods were part of the stock.
                for (int32_t c : SectorGoods()) {
                    float& stock = CellOf(Count, c);
                    stock -= static_cast<float>(ship->CountInCargo(c));
                    stock -= static_cast<float>(ship->CountEquipped(c));
                    stock -= static_cast<float>(ship->GetAmmoCount(c));
                    stock = AtLeastZero(stock);
                }
                AddShipCount(ship->Fraction, t, -1);
            }
        }
    }
}

void Sector::HandPendingTransfers(const TListArray<Vessel>& ships) {
    const std::vector<std::shared_ptr<Vessel>> newShips = ships.ToArray();
    for (int32_t i = SendComScheduleList.ItemCount - 1; i >= 0; --i) {
        if (i >= SendComScheduleList.ItemCount) continue;
        const std::shared_ptr<SendComSchedule> schedule = SendComScheduleList.Items[static_cast<size_t>(i)];
        if (!schedule) continue;
        // The goods go aboard from the stock, as many as it holds; what does
        // not fit stays.
        const int32_t com = schedule->ComType;
        if (!CommodityTypes::HasRow(com)) continue;
        float& stock = CellOf(Count, com);
        const int32_t units = std::clamp(schedule->Amount, 0, stock >= 1 ? TruncToInt(std::floor(stock)) : 0);
        if (units <= 0) continue;
        for (const auto& entry : GetShipsForComSchedule(*schedule, newShips)) {
            const std::shared_ptr<Vessel>& ship = entry.second;
            if (ship->SetIntersectorTarget(schedule) == 0) continue;
            const CommodityRow& row = CommodityTypes::RowOrEmpty(com);
            StoreCount(stock, static_cast<double>(stock) - units);
            const int32_t left = std::clamp(ship->AddCargo(com, units, 0, &row.StartAmmo, -1), 0, units);
            StoreCount(stock, static_cast<double>(stock) + left);
            schedule->Amount = units - left;
            const std::shared_ptr<Sector> target = schedule->TargetSector.lock();
            if (target) {
                const int32_t half = SectorGridSize / 2;
                HeadFor(*ship, static_cast<float>(int64_t{SectorGrid::SectorToWorldX(target->Column)} + half),
                        static_cast<float>(int64_t{SectorGrid::SectorToWorldY(target->Row)} + half));
            }
            SendComScheduleList.RemoveAt(i);
            break;
        }
    }
}

void Sector::UnfoldStationStock() {
    std::vector<int32_t> remaining = TradeStationNum;
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<Station> station = Stations.Items[static_cast<size_t>(i)];
        if (!station) continue;
        for (int32_t c : SectorGoods()) {
            const float stock = ListEntryOrDefault(Count, c);
            const uint8_t typeMode = TypeTradeMode(*station, c);
            if (!HasStock(stock) || (typeMode & 3) == 0) continue;
            const int32_t left = ListEntryOrDefault(remaining, c);
            if (left < 1) continue;
            const double rate = StationProductionRate(station->TypeIndex, c);
            double lo = 1, hi = 1;
            if (left > 1) {
                // A station that only sells takes at most its share, one that
                // only buys at least its share.
                lo = (typeMode & 3) == 2 ? 1 : 0;
                hi = (typeMode & 3) == 1 ? 1 : 0;
                const double sum = ListEntryOrDefault(Production, c);
                double from = 0.75, to = 1.34;
                if (rate != 0 && sum != 0) {
                    const double share = (rate > 0 ? 0.25 : 0.2) * rate / sum + 1;
                    from = share * 0.8;
                    to = share * 1.25;
                }
                if (lo == 0) lo = from;
                if (hi == 0) hi = to;
            }
            int64_t amount = Round(Rnd(static_cast<float>(lo), static_cast<float>(hi)) * stock / left);
            amount = std::min<int64_t>(amount, TruncToInt(std::ceil(stock)));
            const StationCommodityInfo* info = StationInfo(station->TypeIndex, c);
            const int64_t target = info ? std::abs(int64_t{info->ProdTarget}) : 0;
            if (target != 0) {
                if (rate > 0 && (typeMode & 1) == 0) amount = std::min(amount, target);
                if (rate < 0 && (typeMode & 2) == 0) amount = std::max(amount, target);
            }
            // Bounds that data make negative hand out nothing rather than take.
            amount = std::max<int64_t>(amount, 0);
            station->SetCommodityCount(c, SaturateToInt(amount));
            CellOf(Count, c) = AtLeastZero(static_cast<float>(stock - static_cast<double>(amount)));
            CellOf(remaining, c) -= 1;
        }
    }
}

void Sector::UnfoldCargo(TListArray<Vessel>& ships) {
    for (int32_t c : SectorGoods()) {
        if (!HasStock(ListEntryOrDefault(Count, c))) continue;
        const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(c)];
        const int64_t footprint = int64_t{std::max(row.CargoWidth, 1)} * std::max(row.CargoHeight, 1);
        const bool trade = IsSysType(c, CommodityTypes::SysCommodity);
        const bool item = IsSysType(c, CommodityTypes::SysItem);
        const std::vector<int32_t>* contents = &row.StartAmmo;
        // Goods of the trade are for traders; others take only items, and few.
        const auto restricted = [&](const Vessel& ship) { return trade && !ship.TradesByAI(); };
        const auto roomless = [&](const Vessel& ship) { return ship.GetFreeCargoCells() < footprint; };

        double weight = 0;
        std::vector<std::shared_ptr<Vessel>> candidates = ships.ToArray();
        for (int32_t i = static_cast<int32_t>(candidates.size()) - 1; i >= 0; --i) {
            const Vessel& ship = *candidates[static_cast<size_t>(i)];
            if (roomless(ship)) continue;
            if (restricted(ship)) {
                if (!item)
                    candidates.erase(candidates.begin() + i);
                else
                    weight += 0.25;
            } else {
                weight += 1;
            }
        }
        if (!(weight > 0) || candidates.empty()) continue;
        float& stock = CellOf(Count, c);
        if (stock > weight) {
            // One pass over the ships, each taking about its share.
            for (const std::shared_ptr<Vessel>& ship : candidates) {
                if (roomless(*ship)) continue;
                double lo = 1, hi = 1;
                if (restricted(*ship)) {
                    if (!item) continue;
                    lo = 0.1;
                    hi = 0.4;
                }
                const double ways = std::ceil(weight);
                if (ways == 0) break;
                if (ways > 1) {
                    lo *= 0.8;
                    hi *= 1.2;
                }
                double share = 0;
                if ((lo + hi) * 0.5 * stock / weight < 0.5) {
                    const float part = Rnd(static_cast<float>(lo), static_cast<float>(hi));
                    share = part * static_cast<double>(stock) / Rnd(1.0f, static_cast<float>(weight));
                } else {
                    share = Rnd(static_cast<float>(lo), static_cast<float>(hi)) * static_cast<double>(stock) /
                            weight;
                }
                const int32_t amount = std::min(Round(share), TruncToInt(std::ceil(stock)));
                if (amount > 0) {
                    stock -= static_cast<float>(amount);
                    stock += static_cast<float>(ship->AddCargo(c, amount, 0, contents, -1));
                }
                if (!HasStock(stock)) {
                    stock = 0;
                    break;
                }
                weight -= 1;
                if (weight < 0) {
                    weight = 0;
                    break;
                }
            }
        } else {
            // Fewer units than takers: one at a time to a ship drawn at random;
            // what finds no room is dropped.
            while (HasStock(stock) && !candidates.empty()) {
                const auto j = static_cast<size_t>(Rand(0, static_cast<int32_t>(candidates.size()) - 1));
                if (candidates[j]->AddCargoItem(c, 0, contents, -1, 0)) {
                    stock -= 1;
                } else {
                    candidates[j] = candidates.back();
                    candidates.pop_back();
                }
            }
            stock = 0;
        }
    }
}

void Sector::UnfoldContainers() {
    const int32_t zOffset = TruncToInt(-std::floor(ShipTypes::ShipZOrderStep / 2.0));
    const int32_t half = -(SectorGridSize / 3);
    const int32_t cx = CentreX(), cy = CentreY();
    for (int32_t c : SectorGoods()) {
        const CommodityRow& row = CommodityTypes::Types[static_cast<size_t>(c)];
        float& stock = CellOf(Count, c);
        for (int32_t made = 0; HasStock(stock) && made < kMaxUnfoldContainers; ++made) {
            const std::shared_ptr<Commodity> box = Commodity::Create(c, 0, 0);
            if (!box) break;
            box->Angle = Rnd(0, 360);
            const float speed = ThreeDraws(row.ExitSpeedMin, row.ExitSpeedMax);
            const double a = Radians(box->Angle);
            // Drifting the heading mirrored top to bottom, as wreckage always has.
            box->XSpeed = static_cast<float>(std::sin(a) * speed);
            box->YSpeed = static_cast<float>(std::cos(a) * speed);
            box->TurnSpeed = ThreeDraws(row.ExitTurnSpeedMin, row.ExitTurnSpeedMax);
            box->SetZOrder(Vessel::NextDrawOrder() + zOffset);
            const int32_t drawn = Rand(row.FloatingRealComCountMin, row.FloatingRealComCountMax);
            const int32_t units = drawn < stock ? drawn : TruncToInt(stock);
            if (units <= 0) {
                box->Remove();
                break;
            }
            box->RealComCount = units;
            box->AmmoMap.assign(static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0)), 0);
            for (int32_t a : CommodityTypes::AmmoTypes())
                box->AmmoMap[static_cast<size_t>(a)] =
                    SaturateToInt(int64_t{ListEntryOrDefault(row.StartAmmo, a)} * units);
            box->SetRandomPosition(0, cx, cy, half);
            stock = AtLeastZero(stock - static_cast<float>(units));
        }
    }
}

// ---- Absorbing objects ----

bool Sector::AbsorbObject(const std::shared_ptr<GameObject>& obj) {
    if (!obj) return true;
    const ObjectKind kind = obj->GetObjectKind();
    if (UpdateState == 1) {
        // A landed ship is its station's; it comes back when it takes off.
        if (kind == ObjectKind::Ship && obj->IsLandedOnStation()) return true;
        if (kind == ObjectKind::Ship) CarrierArrives(static_cast<const Vessel&>(*obj));
        if (obj->SetActive(1) == 1 && kind == ObjectKind::Station) {
            // The clocks catch up with the time the sector spent abstract.
            auto& station = static_cast<Station&>(*obj);
            station.PriceHistoryTimer += StateChangeTimer;
            station.ShipTradeOfferTimer -= StateChangeTimer;
        }
        return true;
    }
    switch (kind) {
    case ObjectKind::Projectile:
        obj->Remove();
        break;
    case ObjectKind::Station:
        FoldStation(static_cast<Station&>(*obj));
        break;
    case ObjectKind::Commodity:
        FoldCommodity(*obj);
        break;
    case ObjectKind::Ship:
        FoldShip(std::static_pointer_cast<Vessel>(obj));
        break;
    case ObjectKind::BGObject:
        if (obj->SetActive(0) == 1 && (BGObjectTypes::RowOrEmpty(obj->TypeIndex).SignificanceFlags & 8) != 0)
            obj->Remove();
        break;
    default:
        obj->SetActive(0);
        break;
    }
    return true;
}

bool Sector::StationTrades(const Station& station, int32_t com) {
    return (TypeTradeMode(station, com) & 3) != 0 || ListEntryOrDefault(station.TradeMode, com) != 0;
}

void Sector::MarkPresent(int32_t c, float value) {
    if (value > 0 && ListEntryOrDefault(ComTypePresent, c) == 0 &&
        IsSysType(c, CommodityTypes::SysCommodity)) {
        ++ComTypeTradeCount;
        CellOf(ComTypePresent, c) = 1;
    }
}

void Sector::FoldStationFigures(const Station& station, int32_t c) {
    float& production = CellOf(Production, c);
    production += StationProductionRate(station.TypeIndex, c);
    MarkPresent(c, production);
    const StationCommodityInfo* info = StationInfo(station.TypeIndex, c);
    const int32_t target = info ? info->ProdTarget : 0;
    AddSaturating(CellOf(IdealCount, c), std::abs(int64_t{target}));
    CellOf(TradeMode, c) |= ListEntryOrDefault(station.TradeMode, c);
    if (target != 0) AddSaturating(CellOf(IdealStationNum, c), 1);
    AddSaturating(CellOf(TradeStationNum, c), 1);
    CellOf(PriceMult, c) *= ListEntryOrDefault(station.PriceMult, c);
}

void Sector::FoldStation(Station& station) {
    if (station.SetActive(0) == 0) return;
    for (int32_t c : SectorGoods()) {
        if (!StationTrades(station, c)) continue;
        float& stock = CellOf(Count, c);
        stock += static_cast<float>(ListEntryOrDefault(station.Count, c));
        MarkPresent(c, stock);
        station.SetCommodityCount(c, 0);
        FoldStationFigures(station, c);
    }
}

void Sector::FoldCommodity(GameObject& obj) {
    if (obj.SetActive(0) == 0) return;
    auto& box = static_cast<Commodity&>(obj);
    const CommodityRow& row = CommodityTypes::RowOrEmpty(box.TypeIndex);
    const int32_t into = CommodityTypes::HasRow(box.TypeIndex) ? row.CollectType : box.TypeIndex;
    if (CommodityTypes::HasRow(into)) CellOf(Count, into) += static_cast<float>(box.RealComCount);
    if (CommodityTypes::IsAmmoEmpty(box.AmmoMap) == 0) {
        // Loose ammunition goes back into the goods it is packed in.
        for (int32_t a : CommodityTypes::AmmoTypes()) {
            const int32_t u = CommodityTypes::Types[static_cast<size_t>(a)].UnloadType;
            if (!IsSysType(u, CommodityTypes::SysSectorSim)) continue;
            const std::vector<int32_t>& start = CommodityTypes::Types[static_cast<size_t>(u)].StartAmmo;
            int64_t perUnit = 0;
            for (int32_t b : CommodityTypes::AmmoTypes())
                perUnit += ListEntryOrDefault(start, b);
            if (perUnit == 0) perUnit = 1;
            CellOf(Count, u) += static_cast<float>(static_cast<double>(ListEntryOrDefault(box.AmmoMap, a)) /
                                                   static_cast<double>(perUnit));
        }
    }
    box.Remove();
}

void Sector::CarrierDeparts(const Vessel& ship) const {
    const std::shared_ptr<SendComSchedule>& order = ship.GetIntersectorTarget();
    if (!order || order->Carried >= 0) return;
    // The goods of a plan leave with its carrier from the sector that made it
    // (from the first sector it leaves, for an order given by hand).
    const std::shared_ptr<Sector> source = order->SourceSector.lock();
    if (source && source.get() != this) return;
    order->Carried = std::clamp(ship.CountInCargo(order->ComType), 0, std::max(order->Amount, 0));
}

void Sector::CarrierArrives(const Vessel& ship) const {
    const std::shared_ptr<SendComSchedule>& order = ship.GetIntersectorTarget();
    if (!order || order->Delivered >= 0 || order->TargetSector.lock().get() != this) return;
    // The goods are in the sector that asked for them as their carrier flies
    // in, whatever it does next there (it may sell them at the nearest dock
    // before its delivery run ends the order).
    order->Delivered = std::clamp(ship.CountInCargo(order->ComType), 0, std::max(order->Amount, 0));
}

bool Sector::KeptLive(const GameObject& obj) {
    if (obj.GetControllingPlayer()) return true;
    for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
        const std::shared_ptr<Camera>& camera = Camera::CameraList.Items[static_cast<size_t>(i)];
        if (camera && camera->FollowObject.get() == &obj) return true;
    }
    return false;
}

void Sector::FoldShip(const std::shared_ptr<Vessel>& ship) {
    // What a player flies or watches stays a ship, whatever the sector does.
    if (KeptLive(*ship)) return;
    if (ship->IsLandedOnStation() && ship->Removed == 0) ship->TakeOff(nullptr, 0);
    if (ship->SetActive(0) == 0) return;
    CountFoldedShip(ship);
}

bool Sector::FoldNewShip(const std::shared_ptr<Vessel>& ship) {
    if (!ship || ship->Removed == 1 || UpdateState != 0 || KeptLive(*ship)) return false;
    ship->SetActive(0);
    CountFoldedShip(ship);
    return true;
}

void Sector::CountFoldedShip(const std::shared_ptr<Vessel>& ship) {
    const int32_t flags = ShipTypes::RowOrEmpty(ship->TypeIndex).SignificanceFlags;
    // Kept in the world, asleep.
    if ((flags & 16) != 0) return;
    if ((flags & 8) == 0) {
        for (int32_t c : SectorGoods()) {
            float& stock = CellOf(Count, c);
            stock += static_cast<float>(ship->GetAmmoCount(c));
            stock += static_cast<float>(ship->CountInCargo(c));
            stock += static_cast<float>(ship->CountEquipped(c));
        }
        if (AddShipCount(ship->Fraction, ship->TypeIndex, 1))
            if (const std::shared_ptr<SendComSchedule> order = ship->GetIntersectorTarget())
                FoldOrder(*ship, order);
    }
    ship->Remove();
}

void Sector::FoldOrder(const Vessel& ship, const std::shared_ptr<SendComSchedule>& order) {
    const std::shared_ptr<Sector> target = order->TargetSector.lock();
    const int32_t aboard = std::clamp(ship.CountInCargo(order->ComType), 0, std::max(order->Amount, 0));
    if (target.get() == this) {
        order->Delivered = aboard;
        return;
    }
    // A carrier with its goods aboard goes on at this sector's next run; one
    // that had loaded nothing yet has no transfer left to carry.
    if (!target || target->Destroyed != 0 || aboard <= 0) return;
    order->Amount = aboard;
    order->ShipType = ship.TypeIndex;
    order->Fraction = ship.Fraction;
    SendComScheduleList.AddLast(order);
    AddSaturating(
        MatrixCell(TransitShipCount, static_cast<size_t>(ship.Fraction), static_cast<size_t>(ship.TypeIndex)),
        1);
}

// ---- A station's new type ----

void Sector::ResetStationFigures() {
    const auto n = static_cast<size_t>(std::max(CommodityTypes::TypeCount(), 0));
    Production.assign(n, 0.0f);
    TradeMode.assign(n, 0);
    IdealCount.assign(n, 0);
    IdealStationNum.assign(n, 0);
    TradeStationNum.assign(n, 0);
    PriceMult.assign(n, 0.0f);
    for (int32_t c : SectorGoods())
        CellOf(PriceMult, c) = 1.0f;
}

bool Sector::StationTypeChanged(const std::shared_ptr<Station>& station) {
    if (!station || station->ParentSector.lock().get() != this) return false;
    if (UpdateState == 1) {
        RemoveObject(station, -1, false);
        return AddObject(station, false);
    }
    // Clearing the figures and listing the stations again would lose the
    // whole stock the stations handed over; the types' figures are summed
    // anew instead and the stock stays.
    ResetStationFigures();
    for (int32_t i = 0; i < Stations.ItemCount; ++i) {
        const std::shared_ptr<Station>& s = Stations.Items[static_cast<size_t>(i)];
        if (!s) continue;
        for (int32_t c : SectorGoods())
            if (StationTrades(*s, c)) FoldStationFigures(*s, c);
    }
    for (int32_t c : SectorGoods()) {
        if (!StationTrades(*station, c)) continue;
        float& stock = CellOf(Count, c);
        stock += static_cast<float>(ListEntryOrDefault(station->Count, c));
        MarkPresent(c, stock);
        station->SetCommodityCount(c, 0);
    }
    return true;
}
