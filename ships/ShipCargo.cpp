// The ship's cargo grid: size and growth, placement, the derived maps, the
// inventory operations and the counts they keep.
#include "ships/Ship.h"

#include "economy/Station.h"

#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Text.h"
#include "types/CommodityTypes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {
// A negative count becomes 0, because the result is cast to size_t to size arrays and would
// otherwise turn into a huge length.
int32_t ComTypeCount() {
    return std::max(CommodityTypes::TypeCount(), 0);
}

// Whether any unit of a type lies in the hold (CountInCargo is not 0).
bool Aboard(const Ship& ship, int32_t type) {
    // The cast turns a negative type into a very large index, so the one bounds test rejects it as
    // well.
    return static_cast<size_t>(type) < ship.CargoCount.size() && ship.CargoCount[static_cast<size_t>(type)] != 0;
}

// Contents with one entry per commodity type: a copy of the given entries,
// zeros where the array is short or missing.
std::vector<int32_t> FullContents(const std::vector<int32_t>* contents) {
    std::vector<int32_t> full(static_cast<size_t>(ComTypeCount()), 0);
    // Entries beyond the number of commodity types are cut off, so the result always has exactly
    // one entry per type.
    if (contents) std::copy_n(contents->begin(), std::min(contents->size(), full.size()), full.begin());
    return full;
}

// Marks the UnloadType of every type whose entry changed.
void MarkChangedUnloadTypes(const std::vector<int32_t>& before, const std::vector<int32_t>& after,
                            std::vector<uint8_t>& marked) {
    // The mark goes to the UnloadType, not to the ammo type itself, because RecountAmmo sums all
    // ammo types that share an UnloadType. Callers must compare before they overwrite the old
    // array, and recount the marked types afterwards.
    for (size_t i = 0; i < after.size(); ++i) {
        const int32_t old = i < before.size() ? before[i] : 0;
        if (old == after[i]) continue;
        const CommodityRow* row = CommodityTypes::RowOrNull(static_cast<int32_t>(i));
        if (row && row->UnloadType >= 0 && static_cast<size_t>(row->UnloadType) < marked.size())
            marked[static_cast<size_t>(row->UnloadType)] = 1;
    }
}
} // namespace

// Cells are stored column by column: with a GridHeight of 5, cell (2, 3) is at 2 * 5 + 3 = 13. An
// index is therefore only good for the height it was computed with. Nothing is checked here, so
// callers test the bounds first.
size_t Ship::Cell(int32_t x, int32_t y) const {
    return static_cast<size_t>(x) * static_cast<size_t>(GridHeight) + static_cast<size_t>(y);
}

// A type without a table row gets a 1 x 1 footprint, so an unknown item still holds its origin
// cell.
void Ship::FootprintOf(int32_t type, int32_t& w, int32_t& h) const {
    const CommodityRow* row = CommodityTypes::RowOrNull(type);
    // A footprint side below 1 counts as 1: every item covers its origin.
    w = row ? std::max(row->CargoWidth, 1) : 1;
    h = row ? std::max(row->CargoHeight, 1) : 1;
}

namespace {
// A side of the grid lies between 0 and kMaxCargoSide whatever the data and
// the growth say: a hold of billions of cells would not fit in memory.
int32_t GridSide(int32_t typeSide, int32_t growth) {
    // The sum is taken in 64 bits so that a large growth cannot overflow before the clamp. A side
    // of 10 with a growth of -15 gives 0.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{typeSide} + growth, 0, Ship::kMaxCargoSide));
}
} // namespace

// This is the width that the ship type and the growth call for. GridWidth is the width the arrays
// were allocated with, and it follows only when ResizeCargoGrid runs.
int32_t Ship::CargoWidth() const {
    return HasRow(TypeIndex) ? GridSide(Row().TypeCargoWidth, CargoWidthGrowth) : 0;
}

int32_t Ship::CargoHeight() const {
    return HasRow(TypeIndex) ? GridSide(Row().TypeCargoHeight, CargoHeightGrowth) : 0;
}

