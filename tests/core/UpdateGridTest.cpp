#include "core/UpdateGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {
struct Mover : UpdateObject {
    int32_t X = 0, Y = 0;
    bool Kept = true;
    Mover(int32_t x, int32_t y) : X(x), Y(y) {}
    int32_t GetX() const override { return X; }
    int32_t GetY() const override { return Y; }
};

std::shared_ptr<Mover> At(int32_t x, int32_t y) {
    return std::make_shared<Mover>(x, y);
}

class UpdateGridTest : public ::testing::Test {
  protected:
    std::shared_ptr<UpdateGrid> grid = UpdateGrid::Create(1500, 4);

    // The objects of cell (cx, cy), or nothing when the cell does not exist.
    std::vector<const UpdateObject*> InCell(int32_t cx, int32_t cy) {
        std::vector<const UpdateObject*> out;
        if (const auto cell = grid->GetGridSector(cx, cy, false))
            for (int32_t i = 0; i < cell->Objects->ItemCount; ++i)
                out.push_back(cell->Objects->Items[i].get());
        return out;
    }
    std::set<const UpdateObject*> Query(int32_t x, int32_t y, int32_t w, int32_t h) {
        std::set<const UpdateObject*> out;
        if (const auto list = grid->QueryRect(x, y, w, h))
            for (int32_t i = 0; i < list->ItemCount; ++i)
                out.insert(list->Items[i].get());
        return out;
    }
};
} // namespace

TEST_F(UpdateGridTest, CellsOfPositions) {
    const struct {
        int32_t x, y, cx, cy;
    } cases[] = {{-1, 0, -1, 0},
                 {1499, 1500, 0, 1},
                 {4000, -4000, 2, -3},
                 {-1500, -1501, -1, -2},
                 {767999, -768001, 511, -512}, // the last cells before the border
                 {INT32_MIN, INT32_MAX, -UpdateGrid::kMaxCell, UpdateGrid::kMaxCell}};
    for (const auto& c : cases) {
        int32_t cx = 99, cy = 99;
        grid->GetCellAt(c.x, c.y, cx, cy);
        EXPECT_EQ(cx, c.cx) << c.x;
        EXPECT_EQ(cy, c.cy) << c.y;
        grid->GetObjectCell(Mover(c.x, c.y), cx, cy);
        EXPECT_EQ(cx, c.cx) << c.x;
    }
}

TEST_F(UpdateGridTest, FirstCellRebasesTheArray) {
    const auto ship = At(4000, -4000);
    grid->AddObject(ship);
    EXPECT_EQ(grid->Sectors.Width, 1);
    EXPECT_EQ(grid->Sectors.Height, 1);
    EXPECT_EQ(InCell(2, -3), std::vector<const UpdateObject*>{ship.get()});
    const auto cell = grid->GetGridSector(2, -3, false);
    EXPECT_EQ(cell->CellX, 2);
    EXPECT_EQ(cell->CellY, -3);
    EXPECT_EQ(cell->Grid, grid.get());
    EXPECT_EQ(cell->Objects->GrowStep, 4);

    grid->AddObject(At(-1, 0)); // a second cell grows the array exactly
    EXPECT_EQ(grid->Sectors.Width, 4);
    EXPECT_EQ(grid->Sectors.Height, 4);
}

TEST_F(UpdateGridTest, UpdateRebinsMovedObjectsAndDropsEmptyCells) {
    const auto ship = At(100, 100), stay = At(5000, 100);
    grid->AddObject(ship);
    grid->AddObject(stay);
    ship->X = 1600;                     // into cell (1, 0)
    EXPECT_EQ(InCell(0, 0).size(), 1u); // still in the old cell until the update
    grid->Update();
    EXPECT_TRUE(InCell(0, 0).empty());
    EXPECT_EQ(grid->GetGridSector(0, 0, false), nullptr);
    EXPECT_EQ(InCell(1, 0), std::vector<const UpdateObject*>{ship.get()});
    EXPECT_EQ(InCell(3, 0), std::vector<const UpdateObject*>{stay.get()});
    // The emptied cell was cut off: the array spans cells 1 to 3 only.
    EXPECT_EQ(grid->Sectors.GetMinX(), 1);
    EXPECT_EQ(grid->Sectors.GetMaxX(), 3);
    const auto cell = grid->GetGridSector(1, 0, false);
    EXPECT_TRUE(cell->Contains(*ship));
    EXPECT_FALSE(cell->Contains(Mover(3000, 0)));
    EXPECT_FALSE(cell->Contains(Mover(1500, -1)));
}

