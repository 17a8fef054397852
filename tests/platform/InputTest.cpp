/*
 * Checks the input state that games poll: keys, mouse buttons, pointer position and close
 * requests. Inject calls stand in for real events; Is calls read a state and leave it, while Take
 * calls use up what they return. That state lives outside the fixture, so ResetInput runs before
 * and after each test.
 */
#include "platform/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override { ResetInput(); }
};

TEST_F(InputTest, ScancodesMapToVirtualKeyCodes) {
    struct Case {
        SDL_Scancode scancode;
        std::vector<uint8_t> codes;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, {27}},     {SDL_SCANCODE_RETURN, {13}},    {SDL_SCANCODE_SPACE, {32}},
        {SDL_SCANCODE_PAGEUP, {33}},     {SDL_SCANCODE_PAGEDOWN, {34}},  {SDL_SCANCODE_END, {35}},
        {SDL_SCANCODE_HOME, {36}},       {SDL_SCANCODE_LEFT, {37}},      {SDL_SCANCODE_UP, {38}},
        {SDL_SCANCODE_RIGHT, {39}},      {SDL_SCANCODE_DOWN, {40}},      {SDL_SCANCODE_INSERT, {45}},
        {SDL_SCANCODE_DELETE, {46}},     {SDL_SCANCODE_0, {48}},         {SDL_SCANCODE_1, {49}},
        {SDL_SCANCODE_9, {57}},          {SDL_SCANCODE_A, {65}},         {SDL_SCANCODE_Z, {90}},
        {SDL_SCANCODE_KP_0, {96}},       {SDL_SCANCODE_KP_9, {105}},     {SDL_SCANCODE_KP_MULTIPLY, {106}},
        {SDL_SCANCODE_KP_PLUS, {107}},   {SDL_SCANCODE_KP_MINUS, {109}}, {SDL_SCANCODE_KP_DIVIDE, {111}},
        {SDL_SCANCODE_F1, {112}},        {SDL_SCANCODE_F12, {123}},      {SDL_SCANCODE_LSHIFT, {16, 160}},
        {SDL_SCANCODE_RCTRL, {17, 163}}, {SDL_SCANCODE_UNKNOWN, {}},
    };
    for (const Case& c : cases) {
        // A scancode yields at most two codes in this table. Left Shift gives the general code 16
        // and then the left-hand one, 160; building the vector from count checks number and order
        // together.
        uint8_t codes[2] = {0, 0};
        int count = KeyCodesOfScancode(c.scancode, codes);
        EXPECT_EQ(std::vector<uint8_t>(codes, codes + count), c.codes) << SDL_GetScancodeName(c.scancode);
    }
}

TEST_F(InputTest, HitCountIsEmptiedByItsQueryWhileTheDownStateStays) {
    InjectKeyDown(27);
    InjectKeyUp(27);
    InjectKeyDown(27);
    EXPECT_TRUE(IsKeyDown(27));
    // Down, up, down makes two hits: presses are counted, and a release takes none away.
    EXPECT_EQ(TakeKeyHits(27), 2);
    EXPECT_EQ(TakeKeyHits(27), 0);
    EXPECT_TRUE(IsKeyDown(27));
    InjectKeyUp(27);
    EXPECT_FALSE(IsKeyDown(27));
    // Codes run from 0 to 255, so -1, 256 and 300 lie outside and must read as untouched keys.
    EXPECT_EQ(TakeKeyHits(-1), 0);
    EXPECT_EQ(TakeKeyHits(256), 0);
    EXPECT_FALSE(IsKeyDown(300));
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    InjectMouseMove(320, 240);
    InjectMouseDown(1);
    // Pressed on purpose, so the zero expected below shows that the press was ignored.
    InjectMouseDown(0);
    EXPECT_EQ(TakeMouseHits(1), 1);
    EXPECT_EQ(TakeMouseHits(1), 0);
    EXPECT_TRUE(IsMouseDown(1));
    EXPECT_EQ(TakeMouseHits(0), 0) << "button 0 is no button";
    EXPECT_FALSE(IsMouseDown(0));
    InjectMouseUp(1);
    EXPECT_FALSE(IsMouseDown(1));
    EXPECT_EQ(MouseX(), 320);
    EXPECT_EQ(MouseY(), 240);
}

TEST_F(InputTest, EveryCloseRequestIsReadOnce) {
    EXPECT_FALSE(TakeCloseRequest());
    InjectCloseRequest();
    // Requests are counted rather than kept as a flag, so two of them are read as true twice.
    InjectCloseRequest();
    EXPECT_TRUE(TakeCloseRequest());
    EXPECT_TRUE(TakeCloseRequest());
    EXPECT_FALSE(TakeCloseRequest());
}

TEST_F(InputTest, PumpWithoutVideoLeavesPendingEventsAlone) {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video was started by an earlier test";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Without video the pump must not turn the queued SDL_QUIT into a close request.
    PumpEvents();
    EXPECT_FALSE(TakeCloseRequest());
}

} // namespace
