// The cutscene player and its script: starting, queueing and ending, the
// frame's abort, script and shake, the 43 commands and their error lines.
#include "CutsceneTestFixture.h"

#include "audio/Music.h"
#include "core/Random.h"

#include <cmath>
#include <limits>

namespace {

// Checks the cutscene player at three levels: calls to Start, SetQueued and End, single lines
// given to ExecuteLine or the parser, and whole frames that move the clock and run the script
// until a Wait holds it. The player, its type table, the entity lists and the music are static
// state, so tests that loop over cases empty the table before they add the next cutscene. Music
// may outlive a cutscene, which is why TearDown stops it and drops its types before the base
// fixture cleans up.
class CutscenePlayerTest : public CutsceneTest {
  protected:
    void TearDown() override {
        Music::Stop();
        Music::SetTypeCount(0, 1);
        Music::MusicSilenceTimer = 0;
        CutsceneTest::TearDown();
    }
};

TEST_F(CutscenePlayerTest, StartingWhileOneRunsLosesTheQueuedCutscene) {
    const int32_t a = AddCutscene("A", {"Wait 100000"});
    const int32_t b = AddCutscene("B", {"Wait 100000"});
    const int32_t c = AddCutscene("C", {"Wait 100000"});
    ASSERT_EQ(Cutscene::Start(a), 1);
    Cutscene::SetQueued(b);
    Cutscene::Start(c);
    // Ending A started the queued B, and the start of C then replaced it.
    EXPECT_EQ(Cutscene::Current, c);
    EXPECT_EQ(Cutscene::GetQueued(), -1);
    // B was replaced without an end of its own, so the last ended cutscene is still A.
    EXPECT_EQ(Cutscene::LastEnded, a);
    EXPECT_EQ(CurrentGameState, GameState::CutsceneState);
    // Two starts follow each other here. If the second stored CutsceneState as the previous state,
    // ending C would return to the cutscene state with nothing to play.
    EXPECT_EQ(PreviousGameState, GameState::Game);
}

TEST_F(CutscenePlayerTest, AStartOrAQueuedIndexOutsideTheTableChangesNothing) {
    const int32_t a = AddCutscene("A", {"Wait 100000"});
    // The table holds one cutscene at index 0, so 5 and -1 lie outside it on either side.
    EXPECT_EQ(Cutscene::Start(5), 0);
    EXPECT_EQ(Cutscene::Start(-1), 0);
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(CurrentGameState, GameState::Game);
    // A queue left over from a bigger table is dropped when the running one ends.
    Cutscene::Start(a);
    Cutscene::SetQueued(3);
    // The result is 1 because A did end, even though the queued index 3 has nothing to start.
    EXPECT_EQ(Cutscene::End(), 1);
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(Cutscene::GetQueued(), -1);
    EXPECT_EQ(CurrentGameState, GameState::Game);
}

TEST_F(CutscenePlayerTest, AQueuedCutsceneStartsAtTheEndOfTheSameIteration) {
    const int32_t a = AddCutscene("A", {"Wait 100000"});
    Cutscene::SetQueued(a); // as a station's event does during the game frame
    // No cutscene is running here, so the queue has to be looked at by the iteration itself and
    // not only when a cutscene ends.
    GameState::Run();
    EXPECT_EQ(Cutscene::Current, a);
    EXPECT_EQ(Cutscene::GetQueued(), -1);
    EXPECT_EQ(CurrentGameState, GameState::CutsceneState);
}

TEST_F(CutscenePlayerTest, EndingUndoesWhatTheScriptChangedAndReturnsToThePreviousState) {
    Music::AddType("Theme");
    SetViewport(10, 20, 300, 200);
    // All lines before the Wait run in one frame. The lower-case theme also finds the music type
    // Theme, so type names match in any case.
    const int32_t a = AddCutscene("A", {"PlayMusic theme", "SetBGColor 10, 20, 30", "DisplayGfx pic, p, 0, 0",
                                        "PlaySfx ping, s, 5", "CamShake 500, 0.01, 0, 1, 1, 90, 10",
                                        "SetViewport -100, -50, 200.5, 100", "Wait 100000"});
    Cutscene::Types[static_cast<size_t>(a)].AbortMusic = 1;
    AddGfx(a, "pic");
    AddSfx(a, "ping");
    Cutscene::Start(a);
    Frame();
    ASSERT_EQ(Music::MusicCurrentIndex, 0);
    ASSERT_EQ(CutsceneGfx::List.ItemCount, 1);
    // Five repeats keep the sound listed after this frame; with 0 it could already be gone, since
    // a sound without a file ends each play at its first update.
    ASSERT_EQ(CutsceneSfx::List.ItemCount, 1);
    int32_t x, y, w, h;
    GetVirtualViewport(x, y, w, h);
    // The position counts from the point 400, 300: -100 gives x 300 and -50 gives y 250. The width
    // of 200.5 comes out as 201.
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{300, 250, 201, 100}));
    int r, g, b;
    GetClsColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{10, 20, 30}));
    EXPECT_NE(Cutscene::Shake.Strength, 0);
    // Held here so that Removed can still be read once the list has dropped the picture.
    const std::shared_ptr<CutsceneGfx> picture = CutsceneGfx::List.Items[0];

    EXPECT_EQ(Cutscene::End(), 1);
    EXPECT_EQ(Cutscene::End(), 0) << "none runs any more";
    EXPECT_EQ(Music::MusicCurrentIndex, -1) << "AbortMusic stops the music on every end";
    EXPECT_EQ(Cutscene::LastEnded, a);
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(Cutscene::CurrentLine, 0);
    EXPECT_EQ(Cutscene::LineClock, 0);
    EXPECT_EQ(Cutscene::Shake.Strength, 0);
    // The delay falls back to the general setting and not to 0, so a later shake starts from the
    // configured values.
    EXPECT_EQ(Cutscene::Shake.Delay, General.CamShakeDelay);
    GetClsColor(r, g, b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(CutsceneGfx::List.ItemCount, 0);
    EXPECT_EQ(CutsceneSfx::List.ItemCount, 0);
    EXPECT_EQ(picture->Removed, 1);
    int px, py, pw, ph;
    GetViewport(px, py, pw, ph);
    // The viewport set before the start comes back, replacing the one the script chose.
    EXPECT_EQ((std::vector<int>{px, py, pw, ph}), (std::vector<int>{10, 20, 300, 200}));
    EXPECT_EQ(CurrentGameState, GameState::Game);
}

