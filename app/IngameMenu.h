// The in-game menu (state 4): back to the game, savegames to load and save,
// restart, back to the main menu and quit. The operations are GameStateHandlers';
// the widgets live here so tests can reach them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class GUI_Button;
class GUI_Common;
class GUI_TextArea;
class GUI_Window;

struct ConfirmWidgets {
    std::shared_ptr<GUI_Window> Window;
    std::shared_ptr<GUI_Button> Yes, No;
    std::shared_ptr<GUI_TextArea> Question;
};

struct SlotWindowWidgets {
    std::shared_ptr<GUI_Window> Window;
    std::shared_ptr<GUI_Button> Close;
    std::array<std::shared_ptr<GUI_Button>, 10> Slots;
};

struct IngameMenuWidgets {
    std::shared_ptr<GUI_Common> Background;
    // Return to game, load, save, restart, return to main menu, end.
    std::array<std::shared_ptr<GUI_Button>, 6> Buttons;
    ConfirmWidgets EndGame, MainMenu, Restart;
    SlotWindowWidgets Load, Save;
};

extern IngameMenuWidgets IngameMenuUI;

// What a save slot runs: writes the running game into the given savegame file
// of the current mod's savegame folder, an empty title meaning the writer's own
// dated title. The savegame writer (SaveGame) unless a test puts its own.
extern std::function<uint8_t(const std::string& file, const std::string& title)> SaveSlotWriter;
