#include "core/UpdateGrid.h"

#include "core/Text.h"

#include <algorithm>
#include <bit>
#include <cmath>

bool UG_GridSector::Init() {
    Objects = UpdateObjectList::Create(Grid ? Grid->ListGrowStep : 0);
    return true;
}

void UG_GridSector::Touch() {
    ++Version;
    if (Grid) Grid->Changed();
}

bool UG_GridSector::Destroy() {
    Touch();
    if (Objects) Objects->Clear();
    Objects.reset();
    Grid = nullptr;
    return true;
}

bool UG_GridSector::Add(std::shared_ptr<UpdateObject> obj) {
    Touch();
    if (Objects) Objects->AddLast(std::move(obj));
    return true;
}

bool UG_GridSector::Remove(const UpdateObject* obj, int32_t index) {
    if (!Objects) return false;
    const bool indexed = NearVersion == Version && !NearWhole && Grid && Grid->InNearScope() &&
                         NearEpoch == Grid->NearEpochNow();
    Touch();
    if (index == -1) {
        index = Objects->IndexOf(obj);
        if (index < 0) return false;
    }
    const bool inList = index >= 0 && index < Objects->ItemCount;
    Objects->RemoveAt(index, 0);
    if (indexed && inList) DropNearPlace(index);
    return true;
}

void UG_GridSector::DropNearPlace(int32_t place) {
    // The entry of the object at that place goes, those after it move down
    // one place, each row's run closes up: what BuildNear would make of the
    // list now, at the positions indexed before. A pass that takes objects
    // out of a crowded cell one by one (goods picked up) would otherwise
    // index the whole cell again for every query after each.
    size_t write = 0, read = 0;
    for (size_t r = 1; r < NearRowStart.size(); ++r) {
        const auto end = static_cast<size_t>(NearRowStart[r]);
        for (; read < end; ++read) {
            NearEntry e = NearEntries[read];
            if (e.Index == place) continue;
            if (e.Index > place) e.Index -= 1;
            NearEntries[write++] = e;
        }
        NearRowStart[r] = static_cast<int32_t>(write);
    }
    NearEntries.resize(write);
    NearVersion = Version;
}

namespace {

// A cell's span in world units. Away from the border cells the grid's rule
// for which cell holds an object is this span (the floored quotient of two
// 32-bit integers is exact in doubles); Plain says whether it applies. Every
// object of every cell is asked this each frame.
struct CellSpan {
    bool Plain = false;
    int64_t Left = 0, Right = 0, Top = 0, Bottom = 0;
    CellSpan(int32_t cellX, int32_t cellY, int64_t size) {
        const auto inner = [](int32_t c) { return -UpdateGrid::kMaxCell < c && c < UpdateGrid::kMaxCell; };
        Plain = size >= 1 && inner(cellX) && inner(cellY);
        if (!Plain) return;
        Left = cellX * size;
        Right = (cellX + 1) * size;
        Top = cellY * size;
        Bottom = (cellY + 1) * size;
    }
    bool Holds(const UpdateObject& obj) const {
        int32_t x = 0, y = 0;
        obj.GetPosition(x, y);
        return Left <= x && x < Right && Top <= y && y < Bottom;
    }
};

} // namespace

bool UG_GridSector::Contains(const UpdateObject& obj) const {
    if (!Grid) return false;
    const CellSpan span(CellX, CellY, Grid->CellSize);
    if (span.Plain) return span.Holds(obj);
    // The grid's own rule, so a border cell keeps the far objects folded into it.
    int32_t cx = 0, cy = 0;
    Grid->GetObjectCell(obj, cx, cy);
    return cx == CellX && cy == CellY;
}