TEST_F(CutscenePlayerTest, MusicPlaysOnAfterACutsceneWithoutAbortMusic) {
    Music::AddType("Theme");
    const int32_t a = AddCutscene("A", {"PlayMusic Theme", "EndCutscene"});
    Cutscene::Start(a);
    // One frame runs both lines, so the music starts and the cutscene ends before the next frame.
    Frame();
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(Music::MusicCurrentIndex, 0);
}

TEST_F(CutscenePlayerTest, EscapeAndCloseRequestsEndOnlyAnAbortableCutscene) {
    struct Case {
        uint8_t Abortable;
        bool Escape;
        bool Ends;
    };
    for (const Case& c :
         {Case{0, true, false}, Case{0, false, false}, Case{1, true, true}, Case{1, false, true}}) {
        SCOPED_TRACE(std::to_string(c.Abortable) + (c.Escape ? " escape" : " close request"));
        Cutscene::SetTypeCount(0, 1);
        // Drops keys and close requests of the case before, which would otherwise count for this
        // one.
        ResetInput();
        const int32_t a = AddCutscene("A", {"Wait 100000"}, c.Abortable);
        Cutscene::Start(a);
        if (c.Escape) {
            // The key is down and up again before the frame runs, so the player has to react to
            // the press itself and not to a key still held.
            InjectKeyDown(27);
            InjectKeyUp(27);
        } else {
            InjectCloseRequest();
        }
        Frame();
        EXPECT_EQ(Cutscene::Current, c.Ends ? -1 : a);
        // A close request, whether it ended the cutscene or not, waits for the
        // state that answers it.
        EXPECT_EQ(TakeCloseRequest(), !c.Escape);
        // Needed for the cases that do not end by themselves; for the others nothing runs any more
        // and the call just returns 0.
        Cutscene::End();
    }
}

TEST_F(CutscenePlayerTest, AScriptWithoutLinesEndsOnItsFirstFrame) {
    const int32_t a = AddCutscene("A", {});
    Cutscene::Start(a);
    // The frame still returns 1 although the cutscene ended in it.
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(Cutscene::Current, -1);
    EXPECT_EQ(CurrentGameState, GameState::Game);
}

