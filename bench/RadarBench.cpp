// The radar's contact lists of four cameras' followed ships, jammed to half
// their range (phantoms and trembling contacts), among 2,000 ships, stations,
// goods and shots in range and as many far away: the four rectangle queries
// of the game beside a naive rebuild that tests every active object. The
// share is one frame's four rebuilds of a 60 Hz frame (16.7 ms); "same lists"
// shows that both ways build the same lists. The world's objects sit in one
// cell of each update grid, where a grid query meets them in the order of
// the world's list, so the two ways can be compared contact by contact.
#include "FrameTiming.h"

#include "core/Settings.h"
#include "economy/Commodity.h"
#include "economy/Station.h"
#include "frame/World.h"
#include "hud/Radar.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "ships/Ship.h"
#include "types/CrossTables.h"
#include "types/ProjectileTypes.h"
#include "weapons/Projectile.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kInRange = 2000;
constexpr int kFar = 2000;
constexpr float kRadarCentre = 10000;
// Larger than the cluster and the largest range around it.
constexpr int32_t kRadarCellSize = 40000;

struct RadarWorld {
    std::vector<std::shared_ptr<Ship>> Followed;

    RadarWorld() {
        SetDefaultSettings();
        ResetData();
        ClearWorld();
        SetClockSource([] { return 4'321'000; });
        Ship::InitGrid(kRadarCellSize, System.ShipSectDefObjNum);
        Commodity::SetUpdateGrid(kRadarCellSize, System.ShipSectDefObjNum);
        Projectile::SetUpdateGrid(kRadarCellSize, System.ShipSectDefObjNum);
        Ship::AddType("HULL");
        Station::AddType("DEPOT");
        Commodity::AddType("ORE");
        ProjectileTypes::AddType("BOLT");
        ProjectileTypes::Types[0].RadarVisible = 1;
        ResizeAllCrossTables();
        for (int i = 0; i < 4; ++i) {
            auto ship =
                Ship::Create(0, static_cast<int32_t>(kRadarCentre + 40 * i), static_cast<int32_t>(kRadarCentre));
            ship->SensorFactor = 0.5f;
            Followed.push_back(ship);
        }
        // Spread over each kind's full range: in range, jammed and beyond.
        for (int i = 0; i < kInRange; ++i) {
            const double a = i * 2.399963, share = std::sqrt((i + 0.5) / kInRange);
            const auto at = [&](double range, double& x, double& y) {
                x = kRadarCentre + std::sin(a) * range * share;
                y = kRadarCentre + std::cos(a) * range * share;
            };
            double x = 0, y = 0;
            switch (i % 20) {
            case 0:
                at(7500, x, y);
                Station::Create(0, static_cast<float>(x), static_cast<float>(y))->SetActive(1);
                break;
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
                at(2000, x, y);
                Commodity::Create(0, static_cast<int32_t>(x), static_cast<int32_t>(y));
                break;
            case 7:
            case 8:
            case 9:
            case 10:
            case 11:
                at(3000, x, y);
                Projectile::Create(0, static_cast<int32_t>(x), static_cast<int32_t>(y));
                break;
            default:
                at(5000, x, y);
                Ship::Create(0, static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        }
        for (int i = 0; i < kFar; ++i)
            Ship::Create(0, -kRadarCellSize + 13 * i, -kRadarCellSize);
    }
    ~RadarWorld() {
        ClearWorld();
        SetClockSource(nullptr);
    }
};

// What the four queries find, from a walk over every active object instead.
TListArray<GameObject> NaiveCandidates(const GameObject& obj) {
    TListArray<GameObject> out(64);
    const std::pair<ObjectKind, int32_t> kinds[]{
        {ObjectKind::Station, General.StationRadarRangeDefault},
        {ObjectKind::Commodity, General.CommodityRadarRangeDefault},
        {ObjectKind::Projectile, General.ProjectileRadarRangeDefault},
        {ObjectKind::Ship, General.ShipRadarRangeDefault}};
    for (const auto& [kind, r] : kinds) {
        const double left = static_cast<int32_t>(obj.XPos - r), top = static_cast<int32_t>(obj.YPos - r);
        for (int32_t i = 0; i < GameObject::ActiveObjectList.ItemCount; ++i) {
            const std::shared_ptr<GameObject>& o = GameObject::ActiveObjectList.Items[static_cast<size_t>(i)];
            if (o->GetObjectKind() == kind && left <= o->XPos && o->XPos <= left + 2 * r && top <= o->YPos &&
                o->YPos <= top + 2 * r)
                out.AddLast(o);
        }
    }
    return out;
}

// The four queries alone, without the rebuild both ways share, over a few
// frames outside the state's loop: the rebuild's work per contact is the
// same for either way, so the frames' ratio cannot show what the grid saves.
template <class Query> double QueryMs(const RadarWorld& world, Query&& query) {
    constexpr int kQueryFrames = 50;
    const auto start = std::chrono::steady_clock::now();
    int64_t found = 0;
    for (int f = 0; f < kQueryFrames; ++f)
        for (const auto& ship : world.Followed)
            found += query(*ship)->ItemCount;
    benchmark::DoNotOptimize(found);
    return MsSince(start) / kQueryFrames;
}

double GridFrameMs = 0, GridFrameCpuMs = 0, GridQueryMs = 0;

void BM_RadarContactsGrid(benchmark::State& state) {
    RadarWorld world;
    const FrameTimes times = TimeFrames(state, [&] {
        for (const auto& ship : world.Followed)
            Radar::Update(*ship);
    });
    ReportFrameShares(state, times);
    state.counters["contacts"] = world.Followed[0]->RadarContactCount;
    GridFrameMs = times.AverageMs();
    GridFrameCpuMs = times.CpuAverageMs();
    GridQueryMs = QueryMs(world, [](const GameObject& obj) { return Radar::Candidates(obj); });
    state.counters["query % of 16.7 ms"] = 100 * GridQueryMs / kBenchFrameMs;
}
BENCHMARK(BM_RadarContactsGrid)->Unit(benchmark::kMicrosecond);

void BM_RadarContactsNaive(benchmark::State& state) {
    RadarWorld world;
    bool same = true;
    for (const auto& ship : world.Followed) {
        Radar::Update(*ship);
        const std::vector<float> x = ship->RadarContactX, y = ship->RadarContactY;
        const std::vector<int32_t> code = ship->RadarContactCode;
        Radar::UpdateFrom(*ship, NaiveCandidates(*ship));
        same = same && x == ship->RadarContactX && y == ship->RadarContactY && code == ship->RadarContactCode;
    }
    const FrameTimes times = TimeFrames(state, [&] {
        for (const auto& ship : world.Followed)
            Radar::UpdateFrom(*ship, NaiveCandidates(*ship));
    });
    ReportFrameShares(state, times);
    state.counters["same lists"] = same ? 1 : 0;
    const double queryMs = QueryMs(world, [](const GameObject& obj) {
        return std::make_shared<TListArray<GameObject>>(NaiveCandidates(obj));
    });
    state.counters["query % of 16.7 ms"] = 100 * queryMs / kBenchFrameMs;
    if (GridFrameMs > 0) state.counters["naive / grid"] = times.AverageMs() / GridFrameMs;
    // On a busy machine other programs' turns fall on either run's wall
    // clock; the processor times compare the work alone.
    if (GridFrameCpuMs > 0) state.counters["cpu naive / grid"] = times.CpuAverageMs() / GridFrameCpuMs;
    if (GridQueryMs > 0) state.counters["query naive / grid"] = queryMs / GridQueryMs;
}
BENCHMARK(BM_RadarContactsNaive)->Unit(benchmark::kMicrosecond);

} // namespace
