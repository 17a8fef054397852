// One point of a ship's route: a fixed point of the world, or an offset from
// an object that the point moves and turns with. Waypoints have no behaviour;
// the ship that owns the list flies along them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class GameObject;

class WayPoint {
  public:
    // The point; with RelativeTo, the offset from that object at its angle 0.
    int32_t XPos = 0;
    int32_t YPos = 0;
    // 0: not locked. Any other value locks the point and is the key by which
    // a group of points is found, unlocked or removed together.
    uint8_t Locked = 0;
    // The object the point moves with; none for a fixed point. A removed
    // object stays referenced until the ship's clean-up lets it go.
    std::shared_ptr<GameObject> RelativeTo;
    // The "RelativeTo" key's object ID while a map is read.
    std::string RelativeToID;

    // The only way the game makes waypoints.
    static std::shared_ptr<WayPoint> Create(int32_t x, int32_t y,
                                            const std::shared_ptr<GameObject>& relativeTo, uint8_t locked);
};
