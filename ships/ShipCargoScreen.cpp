// The cargo hold panel of the equipment and trade windows: the grid with its
// items and their ammunition bars, the hover state the windows' tooltips read,
// and the cargo side of the drag shared with the slot panels.
#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "economy/Commodity.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "ships/DragState.h"
#include "ships/Ship.h"
#include "ships/ShipScreenSupport.h"
#include "types/CommodityTypes.h"

#include <algorithm>

using namespace screens;

namespace {


} // namespace

// The grid's place and cell size in one frame, and the cell under the mouse.
struct Ship::CargoGeometry {
    // Cell sizes stay fractional so that a panel whose width is no multiple of the column count is
    // still filled: 100 pixels over 3 columns give cells of 33.33.
    double CellW = 0, CellH = 0;
    int64_t Left = 0, Top = 0;
    // When false, MouseX and MouseY may still hold a cell outside the grid, so they must not be
    // used as an index before this is checked.
    bool MouseValid = false;
    int32_t MouseX = -1, MouseY = -1;
    // Multiplies from the grid's edge instead of adding up converted cell sizes, so conversion
    // errors do not pile up and neighbouring cells share exactly the same edge.
    int64_t CornerX(int64_t x) const { return Left + ToInt(static_cast<double>(x) * CellW); }
    int64_t CornerY(int64_t y) const { return Top + ToInt(static_cast<double>(y) * CellH); }
};

// One ammunition bar of an item, as laid out for drawing and hit tests.
struct Ship::CargoBar {
    int32_t Type = 0;
    // X is the left edge. Bottom is the line the fill grows up from and the ammunition image hangs
    // below; Bottom - Height is the top of the item.
    int64_t X = 0, Bottom = 0, Height = 0;
    ImageRef Image;
};

// Gives false without touching x and y unless the widget sits directly in the current modal
// object. Past that check x and y are written even when the mouse is off the grid, and only the
// result tells whether they are a cell. The caller may pass a shifted origin, as the drop in
// CargoHoldInput does.
bool Ship::GetCargoCellUnderMouse(double left, double top, double cellWidth, double cellHeight, int32_t& x,
                                  int32_t& y, const GUIObject* widget) const {
    if (!widget || widget->Parent != GUIObject::GUIModalObject) return false;
    x = FloorIndex((VirtualMouseX() - left) / cellWidth);
    y = FloorIndex((VirtualMouseY() - top) / cellHeight);
    return x >= 0 && y >= 0 && x < CargoWidth() && y < CargoHeight();
}

// cx and cy are the centre of the grid, not its corner. A w or h of 0 asks for the natural cell
// size on that axis; any other value stretches the cells to fit. With 5 columns and a
// CargoCellSize of 40, w = 0 gives a width of 200 and Left = cx - 100, while w = 300 gives cells
// of 60. A hold without columns or rows gets a cell size of 0 instead of a division by zero.
Ship::CargoGeometry Ship::CargoGeometryOf(int32_t cx, int32_t cy, int32_t w, int32_t h, const GUIObject* panel) const {
    CargoGeometry g;
    const int64_t cols = CargoWidth(), rows = CargoHeight();
    int64_t width = w, height = h;
    if (w == 0) {
        g.CellW = Style.CargoCellSize;
        width = int64_t{Style.CargoCellSize} * cols;
    } else {
        g.CellW = cols > 0 ? static_cast<double>(w) / static_cast<double>(cols) : 0;
    }
    if (h == 0) {
        g.CellH = Style.CargoCellSize;
        height = int64_t{Style.CargoCellSize} * rows;
    } else {
        g.CellH = rows > 0 ? static_cast<double>(h) / static_cast<double>(rows) : 0;
    }
    g.Left = cx - width / 2;
    g.Top = cy - height / 2;
    g.MouseValid = GetCargoCellUnderMouse(static_cast<double>(g.Left), static_cast<double>(g.Top), g.CellW, g.CellH,
                                          g.MouseX, g.MouseY, panel);
    return g;
}

