// The item the player holds with the mouse in a landed ship's cargo or
// equipment window. The ship screens set it when an item is picked up and
// clear it when it is dropped; the GUI overlay draws it at the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Ship;

// Commodity type + 1 of the held item; 0 = nothing held.
extern int32_t DragItem;
// The amount of each commodity type loaded in the held item, by type index.
extern std::vector<int32_t> DragItemContents;
// The ship whose item is held.
extern std::shared_ptr<Ship> DragShip;
// From the mouse to the held item's top left corner, fixed at pick-up.
extern int32_t DragOffsetX, DragOffsetY;
