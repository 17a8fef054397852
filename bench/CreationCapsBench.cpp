// Whole game frames of the sample game with the world at each engine cap on
// what data can make (world/CreationCaps.h), in the worst layout for each:
// every object of the kind made at one point before the player's eyes, where
// every contact pass meets all of them. Each benchmark runs the frames of two
// seconds of play from there and reports the average and the worst frame in
// percent of a 60 Hz frame and in milliseconds of the game thread's
// processor time; the caps are chosen so that the worst frame stays under
// 100 ms in an optimised build. An argument other than 0 stops at that many
// objects (1: the sample as it starts).
#include "app/MainProgram.h"
#include "bench/BenchFolder.h"
#include "bench/BenchSampleGame.h"
#include "bench/FrameTiming.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Display.h"
#include "platform/Files.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/CreationCaps.h"
#include "world/Particle.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Processor time of the calling thread, in milliseconds.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Two seconds of play at 60 frames a second; the sanitized build's smoke run
// only shows that it runs.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCapsFrames = 2;
#else
constexpr int kCapsFrames = 120;
#endif

// Where the player's camera looks.
void CameraAt(float& x, float& y) {
    const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[0];
    x = cam->XPos;
    y = cam->YPos;
}

BenchSampleGame& Game() {
    static BenchSampleGame game("kv-capsbench");
    return game;
}

// With KV_CAPS_COUNTS naming a file, each frame's line goes there: the
// frame, the live ships, goods, particles and emitters, a hash of every
// ship's and good's position and heading bits in list order, and the frame's
// processor time. Two builds whose lines agree but for the last column ran
// the same world; the last column shows where the time goes as the pile grows.
std::FILE* CountsFile() {
    static std::FILE* file = [] {
        const char* path = std::getenv("KV_CAPS_COUNTS");
        return path != nullptr && *path != 0 ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

uint64_t PlaceHash() {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    };
    const auto walk = [&](const auto& list) {
        for (int32_t i = 0; i < list.ItemCount; ++i)
            if (const auto& obj = list.Items[static_cast<size_t>(i)]) {
                mix(obj->XPos);
                mix(obj->YPos);
                mix(obj->Angle);
            }
    };
    walk(Ship::ShipList);
    walk(Commodity::AllCommodityList);
    return h;
}

// The objects a benchmark asks for (INT32_MAX: as many as may be).
int32_t Wanted = INT32_MAX;

// A new game, then fill: objects made until the caps refuse (or, with an
// argument, until that many live); then the frames.
void RunAtCap(benchmark::State& state, const std::function<bool(float, float)>& make, CreationKind kind,
              const std::function<int64_t()>& live) {
    if (!Game().NewGame()) {
        state.SkipWithError("the sample game does not start");
        return;
    }
    float x = 0, y = 0;
    CameraAt(x, y);
    const int64_t wanted = state.range(0) > 0 ? state.range(0) : INT64_MAX;
    Wanted = static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX));
    while (live() < wanted && make(x + 150, y)) {
    }
    // The game's own work of each frame, drawing calls included; the
    // rasterising behind them is the display's, whose cost is the machine's
    // graphics (a software rasteriser on a build machine) and is left out.
    CloseDisplay();
    state.counters["cap"] = CreationCaps::LiveCap(kind);
    state.counters["live_at_start"] = static_cast<double>(live());
    // Beside the wall clock, the game thread's processor time, which a
    // shared machine's load hardly moves.
    double cpuTotal = 0, cpuWorst = 0;
    int32_t particles = 0;
    int64_t frame = 0;
    ReportFrameShares(state, TimeFrames(state, [&] {
                          const double start = ThreadCpuMs();
                          Game().Frame();
                          const double ms = ThreadCpuMs() - start;
                          cpuTotal += ms;
                          cpuWorst = std::max(cpuWorst, ms);
                          particles = std::max(particles, Particle::LiveParticleCount);
                          if (std::FILE* out = CountsFile())
                              std::fprintf(out, "%lld %d %d %d %d %016llx %.3f\n", static_cast<long long>(frame++),
                                           Ship::ShipList.ItemCount, Commodity::AllCommodityList.ItemCount,
                                           Particle::LiveParticleCount, ParticleEmitter::AllEmitterCount,
                                           static_cast<unsigned long long>(PlaceHash()), ms);
                      }));
    state.counters["most_particles"] = particles;
    state.counters["cpu_avg_ms"] = cpuTotal / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_worst_ms"] = cpuWorst;
    state.counters["live_at_end"] = static_cast<double>(live());
}

void BM_ShipsAtCap(benchmark::State& state) {
    RunAtCap(
        state,
        [](float x, float y) {
            return Ship::Create(Ship::GetTypeIndex("fighter"), static_cast<int32_t>(x),
                                static_cast<int32_t>(y)) != nullptr;
        },
        CreationKind::Ship, [] { return int64_t{Ship::ShipList.ItemCount}; });
}
BENCHMARK(BM_ShipsAtCap)->Arg(1)->Arg(0)->Iterations(kCapsFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ShotsAtCap(benchmark::State& state) {
    RunAtCap(
        state,
        [](float x, float y) {
            const std::shared_ptr<Projectile> shot = Projectile::Create(
                Projectile::GetTypeIndex("missile"), static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (shot) shot->Launch(-1);
            return shot != nullptr;
        },
        CreationKind::Shot, [] { return int64_t{Projectile::ActiveProjectiles.ItemCount}; });
}
BENCHMARK(BM_ShotsAtCap)->Arg(0)->Iterations(kCapsFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_EmittersAtCap(benchmark::State& state) {
    RunAtCap(
        state,
        [](float x, float y) {
            const std::shared_ptr<ParticleEmitter> e =
                ParticleEmitter::Create(ParticleEmitter::GetTypeIndex("explosion"), 1);
            if (e) {
                e->XPos = x;
                e->YPos = y;
            }
            return e != nullptr;
        },
        CreationKind::Emitter, [] { return int64_t{ParticleEmitter::AllEmitterCount}; });
}
BENCHMARK(BM_EmittersAtCap)->Arg(0)->Iterations(kCapsFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_CommoditiesAtCap(benchmark::State& state) {
    RunAtCap(
        state,
        [](float x, float y) {
            return Commodity::Create(Commodity::GetTypeIndex("ore"), static_cast<int32_t>(x),
                                     static_cast<int32_t>(y)) != nullptr;
        },
        CreationKind::Commodity, [] { return int64_t{Commodity::AllCommodityList.ItemCount}; });
}
BENCHMARK(BM_CommoditiesAtCap)->Arg(0)->Iterations(kCapsFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

// A ship generator asking for every ship it can have, its area around the camera.
void BM_AreaAtCap(benchmark::State& state) {
    std::shared_ptr<SpecialArea> area;
    RunAtCap(
        state,
        [&area](float x, float y) {
            if (area) return false;
            area = SpecialArea::Create(SpecialArea::ShipGenerator, static_cast<int32_t>(x),
                                       static_cast<int32_t>(y), 400, 400);
            area->TypeList.assign(static_cast<size_t>(Ship::TypeCount()), 0);
            area->TypeList[static_cast<size_t>(Ship::GetTypeIndex("fighter"))] = 1;
            area->DefaultCount = Wanted;
            area->SetActive(1);
            return true;
        },
        CreationKind::AreaObject, [&area] { return area ? int64_t{area->ObjectList.ItemCount} : 0; });
}
BENCHMARK(BM_AreaAtCap)->Arg(0)->Iterations(kCapsFrames)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