TEST_F(CutscenePlayerTest, TheLastLineRunsAgainEveryFrame) {
    const int32_t a = AddCutscene("A", {"Bogus", "SetBGColor 1, 2, 3"});
    Cutscene::Start(a);
    for (int i = 0; i < 3; ++i) {
        // Another colour is set before each frame, so finding 1, 2, 3 afterwards proves that the
        // line ran again and did not just leave its old result.
        SetClsColor(9, 9, 9);
        Frame(16);
        int r = 0, g = 0, b = 0;
        GetClsColor(r, g, b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3})) << "frame " << i;
    }
    EXPECT_EQ(Cutscene::Current, a);
    // The index stays on the last line instead of moving past the end of the script.
    EXPECT_EQ(Cutscene::CurrentLine, 1);
    // A line that failed and was passed is not run again.
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"ERROR: Cutscene 'A' - Can't interpret line 'Bogus'"});
}

// A last line that fails once the script has run past it would fail in every
// frame: its error is written once and the cutscene ends, also one the player
// may not abort, so a close request waiting behind it reaches the next state.
TEST_F(CutscenePlayerTest, ALastLineThatFailsAgainEndsTheCutscene) {
    struct Case {
        std::vector<std::string> Script;
        std::string Error;
        // Counted from 1: the cutscene must still run in each frame before this one.
        int EndsInFrame;
    };
    const std::string inUse = "ERROR: Cutscene 'A' - Can't display Gfx-Ressource 'Stars', ID:'s' (Line "
                              "'DisplayGfx Stars, s, 0, 0') - Gfx-Entitiy-ID currently in use.";
    // The frames are 16 ms apart. Wait 20 holds at 16 and passes at 32, so Bogus first fails in
    // frame 2, which logs it, and fails again in frame 3, which ends the cutscene. DisplayGfx
    // succeeds in frame 1 and finds its own entity in frame 2. The missing entity fails in frame
    // 1, is logged, and ends the cutscene in frame 2.
    const Case cases[] = {
        {{"Wait 20", "Bogus"}, "ERROR: Cutscene 'A' - Can't interpret line 'Bogus'", 3},
        {{"DisplayGfx Stars, s, 0, 0"}, inUse, 2},
        {{"GfxSetAlpha gone, 1"},
         "ERROR: Cutscene 'A' - Can't process line 'GfxSetAlpha gone, 1' - Gfx-Entitiy-ID 'gone' does not or "
         "no "
         "more exist.",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script.back());
        Cutscene::SetTypeCount(0, 1);
        ResetInput();
        // The log is reopened for each case, so that ErrorLines holds this case's error alone and
        // a second copy of it would show.
        CloseLog();
        ASSERT_TRUE(OpenLog());
        const int32_t a = AddCutscene("A", c.Script, 0);
        AddGfx(a, "Stars").Image = Picture(4, 4);
        Cutscene::Start(a);
        InjectCloseRequest();
        for (int frame = 1; frame < c.EndsInFrame; ++frame) {
            Frame(16);
            ASSERT_EQ(Cutscene::Current, a) << "frame " << frame;
        }
        Frame(16);
        EXPECT_EQ(Cutscene::Current, -1);
        EXPECT_EQ(CurrentGameState, GameState::Game);
        EXPECT_TRUE(TakeCloseRequest());
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.Error});
        EXPECT_EQ(CutsceneGfx::List.ItemCount, 0);
    }
}

