/*
 * Runs the in-game menu as a set of blocks called one after another in each frame, one for each
 * window the menu can open. All share IngameMenuUI, where a null Window means that window is
 * closed. A block opens its window when its menu button is clicked and from the next frame on
 * handles the answer, keeping the six menu buttons disabled meanwhile. A block that returns true
 * ends the frame at once, because the action may have changed the state or the widgets.
 */
#include "app/IngameMenu.h"

#include "app/GameStateHandlers.h"
#include "app/MainMenu.h"
#include "app/MenuWidgets.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SaveGame.h"
#include "loading/ScenInfo.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Input.h"
#include "platform/Process.h"

IngameMenuWidgets IngameMenuUI;
// Only saving goes through this; loading a slot calls LoadGame directly.
std::function<uint8_t(const std::string& file, const std::string& title)> SaveSlotWriter = &SaveGame;

namespace {

// Text numbers for MenuText. Each confirmation has its own question, yes and no texts.
enum : int {
    kLoadGameClose = 170,
    kLoadGameEmpty = 171,
    kReturnToGame = 172,
    kLoadGame = 173,
    kSaveGame = 174,
    kReturnToMenu = 175,
    kEndGame = 176,
    kQuestion = 177,
    kYes = 178,
    kNo = 179,
    kQuestion2 = 180,
    kYes2 = 181,
    kNo2 = 182,
    kRestartGame = 183,
    kQuestion3 = 184,
    kYes3 = 185,
    kNo3 = 186,
};

// Fills c, whose non-null Window then marks the confirmation as open. The last four arguments are
// text numbers.
void OpenConfirm(ConfirmWidgets& c, int title, int yes, int no, int question) {
    c.Window = GUI_Window::Create(50, 50, 22, 17, MenuText(title), nullptr);
    c.Yes = MakeChild(c.Window, 30, 66, 30, 35, MenuText(yes), 1, 1);
    c.Yes->ClickSound = Style.IngameMenuDefaultClickSound;
    c.Yes->MouseOverSound = Style.IngameMenuDefaultMouseoverSound;
    c.No = MakeChild(c.Window, 70, 66, 30, 35, MenuText(no), 1, 1);
    c.No->MouseOverSound = Style.IngameMenuDefaultMouseoverSound;
    c.Question = GUI_TextArea::Create(50, 33, 90, 45, MenuText(question), 2, 0, 0, nullptr);
    c.Question->SetParent(c.Window, 1, 1);
    c.Question->VAlign = 2;
}

void CloseConfirm(ConfirmWidgets& c) {
    RemoveWidget(c.Window);
    // Empties the handles too; the null Window is what tells the blocks that the window is closed.
    c = ConfirmWidgets{};
}

void CloseSlots(SlotWindowWidgets& w) {
    RemoveWidget(w.Window);
    w = SlotWindowWidgets{};
}

// Load (writable 0) or save (writable 1) window: an empty slot can only be written.
void OpenSlots(SlotWindowWidgets& w, int title, bool writable) {
    w.Window = GUI_Window::Create(50, 50, 30, 60, MenuText(title), nullptr);
    for (int i = 0; i < 10; ++i) {
        // Slots count from 0 here but their files from 1: slot 0 belongs to savegame 1. An empty
        // name is taken as an empty slot.
        const std::string name = GetSaveGameName(SaveGameSlotPath(i + 1), 0);
        std::shared_ptr<GUI_Button>& slot = w.Slots[static_cast<size_t>(i)];
        // Placed at 8, 16 and so on down to 80, which leaves room for the close button at 92.
        slot = MakeChild(w.Window, 50, 8.0f + 8.0f * static_cast<float>(i), 80, 6,
                         name.empty() ? MenuText(kLoadGameEmpty) : name, 1, 0);
        if (name.empty() && !writable) {
            slot->Disabled = 1;
        } else {
            slot->ClickSound = Style.IngameMenuDefaultClickSound;
            slot->MouseOverSound = Style.IngameMenuDefaultMouseoverSound;
        }
    }
    w.Close = MakeChild(w.Window, 50, 92, 40, 10, MenuText(kLoadGameClose), 1, 1);
    w.Close->MouseOverSound = Style.IngameMenuDefaultMouseoverSound;
}

// True when the confirmation was answered no or shut and is gone now.
bool ConfirmDismissed(ConfirmWidgets& c) {
    if (EscapeHit() || Clicked(c.No) || ClosedByItself(c.Window)) {
        // Otherwise the Escape that shut this window would also be seen at the end of the frame
        // and leave the menu.
        ConsumeEscape();
        CloseConfirm(c);
        return true;
    }
    return false;
}

// The world and data are cleared before the current mod is loaded again, and the state changes
// last, once the mod's data is back.
void BackToMainMenu() {
    ClearWorldAndData();
    ModInfo::Load(CurrentMod, 0, 0, 0, 0, 0);
    GameState::SetState(GameState::MainMenu);
}

// A close request counts as a click: the first opens the question, another one while it is open
// counts as yes. Returns false on each path, since RequestQuit only asks and the frame is still
// finished.
bool EndGameBlock(bool closeRequest) {
    IngameMenuWidgets& ui = IngameMenuUI;
    if (!ui.EndGame.Window) {
        if (closeRequest || Clicked(ui.Buttons[5])) OpenConfirm(ui.EndGame, kEndGame, kYes, kNo, kQuestion);
        return false;
    }
    // The dismissal is tested first, so a no wins over a close request in the same frame.
    if (!ConfirmDismissed(ui.EndGame) && (closeRequest || Clicked(ui.EndGame.Yes))) GameState::RequestQuit();
    // Also runs in the frame that shut the window, so that the click which answered it cannot
    // press a menu button as well. The next frame enables them again.
    GameStateHandlers::DisableIngameMenu();
    return false;
}

bool MainMenuBlock() {
    IngameMenuWidgets& ui = IngameMenuUI;
    if (!ui.MainMenu.Window) {
        if (Clicked(ui.Buttons[4])) OpenConfirm(ui.MainMenu, kReturnToMenu, kYes2, kNo2, kQuestion2);
        return false;
    }
    if (!ConfirmDismissed(ui.MainMenu) && Clicked(ui.MainMenu.Yes)) {
        // Closed before the widgets' world is cleared and the state changes; true then keeps the
        // caller from running the other blocks.
        CloseConfirm(ui.MainMenu);
        BackToMainMenu();
        return true;
    }
    GameStateHandlers::DisableIngameMenu();
    return false;
}

bool RestartBlock() {
    IngameMenuWidgets& ui = IngameMenuUI;
    if (!ui.Restart.Window) {
        if (Clicked(ui.Buttons[3])) OpenConfirm(ui.Restart, kRestartGame, kYes3, kNo3, kQuestion3);
        return false;
    }
    if (!ConfirmDismissed(ui.Restart) && Clicked(ui.Restart.Yes)) {
        CloseConfirm(ui.Restart);
        // A result of 0 moves on to the next choice: first the current scenario, then the start
        // scenario, and the main menu when neither could be reloaded.
        if (ScenInfo::ReloadCurrentScenario() == 0 && ScenInfo::ReloadStartScenario() == 0) BackToMainMenu();
        return true;
    }
    GameStateHandlers::DisableIngameMenu();
    return false;
}

// Serves both slot windows; save decides whether empty slots can be clicked and whether a click
// writes or loads.
bool SlotBlock(SlotWindowWidgets& w, const std::shared_ptr<GUI_Button>& opener, int title, bool save) {
    if (!w.Window) {
        if (Clicked(opener)) OpenSlots(w, title, save);
        return false;
    }
    for (int i = 0; i < 10; ++i) {
        if (!Clicked(w.Slots[static_cast<size_t>(i)])) continue;
        // Empties w.Slots, so the loop must not go on after this; each path below returns.
        CloseSlots(w);
        // Must match the numbering used for the slot names: the first button stands for
        // savegame1.ini.
        const std::string file = "savegame" + std::to_string(i + 1) + ".ini";
        const uint8_t done = save ? SaveSlotWriter(file, "") : LoadGame(file, 0);
        // A load that got as far as leaving the menu tells its own story.
        if (done == 0 && (save || CurrentGameState == GameState::IngameMenu)) ShowFailureFromLog();
        return true;
    }
    if (EscapeHit() || ClosedByItself(w.Window) || Clicked(w.Close)) {
        ConsumeEscape();
        CloseSlots(w);
    }
    GameStateHandlers::DisableIngameMenu();
    return false;
}

} // namespace