// The item is used as an index without a range check, so it must be a real commodity type;
// LayOutCargoBars looks up its row first. The reference lasts only until the cache is cleared or
// resized.
const std::vector<int32_t>& Ship::CargoBarTypes(int32_t item) {
    // The ammunition an item of the type can hold in this ship, highest
    // first: only those can have a bar, so a full hold asks a few types per
    // item instead of every commodity type.
    if (CargoBarTypeCache.size() != static_cast<size_t>(CommodityTypes::TypeCount())) {
        // DrawCargoHold and CargoHoldInput clear only CargoBarTypeCache. The size then no longer
        // matches, and this refill resets the known flags with it, so capacities are asked afresh
        // in each pass.
        CargoBarTypeCache.assign(static_cast<size_t>(CommodityTypes::TypeCount()), {});
        CargoBarTypeKnown.assign(CargoBarTypeCache.size(), 0);
    }
    const auto t = static_cast<size_t>(item);
    // A separate flag is needed because an empty list is a valid answer: without it, items that
    // hold no ammunition would be searched again at every call.
    if (CargoBarTypeKnown[t] == 0) {
        CargoBarTypeKnown[t] = 1;
        for (int32_t c = CommodityTypes::TypeCount() - 1; c >= 0; --c)
            if (GetAmmoTypeCapacity(TypeIndex, item, c) > 0) CargoBarTypeCache[t].push_back(c);
    }
    return CargoBarTypeCache[t];
}

// Places the bars from the item's right edge leftwards, highest type number first. With a bar size
// of 4, a spacing of 2 and an item 40 wide at x = 0, the offsets 4 and 10 put the first two bars
// at x = 35 and x = 29. DrawCargoBars and CargoBarUnderMouse both work on this result, so what is
// drawn and what is hit agree.
std::vector<Ship::CargoBar> Ship::LayOutCargoBars(int32_t ox, int32_t oy, const CargoGeometry& g,
                                                  const std::vector<int32_t>& categoryUse) {
    std::vector<CargoBar> bars;
    const size_t cell = Cell(ox, oy);
    // CargoContent stores the type plus one, which leaves 0 for no item.
    const int32_t item = CargoContent[cell] - 1;
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    if (!row) return bars;
    const int64_t itemW = ToInt(static_cast<double>(row->CargoWidth) * g.CellW);
    const int64_t itemH = ToInt(static_cast<double>(row->CargoHeight) * g.CellH);
    int64_t offset = Style.CargoAmmoBarSize;
    for (const int32_t c : CargoBarTypes(item)) {
        // A hidden bar is skipped before the offset moves, so the bars left of it close up without
        // a gap.
        if (!IsCargoAmmoBarShown(ox, oy, c, categoryUse)) continue;
        CargoBar bar;
        bar.Type = c;
        bar.Image = CommodityTypes::Types[static_cast<size_t>(c)].AmmoCargoImage;
        const int64_t imgH = bar.Image ? bar.Image->Height() : 0;
        bar.X = g.CornerX(ox) + itemW - 1 - offset;
        // The image's height is taken off the bar, so bar and image together fill the item's
        // height.
        bar.Height = itemH - imgH;
        bar.Bottom = g.CornerY(oy) + bar.Height;
        // Without an image the bar would end on the item's lower edge. Both values drop by one,
        // which lifts the bottom by a pixel and leaves the top, Bottom - Height, where it was.
        if (!bar.Image) {
            --bar.Bottom;
            --bar.Height;
        }
        bars.push_back(std::move(bar));
        offset = SaturateToInt(offset + Style.CargoAmmoBarSize + Style.CargoAmmoBarSpacing);
    }
    return bars;
}

