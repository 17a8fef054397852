/*
 * Builds a ship's route points, storing the caller's values unchecked.
 */
#include "world/WayPoint.h"

std::shared_ptr<WayPoint> WayPoint::Create(int32_t x, int32_t y,
                                           const std::shared_ptr<GameObject>& relativeTo, uint8_t locked) {
    auto point = std::make_shared<WayPoint>();
    point->XPos = x;
    point->YPos = y;
    // The point becomes a co-owner, so the object's memory outlives its removal from the world.
    point->RelativeTo = relativeTo;
    point->Locked = locked;
    return point;
}