// Translates a change of n cells into whole columns and rows, keeping the hold close to square. It
// only computes; GrowCargo stores the result and resizes.
bool Ship::ComputeCargoGrowth(int32_t n, int32_t& dWidth, int32_t& dHeight) const {
    dWidth = 0;
    dHeight = 0;
    if (n == 0) return true;
    const int64_t W = CargoWidth(), H = CargoHeight();
    int64_t m = n < 0 ? -int64_t{n} : int64_t{n};
    int64_t dW = 0, dH = 0;
    if (n > 0) {
        // A request smaller than both sides still gives one whole line, and the cheaper one: with
        // W = 6, H = 4 and n = 3 a column of 4 cells is added.
        if (m < H && m < W) {
            (H < W ? dW : dH) = 1;
        } else {
            // Each round adds a line to the shorter side, a row on a tie, and takes its cells off
            // m. It ends once the rest is at most half the shorter side. For 4 x 5 and n = 10: a
            // column costs 5, then a row costs 5, m is 0, and the hold becomes 5 x 6.
            do {
                if (W + dW < H + dH) {
                    dW += 1;
                    m -= H + dH;
                } else {
                    dH += 1;
                    m -= W + dW;
                }
            } while (std::min(W + dW, H + dH) / 2 < m);
        }
    } else {
        // A side never goes below 1: shrinking a side of 0 would never end,
        // and a 1 x 1 hold would lose its cargo. The side the rule picks
        // gives way to the other when it is down to 1; with both at 1 the
        // shrinking stops.
        const auto takeColumn = [&] {
            // Dropping a column frees as many cells as the hold is high at this point of the
            // shrinking, not at its start.
            dW -= 1;
            m -= H + dH;
        };
        const auto takeRow = [&] {
            dH -= 1;
            m -= W + dW;
        };
        // The argument is only a preference: the other side is used when the preferred one is down
        // to 1. False means that nothing was taken, which is what ends the loop below when both
        // sides are at 1.
        const auto take = [&](bool column) {
            const bool canColumn = W + dW > 1, canRow = H + dH > 1;
            if (column ? canColumn : !canRow && canColumn) {
                takeColumn();
                return true;
            }
            if (canRow) {
                takeRow();
                return true;
            }
            return false;
        };
        // As in growing, a small request takes one whole line, the one with fewer cells.
        if (m < H && m < W) {
            take(H < W);
        } else {
            // The longer side shrinks first, a column on a tie, which mirrors the tie rule of
            // growing. For 5 x 6 and n = -10: a row frees 5, then a column frees 5, and the hold
            // is back at 4 x 5. The first line is taken before the rest is compared.
            while (take(!(W + dW < H + dH)) && std::min(W + dW, H + dH) / 2 < m) {
            }
        }
    }
    dWidth = SaturateToInt(dW);
    dHeight = SaturateToInt(dH);
    return true;
}

// Growth adds up over calls, and each call starts from the size reached so far. A negative n
// shrinks the hold, and ResizeCargoGrid then drops the items that no longer fit.
bool Ship::GrowCargo(int32_t n) {
    if (n == 0) return false;
    int32_t dw = 0, dh = 0;
    ComputeCargoGrowth(n, dw, dh);
    CargoWidthGrowth = SaturateToInt(int64_t{CargoWidthGrowth} + dw);
    CargoHeightGrowth = SaturateToInt(int64_t{CargoHeightGrowth} + dh);
    ResizeCargoGrid(false);
    return true;
}

// Without resize the arrays keep their old size, so CargoWidth() and GridWidth can differ until
// ResizeCargoGrid is called.
bool Ship::ResetCargoGrowth(bool resize) {
    CargoWidthGrowth = 0;
    CargoHeightGrowth = 0;
    if (resize) ResizeCargoGrid(false);
    return true;
}

// Builds new arrays for the current CargoWidth() and CargoHeight(), moves over the cells both
// sizes share, drops items that stick out, and finally rebuilds the derived maps and counts.
bool Ship::ResizeCargoGrid(bool clear) {
    // With an old size of 0 x 0 the copy loop below has nothing to visit, so the new grid starts
    // empty.
    if (clear) {
        GridWidth = 0;
        GridHeight = 0;
    }
    const int32_t W = std::max(CargoWidth(), 0), H = std::max(CargoHeight(), 0);
    const size_t types = static_cast<size_t>(ComTypeCount());
    const auto cells = static_cast<size_t>(W) * static_cast<size_t>(H);
    std::vector<int32_t> content(cells, 0), useMode(cells, 0);
    // Each cell gets one ammo entry per commodity type, also when it is empty, so later code can
    // index it by type.
    std::vector<std::vector<int32_t>> ammo(cells, std::vector<int32_t>(types, 0));
    std::vector<uint8_t> hilight(cells, 0);
    for (int32_t x = 0; x < std::min(W, GridWidth); ++x) {
        for (int32_t y = 0; y < std::min(H, GridHeight); ++y) {
            const size_t from = Cell(x, y);
            // The source index uses the old height and the target index the new one. When the
            // height goes from 4 to 5, cell (2, 1) moves from index 9 to 11.
            const size_t to = static_cast<size_t>(x) * static_cast<size_t>(H) + static_cast<size_t>(y);
            content[to] = CargoContent[from];
            useMode[to] = CargoUseMode[from];
            hilight[to] = CargoHilight[from];
            ammo[to] = std::move(CargoAmmo[from]);
            // The number of commodity types may differ from the one the old array was made for, so
            // its length is brought in line.
            ammo[to].resize(types, 0);
        }
    }
    CargoContent = std::move(content);
    CargoUseMode = std::move(useMode);
    CargoAmmo = std::move(ammo);
    CargoHilight = std::move(hilight);
    // The derived maps only get their new size here; RebuildCargoMap fills them at the end.
    CargoOriginX.assign(cells, -1);
    CargoOriginY.assign(cells, -1);
    CargoOccupied.assign(cells, 0);
    // Cell() computes with GridHeight, so this has to come after the copy, which reads by the old
    // height, and before the loop below, which uses the new one.
    GridWidth = W;
    GridHeight = H;
    // Items whose footprint now reaches past the grid are gone.
    for (int32_t x = 0; x < W; ++x) {
        for (int32_t y = 0; y < H; ++y) {
            const size_t c = Cell(x, y);
            if (CargoContent[c] == 0) continue;
            int32_t fw = 1, fh = 1;
            FootprintOf(CargoContent[c] - 1, fw, fh);
            // The last covered cell must lie inside: an item 2 wide at x = 4 reaches x = 5 and is
            // removed from a grid 5 wide.
            if (int64_t{x} + fw - 1 < W && int64_t{y} + fh - 1 < H) continue;
            CargoContent[c] = 0;
            CargoHilight[c] = 0;
            std::fill(CargoAmmo[c].begin(), CargoAmmo[c].end(), 0);
            CargoUseMode[c] = 0;
        }
    }
    // The loop above clears cells without touching any count, so items and ammo have to be
    // recounted along with the map.
    RebuildCargoMap(true);
    return true;
}