TEST_F(UpdateGridTest, RemovalOfAMovedObjectWaitsForTheUpdate) {
    const auto ship = At(100, 100), other = At(200, 200);
    grid->AddObject(ship);
    grid->AddObject(other);
    grid->RemoveObject(other); // found where it is: gone at once
    EXPECT_EQ(InCell(0, 0), std::vector<const UpdateObject*>{ship.get()});
    EXPECT_EQ(grid->PendingRemovals.ItemCount, 0);

    ship->X = 1600;
    grid->RemoveObject(ship); // not in the cell under its new position
    EXPECT_EQ(grid->PendingRemovals.ItemCount, 1);
    EXPECT_EQ(InCell(0, 0).size(), 1u);
    grid->Update();
    EXPECT_EQ(grid->PendingRemovals.ItemCount, 0);
    EXPECT_TRUE(InCell(0, 0).empty());
    EXPECT_TRUE(InCell(1, 0).empty()); // removed, not re-added
}

TEST_F(UpdateGridTest, PendingRemovalDropsAnObjectAddedAgain) {
    // Removed while away from its cell, then added again before the update:
    // the pending entry drops it from the cell that holds it.
    const auto ship = At(100, 100);
    grid->AddObject(ship);
    ship->X = 1600;
    grid->RemoveObject(ship);
    grid->AddObject(ship); // now also in cell (1, 0)
    grid->Update();
    const size_t left = InCell(0, 0).size() + InCell(1, 0).size();
    EXPECT_EQ(left, 1u); // one of its two entries was dropped
    EXPECT_EQ(grid->PendingRemovals.ItemCount, 0);

    // A removal of an object that is in no cell stays pending.
    const auto ghost = At(0, 0);
    grid->RemoveObject(ghost);
    grid->Update();
    EXPECT_EQ(grid->PendingRemovals.ItemCount, 1);
    grid->Clear();
    EXPECT_EQ(grid->PendingRemovals.ItemCount, 1);
}

TEST_F(UpdateGridTest, RectangleQueries) {
    EXPECT_EQ(grid->QueryRect(0, 0, 100, 100), nullptr); // no cells at all
    const auto a = At(100, 100), b = At(1400, 1400), c = At(1600, 100), far = At(9000, 9000);
    for (const auto& o : {a, b, c, far})
        grid->AddObject(o);

    const struct {
        int32_t x, y, w, h;
        std::set<const UpdateObject*> found;
    } cases[] = {
        {0, 0, 10, 10, {a.get(), b.get()}}, // the whole cell, also b outside the rectangle
        {0, 0, 1500, 10, {a.get(), b.get(), c.get()}},
        {100, 10, -100, 10, {a.get(), b.get()}},             // negative width covers 0..100
        {3000, 20, -1600, -10, {a.get(), b.get(), c.get()}}, // both negative: 1400..3000 by 10..20
        {-50000, -50000, 100000, 100000, {a.get(), b.get(), c.get(), far.get()}}, // beyond the range
        {-5000, -5000, 100, 100, {}},                                             // outside every cell
        {3000, 3000, 10, 10, {}},                                                 // inside the range, no cell
    };
    for (const auto& q : cases)
        EXPECT_EQ(Query(q.x, q.y, q.w, q.h), q.found) << q.x << "," << q.w;
    EXPECT_EQ(grid->QueryRect(-5000, -5000, 100, 100), nullptr);
    EXPECT_EQ(grid->QueryRect(3000, 3000, 10, 10), nullptr);
    EXPECT_EQ(grid->QueryRect(0, 0, 1500, 10)->GrowStep, 12);
}

TEST_F(UpdateGridTest, ClearStartsOverAndABrokenCellSizeStillWorks) {
    grid->AddObject(At(100, 100));
    grid->AddObject(At(-9000, 100));
    grid->Clear();
    EXPECT_EQ(grid->Sectors.Width, 1);
    EXPECT_EQ(grid->QueryRect(-10000, -10000, 20000, 20000), nullptr);
    grid->AddObject(At(30000, 30000)); // re-based again, no larger array
    EXPECT_EQ(grid->Sectors.Width, 1);

    auto broken = UpdateGrid::Create(0, 0);
    const auto a = At(-70000, 5), b = At(70000, 5);
    broken->AddObject(a);
    broken->AddObject(b);
    broken->Update();
    const auto all = broken->QueryRect(0, 0, 1, 1);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->ItemCount, 2);
}

