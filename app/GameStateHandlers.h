// The program's side of the state machine: each state's enter, frame and
// leave handler and the menus' operations. They are GameState's handlers
// (core/GameState.h holds the machine and its table); Register puts them into
// the table at start-up.
#pragma once

#include <cstdint>
#include <memory>

#include "core/GameState.h"

class ModInfo;
class ScenInfo;

class GameStateHandlers : public GameState {
  public:
    // Every state's handlers, the start of a queued cutscene at the end of an
    // iteration and the reset of the values below. Once at start-up.
    static void Register();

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

    static int GameFrame();
    static int LoadingFrame();
    static int MainMenuFrame();
    static int IngameMenuFrame();
    static int CutsceneFrame();

    // The main menu's buttons and its mod and scenario choice (app/MainMenu.cpp).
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
    // The in-game menu's six buttons (app/IngameMenu.cpp).
    static int EnableIngameMenu();
    static int DisableIngameMenu();
};

// Set once the world of the game being loaded was prepared; the next loading clears it.
extern uint8_t WorldPrepared;
// The progress last drawn by the loading screen, in per mille; -1 while a
// load has drawn nothing yet.
extern int32_t LoadingDrawnPermille;
// The clock (Millisecs) when the loading screen was last drawn; long ago
// while nothing was drawn.
extern int64_t LoadingDrawnAt;
// The loading screen shows at most one progress step in this many
// milliseconds (about 30 a second), besides a load's first step and its last.
constexpr int32_t kLoadingScreenMs = 33;
