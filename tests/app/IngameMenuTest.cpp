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
#include "frame/World.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "gui/GUI_Window.h"
#include "hud/Cutscene.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SaveGame.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "types/ShipClassTypes.h"
#include "world/GameObject.h"

#include "MenuTestFixture.h"
#include "support/GameProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
        savedWriter_ = SaveSlotWriter;
        SaveSlotWriter = [this](const std::string& file, const std::string& title) -> uint8_t {
            saved_.push_back(file + "|" + title);
            return 1;
        };
        GameState::SetState(GameState::Game);
        GameState::SetState(GameState::IngameMenu);
    }
    void TearDown() override {
        GameStateHandlers::LeaveIngameMenu();
        SaveSlotWriter = savedWriter_;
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

// With the real writer the slot's file is written and the save window, opened
// again, shows its title.
TEST_F(IngameMenuTest, ASaveSlotWritesTheSavegameAndShowsItsTitleAfterwards) {
    SaveSlotWriter = &SaveGame;
    ScriptWallClock(2026, 12, 16, 3, 7);
    ScenInfo::ForgetCurrent();
    CurrentScenario = std::make_shared<ScenInfo>();
    CurrentScenario->ScenName = "First Light";
    Click(IngameMenuUI.Buttons[2]);
    Click(IngameMenuUI.Save.Slots[2]);
    EXPECT_FALSE(IngameMenuUI.Save.Window);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(root_) / "Savegames" / "savegame3.ini"));
    Click(IngameMenuUI.Buttons[2]);
    ASSERT_TRUE(IngameMenuUI.Save.Window);
    EXPECT_EQ(IngameMenuUI.Save.Slots[2]->Caption, "First Light - 16.12.26, 03:07");
    CurrentScenario.reset();
    SetWallClockSource(nullptr);
}

// A savegame cut before its map's end is refused and the menu stays over the
// running world; a whole one replaces the world and the game goes on.
TEST_F(IngameMenuTest, ASlotLoadsAWholeSavegameOnly) {
    std::filesystem::create_directories(std::filesystem::path(root_) / "Savegames");
    std::ofstream(std::filesystem::path(root_) / "Savegames" / "savegame1.ini")
        << "[SAVEGAME=Whole]\n[MAP=m]\nRESETGAME\n[/MAP]\n";
    std::ofstream(std::filesystem::path(root_) / "Savegames" / "savegame2.ini")
        << "[SAVEGAME=Cut]\n[MAP=m]\nRESETGAME\n";
    auto running = std::make_shared<GameObject>();
    GameObject::Join(running);
    const int32_t objects = GameObject::AllObjectList.ItemCount;
    Click(IngameMenuUI.Buttons[1]);
    ASSERT_TRUE(IngameMenuUI.Load.Window);
    EXPECT_EQ(IngameMenuUI.Load.Slots[1]->Caption, "Cut");
    Click(IngameMenuUI.Load.Slots[1]);
    EXPECT_FALSE(IngameMenuUI.Load.Window);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
    EXPECT_EQ(running->Removed, 0);
    EXPECT_EQ(GameObject::AllObjectList.ItemCount, objects);
    Click(IngameMenuUI.Buttons[1]);
    Click(IngameMenuUI.Load.Slots[0]);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    EXPECT_EQ(running->Removed, 1);
}

