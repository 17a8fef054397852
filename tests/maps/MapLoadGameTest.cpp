// Maps and savegames through the loader after a real activation of the maps
// mod: the log lines of each load written by hand, the frame factor, the
// savegames a load refuses with the running game left as it was, and a map
// cut before its end line that still links its world.
#include "MapFolderTest.h"

#include "core/GameState.h"
#include "core/Log.h"
#include "loading/GamedataReader.h"
#include "loading/ScenInfo.h"
#include "types/ReputationTypes.h"
#include "world/ParticleEmitter.h"

#include <gmock/gmock.h>

namespace {

// Adds two helpers to the map folder's fixture: one writes a numbered savegame where LoadGame
// looks for it, the other cuts out the log lines that a single call produced.
class MapLoadGameTest : public MapFolderTest {
  protected:
    // The lines are joined with Windows line ends, and the number becomes part of the name: 3
    // gives savegame3.ini.
    void WriteSave(int n, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        Write("MODS/maps/Data/Savegames/savegame" + std::to_string(n) + ".ini", text);
    }
    // The log lines a call adds.
    template <class Call> std::vector<std::string> LinesOf(Call&& call) {
        const size_t before = AllLogLines().size();
        call();
        std::vector<std::string> lines = AllLogLines();
        // The lines that were there before the call are dropped by count. The minimum covers a log
        // that shrank during the call: with 10 lines before and 4 after, 4 are erased and the
        // result is empty, where erasing 10 would run past the end.
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(std::min(before, lines.size())));
        return lines;
    }
};

// A memory line's figure changes from run to run: it matches any.
::testing::Matcher<std::string> Memory() {
    // The expression has to match the whole line, so extra text before or after the figure still
    // fails.
    return ::testing::MatchesRegex("Memory: [0-9]+ bytes allocated");
}

// The savegame includes another file, which declares the reputation Fame. The log shows that file
// read twice: preloading adds the type, and loading then fills it in. The player stands inside a
// LoadOnly block for a primary load, so its presence proves which kind of load this was.
TEST_F(MapLoadGameTest, ASavegameLoadsBetweenTheLoadingAndTheGameState) {
    WriteSave(3,
              {"[SAVEGAME=Third flight]", " [INCLUDE=savegame.ini]", "[/SAVEGAME]", "[MAP=Saved]",
               "RESETGAME", "RESETSYSTEM", "Camera=Main,cam", "Bogus=1", "Camera=End", "LoadOnly=PrimaryLoad",
               "Player=p,pilot", "Camera=CAM", "Player=End", "LoadOnly=End", "[/MAP]"});
    // A known starting state is needed, because LoadGame switches states itself and their opening
    // and closing lines end up in the same log.
    GameState::SetState(GameState::MainMenu);
    const std::string path = "MODS/maps/Data/Savegames/savegame3.ini";
    std::vector<std::string> log = LinesOf([] { EXPECT_EQ(LoadGame("savegame3.ini", 0), 1); });
    // From the "LoadGame(" line to the loading state's end; the main menu's
    // closing line comes between.
    log.erase(std::find(log.begin(), log.end(), "###"), log.end());
    // The matcher is used instead of a plain comparison because the memory line varies. It still
    // fixes the number and order of the lines. The Bogus line costs a warning only, and the player
    // after it is still loaded.
    EXPECT_THAT(log,
                ::testing::ElementsAre("LoadGame(" + path + ")", std::string(46, '#'), " ",
                                       "################## Loading ##################", Memory(), " ",
                                       " PreLoading Map '" + path + "'", "  Include recognized: savegame.ini",
                                       "   Reputation added: Fame", " ", " Loading Map '" + path + "'",
                                       "  Include recognized: savegame.ini", "   Loading Reputation: Fame",
                                       "  Loading map: Saved", "   Resetting Game...",
                                       "   Resetting System...", "   Loading Camera: cam",
                                       "....WARNING: Can't understand Line 'Bogus=1'. Maybe it's broken?",
                                       "   Loading Player: pilot"));
    EXPECT_EQ(CurrentGameState, GameState::Game);
    EXPECT_EQ(CurrentMapFile, path);
    EXPECT_TRUE(ReputationTypes::TypeExists("Fame"));
    ASSERT_EQ(Player::PlayerList.ItemCount, 1);
    EXPECT_EQ(PlayerAt(0).PlayerCamera.get(), &CameraAt(0)) << "linked; the savegame is a primary load";
    ExpectNoIDsLeft();
}

