// Scripted stations in the world update: 1,000 active stations of one type
// among 500 ships (the most the engine lets live at once), each checking three events at every update (CheckDelay
// 0): more than two ships within 1,500 units add a unit of stock; a counter
// token below a million counts up through SetEventParam; a tenth of a second
// since any event fired adds stock again. Reported: the average and the worst
// frame of the stations' updates as a share of a 60 Hz frame (16.7 ms); then
// the same frames with the radius counts walking every active ship instead of
// the ship grid (they must count the same), and how many times slower that is.
#include "bench/BenchScene.h"
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/RadiusCounts.h"
#include "economy/Station.h"
#include "economy/StationSEEvent.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "world/Camera.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kEventStations = 1000;
constexpr int kEventShips = 500; // CreationCaps' live cap of ships
constexpr int32_t kCustom0 = 4;
// Stations 500 units apart on a 40 x 25 grid, the ships anywhere in it: each
// station counts the few ships within 1,500 units, a ship grid cell's side.
constexpr int32_t kEventSpacing = 500;
constexpr int32_t kRadius = 1500;

SpecialEventRecord Event(StationTrigger trigger, StationAction action) {
    SpecialEventRecord e;
    e.CheckDelay = 0;
    e.CheckMode = 1;
    e.Triggers = {trigger};
    e.Actions = {action};
    return e;
}

void MakeEventScene() {
    ResetBenchScene(4343);
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Camera::Create(0, 0, 0, 0, 0, 0, 0);
    Commodity::AddType("ORE");
    Ship::AddType("SCOUT");
    Station::AddType("OUTPOST");
    ResizeAllCrossTables();
    // Trigger parameters as the records store them: ShipCount (all types,
    // Bigger, the number 2, radius 1,500); EventParam (Custom 0's parameter 1,
    // Smaller, the number 1,000,000); Time (since any event, Bigger, 100).
    const StationTrigger crowded{5, {-1, 0, 0, 2, kRadius, 0, 0, 0}};
    const StationTrigger counting{9, {kCustom0, 1, 1, 1000000, 0, 0, 0, 0}};
    const StationTrigger quiet{3, {0, 0, 0, 0, 100, 0, 0, 0}};
    // AddCommodity of one unit of ORE; SetEventParam Add 1 to parameter 1.
    const StationAction restock{0, {0, 0, 1, 1, 0, 0}};
    const StationAction count{13, {kCustom0, 1, 0, 1, 1, 0}};
    Station::Types[0].SpecialEvents = {Event(crowded, restock), Event(counting, count), Event(quiet, restock)};
    for (int i = 0; i < kEventStations; ++i) {
        const std::shared_ptr<Station> s =
            Station::Create(0, static_cast<float>((i % 40) * kEventSpacing), static_cast<float>((i / 40) * kEventSpacing));
        s->CreateEvent(kCustom0, -1)->AddParam(0);
    }
    for (int i = 0; i < kEventShips; ++i)
        Ship::Create(0, Rand(0, 40 * kEventSpacing), Rand(0, 25 * kEventSpacing));
    // World updates make everything active (an activation pass looks at a
    // share of the world per frame) and bin the ships.
    for (int i = 0; i < 20 && (Station::ActiveStationList.ItemCount < kEventStations ||
                               Ship::ActiveShipList.ItemCount < kEventShips);
         ++i)
        GameObject::UpdateAll();
    Ship::ShipGrid->Update();
}

void StationFrame() {
    ++FrameNumber;
    for (int32_t i = 0; i < Station::ActiveStationList.ItemCount; ++i)
        Station::ActiveStationList.Items[static_cast<size_t>(i)]->Update();
}

// Every station's radius count, one line per station.
std::vector<std::vector<int32_t>> AllCounts() {
    std::vector<std::vector<int32_t>> counts;
    for (int32_t i = 0; i < Station::ActiveStationList.ItemCount; ++i)
        counts.push_back(Station::ActiveStationList.Items[static_cast<size_t>(i)]->CountShipsInRadius(kRadius, 0));
    return counts;
}

void BM_StationEvents(benchmark::State& state) {
    MakeEventScene();
    if (Station::ActiveStationList.ItemCount != kEventStations || Ship::ActiveShipList.ItemCount != kEventShips) {
        state.SkipWithError(("the scene is not all active: " + std::to_string(Station::ActiveStationList.ItemCount) +
                             " stations, " + std::to_string(Ship::ActiveShipList.ItemCount) + " ships")
                                .c_str());
        return;
    }
    const std::vector<std::vector<int32_t>> byGrid = AllCounts();
    SetRadiusCountsWalkWholeList(true);
    const std::vector<std::vector<int32_t>> byList = AllCounts();
    SetRadiusCountsWalkWholeList(false);
    if (byGrid != byList) {
        state.SkipWithError("the grid and the whole list count different ships");
        ClearWorld();
        return;
    }
    const FrameTimes grid = TimeFrames(state, StationFrame);
    ReportFrameShares(state, grid);
    // The whole list, a few frames outside the state's loop.
    SetRadiusCountsWalkWholeList(true);
    const int frames = std::getenv("KV_BENCH_SMOKE") ? 1 : 20;
    double listMs = 0, listWorst = 0;
    for (int f = 0; f < frames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        StationFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        listMs += ms;
        listWorst = std::max(listWorst, ms);
    }
    SetRadiusCountsWalkWholeList(false);
    listMs /= frames;
    state.counters["whole list avg % of 16.7 ms"] = 100 * listMs / kBenchFrameMs;
    state.counters["whole list worst % of 16.7 ms"] = 100 * listWorst / kBenchFrameMs;
    state.counters["whole list / grid"] = grid.AverageMs() > 0 ? listMs / grid.AverageMs() : 0;
    ClearWorld();
    RemoveAllPlayersAndCameras();
    ResetData();
}
BENCHMARK(BM_StationEvents)->Unit(benchmark::kMillisecond);

} // namespace