std::shared_ptr<UpdateObjectList> UG_GridSector::Update() {
    std::shared_ptr<UpdateObjectList> leavers;
    if (!Objects || !Grid) return leavers;
    UpdateObjectList& pending = Grid->PendingRemovals;
    // Contains, the cell's span worked out once for the whole walk rather
    // than for every object.
    const CellSpan span(CellX, CellY, Grid->CellSize);
    const auto stays = [&](const UpdateObject& obj) { return span.Plain ? span.Holds(obj) : Contains(obj); };
    // Backwards, so that removing the visited element leaves the rest in place.
    for (int32_t i = Objects->ItemCount - 1; i >= 0; --i) {
        if (i >= Objects->ItemCount) continue;
        PrefetchGridObject(*Objects, i - kUpdateGridPrefetchAhead);
        // Most objects stay in their cell: those are looked at in place, and
        // only one that goes is held by a copy while the lists change.
        if (pending.ItemCount == 0) {
            const UpdateObject* look = Objects->Items[static_cast<size_t>(i)].get();
            if (look && stays(*look)) continue;
        }
        const std::shared_ptr<UpdateObject> obj = Objects->Items[static_cast<size_t>(i)];
        if (pending.ItemCount > 0 && pending.Remove(obj.get(), false, 0)) {
            Remove(obj.get(), -1);
            continue;
        }
        if (obj && stays(*obj)) continue;
        Touch();
        Objects->RemoveAt(i, 0);
        if (!obj) continue; // a null slot has nowhere to go
        if (!leavers) leavers = UpdateObjectList::Create(Grid->ListGrowStep);
        leavers->AddLast(obj);
    }
    return leavers;
}

UpdateGrid::~UpdateGrid() {
    Clear();
}

std::shared_ptr<UpdateGrid> UpdateGrid::Create(int32_t cellSize, int32_t listGrowStep) {
    auto grid = std::make_shared<UpdateGrid>();
    grid->CellSize = cellSize;
    // The step comes from the settings: held to what a list takes, so the
    // grid tells the step its cells really grow by.
    grid->ListGrowStep = std::clamp(listGrowStep, 0, UpdateObjectList::kMaxGrowStep);
    return grid;
}

std::shared_ptr<UG_GridSector> UpdateGrid::GetGridSector(int32_t cx, int32_t cy, bool create) {
    if (auto cell = Sectors.Get(cx, cy)) return cell;
    if (!create) return nullptr;
    auto cell = std::make_shared<UG_GridSector>();
    cell->CellX = cx;
    cell->CellY = cy;
    cell->Grid = this;
    cell->Init();
    if (Sectors.Width == 1 && Sectors.Height == 1 && !Sectors.Cells[0][0]) {
        // A fresh or emptied grid: move its single slot to the new cell
        // instead of growing the array from wherever it used to be.
        Sectors.SetOffset(static_cast<int32_t>(-int64_t{cx}), static_cast<int32_t>(-int64_t{cy}));
    } else {
        Sectors.Expand(cx, cy);
    }
    Sectors.Set(cx, cy, cell);
    return cell;
}

bool UpdateGrid::RemoveGridSector(UG_GridSector& cell) {
    const int32_t cx = cell.CellX, cy = cell.CellY;
    cell.Destroy();
    // Only the cell's own slot is emptied; this may free the cell itself.
    if (Sectors.Get(cx, cy).get() == &cell) Sectors.Set(cx, cy, nullptr);
    return true;
}

bool UpdateGrid::GetObjectCell(const UpdateObject& obj, int32_t& cx, int32_t& cy) const {
    int32_t x = 0, y = 0;
    obj.GetPosition(x, y);
    return GetCellAt(x, y, cx, cy);
}

namespace {
// floor(v / size) in floating point, so negative positions fall into negative
// cells; beyond the border cells on either side, the border cell.
int32_t CellOf(int64_t v, int32_t size) {
    if (size < 1) return 0;
    return std::clamp(TruncToInt(std::floor(static_cast<double>(v) / size)), -UpdateGrid::kMaxCell,
                      UpdateGrid::kMaxCell);
}
} // namespace