// Each row names a call, its result, its log and the frame factor afterwards. Only the LoadMap
// that succeeds brings the factor to 1; preloading and failed loads keep the 3 that was set
// before.
TEST_F(MapLoadGameTest, PreLoadingLeavesTheFrameFactorAndLoadingResetsIt) {
    WriteMap("one.ini", {"[MAP=one]", "[/MAP]"});
    struct Load {
        const char* What;
        std::function<uint8_t()> Call;
        uint8_t Result;
        std::vector<std::string> Log;
        float FrameFactor;
    };
    // The second argument is the depth, which indents the heading by as many spaces and gives a
    // warning two full stops more: depth 0 has "..", depth 2 has "....". The third argument, when
    // 1, takes the name as a full path instead of one inside the mod's folder.
    const std::vector<Load> loads{
        {"a present map, preloaded",
         [] { return PreLoadMap("Maps/one.ini", 1, 0); },
         1,
         {" ", " PreLoading Map 'MODS/maps/Data/Maps/one.ini'"},
         3.0f},
        {"a present map, loaded",
         [] { return LoadMap("Maps/one.ini", 1, 0); },
         1,
         {" ", " Loading Map 'MODS/maps/Data/Maps/one.ini'", "  Loading map: one"},
         1.0f},
        {"a missing map",
         [] { return LoadMap("Maps/none.ini", 0, 0); },
         0,
         {" ", "Loading Map 'MODS/maps/Data/Maps/none.ini'", "..WARNING: Can't load Map. File not found."},
         3.0f},
        {"a relative empty name is the mod's folder, which is no file",
         [] { return PreLoadMap(" ", 2, 0); },
         0,
         {" ", "  PreLoading Map 'MODS/maps/Data/ '", "....WARNING: Can't preload Map. File not found."},
         3.0f},
        {"an empty full path is refused without a line", [] { return LoadMap(" ", 2, 1); }, 0, {}, 3.0f},
    };
    for (const Load& load : loads) {
        SCOPED_TRACE(load.What);
        // Set anew for each row, or the 1 left by the successful load would pass on to the rows
        // after it.
        fTimeMult = 3.0f;
        // The result is checked inside the lambda, so one call yields both the return value and
        // the log.
        EXPECT_EQ(LinesOf([&] { EXPECT_EQ(load.Call(), load.Result); }), load.Log);
        EXPECT_EQ(fTimeMult, load.FrameFactor);
    }
    // The last row leaves the factor at 3, which must not reach the tests that follow.
    ResetFrameTimer();
}

// Depth two shows as two spaces before the map's own line, three before its block and four before
// the camera inside it.
TEST_F(MapLoadGameTest, AScenarioMapIsReadAtDepthTwo) {
    WriteMap("scen.ini", {"[MAP=Scenario]", "Camera=c,cam", "Camera=End", "[/MAP]"});
    auto scenario = std::make_shared<ScenInfo>();
    scenario->ScenName = "Rim";
    scenario->ScenFile = "MODS/maps/Data/Maps/scen.ini";
    EXPECT_EQ(LinesOf([&] {
                  EXPECT_EQ(ScenInfo::PreLoadScenario(scenario), 1);
                  EXPECT_EQ(ScenInfo::LoadScenario(scenario), 1);
              }),
              (std::vector<std::string>{
                  "PreLoading Scenario: Rim", " ", "  PreLoading Map '" + scenario->ScenFile + "'",
                  "Loading Scenario: Rim", " ", "  Loading Map '" + scenario->ScenFile + "'",
                  "   Loading map: Scenario", "    Loading Camera: cam"}));
    EXPECT_EQ(CurrentScenario, scenario);
    // The current scenario is global and would otherwise still be set in the next test.
    ScenInfo::ForgetCurrent();
}

