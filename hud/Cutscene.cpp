#include "hud/Cutscene.h"

#include "core/GameState.h"
#include "core/Input.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/Input.h"

TListArray<CutsceneGfx> CutsceneGfx::List(15);
TListArray<CutsceneSfx> CutsceneSfx::List(15);

int32_t Cutscene::Current = -1;
int32_t Cutscene::CurrentLine = 0;
int32_t Cutscene::LineClock = 0;
int32_t Cutscene::Queued = -1;

namespace {
// The viewport a cutscene found when it started, in display pixels, so that
// restoring it gives back exactly what was there; the cutscene may change it
// freely.
int32_t SavedViewport[4] = {0, 0, 0, 0};
} // namespace

void Cutscene::Start(int32_t index) {
    if (Current != -1) End();
    Current = index;
    CurrentLine = 0;
    LineClock = Millisecs();
    GetViewport(SavedViewport[0], SavedViewport[1], SavedViewport[2], SavedViewport[3]);
    GameState::SetState(GameState::CutsceneState);
}

uint8_t Cutscene::End() {
    if (Current == -1) return 0;
    Current = -1;
    CurrentLine = 0;
    LineClock = 0;
    SetClsColor(0, 0, 0);
    for (int32_t i = 0; i < CutsceneGfx::List.ItemCount; ++i)
        if (auto& gfx = CutsceneGfx::List.Items[static_cast<size_t>(i)]) gfx->Removed = 1;
    CutsceneGfx::List.Clear();
    for (int32_t i = 0; i < CutsceneSfx::List.ItemCount; ++i)
        if (auto& sfx = CutsceneSfx::List.Items[static_cast<size_t>(i)]) sfx->Removed = 1;
    CutsceneSfx::List.Clear();
    SetViewport(SavedViewport[0], SavedViewport[1], SavedViewport[2], SavedViewport[3]);
    GameState::SetState(PreviousGameState);
    if (Queued != -1) {
        const int32_t next = Queued;
        Queued = -1;
        Start(next);
    }
    return 1;
}

int32_t Cutscene::GetQueued() {
    return Queued;
}

void Cutscene::SetQueued(int32_t index) {
    Queued = index;
}

void Cutscene::Update() {
    if (Current == -1) return;
    // The script's columns ("Abortable", the lines) arrive with the CUTSCENE
    // block; until then every cutscene can be skipped.
    if (GetKeyHit(27) != 0 || TakeCloseRequest()) {
        SetKeyHit(27, 0);
        End();
    }
}

void Cutscene::Reset() {
    Current = -1;
    CurrentLine = 0;
    LineClock = 0;
    Queued = -1;
    CutsceneGfx::List.Clear();
    CutsceneSfx::List.Clear();
}
