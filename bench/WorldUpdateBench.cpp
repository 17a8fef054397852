// The world update with its collision passes, candidates from the update
// grids against a brute-force scan: 1,000 ships and 5,000 shots with
// collision shapes drifting through a 50,000-unit square, 1% of each removed
// and made anew every frame, every candidate pair given the exact circle
// test. Beside it, the ships in a rectangle through the ship grid against a
// scan of the active list. Each pair of benchmarks reports the pairs tested
// and contacts found per frame (equal in both: the grid loses no contact) and
// the second one the speed-up over the first.
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/ProfileTimes.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/Camera.h"
#include "world/ColShape.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kUpdateShips = 1000;
constexpr int kUpdateShots = 5000;
constexpr float kUpdateWorld = 50000;
constexpr int kUpdateFrames = 5; // fixed, so that both ways see the very same frames
constexpr int kUpdateQueries = 1000;
constexpr int32_t kUpdateQuerySize = 4000;

// Picks the way pairs are found, in BenchShot::CheckShipCollisions and in UpdateScene::Frame.
// RunFrames sets it and puts it back to false.
bool BruteForce = false;
// Totals over all frames of a run; RunFrames zeroes them and divides them by the frame count.
int64_t UpdatePairs = 0, Contacts = 0;

// Moves the object, turns it round once it is past an edge, and then carries its shape along. The
// shape comes last because TestPair looks only at shapes: without that call it would test where
// the object used to be. Shape must be set before the first update.
void Drift(GameObject& obj) {
    obj.XPos += obj.XSpeed;
    obj.YPos += obj.YSpeed;
    if (obj.XPos < 0 || obj.XPos >= kUpdateWorld) obj.XSpeed = -obj.XSpeed;
    if (obj.YPos < 0 || obj.YPos >= kUpdateWorld) obj.YSpeed = -obj.YSpeed;
    obj.Shape->Update(obj.XPos, obj.YPos, obj.Angle, 0, 0);
}

// The pair is counted before the test, so misses count as pairs too. Order matters to the totals:
// (a, b) and (b, a) are two pairs, and two if they touch.
void TestPair(const GameObject& a, const GameObject& b) {
    ++UpdatePairs;
    if (a.Shape->Collides(*b.Shape, 0) == 1) ++Contacts;
}

class BenchShip : public Ship {
  public:
    uint8_t Update() override {
        Drift(*this);
        return 1;
    }
    uint8_t CollideShips(Ship& other) override {
        TestPair(*this, other);
        return 0;
    }
};

class BenchShot : public Projectile {
  public:
    uint8_t Update() override {
        Drift(*this);
        return 1;
    }
    uint8_t CheckShipCollisions() override {
        // Each shot meets each active ship: 5,000 x 1,000 = five million tests a frame.
        if (BruteForce) {
            for (int32_t i = 0; i < Ship::ActiveShipList.ItemCount; ++i)
                TestPair(*this, *Ship::ActiveShipList.Items[static_cast<size_t>(i)]);
            return 1;
        }
        // Two objects can touch only if their centres are no further apart than their two radii
        // together, so a square reaching r to each side of the shot holds every ship it could hit.
        // With largest radii of 70 and 4, r is 74 and the square starts 74 left of and above the
        // shot and is 148 wide. A smaller r would lose contacts.
        const int32_t r = Ship::ShipMaxColRadius + MaxProjectileColRadius;
        const auto candidates = Ship::ShipGrid->QueryRect(GetX() - r, GetY() - r, 2 * r, 2 * r);
        if (!candidates) return 1;
        for (int32_t i = 0; i < candidates->ItemCount; ++i)
            TestPair(*this, static_cast<GameObject&>(*candidates->Items[static_cast<size_t>(i)]));
        return 1;
    }
    static std::shared_ptr<BenchShot> Make(int32_t x, int32_t y) {
        auto shot = std::make_shared<BenchShot>();
        Setup(shot, 0, x, y);
        return shot;
    }
};

