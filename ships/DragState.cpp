/*
 * Keeps the global state of one item being dragged and one being hovered, with a nonzero DragItem
 * marking a drag in progress. EndDrag goes through ReturnDrag to ClearDrag, then wipes the hover
 * state.
 */
#include "ships/DragState.h"

#include "economy/Commodity.h"
#include "gui/GUIObject.h"
#include "gui/GUIOverlay.h"
#include "ships/Ship.h"
#include "types/CommodityTypes.h"

int32_t DragItem = 0;
std::vector<int32_t> DragItemContents;
int32_t DragUseMode = 0;
uint8_t DragSource = 0;
std::shared_ptr<Ship> DragShip;
int32_t DragStartX = 0, DragStartY = 0;
int32_t DragPixelOffsetX = 0, DragPixelOffsetY = 0;
int32_t DragGrabX = 0, DragGrabY = 0;
int32_t DragReleaseFrame = 0;

int32_t HoverItem = 0;
std::vector<int32_t> HoverItemContents;
uint8_t HoverIsAmmo = 0;

void RegisterHeldItem() {
    // Reads the globals afresh on each call; Contents points at the live vector, and -1 means no
    // ship.
    GUIHeldItemTables().Held = [] {
        return HeldItem{.Item = DragItem,
                        .ShipType = DragShip ? DragShip->TypeIndex : -1,
                        .Contents = &DragItemContents,
                        .OffsetX = DragPixelOffsetX,
                        .OffsetY = DragPixelOffsetY};
    };
}

// Contents, source and offsets keep their old values, so check DragItem first.
void ClearDrag() {
    DragItem = 0;
    DragShip.reset();
    GUIObject::GUIMouseDragging = 0;
}

void ReturnDrag() {
    if (DragItem == 0) return;
    // Held from a ship that left the world, it is gone with that ship.
    if (DragShip && DragShip->Removed == 0) DragShip->ReturnDraggedThing();
    // Must come last, since it drops the ship pointer used above.
    ClearDrag();
}

void EndDrag() {
    ReturnDrag();
    HoverItem = 0;
    HoverIsAmmo = 0;
    HoverItemContents.clear();
}
