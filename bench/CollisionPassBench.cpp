// The two contact passes of a frame: ship against ship (500 ships, the most
// the engine lets live at once, a quarter of them touching another) and ship
// against floating cargo (500 ships among 5,000 containers), each through the update grids and their near
// index as the world update runs them, beside brute force over every pair
// resolving the same contacts (a pair parted in one order no longer touches
// in the other). frame_share is the time as a share of a 60 Hz frame
// (16.7 ms); contacts shows that both ways find the same.
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Image.h"
#include "ships/Ship.h"
#include "types/ColShapeTypes.h"
#include "types/CrossTables.h"
#include "world/ColShape.h"
#include "world/GameObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kCollisionShips = 500;
constexpr int kCommodities = 5000;
constexpr int kColumns = 32;
constexpr float kCollisionSpacing = 100;
constexpr double kFrameMs = 1000.0 / 60.0;

void MakeCollisionTypes() {
    SetDefaultSettings();
    ResetData();
    ClearWorld();
    fTimeMult = 1;
    General.CollisionDamageMult = 0; // the ships stay whole from run to run
    Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Commodity::SetUpdateGrid(System.ShipGridSize, System.ShipSectDefObjNum);
    Commodity::AddType("ORE");
    ColShape::AddType("HULL");
    ColShape::AddType("PEBBLE");
    Ship::AddType("HAULER");
    ResizeAllCrossTables();
    ColShape::SetCircleCount(0, 1);
    ColShape::Types[0].Circle[0].Radius = 10;
    ColShape::SetCircleCount(1, 1);
    ColShape::Types[1].Circle[0].Radius = 3;
    ShipRow& hull = Ship::Types[0];
    hull.ColShape = 1;
    hull.ShipCollision = 1;
    hull.CanCollectCommodities = 1;
    hull.Mass = 10;
    hull.MaxArmor = 1000; // a ship without armour would die at its first touch
    hull.Image = TImage::FromPixmaps({TPixmap::Filled(20, 20, 1, 2, 3)});
    CommodityRow& ore = Commodity::Types[0];
    ore.ColShape = 2;
    ore.Collectable = 1;
    ore.CargoWidth = ore.CargoHeight = 1;
    ore.FloatingImage = TImage::FromPixmaps({TPixmap::Filled(6, 6, 1, 2, 3)});
}

// Ships on a grid of kCollisionSpacing; every eighth ship has its neighbour moved to
// 15 units beside it, so a quarter of the ships touch one other.
struct Fleet {
    std::vector<std::shared_ptr<Ship>> Ships;
    std::vector<float> X, Y;

    void Reset() {
        for (size_t i = 0; i < Ships.size(); ++i) {
            Ship& s = *Ships[i];
            s.XPos = X[i];
            s.YPos = Y[i];
            s.XSpeed = s.YSpeed = s.TurnSpeed = 0;
        }
        Ship::ShipGrid->Update();
    }
};

Fleet MakeFleet() {
    Fleet fleet;
    SeedRnd(5);
    for (int i = 0; i < kCollisionShips; ++i) {
        float x = static_cast<float>(i % kColumns) * kCollisionSpacing,
              y = static_cast<float>(i / kColumns) * kCollisionSpacing;
        if (i % 8 == 1) {
            x = fleet.X.back() + 15;
            y = fleet.Y.back();
        }
        const std::shared_ptr<Ship> ship = Ship::Create(0, 0, 0);
        if (!ship) break; // the engine's ship cap: the fleet is full
        fleet.Ships.push_back(ship);
        fleet.X.push_back(x);
        fleet.Y.push_back(y);
        // An empty hold: touched containers stay where they are.
        ship->ResizeCargoGrid(true);
        ship->CurrentMass = 10;
        ship->Armor = 1000;
    }
    fleet.Reset();
    return fleet;
}

