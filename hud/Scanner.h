// The target scanner at the top left of a player's view: the target of the
// followed ship, turret or guided shot, its scanner picture behind the
// moving scan lines, what it is, whom it flies for, its armour, speed and
// distance. The scan lines are one set for every camera (core/Settings.h).
#pragma once

#include <cstdint>
#include <memory>

class GameObject;
class Ship;

class Scanner {
  public:
    // What a scanner looks through: the object's target, the ship the
    // scanner sits on, and the sensors' factor.
    struct Sight {
        std::shared_ptr<GameObject> Target;
        std::shared_ptr<Ship> Own;
        float Sensor = 1.0f;
    };

    // Set only by the benchmark: the attacker and follower pointers walk
    // every active ship and shot without asking first whether the own ship
    // is attacked or followed, to show what the two questions save.
    static inline bool WalkWithoutGates = false;

    // The GameObject instruments run these: registered once at start-up.
    static void Register();

    // A ship's or turret's selected target on the ship (the turret's
    // carrier); a shot's own target once it has flown its type's target
    // delay, with no own ship and its shooter's sensors; nothing for
    // anything else.
    static Sight SightOf(GameObject& obj);

    // Draws the scanner of the object centred on (x, y); a width or height
    // of 0 takes the background's size. Always 1.
    static uint8_t Draw(GameObject& obj, int32_t x, int32_t y, int32_t width, int32_t height);

    // Moves the scan lines by one frame (once per scanner panel, so two
    // scanners move them twice). Always 1.
    static uint8_t Update();
};
