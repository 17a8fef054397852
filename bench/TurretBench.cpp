// Gunners in a crowded reach: 250 of the sample game's freighters, each with
// four point-defence turrets (its type's one and three more), among 250 Vanta
// fighters: 500 ships, the most the engine lets live at once, in a
// 50,000-unit square, each raider near a freighter. Every turret is engaged, its energy full, its target
// searches at the random phases their creation drew. One frame of every
// turret's update as a share of a 60 Hz frame (average and worst), and the
// shots fired per frame; then the naive baseline, every search due every
// frame and taken over the whole active ship list instead of the ship grid,
// and how many times slower it is (by the wall clock and by processor time).
#include "bench/FrameTiming.h"
#include "bench/SampleTypes.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "ships/Turret.h"
#include "types/FractionTypes.h"
#include "weapons/Projectile.h"
#include "world/CreationCaps.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

constexpr int kCarriers = 250;
constexpr int kHostiles = 250;
constexpr int kTurretsPerShip = 4;
constexpr int32_t kTurretSide = 50000;
// Well inside the point-defence type's target radius (900).
constexpr int32_t kNear = 500;
// Shots are never cleared here (no world update runs), so the frames are
// counted rather than left to the library.
constexpr int kTurretFrames = 60;

// The sample's types, with the point-defence turret the scene mounts.
bool LoadTurretTypes() {
    return LoadSampleTypes() && Turret::TypeExists("pointdefence") == 1;
}

std::vector<std::shared_ptr<Turret>> MakeTurretScene() {
    ClearWorld();
    fTimeMult = 1;
    FrameNumber = 0;
    CreationCaps::Reset();
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Projectile::SetUpdateGrid(System.ProjectileGridSize, System.ProjectileSectDefObjNum);
    SeedRnd(46);
    const int32_t freighter = Ship::GetTypeIndex("freighter"), fighter = Ship::GetTypeIndex("fighter");
    const int32_t pd = Turret::GetTypeIndex("pointdefence");
    const int32_t freeholders = Fraction::GetTypeIndex("Freeholders"), vanta = Fraction::GetTypeIndex("Vanta");
    std::vector<std::shared_ptr<Turret>> turrets;
    int32_t x = 0, y = 0;
    for (int i = 0; i < kCarriers + kHostiles; ++i) {
        const bool carrier = i % 2 == 0;
        // Each raider within its turrets' reach of the freighter before it.
        if (carrier) {
            x = Rand(0, kTurretSide);
            y = Rand(0, kTurretSide);
        } else {
            x += Rand(-kNear, kNear);
            y += Rand(-kNear, kNear);
        }
        const std::shared_ptr<Ship> ship = Ship::Create(carrier ? freighter : fighter, x, y);
        if (!ship) break;
        ship->SetFraction(carrier ? freeholders : vanta, 1);
        // The pilots sit still: only the gunners are measured.
        ship->HasAI = 0;
        if (!carrier) continue;
        while (ship->TurretList.ItemCount < kTurretsPerShip)
            if (!Turret::Create(pd, ship, Rand(-20, 20), Rand(-40, 40))) break;
        for (const std::shared_ptr<Turret>& t : ship->TurretList.ToArray()) {
            t->MaxAngle = t->MinAngle = -1;
            t->CurrentAIMode = 1;
            turrets.push_back(t);
        }
    }
    Ship::ShipGrid->Update();
    return turrets;
}

// Outside the clock: a new frame's number and budgets, full energy.
void NextFrame(const std::vector<std::shared_ptr<Turret>>& turrets, bool searchesDue) {
    ++FrameNumber;
    CreationCaps::StartFrame();
    for (const std::shared_ptr<Turret>& t : turrets) {
        t->Energy = static_cast<float>(Turret::Types[static_cast<size_t>(t->TypeIndex)].MaxEnergy);
        if (searchesDue) t->TargetSearchTimer = 1e9f;
    }
}

void UpdateAll(const std::vector<std::shared_ptr<Turret>>& turrets) {
    for (const std::shared_ptr<Turret>& t : turrets)
        t->Update();
}

// A few frames outside the clock, each turret engaged and searching (its
// first update only places it on its ship), so every one has a target; then
// their next searches spread over the search delay.
void Engage(const std::vector<std::shared_ptr<Turret>>& turrets) {
    for (int f = 0; f < 3; ++f) {
        NextFrame(turrets, true);
        for (const std::shared_ptr<Turret>& t : turrets)
            t->CurrentAIMode = 1;
        UpdateAll(turrets);
    }
    for (const std::shared_ptr<Turret>& t : turrets)
        t->TargetSearchTimer = Rnd(0.0f, static_cast<float>(General.GNATDelay));
}

void BM_TurretFrame(benchmark::State& state) {
    if (!LoadTurretTypes()) {
        state.SkipWithError("the sample game folder is not built (target kv_game_folder)");
        return;
    }
    const int frames = std::getenv("KV_BENCH_SMOKE") ? 3 : kTurretFrames;
    std::vector<std::shared_ptr<Turret>> turrets = MakeTurretScene();
    if (static_cast<int>(turrets.size()) != kCarriers * kTurretsPerShip) {
        state.SkipWithError("the scene did not get its turrets");
        ClearWorld();
        return;
    }
    Engage(turrets);
    int32_t engaged = 0;
    for (const std::shared_ptr<Turret>& t : turrets)
        engaged += t->CurrentAIMode == 1 && t->ScannerSelect ? 1 : 0;
    double shots = 0;
    const FrameTimes grid = TimeFrames(
        state,
        [&] {
            UpdateAll(turrets);
            shots += CreationCaps::MadeThisFrame(CreationKind::Shot);
        },
        [&] { NextFrame(turrets, false); });
    ReportFrameShares(state, grid);
    state.counters["turrets"] = static_cast<double>(turrets.size());
    state.counters["engaged"] = engaged;
    state.counters["shots per frame"] = grid.Frames > 0 ? shots / grid.Frames : 0;

    // The naive baseline on a fresh scene, a few frames outside the state's loop.
    turrets = MakeTurretScene();
    Ship::QueriesWalkWholeLists = true;
    Engage(turrets);
    double naiveMs = 0, naiveCpuMs = 0;
    for (int f = 0; f < frames; ++f) {
        NextFrame(turrets, true);
        const double cpuStart = ThreadCpuMsNow();
        const auto start = std::chrono::steady_clock::now();
        UpdateAll(turrets);
        naiveMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        naiveCpuMs += ThreadCpuMsNow() - cpuStart;
    }
    Ship::QueriesWalkWholeLists = false;
    naiveMs /= frames;
    naiveCpuMs /= frames;
    state.counters["naive % of 16.7 ms"] = 100 * naiveMs / kBenchFrameMs;
    state.counters["speed-up"] = grid.AverageMs() > 0 ? naiveMs / grid.AverageMs() : 0;
    // On a busy machine the wall clock of either way also counts other
    // programs' turns on the core; the processor times compare the work alone.
    state.counters["cpu speed-up"] = grid.CpuAverageMs() > 0 ? naiveCpuMs / grid.CpuAverageMs() : 0;
    turrets.clear();
    ClearWorld();
    ResetData();
    CurrentMod.reset();
}
BENCHMARK(BM_TurretFrame)->Unit(benchmark::kMillisecond)->Iterations(kTurretFrames);

} // namespace