int32_t Ship::GetCargoCellCount() const {
    return SaturateToInt(int64_t{std::max(CargoWidth(), 0)} * std::max(CargoHeight(), 0));
}

// The result is the number of counted units times the footprint, not a scan of the grid: 3 units
// of 2 x 1 give 6. The value -1 asks for all types together, and an unknown type gives 0.
int32_t Ship::GetCargoCellsUsed(int32_t type) const {
    if (type == -1) {
        // A type not aboard covers no cell: only the ones aboard are
        // measured (the AI asks how full the hold is every few frames).
        int64_t sum = 0;
        for (int32_t t = 0; t < ComTypeCount(); ++t)
            if (Aboard(*this, t)) sum += GetCargoCellsUsed(t);
        return SaturateToInt(sum);
    }
    if (!CommodityTypes::RowOrNull(type)) return 0;
    int32_t w = 1, h = 1;
    FootprintOf(type, w, h);
    return SaturateToInt(int64_t{CountInCargo(type)} * w * h);
}

// The free cells may lie scattered, so a large enough number does not prove that an item fits.
// FindCargoRoom answers that.
int32_t Ship::GetFreeCargoCells() const {
    int64_t free = GetCargoCellCount();
    for (int32_t t = 0; t < ComTypeCount(); ++t)
        if (Aboard(*this, t)) free -= GetCargoCellsUsed(t);
    return SaturateToInt(free);
}

// Types whose mask entry is 1 are left out; types beyond the end of the mask take part. Bulk means
// total cells, so 5 units of 1 x 1 beat one of 2 x 2. On a tie the lower type wins, and -1 means
// that no type covers a cell.
int32_t Ship::GetBulkiestCargo(const std::vector<uint8_t>& mask) const {
    int32_t best = -1, bestCells = 0;
    for (int32_t t = 0; t < ComTypeCount(); ++t) {
        if (static_cast<size_t>(t) < mask.size() && mask[static_cast<size_t>(t)] == 1) continue;
        const int32_t cells = GetCargoCellsUsed(t);
        if (cells > bestCells) {
            best = t;
            bestCells = cells;
        }
    }
    return best;
}

// Answers from the CargoOccupied map, so the map must be up to date. An area that reaches past the
// grid counts as blocked.
bool Ship::IsCargoAreaBlocked(int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (x < 0 || y < 0 || x >= GridWidth || y >= GridHeight) return true;
    if (CargoContent[Cell(x, y)] != 0) return true;
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (int64_t{x} + w > GridWidth || int64_t{y} + h > GridHeight) return true;
    for (int32_t cx = x; cx < x + w; ++cx)
        for (int32_t cy = y; cy < y + h; ++cy)
            if (CargoOccupied[Cell(cx, cy)] == 1) return true;
    return false;
}

// Measures every item's footprint instead of reading the derived maps, which makes it slower but
// independent of them. Unlike IsCargoAreaBlocked, it does not object to an area that runs past the
// far edge.
bool Ship::IsCargoCellCovered(int32_t x, int32_t y, int32_t w, int32_t h) const {
    if (x < 0 || y < 0 || x >= GridWidth || y >= GridHeight) return true;
    if (CargoContent[Cell(x, y)] != 0) return true;
    w = std::max(w, 1);
    h = std::max(h, 1);
    for (int32_t ox = 0; ox < GridWidth; ++ox) {
        for (int32_t oy = 0; oy < GridHeight; ++oy) {
            const int32_t content = CargoContent[Cell(ox, oy)];
            if (content == 0) continue;
            int32_t fw = 1, fh = 1;
            FootprintOf(content - 1, fw, fh);
            // Two rectangles overlap when each starts before the other ends, on both axes. An item
            // at x = 2 with width 2 covers 2 and 3, so an area starting at x = 4 only touches it
            // and is not covered.
            if (int64_t{x} < int64_t{ox} + fw && int64_t{ox} < int64_t{x} + w &&
                int64_t{y} < int64_t{oy} + fh && int64_t{oy} < int64_t{y} + h)
                return true;
        }
    }
    return false;
}

