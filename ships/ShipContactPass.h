// The world update's contact pass of ship against ship: every active ship
// against the ships of the grid cells around it, through the ship grid's near
// index where a crowd makes the whole cells costly.
#pragma once

#include <cstdint>

class ShipContactPass {
  public:
    // One pass over the active ships, last to first; answers how many pairs
    // touched.
    static int32_t Run();
    // Start-up: the world update runs this pass as its ship-ship step.
    static void Register();
};
