// Floating cargo in the world update: 5,000 active containers around one
// camera (a quarter carrying an emitter) drift, turn and are re-binned in the
// commodity grid every frame, and 200 ships look for cargo in their pickup
// squares: through the grid (kind 3 of GetObjectsInRect) inside the pickup
// pass's scope, as the world update's pickup pass asks; through the grid's
// whole cells, as a query outside that pass is answered; and by a scan of
// the active list. Every frame has its own number, as in the game, so the
// speed and course caches are worked out anew each frame. Reported: the
// average and the worst frame as a share of a 60 Hz frame (16.7 ms), and the
// other ways' time over the pickup pass's. The same crowd at rest (no speed,
// no spin: a map's or a sector's goods that were given none) through the
// pickup pass. Beside them, Commodity::GetNearest over the 5,000.
#include "bench/BenchScene.h"
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/UpdateGrid.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "types/ParticleEmitterTypes.h"
#include "types/ParticleTypes.h"
#include "world/Camera.h"
#include "world/FxObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kContainers = 5000;
constexpr int kCommodityShips = 200;
constexpr float kSpread = 3000; // half-side of the square around the camera
constexpr int32_t kPickup = 60; // half-side of a ship's pickup square

int64_t Found = 0;

// How the 200 pickup squares are looked through.
enum class Way { PickupPass, WholeCells, Scan };

class CommodityScene {
  public:
    explicit CommodityScene(bool resting = false) {
        ResetBenchScene(1234);
        Commodity::CommodityArmorDecTimer = 0;
        Camera::Create(0, 0, 0, 0, 0, 0, 0);
        Commodity::SetUpdateGrid(System.CommodityGridSize, System.CommoditySectDefObjNum);
        ParticleTypes::AddType("SPECK");
        ParticleTypes::Types[0].LifeTimeMin = ParticleTypes::Types[0].LifeTimeMax = 400;
        ParticleTypes::Types[0].SlowDownMult = ParticleTypes::Types[0].SpinSlowDownMult = 1;
        ParticleTypes::SetGfxStepCount(0, 1);
        ParticleEmitterTypes::AddType("MARKER");
        ParticleEmitterRow& marker = ParticleEmitterTypes::Types[0];
        marker.LifeTimeMin = marker.LifeTimeMax = -1;
        marker.SlowDownMult = marker.SpinSlowDownMult = 1;
        marker.AverageParticleNum = 10;
        ParticleEmitterTypes::SetEmitStepCount(0, 1);
        ParticleEmitterTypes::SetEmitTypeCount(0, 0, 1);
        EmitTypeRecord& light = marker.EmitStep[0].EmitType[0];
        light.Delay = 300;
        light.NumberMin = light.NumberMax = 1;
        light.ParticleType = 1;
        for (const char* id : {"CRATE", "LIT"}) {
            Commodity::AddType(id);
            CommodityRow& row = Commodity::Types[static_cast<size_t>(Commodity::TypeCount() - 1)];
            row.LifeTimeMultMin = row.LifeTimeMultMax = 1000000;
            row.SlowDownMult = 0.999f;
            row.TurnSlowDownMult = 0.995f;
            row.FlyDirCorrection = 0.02f;
        }
        Commodity::SetPENodeCount(1, 1);
        Commodity::Types[1].PENodes[0] = {0, 0, 0, 0};
        for (int i = 0; i < kContainers; ++i) {
            auto com = Commodity::Create(i % 4 == 0 ? 1 : 0, static_cast<int32_t>(Real(-kSpread, kSpread)),
                                         static_cast<int32_t>(Real(-kSpread, kSpread)));
            com->XSpeed = Real(-1, 1);
            com->YSpeed = Real(-1, 1);
            com->TurnSpeed = Real(-2, 2);
            if (resting) com->XSpeed = com->YSpeed = com->TurnSpeed = 0;
        }
        for (int i = 0; i < kCommodityShips; ++i)
            Ships.push_back({static_cast<int32_t>(Real(-kSpread, kSpread)),
                             static_cast<int32_t>(Real(-kSpread, kSpread))});
    }
    ~CommodityScene() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ResetData();
    }

    void Frame(Way way) {
        GameObject::UpdateAll();
        FxObject::UpdateAll();
        UpdateGrid& grid = *Commodity::CommodityUpdateGrid;
        if (way == Way::PickupPass)
            grid.BeginNearScope(GameObject::CommodityTileSize, GameObject::CommodityDriftMargin);
        for (const auto& [x, y] : Ships) {
            if (way != Way::Scan) {
                Found += GameObject::GetObjectsInRect(3, x - kPickup, y - kPickup, 2 * kPickup, 2 * kPickup)
                             ->ItemCount;
                continue;
            }
            const TListArray<Commodity>& list = Commodity::ActiveCommodityList;
            for (int32_t i = 0; i < list.ItemCount; ++i) {
                const Commodity& c = *list.Items[static_cast<size_t>(i)];
                if (c.XPos >= x - kPickup && c.XPos <= x + kPickup && c.YPos >= y - kPickup &&
                    c.YPos <= y + kPickup)
                    ++Found;
            }
        }
        if (way == Way::PickupPass) grid.EndNearScope();
    }

    std::vector<std::pair<int32_t, int32_t>> Ships;

  private:
    float Real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(Rng); }
    std::mt19937 Rng{4711};
};

double PickupPassFrameMs = 0;

void RunFrames(benchmark::State& state, Way way, bool resting = false) {
    CommodityScene scene(resting);
    Found = 0;
    const FrameTimes times = TimeFrames(
        state, [&] { scene.Frame(way); }, [] { ++FrameNumber; });
    ReportFrameShares(state, times);
    state.counters["found/frame"] = static_cast<double>(Found) / times.Frames;
    state.counters["active"] = Commodity::ActiveCommodityList.ItemCount;
    if (resting) return;
    if (way == Way::PickupPass)
        PickupPassFrameMs = times.AverageMs();
    else if (PickupPassFrameMs > 0)
        state.counters["time / grid's"] = times.AverageMs() / PickupPassFrameMs;
}

void BM_CommodityFrameGrid(benchmark::State& state) {
    RunFrames(state, Way::PickupPass);
}
void BM_CommodityFrameWholeCells(benchmark::State& state) {
    RunFrames(state, Way::WholeCells);
}
void BM_CommodityFrameScan(benchmark::State& state) {
    RunFrames(state, Way::Scan);
}

void BM_CommodityFrameResting(benchmark::State& state) {
    RunFrames(state, Way::PickupPass, true);
}

void BM_CommodityGetNearest(benchmark::State& state) {
    CommodityScene scene;
    size_t i = 0;
    int64_t sum = 0;
    for (auto _ : state) {
        const auto& [x, y] = scene.Ships[i++ % scene.Ships.size()];
        int32_t dist = 0;
        benchmark::DoNotOptimize(Commodity::GetNearest(x, y, dist, nullptr));
        sum += dist;
    }
    state.counters["mean dist"] = static_cast<double>(sum) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_CommodityFrameGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommodityFrameWholeCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommodityFrameScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommodityFrameResting)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommodityGetNearest)->Unit(benchmark::kMicrosecond);

} // namespace
