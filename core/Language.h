// The user-interface texts of the LANGUAGE block: menus, HUD captions and
// messages look their words up here by index, so a mod can translate the game.
#pragma once

#include <string>
#include <vector>

class Language {
  public:
    // Slots 0 to 192; the LANGUAGE block fills them, an unset slot shows nothing.
    static constexpr int TextCount = 193;
    static std::vector<std::string> Text;

    // Every text becomes empty; run by the built-in defaults and by the data reset.
    static void Init();
};
