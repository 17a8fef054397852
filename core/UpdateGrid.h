// Spatial hash of moving objects (ships, projectiles, floating commodities):
// square cells created on demand, re-binned once per frame by Update, queried
// by rectangle. An object belongs to the cell under its position as of the
// last Update; queries answer whole cells, so callers test positions themselves.
#pragma once

#include "core/DDObjArray.h"
#include "core/TListArray.h"
#include "core/UpdateObject.h"

#include <cstdint>
#include <memory>

class UpdateGrid;

using UpdateObjectList = TListArray<UpdateObject>;

// One cell of an UpdateGrid and the objects in it.
class UG_GridSector {
  public:
    int32_t CellX = 0;
    int32_t CellY = 0;
    UpdateGrid* Grid = nullptr; // the owning grid, which outlives its cells
    std::shared_ptr<UpdateObjectList> Objects;

    // Creates Objects with the grid's ListGrowStep.
    bool Init();
    // Empties Objects and lets go of the list and the grid.
    bool Destroy();
    bool Add(std::shared_ptr<UpdateObject> obj);
    // index -1: removes the first occurrence of obj and answers whether it was
    // found; any other index: removes the element at that index.
    bool Remove(const UpdateObject* obj, int32_t index = -1);
    // Whether obj's position lies in this cell (lower bounds inclusive).
    bool Contains(const UpdateObject& obj) const;
    // Re-checks the cell: drops objects whose removal was pending and takes out
    // those that left the cell, answering them (null when none left).
    std::shared_ptr<UpdateObjectList> Update();
};

class UpdateGrid {
  public:
    // Cells farther than this from cell (0, 0) on either axis fold into the
    // border cells: a shot flung towards the edge of the integer plane would
    // otherwise stretch the dense cell array over millions of cells (gigabytes,
    // and as many visits per update). Callers test positions themselves, so a
    // crowded border cell costs time, never a wrong answer.
    static constexpr int32_t kMaxCell = 512;

    int32_t CellSize = 0;
    int32_t ListGrowStep = 0;
    DDObjArray<UG_GridSector> Sectors{1, 1};
    // Objects whose removal did not find them in the cell under their position
    // (they moved since the last Update); the next Update drops them.
    UpdateObjectList PendingRemovals{10};

    UpdateGrid() = default;
    // Cells point back at their grid, so a grid stays where it was made.
    UpdateGrid(const UpdateGrid&) = delete;
    UpdateGrid& operator=(const UpdateGrid&) = delete;
    ~UpdateGrid();

    // A grid of cellSize-wide cells whose cell lists grow by listGrowStep.
    static std::shared_ptr<UpdateGrid> Create(int32_t cellSize, int32_t listGrowStep);

    // The cell at (cx, cy); when there is none, a new one with create, else null.
    std::shared_ptr<UG_GridSector> GetGridSector(int32_t cx, int32_t cy, bool create);
    bool RemoveGridSector(UG_GridSector& cell);
    bool GetObjectCell(const UpdateObject& obj, int32_t& cx, int32_t& cy) const;
    // The cell under (x, y), folded into the border cells beyond kMaxCell. A
    // cell size below 1 (a broken setting) puts every point in cell (0, 0), so
    // the grid still works as one plain list.
    bool GetCellAt(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const;
    // Adds obj to the cell under its position, creating the cell when needed.
    bool AddObject(std::shared_ptr<UpdateObject> obj);
    // Removes obj from the cell under its position, or defers the removal to
    // the next Update when it is not there.
    bool RemoveObject(const std::shared_ptr<UpdateObject>& obj);
    // Re-bins every object once: leavers move to the cells under their new
    // positions, empty cells disappear.
    bool Update();
    // Every object of every cell the rectangle touches (also objects outside
    // it), or null when it touches no cell. A negative width or height covers
    // the same area on the other side of x or y.
    std::shared_ptr<UpdateObjectList> QueryRect(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // The same objects in the same order, each handed to visit without a list
    // being made: for frequent small queries, most of whose candidates the
    // caller turns down. The cells must not change during the visit.
    template <class Visit> void VisitRect(int32_t x, int32_t y, int32_t w, int32_t h, Visit&& visit) const {
        int64_t fromX = 0, toX = 0, fromY = 0, toY = 0;
        if (!CellRange(x, y, w, h, fromX, toX, fromY, toY)) return;
        for (int64_t cy = fromY; cy <= toY; ++cy)
            for (int64_t cx = fromX; cx <= toX; ++cx) {
                const auto& cell = Sectors.Get(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
                if (!cell || !cell->Objects) continue;
                const UpdateObjectList& objects = *cell->Objects;
                for (int32_t i = 0; i < objects.ItemCount; ++i)
                    visit(objects.Items[static_cast<size_t>(i)]);
            }
    }
    // Drops every cell; pending removals stay.
    bool Clear();

  private:
    // The cells the rectangle touches, clipped to the grid's; false when none.
    bool CellRange(int32_t x, int32_t y, int32_t w, int32_t h, int64_t& fromX, int64_t& toX, int64_t& fromY,
                   int64_t& toY) const;
};
