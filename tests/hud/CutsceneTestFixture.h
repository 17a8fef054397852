// Shared set-up of the cutscene tests: an empty cutscene table, no cutscene
// running, a scripted millisecond clock and input, a game folder of its own
// with its log (GameFolderTest), and an 800 x 600 virtual screen for drawing
// (recorded; no display is needed).
#pragma once

#include "core/GameState.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "hud/Cutscene.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/DrawRecorder.h"
#include "platform/Files.h"
#include "platform/Font.h"
#include "platform/Image.h"
#include "platform/Input.h"

#include "loading/GameFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

class CutsceneTest : public GameFolderTest {
  protected:
    void SetUp() override {
        System = SystemSettings{};
        General = GeneralSettings{};
        Style = StyleSettings{};
        GameFolderTest::SetUp();
        Cutscene::SetTypeCount(0, 1);
        Cutscene::Reset();
        GameState::ResetMachine();
        // The other states do nothing here: a cutscene returns to the game state.
        for (uint8_t state : kOtherStates)
            savedHandlers_[state] = GameState::SetHandlers(state, {});
        CurrentGameState = PreviousGameState = GameState::Game;
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        VirtualScaleX = VirtualScaleY = 1.0;
        SetViewport(0, 0, 800, 600);
        fTimeMult = 1;
        now = 1'000'000;
        SetClockSource([this] { return now; });
    }
    void TearDown() override {
        Cutscene::Reset();
        for (uint8_t state : kOtherStates)
            GameState::SetHandlers(state, savedHandlers_[state]);
        GameState::ResetMachine();
        Cutscene::SetTypeCount(0, 1);
        SetClockSource(nullptr);
        ResetInput();
        ResetInputSnapshot();
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        ResetDrawState();
        GameFolderTest::TearDown();
    }

    // A new cutscene with that script; its index.
    int32_t AddCutscene(const std::string& id, std::vector<std::string> script, uint8_t abortable = 0) {
        Cutscene::AddType(id);
        CutsceneRow& row = Cutscene::Types.back();
        row.Script = std::move(script);
        row.Abortable = abortable;
        return Cutscene::TypeCount() - 1;
    }
    // A picture resource of a cutscene; the new resource to fill in.
    CutsceneGfxResource& AddGfx(int32_t cutscene, const std::string& name) {
        const int32_t n = Cutscene::GfxResourceCount(cutscene);
        Cutscene::SetGfxResourceCount(cutscene, n + 1);
        CutsceneGfxResource& res = Cutscene::Types[static_cast<size_t>(cutscene)].GfxResources.back();
        res.Name = name;
        return res;
    }
    CutsceneSfxResource& AddSfx(int32_t cutscene, const std::string& name) {
        const int32_t n = Cutscene::SfxResourceCount(cutscene);
        Cutscene::SetSfxResourceCount(cutscene, n + 1);
        CutsceneSfxResource& res = Cutscene::Types[static_cast<size_t>(cutscene)].SfxResources.back();
        res.Name = name;
        return res;
    }
    // A plain image of that size.
    static ImagePtr Picture(int width, int height) {
        ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(width, height, 200, 100, 50)}, 0);
        image->SetHandle(width / 2.0f, height / 2.0f);
        return image;
    }
    // DejaVu Sans from the system's fonts (a dependency of the build), one object per size.
    static FontPtr TestFont(int size = 14) {
        static std::map<int, FontPtr> fonts;
        FontPtr& font = fonts[size];
        if (!font) {
            std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            font = TImageFont::FromBytes(bytes, size);
        }
        return font;
    }
    // One cutscene frame after ms more milliseconds, with this iteration's key hits.
    uint8_t Frame(int32_t ms = 0) {
        now += ms;
        UpdateKeyHits();
        return Cutscene::Update();
    }
    // The log lines that report script errors.
    std::vector<std::string> ErrorLines() {
        std::vector<std::string> errors;
        for (const std::string& line : LogLines())
            if (line.rfind("ERROR: ", 0) == 0) errors.push_back(line);
        return errors;
    }

    int32_t now = 0;

  private:
    static constexpr uint8_t kOtherStates[] = {GameState::Start, GameState::Game, GameState::Loading,
                                               GameState::MainMenu, GameState::IngameMenu};
    GameState::Handlers savedHandlers_[GameState::StateCount];
};
