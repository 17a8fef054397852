#include "app/GameStateHandlers.h"

#include "app/LoadingScreen.h"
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
#include "loading/MapLoader.h"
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
#include "world/BGStaticLayer.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Player.h"
#include "world/World.h"

#include <cstdint>
#include <string>
#include <vector>

uint8_t WorldPrepared = 0;
int32_t LoadingDrawnPermille = 0;
int64_t LoadingDrawnAt = INT64_MIN / 2;

namespace {

// The three lines every enter handler opens its state with.
void LogStateBanner(const std::string& name) {
    WriteLog(" ");
    WriteLog("################## " + name + " ##################");
    WriteLog("Memory: " + std::to_string(HeapBytesInUse()) + " bytes allocated");
}

void LogStateEnd(int hashes) {
    WriteLog(std::string(static_cast<size_t>(hashes), '#'));
}

} // namespace

int GameStateHandlers::EnterStart() {
    SetImageFont(Style.DefaultFont);
    SetColor(255, 255, 255);
    SetAlpha(1.0f);
    SetBlend(BlendMode::Mask);
    SetLineWidth(1.0f);
    SetState(MainMenu);
    if (General.MenuIntro != 0) Cutscene::Start(General.MenuIntro - 1);
    return 1;
}

int GameStateHandlers::PrepareWorld() {
    SetupBackgroundLayers(General.StarCount);
    Ship::ResetPopulationTimers();
    Station::InitAverageCommodityStats(TakeSaveGameLoaded());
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

int GameStateHandlers::LeaveGame() {
    LogStateEnd(42);
    AltSound::StopAllSfx();
    return 1;
}

int GameStateHandlers::LeaveLoading() {
    // The screen shows where the load ended, also when the pace skipped that step.
    const int32_t p = LoadingPermille(GamedataLinesDone, GamedataLinesTotal);
    if (LoadingDrawnPermille >= 0 && p != LoadingDrawnPermille) DrawLoadingScreen(p);
    WriteLog("###");
    WriteLog(std::to_string(GamedataLinesInterpreted) + " lines interpreted.");
    LogStateEnd(45);
    ResetFrameTimer();
    WorldPrepared = 0;
    return 1;
}

int GameStateHandlers::LeaveCutscene() {
    LogStateEnd(43);
    // Left by somebody else than the cutscene's own end: end it without a
    // second change of state (its SetState then finds the new state current).
    if (Cutscene::Current != -1) {
        PreviousGameState = CurrentGameState;
        Cutscene::End();
    }
    return 1;
}

int GameStateHandlers::EnterGame() {
    LogStateBanner("Game");
    if (WorldPrepared == 0) PrepareWorld();
    ResetFrameTimer();
    // Back from the in-game menu the music simply goes on.
    if (PreviousGameState != IngameMenu) Music::AddSilence(General.MusicStartupDelay);
    return 1;
}

int GameStateHandlers::EnterLoading() {
    LogStateBanner("Loading");
    GamedataLinesDone = 0;
    GamedataLinesTotal = 0;
    GamedataLinesInterpreted = 0;
    LoadingDrawnPermille = -1;
    LoadingDrawnAt = INT64_MIN / 2;
    ScenInfo::Unload();
    return 1;
}

int GameStateHandlers::EnterCutscene() {
    std::string id;
    if (Cutscene::HasRow(Cutscene::Current)) id = Cutscene::TypeID(Cutscene::Current);
    LogStateBanner("Cutscene: " + id);
    return 1;
}

int GameStateHandlers::CutsceneFrame() {
    Cls();
    Cutscene::Update();
    // A close request that ended the cutscene (or waited behind one the
    // player may not abort) is answered in this same frame by the state it
    // returned to: in the game, the in-game menu asks whether to quit.
    if (CurrentGameState != CutsceneState && HasCloseRequest()) {
        if (CurrentGameState == Game) SetState(IngameMenu);
        if (CurrentGameState == IngameMenu) return IngameMenuFrame();
        if (CurrentGameState == MainMenu) return MainMenuFrame();
    }
    Music::Update();
    AltSound::UpdateAll();
    Flip(System.GlobalFlipMode);
    return 1;
}

void GameStateHandlers::Register() {
    SetHandlers(Start, {&EnterStart, nullptr, nullptr});
    SetHandlers(Game, {&EnterGame, &GameFrame, &LeaveGame});
    SetHandlers(Loading, {&EnterLoading, &LoadingFrame, &LeaveLoading});
    SetHandlers(MainMenu, {&EnterMainMenu, &MainMenuFrame, &LeaveMainMenu});
    SetHandlers(IngameMenu, {&EnterIngameMenu, &IngameMenuFrame, &LeaveIngameMenu});
    SetHandlers(CutsceneState, {&EnterCutscene, &CutsceneFrame, &LeaveCutscene});
    // A cutscene queued during the iteration starts at its end, unless one plays.
    SetIterationEndStep([] {
        if (CurrentGameState != CutsceneState && Cutscene::GetQueued() != -1) {
            Cutscene::Start(Cutscene::GetQueued());
            Cutscene::SetQueued(-1);
        }
    });
    SetResetStep([] {
        WorldPrepared = 0;
        LoadingDrawnPermille = 0;
        LoadingDrawnAt = INT64_MIN / 2;
    });
}
