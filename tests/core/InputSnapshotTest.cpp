/*
 * Follows key and mouse input from injection, or from real SDL events, to the calls the game reads
 * it with. Presses first add to counts in the platform layer; Iterate moves these into a snapshot
 * that stays the same until the next Iterate, while held keys and buttons are read live. On top of
 * that the tests check delayed tap counting, key repeat, activation modes and the registry of key
 * names. Time comes from now_, so a test decides to the millisecond when a window ends.
 */
#include "core/Input.h"

#include "core/Settings.h"
#include "platform/Clock.h"
#include "platform/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Every test runs on a scripted clock with fresh input, snapshot and timers.
class InputSnapshotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetClockSource([this] { return now_; });
        // The settings are global and the repeat test changes one of them, so each test starts
        // from the defaults.
        General = GeneralSettings{};
        ResetInput();
        ResetInputSnapshot();
    }
    void TearDown() override {
        // The clock lambda holds this and must not stay in use after the fixture is gone.
        SetClockSource(nullptr);
        ResetInput();
        ResetInputSnapshot();
    }
    // One main-loop iteration's start.
    void Iterate() {
        UpdateKeyHits();
        UpdateMouseHits();
    }
    int32_t now_ = 1000000;
};

TEST_F(InputSnapshotTest, EveryReaderOfAnIterationSeesTheSameHits) {
    InjectKeyDown(27);
    InjectKeyUp(27);
    InjectKeyDown(65);
    InjectMouseDown(2);
    Iterate();
    // The key was already released before the snapshot; the press still counts, because hits are
    // counted and not sampled.
    EXPECT_EQ(GetKeyHit(27), 1);
    EXPECT_EQ(GetKeyHit(27), 1) << "a second reader sees the hit too";
    EXPECT_EQ(GetMouseHit(2), 1);
    EXPECT_EQ(TakeKeyHits(27), 0) << "the snapshot emptied the platform's count";
    EXPECT_TRUE(SetKeyHit(27, 0));
    EXPECT_EQ(GetKeyHit(27), 0) << "a consumed Escape stays consumed for the iteration";
    EXPECT_TRUE(KeyDown(65));
    EXPECT_TRUE(MouseDown(2));
    // A new snapshot replaces the old one. Key 65 is still down but has not been pressed again, so
    // its hit is gone.
    Iterate();
    EXPECT_EQ(GetKeyHit(65), 0);
    EXPECT_EQ(GetMouseHit(2), 0);
    EXPECT_TRUE(KeyDown(65)) << "held keys are read live, beside the snapshot";
}

TEST_F(InputSnapshotTest, MouseButtonZeroNeverHitsAndOutOfRangeIsIgnored) {
    InjectMouseDown(1);
    Iterate();
    EXPECT_EQ(GetMouseHit(0), 0);
    EXPECT_EQ(GetMouseHit(1), 1);
    EXPECT_EQ(GetMouseHit(3), 0);
    EXPECT_FALSE(SetMouseHit(-1, 5));
    // Writing 0 uses the hit up for later readers, just as for keys. A button below the range is
    // refused and reported as false.
    EXPECT_TRUE(SetMouseHit(1, 0));
    EXPECT_EQ(GetMouseHit(1), 0);
}

// One step: the clock moves by advance ms, the key is hit hits times, then the
// iteration takes its snapshot and asks KeyHitDelayed.
struct DelayedStep {
    int32_t advance;
    int hits;
    int32_t answer;
};

TEST_F(InputSnapshotTest, KeyHitDelayedCountsTapsWithinTheWindow) {
    // In the second series the presses come at 0 and 200 ms. The count still ends after 250 ms,
    // measured from the first press, so the second does not extend it. The press at 261 ms then
    // opens a new window and counts as 1.
    const std::vector<std::vector<DelayedStep>> series = {
        // One press: 1 for the whole window (250 is not past it), 0 one millisecond later.
        {{0, 1, 1}, {100, 0, 1}, {150, 0, 1}, {1, 0, 0}},
        // Two presses within the window: 2 from the second press to the window's end.
        {{0, 1, 1}, {200, 1, 2}, {50, 0, 2}, {1, 0, 0}, {10, 1, 1}},
        // Two hits in one iteration.
        {{0, 2, 2}, {251, 0, 0}},
    };
    for (size_t s = 0; s < series.size(); ++s) {
        // Every series needs a closed window, so the snapshot is cleared and the clock moved far
        // beyond the last press.
        ResetInputSnapshot();
        now_ += 10000;
        for (size_t i = 0; i < series[s].size(); ++i) {
            const DelayedStep& step = series[s][i];
            // The clock moves before the keys are pressed, so a hit and the question about it
            // carry the same time.
            now_ += step.advance;
            // Each pair of down and up is a separate hit, so two pairs before one Iterate leave a
            // count of 2.
            for (int h = 0; h < step.hits; ++h) {
                InjectKeyDown(107);
                InjectKeyUp(107);
            }
            Iterate();
            EXPECT_EQ(KeyHitDelayed(107), step.answer) << "series " << s << " step " << i;
        }
    }
}

