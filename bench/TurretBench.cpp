// Gunners in a crowded reach: 250 of the sample game's freighters, each with
// four point-defence turrets (its type's one and three more), among 250 Vanta
// fighters: 500 ships, the most the engine lets live at once, in a
// 50,000-unit square, each raider near a freighter. Every turret is engaged, its energy full, its target
// searches at the random phases their creation drew. One frame of every
// turret's update as a share of a 60 Hz frame (average and worst), and the
// shots fired per frame; then the naive baseline, every search due every
// frame and taken over the whole active ship list instead of the ship grid,
// and how many times slower it is (by the wall clock and by processor time).
// The two ways take turns, a round of frames each on a fresh scene, so that
// a busy machine's slower and quieter spells fall on both; the speed-ups are
// the medians of the rounds' ratios.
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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kCarriers = 250;
constexpr int kHostiles = 250;
constexpr int kTurretsPerShip = 4;
constexpr int32_t kTurretSide = 50000;
// Well inside the point-defence type's target radius (900).
constexpr int32_t kNear = 500;
// Shots are never cleared here (no world update runs), so the frames are
// counted rather than left to the library: a round of each way.
constexpr int kTurretFrames = 60;
constexpr int kTurretRounds = 7;

// The smoke run of the test suite only shows that it runs: one short round.
bool TurretSmoke() {
    return std::getenv("KV_BENCH_SMOKE") != nullptr;
}
int TurretRoundFrames() {
    return TurretSmoke() ? 3 : kTurretFrames;
}
int TurretRounds() {
    return TurretSmoke() ? 1 : kTurretRounds;
}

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

double RoundsMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The grid's scene for a round, engaged: every turret of it, or none when
// the scene did not get them all.
std::vector<std::shared_ptr<Turret>> EngagedScene() {
    std::vector<std::shared_ptr<Turret>> turrets = MakeTurretScene();
    if (static_cast<int>(turrets.size()) != kCarriers * kTurretsPerShip) return {};
    Engage(turrets);
    return turrets;
}

// A round of the naive baseline on a fresh scene: its average frame by the
// wall clock and by processor time.
std::pair<double, double> NaiveRound(int frames) {
    std::vector<std::shared_ptr<Turret>> turrets = MakeTurretScene();
    Ship::QueriesWalkWholeLists = true;
    Engage(turrets);
    double ms = 0, cpuMs = 0;
    for (int f = 0; f < frames; ++f) {
        NextFrame(turrets, true);
        const double cpuStart = ThreadCpuMsNow();
        const auto start = std::chrono::steady_clock::now();
        UpdateAll(turrets);
        ms += MsSince(start);
        cpuMs += ThreadCpuMsNow() - cpuStart;
    }
    Ship::QueriesWalkWholeLists = false;
    return {ms / frames, cpuMs / frames};
}

void BM_TurretFrame(benchmark::State& state) {
    if (!LoadTurretTypes()) {
        state.SkipWithError("the sample game folder is not built (target kv_game_folder)");
        return;
    }
    const int frames = TurretRoundFrames();
    std::vector<std::shared_ptr<Turret>> turrets = EngagedScene();
    if (turrets.empty()) {
        state.SkipWithError("the scene did not get its turrets");
        ClearWorld();
        return;
    }
    int32_t engaged = 0;
    for (const std::shared_ptr<Turret>& t : turrets)
        engaged += t->CurrentAIMode == 1 && t->ScannerSelect ? 1 : 0;
    // Each round's grid frames, then, outside the state's clock, the naive
    // round beside it and a fresh grid scene for the next.
    double shots = 0, roundMs = 0, roundCpuMs = 0;
    int frame = 0;
    std::vector<double> ratios, cpuRatios;
    double naiveMs = 0, naiveCpuMs = 0;
    const auto closeRound = [&] {
        const auto [ms, cpuMs] = NaiveRound(frames);
        naiveMs += ms;
        naiveCpuMs += cpuMs;
        if (roundMs > 0) ratios.push_back(ms / (roundMs / frames));
        if (roundCpuMs > 0) cpuRatios.push_back(cpuMs / (roundCpuMs / frames));
        roundMs = roundCpuMs = 0;
    };
    const FrameTimes grid = TimeFrames(
        state,
        [&] {
            const double cpuStart = ThreadCpuMsNow();
            const auto start = std::chrono::steady_clock::now();
            UpdateAll(turrets);
            roundMs += MsSince(start);
            roundCpuMs += ThreadCpuMsNow() - cpuStart;
            shots += CreationCaps::MadeThisFrame(CreationKind::Shot);
        },
        [&] {
            if (frame > 0 && frame % frames == 0) {
                state.PauseTiming();
                closeRound();
                turrets = EngagedScene();
                state.ResumeTiming();
            }
            ++frame;
            NextFrame(turrets, false);
        });
    closeRound();
    ReportFrameShares(state, grid);
    state.counters["turrets"] = kCarriers * kTurretsPerShip;
    state.counters["engaged"] = engaged;
    state.counters["shots per frame"] = grid.Frames > 0 ? shots / grid.Frames : 0;
    const auto rounds = static_cast<double>(ratios.size());
    state.counters["naive % of 16.7 ms"] = rounds > 0 ? 100 * naiveMs / rounds / kBenchFrameMs : 0;
    state.counters["speed-up"] = RoundsMedian(ratios);
    // On a busy machine the wall clock of either way also counts other
    // programs' turns on the core; the processor times compare the work alone.
    state.counters["cpu speed-up"] = RoundsMedian(cpuRatios);
    state.counters["cpu speed-up, worst round"] =
        cpuRatios.empty() ? 0 : *std::min_element(cpuRatios.begin(), cpuRatios.end());
    turrets.clear();
    ClearWorld();
    ResetData();
    CurrentMod.reset();
}
BENCHMARK(BM_TurretFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(static_cast<benchmark::IterationCount>(TurretRoundFrames()) * TurretRounds());

} // namespace
