// The galaxy of sectors in the world update: a grid of 50 x 50 sectors of
// 10,000 units, the 3 x 3 around the camera live, every other one folded with
// two stations, ten sector goods as stock and ships of four fractions as
// counts. Reported as shares of a 60 Hz frame (16.7 ms):
// - 10,000 frames of the steady world: the average and the worst frame;
// - the same content with the sector simulation off (every station live, and
//   ships up to the engine's cap on live ships), 2,000 frames, and its average
//   over the sectors' one, by the wall clock and by processor time;
// - the frame in which a sector of 100 abstract ships (what one frame may
//   make) unfolds;
// - the worst frame of a camera sweeping along a row of the grid;
// - the abstract economy at work: every fraction hostile to every other and a
//   fight in some sector every few frames, 10,000 frames;
// - every frame, 1,000 station prices of dynamic goods and every sector's
//   dominating fraction and population table, cached and with every cache
//   recomputed at each ask, and the ratio of the two;
// - trade between sectors: demand updates on every sector's clocks and, on
//   the grid's two clocks, every sector's transfer plans run, 10,000 frames;
//   the same with every sector and station average recomputed at each ask,
//   and the ratio of the two.
#include "bench/BenchScene.h"
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Sector.h"
#include "economy/SectorDemand.h"
#include "economy/SectorGrid.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "types/FractionTypes.h"
#include "world/Camera.h"
#include "world/FxObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSectorSide = 50;
constexpr int32_t kSize = 10000;
// The grid's corner, so that sector (25, 25) has its centre at the origin.
constexpr int32_t kMin = -kSectorSide / 2 * kSize - kSize / 2;
constexpr int kSectorGoods = 10;
constexpr int kFractions = 4;

class SectorScene {
  public:
    // fightSimDelay (when given) is set before the grid is made, as data
    // would set it: each sector draws its first fight within that period.
    explicit SectorScene(bool sectors, int32_t fightSimDelay = -1) {
        ResetBenchScene(2024);
        General.SectorsActive = sectors ? 1 : 0;
        if (fightSimDelay >= 0) General.SectorFightSimDelay = fightSimDelay;
        // Live within one sector of the camera's: the 3 x 3 around it.
        // Without sectors everything is live: the radius covers the grid.
        General.UpdateRadius = sectors ? kSize : kSectorSide * kSize;
        General.SectorRadiusUpdatePerFrame = 2;
        Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
        Commodity::SetUpdateGrid(System.CommodityGridSize, System.CommoditySectDefObjNum);
        for (int c = 0; c < kSectorGoods; ++c) {
            Commodity::AddType("GOOD" + std::to_string(c));
            CommodityRow& row = Commodity::Types[static_cast<size_t>(c)];
            row.DynamicPrice = 2;
            row.MinPrice = 10;
            row.MaxPrice = 100;
            row.CargoWidth = row.CargoHeight = 1;
            row.FloatingRealComCountMin = 1;
            row.FloatingRealComCountMax = 5;
            row.LifeTimeMultMin = row.LifeTimeMultMax = 1000000;
            Commodity::AddSysType(c, Commodity::SysCommodity);
            Commodity::AddSysType(c, Commodity::SysSectorSim);
        }
        for (int f = 0; f < kFractions; ++f)
            Fraction::AddType("FRACTION" + std::to_string(f));
        Ship::AddType("HAULER");
        Station::AddType("MINE");
        Station::AddType("MARKET");
        ResizeAllCrossTables();
        ShipRow& hauler = Ship::Types[0];
        hauler.TypeCargoWidth = hauler.TypeCargoHeight = 4;
        hauler.Mass = 100;
        hauler.MaxArmor = 100;
        hauler.DefaultStartArmorMin = hauler.DefaultStartArmorMax = 100;
        hauler.PopulationCount = 1;
        for (int c = 0; c < kSectorGoods; ++c) {
            StationCommodityInfo& mine = Station::Types[0].CommodityInfo[static_cast<size_t>(c)];
            mine.StartMinAmount = mine.StartMaxAmount = 40;
            mine.Production = 2;
            mine.ProdDelay = 3000;
            mine.ProdTarget = 200;
            mine.TradeMode = 1;
            StationCommodityInfo& market = Station::Types[1].CommodityInfo[static_cast<size_t>(c)];
            market.StartMinAmount = market.StartMaxAmount = 20;
            market.Production = -1;
            market.ProdDelay = 3000;
            market.TradeMode = 3;
        }
        Camera::Create(0, 0, 0, 0, 0, 0, 0);
        if (sectors) SectorGrid::Init(kMin, kMin, kSectorSide, kSectorSide, kSize, 50);
        for (int32_t r = 0; r < kSectorSide; ++r)
            for (int32_t c = 0; c < kSectorSide; ++c) {
                const int32_t x = kMin + c * kSize + kSize / 2, y = kMin + r * kSize + kSize / 2;
                Fill(x, y, sectors ? SectorGrid::GetSector(c, r) : nullptr);
            }
        Station::InitAverageCommodityStats();
    }
    ~SectorScene() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ResetData();
    }

    // Two stations around the centre and a ship of each fraction: folded into
    // the sector when there is one and no camera near it, live otherwise.
    static void Fill(int32_t x, int32_t y, const std::shared_ptr<Sector>& sector) {
        const bool near = std::abs(x) <= kSize && std::abs(y) <= kSize;
        for (int32_t type : {0, 1}) {
            const std::shared_ptr<Station> s = Station::Create(type, x - 1000 + 2000 * type, y);
            if (sector) sector->AddObject(s, true);
        }
        if (!sector || near) {
            for (int f = 0; f < kFractions; ++f) {
                const std::shared_ptr<Ship> ship = Ship::Create(0, x + 300 * f, y + 500);
                if (!ship) return; // the engine's ship cap: no more ships
                ship->SetFraction(f, 0);
                if (sector) sector->AddObject(ship, true);
            }
            return;
        }
        sector->SetActive(0, 0);
        for (int f = 0; f < kFractions; ++f)
            sector->AddShipCount(f, 0, 1);
    }

    static void Frame() {
        GameObject::UpdateAll();
        FxObject::UpdateAll();
        for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i)
            Camera::CameraList.Items[static_cast<size_t>(i)]->Update();
        ++FrameNumber;
    }
    static Camera& View() { return *Camera::CameraList.Items[0]; }
};

