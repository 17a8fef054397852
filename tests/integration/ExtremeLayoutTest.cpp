// The settings that reach the layout of the menus and the loading screen, each
// at the extremes data can give it (the largest and smallest integer, 0, -1):
// the sample game shows both menus with every window and the loading screen,
// and the sanitizers find no overflow on the way.
#include "app/GameStateHandlers.h"
#include "app/IngameMenu.h"
#include "app/MainMenu.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "gamedata/ParserVars.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/StyleBlock.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"

#include "BuiltGameCopy.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class ExtremeLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.Enter("kv-extreme-layout"));
        std::ifstream in(game_.Root() / "system.ini", std::ios::binary);
        systemIni_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ModList.clear();
        CurrentMod.reset();
        GameState::ResetMachine();
        ResetInput();
        SetClockSource([this] { return now_; });
        ScriptMessageBoxAnswers({});
    }
    void TearDown() override {
        GameState::ResetMachine();
        GUIObject::ResetGUI();
        ModList.clear();
        CurrentMod.reset();
        ScenInfo::ForgetCurrent();
        SetClockSource(nullptr);
        ResetInput();
        CloseLog();
        game_.Leave();
    }

    // Start-up and the menu phase as the program runs them, with the main loop
    // (and so the loading screen) running for every line.
    void Activate(const std::string& systemIniExtra) {
        // Frames as fast as they come, not paced to the screen, in a small window:
        // the layout is the virtual size's, the pixels are only the renderer's work.
        std::ofstream(game_.Root() / "system.ini", std::ios::binary)
            << systemIni_ << "GlobalFlipMode=0\nGfxWidth=200\nGfxHeight=150\n"
            << systemIniExtra << "\n";
        ModList.clear();
        CurrentMod.reset();
        SetDefaultSettings();
        LoadSystemIni();
        System.StrictIni = 0;
        OpenLog();
        ModInfo::ScanMods();
        ASSERT_EQ(ModInfo::Load(nullptr, 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(CurrentGameState, GameState::MainMenu);
    }

    void Frame() {
        now_ += 20;
        GameState::Run();
    }
    // A click as the menus see it: a button that reports one click at the next frame.
    void Press(const std::shared_ptr<GUI_Button>& button) {
        ASSERT_TRUE(button);
        button->ClicksLeft = 1;
        Frame();
        Frame();
    }
    void Escape() {
        InjectKeyDown(27);
        InjectKeyUp(27);
        Frame();
    }

    // Both menus with each of their windows, and the loading screen at a few stages.
    void ShowEverything() {
        GameState::SetState(GameState::MainMenu);
        Frame();
        for (size_t i = 1; i < MainMenuUI.Buttons.size(); ++i) {
            Press(MainMenuUI.Buttons[i]);
            Escape();
        }
        for (int32_t done : {0, 1, 500, 1000}) {
            GamedataLinesDone = done;
            GamedataLinesTotal = 1000;
            LoadingDrawnPermille = -1;
            GameStateHandlers::LoadingFrame();
        }
        GameState::SetState(GameState::Game);
        GameState::SetState(GameState::IngameMenu);
        Frame();
        for (size_t i = 1; i < IngameMenuUI.Buttons.size(); ++i) {
            Press(IngameMenuUI.Buttons[i]);
            Escape();
        }
        GameState::SetState(GameState::MainMenu);
    }

    int32_t now_ = 1'000'000;
    std::string systemIni_;

  private:
    BuiltGameCopy game_;
};

// One test per extreme, so they run side by side.
class ExtremeStyleTest : public ExtremeLayoutTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ExtremeStyleTest, EveryLayoutKeyOfTheStyleBlock) {
    ASSERT_NO_FATAL_FAILURE(Activate(""));
    const StyleSettings loaded = Style;
    const char* keys[] = {
        "WindowShadowDist",     "WindowCaptionSpacing", "WindowCloseWidth",      "WindowCloseHeight",
        "DefaultTextSpacing",   "ButtonTextSpacing",    "TextAreaTextSpacing",   "TextAreaScrollWidth",
        "TextAreaScrollHeight", "TextAreaScrollDelay",  "TextAreaYOffset",       "LoadingbarStep",
        "OptionsbarStep",       "MouseoverTextXOffset", "MouseoverTextYOffset",  "CargoCellSize",
        "CargoAmmoBarSize",     "CargoAmmoBarSpacing",  "CargoAmmoImageXOffset", "CargoAmmoImageYOffset",
        "MainMenuBGStretch",    "IngameMenuBGStretch"};
    for (const char* key : keys) {
        const std::string line = std::string(key) + "=" + std::to_string(GetParam());
        SCOPED_TRACE(line);
        ParserVars vars;
        KeySeenFlags seen{};
        ParseStyleLine(line, 2, vars, seen);
        ShowEverything();
        Style = loaded;
    }
}

// The virtual size of "system.ini", through a whole activation with its loading screen.
TEST_P(ExtremeStyleTest, TheVirtualSize) {
    for (const char* key : {"GfxVirtualWidth", "GfxVirtualHeight"}) {
        const std::string line = std::string(key) + "=" + std::to_string(GetParam());
        SCOPED_TRACE(line);
        ASSERT_NO_FATAL_FAILURE(Activate(line));
        ShowEverything();
    }
}

INSTANTIATE_TEST_SUITE_P(Extremes, ExtremeStyleTest, ::testing::Values(INT_MAX, INT_MIN, 0, -1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == INT_MAX   ? std::string("IntMax")
                                    : info.param == INT_MIN ? std::string("IntMin")
                                    : info.param == 0       ? std::string("Zero")
                                                            : std::string("MinusOne");
                         });

} // namespace
