// One fuzz input as cutscene script lines: each line executed once, then the
// whole input played as a script for a few frames on a scripted clock.
// Shared by the libFuzzer target and by the corpus test of the normal build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AltSound.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/VirtualGraphics.h"
#include "hud/Cutscene.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/Image.h"

namespace cutscene_fuzz {

// Frames played per input; enough for waits, fades and repeats to move on.
constexpr int kFrames = 8;
// Lines taken from one input, so a huge input stays a bounded run.
constexpr size_t kMaxLines = 400;

// Runs the input. Always 0.
inline int PlayScript(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i <= size && lines.size() < kMaxLines; ++i) {
        if (i == size || data[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line.push_back(static_cast<char>(data[i]));
        }
    }

    // The other states do nothing here: the cutscene returns to the game state.
    GameState::Handlers saved[GameState::StateCount];
    for (uint8_t s = 0; s < GameState::StateCount; ++s)
        if (s != GameState::CutsceneState) saved[s] = GameState::SetHandlers(s, {});
    const uint8_t savedState = CurrentGameState, savedPrevious = PreviousGameState;
    CurrentGameState = PreviousGameState = GameState::Game;
    int32_t now = 1'000'000;
    SetClockSource([&now] { return now; });
    VirtualScaleX = VirtualScaleY = 1.0;
    // A small screen: the same drawing rules, but a tile of one unit is a few
    // thousand copies a frame instead of half a million.
    const int32_t savedWidth = System.GfxVirtualWidth, savedHeight = System.GfxVirtualHeight;
    System.GfxVirtualWidth = 160;
    System.GfxVirtualHeight = 120;
    SetViewport(0, 0, 160, 120);

    Cutscene::SetTypeCount(0, 1);
    Cutscene::AddType("fuzz");
    CutsceneRow& row = Cutscene::Types[0];
    for (const std::string& l : lines) {
        const std::string trimmed = Trim(l);
        if (!trimmed.empty()) row.Script.push_back(trimmed);
    }
    row.Abortable = 1;
    Cutscene::SetGfxResourceCount(0, 3);
    CutsceneGfxResource& pic = row.GfxResources[0];
    pic.Name = "pic";
    pic.Image = TImage::FromPixmaps({TPixmap::Filled(8, 8, 255, 255, 255)}, 0);
    pic.VertexPoints = {{0, 0}, {20, 0}, {10, 15}};
    pic.Text = {"2", "one", "two"};
    CutsceneGfxResource& tile = row.GfxResources[1];
    tile.Name = "tile";
    tile.Image = pic.Image;
    tile.Tile = 1;
    row.GfxResources[2].Name = "empty";
    row.GfxResources[2].Tile = 1;
    Cutscene::SetSfxResourceCount(0, 1);
    row.SfxResources[0].Name = "ping";

    Cutscene::Start(0);
    for (const std::string& l : lines)
        Cutscene::ExecuteLine(l);
    static const int32_t kSteps[kFrames] = {0, 1, 16, 250, 1000, 0, 5000, 100000};
    for (int frame = 0; frame < kFrames && Cutscene::Current != -1; ++frame) {
        now += kSteps[frame];
        Cutscene::Update();
        AltSound::UpdateAll();
    }

    Cutscene::Reset();
    AltSound::StopAllSfx();
    Cutscene::SetTypeCount(0, 1);
    SetClockSource(nullptr);
    ResetDrawState();
    System.GfxVirtualWidth = savedWidth;
    System.GfxVirtualHeight = savedHeight;
    for (uint8_t s = 0; s < GameState::StateCount; ++s)
        if (s != GameState::CutsceneState) GameState::SetHandlers(s, saved[s]);
    CurrentGameState = savedState;
    PreviousGameState = savedPrevious;
    return 0;
}

} // namespace cutscene_fuzz
