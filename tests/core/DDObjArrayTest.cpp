/*
 * Checks a two-dimensional array of shared pointers whose coordinates may be negative. A
 * coordinate plus the offset gives the stored position, so growing and shrinking must change size
 * and offset together for an object to keep its coordinates. The tests place objects, reshape the
 * array, then check the range and look the objects up again.
 */
#include "core/DDObjArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {
struct Cell {
    std::string Name;
};
using Grid = DDObjArray<Cell>;

std::shared_ptr<Cell> Make(const char* name) {
    return std::make_shared<Cell>(Cell{name});
}

// Also checks that the storage agrees with the size: Width columns with Height cells each.
void ExpectRange(const Grid& g, int32_t minX, int32_t maxX, int32_t minY, int32_t maxY) {
    EXPECT_EQ(g.GetMinX(), minX);
    EXPECT_EQ(g.GetMaxX(), maxX);
    EXPECT_EQ(g.GetMinY(), minY);
    EXPECT_EQ(g.GetMaxY(), maxY);
    EXPECT_EQ(g.Cells.size(), static_cast<size_t>(g.Width));
    for (const auto& column : g.Cells)
        EXPECT_EQ(column.size(), static_cast<size_t>(g.Height));
}
} // namespace

TEST(DDObjArrayTest, ExpandGrowsExactlyAndKeepsCoordinates) {
    Grid g(1, 1);
    const auto origin = Make("origin");
    g.Set(0, 0, origin);
    // Two columns are added on the left, so Width is 3 and OffsetX 2; three rows are added below,
    // so Height is 4 and OffsetY stays 0.
    g.Expand(-2, 3);
    EXPECT_EQ(g.Width, 3);
    EXPECT_EQ(g.OffsetX, 2);
    EXPECT_EQ(g.Height, 4);
    EXPECT_EQ(g.OffsetY, 0);
    ExpectRange(g, -2, 0, 0, 3);
    EXPECT_EQ(g.Get(0, 0), origin);
    EXPECT_EQ(g.Get(-2, 3), nullptr);

    // Growing both ways at once, objects in several cells keep their places.
    const auto corner = Make("corner");
    g.Set(-2, 3, corner);
    g.Expand(4, -5);
    ExpectRange(g, -2, 4, -5, 3);
    EXPECT_EQ(g.Get(0, 0), origin);
    EXPECT_EQ(g.Get(-2, 3), corner);

    const Grid before = g;
    g.Expand(1, 1); // already in range
    EXPECT_EQ(g.Width, before.Width);
    EXPECT_EQ(g.OffsetX, before.OffsetX);
    EXPECT_EQ(g.Cells, before.Cells);
}

TEST(DDObjArrayTest, ShrinkCutsToTheUsedCells) {
    Grid g(10, 10);
    g.SetOffset(5, 0);
    const auto a = Make("a"), b = Make("b");
    g.Set(-2, 3, a);
    g.Set(1, 5, b);
    // The used cells span x from -2 to 1 and y from 3 to 5, which leaves 4 by 3.
    g.Shrink();
    EXPECT_EQ(g.Width, 4);
    EXPECT_EQ(g.Height, 3);
    ExpectRange(g, -2, 1, 3, 5);
    EXPECT_EQ(g.Get(-2, 3), a);
    EXPECT_EQ(g.Get(1, 5), b);
}

TEST(DDObjArrayTest, ShrinkOfEmptyAndSingleCellArrays) {
    Grid empty(5, 5);
    empty.SetOffset(-3, 4);
    empty.Shrink();
    EXPECT_EQ(empty.Width, 1);
    EXPECT_EQ(empty.Height, 1);
    ExpectRange(empty, 3, 3, -4, -4); // the single cell sits at (-OffsetX, -OffsetY)

    Grid single(1, 1);
    single.SetOffset(7, 7);
    single.Shrink();
    EXPECT_EQ(single.OffsetX, 7);
    EXPECT_EQ(single.Width, 1);
}

TEST(DDObjArrayTest, ClearResizeOffsetAndCopy) {
    Grid g(3, 3);
    const auto a = Make("a");
    g.Set(2, 2, a);
    // The copy has its own size, offset and cells, so the changes to g below do not reach it.
    const auto copy = g.Copy();
    g.SetOffset(2, 2); // the stored cell now answers at (0, 0)
    ExpectRange(g, -2, 0, -2, 0);
    EXPECT_EQ(g.Get(0, 0), a);
    EXPECT_EQ(copy->Get(2, 2), a);

    // Clear empties the cells only; size and offset stay.
    g.Clear();
    EXPECT_EQ(g.Get(0, 0), nullptr);
    EXPECT_EQ(g.Width, 3);
    EXPECT_EQ(g.OffsetX, 2);

    copy->Resize(2, 5);
    ExpectRange(*copy, 0, 1, 0, 4);
    EXPECT_FALSE(copy->IsInRange(2, 2));

    // Out-of-range access is answered safely instead of touching memory.
    EXPECT_EQ(copy->Get(100, -100), nullptr);
    // Set outside the range does not grow the array; only Expand or Resize does.
    copy->Set(100, -100, a);
    EXPECT_FALSE(copy->IsInRange(100, -100));
}
