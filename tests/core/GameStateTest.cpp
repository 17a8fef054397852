/*
 * Checks the order in which the state machine calls its handlers. The fixture swaps in handlers
 * that append a line such as "enter 3" to calls_, and the tests change states or run iterations
 * and compare that list. The machine and its handler table are global, so the fixture keeps the
 * former handlers and steps and puts them back after each test.
 */
#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "core/GameState.h"

using ::testing::ElementsAre;

namespace {

// The machine on its own: recording handlers stand in for the program's, which
// the fixture puts back afterwards.
class GameStateTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SetHandlers returns what the slot held before, which TearDown needs to restore it.
        for (uint8_t s = 0; s < GameState::StateCount; ++s)
            saved_[s] = GameState::SetHandlers(s, Recording(s));
        savedEnd_ = GameState::SetIterationEndStep([this] { calls_.push_back("end"); });
        savedReset_ = GameState::SetResetStep([this] { calls_.push_back("reset"); });
        // With the recording steps in place this reset logs "reset" itself, so the list is emptied
        // before the test body starts.
        GameState::ResetMachine();
        calls_.clear();
    }
    // Handlers and steps go back before the closing reset, so that reset runs the program's own
    // step and no lambda holding this outlives the fixture.
    void TearDown() override {
        for (uint8_t s = 0; s < GameState::StateCount; ++s)
            GameState::SetHandlers(s, saved_[s]);
        GameState::SetIterationEndStep(savedEnd_);
        GameState::SetResetStep(savedReset_);
        GameState::ResetMachine();
    }
    GameState::Handlers Recording(uint8_t s) {
        const std::string n = std::to_string(s);
        return {[this, n] { return Record("enter " + n); }, [this, n] { return Record("frame " + n); },
                [this, n] { return Record("leave " + n); }};
    }
    int Record(const std::string& call) {
        calls_.push_back(call);
        return 1;
    }

    std::vector<std::string> calls_;

  private:
    std::array<GameState::Handlers, GameState::StateCount> saved_;
    std::function<void()> savedEnd_, savedReset_;
};

TEST_F(GameStateTableTest, AChangeLeavesTheOldStateBeforeEnteringTheNewOne) {
    EXPECT_EQ(GameState::SetState(GameState::MainMenu), GameState::MainMenu);
    // Setting the state that is already current calls no handler, so this line adds nothing to the
    // list.
    EXPECT_EQ(GameState::SetState(GameState::MainMenu), GameState::MainMenu);
    EXPECT_EQ(GameState::SetState(GameState::Game), GameState::Game);
    EXPECT_EQ(PreviousGameState, GameState::MainMenu);
    EXPECT_THAT(calls_, ElementsAre("leave 0", "enter 3", "leave 3", "enter 1"));
}

// A leave handler that changes the state again decides which enter handler runs.
TEST_F(GameStateTableTest, ANestedChangeInALeaveHandlerDecidesTheEnterHandler) {
    GameState::SetState(GameState::Game);
    GameState::SetHandlers(GameState::Game,
                           {nullptr, nullptr, [this] {
                                Record("leave 1");
                                return static_cast<int>(GameState::SetState(GameState::Loading));
                            }});
    calls_.clear();
    EXPECT_EQ(GameState::SetState(GameState::IngameMenu), GameState::Loading);
    // The machine already stands in state 4 while the leave handler of 1 runs, so the nested
    // change leaves 4 and enters 2. The outer call then enters whatever is current, which is 2
    // again.
    EXPECT_THAT(calls_, ElementsAre("leave 1", "leave 4", "enter 2", "enter 2"));
}

TEST_F(GameStateTableTest, AnIterationRunsTheCurrentFrameThenTheEndStep) {
    GameState::Run();
    GameState::SetState(GameState::CutsceneState);
    calls_.clear();
    EXPECT_EQ(GameState::Run(), GameState::CutsceneState);
    EXPECT_THAT(calls_, ElementsAre("frame 5", "end"));
}

TEST_F(GameStateTableTest, EmptySlotsAndUnknownStatesRunNothing) {
    EXPECT_FALSE(GameState::SetHandlers(GameState::StateCount, Recording(9)).Enter);
    GameState::SetHandlers(GameState::Loading, {});
    GameState::SetState(GameState::Loading);
    GameState::Run();
    GameState::SetState(200);
    GameState::Run();
    EXPECT_EQ(CurrentGameState, 200);
    // Only leaving state 0 finds a handler: slot 2 was emptied and 200 lies outside the table. The
    // end step still runs in both iterations.
    EXPECT_THAT(calls_, ElementsAre("leave 0", "end", "end"));
}

TEST_F(GameStateTableTest, ResetGoesBackToStartAndRunsTheResetStep) {
    GameState::SetState(GameState::Game);
    GameState::RequestQuit();
    calls_.clear();
    GameState::ResetMachine();
    EXPECT_EQ(CurrentGameState, GameState::Start);
    EXPECT_EQ(PreviousGameState, GameState::Start);
    EXPECT_FALSE(GameState::QuitRequested());
    // State 1 is dropped without its leave handler; a reset calls the reset step alone.
    EXPECT_THAT(calls_, ElementsAre("reset"));
}

} // namespace