double SteadyFrameMs = 0, SteadyFrameCpuMs = 0;

void BM_SectorGridFrame(benchmark::State& state) {
    SectorScene scene(true);
    const FrameTimes times = TimeFrames(state, [] { SectorScene::Frame(); });
    ReportFrameShares(state, times);
    SteadyFrameMs = times.AverageMs();
    SteadyFrameCpuMs = times.CpuAverageMs();
    state.counters["live ships"] = Ship::ActiveShipList.ItemCount;
    state.counters["sectors"] = AllSectorList.ItemCount;
}

void BM_SectorGridAllLive(benchmark::State& state) {
    SectorScene scene(false);
    const FrameTimes times = TimeFrames(state, [] { SectorScene::Frame(); });
    ReportFrameShares(state, times);
    state.counters["live ships"] = Ship::ActiveShipList.ItemCount;
    if (SteadyFrameMs > 0) state.counters["all live / sectors"] = times.AverageMs() / SteadyFrameMs;
    // Other programs' turns on a busy machine fall on either run's wall clock
    // at random; the processor times compare the work alone.
    if (SteadyFrameCpuMs > 0)
        state.counters["cpu all live / sectors"] = times.CpuAverageMs() / SteadyFrameCpuMs;
}

// The sector east of the live block, unfolded in the frame the activation
// pass reaches it: 25 ships of each fraction and every good's stock.
void BM_SectorUnfold100Ships(benchmark::State& state) {
    SectorScene scene(true);
    const std::shared_ptr<Sector> target = SectorGrid::GetSector(kSectorSide / 2 + 2, kSectorSide / 2);
    const std::shared_ptr<Sector> before =
        AllSectorList.Items[static_cast<size_t>(AllSectorList.IndexOf(target) - 1)];
    const FrameTimes times = TimeFrames(
        state, [] { SectorScene::Frame(); },
        [&] {
            // What the last unfolding made goes (it has not joined a sector
            // yet); the target folds; then the camera comes near it just as
            // the pass is about to examine it.
            for (const std::shared_ptr<Ship>& ship : Ship::ShipList.ToArray())
                if (ship->ParentSector.expired()) ship->Remove();
            for (const std::shared_ptr<Commodity>& box : Commodity::AllCommodityList.ToArray())
                if (box->ParentSector.expired()) box->Remove();
            SectorScene::View().XPos = 0;
            target->SetActive(0, 0);
            target->ResetShipCounts();
            for (int f = 0; f < kFractions; ++f)
                target->AddShipCount(f, 0, 25);
            for (int c = 0; c < kSectorGoods; ++c)
                target->Count[static_cast<size_t>(c)] = 300;
            SectorScene::View().XPos = 2.0f * kSize;
            SectorUpdateResume = before;
        });
    ReportFrameShares(state, times);
    state.counters["ships after"] = Ship::ActiveShipList.ItemCount;
}