TEST_F(InputSnapshotTest, KeyHitDelayedMissesHitsOfIterationsItSkips) {
    InjectKeyDown(107);
    InjectKeyUp(107);
    Iterate();
    // 100 ms lies well inside the window, so asking in the first iteration too would have given 2.
    // Hits are added up only when the question is asked, and a caller that wants double taps has
    // to ask in every iteration.
    now_ += 100;
    InjectKeyDown(107);
    InjectKeyUp(107);
    Iterate();
    EXPECT_EQ(KeyHitDelayed(107), 1) << "only this iteration's hit was seen";
}

TEST_F(InputSnapshotTest, KeyDownRepeatAnswersAtPressThenOncePerWindow) {
    General.KeyTimedSensibility = 250;
    // No Iterate is called in this test: the repeat reads the held key live and not the snapshot.
    EXPECT_FALSE(KeyDownRepeat(38));
    InjectKeyDown(38);
    EXPECT_TRUE(KeyDownRepeat(38));
    now_ += 1;
    EXPECT_FALSE(KeyDownRepeat(38));
    now_ += 249;
    EXPECT_FALSE(KeyDownRepeat(38)) << "exactly the window after the last true answer";
    // 251 ms have now passed since the last true answer. The comparison is strict, so 250 ms was
    // still too early.
    now_ += 1;
    EXPECT_TRUE(KeyDownRepeat(38));
    InjectKeyUp(38);
    EXPECT_FALSE(KeyDownRepeat(38));
    // Asking while the key is up sets its time back to 0. That is why the press 5 ms later answers
    // at once instead of waiting for the window.
    EXPECT_EQ(KeyRepeatTime[38], 0);
    now_ += 5;
    InjectKeyDown(38);
    EXPECT_TRUE(KeyDownRepeat(38)) << "a new press answers at once";
}

// Triggers and hot keys act by their activation mode: 0 while the key is held,
// 1 on exactly one hit in the iteration's snapshot; any other mode never acts.
TEST_F(InputSnapshotTest, KeyActsByItsActivationMode) {
    struct Case {
        const char* state;
        bool held;
        int hits;
        int32_t mode;
        bool acts;
    };
    // Mode 0 looks only at whether the key is down and ignores the hits, so a quick tap does
    // nothing. Mode 1 wants a count of exactly 1, so a double tap within one iteration does
    // nothing either.
    const Case cases[] = {
        {"held since an earlier iteration", true, 0, 0, true},
        {"held since an earlier iteration", true, 0, 1, false},
        {"tapped this iteration", false, 1, 0, false},
        {"tapped this iteration", false, 1, 1, true},
        {"pressed this iteration and held", true, 1, 0, true},
        {"pressed this iteration and held", true, 1, 1, true},
        {"tapped twice this iteration", false, 2, 1, false},
        {"pressed this iteration and held", true, 1, 2, false},
        {"pressed this iteration and held", true, 1, -1, false},
        {"untouched", false, 0, 0, false},
        {"untouched", false, 0, 1, false},
    };
    constexpr uint8_t kKey = 70;
    for (const Case& c : cases) {
        ResetInput();
        ResetInputSnapshot();
        // A key held from before needs an iteration of its own: that snapshot takes up the press,
        // and the next one shows the key down without a hit.
        if (c.held && c.hits == 0) {
            InjectKeyDown(kKey);
            Iterate();
        }
        for (int i = 0; i < c.hits; ++i) {
            InjectKeyDown(kKey);
            // Every press but the last is released, and the last one too unless the row wants the
            // key held.
            if (!c.held || i + 1 < c.hits) InjectKeyUp(kKey);
        }
        Iterate();
        EXPECT_EQ(KeyActs(kKey, c.mode), c.acts) << c.state << ", mode " << c.mode;
    }
}

