// The application state machine: state changes with their handlers and log
// frames, one main-loop iteration, cutscenes started, queued and ended, and the
// world preparation of a new game.
#include "app/GameStateHandlers.h"

#include "audio/Music.h"
#include "core/Input.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "hud/Cutscene.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "world/BGStaticLayer.h"
#include "world/Camera.h"
#include "world/FloatText.h"
#include "world/Player.h"
#include "world/World.h"

#include "platform/Display.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Each test works in its own temporary folder with a fresh log, and reads results back from that
// log and from the global state. That state outlives a test, so it is reset on both sides.
class GameStateTest : public ::testing::Test {
  protected:
    // The log opens last, so nothing the resets might write can show up in LogLines. The folder
    // has to exist before that, and root_ keeps its path for the tests that create or delete files
    // directly.
    void SetUp() override {
        folder_.emplace("kv-state-");
        ASSERT_TRUE(folder_->Made());
        root_ = folder_->Root().string();
        SetDefaultSettings();
        System.StrictIni = 0;
        ResetData();
        ClearWorld();
        RemoveAllPlayersAndCameras();
        Cutscene::Reset();
        GameState::ResetMachine();
        ResetInput();
        ResetInputSnapshot();
        ASSERT_TRUE(OpenLog());
    }
    // The log is closed before the folder goes, since the folder holds the open logfile.txt.
    void TearDown() override {
        Cutscene::Reset();
        GameState::ResetMachine();
        RemoveAllPlayersAndCameras();
        CloseLog();
        folder_.reset();
    }
    // The log lines after the header, with the heap figure of memory lines masked.
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        ReadTextFileLines("logfile.txt", lines);
        if (!lines.empty()) lines.erase(lines.begin());
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        // The prefix has 8 characters and the suffix 16, so a size above 24 means at least one
        // character of figure between them. It also keeps size() - 16 from wrapping below zero on
        // short lines.
        for (std::string& line : lines)
            if (line.rfind("Memory: ", 0) == 0 && line.size() > 24 &&
                line.compare(line.size() - 16, 16, " bytes allocated") == 0)
                line = "Memory: N bytes allocated";
        return lines;
    }
    // The stream is a temporary, so the file is written and closed by the end of the statement and
    // can be seen at once.
    void Touch(const std::string& name) { std::ofstream(std::filesystem::path(root_) / name) << "x"; }

    std::string root_;

  private:
    std::optional<TempGameFolder> folder_;
};

// Must stay equal to the text LogLines puts in place of a memory line, or the frame comparisons
// fail.
const std::string kMem = "Memory: N bytes allocated";