int GameStateHandlers::EnterIngameMenu() {
    WriteLog(" ");
    WriteLog("################## IngameMenu ##################");
    WriteLog("Memory: " + std::to_string(HeapBytesInUse()) + " bytes allocated");
    IngameMenuWidgets& ui = IngameMenuUI;
    ui.Background = GUI_Common::Create(50, 50, 100, 100, Style.IngameMenuBG, nullptr);
    // The two settings are opposites: with stretching off, ScreenSized is 1.
    ui.Background->ScreenSized = Style.IngameMenuBGStretch == 0 ? 1 : 0;
    // The order fixes what each button does, as the blocks address them by index, from 0 for
    // return to 5 for end.
    static constexpr std::array<int, 6> kCaptions{kReturnToGame, kLoadGame,     kSaveGame,
                                                  kRestartGame,  kReturnToMenu, kEndGame};
    for (size_t i = 0; i < 6; ++i) {
        // The six centres run from 33.75 to 66.25, evenly around the middle at 50.
        ui.Buttons[i] = GUI_Button::Create(50, 33.75f + 6.5f * static_cast<float>(i), 25, 4.5f,
                                           MenuText(kCaptions[i]), nullptr, nullptr);
        ui.Buttons[i]->MouseOverSound = Style.IngameMenuDefaultMouseoverSound;
        if (i != 0) ui.Buttons[i]->ClickSound = Style.IngameMenuDefaultClickSound;
    }
    return 1;
}

