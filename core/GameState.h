// The application state machine: which of the six states the program is in,
// one main-loop iteration at a time, and the enter/leave handlers that run on
// every change of state. The handlers are the program's own
// (app/GameStateHandlers.h), put into the table at start-up, so a cutscene or
// an activation changes state without knowing the menus. A module of
// class-level operations, no instances.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GameState {
  public:
    enum : uint8_t { Start = 0, Game = 1, Loading = 2, MainMenu = 3, IngameMenu = 4, CutsceneState = 5 };
    static constexpr int StateCount = 6;

    // What one state does: on entering it, once per main-loop iteration while
    // it is current, and on leaving it. An empty slot does nothing.
    struct Handlers {
        std::function<int()> Enter;
        std::function<int()> Frame;
        std::function<int()> Leave;
    };
    // Puts the handlers of a state (Start to CutsceneState) into the table and
    // returns those they replace; any other number changes nothing.
    static Handlers SetHandlers(uint8_t state, Handlers handlers);
    // Runs at the end of every main-loop iteration, after the screenshot key
    // (the program starts a queued cutscene there). Returns the step it replaces.
    static std::function<void()> SetIterationEndStep(std::function<void()> step);
    // Runs in ResetMachine, for the values the handlers keep of a run. Returns
    // the step it replaces.
    static std::function<void()> SetResetStep(std::function<void()> step);

    // Changes the state: clears the quit flag on every call, runs the old
    // state's leave handler and then the enter handler of whatever state is
    // current after it. Handlers may change the state again (nested changes).
    // Returns the state current when the call ends.
    static uint8_t SetState(int newState);

    // One main-loop iteration: input snapshot, the current state's frame,
    // frame timing, the F12 screenshot, the iteration end step. Returns the state.
    static uint8_t Run();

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

// The file name the next F12 screenshot gets: "Screenshot" + the first number
// from 1 with no such file in the game folder + ".png".
std::string NextScreenshotName();
