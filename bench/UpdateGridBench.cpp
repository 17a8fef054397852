// The spatial update grid against a plain scan of the same objects: 10,000
// objects drifting through a 60,000-unit square world, cells of 1,500 units
// (about six objects per cell), queries the size of a collision neighbourhood.
#include "core/Random.h"
#include "core/UpdateGrid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {
constexpr int kObjects = 10000;
constexpr int kGridWorld = 60000;
constexpr int kGridCellSize = 1500;
constexpr int kGridQueries = 100;
constexpr int kGridQuerySize = 2000;

// Positions are floats, so a fractional speed adds up from frame to frame, while the getters hand
// out the value cut to a whole number.
struct Drifter : UpdateObject {
    float X = 0, Y = 0, VX = 0, VY = 0;
    int32_t GetX() const override { return static_cast<int32_t>(X); }
    int32_t GetY() const override { return static_cast<int32_t>(Y); }
    void Move() {
        X += VX;
        Y += VY;
        // The speed turns only after the object has crossed the edge, so it can stand outside the
        // world by up to one step. At X = 59,990 with VX = 30 it goes to 60,020, turns, and is
        // back at 59,990 on the next move.
        if (X < 0 || X >= kGridWorld) VX = -VX;
        if (Y < 0 || Y >= kGridWorld) VY = -VY;
    }
};

struct GridScene {
    std::vector<std::shared_ptr<Drifter>> Objects;
    std::shared_ptr<UpdateGrid> Grid = UpdateGrid::Create(kGridCellSize, 8);
    std::vector<std::pair<int32_t, int32_t>> QueryCorners;

    GridScene() {
        // Every benchmark builds its own scene from this seed, so the grid and the scan start from
        // the same objects and corners. The corners are drawn after the objects: changing the
        // number of draws above changes the queries too.
        SeedRnd(4660);
        for (int i = 0; i < kObjects; ++i) {
            auto d = std::make_shared<Drifter>();
            d->X = Rnd(0, kGridWorld);
            d->Y = Rnd(0, kGridWorld);
            d->VX = Rnd(-60, 60); // fast enough that a few objects change cell every frame
            d->VY = Rnd(-60, 60);
            // This has to come before the std::move below, which leaves d null.
            Grid->AddObject(d);
            Objects.push_back(std::move(d));
        }
        for (int i = 0; i < kGridQueries; ++i)
            QueryCorners.emplace_back(Rand(0, kGridWorld), Rand(0, kGridWorld));
    }

    void MoveAll() {
        for (auto& d : Objects)
            d->Move();
    }
};

// Whether obj lies in the query rectangle; both ways of querying apply it.
bool Inside(const UpdateObject& obj, int32_t x, int32_t y) {
    // Half-open on both axes: with x = 1000 an object at 1000 or 2999 counts, one at 3000 does
    // not.
    const int32_t ox = obj.GetX(), oy = obj.GetY();
    return ox >= x && ox < x + kGridQuerySize && oy >= y && oy < y + kGridQuerySize;
}

void BM_GridRebin(benchmark::State& state) {
    GridScene scene;
    for (auto _ : state) {
        scene.MoveAll();
        // Runs after the move, so that the grid files the objects by their new positions.
        scene.Grid->Update();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_GridRebin);

// What re-binning adds on top of moving the objects at all.
void BM_MoveOnly(benchmark::State& state) {
    GridScene scene;
    for (auto _ : state) {
        scene.MoveAll();
        // Makes the compiler treat the written positions as used; otherwise it could drop moves
        // whose result nothing reads.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_MoveOnly);

// Nothing moves inside the loop, so each iteration answers the same 100 queries over the same
// positions.
void BM_GridQueryRect(benchmark::State& state) {
    GridScene scene;
    for (auto _ : state) {
        int found = 0;
        for (const auto& [x, y] : scene.QueryCorners) {
            // A rectangle of 2,000 units touches two or three cells of 1,500 along each axis, so
            // up to nine cells and some 56 objects, of which about 11 lie inside. Inside()
            // therefore has to sort the candidates before they are counted. A null list adds
            // nothing.
            const auto list = scene.Grid->QueryRect(x, y, kGridQuerySize, kGridQuerySize);
            if (!list) continue;
            for (int32_t i = 0; i < list->ItemCount; ++i)
                found += Inside(*list->Items[i], x, y);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kGridQueries);
}
BENCHMARK(BM_GridQueryRect);

// One iteration makes 100 x 10,000 = one million tests. Items are queries here as in the grid
// version, so the two rates compare directly.
void BM_BruteForceQueryRect(benchmark::State& state) {
    GridScene scene;
    for (auto _ : state) {
        int found = 0;
        for (const auto& [x, y] : scene.QueryCorners)
            for (const auto& d : scene.Objects)
                found += Inside(*d, x, y);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kGridQueries);
}
BENCHMARK(BM_BruteForceQueryRect);

// A whole frame: move, re-bin, then one neighbourhood query per 100 objects.
void BM_GridFrame(benchmark::State& state) {
    GridScene scene;
    for (auto _ : state) {
        scene.MoveAll();
        // Has to stand between the move and the queries, which would otherwise look objects up by
        // the cells of the frame before.
        scene.Grid->Update();
        int found = 0;
        for (const auto& [x, y] : scene.QueryCorners) {
            if (const auto list = scene.Grid->QueryRect(x, y, kGridQuerySize, kGridQuerySize))
                for (int32_t i = 0; i < list->ItemCount; ++i)
                    found += Inside(*list->Items[i], x, y);
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_GridFrame);

void BM_BruteForceFrame(benchmark::State& state) {
    GridScene scene;
    for (auto _ : state) {
        // There is no grid step here, as the scan reads the positions straight from the objects.
        scene.MoveAll();
        int found = 0;
        for (const auto& [x, y] : scene.QueryCorners)
            for (const auto& d : scene.Objects)
                found += Inside(*d, x, y);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BruteForceFrame);
} // namespace