// The cells' list step comes from the settings: the largest one gives cells
// and query answers no more spare slots than a list ever grows by.
TEST_F(UpdateGridTest, AHugeListStepFromTheSettingsIsHeldToAListsLargest) {
    const int32_t most = UpdateObjectList::kMaxGrowStep;
    for (int32_t step : {100'000'000, INT32_MAX}) {
        const auto huge = UpdateGrid::Create(1500, step);
        EXPECT_EQ(huge->ListGrowStep, most);
        huge->AddObject(At(10, 10));
        EXPECT_EQ(huge->GetGridSector(0, 0, false)->Objects->Items.size(), static_cast<size_t>(most) + 1);
        EXPECT_LE(huge->QueryRect(0, 0, 20, 20)->Items.size(), static_cast<size_t>(most) + 1);
    }
}

// Shots flung towards the edge of the integer plane, far apart: the cell array
// stays within the border cells instead of spanning millions of cells, the
// far objects are found where they are, and one coming back is filed under
// its own cell again.
TEST_F(UpdateGridTest, FarObjectsFoldIntoTheBorderCells) {
    const auto home = At(0, 0), east = At(INT32_MAX, INT32_MAX - 7), west = At(INT32_MIN, INT32_MIN);
    for (const auto& obj : {home, east, west})
        grid->AddObject(obj);
    grid->Update();
    const int32_t span = 2 * UpdateGrid::kMaxCell + 1;
    EXPECT_EQ(grid->Sectors.Width, span);
    EXPECT_EQ(grid->Sectors.Height, span);
    EXPECT_EQ(InCell(UpdateGrid::kMaxCell, UpdateGrid::kMaxCell),
              std::vector<const UpdateObject*>{east.get()});
    EXPECT_TRUE(Query(INT32_MAX - 20, INT32_MAX - 20, 10, 10).count(east.get()));
    EXPECT_TRUE(Query(INT32_MIN, INT32_MIN, 1, 1).count(west.get()));
    EXPECT_FALSE(Query(-10, -10, 20, 20).count(east.get()));
    // Moving within the border cell keeps it there; coming home re-files it.
    east->X = 900'000'000;
    grid->Update();
    EXPECT_EQ(InCell(UpdateGrid::kMaxCell, UpdateGrid::kMaxCell).size(), 1u);
    east->X = 3000;
    east->Y = 0;
    grid->Update();
    EXPECT_EQ(InCell(2, 0), std::vector<const UpdateObject*>{east.get()});
    EXPECT_EQ(grid->Sectors.GetMaxX(), 2) << "the emptied border cells were cut off";
}