TEST_F(InputSnapshotTest, KeyBindingsRegistry) {
    // A name added before the initialisation must vanish, which shows that InitKeyBindings
    // replaces the list and does not add to it.
    AddKeyBinding("Leftover");
    InitKeyBindings();
    const std::vector<std::string> builtIn = {"SpeedUp",
                                              "SpeedDown",
                                              "TurnLeft",
                                              "TurnRight",
                                              "LandOn",
                                              "SwitchWeapon",
                                              "FireWeapon",
                                              "SwitchUseMode",
                                              "SwitchScanTargetEnemy",
                                              "SwitchScanTargetFriend",
                                              "SwitchScanTargetBestEnemy",
                                              "CollectFloatingCommodity",
                                              "SwitchControl",
                                              "ShowHelp"};
    EXPECT_EQ(KeyActionNames, builtIn);
    EXPECT_EQ(KeyActionCount, 14);
    EXPECT_EQ(KeyIndexSpeedUp, 0);
    // The index variables have to match the positions in the list above, so inserting a name in
    // the middle shifts those behind it.
    EXPECT_EQ(KeyIndexSwitchScanTargetBestEnemy, 10);
    EXPECT_EQ(KeyIndexShowHelp, 13);
    EXPECT_EQ(GetKeyBindingIndex("speedup"), 0);
    EXPECT_EQ(GetKeyBindingIndex("SHOWHELP"), 13);
    EXPECT_EQ(GetKeyBindingIndex("Nothing"), -1);
    EXPECT_EQ(AddKeyBinding("HotKeyMissile"), 14);
    // A name that differs only in case is not refused; it gets a new index. Lookup ignores case
    // and returns the first match, so the added entry cannot be found by its name.
    EXPECT_EQ(AddKeyBinding("speedUP"), 15);
    EXPECT_EQ(GetKeyBindingIndex("SpeedUp"), 0) << "the first of two equal names";
    EXPECT_EQ(GetKeyBindingIndex("hotkeymissile"), 14);
    InitKeyBindings();
    EXPECT_EQ(KeyActionNames, builtIn);
}

// Real SDL events, pushed into SDL's queue, reach the snapshot through the event pump.
TEST_F(InputSnapshotTest, SdlEventsReachTheSnapshot) {
    // The hint must be set before the video subsystem starts. The offscreen driver lets the test
    // run on a machine without a display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    PumpEvents(); // whatever SDL queued at start

    // Builds a key event as SDL would queue it. The event is zeroed first, so fields not set here
    // hold no random values.
    auto key = [](Uint32 type, SDL_Scancode scancode, Uint8 repeat) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, 0);
    key(SDL_KEYUP, SDL_SCANCODE_ESCAPE, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_F12, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_F12, 1); // auto-repeat is no press
    key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, 0);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 123;
    motion.motion.y = 45;
    SDL_PushEvent(&motion);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3, while the game reads it as button 2.
    click.button.button = SDL_BUTTON_RIGHT;
    click.button.state = SDL_PRESSED;
    click.button.x = 124;
    click.button.y = 46;
    SDL_PushEvent(&click);

    // One click on the window's close button: a close event, then a quit event.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    // Pumping moves SDL's queue into the platform counts, and only then can Iterate take them into
    // the snapshot. The other way round the hits would appear one iteration late.
    PumpEvents();
    Iterate();
    EXPECT_EQ(GetKeyHit(27), 1);
    EXPECT_FALSE(KeyDown(27));
    EXPECT_EQ(GetKeyHit(123), 1);
    EXPECT_TRUE(KeyDown(123));
    // One press of the left shift counts under two codes, 16 for either shift key and 160 for the
    // left one.
    EXPECT_EQ(GetKeyHit(16), 1);
    EXPECT_EQ(GetKeyHit(160), 1);
    EXPECT_EQ(GetMouseHit(2), 1);
    EXPECT_EQ(GetMouseHit(1), 0);
    EXPECT_TRUE(MouseDown(2));
    // The click carries its own position, (124, 46), which replaces the (123, 45) of the movement
    // before it.
    EXPECT_EQ(MouseX(), 124);
    EXPECT_EQ(MouseY(), 46);
    EXPECT_TRUE(TakeCloseRequest());
    EXPECT_FALSE(TakeCloseRequest()) << "one click is one request";

    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