bool Ship::HasCargoRoom(int32_t w, int32_t h) const {
    int32_t x = 0, y = 0;
    return FindCargoRoom(w, h, x, y);
}

bool Ship::FindCargoRoom(int32_t w, int32_t h, int32_t& x, int32_t& y) const {
    // The search goes row by row from (0, 0), so the hold fills along the x axis first.
    // RemoveCargoItem walks the opposite way.
    for (int32_t cy = 0; cy < GridHeight; ++cy) {
        for (int32_t cx = 0; cx < GridWidth; ++cx) {
            if (IsCargoAreaBlocked(cx, cy, w, h)) continue;
            x = cx;
            y = cy;
            return true;
        }
    }
    x = -1;
    y = -1;
    return false;
}

// An item whose origin is the asked cell wins; otherwise the first covering item in column order
// does. The search reads only CargoContent and the footprints, not the origin maps.
bool Ship::FindCargoCoveringItem(int32_t x, int32_t y, int32_t& ox, int32_t& oy) const {
    if (x >= 0 && y >= 0 && x < GridWidth && y < GridHeight && CargoContent[Cell(x, y)] != 0) {
        ox = x;
        oy = y;
        return true;
    }
    for (int32_t cx = 0; cx < GridWidth; ++cx) {
        for (int32_t cy = 0; cy < GridHeight; ++cy) {
            const int32_t content = CargoContent[Cell(cx, cy)];
            if (content == 0) continue;
            int32_t fw = 1, fh = 1;
            FootprintOf(content - 1, fw, fh);
            if (x >= cx && y >= cy && int64_t{x} < int64_t{cx} + fw && int64_t{y} < int64_t{cy} + fh) {
                ox = cx;
                oy = cy;
                return true;
            }
        }
    }
    ox = -1;
    oy = -1;
    return false;
}

// Gives the answer from the origin maps without a search. Outside the grid ox and oy stay as they
// were; for an uncovered cell they become -1.
bool Ship::GetCargoItemOrigin(int32_t x, int32_t y, int32_t& ox, int32_t& oy) const {
    if (x < 0 || y < 0 || x >= GridWidth || y >= GridHeight) return false;
    const size_t c = Cell(x, y);
    if (CargoContent[c] != 0) {
        ox = x;
        oy = y;
        return true;
    }
    ox = CargoOriginX[c];
    oy = CargoOriginY[c];
    return ox != -1 && oy != -1;
}

bool Ship::FindCargoItem(int32_t type, int32_t& x, int32_t& y) const {
    // The kept count spares the scan of the grid when no unit is aboard. On failure x and y are
    // left unchanged.
    if (CountInCargo(type) <= 0) return false;
    for (int32_t cx = 0; cx < GridWidth; ++cx) {
        for (int32_t cy = 0; cy < GridHeight; ++cy) {
            if (CargoContent[Cell(cx, cy)] != type + 1) continue;
            x = cx;
            y = cy;
            return true;
        }
    }
    return false;
}

bool Ship::IsCargoAmmoBarShown(int32_t x, int32_t y, int32_t a, const std::vector<int32_t>& categoryCounts) {
    if (x < 0 || y < 0 || x >= GridWidth || y >= GridHeight) return false;
    const size_t c = Cell(x, y);
    const int32_t item = CargoContent[c] - 1;
    const CommodityRow* itemRow = CommodityTypes::RowOrNull(item);
    const CommodityRow* ammoRow = CommodityTypes::RowOrNull(a);
    if (!itemRow || !ammoRow) return false;
    const int64_t capacity = GetAmmoTypeCapacity(TypeIndex, item, a);
    if (capacity <= 0) return false;
    // The load is measured in the same unit as the capacity: 40 pieces with an AmmoSize of 2 take
    // up 80.
    const int64_t load = int64_t{CargoAmmo[c][static_cast<size_t>(a)]} * ammoRow->AmmoSize;
    // 0 shows the bar whenever the item can hold this ammo, 2 only while some is loaded, and 3
    // only while there is room left for more. Other values hide it.
    switch (itemRow->HideAmmoBar) {
    case 0:
        return true;
    case 2:
        return load > 0;
    case 3: {
        if (load >= capacity) return false;
        const int32_t k = ammoRow->ItemCategory;
        // The ammo type has room, but its category can have a limit of its own; a capacity of 0
        // means that it sets none. With a capacity of 10 the bar shows up to a count of 8 and is
        // hidden from 9 on.
        const int64_t cc = GetAmmoCategoryCapacity(TypeIndex, item, k);
        if (cc == 0) return true;
        const int64_t have = k >= 0 && static_cast<size_t>(k) < categoryCounts.size()
                                 ? categoryCounts[static_cast<size_t>(k)]
                                 : 0;
        return have < cc - 1;
    }
    default:
        return false;
    }
}

