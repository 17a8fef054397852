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
#include <type_traits>
#include <vector>

class UpdateGrid;

using UpdateObjectList = TListArray<UpdateObject>;

// The objects of a cell lie anywhere in memory and each is looked at once
// per walk, so their loads, not the tests, set the pace of a cell walk:
// asking for an object a few entries ahead lets the loads overlap. Its first
// two lines: a world object's position lies just past its first.
constexpr int32_t kUpdateGridPrefetchAhead = 16;
// Inlined by force: a call whose only work is prefetching has no effect the
// compiler must keep, and an optimised build drops it.
[[gnu::always_inline]] inline void PrefetchGridObject(const UpdateObjectList& objects, int32_t i) {
    if (i < 0 || i >= objects.ItemCount) return;
    if (const UpdateObject* obj = objects.Items[static_cast<size_t>(i)].get()) {
        const char* bytes = reinterpret_cast<const char*>(obj);
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
    }
}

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

    // ---- Near index (see UpdateGrid::GatherNear) ----
    // Raised before every change of Objects.
    uint64_t Version = 0;
    // One object of the index: its place in Objects, its position when the
    // cell was indexed, and the column of its tile.
    struct NearEntry {
        int32_t Index = 0;
        int32_t X = 0;
        int32_t Y = 0;
        int32_t Column = 0;
    };
    // The cell split into NearTiles x NearTiles tiles; the tiles of row r
    // hold NearEntries [NearRowStart[r], NearRowStart[r + 1]), by column and
    // within a tile in list order. Rows rather than tiles: a cell holds far
    // fewer objects than tiles, and is indexed again every frame of a pass.
    std::vector<int32_t> NearRowStart;
    std::vector<NearEntry> NearEntries;
    int32_t NearTiles = 0;
    // An object the tiles cannot place (outside the cell, as in the folded
    // border cells): the whole cell is answered instead.
    bool NearWhole = true;
    uint64_t NearVersion = 0;
    uint64_t NearEpoch = 0;

    // Indexes the objects at their positions now, in tiles per side (only
    // those the grid's near filter keeps).
    void BuildNear(int32_t tiles);
    // The index after the object at that place of Objects was removed.
    void DropNearPlace(int32_t place);

  private:
    // Before any change: the grid learns of it first.
    void Touch();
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
    // caller turns down. The cells must not change during the visit. A visit
    // that answers a bool ends the walk with false.
    template <class Visit> void VisitRect(int32_t x, int32_t y, int32_t w, int32_t h, Visit&& visit) const {
        int64_t fromX = 0, toX = 0, fromY = 0, toY = 0;
        if (!CellRange(x, y, w, h, fromX, toX, fromY, toY)) return;
        bool going = true;
        ForCells(fromX, toX, fromY, toY, [&](int64_t, int64_t, UG_GridSector& cell) {
            const UpdateObjectList& objects = *cell.Objects;
            for (int32_t i = 0; i < objects.ItemCount && going; ++i) {
                PrefetchGridObject(objects, i + kUpdateGridPrefetchAhead);
                if constexpr (std::is_same_v<decltype(visit(objects.Items[0])), bool>)
                    going = visit(objects.Items[static_cast<size_t>(i)]);
                else
                    visit(objects.Items[static_cast<size_t>(i)]);
            }
        });
    }
    // Appends QueryRect's objects in its order to out as plain pointers,
    // valid while the cells hold them; false, with nothing appended, where
    // QueryRect answers null.
    bool PeekRect(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<UpdateObject*>& out) const;
    // Drops every cell; pending removals stay.
    bool Clear();

    // ---- Fewer candidates for passes of many small queries ----
    // A cell answers its whole list, so with few large cells each query of a
    // pass walks hundreds of objects to find the few near it. The near index
    // splits every cell into tiles of the objects' positions as they were
    // when the cell was indexed; a query answers only the objects of the
    // tiles its rectangle touches, still in the order of the whole-cell
    // answer and with their places in it. The caller grows the rectangle by
    // how far the objects may have moved since (the index cannot see a
    // position change), and drops the index when that bound is lost.

    // Raised before every change of any cell's objects.
    uint64_t Version = 0;

    // One object of a near query: the grid's own reference (valid until the
    // cells change), its place in the whole-cell answer, and its indexed
    // position.
    struct NearHit {
        const std::shared_ptr<UpdateObject>* Ref = nullptr;
        int32_t Place = 0;
        int32_t X = 0;
        int32_t Y = 0;
    };
    // How many objects (null slots included) QueryRect (x, y, w, h) would
    // answer: below a few dozen the whole cells are cheaper than the index.
    int64_t CountRect(int32_t x, int32_t y, int32_t w, int32_t h) const;
    // Tile side the index aims at (cells are split into whole tiles).
    void SetNearTileSize(int32_t size);
    // Every cell is indexed again, at its positions then, when next queried.
    void DropNearIndex();
    uint64_t NearEpochNow() const { return NearEpoch; }
    // Appends to out, in QueryRect's order, the objects of the cells QueryRect
    // (x, y, w, h) would touch whose indexed position lies in the tiles the
    // rectangle [left, right] x [top, bottom] touches (every object of a cell
    // the index cannot split). Null slots are left out but keep their places.
    void GatherNear(int32_t x, int32_t y, int32_t w, int32_t h, int64_t left, int64_t top, int64_t right,
                    int64_t bottom, std::vector<NearHit>& out);

    // Which objects the index holds; an object it turns down is never
    // answered from the index (a whole-cell answer still has it). It must
    // answer the same for an object for the whole scope.
    using NearFilter = bool (*)(const UpdateObject&);
    // A scope in which GetObjectsInRect-style queries may take the index:
    // the pass promises that every position change of its objects is
    // reported by NearMoved; their sum beyond margin drops the index. A pass
    // whose queries turn down most objects for what they are (goods of a kind
    // no ship takes) gives that test as filter: the index then leaves them
    // out, and no query of the pass gathers, sorts or looks at them again.
    void BeginNearScope(int32_t tileSize, int32_t margin, NearFilter filter = nullptr);
    NearFilter NearFilterNow() const { return NearKeep; }
    void EndNearScope();
    bool InNearScope() const { return NearScope; }
    // How far an object may be now from its indexed position: the reported
    // moves since the index was made, and the positions' integer rounding.
    double NearSlack() const { return NearDrift + 1; }
    // An object of the grid moved by distance (on the larger axis).
    void NearMoved(double distance);

    // The whole-cell answer of a query, copied only when it must be: a pass
    // that walks the near answer keeps the whole answer within reach in case
    // it has to fall back to it. While held, the grid copies it just before
    // its cells first change, so Take always gives what QueryRect would have
    // answered at Hold.
    struct HeldAnswer {
        std::vector<std::shared_ptr<UpdateObject>> Objects;
        bool Taken = false;
        bool Touches = false;
        int64_t FromX = 0, ToX = 0, FromY = 0, ToY = 0;
    };
    void Hold(HeldAnswer& held, int32_t x, int32_t y, int32_t w, int32_t h);
    const std::vector<std::shared_ptr<UpdateObject>>& Take(HeldAnswer& held);
    void Release(HeldAnswer& held);

    // Called by the cells before they change.
    void Changed();

  private:
    void Materialize(HeldAnswer& held);
    HeldAnswer* Held = nullptr;
    int32_t NearTileSize = 64;
    uint64_t NearEpoch = 1;
    bool NearScope = false;
    NearFilter NearKeep = nullptr;
    int32_t NearMargin = 0;
    double NearDrift = 0;

    // The cells the rectangle touches, clipped to the grid's; false when none.
    bool CellRange(int32_t x, int32_t y, int32_t w, int32_t h, int64_t& fromX, int64_t& toX, int64_t& fromY,
                   int64_t& toY) const;
    // Visits (cx, cy, cell) for every cell of such a range that holds a list,
    // row by row: the order every query answers in.
    template <class Visit>
    void ForCells(int64_t fromX, int64_t toX, int64_t fromY, int64_t toY, Visit&& visit) const {
        for (int64_t cy = fromY; cy <= toY; ++cy)
            for (int64_t cx = fromX; cx <= toX; ++cx) {
                const auto& cell = Sectors.Get(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
                if (cell && cell->Objects) visit(cx, cy, *cell);
            }
    }
};
