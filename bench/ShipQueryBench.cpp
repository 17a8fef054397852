// The pilot's questions in a crowded reach: 500 ships (the most the engine
// lets live at once) of the sample game's fighter and freighter types in a
// 50,000-unit square, a third of them Vanta raiders hostile to the rest, and
// 5,000 floating goods. One frame in which every ship asks IsEnemyNear,
// GetCollisionThreats, the rated GetNewAttackTarget and FindNearestCommodity
// with every cache due, as a share of a 60 Hz frame; then the same searches
// over the whole active lists instead of the grids, which must find the same
// answers, and the speed-up.
#include "bench/FrameTiming.h"
#include "bench/SampleTypes.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "weapons/Projectile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kQueryShips = 500;
constexpr int kQueryGoods = 5000;
constexpr int32_t kQuerySide = 50000;

void MakeQueryScene() {
    ClearWorld();
    fTimeMult = 1;
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Commodity::SetUpdateGrid(System.CommodityGridSize, System.CommoditySectDefObjNum);
    Projectile::SetUpdateGrid(System.ProjectileGridSize, System.ProjectileSectDefObjNum);
    SeedRnd(44);
    const int32_t types[] = {Ship::GetTypeIndex("fighter"), Ship::GetTypeIndex("freighter")};
    const int32_t vanta = Fraction::GetTypeIndex("Vanta");
    const int32_t others[] = {Fraction::GetTypeIndex("Independent"), Fraction::GetTypeIndex("Concord")};
    for (int i = 0; i < kQueryShips; ++i) {
        const std::shared_ptr<Ship> ship = Ship::Create(types[i % 2], Rand(0, kQuerySide), Rand(0, kQuerySide));
        if (!ship) break; // the engine's ship cap: the reach is full
        ship->SetFraction(i % 3 == 0 ? vanta : others[i % 2], 1);
        ship->HasAI |= 1 << ShipAI::Attack;
        ship->SmartTargetting |= 1 << ShipTargetting::WeighAttackers;
        ship->XSpeed = Rnd(-3.0f, 3.0f);
        ship->YSpeed = Rnd(-3.0f, 3.0f);
    }
    const int32_t ore = Commodity::GetTypeIndex("ore");
    for (int i = 0; i < kQueryGoods; ++i)
        Commodity::Create(ore, Rand(0, kQuerySide), Rand(0, kQuerySide));
    // New objects join their grid where they were made, before their place was
    // set; the world's update re-bins the grids every frame, so here once.
    Ship::ShipGrid->Update();
    Commodity::CommodityUpdateGrid->Update();
}

void AllDue() {
    for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i) {
        Ship& ship = *Ship::ActiveShipList.Items[static_cast<size_t>(i)];
        ship.EnemyNearTimer = ship.EvadeShipColTimer = ship.GNATTimer = ship.GNCCTimer = 1e9f;
    }
}

// One frame of questions; the answers, one line per ship, when wanted.
void AskAll(std::vector<std::vector<const void*>>* answers) {
    for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i) {
        Ship& ship = *Ship::ActiveShipList.Items[static_cast<size_t>(i)];
        const uint8_t near = ship.IsEnemyNear();
        const std::shared_ptr<TListArray<Ship>> threats = ship.GetCollisionThreats();
        const std::shared_ptr<Ship> target = ship.GetNewAttackTarget(0, 0);
        const std::shared_ptr<Commodity> goods = ship.FindNearestCommodity();
        benchmark::DoNotOptimize(near);
        if (!answers) continue;
        std::vector<const void*> line{near == 1 ? &ship : nullptr, target.get(), goods.get()};
        if (threats)
            for (int32_t t = 0; t < threats->ItemCount; ++t)
                line.push_back(threats->Items[static_cast<size_t>(t)].get());
        answers->push_back(std::move(line));
    }
}

void BM_ShipQueries(benchmark::State& state) {
    if (!LoadSampleTypes()) {
        state.SkipWithError("the sample game folder is not built (target kv_game_folder)");
        return;
    }
    MakeQueryScene();
    std::vector<std::vector<const void*>> byGrid, byLists;
    AllDue();
    AskAll(&byGrid);
    Ship::QueriesWalkWholeLists = true;
    AllDue();
    AskAll(&byLists);
    Ship::QueriesWalkWholeLists = false;
    if (byGrid != byLists) {
        state.SkipWithError("the grid and the whole lists find different answers");
        ClearWorld();
        return;
    }
    const FrameTimes grid = TimeFrames(
        state, [] { AskAll(nullptr); },
        [] {
            AllDue();
            ++FrameNumber;
        });
    ReportFrameShares(state, grid);
    // The whole lists, a few frames outside the state's loop.
    Ship::QueriesWalkWholeLists = true;
    const int frames = std::getenv("KV_BENCH_SMOKE") ? 1 : 5;
    double listMs = 0;
    for (int f = 0; f < frames; ++f) {
        AllDue();
        ++FrameNumber;
        const auto start = std::chrono::steady_clock::now();
        AskAll(nullptr);
        listMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    Ship::QueriesWalkWholeLists = false;
    listMs /= frames;
    state.counters["whole lists % of 16.7 ms"] = 100 * listMs / kBenchFrameMs;
    state.counters["speed-up"] = grid.AverageMs() > 0 ? listMs / grid.AverageMs() : 0;
    ClearWorld();
    ResetData();
    CurrentMod.reset();
}
BENCHMARK(BM_ShipQueries)->Unit(benchmark::kMillisecond);

} // namespace