// The footprint is that of the item in CargoContent at this moment. So SetCargo must clear the
// marks before it overwrites the content, and set them after. Cells past the grid edge are
// skipped.
void Ship::MarkFootprint(int32_t x, int32_t y, bool covered) {
    int32_t fw = 1, fh = 1;
    FootprintOf(CargoContent[Cell(x, y)] - 1, fw, fh);
    for (int32_t cx = x; cx < GridWidth && cx - x < fw; ++cx) {
        for (int32_t cy = y; cy < GridHeight && cy - y < fh; ++cy) {
            const size_t c = Cell(cx, cy);
            CargoOriginX[c] = covered ? x : -1;
            CargoOriginY[c] = covered ? y : -1;
            CargoOccupied[c] = covered ? 1 : 0;
        }
    }
}

void Ship::LogSetCargoWarning(int32_t x, int32_t y, int32_t type, uint8_t hilight,
                              const std::vector<int32_t>* ammo, int32_t useMode) const {
    const std::string b9(9, ' '), b21(21, ' ');
    WriteLog("Warning: SetCargo at invalid Position / with invalid CargoContent");
    WriteLog(b9 + "Parameters: iParXSlot = " + std::to_string(x));
    WriteLog(b21 + "iParYSlot = " + std::to_string(y));
    WriteLog(b21 + "iParType = " + std::to_string(type));
    WriteLog(b21 + "bParHilight = " + std::to_string(hilight));
    if (ammo) {
        WriteLog(b21 + "iParAmmo = [");
        // Entries that the array lacks are logged as 0, the value FullContents would give them.
        for (int32_t i = 0; i < ComTypeCount(); ++i)
            WriteLog(std::string(33, ' ') + std::to_string(static_cast<size_t>(i) < ammo->size()
                                                               ? (*ammo)[static_cast<size_t>(i)]
                                                               : 0));
        WriteLog(std::string(32, ' ') + "]");
    } else {
        WriteLog(b21 + "iParAmmo = Null");
    }
    WriteLog(b21 + "iParUseMode = " + std::to_string(useMode));
    WriteLog(b9 + "ParentShip: iType = " + std::to_string(TypeIndex));
    WriteLog(b21 + "CargoWidth() = " + std::to_string(CargoWidth()));
    WriteLog(b21 + "CargoHeight() = " + std::to_string(CargoHeight()));
}

// Places or replaces the item with its origin at (x, y), or removes it when type is -1, and keeps
// the item count and the maps in step. With noRecount set, the ammo sums and shrink locks are left
// stale, and the caller must run RecountCargo when it is done.
bool Ship::SetCargo(int32_t x, int32_t y, int32_t type, uint8_t hilight, const std::vector<int32_t>* ammo,
                    int32_t useMode, uint8_t noRecount) {
    // Refused: outside the grid, a present item that does not fit, a type the
    // table lacks, or a new item over another one (a savegame or caller
    // could otherwise break the grid's invariants).
    bool valid = x >= 0 && y >= 0 && x < GridWidth && y < GridHeight &&
                 (type == -1 || CommodityTypes::RowOrNull(type));
    if (valid) {
        const int32_t present = CargoContent[Cell(x, y)];
        int32_t fw = 1, fh = 1;
        if (present != 0) FootprintOf(present - 1, fw, fh);
        // Without a present item the footprint is 1 x 1, so this tests the cell itself against the
        // current hold size, which may differ from the allocated grid.
        valid = int64_t{x} + fw - 1 < CargoWidth() && int64_t{y} + fh - 1 < CargoHeight();
        if (valid && type != -1) {
            FootprintOf(type, fw, fh);
            valid = int64_t{x} + fw <= GridWidth && int64_t{y} + fh <= GridHeight;
            for (int32_t cx = x; valid && cx < x + fw; ++cx)
                for (int32_t cy = y; valid && cy < y + fh; ++cy) {
                    const size_t c = Cell(cx, cy);
                    // Cells held by the item at this same origin do not count as taken, since that
                    // item is about to be replaced. Cells held by another item refuse the call.
                    valid = CargoOccupied[c] == 0 || (CargoOriginX[c] == x && CargoOriginY[c] == y);
                }
        }
    }
    if (!valid) {
        LogSetCargoWarning(x, y, type, hilight, ammo, useMode);
        return false;
    }
    const size_t c = Cell(x, y);
    if (CargoContent[c] != 0) {
        const int32_t old = CargoContent[c] - 1;
        // The old item leaves the count under the same highlight test by which the new one enters
        // it further down.
        if ((CargoHilight[c] == 0 || CargoHilight[c] == 3) && static_cast<size_t>(old) < CargoCount.size())
            --CargoCount[static_cast<size_t>(old)];
        MarkFootprint(x, y, false);
    }
    const std::vector<int32_t> contents = FullContents(ammo);
    // A mode of -1 stands for the default of the item, or 0 for an emptied cell. The row exists
    // here because the validity check refused unknown types.
    if (useMode == -1) useMode = type == -1 ? 0 : CommodityTypes::RowOrNull(type)->DefaultUseMode;
    if (CargoContent[c] != type + 1) CargoContent[c] = type + 1;
    CargoHilight[c] = hilight;
    std::vector<uint8_t> marked(static_cast<size_t>(ComTypeCount()), 0);
    // The comparison needs the old ammo, so it comes before the overwrite. RecountAmmo reads the
    // grid itself and has to wait until the new contents are stored.
    if (noRecount == 0) MarkChangedUnloadTypes(CargoAmmo[c], contents, marked);
    CargoAmmo[c] = contents;
    CargoUseMode[c] = useMode;
    for (size_t t = 0; t < marked.size(); ++t)
        if (marked[t] == 1) RecountAmmo(static_cast<int32_t>(t));
    if (type != -1) {
        MarkFootprint(x, y, true);
        if ((hilight == 0 || hilight == 3) && static_cast<size_t>(type) < CargoCount.size())
            ++CargoCount[static_cast<size_t>(type)];
    }
    // Removing an item updates all shrink locks, while placing one passes just the last cell of
    // its footprint: a 2 x 3 item at (1, 1) gives (2, 3).
    if (noRecount == 0) {
        if (type == -1) {
            UpdateShrinkLocks();
        } else {
            int32_t fw = 1, fh = 1;
            FootprintOf(type, fw, fh);
            UpdateShrinkLocksAt(x + fw - 1, y + fh - 1);
        }
    }
    return true;
}

