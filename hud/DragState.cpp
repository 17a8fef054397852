/*
 * Defines the shared held-item state, which starts with nothing held.
 */
#include "hud/DragState.h"

int32_t DragItem = 0;
std::vector<int32_t> DragItemContents;
std::shared_ptr<Ship> DragShip;
int32_t DragOffsetX = 0, DragOffsetY = 0;