// Returns an index into bars, not a commodity type, or -1. An item whose IsAmmo is 1 has no bars
// to hit, so it can only be hovered and picked up whole.
int32_t Ship::CargoBarUnderMouse(const std::vector<CargoBar>& bars, int32_t item) const {
    const CommodityRow* row = CommodityTypes::RowOrNull(item);
    if (!row || row->IsAmmo == 1) return -1;
    const double mx = VirtualMouseX(), my = VirtualMouseY();
    const double spacing = Style.CargoAmmoBarSpacing;
    int32_t hit = -1;
    for (size_t i = 0; i < bars.size(); ++i) {
        const CargoBar& bar = bars[i];
        // The gap between two bars is shared out so that no pixel in it is dead. With a spacing of
        // 3 a bar reaches 1 pixel to its left and 2 to its right: for a bar size of 4, the bar at
        // x = 22 ends at 28, where the next one, at x = 29, begins. The bar of type 0 gets no
        // margin on the left, and the rightmost bar gets 1 pixel on the right.
        const double left = bar.Type == 0 ? 0 : Floor(spacing / 2);
        const double right = i == 0 ? 1 : Ceil(spacing / 2);
        const int64_t imgH = bar.Image ? bar.Image->Height() : 0;
        if (static_cast<double>(bar.X) - left <= mx &&
            mx < static_cast<double>(bar.X + Style.CargoAmmoBarSize) + right &&
            my > static_cast<double>(bar.Bottom - bar.Height + 1) && my <= static_cast<double>(bar.Bottom + imgH - 2))
            hit = static_cast<int32_t>(i);
    }
    return hit;
}

// litBar is the index of the one bar to light, or -1; allLit lights them all. The bars must come
// from LayOutCargoBars for the same cell. Blend mode, colour and alpha stay changed afterwards, so
// DrawCargoHold resets them after each call.
void Ship::DrawCargoBars(int32_t ox, int32_t oy, const std::vector<CargoBar>& bars, int32_t litBar, bool allLit,
                         const GUI_Common* panel) {
    const Shift shift = ShiftOf(panel);
    const size_t cell = Cell(ox, oy);
    const int32_t item = CargoContent[cell] - 1;
    const std::vector<int32_t>& contents = CargoAmmo[cell];
    const uint8_t state = CargoHilight[cell];
    const std::vector<int32_t> use = CategorySums(contents);
    const int64_t barSize = Style.CargoAmmoBarSize;
    for (size_t i = 0; i < bars.size(); ++i) {
        const CargoBar& bar = bars[i];
        const CommodityRow& ammo = CommodityTypes::Types[static_cast<size_t>(bar.Type)];
        const int64_t typeCap = GetAmmoTypeCapacity(TypeIndex, item, bar.Type);
        // Also guards the two divisions by typeCap below.
        if (typeCap <= 0) continue;
        const int64_t n = Amount(contents, bar.Type);
        const int64_t catCap = GetAmmoCategoryCapacity(TypeIndex, item, ammo.ItemCategory);
        if (catCap > 0 && state == 0) {
            const int64_t used = Amount(use, ammo.ItemCategory);
            // The part of this bar's capacity that other ammunition of the category has used up.
            // With catCap = 101, typeCap = 100, n = 20 and used = 50 it is 50 - 20 - (100 - 100) =
            // 30. With typeCap = 60 it is 30 - 40, so nothing is blocked. One more counts as
            // blocked when the room left in the category is smaller than the ammunition's
            // AmmoSize.
            int64_t blocked = used - n - ((catCap - 1) - typeCap) + ((catCap - 1) - used < ammo.AmmoSize ? 1 : 0);
            // Limited to the bar's empty part, because the blocked part is drawn down from the top
            // and the fill up from the bottom.
            blocked = std::max<int64_t>(0, std::min(blocked, typeCap - n));
            SetBlend(BlendMode::Alpha);
            UseColour(Style.ClrFullAmmo, shift);
            DrawRect(static_cast<float>(bar.X), static_cast<float>(bar.Bottom - bar.Height + 2), static_cast<float>(barSize),
                     static_cast<float>(Round(static_cast<double>(bar.Height - 2) * static_cast<double>(blocked) /
                                              static_cast<double>(typeCap))));
        }
        // The lit colours come before the item's mark. Once a single bar is lit, the others fall
        // to the default colour in the next branch, so only the bar under the mouse stands out.
        if (allLit || static_cast<int32_t>(i) == litBar) {
            SetBlend(BlendMode::Alpha);
            UseColour(Style.ClrCargoHilight, shift);
        } else if (litBar >= 0 || state == 0) {
            SetBlend(BlendMode::Alpha);
            UseColour(Style.ClrCargoDefault, shift);
        } else if (state == 1) {
            const RGBAColour& c = Style.ClrCargoImgHilight;
            SetBlend(BlendMode::Light);
            SetAlpha(c[3] / 255.0f);
            ShiftAlpha(shift.Alpha);
            const double k = Commodity::HighlightFlickerFactor;
            SetColorByAlpha(TruncToInt(c[0] * k), TruncToInt(c[1] * k), TruncToInt(c[2] * k));
            ShiftColorHSV(shift.Hue, 0, 0);
        } else if (state == 2) {
            const RGBAColour& c = Style.ClrCargoImgBuy;
            SetBlend(BlendMode::Light);
            // The colour itself is scaled by its alpha for the light blend: a channel of 200 with
            // an alpha of 128 adds about 100.
            SetColor(c[0] * c[3] / 255, c[1] * c[3] / 255, c[2] * c[3] / 255);
        } else {
            const RGBAColour& c = Style.ClrCargoImgSell;
            SetBlend(BlendMode::Alpha);
            SetColor(c[0], c[1], c[2]);
            SetAlpha(c[3] / 255.0f);
        }
        // Two pixels of the height stay free, so a full bar does not reach the item's top edge.
        // With a height of 62, 25 of 100 rounds give a fill of 15 pixels.
        const int64_t fill = Round(static_cast<double>(bar.Height - 2) * static_cast<double>(n) / static_cast<double>(typeCap));
        DrawRect(static_cast<float>(bar.X), static_cast<float>(bar.Bottom - fill), static_cast<float>(barSize),
                 static_cast<float>(fill));
        // Centred on the bar and starting at its bottom, in the space LayOutCargoBars kept free
        // for it.
        if (bar.Image)
            DrawImage(bar.Image,
                      static_cast<float>(bar.X + Style.CargoAmmoImageXOffset + Round(static_cast<double>(barSize) / 2.0) -
                                         Round(bar.Image->Width() / 2.0)),
                      static_cast<float>(bar.Bottom + Style.CargoAmmoImageYOffset), 0);
    }
}