// The camera flies along the middle row, 250 units a frame, from the west
// edge to the east edge: sectors unfold ahead of it and fold behind it.
void BM_SectorCameraSweep(benchmark::State& state) {
    SectorScene scene(true);
    float x = kMin;
    SectorScene::View().XPos = x;
    const FrameTimes times = TimeFrames(state, [&] {
        x += 250;
        SectorScene::View().XPos = x;
        SectorScene::Frame();
    });
    ReportFrameShares(state, times);
    state.counters["floating goods"] = Commodity::AllCommodityList.ItemCount;
}

// Every fraction attacks every other (and itself); the fight clocks run
// out every 10,000 units (about 700 frames) in each folded sector, their
// starts spread by the sectors' draws, so some sector fights every frame.
// The period is set before the grid is made, as data sets it: sectors that
// drew their first fight within the default period and then fought every
// 10,000 units would nearly all fight in the same frame.
void BM_SectorEconomyFrame(benchmark::State& state) {
    SectorScene scene(true, 10000);
    for (int32_t f = 0; f < kFractions; ++f)
        Fraction::Types[static_cast<size_t>(f)].Attacks.assign(kFractions, 1);
    // Enough ships that the fights go on through the whole run.
    for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray())
        if (sector->UpdateState == 0)
            for (int32_t f = 0; f < kFractions; ++f)
                sector->AddShipCount(f, 0, 40);
    const int32_t before = Ship::GetPopulation();
    const FrameTimes times = TimeFrames(state, [] { SectorScene::Frame(); });
    ReportFrameShares(state, times);
    Ship::PopulationTimer = 1e9f;
    state.counters["people lost"] = before - Ship::GetPopulation();
}

// What the rest of the game asks every frame, answered from the caches (0)
// or recomputed at every ask (1).
double CachedQueriesMs = 0;
void BM_SectorStatisticsQueries(benchmark::State& state) {
    SectorScene scene(true);
    Sector::RecomputeCachesAtEveryAsk = state.range(0) == 1;
    const std::vector<std::shared_ptr<Station>> stations = Station::AllStationList.ToArray();
    int64_t sink = 0;
    const FrameTimes times = TimeFrames(state, [&] {
        for (int32_t i = 0; i < 1000; ++i) {
            Station& station = *stations[static_cast<size_t>(i) % stations.size()];
            sink += station.GetPrice(i % kSectorGoods, 0, 0, 0, 1);
        }
        for (int32_t i = 0; i < AllSectorList.ItemCount; ++i) {
            const Sector& sector = *AllSectorList.Items[static_cast<size_t>(i)];
            sink += sector.GetDominatingFraction() + sector.GetPopulationTable()[0];
        }
        SectorScene::Frame();
    });
    Sector::RecomputeCachesAtEveryAsk = false;
    benchmark::DoNotOptimize(sink);
    ReportFrameShares(state, times);
    if (state.range(0) == 0)
        CachedQueriesMs = times.AverageMs();
    else if (CachedQueriesMs > 0)
        state.counters["recomputed / cached"] = times.AverageMs() / CachedQueriesMs;
}

