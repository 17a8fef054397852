// Broken data in a copy of the sample game, through the real activation and a
// new game, in whole frames on a scripted clock: whatever the data asks for,
// the world stays within the engine's limits, the log stays short, a player
// who keeps asking to close gets the game closed within a second of play,
// and nothing outlives the world; a station event that keeps starting a
// cutscene still lets a single close request through.
#include "app/GameStateHandlers.h"
#include "app/IngameMenu.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "economy/Commodity.h"
#include "frame/World.h"
#include "hud/Cutscene.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "ships/Ship.h"
#include "weapons/Projectile.h"
#include "world/CreationCaps.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/ParticleEmitter.h"
#include "world/Player.h"
#include "world/SpecialArea.h"

#include "BadDataEdits.h"
#include "SampleGameRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct BadDataCase {
    const char* Name;
    std::vector<FileEdit> Edits;
    // A log line (its start) the broken data must bring, and how often it may
    // stand in the log at most; "" for none.
    const char* Line;
    int MaxTimes;
    // The data breaks the intro itself: no Escape skips it, it must end by
    // itself while the close requests wait.
    bool InTheIntro;
};

void PrintTo(const BadDataCase& c, std::ostream* os) {
    *os << c.Name;
}

std::vector<FileEdit> Joined(const std::vector<FileEdit>& a, const std::vector<FileEdit>& b) {
    std::vector<FileEdit> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

std::vector<BadDataCase> Cases() {
    const char* kInUse = "ERROR: Cutscene 'intro' - Can't display Gfx-Ressource 'Stars'";
    return {
        {"GridListStepsAtTheLargestInteger",
         {{"system.ini", "",
           "ShipSectDefObjNum=2147483647\nProjectileSectDefObjNum=2147483647\nCommoditySectDefObjNum=2147483647"}},
         "",
         0,
         false},
        {"GridListStepOfAHundredMillionInTheModInfo",
         {{"modinfo.ini", "", "ShipSectDefObjNum=100000000\nProjectileSectDefObjNum=100000000"}},
         "",
         0,
         false},
        {"ShipsThatMakeShipsAsTheyDie", SelfReplicatingShipEdits(), "Limit reached: no more than 500 ships", 1,
         false},
        {"ShotsThatBurstIntoShotsThatBurst", ShrapnelCycleEdits(), "Limit reached: no more than 8000 shots", 1,
         false},
        {"BothAtOnce", Joined(SelfReplicatingShipEdits(), ShrapnelCycleEdits()),
         "Limit reached: no more than 500 ships", 1, false},
        {"AnAreaAskingForTheLargestIntegerOfObjects",
         {{"Scenarios/first-light/first-light.ini", "DefaultCount=30", "DefaultCount=2147483647"}},
         "",
         0,
         false},
        {"AnIntroEndingOnAPictureAlreadyShown",
         {{"Data/cutscenes.ini", "Script=New", "Script=New\nDisplayGfx Stars, stars, 0, 0\nScript=End",
           "Script=End"}},
         kInUse,
         1,
         true},
        {"AnIntroNoEscapeEndsEndingOnAnUnknownCommand",
         {{"Data/cutscenes.ini", "Abortable=1", "Abortable=0"},
          {"Data/cutscenes.ini", "Script=New", "Script=New\nBogus command\nScript=End", "Script=End"}},
         "ERROR: Cutscene 'intro'",
         1,
         true},
        {"ShipsThatHoldEachOther",
         {{"Scenarios/first-light/first-light.ini", "[/MAP]",
           "Ship=fighter,cya\nXPos=-180\nYPos=160\nScannerSelect=cyb\nShip=End\n"
           "Ship=fighter,cyb\nXPos=-120\nYPos=160\nScannerSelect=cya\nShip=End\n"
           "Ship=fighter,cyc\nXPos=-60\nYPos=160\nScannerSelect=cyc\nShip=End\n[/MAP]"}},
         "",
         0,
         false},
        {"RocksWithAParallaxThatIsNoNumber",
         {{"Data/effects.ini", "DefaultParallax=-0.9,-0.2", "DefaultParallax=nan,nan"}},
         "",
         0,
         false},
        {"RocksWithAParallaxBeyondAnyFloat",
         {{"Data/effects.ini", "DefaultParallax=-0.9,-0.2", "DefaultParallax=1e308,1e308"}},
         "",
         0,
         false},
    };
}

class BadDataGameTest : public ::testing::TestWithParam<BadDataCase> {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(run_.Start("kv-bad-data", GetParam().Edits)); }
    void TearDown() override { run_.Stop(); }

    void Frame() { run_.Frame(); }
    int Count(const std::string& start) {
        const auto lines = SampleGameRun::LogLines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&start](const std::string& line) {
            return line.rfind(start, 0) == 0;
        }));
    }
    uintmax_t LogSize() { return std::filesystem::file_size(run_.Root() / "logfile.txt"); }

    SampleGameRun run_;
};