// Draws in layers: items, the lit item, grid lines, the outline, then the ghost. Later steps cover
// earlier ones, so their order matters. It reads the drag and the marks but changes neither.
uint8_t Ship::DrawCargoHold(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel) {
    const CargoGeometry g = CargoGeometryOf(x, y, w, h, panel);
    CargoBarTypeCache.clear();
    const Shift shift = ShiftOf(panel);
    const int32_t cols = CargoWidth(), rows = CargoHeight();
    // The cell vectors must cover the whole grid before any cell is indexed; otherwise nothing is
    // drawn.
    if (static_cast<size_t>(cols) * static_cast<size_t>(rows) > CargoContent.size()) return 1;
    // Icons are scaled relative to the natural cell size, so cells stretched from 40 to 60 draw
    // them at 1.5.
    const float iconScaleX =
        Style.CargoCellSize > 0 ? static_cast<float>(g.CellW / Style.CargoCellSize) : 1.0f;
    const float iconScaleY =
        Style.CargoCellSize > 0 ? static_cast<float>(g.CellH / Style.CargoCellSize) : 1.0f;
    const auto icon = [&](int32_t type, int64_t cx, int64_t cy, uint8_t mode) {
        Commodity::DrawIcon(type, SaturateToInt(cx), SaturateToInt(cy), 1, mode, iconScaleX, iconScaleY, shift.Hue,
                            shift.Saturation, shift.Brightness, shift.Alpha);
    };
    const auto reset = [] {
        SetBlend(BlendMode::Mask);
        SetAlpha(1);
        SetColor(255, 255, 255);
    };

    // 2. Every item with its bars, in the style of its mark.
    for (int32_t cx = 0; cx < cols; ++cx)
        for (int32_t cy = 0; cy < rows; ++cy) {
            const size_t cell = Cell(cx, cy);
            // The loop draws an icon for each non-zero cell, so an item's type may stand only in
            // its origin cell. Its other cells are known through CargoOccupied and the origin
            // arrays.
            if (CargoContent[cell] == 0) continue;
            icon(CargoContent[cell] - 1, g.CornerX(cx), g.CornerY(cy), CargoHilight[cell]);
            const std::vector<int32_t> use = CategorySums(CargoAmmo[cell]);
            DrawCargoBars(cx, cy, LayOutCargoBars(cx, cy, g, use), -1, false, panel);
            reset();
        }

    // 3. The item under the mouse, lit as a whole or only at its bar.
    int32_t ox = -1, oy = -1;
    // Kept for step 5, which draws no outline while a single bar is lit.
    bool barUnderMouse = false;
    if (g.MouseValid && GetCargoItemOrigin(g.MouseX, g.MouseY, ox, oy) && CargoContent[Cell(ox, oy)] != 0 &&
        CargoHilight[Cell(ox, oy)] == 0) {
        const size_t cell = Cell(ox, oy);
        const int32_t item = CargoContent[cell] - 1;
        const std::vector<CargoBar> bars = LayOutCargoBars(ox, oy, g, CategorySums(CargoAmmo[cell]));
        // While something is dragged the bars are not tested, so the target lights up as a whole.
        const int32_t hit = DragItem == 0 ? CargoBarUnderMouse(bars, item) : -1;
        barUnderMouse = hit >= 0;
        if (!barUnderMouse) icon(item, g.CornerX(ox), g.CornerY(oy), 1);
        DrawCargoBars(ox, oy, bars, hit, !barUnderMouse, panel);
        reset();
    }

    // 4. Grid lines, left out between the cells of one item.
    SetBlend(BlendMode::Alpha);
    UseColour(Style.ClrCargoDefault, shift);
    // Compares origins, not types: two equal items side by side have different origins and keep
    // the line between them.
    const auto sameItem = [&](int32_t ax, int32_t ay, int32_t bx, int32_t by) {
        const size_t a = Cell(ax, ay), b = Cell(bx, by);
        return CargoOccupied[a] == 1 && CargoOccupied[b] == 1 && CargoOriginX[a] == CargoOriginX[b] &&
               CargoOriginY[a] == CargoOriginY[b];
    };
    for (int32_t lx = 0; lx <= cols; ++lx) {
        const float px = static_cast<float>(g.CornerX(lx));
        int32_t start = -1;
        // Joins open stretches into single lines. The extra round at ry == rows is never open, so
        // it closes a line that reaches the edge. With 4 rows and an item lying across this line
        // in rows 1 and 2, it draws from 0 to 1 and from 3 to 4.
        for (int32_t ry = 0; ry <= rows; ++ry) {
            // The tests for the outer edges come first: they keep the border whole and stop
            // sameItem from indexing a column outside the grid.
            const bool open = ry < rows && (lx == 0 || lx == cols || !sameItem(lx - 1, ry, lx, ry));
            if (open && start < 0) start = ry;
            if (!open && start >= 0) {
                DrawLine(px, static_cast<float>(g.CornerY(start)), px, static_cast<float>(g.CornerY(ry)));
                start = -1;
            }
        }
    }
    for (int32_t ly = 0; ly <= rows; ++ly) {
        const float py = static_cast<float>(g.CornerY(ly));
        int32_t start = -1;
        for (int32_t rx = 0; rx <= cols; ++rx) {
            const bool open = rx < cols && (ly == 0 || ly == rows || !sameItem(rx, ly - 1, rx, ly));
            if (open && start < 0) start = rx;
            if (!open && start >= 0) {
                DrawLine(static_cast<float>(g.CornerX(start)), py, static_cast<float>(g.CornerX(rx)), py);
                start = -1;
            }
        }
    }

    // 5. The outline under the mouse: the cell, the held item's footprint
    // where it would land (clipped to the grid), or the item there.
    if (g.MouseValid && !barUnderMouse) {
        UseColour(Style.ClrCargoHilight, shift);
        int64_t fx = g.MouseX, fy = g.MouseY, fw = 1, fh = 1;
        // Only the cell under the mouse decides between footprint and item here; the drop in
        // CargoHoldInput tests the whole footprint.
        if (!IsCargoAreaBlocked(g.MouseX, g.MouseY, 1, 1)) {
            if (const CommodityRow* held = DragItem != 0 ? CommodityTypes::RowOrNull(DragItem - 1) : nullptr) {
                // The grab offset leads back from the mouse to the item's top left cell. An item 2
                // wide, grabbed at its second column with the mouse in column 0, starts at -1; the
                // clamp below leaves column 0 to be outlined.
                fx = int64_t{g.MouseX} - DragGrabX;
                fy = int64_t{g.MouseY} - DragGrabY;
                fw = std::max(held->CargoWidth, 1);
                fh = std::max(held->CargoHeight, 1);
            }
        } else if (GetCargoItemOrigin(g.MouseX, g.MouseY, ox, oy) && CargoContent[Cell(ox, oy)] != 0) {
            const CommodityRow* row = CommodityTypes::RowOrNull(CargoContent[Cell(ox, oy)] - 1);
            fx = ox;
            fy = oy;
            fw = row ? std::max(row->CargoWidth, 1) : 1;
            fh = row ? std::max(row->CargoHeight, 1) : 1;
        }
        const int64_t x0 = std::clamp<int64_t>(fx, 0, cols), y0 = std::clamp<int64_t>(fy, 0, rows);
        const int64_t x1 = std::clamp<int64_t>(fx + fw, 0, cols), y1 = std::clamp<int64_t>(fy + fh, 0, rows);
        if (x1 > x0 && y1 > y0)
            DrawFrameOutline(g.CornerX(x0), g.CornerY(y0), g.CornerX(x1) - g.CornerX(x0),
                             g.CornerY(y1) - g.CornerY(y0));
    }
    // The ghost must not inherit the outline's blend and colour. It is needed because picking up a
    // whole item takes it out of the hold, so step 2 no longer draws it; ammunition pulled from a
    // bar has another DragSource and gets no ghost here.
    reset();

    // 6. The ghost of an item of this hold on the mouse, at its start cell.
    if (DragItem != 0 && DragSource == DragFrom::CargoItem && DragShip.get() == this)
        icon(DragItem - 1, g.CornerX(DragStartX), g.CornerY(DragStartY), 1);
    reset();
    return 1;
}