// The near index answers, in the whole-cell answer's order and with the
// places it has there, every object whose position lies in the asked
// rectangle, and only objects of the cells the query touches; a cell that
// changes is indexed again, one whose objects lie outside it (the folded
// border cell) is answered whole.
TEST_F(UpdateGridTest, NearAnswersTheObjectsInTheRectangleInTheWholeCellOrder) {
    std::vector<std::shared_ptr<Mover>> objects;
    uint32_t state = 7;
    const auto next = [&state](int32_t range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 400; ++i) {
        objects.push_back(At(next(4000) - 1000, next(4000) - 1000));
        grid->AddObject(objects.back());
    }
    objects.push_back(At(INT32_MAX, 0)); // folded into a border cell
    grid->AddObject(objects.back());
    grid->SetNearTileSize(64);
    const auto check = [&](int32_t x, int32_t y, int32_t w, int32_t h, int64_t l, int64_t t, int64_t r,
                           int64_t b) {
        std::vector<UpdateGrid::NearHit> hits;
        grid->GatherNear(x, y, w, h, l, t, r, b, hits);
        const auto whole = grid->QueryRect(x, y, w, h);
        std::set<const UpdateObject*> answered;
        int32_t last = -1;
        for (const UpdateGrid::NearHit& hit : hits) {
            ASSERT_NE(whole, nullptr);
            ASSERT_LT(hit.Place, whole->ItemCount);
            EXPECT_EQ(whole->Items[static_cast<size_t>(hit.Place)].get(), hit.Ref->get());
            EXPECT_GT(hit.Place, last) << "in the whole answer's order";
            last = hit.Place;
            answered.insert(hit.Ref->get());
        }
        if (!whole) return;
        for (int32_t i = 0; i < whole->ItemCount; ++i) {
            const UpdateObject& obj = *whole->Items[static_cast<size_t>(i)];
            if (obj.GetX() >= l && obj.GetX() <= r && obj.GetY() >= t && obj.GetY() <= b) {
                EXPECT_TRUE(answered.count(&obj))
                    << obj.GetX() << "," << obj.GetY() << " in " << l << "," << t;
            }
        }
    };
    for (int i = 0; i < 200; ++i) {
        const int32_t x = next(4400) - 1200, y = next(4400) - 1200, side = 10 + next(300);
        check(x, y, side, side, x - next(100), y - next(100), x + side + next(100), y + side + next(100));
    }
    check(1400, 1400, 200, 200, 1490, 1490, 1510, 1510); // the corner of four cells
    check(-5000, -5000, 100, 100, -5000, -5000, -4900, -4900);
    check(INT32_MAX - 10, -5, 5, 10, INT32_MAX - 10, -5, INT32_MAX, 5);
    // Changes are seen: a cell gaining and losing objects is indexed again.
    objects[0]->X = 10;
    objects[0]->Y = 10;
    grid->Update();
    grid->AddObject(At(20, 20));
    grid->RemoveObject(objects[1]);
    for (int i = 0; i < 50; ++i) {
        const int32_t x = next(3000) - 500, y = next(3000) - 500;
        check(x, y, 60, 60, x - 5, y - 5, x + 65, y + 65);
    }
}

// A crowd in one cell: a query spanning several of its tiles answers
// hundreds, still in the whole answer's order and places, each once.
TEST_F(UpdateGridTest, NearAnswersACrowdSpanningTilesInTheWholeCellOrder) {
    uint32_t state = 11;
    const auto next = [&state](int32_t range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 3000; ++i)
        grid->AddObject(At(next(600), next(600)));
    grid->SetNearTileSize(64);
    size_t most = 0;
    for (int i = 0; i < 40; ++i) {
        const int32_t x = next(500), y = next(500), side = 64 + next(200);
        std::vector<UpdateGrid::NearHit> hits;
        grid->GatherNear(x, y, side, side, x, y, int64_t{x} + side, int64_t{y} + side, hits);
        const auto whole = grid->QueryRect(x, y, side, side);
        ASSERT_NE(whole, nullptr);
        std::set<const UpdateObject*> answered;
        int32_t last = -1;
        for (const UpdateGrid::NearHit& hit : hits) {
            ASSERT_GT(hit.Place, last) << "in the whole answer's order, each once";
            ASSERT_LT(hit.Place, whole->ItemCount);
            EXPECT_EQ(whole->Items[static_cast<size_t>(hit.Place)].get(), hit.Ref->get());
            EXPECT_EQ(hit.X, (*hit.Ref)->GetX());
            last = hit.Place;
            answered.insert(hit.Ref->get());
        }
        for (int32_t k = 0; k < whole->ItemCount; ++k) {
            const UpdateObject& obj = *whole->Items[static_cast<size_t>(k)];
            if (obj.GetX() >= x && obj.GetX() <= x + side && obj.GetY() >= y && obj.GetY() <= y + side) {
                EXPECT_TRUE(answered.count(&obj)) << obj.GetX() << "," << obj.GetY();
            }
        }
        most = std::max(most, hits.size());
    }
    EXPECT_GT(most, 200u) << "the crowd was met";
}