template <class Pass> double TimeMs(Pass&& pass, int64_t& contacts) {
    const auto start = std::chrono::steady_clock::now();
    contacts = pass();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The pass's time per frame as frame_share and its contacts; with a brute
// force reference, that run once more on the same fleet: speedup over it, and
// same_contacts 1 when both found as many.
template <class Pass> void Measure(benchmark::State& state, Fleet& fleet, Pass&& pass) {
    Measure(state, fleet, pass, [] { return int64_t{-1}; });
}
template <class Pass, class Reference>
void Measure(benchmark::State& state, Fleet& fleet, Pass&& pass, Reference&& reference) {
    double total = 0;
    int64_t contacts = 0;
    for (auto _ : state) {
        total += TimeMs(pass, contacts);
        state.PauseTiming();
        fleet.Reset();
        state.ResumeTiming();
    }
    const double perFrame = total / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frame_share"] = perFrame / kFrameMs;
    state.counters["contacts"] = static_cast<double>(contacts);
    int64_t expected = 0;
    const double referenceMs = TimeMs(reference, expected);
    if (expected >= 0) {
        state.counters["speedup"] = perFrame > 0 ? referenceMs / perFrame : 0;
        state.counters["same_contacts"] = expected == contacts ? 1 : 0;
    }
    ClearWorld();
}

// Every ship against every other: the reference the grid pass must agree with.
int64_t ShipShipBruteForce(const Fleet& fleet) {
    int64_t contacts = 0;
    for (const std::shared_ptr<Ship>& a : fleet.Ships)
        for (const std::shared_ptr<Ship>& b : fleet.Ships)
            if (a != b) contacts += a->CollideShips(*b);
    return contacts;
}

// Every ship against every container.
int64_t ShipCommodityBruteForce(const Fleet& fleet, const std::vector<std::shared_ptr<Commodity>>& all) {
    int64_t contacts = 0;
    for (const std::shared_ptr<Ship>& ship : fleet.Ships)
        for (const std::shared_ptr<Commodity>& com : all)
            if (ship->CanCollect(*com, 0) == 1) contacts += ship->CollideCommodity(*com);
    return contacts;
}

void BM_ShipShipPassByGrid(benchmark::State& state) {
    MakeCollisionTypes();
    Fleet fleet = MakeFleet();
    Measure(
        state, fleet, [&] { return int64_t{GameObject::ShipShipPass()}; },
        [&] { return ShipShipBruteForce(fleet); });
}
BENCHMARK(BM_ShipShipPassByGrid)->Unit(benchmark::kMillisecond);

void BM_ShipShipPassBruteForce(benchmark::State& state) {
    MakeCollisionTypes();
    Fleet fleet = MakeFleet();
    Measure(state, fleet, [&] { return ShipShipBruteForce(fleet); });
}
BENCHMARK(BM_ShipShipPassBruteForce)->Unit(benchmark::kMillisecond);

// The containers lie at random over the fleet's area.
void Scatter() {
    for (int i = 0; i < kCommodities; ++i) {
        const std::shared_ptr<Commodity> com = Commodity::Create(0, 0, 0);
        com->XPos = Rnd(0, kColumns * kCollisionSpacing);
        com->YPos = Rnd(0, kCollisionShips / kColumns * kCollisionSpacing);
        com->RealComCount = 1;
    }
    Commodity::CommodityUpdateGrid->Update();
}

void BM_ShipCommodityPassByGrid(benchmark::State& state) {
    MakeCollisionTypes();
    Fleet fleet = MakeFleet();
    Scatter();
    const std::vector<std::shared_ptr<Commodity>> all = Commodity::AllCommodityList.ToArray();
    Measure(
        state, fleet,
        [&] {
            int64_t contacts = 0;
            const int64_t r = int64_t{Commodity::CommodityMaxColRadius} + Ship::ShipMaxColRadius;
            // Ship.CollectNearbyCommodities counting its contacts, in the pass's scope.
            Commodity::CommodityUpdateGrid->BeginNearScope(GameObject::CommodityTileSize,
                                                           GameObject::CommodityDriftMargin);
            for (const std::shared_ptr<Ship>& ship : fleet.Ships) {
                const std::shared_ptr<TListArray<GameObject>> near =
                    GameObject::GetObjectsInRect(3, TruncToInt(ship->XPos - r), TruncToInt(ship->YPos - r),
                                                 static_cast<int32_t>(2 * r), static_cast<int32_t>(2 * r));
                for (int32_t k = near->ItemCount - 1; k >= 0; --k) {
                    auto& com = static_cast<Commodity&>(*near->Items[static_cast<size_t>(k)]);
                    if (ship->CanCollect(com, 0) == 1) contacts += ship->CollideCommodity(com);
                }
            }
            Commodity::CommodityUpdateGrid->EndNearScope();
            return contacts;
        },
        [&] { return ShipCommodityBruteForce(fleet, all); });
}
BENCHMARK(BM_ShipCommodityPassByGrid)->Unit(benchmark::kMillisecond);

void BM_ShipCommodityPassBruteForce(benchmark::State& state) {
    MakeCollisionTypes();
    Fleet fleet = MakeFleet();
    Scatter();
    const std::vector<std::shared_ptr<Commodity>> all = Commodity::AllCommodityList.ToArray();
    Measure(state, fleet, [&] { return ShipCommodityBruteForce(fleet, all); });
}
BENCHMARK(BM_ShipCommodityPassBruteForce)->Unit(benchmark::kMillisecond);

} // namespace
