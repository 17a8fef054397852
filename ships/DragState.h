// What the mouse holds in a landed ship's equipment and cargo windows, and
// what lies under it. Only one thing can be held at a time: a whole item
// from a cargo cell or an equipment slot, or ammunition taken out of one.
// The slot and cargo panels pick it up and drop it; the GUI overlay draws it
// at the mouse. While something is held GUIObject::GUIMouseDragging is 1, so
// no widget takes a click.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Ship;

// Where a held thing came from (DragSource).
namespace DragFrom {
constexpr uint8_t CargoItem = 0;
constexpr uint8_t SlotItem = 1;
constexpr uint8_t CargoAmmo = 2;
constexpr uint8_t SlotAmmo = 3;
} // namespace DragFrom

// Commodity type + 1 of the held thing; 0 = nothing held.
extern int32_t DragItem;
// Per commodity type what the held thing holds: the ammunition loaded in a
// held item, or the amounts of held loose ammunition.
extern std::vector<int32_t> DragItemContents;
// The held item's use mode as stored in its slot or cell; 0 for ammunition.
extern int32_t DragUseMode;
extern uint8_t DragSource;
// The ship whose slot or cell the held thing came from.
extern std::shared_ptr<Ship> DragShip;
// The source cell (column, row), or for a slot source the slot in DragStartX.
extern int32_t DragStartX, DragStartY;
// From the mouse to the held item's top left corner, fixed at pick-up.
extern int32_t DragPixelOffsetX, DragPixelOffsetY;
// The grabbed cell relative to the item's origin cell.
extern int32_t DragGrabX, DragGrabY;
// 0 at every pick-up; the frame number in which the button was first seen up.
extern int32_t DragReleaseFrame;

// What lies under the mouse in a cargo hold this frame: commodity type + 1
// of a whole item, or with HoverIsAmmo 1 of an ammunition type loaded in it.
// The contents are a copy, so a grid resized under the mouse leaves nothing
// dangling.
extern int32_t HoverItem;
extern std::vector<int32_t> HoverItemContents;
extern uint8_t HoverIsAmmo;

// Shows the overlay what the mouse holds (GUIHeldItemTables().Held); the
// program calls it at start-up.
void RegisterHeldItem();

// The held thing goes back to where it came from (into DragShip's cell or
// slot, or its ammunition back into that cell's or slot's item) and the drag
// ends; gone with its ship when that ship was removed. Run first wherever a
// window with a slot or cargo panel closes, so nothing held is lost and no
// widget stays deaf. The hover state is emptied too.
void EndDrag();
// The held thing goes back and the drag ends; the hover state stays.
void ReturnDrag();
// The drag ends with the thing delivered: nothing held, the mouse free.
void ClearDrag();
