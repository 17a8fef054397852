// The weapon panel at the top right of a player's view: the selected weapon
// group's title, the holder's energy, a row per weapon of the group with its
// reload bar and bullets, and the items listed whatever group is selected
// (triggered ones, then switched ones). A ship lists its equipment slots, a
// turret its weapon nodes; anything else shows an empty panel. The panel
// keeps nothing between frames.
#pragma once

#include <cstdint>

class GameObject;

class WeaponPanel {
  public:
    // The GameObject instruments run these: registered once at start-up.
    static void Register();

    // Draws the panel of the object centred on (x, y) at its natural size.
    // Always 1.
    static uint8_t Draw(GameObject& obj, int32_t x, int32_t y);
};
