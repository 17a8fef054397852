// The in-game menu: Escape back to the game, windows that take the Escape,
// savegame slots that load only what exists and save anywhere, and the
// confirmations of quitting.
#include "app/IngameMenu.h"

#include "app/GameStateHandlers.h"
#include "audio/Music.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Window.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "world/World.h"

#include "MenuTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class IngameMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SetUpMenuWorld("kv-ingame"));
        savedCurrent_ = CurrentMod;
        CurrentMod = std::make_shared<ModInfo>();
        savedWriter_ = SaveGame;
        SaveGame = [this](const std::string& file, const std::string& title) -> uint8_t {
            saved_.push_back(file + "|" + title);
            return 1;
        };
        GameState::SetState(GameState::Game);
        GameState::SetState(GameState::IngameMenu);
    }
    void TearDown() override {
        GameStateHandlers::LeaveIngameMenu();
        SaveGame = savedWriter_;
        CurrentMod = savedCurrent_;
        TearDownMenuWorld();
    }

    std::vector<std::string> saved_;

  private:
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
    EXPECT_FALSE(IngameMenuUI.Buttons[0]);
}

TEST_F(IngameMenuTest, EscapeWithTheLoadWindowOpenOnlyClosesIt) {
    Click(IngameMenuUI.Buttons[1]);
    ASSERT_TRUE(IngameMenuUI.Load.Window);
    EXPECT_EQ(IngameMenuUI.Load.Slots[4]->Disabled, 1);
    Frame();
    EXPECT_EQ(IngameMenuUI.Buttons[0]->Disabled, 1);
    Key(27);
    EXPECT_FALSE(IngameMenuUI.Load.Window);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
}

TEST_F(IngameMenuTest, AnEmptySlotIsWritableInTheSaveWindowAndTheMenuStays) {
    Click(IngameMenuUI.Buttons[2]);
    ASSERT_TRUE(IngameMenuUI.Save.Window);
    EXPECT_EQ(IngameMenuUI.Save.Slots[6]->Disabled, 0);
    Click(IngameMenuUI.Save.Slots[6]);
    EXPECT_EQ(saved_, std::vector<std::string>{"savegame7.ini|"});
    EXPECT_FALSE(IngameMenuUI.Save.Window);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
}

TEST_F(IngameMenuTest, ACloseRequestAsksAndASecondOneQuits) {
    InjectCloseRequest();
    Frame();
    ASSERT_TRUE(IngameMenuUI.EndGame.Window);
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