// Inside a scope a removal keeps the cell's index instead of dropping it (a
// pickup pass takes goods out of a crowded cell one by one): every answer
// after it is still the whole answer's objects in its order and places,
// whichever place the removed object had, a null slot's too.
TEST_F(UpdateGridTest, NearAnswersStayExactWhenObjectsLeaveACellInAScope) {
    std::vector<std::shared_ptr<Mover>> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(At((i * 37) % 1500, (i * 53) % 1500));
        grid->AddObject(objects.back());
    }
    grid->BeginNearScope(64, 64);
    const auto cell = grid->GetGridSector(0, 0, false);
    ASSERT_NE(cell, nullptr);
    const auto check = [&](int32_t x, int32_t y, int32_t side) {
        std::vector<UpdateGrid::NearHit> hits;
        grid->GatherNear(x, y, side, side, x, y, x + side, y + side, hits);
        const auto whole = grid->QueryRect(x, y, side, side);
        ASSERT_NE(whole, nullptr);
        std::vector<int32_t> expected, answered;
        for (int32_t i = 0; i < whole->ItemCount; ++i) {
            const UpdateObject* obj = whole->Items[static_cast<size_t>(i)].get();
            if (obj && obj->GetX() >= x && obj->GetX() <= x + side && obj->GetY() >= y &&
                obj->GetY() <= y + side)
                expected.push_back(i);
        }
        for (const UpdateGrid::NearHit& hit : hits) {
            ASSERT_EQ(whole->Items[static_cast<size_t>(hit.Place)].get(), hit.Ref->get());
            const UpdateObject& obj = **hit.Ref;
            if (obj.GetX() >= x && obj.GetX() <= x + side && obj.GetY() >= y && obj.GetY() <= y + side)
                answered.push_back(hit.Place);
        }
        EXPECT_EQ(answered, expected) << x << "," << y;
    };
    check(0, 0, 1499);
    // The last, the first, one in the middle, a null slot, one by place.
    for (const size_t gone : {size_t{299}, size_t{0}, size_t{150}}) {
        grid->RemoveObject(objects[gone]);
        EXPECT_EQ(cell->NearVersion, cell->Version) << "kept, not dropped";
        check(0, 0, 1499);
        check(300, 300, 200);
    }
    cell->Objects->Items[10].reset();
    cell->Remove(nullptr, 10);
    cell->Remove(nullptr, 5000); // beyond the list: nothing
    check(0, 0, 1499);
    check(100, 700, 400);
    EXPECT_EQ(cell->Objects->ItemCount, 296);
    grid->EndNearScope();
}

// A scope's filter leaves the objects it turns down out of the index: a
// query answers exactly the kept objects of its rectangle, in the whole
// answer's order and places, also after removals and in a cell the tiles
// cannot split; the next scope without a filter answers every object again.
TEST_F(UpdateGridTest, NearLeavesOutWhatTheScopesFilterTurnsDown) {
    std::vector<std::shared_ptr<Mover>> objects;
    for (int i = 0; i < 300; ++i) {
        objects.push_back(At((i * 37) % 1500, (i * 53) % 1500));
        objects.back()->Kept = i % 4 == 1;
        grid->AddObject(objects.back());
    }
    // Folded into a border cell, beside objects the tiles cannot place.
    for (const bool kept : {true, false}) {
        objects.push_back(At(INT32_MAX - (kept ? 1 : 2), 5));
        objects.back()->Kept = kept;
        grid->AddObject(objects.back());
    }
    const auto check = [&](int32_t x, int32_t y, int32_t side, bool filtered) {
        std::vector<UpdateGrid::NearHit> hits;
        grid->GatherNear(x, y, side, side, x, y, int64_t{x} + side, int64_t{y} + side, hits);
        const auto whole = grid->QueryRect(x, y, side, side);
        ASSERT_NE(whole, nullptr);
        const auto inside = [&](const UpdateObject& obj) {
            return obj.GetX() >= x && obj.GetX() <= int64_t{x} + side && obj.GetY() >= y &&
                   obj.GetY() <= int64_t{y} + side;
        };
        std::vector<int32_t> expected, answered;
        for (int32_t i = 0; i < whole->ItemCount; ++i) {
            const auto* obj = static_cast<const Mover*>(whole->Items[static_cast<size_t>(i)].get());
            if (obj && inside(*obj) && (obj->Kept || !filtered)) expected.push_back(i);
        }
        for (const UpdateGrid::NearHit& hit : hits) {
            ASSERT_EQ(whole->Items[static_cast<size_t>(hit.Place)].get(), hit.Ref->get());
            const auto& obj = static_cast<const Mover&>(**hit.Ref);
            EXPECT_TRUE(obj.Kept || !filtered) << "answered though turned down: " << hit.Place;
            if (inside(obj)) answered.push_back(hit.Place);
        }
        EXPECT_EQ(answered, expected) << x << "," << y << (filtered ? " filtered" : "");
    };
    const UpdateGrid::NearFilter keptOnly = [](const UpdateObject& obj) {
        return static_cast<const Mover&>(obj).Kept;
    };
    grid->BeginNearScope(64, 64);
    check(0, 0, 1499, false); // indexed without the filter
    grid->EndNearScope();
    grid->BeginNearScope(64, 64, keptOnly);
    EXPECT_EQ(grid->NearFilterNow(), keptOnly);
    check(0, 0, 1499, true);
    check(300, 300, 200, true);
    check(INT32_MAX - 3, 0, 3, true);
    for (const size_t gone : {size_t{1}, size_t{2}, size_t{297}}) { // kept, turned down, kept
        grid->RemoveObject(objects[gone]);
        check(0, 0, 1499, true);
        check(700, 100, 300, true);
    }
    grid->EndNearScope();
    EXPECT_EQ(grid->NearFilterNow(), nullptr);
    grid->BeginNearScope(64, 64);
    check(0, 0, 1499, false);
    check(INT32_MAX - 3, 0, 3, false);
    grid->EndNearScope();
}

