#include "core/UpdateGrid.h"

#include "core/Text.h"

#include <algorithm>
#include <cmath>

bool UG_GridSector::Init() {
    Objects = UpdateObjectList::Create(Grid ? Grid->ListGrowStep : 0);
    return true;
}

bool UG_GridSector::Destroy() {
    if (Objects) Objects->Clear();
    Objects.reset();
    Grid = nullptr;
    return true;
}

bool UG_GridSector::Add(std::shared_ptr<UpdateObject> obj) {
    if (Objects) Objects->AddLast(std::move(obj));
    return true;
}

bool UG_GridSector::Remove(const UpdateObject* obj, int32_t index) {
    if (!Objects) return false;
    if (index == -1) return Objects->Remove(obj, false, 0);
    Objects->RemoveAt(index, 0);
    return true;
}

bool UG_GridSector::Contains(const UpdateObject& obj) const {
    if (!Grid) return false;
    // The grid's own rule, so a border cell keeps the far objects folded into it.
    int32_t cx = 0, cy = 0;
    Grid->GetObjectCell(obj, cx, cy);
    return cx == CellX && cy == CellY;
}

std::shared_ptr<UpdateObjectList> UG_GridSector::Update() {
    std::shared_ptr<UpdateObjectList> leavers;
    if (!Objects || !Grid) return leavers;
    UpdateObjectList& pending = Grid->PendingRemovals;
    // Backwards, so that removing the visited element leaves the rest in place.
    for (int32_t i = Objects->ItemCount - 1; i >= 0; --i) {
        if (i >= Objects->ItemCount) continue;
        const std::shared_ptr<UpdateObject> obj = Objects->Items[static_cast<size_t>(i)];
        if (pending.ItemCount > 0 && pending.Remove(obj.get(), false, 0)) {
            Remove(obj.get(), -1);
            continue;
        }
        if (obj && Contains(*obj)) continue;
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
    grid->ListGrowStep = listGrowStep;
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
    return GetCellAt(obj.GetX(), obj.GetY(), cx, cy);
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
    for (int64_t cy = fromY; cy <= toY; ++cy) {
        for (int64_t cx = fromX; cx <= toX; ++cx) {
            const auto cell = Sectors.Get(static_cast<int32_t>(cx), static_cast<int32_t>(cy));
            if (!cell || !cell->Objects) continue;
            if (!result)
                result = UpdateObjectList::Create(
                    static_cast<int32_t>(std::clamp<int64_t>(3 * int64_t{ListGrowStep}, 0, INT32_MAX)));
            result->AddAll(*cell->Objects);
        }
    }
    return result;
}

bool UpdateGrid::Clear() {
    for (auto& column : Sectors.Cells)
        for (auto& cell : column)
            if (cell) cell->Destroy();
    Sectors = DDObjArray<UG_GridSector>(1, 1);
    return true;
}