// Refreshes the hover state first, because the pick-up further down relies on it to choose between
// the whole item and one bar. After that a frame handles either a release or a pick-up, depending
// on the mouse button.
uint8_t Ship::CargoHoldInput(int32_t x, int32_t y, int32_t w, int32_t h, GUI_Common* panel) {
    const CargoGeometry g = CargoGeometryOf(x, y, w, h, panel);
    CargoBarTypeCache.clear();
    // Cleared before any early return, so the tooltips do not keep showing an item the mouse has
    // left. HoverItem is a type plus one, with 0 for nothing.
    HoverIsAmmo = 0;
    HoverItem = 0;
    HoverItemContents.clear();
    const int32_t cols = CargoWidth(), rows = CargoHeight();
    if (static_cast<size_t>(cols) * static_cast<size_t>(rows) > CargoContent.size()) return 1;

    // 2. What is under the mouse.
    int32_t ox = -1, oy = -1;
    // Set only for an item without a mark, so one marked for a trade can be neither hovered nor
    // picked up.
    bool found = false;
    if (g.MouseValid && GetCargoItemOrigin(g.MouseX, g.MouseY, ox, oy) && CargoContent[Cell(ox, oy)] != 0 &&
        CargoHilight[Cell(ox, oy)] == 0) {
        found = true;
        const size_t cell = Cell(ox, oy);
        const int32_t item = CargoContent[cell] - 1;
        const std::vector<CargoBar> bars = LayOutCargoBars(ox, oy, g, CategorySums(CargoAmmo[cell]));
        const int32_t hit = CargoBarUnderMouse(bars, item);
        if (hit >= 0) {
            HoverIsAmmo = 1;
            HoverItem = bars[static_cast<size_t>(hit)].Type + 1;
        } else {
            HoverItem = item + 1;
        }
        // Holds all of the item's ammunition even when only one bar is hovered.
        HoverItemContents = CargoAmmo[cell];
    }

    // Requires that the ship is already owned by a shared pointer; the drag keeps this reference
    // in DragShip.
    const auto self = std::static_pointer_cast<Ship>(shared_from_this());
    if (!MouseDown(kMouseLeft)) {
        // 3. The button is up: drop, load, or give the thing back.
        if (DragReleaseFrame == 0) DragReleaseFrame = FrameNumber;
        // The held thing is tried as a drop on free cells, then as a load into the item there. If
        // neither works it stays held for a moment, which leaves a slot panel time to take it, and
        // is then returned.
        if (DragItem != 0) {
            const int32_t held = DragItem - 1;
            const CommodityRow* heldRow = CommodityTypes::RowOrNull(held);
            int32_t tx = -1, ty = -1;
            const bool valid =
                heldRow && GetCargoCellUnderMouse(static_cast<double>(g.Left) + DragGrabX * g.CellW,
                                                  static_cast<double>(g.Top) + DragGrabY * g.CellH, g.CellW, g.CellH, tx,
                                                  ty, panel);
            int32_t tox = -1, toy = -1;
            if (valid && !IsCargoAreaBlocked(tx, ty, std::max(heldRow->CargoWidth, 1), std::max(heldRow->CargoHeight, 1))) {
                // Copied before ClearDrag, since SetCargo needs them after the drag state is gone.
                const std::vector<int32_t> contents = DragItemContents;
                const int32_t useMode = DragUseMode;
                ClearDrag();
                SetCargo(tx, ty, held, 0, &contents, useMode, 0);
                PlayEffect(Style.CargoDropSound);
            } else if (valid && heldRow->IsAmmo != 0 && GetCargoItemOrigin(tx, ty, tox, toy) &&
                       CargoContent[Cell(tox, toy)] != 0 &&
                       // An item marked for buying or selling is not the
                       // pilot's to load: undoing the trade, the deal or a
                       // save would lose what went in.
                       CargoHilight[Cell(tox, toy)] == 0 &&
                       Commodity::CanTakeAmmo(TypeIndex, CargoContent[Cell(tox, toy)] - 1, CargoAmmo[Cell(tox, toy)], held,
                                              DragItemContents) == 1) {
                // TransferAmmo moves what fits out of DragItemContents into the item's own
                // ammunition, so a remainder stays on the mouse. The drag ends here only when
                // nothing is left and the held item's IsAmmo is 1.
                const size_t cell = Cell(tox, toy);
                const int32_t item = CargoContent[cell] - 1;
                Commodity::TransferAmmo(TypeIndex, item, CargoAmmo[cell], DragItemContents);
                RecountAmmo(-1);
                if (const CommodityRow* row = CommodityTypes::RowOrNull(item)) PlayEffect(row->ReloadSound);
                if (CommodityTypes::IsAmmoEmpty(DragItemContents) == 1 && heldRow->IsAmmo == 1) ClearDrag();
            } else if (int64_t{FrameNumber} - DragReleaseFrame > 1) {
                // With a release in frame 500, frames 500 and 501 still wait; frame 502 gives the
                // item back.
                ReturnDrag();
            }
        }
    } else if (DragItem == 0 && GUIObject::GUIMouseDragging == 0 && g.MouseValid) {
        // 4. Pick-up while the button is down, in the frame of the press.
        DragGrabX = g.MouseX;
        DragGrabY = g.MouseY;
        if (found) {
            const size_t cell = Cell(ox, oy);
            const int32_t item = CargoContent[cell] - 1;
            if (HoverIsAmmo == 0) {
                // Remembers which cell of the item was grabbed: with its origin at (2, 1) and the
                // mouse on (3, 1) this is (1, 0). The outline and the drop subtract it again.
                DragGrabX = g.MouseX - ox;
                DragGrabY = g.MouseY - oy;
                DragStartX = ox;
                DragStartY = oy;
                // The distance from the mouse to the item's corner: a corner at 180 and a mouse at
                // 195.5 give -15.
                DragPixelOffsetX = TruncToInt(static_cast<double>(ox) * g.CellW + static_cast<double>(g.Left) - VirtualMouseX());
                DragPixelOffsetY = TruncToInt(static_cast<double>(oy) * g.CellH + static_cast<double>(g.Top) - VirtualMouseY());
                DragItem = item + 1;
                DragUseMode = CargoUseMode[cell];
                DragItemContents = CargoAmmo[cell];
                DragShip = self;
                DragReleaseFrame = 0;
                DragSource = DragFrom::CargoItem;
                GUIObject::GUIMouseDragging = 1;
                // Type -1 takes the item out of the hold. It comes last because the use mode and
                // ammunition above are still read from this cell.
                SetCargo(ox, oy, -1, 0, nullptr, -1, 0);
                PlayEffect(Style.CargoDragSound);
            } else {
                const int32_t a = HoverItem - 1;
                const int32_t unload = CommodityTypes::Types[static_cast<size_t>(a)].UnloadType;
                if (Amount(CargoAmmo[cell], a) > 0 && CommodityTypes::HasRow(unload)) {
                    // A trial transfer on scratch vectors, so the hold stays untouched if nothing
                    // moves. If the item has 120 rounds and the stack takes 50, offered falls to
                    // 70 and moved is 50.
                    std::vector<int32_t> taken(static_cast<size_t>(CommodityTypes::TypeCount()), 0);
                    std::vector<int32_t> offered(taken.size(), 0);
                    offered[static_cast<size_t>(a)] = CargoAmmo[cell][static_cast<size_t>(a)];
                    Commodity::TransferAmmo(TypeIndex, unload, taken, offered);
                    const int32_t moved = CargoAmmo[cell][static_cast<size_t>(a)] - offered[static_cast<size_t>(a)];
                    // A stack that takes none of it is no stack: nothing is picked up.
                    if (moved > 0) {
                        // The new stack did not lie in the grid, so it is held by its top left
                        // cell with no pixel offset.
                        DragGrabX = DragGrabY = DragPixelOffsetX = DragPixelOffsetY = 0;
                        DragUseMode = 0;
                        DragStartX = ox;
                        DragStartY = oy;
                        DragItem = unload + 1;
                        DragItemContents = std::move(taken);
                        // The item is written back in place with what remains, 70 in the example
                        // above, while the moved rounds travel in DragItemContents.
                        std::vector<int32_t> contents = CargoAmmo[cell];
                        contents[static_cast<size_t>(a)] -= moved;
                        DragShip = self;
                        DragReleaseFrame = 0;
                        DragSource = DragFrom::CargoAmmo;
                        GUIObject::GUIMouseDragging = 1;
                        SetCargo(ox, oy, item, 0, &contents, CargoUseMode[cell], 0);
                        PlayEffect(Style.CargoDragSound);
                    }
                }
            }
        }
    }
    return 1;
}

// Fits DrawCargoHold to the window's callback form; an object that AsShip does not accept as a
// ship is ignored.
void Ship::DrawCargoHoldCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::shared_ptr<GameObject>& object, int32_t /*data*/, GUI_Common& panel) {
    if (Ship* ship = AsShip(object)) ship->DrawCargoHold(x, y, w, h, &panel);
}
// Needs the same rectangle as the draw callback: both work out the grid for themselves, and a
// different one would make clicks land on other cells than those drawn.
void Ship::CargoHoldInputCallback(int32_t x, int32_t y, int32_t w, int32_t h,
                                  const std::shared_ptr<GameObject>& object, int32_t /*data*/, GUI_Common& panel) {
    if (Ship* ship = AsShip(object)) ship->CargoHoldInput(x, y, w, h, &panel);
}