TEST_F(CutscenePlayerTest, AWaitCompletesOnceMoreThanItsTimeHasPassed) {
    struct Case {
        const char* Line;
        std::vector<int32_t> Steps; // ms before each frame
        int32_t LineAfter;
    };
    // The comparison is strict: 600 + 400 is exactly 1000 and still waits, while 600 + 401 passes.
    // For the same reason Wait 0 holds in a frame with no time gone by. A missing number counts as
    // 0.
    const Case cases[] = {
        {"Wait 0", {0}, 0},           {"Wait 0", {0, 1}, 1},    {"Wait 1000", {600, 400}, 0},
        {"Wait 1000", {600, 401}, 1}, {"wait 1000", {1001}, 1}, {"WAIT", {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        Cutscene::SetTypeCount(0, 1);
        const int32_t a = AddCutscene("A", {c.Line, "Wait 100000"});
        Cutscene::Start(a);
        for (int32_t step : c.Steps)
            Frame(step);
        EXPECT_EQ(Cutscene::CurrentLine, c.LineAfter);
        if (c.LineAfter == 1) {
            // The clock restarts at the time of the frame that completed the wait, not at the
            // moment the wait was due, so any overshoot is not taken off the next line.
            EXPECT_EQ(Cutscene::LineClock, now) << "the next line's clock starts";
        }
        Cutscene::End();
    }
}

TEST_F(CutscenePlayerTest, NothingRunsAfterEndCutsceneInThatFrame) {
    const int32_t a = AddCutscene("A", {"EndCutscene", "Bogus A"});
    const int32_t b = AddCutscene("B", {"Bogus B"});
    Cutscene::Start(a);
    Cutscene::SetQueued(b);
    // A ends on its first line and B becomes current, but B's script waits for the next frame. The
    // empty error list shows that neither the rest of A nor the first line of B has run.
    Frame();
    EXPECT_EQ(Cutscene::Current, b) << "the queued one starts at once";
    EXPECT_TRUE(ErrorLines().empty());
    Frame();
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{"ERROR: Cutscene 'B' - Can't interpret line 'Bogus B'"});
}

TEST_F(CutscenePlayerTest, CommandWordsMatchInAnyCase) {
    // Numbers start at 1, and 0 means that no command matches. The word ends at a blank or a tab
    // but not at a comma, and it must match as a whole, so Waiting and GfxSetAlpha2 are unknown.
    const std::pair<const char*, int32_t> cases[] = {
        {"EndCutscene", 1},
        {"endcutscene", 1},
        {"Wait 5", 2},
        {"WAIT\t5", 2},
        {"gfxtofront a, 1", 39},
        {"SetViewport", 41},
        {"CamDontShake", 43},
        {"SfxStopPanFading x", 38},
        {"Waiting 5", 0},
        {"Wait,5", 0},
        {"", 0},
        {"GfxSetAlpha2 a", 0},
    };
    for (const auto& [line, number] : cases)
        EXPECT_EQ(Cutscene::ParseCommand(line), number) << line;
}

TEST_F(CutscenePlayerTest, ArgumentsAreTheNonEmptyFieldsAfterTheCommandWord) {
    const std::string line = "GfxMoveToPosition ID, 10, , 20";
    // The blank field between the commas is skipped and not counted, so 20 is the third argument.
    // Asking past the last one gives an empty string.
    const std::vector<std::string> expected = {"ID", "10", "20", ""};
    for (int32_t n = 1; n <= 4; ++n)
        EXPECT_EQ(Cutscene::GetArg(line, n), expected[static_cast<size_t>(n - 1)]) << n;
    EXPECT_EQ(Cutscene::GetArg("Wait", 1), "");
    // Commas separate the arguments, so the blank inside a name stays while those around it are
    // cut off.
    EXPECT_EQ(Cutscene::GetArg("DisplayGfx  Title Card ,a", 1), "Title Card");
    EXPECT_EQ(Cutscene::GetArg("CamShake ,,,5", 1), "5");
}

TEST_F(CutscenePlayerTest, DisplayGfxKeepsALiveEntityAndEntityIDsMatchExactly) {
    const int32_t a = AddCutscene("A", {"Wait 100000"});
    AddGfx(a, "Star");
    Cutscene::Start(a);
    // Resource names match in any case but entity IDs do not. The third line therefore finds a in
    // use and leaves it at 5, 6, while the fourth creates a second entity A beside it.
    for (const char* line : {"DisplayGfx star, a, 10, 20", "GfxSetPosition a, 5, 6",
                             "DisplayGfx STAR, a, 99, 99", "DisplayGfx Star, A, 1, 2"})
        EXPECT_EQ(Cutscene::ExecuteLine(line), 1) << line;
    ASSERT_EQ(CutsceneGfx::List.ItemCount, 2);
    const auto first = CutsceneGfx::Find("a"), second = CutsceneGfx::Find("A");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->X, 5);
    EXPECT_EQ(first->Y, 6);
    EXPECT_EQ(second->X, 1);
    EXPECT_EQ(ErrorLines(),
              std::vector<std::string>{"ERROR: Cutscene 'A' - Can't display Gfx-Ressource 'STAR', "
                                       "ID:'a' (Line 'DisplayGfx STAR, a, 99, 99') - Gfx-Entitiy-ID "
                                       "currently in use."});
}