// A save that cannot be written (its folder is a file) and a savegame cut
// short tell the player the log's line in an OK box, and the menu stays; a
// save that works shows no box.
TEST_F(IngameMenuTest, AFailedSaveOrARefusedLoadShowsTheLogsLineAndTheMenuStays) {
    SaveSlotWriter = &SaveGame;
    const std::filesystem::path folder = std::filesystem::path(root_) / "Savegames";
    struct Case {
        const char* Name;
        bool Save;
        const char* Shown; // the start of the box's text, "" for no box
    };
    const Case cases[] = {
        {"a save into a folder that is a file", true, "ERROR: Can't write savegame '"},
        {"a cut savegame", false, "WARNING: Can't load Savegame. File not found or incomplete."},
        {"a save that works", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(folder);
        if (std::string(c.Shown).empty()) {
            std::filesystem::create_directories(folder);
        } else if (c.Save) {
            std::ofstream(folder) << "not a folder";
        } else {
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "savegame1.ini") << "[SAVEGAME=Cut]\n[MAP=m]\nRESETGAME\n";
        }
        ScriptMessageBoxAnswers({true});
        Click(IngameMenuUI.Buttons[c.Save ? 2 : 1]);
        SlotWindowWidgets& slots = c.Save ? IngameMenuUI.Save : IngameMenuUI.Load;
        ASSERT_TRUE(slots.Window);
        Click(slots.Slots[0]);
        EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
        ASSERT_TRUE(IngameMenuUI.Buttons[0]) << "the menu stays";
        if (std::string(c.Shown).empty()) {
            EXPECT_TRUE(ShownMessageBoxTexts().empty());
            EXPECT_TRUE(std::filesystem::is_regular_file(folder / "savegame1.ini"));
        } else {
            ASSERT_EQ(ShownMessageBoxTexts().size(), 1u);
            EXPECT_THAT(ShownMessageBoxTexts()[0], ::testing::StartsWith(c.Shown));
            EXPECT_EQ(ShownMessageBoxTexts()[0], LastLogLine().substr(LastLogLine().find_first_not_of(". ")))
                << "the log's own line";
        }
        Frame();
    }
    std::filesystem::remove_all(folder);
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

// A station's event may start a cutscene again as soon as it ends: the close
// request that aborts it must still reach the player, in the same frame, and
// the event may not bring back what he has just aborted.
TEST_F(IngameMenuTest, ACloseRequestThatEndsACutsceneAsksAtOnce) {
    struct NoCutscenesAfter {
        ~NoCutscenesAfter() {
            Cutscene::Reset();
            Cutscene::SetTypeCount(0, 1);
        }
    } after;
    Cutscene::AddType("nag");
    Cutscene::Types.back().Script = {"Wait 100000"};
    Cutscene::Types.back().Abortable = 1;
    const int32_t nag = Cutscene::TypeCount() - 1;
    GameState::SetState(GameState::Game);
    ASSERT_EQ(Cutscene::Start(nag), 1);
    ASSERT_EQ(CurrentGameState, GameState::CutsceneState);
    Cutscene::SetQueued(nag);
    InjectCloseRequest();
    Frame();
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(Cutscene::GetQueued(), -1) << "nothing comes between the request and its answer";
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
    EXPECT_TRUE(IngameMenuUI.EndGame.Window) << "the quit question is open";
    EXPECT_TRUE(Cutscene::AbortedJustNow(nag));
    now_ += 980;
    EXPECT_TRUE(Cutscene::AbortedJustNow(nag));
    now_ += 20;
    EXPECT_FALSE(Cutscene::AbortedJustNow(nag)) << "a second later it may come again";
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

// Restart, confirmed: the current scenario's world again, else the start
// scenario's, else the main menu with every data reset.
struct RestartCase {
    const char* Name;
    bool Current;       // the game runs a scenario
    bool StartScenario; // StartScenario names a scenario of the mod
    int State;
    const char* LogLine; // "" for none
    int32_t ShipClasses; // rows after the restart: the map's, or none after the reset
};

class IngameRestartTest : public IngameMenuTest, public ::testing::WithParamInterface<RestartCase> {
  protected:
    void TearDown() override {
        ModList.clear();
        ScenInfo::ForgetCurrent();
        ResetData();
        IngameMenuTest::TearDown();
    }
};

TEST_P(IngameRestartTest, GoesToTheFirstThatExists) {
    const RestartCase& c = GetParam();
    std::filesystem::create_directories(std::filesystem::path(root_) / "Scenarios" / "rim");
    std::ofstream(std::filesystem::path(root_) / "system.ini")
        << "StrictIni=0\nAudioDriver=None\nGfxWidth=160\nGfxHeight=120\nGlobalFlipMode=0\n";
    std::ofstream(std::filesystem::path(root_) / "Scenarios" / "rim" / "map.ini")
        << "[SHIPCLASS=FromTheMap]\n";
    auto rim = std::make_shared<ScenInfo>();
    rim->ScenName = "Deep Rim";
    rim->ScenFile = "Scenarios/rim/map.ini";
    CurrentMod->ScenarioList = {rim};
    ModList = {CurrentMod};
    if (c.Current) CurrentScenario = rim;
    General.StartScenario = c.StartScenario ? "deep rim" : "Nowhere";
    ShipClassTypes::AddType("FromTheGame");

    Click(IngameMenuUI.Buttons[3]);
    ASSERT_TRUE(IngameMenuUI.Restart.Window);
    Click(IngameMenuUI.Restart.Yes);
    EXPECT_EQ(CurrentGameState, c.State);
    std::vector<std::string> lines;
    ReadTextFileLines("logfile.txt", lines);
    for (const char* line : {"ReloadCurrentScenario", "ReloadStartScenario"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), std::string(c.LogLine) == line ? 1 : 0)
            << line;
    // The game data stay for a scenario's restart; the main menu resets them.
    EXPECT_EQ(ShipClassTypes::TypeCount(), c.ShipClasses);
}

INSTANTIATE_TEST_SUITE_P(
    IngameMenuTest, IngameRestartTest,
    ::testing::Values(RestartCase{"CurrentScenario", true, true, GameState::Game, "ReloadCurrentScenario", 2},
                      RestartCase{"StartScenario", false, true, GameState::Game, "ReloadStartScenario", 2},
                      RestartCase{"MainMenuWithTheDataReset", false, false, GameState::MainMenu, "", 0}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.Name); });

} // namespace
