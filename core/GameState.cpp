#include "core/GameState.h"

#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/Geometry.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "economy/Station.h"
#include "hud/Cutscene.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/ScenInfo.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Process.h"
#include "ships/Ship.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Player.h"
#include "world/World.h"

#include <string>
#include <vector>

uint8_t CurrentGameState = 0;
uint8_t PreviousGameState = 0;
uint8_t QuitFlag = 0;
uint8_t WorldPrepared = 0;
int32_t LoadingDrawnPermille = 0;

namespace {

constexpr uint8_t kKeyEscape = 27;
constexpr int kKeyF12 = 123;

// The three lines every enter handler opens its state with.
void LogStateBanner(const std::string& name) {
    WriteLog(" ");
    WriteLog("################## " + name + " ##################");
    WriteLog("Memory: " + std::to_string(HeapBytesInUse()) + " bytes allocated");
}

void LogStateEnd(int hashes) {
    WriteLog(std::string(static_cast<size_t>(hashes), '#'));
}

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

int GameState::EnterStart() {
    SetImageFont(Style.DefaultFont);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetBlend(BlendMode::Mask);
    SetLineWidth(1.0f);
    SetState(MainMenu);
    if (General.MenuIntro != 0) Cutscene::Start(General.MenuIntro - 1);
    return 1;
}

int GameState::PrepareWorld() {
    SetupBackgroundLayers(General.StarCount);
    Ship::ResetPopulationTimers();
    Station::InitAverageCommodityStats();
    WorldPrepared = 1;
    if (General.StartMsgFTType != 0) {
        const std::string& text = Language::Text[192]; // "Message:Start"
        for (int32_t i = 0; i < Camera::CameraList.ItemCount; ++i) {
            const std::shared_ptr<Camera>& cam = Camera::CameraList.Items[static_cast<size_t>(i)];
            if (!cam) continue;
            cam->AddFloatText(General.StartMsgFTType - 1, cam->RenderX + cam->RenderWidth / 2,
                              cam->RenderY + cam->RenderHeight / 2, 1, text);
        }
    }
    return 1;
}

int GameState::LeaveGame() {
    LogStateEnd(42);
    AltSound::StopAllSfx();
    return 1;
}

int GameState::LeaveLoading() {
    WriteLog("###");
    WriteLog(std::to_string(GamedataLinesInterpreted) + " lines interpreted.");
    LogStateEnd(45);
    ResetFrameTimer();
    WorldPrepared = 0;
    return 1;
}

int GameState::LeaveCutscene() {
    LogStateEnd(43);
    // Left by somebody else than the cutscene's own end: end it without a
    // second change of state (its SetState then finds the new state current).
    if (Cutscene::Current != -1) {
        PreviousGameState = CurrentGameState;
        Cutscene::End();
    }
    return 1;
}

int GameState::EnterGame() {
    LogStateBanner("Game");
    if (WorldPrepared == 0) PrepareWorld();
    ResetFrameTimer();
    // Back from the in-game menu the music simply goes on.
    if (PreviousGameState != IngameMenu) Music::AddSilence(General.MusicStartupDelay);
    return 1;
}

int GameState::EnterLoading() {
    LogStateBanner("Loading");
    GamedataLinesDone = 0;
    GamedataLinesTotal = 0;
    GamedataLinesInterpreted = 0;
    ScenInfo::Unload();
    return 1;
}

int GameState::EnterCutscene() {
    std::string id;
    if (Cutscene::HasRow(Cutscene::Current)) id = Cutscene::TypeID(Cutscene::Current);
    LogStateBanner("Cutscene: " + id);
    return 1;
}

uint8_t GameState::Run() {
    UpdateKeyHits();
    UpdateMouseHits();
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
    UpdateFrameTiming();
    // The window's events are counted here, after the frame, as the platform
    // would while presenting: the next snapshot sees them, and F12 is read from
    // the platform's own count, so only presses since this snapshot count.
    PumpEvents();
    if (TakeKeyHits(kKeyF12) != 0) TakeScreenshot();
    if (CurrentGameState != CutsceneState && Cutscene::GetQueued() != -1) {
        Cutscene::Start(Cutscene::GetQueued());
        Cutscene::SetQueued(-1);
    }
    return CurrentGameState;
}

int GameState::CutsceneFrame() {
    Cls();
    Cutscene::Update();
    Music::Update();
    AltSound::UpdateAll();
    Flip(System.GlobalFlipMode);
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
    LoadingDrawnPermille = 0;
}

std::string NextScreenshotName() {
    for (int32_t i = 1;; ++i) {
        std::string name = "Screenshot" + std::to_string(i) + ".png";
        if (GetFileType(name) == FileType::None) return name;
    }
}