TEST_F(CutscenePlayerTest, EachScriptErrorHasItsLine) {
    const int32_t a = AddCutscene("Intro", {"Wait 100000"});
    AddGfx(a, "Star");
    AddSfx(a, "Ping");
    Cutscene::Start(a);
    // One live picture and one live sound are set up first, so that the cases below can run into
    // IDs in use. No frame runs in this test, so both stay alive.
    ASSERT_EQ(Cutscene::ExecuteLine("DisplayGfx Star, live, 0, 0"), 1);
    ASSERT_EQ(Cutscene::ExecuteLine("PlaySfx Ping, beep, 3"), 1);
    const std::pair<const char*, const char*> cases[] = {
        {"FadeInMusic Nowhere, 100",
         "Can't fade in Music (Line 'FadeInMusic Nowhere, 100') - Musictype 'Nowhere' not found."},
        {"PlayMusic Nowhere", "Can't play Music (Line 'PlayMusic Nowhere') - Musictype 'Nowhere' not found."},
        {"DisplayGfx Moon, m, 1, 2", "Can't display Gfx-Ressource 'Moon', ID:'m' (Line 'DisplayGfx Moon, m, "
                                     "1, 2') - Gfx-Ressource not found."},
        {"DisplayGfx star, live, 1, 2",
         "Can't display Gfx-Ressource 'star', ID:'live' (Line 'DisplayGfx star, "
         "live, 1, 2') - Gfx-Entitiy-ID currently in use."},
        {"PlaySfx Bell, b, 0",
         "Can't play Sfx-Ressource 'Bell', ID:'b' (Line 'PlaySfx Bell, b, 0') - Sfx-Ressource not found."},
        {"PlaySfx PING, beep, 0", "Can't play Sfx-Ressource 'PING', ID:'beep' (Line 'PlaySfx PING, beep, 0') "
                                  "- Sfx-Entitiy-ID currently in "
                                  "use."},
        {"GfxSetAlpha Live, 0.5",
         "Can't process line 'GfxSetAlpha Live, 0.5' - Gfx-Entitiy-ID 'Live' does not or no more exist."},
        {"GfxToBack", "Can't process line 'GfxToBack' - Gfx-Entitiy-ID '' does not or no more exist."},
        {"SfxFadePan ghost, 1, 10",
         "Can't process line 'SfxFadePan ghost, 1, 10' - Sfx-Entitiy-ID 'ghost' does not or no more exist."},
        {"Jump around", "Can't interpret line 'Jump around'"},
    };
    for (const auto& [line, message] : cases) {
        SCOPED_TRACE(line);
        const size_t before = ErrorLines().size();
        // A line that fails still returns 1; the failure shows only in the log.
        EXPECT_EQ(Cutscene::ExecuteLine(line), 1);
        const std::vector<std::string> errors = ErrorLines();
        // Checking the growth by one catches both a missing message and a command that reports the
        // same fault twice.
        ASSERT_EQ(errors.size(), before + 1);
        EXPECT_EQ(errors.back(), std::string("ERROR: Cutscene 'Intro' - ") + message);
    }
    EXPECT_EQ(CutsceneGfx::Find("live")->X, 0) << "the live entity is untouched";
}

TEST_F(CutscenePlayerTest, ACommandLooksUpItsEntityBeforeReadingItsNumbers) {
    const int32_t a = AddCutscene("A", {"Wait 100000"});
    AddGfx(a, "Star");
    Cutscene::Start(a);
    Cutscene::ExecuteLine("DisplayGfx Star, s, 0, 0");
    // Since the blank field does not count, 20 is read as the y target and the duration is
    // missing, which gives the default of 1000 ms.
    EXPECT_EQ(Cutscene::ExecuteLine("GfxMoveToPosition s, 10, , 20"), 1);
    const auto s = CutsceneGfx::Find("s");
    EXPECT_EQ(s->MoveTargetX, 10);
    EXPECT_EQ(s->MoveTargetY, 20);
    EXPECT_EQ(s->MoveDuration, 1000) << "no duration: one second";
    Cutscene::ExecuteLine("GfxFadeAlpha s, 0.25");
    EXPECT_EQ(s->AlphaFade.Duration, 1000);
    EXPECT_EQ(s->AlphaFade.Target, 0.25f);
    Cutscene::ExecuteLine("GfxFadeAlpha s, 0.5, 250");
    EXPECT_EQ(s->AlphaFade.Duration, 250);
}