int GameStateHandlers::LeaveIngameMenu() {
    WriteLog(std::string(48, '#'));
    IngameMenuWidgets& ui = IngameMenuUI;
    RemoveWidget(ui.Background);
    for (auto& button : ui.Buttons)
        RemoveWidget(button);
    CloseConfirm(ui.EndGame);
    CloseConfirm(ui.MainMenu);
    CloseConfirm(ui.Restart);
    CloseSlots(ui.Load);
    CloseSlots(ui.Save);
    // Drops the remaining handles, so that the next entry starts with every window marked closed.
    ui = IngameMenuWidgets{};
    return 1;
}

int GameStateHandlers::IngameMenuFrame() {
    Cls();
    // Enabled anew each frame; a block with an open window disables them again further down.
    EnableIngameMenu();
    IngameMenuWidgets& ui = IngameMenuUI;
    // Taken once and passed on, so one request cannot both open the question and answer it.
    const bool closeRequest = TakeCloseRequest();
    if (EndGameBlock(closeRequest)) return 1;
    if (MainMenuBlock()) return 1;
    if (RestartBlock()) return 1;
    if (SlotBlock(ui.Load, ui.Buttons[1], kLoadGame, false)) return 1;
    if (SlotBlock(ui.Save, ui.Buttons[2], kSaveGame, true)) return 1;
    if (EscapeHit() || Clicked(ui.Buttons[0])) {
        // The game frame opens this menu on Escape, so the key press must be used up before the
        // state changes.
        ConsumeEscape();
        SetState(Game);
    }
    FinishMenuFrame();
    return 1;
}

int GameStateHandlers::EnableIngameMenu() {
    SetMenuButtonsDisabled(IngameMenuUI.Buttons, 0);
    return 1;
}

int GameStateHandlers::DisableIngameMenu() {
    SetMenuButtonsDisabled(IngameMenuUI.Buttons, 1);
    return 1;
}