// Puts one unit at the first place that FindCargoRoom finds. False means an unknown type or no
// connected room for the footprint; the hold is then unchanged.
bool Ship::AddCargoItem(int32_t type, uint8_t hilight, const std::vector<int32_t>* contents, int32_t useMode,
                        uint8_t noRecount) {
    if (!CommodityTypes::RowOrNull(type)) return false;
    int32_t fw = 1, fh = 1, x = -1, y = -1;
    FootprintOf(type, fw, fh);
    if (!FindCargoRoom(fw, fh, x, y)) return false;
    return SetCargo(x, y, type, hilight, contents, useMode, noRecount);
}

bool Ship::RemoveCargoItem(int32_t type, uint8_t hilight, uint8_t noRecount) {
    // Starting at the far corner, it tends to take out the units that were placed last and so
    // keeps the front of the hold filled.
    for (int32_t y = GridHeight - 1; y >= 0; --y) {
        for (int32_t x = GridWidth - 1; x >= 0; --x) {
            const size_t c = Cell(x, y);
            // The test for 0 is needed because type -1 would otherwise match empty cells. The
            // highlight must match exactly.
            if (CargoContent[c] != type + 1 || CargoContent[c] == 0 || CargoHilight[c] != hilight) continue;
            return SetCargo(x, y, -1, 0, nullptr, -1, noRecount);
        }
    }
    return false;
}

// Returns how many units found no room: 40 units with room for 30 give 10. A negative count is
// treated as 0.
int32_t Ship::AddCargo(int32_t type, int32_t count, uint8_t hilight, const std::vector<int32_t>* contents,
                       int32_t useMode) {
    // From 36 units on, the ammo sums and shrink locks are refreshed once at the end instead of
    // after each unit. CargoCount stays current meanwhile, since SetCargo updates it in either
    // case.
    const uint8_t bulk = count > 35 ? 1 : 0;
    int32_t left = std::max(count, 0);
    while (left > 0 && AddCargoItem(type, hilight, contents, useMode, bulk))
        --left;
    if (bulk == 1) RecountCargo();
    return left;
}

// Returns how many units could not be removed, because fewer with this highlight were aboard. From
// 6 units on, the refresh is done once at the end.
int32_t Ship::RemoveCargo(int32_t type, int32_t count, uint8_t hilight) {
    const uint8_t bulk = count > 5 ? 1 : 0;
    int32_t left = std::max(count, 0);
    while (left > 0 && RemoveCargoItem(type, hilight, bulk))
        --left;
    if (bulk == 1) RecountCargo();
    return left;
}

// Catches up on what SetCargo skips under noRecount. The item counts and the maps are not touched,
// as SetCargo keeps those itself.
bool Ship::RecountCargo() {
    UpdateShrinkLocks();
    RecountAmmo(-1);
    return true;
}

