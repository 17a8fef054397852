#include "core/GameState.h"

#include "core/Input.h"
#include "core/Log.h"
#include "platform/Draw.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Input.h"

#include <array>
#include <string>
#include <utility>

uint8_t CurrentGameState = 0;
uint8_t PreviousGameState = 0;
uint8_t QuitFlag = 0;

namespace {

constexpr int kKeyF12 = 123;

std::array<GameState::Handlers, GameState::StateCount> handlerTable;
std::function<void()> iterationEndStep;
std::function<void()> resetStep;

const GameState::Handlers* HandlersOf(uint8_t state) {
    return state < handlerTable.size() ? &handlerTable[state] : nullptr;
}

void RunEnter(uint8_t state) {
    const GameState::Handlers* h = HandlersOf(state);
    if (h != nullptr && h->Enter) h->Enter();
}

void RunLeave(uint8_t state) {
    const GameState::Handlers* h = HandlersOf(state);
    if (h != nullptr && h->Leave) h->Leave();
}

void RunFrame(uint8_t state) {
    const GameState::Handlers* h = HandlersOf(state);
    if (h != nullptr && h->Frame) h->Frame();
}

void TakeScreenshot() {
    const std::string name = NextScreenshotName();
    TPixmap shot = GrabDisplay();
    // A shot that could not be written must not be reported as saved.
    if (shot.Width > 0 && SavePixmapPNG(shot, name))
        WriteLog("Screenshot saved: " + name);
    else
        WriteLog("Screenshot failed: " + name);
    ResetFrameTimer();
}

} // namespace

GameState::Handlers GameState::SetHandlers(uint8_t state, Handlers handlers) {
    if (state >= handlerTable.size()) return {};
    return std::exchange(handlerTable[state], std::move(handlers));
}

std::function<void()> GameState::SetIterationEndStep(std::function<void()> step) {
    return std::exchange(iterationEndStep, std::move(step));
}

std::function<void()> GameState::SetResetStep(std::function<void()> step) {
    return std::exchange(resetStep, std::move(step));
}

uint8_t GameState::SetState(int newState) {
    QuitFlag = 0;
    const auto s = static_cast<uint8_t>(newState);
    if (s == CurrentGameState) return CurrentGameState;
    PreviousGameState = CurrentGameState;
    CurrentGameState = s;
    RunLeave(PreviousGameState);
    // Read again: a leave handler that changed the state decides which enter
    // handler runs.
    RunEnter(CurrentGameState);
    return CurrentGameState;
}

uint8_t GameState::Run() {
    UpdateKeyHits();
    UpdateMouseHits();
    RunFrame(CurrentGameState);
    UpdateFrameTiming();
    // The window's events are counted here, after the frame, as the platform
    // would while presenting: the next snapshot sees them, and F12 is read from
    // the platform's own count, so only presses since this snapshot count.
    PumpEvents();
    if (TakeKeyHits(kKeyF12) != 0) TakeScreenshot();
    if (iterationEndStep) iterationEndStep();
    return CurrentGameState;
}

bool GameState::QuitRequested() {
    return QuitFlag != 0;
}
void GameState::RequestQuit() {
    QuitFlag = 1;
}

void GameState::ResetMachine() {
    CurrentGameState = 0;
    PreviousGameState = 0;
    QuitFlag = 0;
    if (resetStep) resetStep();
}

std::string NextScreenshotName() {
    for (int32_t i = 1;; ++i) {
        std::string name = "Screenshot" + std::to_string(i) + ".png";
        if (GetFileType(name) == FileType::None) return name;
    }
}
