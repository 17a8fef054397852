// The pilot in a crowded reach: 500 AI ships (the most the engine lets live
// at once) of the sample game's fighter and freighter types in one live
// 20,000-unit square around a camera, a third of them Vanta raiders hostile
// to the rest, six stations, 2,000 floating goods and 5,000 shots in flight.
//
// BM_ShipAIFrame: the world update runs with the pilots parked (its time is
// printed as "world ms"), then every ship's ProcessAI runs under the clock,
// as a share of a 60 Hz frame (goal: mean at most 10 %, worst at most 25 %).
// On a shared machine the clock also counts the time other programs held the
// core, so the processor time the pilots took is printed beside it ("cpu").
// After the timed frames the same frames run with every AI delay 0, so each
// cached question is asked again every frame (the naive way), and the
// speed-up of the caches over it is printed.
//
// BM_ShipChooseActivity: activity choices per second over all ships, with
// every cached answer due (arg 0; goal at least 50,000 per second) and with
// warm caches (arg 1).
#include "bench/FrameTiming.h"
#include "bench/SampleTypes.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/Player.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kAIShips = 500;
constexpr int kAIShots = 5000;
constexpr int kAIGoods = 2000;
constexpr int32_t kAISide = 20000;

bool Smoke() {
    return std::getenv("KV_BENCH_SMOKE") != nullptr;
}

void TopUpShots() {
    const int32_t bolt = ProjectileTypes::GetTypeIndex("bolt");
    while (Projectile::ActiveProjectiles.ItemCount < kAIShots) {
        const std::shared_ptr<Projectile> shot = Projectile::Create(bolt, Rand(0, kAISide), Rand(0, kAISide));
        if (!shot) break;
        shot->XSpeed = Rnd(-12.0f, 12.0f);
        shot->YSpeed = Rnd(-12.0f, 12.0f);
    }
}

void MakeAIScene() {
    ClearWorld();
    RemoveAllPlayersAndCameras();
    fTimeMult = 1;
    Camera::Create(kAISide / 2, kAISide / 2, 0, 0, 0, 0, 0);
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Commodity::SetUpdateGrid(System.CommodityGridSize, System.CommoditySectDefObjNum);
    Projectile::SetUpdateGrid(System.ProjectileGridSize, System.ProjectileSectDefObjNum);
    SeedRnd(45);
    const int32_t stationTypes[] = {Station::GetTypeIndex("TradePost"), Station::GetTypeIndex("MiningRig")};
    for (int i = 0; i < 6; ++i)
        Station::Create(stationTypes[i % 2], static_cast<float>(Rand(0, kAISide)), static_cast<float>(Rand(0, kAISide)));
    const int32_t types[] = {Ship::GetTypeIndex("fighter"), Ship::GetTypeIndex("freighter")};
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    const int32_t others[] = {Fraction::GetTypeIndex("Independent"), Fraction::GetTypeIndex("Freeholders")};
    for (int i = 0; i < kAIShips; ++i) {
        const std::shared_ptr<Ship> ship = Ship::Create(types[i % 2], Rand(0, kAISide), Rand(0, kAISide));
        if (!ship) break;
        // The fraction's pilot: the type's AI bits for it.
        ship->Fraction = -1;
        ship->SetFraction(i % 3 == 0 ? vanta : others[i % 2], 1);
        ship->SmartTargetting |= 1 << ShipTargetting::WeighAttackers;
    }
    const int32_t ore = Commodity::GetTypeIndex("ore");
    for (int i = 0; i < kAIGoods; ++i)
        Commodity::Create(ore, Rand(0, kAISide), Rand(0, kAISide));
    TopUpShots();
    Ship::ShipGrid->Update();
    Commodity::CommodityUpdateGrid->Update();
}

