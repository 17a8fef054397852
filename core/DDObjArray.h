// A two-dimensional array of shared object references addressed by signed
// cell coordinates. The stored block starts at index 0 and two offsets turn
// coordinates into indices (column x + OffsetX, row y + OffsetY), so the
// block can grow toward negative coordinates by moving its contents. It grows
// exactly as far as a new cell needs and shrinks to the bounding box of its
// used cells. The spatial update grid and the sector grid keep their cells in one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <class T> class DDObjArray {
  public:
    using Ref = std::shared_ptr<T>;

    // Width columns of Height references each; empty cells hold null.
    std::vector<std::vector<Ref>> Cells;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t OffsetX = 0;
    int32_t OffsetY = 0;

    DDObjArray() = default;
    // A w x h array with offsets 0 and every cell null.
    DDObjArray(int32_t w, int32_t h) { Resize(w, h); }
    static std::shared_ptr<DDObjArray> Create(int32_t w, int32_t h) {
        return std::make_shared<DDObjArray>(w, h);
    }

    // A new array of the same size and offsets sharing the same objects.
    std::shared_ptr<DDObjArray> Copy() const { return std::make_shared<DDObjArray>(*this); }

    // Moves the coordinate range; the stored cells stay, so every object
    // changes its coordinates.
    bool SetOffset(int32_t ox, int32_t oy) {
        OffsetX = ox;
        OffsetY = oy;
        return true;
    }

    int32_t GetMinX() const { return static_cast<int32_t>(-int64_t{OffsetX}); }
    int32_t GetMinY() const { return static_cast<int32_t>(-int64_t{OffsetY}); }
    int32_t GetMaxX() const { return static_cast<int32_t>(int64_t{Width} - OffsetX - 1); }
    int32_t GetMaxY() const { return static_cast<int32_t>(int64_t{Height} - OffsetY - 1); }

    bool IsInRange(int32_t x, int32_t y) const {
        const int64_t col = int64_t{x} + OffsetX, row = int64_t{y} + OffsetY;
        return col >= 0 && col < Width && row >= 0 && row < Height;
    }

    // The object in cell (x, y); null for an empty cell and, as a guard against
    // a caller's slip, for a cell outside the range.
    Ref Get(int32_t x, int32_t y) const {
        if (!IsInRange(x, y)) return nullptr;
        return Cells[static_cast<size_t>(x + OffsetX)][static_cast<size_t>(y + OffsetY)];
    }

    // Stores obj (or null) in cell (x, y); a cell outside the range is ignored.
    bool Set(int32_t x, int32_t y, Ref obj) {
        if (!IsInRange(x, y)) return true;
        Cells[static_cast<size_t>(x + OffsetX)][static_cast<size_t>(y + OffsetY)] = std::move(obj);
        return true;
    }

    // Sets the block to w x h; cells keep their indices, cells beyond the new
    // size are dropped and new cells are null. Negative sizes count as 0.
    bool Resize(int32_t w, int32_t h) {
        Width = std::max(w, 0);
        Height = std::max(h, 0);
        Cells.resize(static_cast<size_t>(Width));
        for (auto& column : Cells)
            column.resize(static_cast<size_t>(Height));
        return true;
    }

    // Every cell null; size and offsets unchanged.
    bool Clear() {
        for (auto& column : Cells)
            std::fill(column.begin(), column.end(), nullptr);
        return true;
    }

    // Makes cell (x, y) part of the range, growing exactly to it. Every stored
    // object keeps its coordinates; the new cells are null.
    bool Expand(int32_t x, int32_t y) {
        if (IsInRange(x, y)) return true;
        int64_t width = Width, height = Height, offsetX = OffsetX, offsetY = OffsetY;
        GrowAxis(x, width, offsetX);
        GrowAxis(y, height, offsetY);
        Move(static_cast<int32_t>(width), static_cast<int32_t>(height),
             static_cast<int32_t>(offsetX - OffsetX), static_cast<int32_t>(offsetY - OffsetY));
        OffsetX = static_cast<int32_t>(offsetX);
        OffsetY = static_cast<int32_t>(offsetY);
        return true;
    }

    // Cuts the block to the bounding box of its non-null cells, every object
    // keeping its coordinates. An empty array becomes 1 x 1 with its offsets
    // unchanged; a 1 x 1 array is left alone.
    bool Shrink() {
        if (Width == 1 && Height == 1) return true;
        int32_t minCol = Width, maxCol = -1, minRow = Height, maxRow = -1;
        for (int32_t col = 0; col < Width; ++col) {
            for (int32_t row = 0; row < Height; ++row) {
                if (!Cells[static_cast<size_t>(col)][static_cast<size_t>(row)]) continue;
                minCol = std::min(minCol, col);
                maxCol = std::max(maxCol, col);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
        }
        if (maxCol < 0) {
            Cells.clear();
            return Resize(1, 1);
        }
        Move(maxCol - minCol + 1, maxRow - minRow + 1, -minCol, -minRow);
        OffsetX -= minCol;
        OffsetY -= minRow;
        return true;
    }

  private:
    // The new size and offset along one axis so that coordinate v is in range.
    static void GrowAxis(int32_t v, int64_t& size, int64_t& offset) {
        const int64_t index = int64_t{v} + offset;
        if (index >= size) {
            size = index + 1;
        } else if (index < 0) {
            size -= index;
            offset = -int64_t{v};
        }
    }

    // Re-makes the block as w x h with every cell moved by (dx, dy) indices;
    // cells that would land outside are dropped.
    void Move(int32_t w, int32_t h, int32_t dx, int32_t dy) {
        std::vector<std::vector<Ref>> moved(static_cast<size_t>(w), std::vector<Ref>(static_cast<size_t>(h)));
        for (int32_t col = 0; col < Width; ++col) {
            const int64_t toCol = int64_t{col} + dx;
            if (toCol < 0 || toCol >= w) continue;
            for (int32_t row = 0; row < Height; ++row) {
                const int64_t toRow = int64_t{row} + dy;
                if (toRow < 0 || toRow >= h) continue;
                moved[static_cast<size_t>(toCol)][static_cast<size_t>(toRow)] =
                    std::move(Cells[static_cast<size_t>(col)][static_cast<size_t>(row)]);
            }
        }
        Cells = std::move(moved);
        Width = w;
        Height = h;
    }
};