bool Ship::RebuildCargoMap(bool recount) {
    // The same answers as asking FindCargoCoveringItem and IsCargoCellCovered
    // of every cell, in one walk over the items: a cell's own item first,
    // else the first item in column order whose footprint covers it.
    std::fill(CargoOriginX.begin(), CargoOriginX.end(), -1);
    std::fill(CargoOriginY.begin(), CargoOriginY.end(), -1);
    std::fill(CargoOccupied.begin(), CargoOccupied.end(), 0);
    for (int32_t x = 0; x < GridWidth; ++x) {
        for (int32_t y = 0; y < GridHeight; ++y) {
            const int32_t content = CargoContent[Cell(x, y)];
            if (content == 0) continue;
            int32_t fw = 1, fh = 1;
            FootprintOf(content - 1, fw, fh);
            for (int32_t cx = x; cx < GridWidth && cx - x < fw; ++cx) {
                for (int32_t cy = y; cy < GridHeight && cy - y < fh; ++cy) {
                    const size_t c = Cell(cx, cy);
                    CargoOccupied[c] = 1;
                    // The first item to reach a cell keeps it in this pass, which gives the column
                    // order.
                    if (CargoOriginX[c] != -1) continue;
                    CargoOriginX[c] = x;
                    CargoOriginY[c] = y;
                }
            }
        }
    }
    // An item's own origin takes precedence over a neighbour that covers it. With items at (0, 0),
    // 2 wide, and at (1, 0), the first pass gives cell (1, 0) to the former and this pass returns
    // it to the latter.
    for (int32_t x = 0; x < GridWidth; ++x) {
        for (int32_t y = 0; y < GridHeight; ++y) {
            const size_t c = Cell(x, y);
            if (CargoContent[c] == 0) continue;
            CargoOriginX[c] = x;
            CargoOriginY[c] = y;
        }
    }
    if (recount) {
        RecountCargoItems();
        RecountAmmo(-1);
    }
    return true;
}

bool Ship::RecountCargoItems() {
    // Assigning a fresh array also fits its length to the current number of commodity types.
    CargoCount.assign(static_cast<size_t>(ComTypeCount()), 0);
    for (size_t c = 0; c < CargoContent.size(); ++c) {
        const int32_t t = CargoContent[c] - 1;
        if (t >= 0 && static_cast<size_t>(t) < CargoCount.size() && CargoHilight[c] == 0)
            ++CargoCount[static_cast<size_t>(t)];
    }
    return true;
}

// A countMode of 0 adjusts EquippedCount by one unit each way, and 1 recounts equipment and ammo
// in full at the end. With other values EquippedCount is left to the caller. A type of -1 empties
// the slot.
bool Ship::SetEquipSlotContent(int32_t slot, int32_t type, uint8_t countMode,
                               const std::vector<int32_t>* contents, int32_t useMode) {
    if (slot < 0 || slot >= SlotCount() || (type != -1 && !CommodityTypes::RowOrNull(type))) return false;
    const auto s = static_cast<size_t>(slot);
    const int32_t old = EquipSlotContent[s] - 1;
    if (countMode == 0 && old >= 0 && static_cast<size_t>(old) < EquippedCount.size())
        --EquippedCount[static_cast<size_t>(old)];
    const std::vector<int32_t> full = FullContents(contents);
    const int32_t newMode =
        useMode != -1 ? useMode : (type == -1 ? 0 : CommodityTypes::RowOrNull(type)->DefaultUseMode);
    const bool itemChanges = type != old;
    // The asked mode, not the one it stands for: -1 (the item's default)
    // always counts as a change, as it does for a new item.
    const bool modeChanges = useMode != UseMode[s];
    // Only effects that were applied are taken back, with the values of the
    // mode they were applied in.
    if ((itemChanges || modeChanges) && EffectsApplied[s] == 1) {
        // This has to run before UseMode and EquipSlotContent are overwritten below. The effects
        // of the new item are not applied here, so EffectsApplied stays 0.
        RemoveItemEffects(slot, 0);
        EffectsApplied[s] = 0;
    }
    if (itemChanges || modeChanges) {
        // The running state belongs to the old item or mode. Setting the same item again with its
        // current mode, for instance to change only its ammo, leaves it running.
        Active[s] = 0;
        AutoReactivation[s] = 0;
        ASTimer[s] = 0;
        ActionStep[s] = 0;
        ADActive[s] = 0;
    }
    UseMode[s] = newMode;
    EquipSlotContent[s] = type + 1;
    std::vector<uint8_t> marked(static_cast<size_t>(ComTypeCount()), 0);
    // As in SetCargo, the old ammo is compared before it is replaced, and the marked types are
    // recounted after the slot holds its new content.
    MarkChangedUnloadTypes(SlotAmmo[s], full, marked);
    SlotAmmo[s] = full;
    for (size_t t = 0; t < marked.size(); ++t)
        if (marked[t] == 1) RecountAmmo(static_cast<int32_t>(t));
    if (countMode == 0 && type >= 0 && static_cast<size_t>(type) < EquippedCount.size())
        ++EquippedCount[static_cast<size_t>(type)];
    if (countMode == 1) {
        RecountEquipped(-1);
        RecountAmmo(-1);
    }
    return true;
}