TEST_F(CutscenePlayerTest, TheShakeDrawsItsDelaysFromTheGeneratorAndShakesAlongALine) {
    // In order: strength 100, fade 0.1, random delay 2, factors 1 for x and 0.5 for y, phase step
    // 90 and delay 10.
    const int32_t a = AddCutscene("A", {"CamShake 100, 0.1, 2, 1, 0.5, 90, 10", "Wait 100000"});
    Cutscene::Start(a);
    // The seed is set right before the frame, so that the only draws after it are those of the
    // shake.
    SeedRnd(1234);
    Frame();
    const Cutscene::ShakeState shake = Cutscene::Shake;
    const int32_t seedAfter = RndSeed();
    // The timer runs down by 14.428572 and each step of 10 +- 2 brings it up:
    // exactly two draws lift it above 0, and the phase turns twice by 90.
    SeedRnd(1234);
    // Repeats the draws of the frame. One step brings the timer to at most -14.43 + 12 = -2.43,
    // which is not enough, and two bring it to at least -14.43 + 16 = 1.57.
    const float r1 = Rnd(-2, 2);
    const float r2 = Rnd(-2, 2);
    // Equal seeds mean equally many draws, so this fails if the shake takes one step more or
    // fewer, or if anything else in the frame uses the generator.
    EXPECT_EQ(RndSeed(), seedAfter);
    // One frame divides the strength by 1 + fade: 100 / 1.1 is about 90.9.
    const float strength = 100.0f / (0.1f * 1.0f + 1.0f);
    EXPECT_FLOAT_EQ(shake.Strength, strength);
    EXPECT_FLOAT_EQ(shake.Phase, 180);
    EXPECT_FLOAT_EQ(shake.PhaseTimer, -14.428572f + 10 + r1 + 10 + r2);
    // Both offsets follow the cosine.
    EXPECT_FLOAT_EQ(shake.OffsetX, -strength);
    EXPECT_FLOAT_EQ(shake.OffsetY, -0.5f * strength);
}

TEST_F(CutscenePlayerTest, AWeakerShakeKeepsTheStrengthAndAFadedShakeStops) {
    General.CamShakeDelay = 33;
    Cutscene::CamShake(100, 0.5, 0, 1, 1, 90, 10);
    // The strength stays at the larger value, 100, but the delay is taken from the newer call.
    Cutscene::CamShake(50, 0.25, 1, 2, 3, 4, 5);
    EXPECT_EQ(Cutscene::Shake.Strength, 100);
    EXPECT_EQ(Cutscene::Shake.Delay, 5);
    const int32_t a = AddCutscene("A", {"CamShake 4, 0.5, 0, 1, 1, 90, 10", "Wait 100000"});
    // Without this the strength of 100 from above would win over the script's 4 and the shake
    // would not fade out in one frame.
    Cutscene::CamDontShake();
    Cutscene::Start(a);
    Frame();
    // 4 / 1.5 is within 0.5 x 10: the shake stops and its settings are the GENERAL ones.
    EXPECT_EQ(Cutscene::Shake.Strength, 0);
    EXPECT_EQ(Cutscene::Shake.OffsetX, 0);
    EXPECT_EQ(Cutscene::Shake.OffsetY, 0);
    EXPECT_EQ(Cutscene::Shake.Delay, 33);
}

TEST_F(CutscenePlayerTest, AShakeWhoseTimerNeverRisesStopsStepping) {
    // A step adds the delay plus or minus the random part: exactly 0 in the first case, -105 to
    // -95 in the second and -10 to 0 in the third. None of these can lift a timer that is below 0,
    // so only a limit on the steps ends the loop.
    const std::pair<float, float> cases[] = {{0, 0}, {-100, 5}, {-5, 5}};
    const int32_t a = AddCutscene("A", {"Wait 100000"});
    Cutscene::Start(a);
    for (const auto& [delay, delayRandom] : cases) {
        SCOPED_TRACE(std::to_string(delay) + " +- " + std::to_string(delayRandom));
        Cutscene::CamDontShake();
        // A fade of 0 leaves the strength at 1000, so the shake cannot stop by fading before its
        // steps are counted.
        Cutscene::CamShake(1000, 0, delayRandom, 1, 1, 1, delay);
        SeedRnd(77);
        Frame(16);
        const int32_t seedAfter = RndSeed();
        // Counts the steps through the generator: the same seed followed by a thousand draws must
        // end on the same seed as the frame did.
        SeedRnd(77);
        for (int i = 0; i < 1000; ++i)
            Rnd(-delayRandom, delayRandom);
        EXPECT_EQ(RndSeed(), seedAfter) << "a thousand steps, no more";
    }
}