// The world update with every pilot parked; then the pilots, one frame.
void WorldWithoutPilots(std::vector<int32_t>& parked) {
    parked.clear();
    for (const std::shared_ptr<Ship>& ship : Ship::ActiveShipList.ToArray()) {
        parked.push_back(ship->HasAI);
        ship->HasAI = 0;
    }
    GameObject::UpdateAll();
    const std::vector<std::shared_ptr<Ship>> ships = Ship::ActiveShipList.ToArray();
    for (size_t i = 0; i < ships.size() && i < parked.size(); ++i)
        ships[i]->HasAI = parked[i];
    TopUpShots();
    ++FrameNumber;
}
void Pilots() {
    for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i) {
        Ship& ship = *Ship::ActiveShipList.Items[static_cast<size_t>(i)];
        if (ship.Removed == 0) ship.ProcessAI();
    }
}

double CpuMsSince(std::clock_t start) {
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

void BM_ShipAIFrame(benchmark::State& state) {
    if (!LoadSampleTypes()) {
        state.SkipWithError("the sample game folder is not built (target kv_game_folder)");
        return;
    }
    MakeAIScene();
    state.counters["ships"] = Ship::ActiveShipList.ItemCount;
    std::vector<int32_t> parked;
    double worldMs = 0, cpuMs = 0;
    const FrameTimes cached = TimeFrames(
        state,
        [&] {
            const std::clock_t cpu = std::clock();
            Pilots();
            cpuMs += CpuMsSince(cpu);
        },
        [&] {
            const auto start = std::chrono::steady_clock::now();
            WorldWithoutPilots(parked);
            worldMs += MsSince(start);
        });
    ReportFrameShares(state, cached);
    state.counters["cpu avg % of 16.7 ms"] = cached.Frames > 0 ? 100 * cpuMs / cached.Frames / kBenchFrameMs : 0;
    state.counters["world ms"] = cached.Frames > 0 ? worldMs / cached.Frames : 0;
    state.counters["ships at end"] = Ship::ActiveShipList.ItemCount;
    // The naive way: every cached question asked again in every frame.
    General.ActivityCheckDelay = General.GNATDelay = General.GNFSDelay = General.HMEDelay = 0;
    General.GNCCDelay = General.HMIEDelay = General.ItemUsageDelay = General.AICCSCDelay = 0;
    General.EvadeShipColDelay = 0;
    General.EnemyNearCheckDelay = 0;
    const int frames = Smoke() ? 1 : 10;
    double naiveMs = 0;
    for (int f = 0; f < frames; ++f) {
        WorldWithoutPilots(parked);
        const auto start = std::chrono::steady_clock::now();
        Pilots();
        naiveMs += MsSince(start);
    }
    naiveMs /= frames;
    state.counters["naive % of 16.7 ms"] = 100 * naiveMs / kBenchFrameMs;
    state.counters["speed-up"] = cached.AverageMs() > 0 ? naiveMs / cached.AverageMs() : 0;
    ClearWorld();
    RemoveAllPlayersAndCameras();
    ResetData();
    CurrentMod.reset();
}
// A fixed second of play: ships die in the crossfire, so a run of the
// library's own length would measure fewer pilots the faster they are.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAIFrames = 2;
#else
constexpr int kAIFrames = 60;
#endif
BENCHMARK(BM_ShipAIFrame)->Iterations(kAIFrames)->Unit(benchmark::kMillisecond);

void BM_ShipChooseActivity(benchmark::State& state) {
    if (!LoadSampleTypes()) {
        state.SkipWithError("the sample game folder is not built (target kv_game_folder)");
        return;
    }
    const bool warm = state.range(0) == 1;
    MakeAIScene();
    int64_t decisions = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i) {
            Ship& ship = *Ship::ActiveShipList.Items[static_cast<size_t>(i)];
            ship.ActivityCheckTimer = 1e9f;
            if (!warm)
                ship.GNATTimer = ship.GNFSTimer = ship.HMETimer = ship.GNCCTimer = ship.GNCCMineTimer =
                    ship.HMIETimer = ship.EvadeShipColTimer = ship.EnemyNearTimer = 1e9f;
            decisions += ship.ChooseActivity();
        }
        ++FrameNumber;
    }
    state.counters["decisions/s"] = benchmark::Counter(static_cast<double>(decisions), benchmark::Counter::kIsRate);
    ClearWorld();
    RemoveAllPlayersAndCameras();
    ResetData();
    CurrentMod.reset();
}
BENCHMARK(BM_ShipChooseActivity)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