// Reads the kept counts, not the grid. The value -1 gives the total of all types, and a type
// outside the array gives 0.
int32_t Ship::CountInCargo(int32_t type) const {
    if (type == -1) {
        int64_t sum = 0;
        for (const int32_t n : CargoCount)
            sum += n;
        return SaturateToInt(sum);
    }
    return type >= 0 && static_cast<size_t>(type) < CargoCount.size() ? CargoCount[static_cast<size_t>(type)]
                                                                      : 0;
}

int32_t Ship::CountEquipped(int32_t type) const {
    if (type == -1) {
        int64_t sum = 0;
        for (const int32_t n : EquippedCount)
            sum += n;
        return SaturateToInt(sum);
    }
    return type >= 0 && static_cast<size_t>(type) < EquippedCount.size()
               ? EquippedCount[static_cast<size_t>(type)]
               : 0;
}

// Unlike the two counts above, -1 does not ask for a total here but gives 0.
int32_t Ship::GetAmmoCount(int32_t type) const {
    return type >= 0 && static_cast<size_t>(type) < AmmoCount.size() ? AmmoCount[static_cast<size_t>(type)]
                                                                     : 0;
}

// Expresses the loose ammo aboard in units of the type it unloads to. With a StartAmmo sum of 20,
// 30 pieces in slots and 16 in the hold make 1.5 + 0.8 = 2.3, stored as 2. The value -1 refreshes
// every type listed under SysItem.
bool Ship::RecountAmmo(int32_t type) {
    if (type == -1) {
        for (int32_t i = 0; i < CommodityTypes::GetSysTypeCount(CommodityTypes::SysItem); ++i)
            RecountAmmo(CommodityTypes::GetSysTypeComType(CommodityTypes::SysItem, i));
        return true;
    }
    const CommodityRow* row = CommodityTypes::RowOrNull(type);
    // AmmoCount is not resized here, so a type beyond its end is skipped, as is one without a row.
    // The call still returns true.
    if (!row || static_cast<size_t>(type) >= AmmoCount.size()) return true;
    int64_t divSum = 0;
    for (const int32_t a : CommodityTypes::AmmoTypes()) {
        if (a >= 0 && static_cast<size_t>(a) < row->StartAmmo.size())
            divSum += row->StartAmmo[static_cast<size_t>(a)];
    }
    // A type without starting ammo would lead to a division by zero; with 1 the pieces themselves
    // are counted.
    const float div = divSum == 0 ? 1.0f : static_cast<float>(divSum);
    float total = 0;
    for (const int32_t a : CommodityTypes::AmmoTypes()) {
        const CommodityRow* ammoRow = CommodityTypes::RowOrNull(a);
        if (!ammoRow || ammoRow->UnloadType != type) continue;
        const auto ai = static_cast<size_t>(a);
        int64_t slotSum = 0, cellSum = 0;
        // Units of the type itself are skipped, here and in the hold, so their own contents are
        // not counted on top of them.
        for (size_t s = 0; s < EquipSlotContent.size(); ++s)
            if (EquipSlotContent[s] != type + 1 && ai < SlotAmmo[s].size()) slotSum += SlotAmmo[s][ai];
        for (size_t c = 0; c < CargoContent.size(); ++c)
            if (CargoContent[c] != type + 1 && ai < CargoAmmo[c].size()) cellSum += CargoAmmo[c][ai];
        total = total + static_cast<float>(slotSum) / div;
        total = total + static_cast<float>(cellSum) / div;
    }
    AmmoCount[static_cast<size_t>(type)] = Round(total);
    return true;
}

namespace {
// Starting from 0, per type with a count: the value at the average price
// stations pay, truncated after each addition in single precision.
int32_t SumValue(const std::function<int32_t(int32_t)>& count) {
    float value = 0;
    for (int32_t t = 0; t < ComTypeCount(); ++t) {
        const int32_t n = count(t);
        if (n == 0) continue;
        const float averageSellPrice = Station::GetAverageCommoditySellPrice(t);
        // Truncating at each step makes the result depend on the order of types: 3 units at 10.5
        // give 31, and one more at 2.7 gives 33, where a single truncation of the sum would give
        // 34.
        value = std::trunc(value + static_cast<float>(n) * averageSellPrice);
    }
    return SaturateToInt(static_cast<int64_t>(value));
}
} // namespace

// Covers the counted items alone; ammo loaded in them is valued by GetAmmoValue.
int32_t Ship::GetCargoValue() const {
    return SumValue([this](int32_t t) { return CountInCargo(t); });
}

int32_t Ship::GetEquipmentValue() const {
    return SumValue([this](int32_t t) { return CountEquipped(t); });
}

// AmmoCount holds rounded units, so loose ammo is priced in whole units of the type it unloads to.
int32_t Ship::GetAmmoValue() const {
    return SumValue([this](int32_t t) { return GetAmmoCount(t); });
}