// The index files each object under the tile a query works out for its
// position, also right at the tile borders and in cells as wide as the
// integers: an object on either side of every border is answered by the
// rectangle of its own position alone.
TEST_F(UpdateGridTest, NearFilesObjectsAtTheTileBordersUnderTheirOwnTiles) {
    const struct {
        int32_t CellSize, TileSize;
    } cases[] = {{INT32_MAX, 1}, {1500, 32}, {1000003, 7}, {1499, 64}};
    for (const auto& c : cases) {
        grid = UpdateGrid::Create(c.CellSize, 4);
        grid->SetNearTileSize(c.TileSize);
        const int64_t tiles = std::clamp(c.CellSize / c.TileSize, 1, 256);
        std::vector<std::shared_ptr<Mover>> objects;
        for (int64_t k = 1; k < tiles; ++k) {
            const int64_t border = (k * c.CellSize + tiles - 1) / tiles; // the first offset of tile k
            for (const int64_t x : {border - 1, border, border + 1}) {
                objects.push_back(At(static_cast<int32_t>(x), static_cast<int32_t>(c.CellSize - 1 - x)));
                grid->AddObject(objects.back());
            }
        }
        for (const std::shared_ptr<Mover>& obj : objects) {
            std::vector<UpdateGrid::NearHit> hits;
            grid->GatherNear(obj->X, obj->Y, 0, 0, obj->X, obj->Y, obj->X, obj->Y, hits);
            EXPECT_TRUE(
                std::any_of(hits.begin(), hits.end(),
                            [&obj](const UpdateGrid::NearHit& hit) { return hit.Ref->get() == obj.get(); }))
                << c.CellSize << "/" << c.TileSize << ": " << obj->X << "," << obj->Y;
        }
    }
}

// A held answer is the whole-cell answer of the moment it was held, even
// when the cells change afterwards (the grid copies it just before).
TEST_F(UpdateGridTest, AHeldAnswerStaysWhatItWasWhenHeld) {
    const auto a = At(10, 10), b = At(20, 20), c = At(1600, 10);
    for (const auto& obj : {a, b, c})
        grid->AddObject(obj);
    const auto answer = [](const std::vector<std::shared_ptr<UpdateObject>>& objects) {
        std::vector<const UpdateObject*> out;
        for (const auto& obj : objects)
            out.push_back(obj.get());
        return out;
    };
    UpdateGrid::HeldAnswer held;
    grid->Hold(held, 0, 0, 1700, 50);
    const uint64_t version = grid->Version;
    grid->RemoveObject(a);
    grid->AddObject(At(30, 30));
    EXPECT_GT(grid->Version, version);
    EXPECT_EQ(answer(grid->Take(held)), (std::vector<const UpdateObject*>{a.get(), b.get(), c.get()}));
    grid->Release(held);
    // Taken without a change: the cells as they are.
    grid->Hold(held, 0, 0, 10, 10);
    EXPECT_EQ(answer(grid->Take(held)).size(), 2u);
    grid->Release(held);
    grid->Hold(held, -5000, -5000, 10, 10);
    EXPECT_TRUE(grid->Take(held).empty());
    grid->Release(held);
}
