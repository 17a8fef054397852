// Shots in flight: 5,000 shots (a fifth of them homing, a tenth beams) among
// 1,000 ships in a 50,000-unit square. One frame of every shot's update and
// the Projectile-Ship pass through the ship grid, then the same frame of the
// same world with a grid of one cell, so that every shot is tested against
// every ship. Hits are recorded, not applied, so both find the same pairs.
// Each reports the pairs tested and the hits per frame, and its time as a
// share of a 16.7 ms frame (average and worst); the second also the ratio of the two.
#include "bench/FrameTiming.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "ships/Ship.h"
#include "types/FractionTypes.h"
#include "weapons/Projectile.h"
#include "weapons/Ray.h"
#include "world/ColShape.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr int kProjectileShips = 1000;
constexpr int kProjectileShots = 5000;
constexpr float kProjectileWorld = 50000;

int64_t ProjectilePairs = 0, Hits = 0;

// Takes hits without being changed by them.
class TargetShip : public Ship {
  public:
    uint8_t Damage(float, int32_t, const std::shared_ptr<GameObject>&, float, float, float,
                   const std::shared_ptr<CustomSound>&, float) override {
        ++Hits;
        return 1;
    }
    uint8_t Push(float, float, float, float) override { return 1; }
    static void Make(float x, float y) {
        auto ship = std::make_shared<TargetShip>();
        Setup(ship, 0, x, y);
        ship->SetType(0);
        ship->Fraction = 1;
        ship->SetActive(1);
    }
};

// A shot or beam that counts the ship tests it makes.
template <class Shot> class Counted : public Shot {
  public:
    uint8_t CollidesWith(GameObject& obj) override {
        ++ProjectilePairs;
        return Shot::CollidesWith(obj);
    }
    static std::shared_ptr<Counted> Make(int32_t type, int32_t x, int32_t y) {
        auto shot = std::make_shared<Counted>();
        Shot::Setup(shot, type, x, y);
        return shot;
    }
};
using CountedShot = Counted<Projectile>;
using CountedRay = Counted<Ray>;

// The world, made anew from a fixed seed for each run.
void MakeWorld(int32_t shipCellSize) {
    SetDefaultSettings();
    ResetData();
    ClearWorld();
    fTimeMult = 1;
    Ray::RayEffectTimer = kTimerStep;
    Ship::InitGrid(shipCellSize, System.ShipSectDefObjNum);
    Projectile::SetUpdateGrid(System.ProjectileGridSize, System.ProjectileSectDefObjNum);
    Fraction::AddType("SHOOTERS");
    Fraction::AddType("TARGETS");
    Fraction::ResizeCrossTables();
    Fraction::Types[0].Attacks.assign(2, 0);
    Fraction::Types[0].Attacks[1] = 1;
    ColShape::AddType("HULL");
    ColShape::Types[0].Circle = {{0, -40, 30}, {0, 0, 40}, {0, 40, 30}};
    ColShape::AddType("BOLT");
    ColShape::Types[1].Circle = {{0, 0, 4}};
    Ship::AddType("ROCK");
    Ship::Types[0].ColShape = 1;
    Ship::Types[0].MaxArmor = 100;
    Projectile::AddType("BOLT");
    Projectile::AddType("MISSILE");
    Projectile::AddType("BEAM");
    for (int32_t t = 0; t < 3; ++t) {
        Projectile::Types[static_cast<size_t>(t)].ColShape = 2;
        Projectile::Types[static_cast<size_t>(t)].LifeTime = 100000;
    }
    ProjectileRow& missile = Projectile::Types[1];
    missile.Follows = 1 | 2;
    missile.TargetRange = 3000;
    missile.HasOwnEngine = 1;
    missile.OwnEngineSpeed = 20;
    missile.OwnEngineTurnSpeed = 4;
    missile.OwnEngineTurnAcc = missile.OwnEngineSpeedAcc = missile.OwnEngineSpeedAcc2 = 0.5f;
    Projectile::Types[2].IsRay = 1;
    Projectile::Types[2].LifeTime = 800;

    std::mt19937 rng(8086);
    const auto real = [&rng](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    for (int i = 0; i < kProjectileShips; ++i)
        TargetShip::Make(real(0, kProjectileWorld), real(0, kProjectileWorld));
    Ship::UpdateListAggregates();
    for (int i = 0; i < kProjectileShots; ++i) {
        const float x = real(0, kProjectileWorld), y = real(0, kProjectileWorld), angle = real(0, 360);
        const double rad = angle * 3.14159265358979323846 / 180;
        std::shared_ptr<Projectile> p;
        if (i % 10 == 0) {
            auto r = CountedRay::Make(2, static_cast<int32_t>(x), static_cast<int32_t>(y));
            r->XSpeed = static_cast<float>(x + 800 * std::sin(rad));
            r->YSpeed = static_cast<float>(y - 800 * std::cos(rad));
            r->LifeTimeTimer = 2.0f;
            p = r;
        } else {
            auto s = CountedShot::Make(i % 5 == 1 ? 1 : 0, static_cast<int32_t>(x), static_cast<int32_t>(y));
            s->XSpeed = static_cast<float>(12 * std::sin(rad));
            s->YSpeed = static_cast<float>(-12 * std::cos(rad));
            s->LifeTimeTimer = 100000;
            s->SearchTimer = 100;
            p = s;
        }
        p->Angle = angle;
        p->Fraction = 0;
    }
}

double GridMs = 0;

void RunFrame(benchmark::State& state, bool everyShip) {
    // Making a world tests no pair and hits nothing: the counts are the frames'.
    ProjectilePairs = Hits = 0;
    const FrameTimes times = TimeFrames(
        state,
        [] {
            for (const std::shared_ptr<Projectile>& p : Projectile::ActiveProjectiles.ToArray())
                p->Update();
            Ship::ShipGrid->Update();
            Projectile::ProjectileGrid->Update();
            for (int32_t i = Projectile::ActiveProjectiles.ItemCount - 1; i >= 0; --i)
                if (i < Projectile::ActiveProjectiles.ItemCount)
                    Projectile::ActiveProjectiles.Items[static_cast<size_t>(i)]->CheckShipCollisions();
        },
        [&] {
            state.PauseTiming();
            // One cell holds every ship: each shot meets all of them.
            MakeWorld(everyShip ? 2000000000 : System.ShipGridSize);
            state.ResumeTiming();
        });
    state.counters["pairs/frame"] = static_cast<double>(ProjectilePairs) / times.Frames;
    state.counters["hits/frame"] = static_cast<double>(Hits) / times.Frames;
    ReportFrameShares(state, times);
    if (!everyShip)
        GridMs = times.AverageMs();
    else if (GridMs > 0)
        state.counters["ratio"] = times.AverageMs() / GridMs;
    ClearWorld();
    ResetData();
}

void BM_ShotsThroughShipGrid(benchmark::State& state) {
    RunFrame(state, false);
}
BENCHMARK(BM_ShotsThroughShipGrid)->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_ShotsAgainstEveryShip(benchmark::State& state) {
    RunFrame(state, true);
}
BENCHMARK(BM_ShotsAgainstEveryShip)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