bool UpdateGrid::GetCellAt(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const {
    cx = CellOf(x, CellSize);
    cy = CellOf(y, CellSize);
    return true;
}

bool UpdateGrid::AddObject(std::shared_ptr<UpdateObject> obj) {
    if (!obj) return true;
    int32_t cx = 0, cy = 0;
    GetObjectCell(*obj, cx, cy);
    GetGridSector(cx, cy, true)->Add(std::move(obj));
    return true;
}

bool UpdateGrid::RemoveObject(const std::shared_ptr<UpdateObject>& obj) {
    if (!obj) return true;
    int32_t cx = 0, cy = 0;
    GetObjectCell(*obj, cx, cy);
    const auto cell = GetGridSector(cx, cy, false);
    if (!cell || !cell->Remove(obj.get(), -1)) PendingRemovals.AddLast(obj);
    return true;
}

bool UpdateGrid::Update() {
    const int32_t minX = Sectors.GetMinX(), maxX = Sectors.GetMaxX();
    const int32_t minY = Sectors.GetMinY(), maxY = Sectors.GetMaxY();
    std::shared_ptr<UpdateObjectList> gathered;
    bool removedCell = false;
    for (int64_t cy = minY; cy <= maxY; ++cy) {
        for (int64_t cx = minX; cx <= maxX; ++cx) {
            const auto cell = Sectors.Get(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
            if (!cell) continue;
            if (auto leavers = cell->Update()) {
                if (!gathered)
                    gathered = std::move(leavers);
                else
                    gathered->AddAll(*leavers);
            }
            if (!cell->Objects || cell->Objects->ItemCount == 0) {
                RemoveGridSector(*cell);
                removedCell = true;
            }
        }
    }
    if (removedCell) Sectors.Shrink();
    if (gathered) {
        for (int32_t i = 0; i < gathered->ItemCount; ++i)
            AddObject(gathered->Items[static_cast<size_t>(i)]);
    }
    return true;
}

bool UpdateGrid::CellRange(int32_t x, int32_t y, int32_t w, int32_t h, int64_t& fromX, int64_t& toX,
                           int64_t& fromY, int64_t& toY) const {
    int64_t left = x, top = y, width = w, height = h;
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    fromX = CellOf(left, CellSize);
    fromY = CellOf(top, CellSize);
    toX = CellOf(left + width, CellSize);
    toY = CellOf(top + height, CellSize);
    // The overlap test of the two cell ranges, edges inclusive.
    const int64_t minX = Sectors.GetMinX(), maxX = Sectors.GetMaxX();
    const int64_t minY = Sectors.GetMinY(), maxY = Sectors.GetMaxY();
    if (fromX > maxX || toX < minX || fromY > maxY || toY < minY) return false;
    fromX = std::max(fromX, minX);
    toX = std::min(toX, maxX);
    fromY = std::max(fromY, minY);
    toY = std::min(toY, maxY);
    return true;
}

std::shared_ptr<UpdateObjectList> UpdateGrid::QueryRect(int32_t x, int32_t y, int32_t w, int32_t h) const {
    int64_t fromX = 0, toX = 0, fromY = 0, toY = 0;
    if (!CellRange(x, y, w, h, fromX, toX, fromY, toY)) return nullptr;
    std::shared_ptr<UpdateObjectList> result;
    ForCells(fromX, toX, fromY, toY, [&](int64_t, int64_t, const UG_GridSector& cell) {
        if (!result)
            result = UpdateObjectList::Create(
                static_cast<int32_t>(std::clamp<int64_t>(3 * int64_t{ListGrowStep}, 0, INT32_MAX)));
        result->AddAll(*cell.Objects);
    });
    return result;
}

bool UpdateGrid::PeekRect(int32_t x, int32_t y, int32_t w, int32_t h, std::vector<UpdateObject*>& out) const {
    int64_t fromX = 0, toX = 0, fromY = 0, toY = 0;
    if (!CellRange(x, y, w, h, fromX, toX, fromY, toY)) return false;
    bool any = false;
    ForCells(fromX, toX, fromY, toY, [&](int64_t, int64_t, const UG_GridSector& cell) {
        any = true;
        const UpdateObjectList& objects = *cell.Objects;
        for (int32_t i = 0; i < objects.ItemCount; ++i)
            out.push_back(objects.Items[static_cast<size_t>(i)].get());
    });
    return any;
}

bool UpdateGrid::Clear() {
    Changed();
    for (auto& column : Sectors.Cells)
        for (auto& cell : column)
            if (cell) cell->Destroy();
    Sectors = DDObjArray<UG_GridSector>(1, 1);
    return true;
}

// ---- Near index ----------------------------------------------------------------

namespace {
// The tile (0 .. tiles - 1) of coordinate v in the cell starting at origin,
// or -1 outside the cell.
int32_t TileOf(int64_t v, int64_t origin, int32_t size, int32_t tiles) {
    const int64_t offset = v - origin;
    if (offset < 0 || offset >= size) return -1;
    // The floored quotient in doubles, cheaper than a 64-bit division for
    // every object of every re-indexed cell, and exact: with at most 256
    // tiles and a cell below 2^31 wide, the quotient's rounding stays below
    // 1/size, so it never reaches the next integer.
    if (tiles > 256) return static_cast<int32_t>(offset * tiles / size);
    return static_cast<int32_t>(static_cast<double>(offset * tiles) / size);
}

// The tiles of the cell at origin that [from, to] touches, false when none.
bool TileSpan(int64_t from, int64_t to, int64_t origin, int32_t size, int32_t tiles, int32_t& first,
              int32_t& last) {
    if (to < origin || from >= origin + size) return false;
    first = from < origin ? 0 : static_cast<int32_t>((from - origin) * tiles / size);
    last = to >= origin + size ? tiles - 1 : static_cast<int32_t>((to - origin) * tiles / size);
    return true;
}
} // namespace

void UG_GridSector::BuildNear(int32_t tiles) {
    NearVersion = Version;
    NearEpoch = Grid ? Grid->NearEpochNow() : 0;
    NearTiles = tiles;
    NearWhole = true;
    NearEntries.clear();
    if (!Objects || !Grid || Grid->CellSize < 1 || tiles < 1) return;
    const int32_t size = Grid->CellSize;
    const int64_t originX = int64_t{CellX} * size, originY = int64_t{CellY} * size;
    const auto lines = static_cast<size_t>(tiles);
    const UpdateGrid::NearFilter keep = Grid->NearFilterNow();
    // First each kept object with its tile, and the counts per column and
    // per row. The scratch lists are reused: every changed cell is indexed
    // again each frame of a pass.
    struct Found {
        NearEntry Entry;
        int32_t Row = 0;
    };
    static thread_local std::vector<Found> found;
    static thread_local std::vector<int32_t> columnStart;
    found.resize(static_cast<size_t>(Objects->ItemCount));
    columnStart.assign(lines + 1, 0);
    NearRowStart.assign(lines + 1, 0);
    size_t n = 0;
    for (int32_t i = 0; i < Objects->ItemCount; ++i) {
        PrefetchGridObject(*Objects, i + kUpdateGridPrefetchAhead);
        const std::shared_ptr<UpdateObject>& obj = Objects->Items[static_cast<size_t>(i)];
        if (!obj || (keep != nullptr && !keep(*obj))) continue;
        int32_t x = 0, y = 0;
        obj->GetPosition(x, y);
        const int32_t tx = TileOf(x, originX, size, tiles), ty = TileOf(y, originY, size, tiles);
        if (tx < 0 || ty < 0) return;
        found[n++] = {{i, x, y, tx}, ty};
        columnStart[static_cast<size_t>(tx)] += 1;
        NearRowStart[static_cast<size_t>(ty)] += 1;
    }
    // Each count becomes the end of its run. The sum is kept in a register:
    // through memory every run would wait for the one before.
    const auto ends = [lines](std::vector<int32_t>& runs) {
        int32_t end = 0;
        for (size_t t = 0; t < lines; ++t) {
            end += runs[t];
            runs[t] = end;
        }
        runs[lines] = end;
    };
    ends(columnStart);
    ends(NearRowStart);
    // Then sorted by column and by row, each keeping the order it is given,
    // so that the entries end up by row, by column and in list order. Each
    // run is filled from the back, which leaves every start at its run's.
    static thread_local std::vector<Found> byColumn;
    byColumn.resize(n);
    for (size_t k = n; k-- > 0;)
        byColumn[static_cast<size_t>(--columnStart[static_cast<size_t>(found[k].Entry.Column)])] = found[k];
    NearEntries.resize(n);
    for (size_t k = n; k-- > 0;)
        NearEntries[static_cast<size_t>(--NearRowStart[static_cast<size_t>(byColumn[k].Row)])] = byColumn[k].Entry;
    NearWhole = false;
}

int64_t UpdateGrid::CountRect(int32_t x, int32_t y, int32_t w, int32_t h) const {
    int64_t fromX = 0, toX = 0, fromY = 0, toY = 0;
    if (!CellRange(x, y, w, h, fromX, toX, fromY, toY)) return 0;
    int64_t count = 0;
    ForCells(fromX, toX, fromY, toY,
             [&](int64_t, int64_t, const UG_GridSector& cell) { count += cell.Objects->ItemCount; });
    return count;
}

void UpdateGrid::SetNearTileSize(int32_t size) {
    if (size == NearTileSize) return;
    NearTileSize = size;
    DropNearIndex();
}

void UpdateGrid::DropNearIndex() {
    ++NearEpoch;
    NearDrift = 0;
}

void UpdateGrid::GatherNear(int32_t x, int32_t y, int32_t w, int32_t h, int64_t left, int64_t top,
                            int64_t right, int64_t bottom, std::vector<NearHit>& out) {
    int64_t fromX = 0, toX = 0, fromY = 0, toY = 0;
    if (!CellRange(x, y, w, h, fromX, toX, fromY, toY)) return;
    const int32_t tiles = CellSize < 1 ? 1 : std::clamp(CellSize / std::max(NearTileSize, 1), 1, 256);
    const auto byPlace = [](const NearHit& a, const NearHit& b) { return a.Place < b.Place; };
    int64_t base = 0;
    ForCells(fromX, toX, fromY, toY, [&](int64_t cx, int64_t cy, UG_GridSector& c) {
        const UpdateObjectList& objects = *c.Objects;
        if (c.NearVersion != c.Version || c.NearEpoch != NearEpoch || c.NearTiles != tiles)
            c.BuildNear(tiles);
        const auto place = [base](int32_t i) {
            return static_cast<int32_t>(std::min<int64_t>(base + i, INT32_MAX));
        };
        base += objects.ItemCount;
        if (c.NearWhole) {
            for (int32_t i = 0; i < objects.ItemCount; ++i) {
                const std::shared_ptr<UpdateObject>& obj = objects.Items[static_cast<size_t>(i)];
                if (obj && (NearKeep == nullptr || NearKeep(*obj))) {
                    int32_t ox = 0, oy = 0;
                    obj->GetPosition(ox, oy);
                    out.push_back({&obj, place(i), ox, oy});
                }
            }
            return;
        }
        int32_t tx0 = 0, tx1 = 0, ty0 = 0, ty1 = 0;
        if (!TileSpan(left, right, cx * CellSize, CellSize, tiles, tx0, tx1) ||
            !TileSpan(top, bottom, cy * CellSize, CellSize, tiles, ty0, ty1))
            return;
        const size_t first = out.size();
        const auto push = [&](const UG_GridSector::NearEntry& entry) {
            out.push_back({&objects.Items[static_cast<size_t>(entry.Index)], place(entry.Index), entry.X, entry.Y});
        };
        // The entries of columns tx0 to tx1 in each row: a run, found by
        // their columns.
        const auto byColumn = [](const UG_GridSector::NearEntry& e, int32_t column) { return e.Column < column; };
        static thread_local std::vector<std::pair<int32_t, int32_t>> runs;
        runs.clear();
        int64_t found = 0;
        for (int32_t ty = ty0; ty <= ty1; ++ty) {
            const auto rowBegin = c.NearEntries.begin() + c.NearRowStart[static_cast<size_t>(ty)];
            const auto rowEnd = c.NearEntries.begin() + c.NearRowStart[static_cast<size_t>(ty) + 1];
            const auto from = std::lower_bound(rowBegin, rowEnd, tx0, byColumn);
            auto to = from;
            while (to != rowEnd && to->Column <= tx1)
                ++to;
            runs.emplace_back(static_cast<int32_t>(from - c.NearEntries.begin()),
                              static_cast<int32_t>(to - c.NearEntries.begin()));
            found += to - from;
        }
        // Each tile is in list order; several tiles are put back into it.
        // Places are unique in a cell (but where they saturate), so any way
        // of ordering keeps it exact; merging by insertion would cost the
        // square of a crowd that spans tiles. Many hits in a cell are ordered
        // by marking their places in a bit set over the cell's list and
        // reading the marks in order, which costs the hits and a word per 64
        // places, where a sort costs n log n of the hits.
        const auto words = static_cast<size_t>(objects.ItemCount / 64 + 1);
        const bool several = ty1 > ty0 || tx1 > tx0;
        if (several && found >= 32 && static_cast<size_t>(found) * 8 >= words &&
            base <= int64_t{INT32_MAX}) {
            static thread_local std::vector<uint64_t> marks;
            static thread_local std::vector<int32_t> entryAt;
            marks.assign(words, 0);
            entryAt.resize(static_cast<size_t>(objects.ItemCount));
            for (const auto& [from, to] : runs)
                for (int32_t e = from; e < to; ++e) {
                    const auto index = static_cast<size_t>(c.NearEntries[static_cast<size_t>(e)].Index);
                    marks[index / 64] |= uint64_t{1} << (index % 64);
                    entryAt[index] = e;
                }
            for (size_t w = 0; w < words; ++w)
                for (uint64_t m = marks[w]; m != 0; m &= m - 1) {
                    const size_t index = w * 64 + static_cast<size_t>(std::countr_zero(m));
                    push(c.NearEntries[static_cast<size_t>(entryAt[index])]);
                }
            return;
        }
        for (const auto& [from, to] : runs) {
            for (int32_t e = from; e < to; ++e)
                push(c.NearEntries[static_cast<size_t>(e)]);
        }
        if (several) std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), byPlace);
    });
}