// Trade between sectors at the tuned speed on the default sector clocks (a
// demand period of 30 s, a transfer run every 60 s, so 10,000 frames hold two
// commodity runs and four ship runs): each folded sector updates its demands
// on its own clock, and the grid runs every sector's plans when its clocks
// come round, the worst frames. The even columns make goods and hold much,
// the odd ones use them up and hold little; ships are many in the odd rows
// and few in the even ones, so demands, exports, transfer plans and ship
// schedules arise all over the grid; the haulers carry goods between sectors
// and are sent where ships are asked for. Arg 1: every sector and station average recomputed at each ask.
double TradeCachedFrameMs = 0;
void BM_SectorTradeFrame(benchmark::State& state) {
    SectorScene scene(true);
    ShipRow& hauler = Ship::Types[0];
    hauler.DefaultAI.assign(kFractions, 2);                  // trades
    hauler.DefaultAdditionalBehaviour.assign(kFractions, 1); // delivers between sectors
    hauler.SectorSimCargoWidth = hauler.SectorSimCargoHeight = 4;
    hauler.SectorSDSendFlags = 3;
    for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray()) {
        if (sector->UpdateState != 0) continue;
        // Even columns make and sell, odd ones buy and use up.
        const bool makes = sector->Column % 2 == 0;
        for (int c = 0; c < kSectorGoods; ++c) {
            const auto i = static_cast<size_t>(c);
            sector->Count[i] = makes ? 400.0f : 10.0f;
            sector->Production[i] = makes ? 2.0f : -1.0f;
            sector->TradeMode[i] = makes ? 1 : 3;
        }
        if (sector->Row % 2 == 1)
            for (int f = 0; f < kFractions; ++f)
                sector->AddShipCount(f, 0, 3);
    }
    Sector::RecomputeCachesAtEveryAsk = state.range(0) == 1;
    ExecuteISTTimer = ExecuteSDTimer = 0;
    int64_t comRuns = 0, shipRuns = 0, plansRun = 0, pending = 0;
    std::vector<int32_t> runFrames;
    float ist = ExecuteISTTimer, sd = ExecuteSDTimer;
    // Which frame was the worst, and whether a grid clock ran in it. On a
    // busy machine the worst frame overall can be a preempted one: the worst
    // of the frames that ran every sector's plans is told on its own.
    double worstMs = -1, lastMs = 0, worstRunMs = 0, lastCpuMs = 0, worstRunCpuMs = 0;
    int32_t worstFrame = -1;
    // Outside the clock: a grid clock that went back ran the plans that were
    // pending before the frame.
    const auto countRuns = [&] {
        const bool runs = ExecuteISTTimer < ist || ExecuteSDTimer < sd;
        if (ExecuteISTTimer < ist) {
            ++comRuns;
            plansRun += pending;
            runFrames.push_back(FrameNumber - 1);
        }
        if (ExecuteSDTimer < sd) {
            ++shipRuns;
            runFrames.push_back(FrameNumber - 1);
        }
        if (runs) {
            worstRunMs = std::max(worstRunMs, lastMs);
            worstRunCpuMs = std::max(worstRunCpuMs, lastCpuMs);
        }
        ist = ExecuteISTTimer;
        sd = ExecuteSDTimer;
        pending = 0;
        for (int32_t i = 0; i < AllSectorList.ItemCount; ++i)
            pending += AllSectorList.Items[static_cast<size_t>(i)]->SendComScheduleList.ItemCount;
    };
    const FrameTimes times = TimeFrames(
        state,
        [&] {
            const double cpuStart = ThreadCpuMsNow();
            const auto start = std::chrono::steady_clock::now();
            const int32_t frame = FrameNumber;
            SectorScene::Frame();
            lastMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            lastCpuMs = ThreadCpuMsNow() - cpuStart;
            if (lastMs > worstMs) {
                worstMs = lastMs;
                worstFrame = frame;
            }
        },
        countRuns);
    countRuns();
    Sector::RecomputeCachesAtEveryAsk = false;
    ReportFrameShares(state, times);
    state.counters["worst run frame % of 16.7 ms"] = 100 * worstRunMs / kBenchFrameMs;
    state.counters["cpu worst run frame % of 16.7 ms"] = 100 * worstRunCpuMs / kBenchFrameMs;
    int64_t demands = 0;
    for (const std::shared_ptr<Sector>& sector : AllSectorList.ToArray())
        demands += sector->CommodityDemandList.ItemCount + sector->ShipDemandList.ItemCount;
    state.counters["demands"] = static_cast<double>(demands);
    state.counters["commodity runs"] = static_cast<double>(comRuns);
    state.counters["ship runs"] = static_cast<double>(shipRuns);
    state.counters["transfer plans run"] = static_cast<double>(plansRun);
    state.counters["worst frame"] = worstFrame;
    state.counters["worst is a run"] =
        std::find(runFrames.begin(), runFrames.end(), worstFrame) != runFrames.end() ? 1 : 0;
    if (state.range(0) == 0)
        TradeCachedFrameMs = times.AverageMs();
    else if (TradeCachedFrameMs > 0)
        state.counters["recomputed / cached"] = times.AverageMs() / TradeCachedFrameMs;
}

// The smoke run of the test suite only shows that each benchmark runs: a few
// frames each.
// KV_BENCH_FRAMES caps the frames too, for a profiler run that cannot take them all.
int32_t Frames(int32_t measured) {
    if (std::getenv("KV_BENCH_SMOKE") != nullptr) return std::min(measured, 3);
    const char* cap = std::getenv("KV_BENCH_FRAMES");
    return cap != nullptr && std::atoi(cap) > 0 ? std::min(measured, std::atoi(cap)) : measured;
}

BENCHMARK(BM_SectorGridFrame)->Unit(benchmark::kMillisecond)->Iterations(Frames(10000));
// Long enough that a few slow frames on a busy machine do not move the
// baseline's average (100 frames swung it by half).
BENCHMARK(BM_SectorGridAllLive)->Unit(benchmark::kMillisecond)->Iterations(Frames(2000));
BENCHMARK(BM_SectorUnfold100Ships)->Unit(benchmark::kMillisecond)->Iterations(Frames(20));
BENCHMARK(BM_SectorEconomyFrame)->Unit(benchmark::kMillisecond)->Iterations(Frames(10000));
BENCHMARK(BM_SectorStatisticsQueries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(Frames(200));
BENCHMARK(BM_SectorTradeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(Frames(10000));
BENCHMARK(BM_SectorCameraSweep)->Unit(benchmark::kMillisecond)->Iterations(Frames(kSectorSide* kSize / 250));

} // namespace
