// The main menu (state 3): a background, six buttons and the windows they open
// (scenario choice, savegames, mods, volumes, credits, quit). The operations
// are GameStateHandlers'; the widgets live here so tests and tools can reach them.
#pragma once

#include <array>
#include <memory>
#include <string>

class GUI_Button;
class GUI_Common;
class GUI_Statusbar;
class GUI_TextArea;
class GUI_Window;
class ModInfo;
class ScenInfo;

// The widgets of a title-image chooser (scenarios and mods share one layout).
struct ChooserWidgets {
    std::shared_ptr<GUI_Window> Window;
    std::shared_ptr<GUI_Common> Image;
    std::shared_ptr<GUI_TextArea> Author;
    std::shared_ptr<GUI_Button> Previous, Next, Ok;
};

struct MainMenuWidgets {
    std::shared_ptr<GUI_Common> Background;
    // Start, load game, load mod, options, credits, end.
    std::array<std::shared_ptr<GUI_Button>, 6> Buttons;
    ChooserWidgets Scenario;
    ChooserWidgets Mod;
    std::shared_ptr<GUI_Window> LoadWindow;
    std::shared_ptr<GUI_Button> LoadClose;
    std::array<std::shared_ptr<GUI_Button>, 10> LoadSlots;
    std::shared_ptr<GUI_Window> OptionsWindow;
    // Total, sound and music rows.
    std::array<std::shared_ptr<GUI_Statusbar>, 3> OptionsBars;
    std::array<std::shared_ptr<GUI_TextArea>, 3> OptionsLabels;
    std::array<std::shared_ptr<GUI_Button>, 3> OptionsDec, OptionsInc;
    std::shared_ptr<GUI_Button> OptionsSave, OptionsResume;
    // The volumes as the options window found them, for when the options
    // file cannot be read back.
    std::array<float, 3> OptionsOpenedWith{};
    std::shared_ptr<GUI_Window> CreditsWindow;
    std::shared_ptr<GUI_TextArea> CreditsText;
    std::shared_ptr<GUI_Button> CreditsClose;
    std::shared_ptr<GUI_Window> QuitWindow;
    std::shared_ptr<GUI_Button> QuitYes, QuitNo;
    std::shared_ptr<GUI_TextArea> QuitQuestion;
    std::shared_ptr<ModInfo> SelectedMod;
    std::shared_ptr<ScenInfo> SelectedScenario;
};

extern MainMenuWidgets MainMenuUI;

// The credits window's text, with the text areas' mark-up.
std::string BuildCreditsText();

// The file of savegame slot n (1 to 10) of the current mod, below the game folder.
std::string SaveGameSlotPath(int n);

// The product line at the bottom of the loading screen and the credits' web address.
extern const char* const kProductWebAddress;
