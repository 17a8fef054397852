// The in-game menu: Escape back to the game, windows that take the Escape,
// savegame slots that load only what exists and save anywhere, and the
// confirmations of quitting.
#include "core/IngameMenu.h"

#include "core/GUIObject.h"
#include "core/GUI_Button.h"
#include "core/GUI_Window.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Music.h"
#include "core/VirtualGraphics.h"
#include "loading/ModInfo.h"
#include "loading/Settings.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "types/ResetData.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the menu inside the real state machine, on a scripted clock and in a temporary game folder
// that holds no savegames. Each test begins with the menu open, entered from Game, and drives it
// by injected input and whole iterations.
class IngameMenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previousFolder_ = GetGameFolder();
        std::string pattern = (fs::temp_directory_path() / "kv-ingame-XXXXXX").string();
        // mkdtemp writes the generated name over the X characters in place, so root_ can only be
        // taken from pattern afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        SetGameFolder(root_);
        SetDefaultSettings();
        System.StrictIni = 0;
        ResetData();
        ClearWorld();
        GameState::ResetMachine();
        ResetInput();
        ResetInputSnapshot();
        VirtualScaleX = VirtualScaleY = 1.0;
        now_ = 1'000'000;
        // The clock reads now_ through this, so TearDown has to detach it before the fixture is
        // destroyed.
        SetClockSource([this] { return now_; });
        ASSERT_TRUE(OpenLog());
        savedCurrent_ = CurrentMod;
        CurrentMod = std::make_shared<ModInfo>();
        savedWriter_ = SaveGame;
        // Saving is replaced by a recorder that reports success, so the tests see the chosen file
        // and title without a file being written.
        SaveGame = [this](const std::string& file, const std::string& title) -> uint8_t {
            saved_.push_back(file + "|" + title);
            return 1;
        };
        // The menu is entered by way of Game, as in play. Its buttons exist as soon as this is
        // done, without a frame in between.
        GameState::SetState(GameState::Game);
        GameState::SetState(GameState::IngameMenu);
    }
    void TearDown() override {
        GameState::LeaveIngameMenu();
        GameState::ResetMachine();
        GUIObject::ResetGUI();
        // The menus ran the music manager on this test's clock: back to its start.
        Music::Stop();
        Music::MusicFadeLevel = 1.0f;
        Music::MusicFadeStart = 0;
        Music::MusicSilenceTimer = 0;
        Music::MusicNextIndex = Music::MusicLastStarted = -1;
        SaveGame = savedWriter_;
        CurrentMod = savedCurrent_;
        SetClockSource(nullptr);
        ResetInput();
        ResetInputSnapshot();
        CloseLog();
        // The former folder is set again before the temporary one is deleted, so the game folder
        // never names a missing directory.
        SetGameFolder(previousFolder_);
        fs::remove_all(root_);
    }
    // Press and release both come before the frame, so the key counts as hit although it is no
    // longer held when the menu looks.
    void Key(uint8_t key) {
        InjectKeyDown(key);
        InjectKeyUp(key);
        Frame();
    }
    void Frame() {
        now_ += 20;
        GameState::Run();
    }
    // Press and release get a frame each, so the widget sees the button down in one iteration and
    // up in the next. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Click(const std::shared_ptr<GUIObject>& widget) {
        ASSERT_TRUE(widget);
        InjectMouseMove(widget->GetScreenX() + widget->GetPixelWidth() / 2,
                        widget->GetScreenY() + widget->GetPixelHeight() / 2);
        InjectMouseDown(1);
        Frame();
        InjectMouseUp(1);
        Frame();
    }

    std::string root_;
    int32_t now_ = 0;
    std::vector<std::string> saved_;

  private:
    std::string previousFolder_;
    std::shared_ptr<ModInfo> savedCurrent_;
    std::function<uint8_t(const std::string&, const std::string&)> savedWriter_;
};

TEST_F(IngameMenuTest, SixButtonsAndEscapeReturnsToTheGame) {
    const float ys[] = {33.75f, 40.25f, 46.75f, 53.25f, 59.75f, 66.25f};
    for (size_t i = 0; i < 6; ++i) {
        ASSERT_TRUE(IngameMenuUI.Buttons[i]);
        EXPECT_FLOAT_EQ(IngameMenuUI.Buttons[i]->Y, ys[i]);
    }
    EXPECT_FALSE(IngameMenuUI.Buttons[0]->ClickSound);
    Key(27);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    // Leaving the menu also lets go of its buttons, so no widget is left over in the game.
    EXPECT_FALSE(IngameMenuUI.Buttons[0]);
}

TEST_F(IngameMenuTest, EscapeWithTheLoadWindowOpenOnlyClosesIt) {
    Click(IngameMenuUI.Buttons[1]);
    ASSERT_TRUE(IngameMenuUI.Load.Window);
    // The fresh folder holds no savegame, so the fifth slot cannot be loaded.
    EXPECT_EQ(IngameMenuUI.Load.Slots[4]->Disabled, 1);
    // One more iteration runs with the window open; after it the menu's own buttons are disabled
    // and cannot be clicked behind the window.
    Frame();
    EXPECT_EQ(IngameMenuUI.Buttons[0]->Disabled, 1);
    Key(27);
    // The window used up the Escape. Had the menu seen it as well, the state would now be Game.
    EXPECT_FALSE(IngameMenuUI.Load.Window);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
}

TEST_F(IngameMenuTest, AnEmptySlotIsWritableInTheSaveWindowAndTheMenuStays) {
    Click(IngameMenuUI.Buttons[2]);
    ASSERT_TRUE(IngameMenuUI.Save.Window);
    EXPECT_EQ(IngameMenuUI.Save.Slots[6]->Disabled, 0);
    Click(IngameMenuUI.Save.Slots[6]);
    // Slots count from 0 and files from 1, so slot 6 writes savegame7.ini. The title after the bar
    // is empty.
    EXPECT_EQ(saved_, std::vector<std::string>{"savegame7.ini|"});
    EXPECT_FALSE(IngameMenuUI.Save.Window);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
}

TEST_F(IngameMenuTest, ACloseRequestAsksAndASecondOneQuits) {
    InjectCloseRequest();
    Frame();
    ASSERT_TRUE(IngameMenuUI.EndGame.Window);
    // The first request only opens the confirmation; nothing is marked for quitting until a second
    // one arrives while it is open.
    EXPECT_FALSE(GameState::QuitRequested());
    InjectCloseRequest();
    Frame();
    EXPECT_TRUE(GameState::QuitRequested());
}

TEST_F(IngameMenuTest, NoInAConfirmationClosesItAndTheMenuStays) {
    Click(IngameMenuUI.Buttons[4]);
    ASSERT_TRUE(IngameMenuUI.MainMenu.Window);
    Click(IngameMenuUI.MainMenu.No);
    EXPECT_FALSE(IngameMenuUI.MainMenu.Window);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
}

} // namespace
