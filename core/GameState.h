// The application state machine: which of the six states the program is in,
// one main-loop iteration at a time, and the enter/leave handlers that run on
// every change of state. A module of class-level operations, no instances.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ModInfo;
class ScenInfo;

class GameState {
  public:
    enum : uint8_t { Start = 0, Game = 1, Loading = 2, MainMenu = 3, IngameMenu = 4, CutsceneState = 5 };

    // Changes the state: clears the quit flag on every call, runs the old
    // state's leave handler and then the enter handler of whatever state is
    // current after it. Handlers may change the state again (nested changes).
    // Returns the state current when the call ends.
    static uint8_t SetState(int newState);

    static int EnterStart();
    // Readies the world of a new game once per loading (background, populations,
    // prices).
    static int PrepareWorld();
    static int LeaveGame();
    static int LeaveLoading();
    static int LeaveMainMenu();
    static int LeaveIngameMenu();
    static int LeaveCutscene();
    static int EnterGame();
    static int EnterLoading();
    static int EnterMainMenu();
    static int EnterIngameMenu();
    static int EnterCutscene();

    // One main-loop iteration: input snapshot, the current state's frame,
    // frame timing, the F12 screenshot, a queued cutscene. Returns the state.
    static uint8_t Run();

    static int GameFrame();
    static int LoadingFrame();
    static int MainMenuFrame();
    static int IngameMenuFrame();
    static int CutsceneFrame();

    // The main menu's buttons and its mod and scenario choice (core/MainMenu.cpp).
    static int EnableMainMenu();
    static int DisableMainMenu();
    static int SelectMod(const std::shared_ptr<ModInfo>& mod);
    static std::shared_ptr<ModInfo> GetSelectedMod();
    static uint8_t SelectNextMod();
    static uint8_t SelectPreviousMod();
    // Null selects the first scenario of the current mod.
    static int SelectScenario(const std::shared_ptr<ScenInfo>& scenario);
    static std::shared_ptr<ScenInfo> GetSelectedScenario();
    static uint8_t SelectNextScenario();
    static uint8_t SelectPreviousScenario();
    // The in-game menu's six buttons (core/IngameMenu.cpp).
    static int EnableIngameMenu();
    static int DisableIngameMenu();

    // True once a quit confirmation asked the main loop to end.
    static bool QuitRequested();
    // Set by the quit confirmations of the two menus; the next SetState clears
    // it.
    static void RequestQuit();

    // Back to state 0 with nothing run and no loading drawn, for a fresh start.
    static void ResetMachine();
};

extern uint8_t CurrentGameState;
extern uint8_t PreviousGameState;
extern uint8_t QuitFlag;
extern uint8_t WorldPrepared;

// The progress last drawn by the loading screen, in per mille.
extern int32_t LoadingDrawnPermille;

// The file name the next F12 screenshot gets: "Screenshot" + the first number
// from 1 with no such file in the game folder + ".png".
std::string NextScreenshotName();