TEST_P(BadDataGameTest, TheGameStaysWithinItsLimitsAndClosesWhenAsked) {
    const BadDataCase& c = GetParam();
    // A new game as the main menu's button starts it.
    ASSERT_NO_FATAL_FAILURE(run_.NewGame());
    ASSERT_NE(General.GameIntro, 0);
    Cutscene::Start(General.GameIntro - 1);
    ASSERT_EQ(CurrentGameState, GameState::CutsceneState);
    const uintmax_t loaded = LogSize();

    // Play: the intro skipped (or left to its broken script), then whole
    // frames until the data has shown what it does (its line is in the log),
    // or for two seconds where it shows nothing.
    if (!c.InTheIntro) {
        InjectKeyDown(27);
        Frame();
        InjectKeyUp(27);
        for (int i = 0; i < 5 && CurrentGameState != GameState::Game; ++i)
            Frame();
        ASSERT_EQ(CurrentGameState, GameState::Game) << "Escape skips the intro";
    }
    const std::string line = c.Line;
    int played = 0;
    for (; played < 900 && (line.empty() ? played < 120 : Count(line) == 0); ++played)
        Frame();
    if (!line.empty()) {
        EXPECT_GE(Count(line), 1) << "the data never did its harm in " << played << " frames";
    }
    // Half a second more where the data keeps asking for more than it gets.
    if (!c.InTheIntro && !line.empty())
        for (int i = 0; i < 30; ++i)
            Frame();
    if (c.InTheIntro) {
        // Within a second of its failing line, a script that cannot go on ends.
        for (int i = 0; i < 60 && CurrentGameState != GameState::Game; ++i)
            Frame();
        EXPECT_EQ(CurrentGameState, GameState::Game) << "the broken intro never ended";
    }

    // A player asking to close in every frame: the in-game menu opens, asks,
    // and the second request quits, all within a second's frames.
    int frames = 0;
    for (; frames < 60 && !GameState::QuitRequested(); ++frames) {
        InjectCloseRequest();
        Frame();
    }
    EXPECT_TRUE(GameState::QuitRequested()) << "close requests went unanswered for " << frames << " frames";

    EXPECT_LE(Ship::ShipList.ItemCount, CreationCaps::LiveCap(CreationKind::Ship));
    EXPECT_LE(Projectile::ActiveProjectiles.ItemCount, CreationCaps::LiveCap(CreationKind::Shot));
    EXPECT_LE(ParticleEmitter::AllEmitterList.ItemCount, CreationCaps::LiveCap(CreationKind::Emitter));
    EXPECT_LE(Commodity::AllCommodityList.ItemCount, CreationCaps::LiveCap(CreationKind::Commodity));
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        if (const auto area = std::dynamic_pointer_cast<SpecialArea>(obj)) {
            EXPECT_LE(area->ObjectList.ItemCount, CreationCaps::LiveCap(CreationKind::AreaObject));
        }
    if (!line.empty()) {
        EXPECT_LE(Count(line), c.MaxTimes);
    }
    EXPECT_LT(LogSize() - loaded, 16u * 1024u) << "the log grew while the game ran";

    // Nothing holds anything beyond the world: once it is cleared, every
    // object of it is gone.
    std::vector<std::weak_ptr<void>> objects;
    for (const auto& obj : GameObject::AllObjectList.ToArray())
        objects.emplace_back(obj);
    for (const auto& fx : FxObject::AllFxList.ToArray())
        objects.emplace_back(fx);
    ClearWorld();
    RemoveAllPlayersAndCameras();
    EXPECT_TRUE(std::all_of(objects.begin(), objects.end(), [](const auto& w) { return w.expired(); }))
        << std::count_if(objects.begin(), objects.end(), [](const auto& w) { return !w.expired(); })
        << " objects outlived the world";
}

// A trade post's event starts a cutscene at every check. The player skips
// the intro: what he skipped does not come back within the second, and a
// single close request while the event's cutscene plays (as a player sends
// one and waits) ends it and puts the quit question up in the same frame.
class CutsceneTrapGameTest : public ::testing::Test {
  protected:
    void TearDown() override { run.Stop(); }
    SampleGameRun run;
};

TEST_F(CutsceneTrapGameTest, OneCloseRequestReachesThePlayerWhateverTheEventsStart) {
    ASSERT_NO_FATAL_FAILURE(run.Start("kv-cutscene-trap", CutsceneAtEveryCheckEdits()));
    ASSERT_NO_FATAL_FAILURE(run.NewGame());
    const int32_t intro = General.GameIntro - 1;
    Cutscene::Start(intro);
    InjectKeyDown(27);
    run.Frame();
    InjectKeyUp(27);
    ASSERT_NE(Cutscene::Current, intro) << "Escape skips the intro";
    // Frames for most of a second: the event may start its other cutscene,
    // never the intro again.
    int32_t cutsceneFrames = 0;
    for (int i = 0; i < 50; ++i) {
        run.Frame();
        ASSERT_NE(Cutscene::Current, intro) << "frame " << i;
        if (CurrentGameState == GameState::CutsceneState) ++cutsceneFrames;
    }
    ASSERT_GT(cutsceneFrames, 0) << "the event starts its cutscenes";
    ASSERT_EQ(CurrentGameState, GameState::CutsceneState);
    InjectCloseRequest();
    run.Frame();
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(CurrentGameState, GameState::IngameMenu);
    EXPECT_TRUE(IngameMenuUI.EndGame.Window) << "the quit question is up";
    InjectCloseRequest();
    run.Frame();
    EXPECT_TRUE(GameState::QuitRequested());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BadDataGameTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadDataCase>& info) { return info.param.Name; });

} // namespace
