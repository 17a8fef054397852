#include "core/GameState.h"

uint8_t CurrentGameState = 0;
uint8_t PreviousGameState = 0;
uint8_t QuitFlag = 0;
uint8_t WorldPrepared = 0;

namespace {

int RunEnter(uint8_t state) {
    switch (state) {
    case GameState::Start:
        return GameState::EnterStart();
    case GameState::Game:
        return GameState::EnterGame();
    case GameState::Loading:
        return GameState::EnterLoading();
    case GameState::MainMenu:
        return GameState::EnterMainMenu();
    case GameState::IngameMenu:
        return GameState::EnterIngameMenu();
    case GameState::CutsceneState:
        return GameState::EnterCutscene();
    default:
        return 1;
    }
}

int RunLeave(uint8_t state) {
    switch (state) {
    case GameState::Game:
        return GameState::LeaveGame();
    case GameState::Loading:
        return GameState::LeaveLoading();
    case GameState::MainMenu:
        return GameState::LeaveMainMenu();
    case GameState::IngameMenu:
        return GameState::LeaveIngameMenu();
    case GameState::CutsceneState:
        return GameState::LeaveCutscene();
    default:
        return 1;
    }
}

} // namespace

uint8_t GameState::SetState(int newState) {
    QuitFlag = 0;
    auto s = static_cast<uint8_t>(newState);
    if (s == CurrentGameState) return CurrentGameState;
    PreviousGameState = CurrentGameState;
    CurrentGameState = s;
    RunLeave(PreviousGameState);
    RunEnter(CurrentGameState);
    return CurrentGameState;
}

int GameState::EnterStart() {
    return 1;
}
int GameState::PrepareWorld() {
    WorldPrepared = 1;
    return 1;
}
int GameState::LeaveGame() {
    return 1;
}
int GameState::LeaveLoading() {
    WorldPrepared = 0;
    return 1;
}
int GameState::LeaveMainMenu() {
    return 1;
}
int GameState::LeaveIngameMenu() {
    return 1;
}
int GameState::LeaveCutscene() {
    return 1;
}
int GameState::EnterGame() {
    return 1;
}
int GameState::EnterLoading() {
    return 1;
}
int GameState::EnterMainMenu() {
    return 1;
}
int GameState::EnterIngameMenu() {
    return 1;
}
int GameState::EnterCutscene() {
    return 1;
}

uint8_t GameState::Run() {
    switch (CurrentGameState) {
    case Game:
        GameFrame();
        break;
    case Loading:
        LoadingFrame();
        break;
    case MainMenu:
        MainMenuFrame();
        break;
    case IngameMenu:
        IngameMenuFrame();
        break;
    case CutsceneState:
        CutsceneFrame();
        break;
    default:
        break;
    }
    return CurrentGameState;
}

int GameState::GameFrame() {
    return 1;
}
int GameState::LoadingFrame() {
    return 1;
}
int GameState::MainMenuFrame() {
    return 1;
}
int GameState::IngameMenuFrame() {
    return 1;
}
int GameState::CutsceneFrame() {
    return 1;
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
    WorldPrepared = 0;
}

void RemoveAllPlayersAndCameras() {}
void ClearWorldAndData() {}