// The world of the benchmarks, made from a fixed seed.
class UpdateScene {
  public:
    // The order matters. The old world and its settings are reset first, so that the values set
    // here are not overwritten; the grids and types follow, and the objects come last because they
    // are made from shape and type 0.
    explicit UpdateScene(bool shipCollision) {
        SetDefaultSettings();
        ResetData();
        ClearWorld();
        RemoveAllPlayersAndCameras();
        fTimeMult = 1;
        // The camera stands in the middle of the world, whose corners are about 35,355 units away,
        // so a radius of 50,000 covers every object.
        General.UpdateRadius = 50000;
        Camera::Create(25000, 25000, 0, 0, 0, 0, 0);
        Ship::InitGrid(System.ShipGridSize, System.ShipSectDefObjNum);
        Projectile::SetUpdateGrid(System.ProjectileGridSize, System.ProjectileSectDefObjNum);
        ColShape::AddType("HULL");
        ColShape::SetCircleCount(0, 3);
        ColShape::Types[0].Circle = {{0, -40, 30}, {0, 0, 40}, {0, 40, 30}};
        ColShape::AddType("BOLT");
        ColShape::SetCircleCount(1, 1);
        ColShape::Types[1].Circle = {{0, 0, 4}};
        Ship::AddType("FREIGHTER");
        // The shape numbers held by the types are one above the index in ColShape::Types: 1 means
        // HULL at index 0, and 2 below means BOLT at index 1.
        Ship::Types[0].ColShape = 1;
        // Off for the brute-force run, where Frame() tests the ship pairs itself; with both on,
        // ship pairs would be counted by both.
        Ship::Types[0].ShipCollision = shipCollision ? 1 : 0;
        Projectile::AddType("BOLT");
        Projectile::Types[0].ColShape = 2;
        for (int i = 0; i < kUpdateShips; ++i)
            MakeShip();
        for (int i = 0; i < kUpdateShots; ++i)
            MakeShot();
    }
    // The world lives in static lists and global settings, so it is emptied here for the next
    // benchmark's scene.
    ~UpdateScene() {
        ClearWorld();
        RemoveAllPlayersAndCameras();
        ResetData();
    }

    // One frame: the world update, the brute-force ship pairs when the grid
    // pass is off, then 1% of each kind replaced.
    void Frame() {
        GameObject::UpdateAll();
        if (BruteForce) {
            // Visits both orders of each pair, leaving out a ship against itself: 1,000 x 999 =
            // 999,000 tests a frame.
            for (int32_t i = Ship::ActiveShipList.ItemCount - 1; i >= 0; --i)
                for (int32_t j = Ship::ActiveShipList.ItemCount - 1; j >= 0; --j)
                    if (i != j)
                        TestPair(*Ship::ActiveShipList.Items[static_cast<size_t>(i)],
                                 *Ship::ActiveShipList.Items[static_cast<size_t>(j)]);
        }
        // Ten ships and, below, fifty shots are replaced. Each removal is followed at once by a
        // new object, which keeps the numbers level from frame to frame.
        for (int i = 0; i < kUpdateShips / 100; ++i) {
            Ship::ActiveShipList.Items[Pick(Ship::ActiveShipList.ItemCount)]->Remove();
            MakeShip();
        }
        for (int i = 0; i < kUpdateShots / 100; ++i) {
            Projectile::ActiveProjectiles.Items[Pick(Projectile::ActiveProjectiles.ItemCount)]->Remove();
            MakeShot();
        }
    }

    // The distribution includes both ends, hence count - 1; count must be at least 1.
    size_t Pick(int32_t count) {
        return static_cast<size_t>(std::uniform_int_distribution<int32_t>(0, count - 1)(Rng));
    }
    float Real(float a, float b) { return std::uniform_real_distribution<float>(a, b)(Rng); }

  private:
    // The ship gets its place and shape before it is made active, since Drift and TestPair use the
    // shape without checking for null.
    void MakeShip() {
        auto ship = std::make_shared<BenchShip>();
        GameObject::Join(ship);
        Ship::ShipList.AddLast(ship);
        Place(*ship);
        ship->Shape = ColShape::Create(0);
        ship->SetActive(1);
    }
    // Made at (0, 0) and then moved to a random place. Shots fly four times as fast as ships, up
    // to 32 units a frame along each axis against 8.
    void MakeShot() {
        auto shot = BenchShot::Make(0, 0);
        Place(*shot);
        shot->XSpeed *= 4;
        shot->YSpeed *= 4;
    }
    // Always takes five numbers from Rng in this order. Adding or moving a draw changes every
    // later object, pick and query corner.
    void Place(GameObject& obj) {
        obj.XPos = Real(0, kUpdateWorld);
        obj.YPos = Real(0, kUpdateWorld);
        obj.Angle = Real(0, 360);
        obj.XSpeed = Real(-8, 8);
        obj.YSpeed = Real(-8, 8);
    }