void UpdateGrid::BeginNearScope(int32_t tileSize, int32_t margin, NearFilter filter) {
    SetNearTileSize(tileSize);
    // Cells indexed under another filter hold other objects.
    if (filter != NearKeep) DropNearIndex();
    NearKeep = filter;
    NearScope = true;
    NearMargin = std::max(margin, 0);
    NearDrift = 0;
}

void UpdateGrid::EndNearScope() {
    NearScope = false;
    NearKeep = nullptr;
    // Outside a scope nobody reports moves: what was indexed is stale.
    DropNearIndex();
}

void UpdateGrid::NearMoved(double distance) {
    NearDrift += std::fabs(distance);
    // The indexed positions plus the integer rounding must stay within the margin.
    if (!(NearSlack() < NearMargin)) DropNearIndex();
}

void UpdateGrid::Hold(HeldAnswer& held, int32_t x, int32_t y, int32_t w, int32_t h) {
    held.Objects.clear();
    held.Taken = false;
    held.Touches = CellRange(x, y, w, h, held.FromX, held.ToX, held.FromY, held.ToY);
    if (Held && Held != &held)
        Materialize(held); // one held answer at a time: a second is copied at once
    else
        Held = &held;
}

const std::vector<std::shared_ptr<UpdateObject>>& UpdateGrid::Take(HeldAnswer& held) {
    if (!held.Taken) Materialize(held);
    return held.Objects;
}

void UpdateGrid::Release(HeldAnswer& held) {
    if (Held == &held) Held = nullptr;
}

void UpdateGrid::Changed() {
    ++Version;
    if (Held) {
        HeldAnswer* held = Held;
        Held = nullptr;
        if (!held->Taken) Materialize(*held);
    }
}

void UpdateGrid::Materialize(HeldAnswer& held) {
    if (Held == &held) Held = nullptr;
    held.Taken = true;
    held.Objects.clear();
    if (!held.Touches) return;
    ForCells(held.FromX, held.ToX, held.FromY, held.ToY, [&](int64_t, int64_t, const UG_GridSector& cell) {
        const UpdateObjectList& objects = *cell.Objects;
        held.Objects.insert(held.Objects.end(), objects.Items.begin(),
                            objects.Items.begin() + objects.ItemCount);
    });
}
