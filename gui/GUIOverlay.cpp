/*
 * Draws what travels with the mouse and measures how long the mouse has rested. DrawGUIOverlay
 * reads the position once, lets the hover timer compare it with the one stored by the previous
 * call, then paints the held item, the tooltip and the pointer cross in that order, so later parts
 * lie on top. The new position is stored at the end. Held item data arrives through a shared table
 * of functions, where an unset entry counts as zero or null.
 */
#include "gui/GUIOverlay.h"

#include "core/ColorHelpers.h"
#include "core/Geometry.h"
#include "core/Log.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/Image.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

int32_t OverlayLastMouseX = 0, OverlayLastMouseY = 0, OverlayHoverStart = 0;

// The table is built on the first call, so code that plugs in its functions during start-up finds
// it whatever the order of static initialisation.
HeldItemTables& GUIHeldItemTables() {
    static HeldItemTables tables;
    return tables;
}

namespace {
// Calling an empty std::function throws, so an unset entry gives a value-initialised result
// instead: 0, a null image, or a HeldItem whose Item is 0.
template <class F, class... A> auto Ask(const F& f, A... args) -> decltype(f(args...)) {
    if (!f) return {};
    return f(args...);
}

// Movement is judged per axis against the previous call. More than 5 units restarts the rest time,
// 2 to 5 only shortens it, and 0 or 1 counts as resting.
void UpdateHoverTimer(int32_t mx, int32_t my) {
    const int32_t now = Millisecs();
    // Widened before subtracting, so that two far apart positions cannot overflow 32 bits.
    const int64_t dx = std::llabs(static_cast<int64_t>(mx) - OverlayLastMouseX);
    const int64_t dy = std::llabs(static_cast<int64_t>(my) - OverlayLastMouseY);
    if (dx > 5 || dy > 5) {
        OverlayHoverStart = now;
    } else if (dx > 1 || dy > 1) {
        // Slow movement pushes the start forward, but not past now, which would make the hover
        // time negative. With start 1000, now 1100 and fTimeMult 0.1 the start becomes 1025 and
        // the hover time 75; with fTimeMult 1 it would be 1250 and is capped at 1100.
        OverlayHoverStart = TruncToInt(std::min<double>(now, OverlayHoverStart + 250.0 * fTimeMult));
    }
    GUIObject::GUIHoverTime = now - OverlayHoverStart;
}

// 64 bits from here on: the sizes, offsets and spacings come from data and may be any integer.
void DrawHeldItem(const HeldItem& held, int64_t mx, int64_t my, float hue, float saturation, float brightness,
                  float alpha) {
    const HeldItemTables& t = GUIHeldItemTables();
    const int32_t count = Ask(t.CommodityTypeCount);
    // Item is the type plus one, so an empty hand becomes -1 and fails the range test below.
    const int32_t item = held.Item - 1;
    // An item the table does not have (data changed under a held item) is not drawn.
    if (item < 0 || item >= count) return;
    const int32_t shipType = held.ShipType;
    // A missing list, or one shorter than the type table, reads as none loaded.
    auto contents = [&held](int32_t c) {
        return held.Contents && c >= 0 && static_cast<size_t>(c) < held.Contents->size()
                   ? (*held.Contents)[static_cast<size_t>(c)]
                   : 0;
    };

    if (t.DrawIcon) t.DrawIcon(item, SaturateToInt(mx + held.OffsetX), SaturateToInt(my + held.OffsetY));
    SetBlend(BlendMode::Alpha);

    // A negative count would turn into a huge vector size.
    const int32_t categories = std::max(0, Ask(t.ItemCategoryCount));
    std::vector<int64_t> used(static_cast<size_t>(categories), 0);
    // Sums the space taken per category, amount times size, before any bar is drawn, because a bar
    // also depends on the other types sharing its category.
    for (int32_t c = 0; c < count; ++c) {
        const int32_t k = Ask(t.ItemCategory, c);
        if (k >= 0 && k < categories)
            used[static_cast<size_t>(k)] += static_cast<int64_t>(contents(c)) * Ask(t.AmmoSize, c);
    }

    const int64_t bar = Style.CargoAmmoBarSize;
    // Distance from the item's right edge to the left side of the next bar. It starts at one bar
    // width, which puts the first bar against that edge.
    int64_t offset = Style.CargoAmmoBarSize;
    const int32_t hide = Ask(t.HideAmmoBar, item);
    // Runs from the last type down while offset grows by bar width plus spacing, so with a
    // positive sum the bars are laid out from right to left.
    for (int32_t c = count - 1; c >= 0; --c) {
        // Besides skipping types the item cannot take, this keeps cap from being zero in the
        // divisions below.
        const int32_t cap = Ask(t.GetAmmoTypeCapacity, shipType, item, c);
        if (cap <= 0) continue;
        const int32_t k = Ask(t.ItemCategory, c);
        const int64_t catCap = Ask(t.GetAmmoCategoryCapacity, shipType, item, k);
        const int64_t n = contents(c);
        const int64_t usedK = k >= 0 && k < categories ? used[static_cast<size_t>(k)] : 0;
        // Mode 0 shows every bar, 2 those with something loaded, 3 those that can still take more;
        // other values hide all. In mode 3 a category capacity of 11 with 10 used counts as full,
        // since the limit compared is catCap - 1.
        const bool shown = hide == 0 || (hide == 2 && n > 0) ||
                           (hide == 3 && n < cap && (catCap == 0 || catCap - 1 > usedK));
        if (!shown) continue;

        const std::shared_ptr<TImage> ammoImage = Ask(t.AmmoCargoImage, c);
        const int32_t aw = ammoImage ? ammoImage->Width() : 0, ah = ammoImage ? ammoImage->Height() : 0;
        const int64_t cell = Style.CargoCellSize;
        const int64_t barX = mx + held.OffsetX + Ask(t.CargoWidth, item) * cell - 1 - offset;
        // The bar gives up the height of the ammunition image, which is drawn from the bar's
        // bottom edge downwards, apart from the style's offset.
        int64_t barH = Ask(t.CargoHeight, item) * cell - ah;
        int64_t bottom = my + held.OffsetY + barH;
        if (!ammoImage) {
            bottom -= 1;
            barH -= 1;
        }
        if (Ask(t.AmmoCategoryRoom, item, k) > 0) {
            const int64_t size = Ask(t.AmmoSize, c);
            // The part of this type's capacity lost to others in the category. With catCap 101,
            // cap 100, n 20, usedK 60 and size 1 it is 40, and a barH of 52 gives 50 * 40 / 100 =
            // 20 pixels, hung from the top. One more is added when the remaining room is smaller
            // than one piece. The limit cap - n keeps it off the loaded part, which grows from the
            // bottom.
            const int64_t blocked =
                std::min(usedK - n - (catCap - 1 - cap) + (catCap - 1 - usedK < size ? 1 : 0), cap - n);
            SetShiftedColor(Style.ClrFullAmmo, hue, saturation, brightness, alpha);
            DrawRect(static_cast<float>(barX), static_cast<float>(bottom - barH + 2), static_cast<float>(bar),
                     static_cast<float>(
                         Round(static_cast<double>(barH - 2) * std::max<int64_t>(0, blocked) / cap)));
        }
        SetShiftedColor(Style.ClrCargoDefault, hue, saturation, brightness, alpha);
        const int64_t loaded = Round(static_cast<double>(barH - 2) * static_cast<double>(n) / cap);
        DrawRect(static_cast<float>(barX), static_cast<float>(bottom - loaded), static_cast<float>(bar),
                 static_cast<float>(loaded));
        if (ammoImage)
            DrawImage(ammoImage,
                      static_cast<float>(barX + Style.CargoAmmoImageXOffset +
                                         Round(static_cast<double>(bar) / 2.0) - Round(aw / 2.0)),
                      static_cast<float>(bottom + Style.CargoAmmoImageYOffset), 0);
        // Saturated: many bars of an extreme spacing would add up past any range.
        offset = std::clamp<int64_t>(offset + bar + Style.CargoAmmoBarSpacing, INT32_MIN, INT32_MAX);
    }
    SetBlend(BlendMode::Mask);
    SetAlpha(1);
    SetColor(255, 255, 255);
}

// Puts the box beside the mouse and flips it to the other side of the pointer on an axis where it
// would cross the right or bottom edge of the viewport.
void DrawTooltip(int64_t mx, int64_t my, float hue, float saturation, float brightness, float alpha) {
    const std::vector<std::string>& lines = GUIObject::GUITooltipLines;
    int32_t vx = 0, vy = 0, vw = 0, vh = 0;
    GetVirtualViewport(vx, vy, vw, vh);
    int64_t tx = mx + Style.MouseoverTextXOffset, ty = my + Style.MouseoverTextYOffset;
    const int64_t lineCount = static_cast<int64_t>(lines.size());
    int64_t lh = TextHeight(" ");
    int64_t boxH = lineCount * lh;
    // The small font has to be chosen before the widths are measured, and the line height is read
    // again for it. At a virtual height of 800, eleven lines of 20 make 220, above the limit of
    // 200, and switch fonts.
    if (boxH > System.GfxVirtualHeight / 4) {
        SetImageFont(Style.MouseOverSmallFont);
        lh = TextHeight(" ");
        boxH = lineCount * lh;
    }
    int64_t boxW = 0;
    for (const std::string& line : lines)
        boxW = std::max<int64_t>(boxW, TextWidth(line));
    if (tx + boxW > int64_t{vx} + vw) tx = mx - boxW;
    if (ty + boxH > int64_t{vy} + vh) ty = my - boxH;

    SetBlend(BlendMode::Alpha);
    SetShiftedColor(Style.ClrMouseOverBorder, hue, saturation, brightness, alpha);
    // The four lines run clockwise one pixel outside the box. Each starts one pixel past the
    // corner where the last one ended, so translucent corners are not painted twice.
    DrawPixelLine(tx - 1, ty - 1, tx + boxW, ty - 1);
    DrawPixelLine(tx + boxW, ty, tx + boxW, ty + boxH);
    DrawPixelLine(tx + boxW - 1, ty + boxH, tx - 1, ty + boxH);
    DrawPixelLine(tx - 1, ty + boxH - 1, tx - 1, ty);

    SetAlpha(1);
    SetColor(255, 255, 255);
    SetBlend(BlendMode::Alpha);
    SetShiftedColor(Style.ClrMouseOverBackground, hue, saturation, brightness, alpha);
    DrawRect(static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(boxW),
             static_cast<float>(boxH));

    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(Style.AllowFontAlpha == 1 ? BlendMode::Alpha : BlendMode::Mask);
    SetShiftedColor(Style.ClrMouseOverText, hue, saturation, brightness, alpha);
    for (int64_t i = 0; i < lineCount; ++i)
        DrawText(lines[static_cast<size_t>(i)], static_cast<float>(tx), static_cast<float>(ty + i * lh));

    SetBlend(BlendMode::Mask);
    SetAlpha(1);
    SetColor(255, 255, 255);
    // Undoes the small font that a tall tooltip may have selected.
    SetImageFont(Style.DefaultFont);
}
} // namespace

bool DrawGUIOverlay(float hue, float saturation, float brightness, float alpha) {
    const int32_t mouseX = VirtualMouseX(), mouseY = VirtualMouseY();
    UpdateHoverTimer(mouseX, mouseY);
    const int64_t mx = mouseX, my = mouseY;
    if (const HeldItem held = Ask(GUIHeldItemTables().Held); held.Item != 0)
        DrawHeldItem(held, mx, my, hue, saturation, brightness, alpha);
    if (!GUIObject::GUITooltipLines.empty()) DrawTooltip(mx, my, hue, saturation, brightness, alpha);

    SetBlend(BlendMode::Light);
    SetColor(Style.ClrCursor[0], Style.ClrCursor[1], Style.ClrCursor[2]);
    ShiftColorHSV(hue, saturation, brightness);
    DrawPixelLine(mx - 3, my, mx + 3, my);
    DrawPixelLine(mx, my - 3, mx, my + 3);
    SetColor(255, 255, 255);
    SetBlend(BlendMode::Mask);

    // Stored after the timer has run; stored earlier, every movement would measure as zero.
    OverlayLastMouseX = mouseX;
    OverlayLastMouseY = mouseY;
    return true;
}