    // One generator per scene with a fixed seed: the grid run and the brute-force run get the same
    // objects and the same replacement draws.
    std::mt19937 Rng{8086};
};

// Results of the grid benchmarks, kept for the slower partner registered after each. Zero means
// the grid one has not run, for example because a filter left it out, and then no speed-up is
// reported.
double GridFrameMs = 0, GridQueryUs = 0;

void RunFrames(benchmark::State& state, bool brute) {
    BruteForce = brute;
    UpdateScene scene(!brute);
    // Zeroed only once the scene stands, so that the counts cover this run's frames alone.
    UpdatePairs = Contacts = 0;
    const FrameTimes times = TimeFrames(state, [&] { scene.Frame(); });
    state.counters["ms/frame"] = times.AverageMs();
    state.counters["pairs/frame"] = static_cast<double>(UpdatePairs) / times.Frames;
    state.counters["contacts/frame"] = static_cast<double>(Contacts) / times.Frames;
    if (!brute)
        GridFrameMs = times.AverageMs();
    else if (GridFrameMs > 0)
        state.counters["speed-up"] = times.AverageMs() / GridFrameMs;
    // The query benchmarks also call UpdateAll, and their shots would otherwise scan all ships.
    BruteForce = false;
}

void BM_WorldFrameGrid(benchmark::State& state) {
    RunFrames(state, false);
}
BENCHMARK(BM_WorldFrameGrid)->Iterations(kUpdateFrames)->Unit(benchmark::kMillisecond);

void BM_WorldFrameBruteForce(benchmark::State& state) {
    RunFrames(state, true);
}
BENCHMARK(BM_WorldFrameBruteForce)->Iterations(kUpdateFrames)->Unit(benchmark::kMillisecond);

void RunQueries(benchmark::State& state, bool grid) {
    UpdateScene scene(true);
    GameObject::UpdateAll(); // files every object under its cell
    std::vector<std::pair<int32_t, int32_t>> corners;
    // Both ways draw their corners from a freshly built scene with the same seed, so they ask for
    // the same rectangles.
    for (int i = 0; i < kUpdateQueries; ++i)
        corners.emplace_back(static_cast<int32_t>(scene.Real(0, kUpdateWorld)),
                             static_cast<int32_t>(scene.Real(0, kUpdateWorld)));
    int64_t found = 0;
    double us = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const auto& [x, y] : corners) {
            if (grid) {
                found += GameObject::GetObjectsInRect(1, x, y, kUpdateQuerySize, kUpdateQuerySize)->ItemCount;
                continue;
            }
            // The active list holds the shots as well, so the scan passes some 6,000 objects per
            // query and has to check the kind. Unlike a half-open test, both ends of the rectangle
            // count as inside.
            for (int32_t i = 0; i < GameObject::ActiveObjectList.ItemCount; ++i) {
                const GameObject& obj = *GameObject::ActiveObjectList.Items[static_cast<size_t>(i)];
                if (obj.GetObjectKind() == ObjectKind::Ship && x <= obj.XPos && obj.XPos <= x + kUpdateQuerySize &&
                    y <= obj.YPos && obj.YPos <= y + kUpdateQuerySize)
                    ++found;
            }
        }
        us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    // Ten iterations of 1,000 queries make 10,000. A rectangle wholly inside the world holds about
    // 1,000 x (4,000 / 50,000)² = 6.4 ships, which gives a rough check on ships/query.
    const double queries = static_cast<double>(state.iterations()) * kUpdateQueries;
    state.counters["us/query"] = us / queries;
    state.counters["ships/query"] = static_cast<double>(found) / queries;
    if (grid)
        GridQueryUs = us / queries;
    else if (GridQueryUs > 0)
        state.counters["speed-up"] = (us / queries) / GridQueryUs;
}

void BM_ShipsInRectGrid(benchmark::State& state) {
    RunQueries(state, true);
}
BENCHMARK(BM_ShipsInRectGrid)->Iterations(10);

void BM_ShipsInRectScan(benchmark::State& state) {
    RunQueries(state, false);
}
BENCHMARK(BM_ShipsInRectScan)->Iterations(10);

} // namespace