// Missing, a folder, a header alone, cut before the map's end line: refused
// with one warning, before anything of the running game goes.
TEST_F(MapLoadGameTest, BrokenSavegamesAreRefusedAndTheGameGoesOn) {
    // A running game with one camera gives the refused loads something they could destroy, and the
    // checks in the loop look for exactly that.
    WriteMap("running.ini", {"[MAP=running]", "Camera=c,cam", "Camera=End", "[/MAP]"});
    auto scenario = std::make_shared<ScenInfo>();
    scenario->ScenName = "Running";
    scenario->ScenFile = "MODS/maps/Data/Maps/running.ini";
    ASSERT_EQ(ScenInfo::PreLoadScenario(scenario), 1);
    ASSERT_EQ(ScenInfo::LoadScenario(scenario), 1);
    GameState::SetState(GameState::IngameMenu);
    // No file is written for number 1, which makes it the missing savegame of the loop.
    WriteSave(2, {"[SAVEGAME=Header only]"});
    WriteSave(3, {"[SAVEGAME=Cut]", " [INCLUDE=savegame.ini]", "[/SAVEGAME]", "[MAP=Saved]", "RESETGAME",
                  "RESETSYSTEM", "Camera=c,other", "Camera=End", "[/MA"});
    // The map's header inside a block that never ends is no header for the reader.
    WriteSave(4, {"[SAVEGAME=Hidden]", "[REPUTATION=Fame]", "[MAP=Saved]", "[/MAP]"});
    // Writing a file below savegame5.ini turns that name into a folder.
    Write("MODS/maps/Data/Savegames/savegame5.ini/inside.ini", "[MAP=x]\r\n[/MAP]\r\n");
    // With this setting the warning also opens a message box, so each pass of the loop has to
    // script an answer first.
    System.StrictIni = 2;
    for (int n : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(n);
        const std::string file = "savegame" + std::to_string(n) + ".ini";
        ScriptMessageBoxAnswers({false});
        const std::vector<std::string> log = LinesOf([&] { EXPECT_EQ(LoadGame(file, 1), 0); });
        EXPECT_EQ(log, (std::vector<std::string>{
                           " LoadGame(MODS/maps/Data/Savegames/" + file + ")",
                           "....WARNING: Can't load Savegame. File not found or incomplete."}));
        EXPECT_EQ(ShownMessageBoxTexts().size(), 1u) << "the warning asks once";
        EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
        // Scenario, map file and caption must still be those of the running map, which shows that
        // the refusal comes before any of them is overwritten.
        EXPECT_EQ(CurrentScenario, scenario);
        EXPECT_EQ(CurrentMapFile, scenario->ScenFile);
        EXPECT_EQ(LoadingCaption, "Loading Map '" + scenario->ScenFile + "'");
        ASSERT_EQ(Camera::CameraList.ItemCount, 1);
        // Savegame 3 includes the file that declares Fame and savegame 4 declares it itself, so
        // its absence shows that not even the preloading took place.
        EXPECT_EQ(ReputationTypes::TypeExists("Fame"), 0);
    }
    System.StrictIni = 0;
    ScenInfo::ForgetCurrent();
}

// A map whose end line is missing is linked at the end of its file: the
// camera follows its object, the free emitter runs, no ID waits.
TEST_F(MapLoadGameTest, AMapCutBeforeItsEndLineIsStillLinked) {
    WriteMap("cut.ini",
             {"[MAP=cut]", "PEDummy=New,beacon", "XPos=40", "PEDummy=End", "ParticleEmitter=puff,glow",
              "ParentObject=0", "ParticleEmitter=End", "Camera=c,cam", "FollowObject=BEACON", "Camera=End"});
    // The cut itself adds no line to the log, as the full comparison below shows.
    const std::vector<std::string> log = LoadMapLines("cut.ini", 2);
    EXPECT_EQ(log, (std::vector<std::string>{"   Loading map: cut", "    Loading PEDummy: beacon",
                                             "    Loading ParticleEmitter: puff, glow",
                                             "    Loading Camera: cam"}));
    ASSERT_EQ(Camera::CameraList.ItemCount, 1);
    ASSERT_TRUE(CameraAt(0).FollowObject);
    // The beacon was placed at 40, so the position tells that the camera found the right object
    // although it wrote the ID in capitals.
    EXPECT_FLOAT_EQ(CameraAt(0).FollowObject->XPos, 40);
    EXPECT_EQ(ParticleEmitter::AllEmitterList.ItemCount, 1) << "the free emitter joined the effect lists";
    ExpectNoIDsLeft();
}

} // namespace