// Every command with the extremes of its numbers, then frames far apart in
// time: the sanitizers see every conversion, and nothing hangs.
TEST_F(CutscenePlayerTest, ExtremeNumbersInEveryCommandAreSafe) {
    // Both ends of the 32-bit integers, values that are not finite, 1e308, which fits a double but
    // not a float, and 1e-300, which is too small for a float and becomes 0 there.
    const char* values[] = {"0",     "-1",     "2147483647", "-2147483648", "nan",
                            "1e308", "-1e308", "inf",        "1e-300"};
    const char* commands[] = {"FadeInMusic Theme, {}",
                              "FadeOutMusic {}",
                              "GfxSetAlpha p, {}",
                              "GfxFadeAlpha p, {}, {}",
                              "SetBGColor {}, {}, {}",
                              "GfxSetAngle p, {}",
                              "GfxSetTurnSpeed p, {}",
                              "GfxSetTurnAcc p, {}",
                              "GfxSetXScale p, {}",
                              "GfxSetYScale p, {}",
                              "GfxSetXScaleSpeed p, {}",
                              "GfxSetYScaleSpeed p, {}",
                              "GfxSetXScaleAcc p, {}",
                              "GfxSetYScaleAcc p, {}",
                              "GfxSetPosition p, {}, {}",
                              "GfxMoveToPosition p, {}, {}, {}",
                              "GfxSetMovementAcc p, {}",
                              "SfxSetVolume s, {}",
                              "SfxFadeVolume s, {}, {}",
                              "SfxSetPitch s, {}",
                              "SfxFadePitch s, {}, {}",
                              "SfxSetPan s, {}",
                              "SfxFadePan s, {}, {}",
                              "GfxToFront p, {}",
                              "GfxToBack p, {}",
                              "SetViewport {}, {}, {}, {}",
                              "CamShake {}, {}, {}, {}, {}, {}, {}"};
    Music::AddType("Theme");
    for (const char* value : values) {
        SCOPED_TRACE(value);
        // These lines create p, t and s first. A command looks up its entity before it reads its
        // numbers, so without them the Gfx and Sfx commands would fail early and their conversions
        // would not be reached.
        std::vector<std::string> script = {"DisplayGfx pic, p, " + std::string(value) + ", " + value,
                                           "DisplayGfx tile, t, 0, 0",
                                           "PlaySfx ping, s, " + std::string(value)};
        for (std::string command : commands) {
            // Every placeholder of a command gets the same value. The loop ends because no value
            // contains a placeholder itself.
            for (size_t at; (at = command.find("{}")) != std::string::npos;)
                command.replace(at, 2, value);
            script.push_back(command);
        }
        // The Wait comes last, so that every other command has run before a frame can be held by
        // it.
        script.push_back("Wait " + std::string(value));
        Cutscene::SetTypeCount(0, 1);
        const int32_t a = AddCutscene("A", script);
        CutsceneGfxResource& pic = AddGfx(a, "pic");
        pic.Image = Picture(8, 8);
        // Corners at the integer limits, like the handles below, make any sum or difference formed
        // in 32 bits overflow, which the sanitizers report.
        pic.VertexPoints = {{0, 0}, {INT32_MAX, 0}, {INT32_MIN, INT32_MAX}};
        pic.Text = {"2", "one", "two"};
        pic.XHandle = INT32_MIN;
        pic.YHandle = INT32_MAX;
        CutsceneGfxResource& tile = AddGfx(a, "tile");
        tile.Image = Picture(32, 32);
        tile.Tile = 1;
        AddSfx(a, "ping");
        Cutscene::Start(a);
        // The steps cover no time at all, a normal frame, a full second, a jump of about 1.07
        // billion ms and a short frame after that jump, when speeds and fades have already gone
        // far.
        for (int32_t step : {0, 16, 1000, INT32_MAX / 2, 5})
            Frame(step);
        Cutscene::End();
        // Each value moves the clock by more than half of INT32_MAX, so two in a row without this
        // reset would carry it past that limit.
        now = 1'000'000;
        SetViewport(0, 0, 800, 600);
    }
}

} // namespace
