// What follows the mouse, drawn last in a view: the pointer cross, the
// tooltip box of the frame and the item held in a landed ship's cargo or
// equipment window with the bars of the ammunition loaded in it. It also
// keeps the hover timer that delays tooltips.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TImage;

// The columns of the commodity and ship type tables the held item is drawn
// from. The economy and ship code plug their tables in here; while they have
// not, there are no commodity types and a held item shows nothing.
// The item the mouse holds in a landed ship's windows: its commodity type + 1
// (0: nothing held), the type of the ship it came from (-1: none), what it
// holds per commodity type, and the offset from the mouse to its top left
// corner.
struct HeldItem {
    int32_t Item = 0;
    int32_t ShipType = -1;
    const std::vector<int32_t>* Contents = nullptr;
    int32_t OffsetX = 0, OffsetY = 0;
};

struct HeldItemTables {
    // What the mouse holds; the HUD, which keeps it, plugs it in (nothing
    // held while it has not).
    std::function<HeldItem()> Held;
    std::function<int32_t()> CommodityTypeCount;
    std::function<int32_t()> ItemCategoryCount;
    std::function<int32_t(int32_t type)> ItemCategory;
    std::function<int32_t(int32_t type)> CargoWidth;
    std::function<int32_t(int32_t type)> CargoHeight;
    std::function<int32_t(int32_t type)> HideAmmoBar;
    std::function<int32_t(int32_t type)> AmmoSize;
    std::function<std::shared_ptr<TImage>(int32_t type)> AmmoCargoImage;
    // The item's room for an item category (its AmmoCategoryList entry).
    std::function<int32_t(int32_t item, int32_t category)> AmmoCategoryRoom;
    // The item's cargo picture with its top left corner at (x, y), plain style, scale 1.
    std::function<void(int32_t item, int32_t x, int32_t y)> DrawIcon;
    std::function<int32_t(int32_t shipType, int32_t item, int32_t ammoType)> GetAmmoTypeCapacity;
    std::function<int32_t(int32_t shipType, int32_t item, int32_t category)> GetAmmoCategoryCapacity;
};
HeldItemTables& GUIHeldItemTables();

// Hover timer, held item, tooltip and pointer with the given colour shift. Always true.
bool DrawGUIOverlay(float hue, float saturation, float brightness, float alpha);

// Kept between calls: the mouse at the end of the last call and the clock the rest time counts from.
extern int32_t OverlayLastMouseX, OverlayLastMouseY, OverlayHoverStart;