TEST_F(GameStateTest, SetStateClearsQuitFlagOnEveryCallAndRunsNoHandlerForTheCurrentState) {
    // The reset machine is already in Start, so the SetState below changes no state. It must clear
    // the quit request all the same, and write no banner.
    GameState::RequestQuit();
    EXPECT_TRUE(GameState::QuitRequested());
    EXPECT_EQ(GameState::SetState(GameState::Start), GameState::Start);
    EXPECT_FALSE(GameState::QuitRequested());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(GameStateTest, LoadingIsFramedInTheLogAndCountsItsLines) {
    GameState::SetState(GameState::Loading);
    // Set while Loading is current, because the count is written on leaving it, between "###" and
    // the closing rule. A closing rule is as wide as its banner: 18 + 1 + 7 + 1 + 18 = 45 for
    // Loading, 42 for Game, 48 for IngameMenu.
    GamedataLinesInterpreted = 17;
    GameState::SetState(GameState::Game);
    GameState::SetState(GameState::IngameMenu);
    GameState::SetState(GameState::Game);
    const std::vector<std::string> expected = {
        " ",
        "################## Loading ##################",
        kMem,
        "###",
        "17 lines interpreted.",
        std::string(45, '#'),
        " ",
        "################## Game ##################",
        kMem,
        std::string(42, '#'),
        " ",
        "################## IngameMenu ##################",
        kMem,
        std::string(48, '#'),
        " ",
        "################## Game ##################",
        kMem,
    };
    EXPECT_EQ(LogLines(), expected);
    EXPECT_EQ(PreviousGameState, GameState::IngameMenu);
}

TEST_F(GameStateTest, StartPassesAtOnceToTheMainMenuAndItsIntroCutscene) {
    CutsceneTypes::AddType("Intro");
    General.MenuIntro = 1;                                              // cutscene index + 1
    EXPECT_EQ(GameState::SetState(GameState::Start), GameState::Start); // already current: nothing runs
    // Leaves Start first, so that the next call is a real change into it.
    GameState::SetState(GameState::Loading);
    // SetState returns the state finally reached, not the one asked for: Start leads to MainMenu,
    // whose intro leads to the cutscene. That is why the previous state is MainMenu and not Start.
    EXPECT_EQ(GameState::SetState(GameState::Start), GameState::CutsceneState);
    EXPECT_EQ(PreviousGameState, GameState::MainMenu);
    EXPECT_EQ(Cutscene::Current, 0);
    const std::vector<std::string> lines = LogLines();
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    const std::vector<std::string> expected = {
        " ", "################## MainMenu ##################",        kMem, std::string(46, '#'),
        " ", "################## Cutscene: Intro ##################", kMem,
    };
    EXPECT_EQ(tail, expected);

    // The cutscene's own end returns to the main menu.
    EXPECT_EQ(Cutscene::End(), 1);
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(LogLines().back(), kMem); // the main menu's banner again after "###...#"
}

TEST_F(GameStateTest, AStateChangeDuringACutsceneEndsItWithoutASecondChange) {
    CutsceneTypes::AddType("Intro");
    GameState::SetState(GameState::MainMenu);
    Cutscene::Start(0);
    ASSERT_EQ(CurrentGameState, GameState::CutsceneState);
    // The cutscene is ended from inside the state change, so its end must not go back to the main
    // menu as Cutscene::End does when called on its own.
    EXPECT_EQ(GameState::SetState(GameState::Loading), GameState::Loading);
    EXPECT_EQ(Cutscene::Current, -1);
    // The previous state reads Loading too, so it does not tell here that a cutscene was left.
    EXPECT_EQ(PreviousGameState, GameState::Loading);
    const std::vector<std::string> lines = LogLines();
    // Four lines are enough to show that no main menu banner stands between the cutscene's closing
    // rule and Loading's banner. That rule is 38 + 5 = 43 wide, counting only "Intro", while the
    // opening banner with "Cutscene: " is 53.
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    const std::vector<std::string> expected = {std::string(43, '#'), " ",
                                               "################## Loading ##################", kMem};
    EXPECT_EQ(tail, expected);
}

TEST_F(GameStateTest, QueuedCutsceneStartsAtTheEndOfTheNextIterationOutsideACutscene) {
    CutsceneTypes::AddType("First");
    CutsceneTypes::AddType("Second");
    for (CutsceneRow& row : CutsceneTypes::Types)
        row.Script = {"Wait 100000"}; // plays on until ended
    GameState::SetState(GameState::MainMenu);
    // Queueing takes a cutscene index and changes no state by itself. Run starts it and sets the
    // queue back to -1, which means nothing is queued.
    Cutscene::SetQueued(0);
    EXPECT_EQ(GameState::Run(), GameState::CutsceneState);
    EXPECT_EQ(Cutscene::Current, 0);
    EXPECT_EQ(Cutscene::GetQueued(), -1);

    // Queued while one runs: it waits for the end of the running one.
    Cutscene::SetQueued(1);
    GameState::Run();
    EXPECT_EQ(Cutscene::Current, 0);
    // Ending the first one starts the queued one directly, with no further Run and no stop in the
    // main menu.
    Cutscene::End();
    EXPECT_EQ(Cutscene::Current, 1);
    EXPECT_EQ(CurrentGameState, GameState::CutsceneState);
    EXPECT_EQ(Cutscene::GetQueued(), -1);
}

TEST_F(GameStateTest, EscapeEndsAnAbortableCutsceneThroughItsFrame) {
    CutsceneTypes::AddType("Intro");
    CutsceneTypes::Types[0].Script = {"Wait 100000"};
    CutsceneTypes::Types[0].Abortable = 1;
    GameState::SetState(GameState::MainMenu);
    Cutscene::Start(0);
    // Press and release both come before the iteration, so Escape is already up when the
    // cutscene's frame runs. The hit must count even though the key is no longer held.
    InjectKeyDown(27);
    InjectKeyUp(27);
    GameState::Run();
    EXPECT_EQ(CurrentGameState, GameState::MainMenu);
    EXPECT_EQ(Cutscene::Current, -1);
}

TEST_F(GameStateTest, TheWorldIsPreparedOncePerLoading) {
    // The star layers share the stars of StarCount.
    const auto stars = [] {
        // Sums over all static layers, as a single layer holds only its share. Objects of other
        // types fail the cast and add nothing.
        int32_t count = 0;
        for (int32_t i = 0; i < AllBGObjectList.ItemCount; ++i)
            if (const auto layer =
                    std::dynamic_pointer_cast<BGStaticLayer>(AllBGObjectList.Items[static_cast<size_t>(i)]))
                count += layer->StarCount;
        return count;
    };
    General.StarCount = 5;
    GameState::SetState(GameState::Loading);
    GameState::SetState(GameState::Game);
    EXPECT_EQ(stars(), 5);
    // The new setting must stay without effect until a loading is followed by the game again. The
    // final sum is 10 and not 15, so the first preparation's layers do not remain beside the new
    // ones.
    General.StarCount = 10;
    GameState::SetState(GameState::IngameMenu);
    GameState::SetState(GameState::Game);
    EXPECT_EQ(stars(), 5) << "back from the menu without a loading: not prepared again";
    GameState::SetState(GameState::Loading);
    GameState::SetState(GameState::Game);
    EXPECT_EQ(stars(), 10);
}

TEST_F(GameStateTest, EnteringTheGameDelaysTheMusicUnlessComingBackFromTheMenu) {
    General.MusicStartupDelay = 3000;
    // Starting from zero lets the timer show how many delays were added: 3000 after the loading,
    // still 3000 after the menu, then 3000 + 3000 = 6000 after the cutscene. The delay is added to
    // the timer, not assigned.
    Music::MusicSilenceTimer = 0;
    GameState::SetState(GameState::Loading);
    GameState::SetState(GameState::Game);
    EXPECT_EQ(Music::MusicSilenceTimer, 3000.0f);
    GameState::SetState(GameState::IngameMenu);
    GameState::SetState(GameState::Game);
    EXPECT_EQ(Music::MusicSilenceTimer, 3000.0f);
    CutsceneTypes::AddType("Outro");
    Cutscene::Start(0);
    Cutscene::End();
    EXPECT_EQ(Music::MusicSilenceTimer, 6000.0f) << "from a cutscene it waits again";
}

TEST_F(GameStateTest, TheStartMessageFloatsInTheMiddleOfEveryCamera) {
    FloatTextTypes::AddType("Big");
    // Holds the type index + 1, so 1 selects type 0, as TypeIndex shows below.
    General.StartMsgFTType = 1;
    Language::Text[192] = "Go!";
    // The last four arguments are left, top, width and height. The odd sizes make the halving
    // visible: 401 / 2 gives 200 and 301 / 2 gives 150.
    std::shared_ptr<Camera> left = Camera::Create(0, 0, 0, 0, 0, 401, 301);
    std::shared_ptr<Camera> right = Camera::Create(0, 0, 0, 401, 11, 399, 289);
    // Entered from the menu without a loading, so the cameras stay.
    GameState::SetState(GameState::Game);
    ASSERT_EQ(left->FloatTexts.ItemCount, 1);
    ASSERT_EQ(right->FloatTexts.ItemCount, 1);
    const FloatText& a = *left->FloatTexts.Items[0];
    const FloatText& b = *right->FloatTexts.Items[0];
    EXPECT_EQ(a.TypeIndex, 0);
    EXPECT_EQ(a.Text, "Go!");
    EXPECT_EQ(a.Group, 1);
    EXPECT_FLOAT_EQ(a.X, 200.0f); // halves truncated toward zero
    EXPECT_FLOAT_EQ(a.Y, 150.0f);
    // The position includes the camera's own offset: 401 + 399 / 2 = 600 across and 11 + 289 / 2 =
    // 155 down.
    EXPECT_FLOAT_EQ(b.X, 401.0f + 199.0f);
    EXPECT_FLOAT_EQ(b.Y, 11.0f + 144.0f);
}

TEST_F(GameStateTest, TheLoadingScreenFollowsTheProgressInPerMille) {
    struct Case {
        int32_t done, total, permille;
    };
    // Rounds to the nearest per mille: 2 of 3 is 666.7 and gives 667, 1 of 2000 is exactly a half
    // and goes up to 1. A total of 0 gives 0 instead of a division. Neighbouring cases differ in
    // their result, because an unchanged progress draws no screen.
    const std::vector<Case> cases = {
        {1, 3, 333},  {2, 3, 667}, {1, 2000, 1}, {1, 4000, 0}, // a quarter per mille rounds down
        {3, 3, 1000}, {5, 0, 0},                               // nothing counted yet: nothing to show
    };
    // The steps far enough apart that the screen's pace draws each.
    int32_t now = 1'000'000;
    SetClockSource([&now] { return now; });
    GameState::SetState(GameState::Loading);
    for (const Case& c : cases) {
        now += kLoadingScreenMs;
        GamedataLinesDone = c.done;
        GamedataLinesTotal = c.total;
        GameState::Run();
        EXPECT_EQ(LoadingDrawnPermille, c.permille) << c.done << "/" << c.total;
    }
    // The clock source refers to the local variable now, so it must be taken out before the test
    // returns.
    SetClockSource(nullptr);
}

TEST_F(GameStateTest, EscapeInTheGameOpensTheIngameMenu) {
    GameState::SetState(GameState::Game);
    InjectKeyDown(27);
    InjectKeyUp(27);
    EXPECT_EQ(GameState::Run(), GameState::IngameMenu);
}

TEST_F(GameStateTest, ScreenshotsTakeTheFirstFreeNumber) {
    struct Case {
        std::vector<std::string> present;
        std::string expected;
    };
    // The lowest gap is taken, not the highest number plus one: with only Screenshot2.png present
    // the answer is 1.
    const std::vector<Case> cases = {
        {{}, "Screenshot1.png"},
        {{"Screenshot1.png", "Screenshot2.png"}, "Screenshot3.png"},
        {{"Screenshot2.png"}, "Screenshot1.png"},
        {{"screenshot1.PNG"}, "Screenshot2.png"}, // file names match in any case
    };
    for (const Case& c : cases) {
        // Each case needs a folder without the files of the one before. The log stays, as it is
        // still open.
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            if (entry.path().filename().string() != "logfile.txt") std::filesystem::remove(entry.path());
        for (const std::string& name : c.present)
            Touch(name);
        EXPECT_EQ(NextScreenshotName(), c.expected);
    }
}

// F12 as the window reports it; it reaches the platform's count when the main
// loop takes the window's events, after the iteration's snapshot.
void PushF12() {
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.state = SDL_PRESSED;
    press.key.keysym.scancode = SDL_SCANCODE_F12;
    SDL_PushEvent(&press);
    // Copying the press keeps the scancode, so only type and state need changing. SDL_PushEvent
    // copies the event into its queue, so locals are enough.
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    release.key.state = SDL_RELEASED;
    SDL_PushEvent(&release);
}

TEST_F(GameStateTest, F12SavesTheWholeDisplayUnderTheFirstFreeNumber) {
    ASSERT_TRUE(OpenDisplay(64, 48, 32, 60));
    GameState::SetState(GameState::MainMenu);
    // Takes number 1, so the grab has to be saved as Screenshot2.png.
    Touch("Screenshot1.png");
    PushF12();
    GameState::Run();
    EXPECT_EQ(LogLines().back(), "Screenshot saved: Screenshot2.png");
    std::string png;
    ASSERT_TRUE(ReadFileBytes("Screenshot2.png", png));
    // The 8-byte signature, chunk length and chunk type put the width at byte 16 and the height at
    // byte 20, ending at 23. The size check keeps these reads within the string.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Width and height of the IHDR chunk, big-endian.
    auto be32 = [&](size_t at) {
        // char may be signed; without the casts a byte above 127 would be sign-extended and spoil
        // the higher bytes.
        return (static_cast<uint8_t>(png[at]) << 24) | (static_cast<uint8_t>(png[at + 1]) << 16) |
               (static_cast<uint8_t>(png[at + 2]) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 64);
    EXPECT_EQ(be32(20), 48);

    // A grab that cannot be made is not reported as saved.
    CloseDisplay();
    PushF12();
    GameState::Run();
    EXPECT_EQ(LogLines().back(), "Screenshot failed: Screenshot3.png");
    // A failed grab leaves no file behind, so number 3 stays free.
    EXPECT_EQ(GetFileType("Screenshot3.png"), FileType::None);
}

TEST_F(GameStateTest, F12PressedBeforeTheSnapshotTakesNoScreenshot) {
    GameState::SetState(GameState::MainMenu);
    // Injected keys are in the platform's count before Run, unlike those of PushF12. The snapshot
    // takes the hit away, so the later screenshot check finds none, and the log still ends with
    // the main menu's memory line.
    InjectKeyDown(123);
    InjectKeyUp(123);
    GameState::Run();
    EXPECT_EQ(GetKeyHit(123), 1) << "the snapshot took it";
    EXPECT_EQ(LogLines().back(), kMem);
}

TEST_F(GameStateTest, RemoveAllPlayersAndCamerasEmptiesBothLists) {
    // Covers a player with a camera, a player without one and a camera that belongs to no player.
    // The local pointers keep the objects alive after the lists are emptied, so Removed can still
    // be read.
    std::shared_ptr<Player> p1 = Player::Create(nullptr);
    std::shared_ptr<Player> p2 = Player::Create(nullptr);
    p1->PlayerCamera = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    std::shared_ptr<Camera> loose = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    RemoveAllPlayersAndCameras();
    EXPECT_EQ(Player::PlayerList.ItemCount, 0);
    EXPECT_EQ(Camera::CameraList.ItemCount, 0);
    EXPECT_EQ(p1->Removed, 1);
    EXPECT_EQ(p2->Removed, 1);
    EXPECT_EQ(loose->Removed, 1);
}

} // namespace
