// Cameras: the render's order and clipping, shake and fade, sector entries and
// their texts, the threat judged around a followed ship, the HUD's flicker
// tests and the visibility tests.
#include "CameraTestSupport.h"
#include "economy/Sector.h"
#include "economy/Station.h"
#include "ships/Turret.h"
#include "types/FractionTypes.h"
#include "world/BGObject.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A world object that draws a square where the camera being rendered puts it
// and remembers the offsets it saw.
class Marker : public GameObject {
  public:
    // Taken during the draw because the render sets the camera's static offsets back to 0 when it
    // ends; reading them after Render would tell a test nothing.
    float SeenOffsetX = 0, SeenOffsetY = 0;
    // Counts up across renders; a test that compares several renders sets it back to 0 itself.
    int Draws = 0;
    uint8_t Draw(const std::shared_ptr<Camera>& /*camera*/) override {
        ++Draws;
        SeenOffsetX = Camera::CameraOffsetX;
        SeenOffsetY = Camera::CameraOffsetY;
        // Half of 4 is taken off so the square is centred on its screen point: at world x 1010
        // with an offset of -750 it starts at 258.
        DrawRect(XPos + Camera::CameraOffsetX - 2, YPos + Camera::CameraOffsetY - 2, 4, 4);
        return 1;
    }
    // Larger than the 4 pixels drawn, and wider than high. The visibility test relies on this 10,
    // which gives the reach on both axes there.
    int32_t GetWidth() override { return 10; }
    int32_t GetHeight() override { return 6; }
    static std::shared_ptr<Marker> Make(float x, float y) {
        auto m = std::make_shared<Marker>();
        GameObject::Join(m);
        m->XPos = x;
        m->YPos = y;
        m->SetActive(1);
        return m;
    }
};

// Base for the camera tests. Its two static helpers keep no state of their own, but they do change
// global state: the float-pixel switch and the random seed.
class CameraTest : public ViewFixture {
  protected:
    static void GetScreenOffsets(const Camera& cam) {
        // The values don't matter, only that both getters run to the end; volatile keeps the
        // compiler from dropping the results.
        volatile float x = cam.GetScreenOffsetX(), y = cam.GetScreenOffsetY();
        (void)x;
        (void)y;
        // The getters are asked again with float pixels allowed, so both settings are run. The
        // switch is then left at 0, whatever it was before the call.
        System.AllowFloatPixels = 1;
        x = cam.GetScreenOffsetX();
        y = cam.GetScreenOffsetY();
        System.AllowFloatPixels = 0;
    }
    // The number of random draws fn makes, from a fixed seed.
    static int RandomDraws(const std::function<void()>& fn, int atMost) {
        // Counts by replay: fn runs from seed 777 and the state it leaves is kept; then the seed
        // is set again and single draws are made until the state matches. If fn drew three times,
        // the match comes at n = 3. This needs each Rnd call to advance the state alike, whatever
        // its range.
        SeedRnd(777);
        fn();
        const int32_t after = RndSeed();
        SeedRnd(777);
        // The state is compared before each draw, so an fn that draws nothing gives 0, and a count
        // of exactly atMost is still found.
        for (int n = 0; n <= atMost; ++n) {
            if (RndSeed() == after) return n;
            Rnd(0, 1);
        }
        // More than atMost draws, or a state that no replay reached. No case expects -1, so it
        // fails the comparison.
        return -1;
    }
};

TEST_F(CameraTest, CreateFillsAZeroSizeWithTheVirtualScreenAndRemoveLeavesTheListOnce) {
    System.GfxVirtualWidth = 640;
    System.GfxVirtualHeight = 480;
    auto cam = Camera::Create(5, -7, 99, 0, 0, 0, 0);
    EXPECT_EQ(cam->RenderWidth, 640);
    EXPECT_EQ(cam->RenderHeight, 480);
    EXPECT_FLOAT_EQ(cam->XPos, 5);
    EXPECT_FLOAT_EQ(cam->YPos, -7);
    EXPECT_EQ(cam->FollowerAlarmTimer, 0);
    EXPECT_EQ(cam->FollowerAlarmChannel, nullptr);
    EXPECT_EQ(Camera::CameraCount, 1);
    // A second owner: FreeIfRemoved clears the pointer it is handed, while cam keeps the object
    // itself alive.
    std::shared_ptr<Camera> held = cam;
    EXPECT_EQ(cam->Remove(), 1);
    // Removing again still answers 1 but must not count down again, or CameraCount would end at
    // -1.
    EXPECT_EQ(cam->Remove(), 1);
    EXPECT_EQ(Camera::CameraCount, 0);
    EXPECT_EQ(Camera::FreeIfRemoved(held), 1);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(Camera::FreeIfRemoved(held), 0);
}

// Every draw culls by one rule: a square drawn around its screen point shows
// when it reaches into the view, and one that only touches an edge shows no
// pixel (floating goods once drew such a square too).
TEST_F(CameraTest, ASquareIsInViewWhenItReachesIntoTheRectangleNotWhenItOnlyTouchesIt) {
    // Needed by the cases without a camera, which are judged against the virtual screen instead of
    // a view.
    System.GfxVirtualWidth = 640;
    System.GfxVirtualHeight = 480;
    const auto cam = Camera::Create(0, 0, 0, 10, 20, 100, 50); // x 10..110, y 20..70
    struct Case {
        // x, y and half are screen coordinates, not world ones: the square reaches from x - half
        // to x + half, and likewise in y.
        const char* what;
        bool withCamera;
        double x, y, half;
        bool shown;
    };
    // The edge itself is outside. At x 5 with half 5 the square ends at 10, just where the view
    // begins, and is not shown; at 5.5 it ends at 10.5 and is. Without a camera, 642 - 2 = 640
    // only touches the right edge of the virtual screen. A NAN position or size must come out as
    // not shown.
    const Case cases[] = {
        {"inside", true, 60, 45, 1, true},
        {"touching the left edge", true, 5, 45, 5, false},
        {"a hair over the left edge", true, 5.5, 45, 5, true},
        {"touching the right edge", true, 115, 45, 5, false},
        {"touching the top edge", true, 60, 15, 5, false},
        {"touching the bottom edge", true, 60, 75, 5, false},
        {"a hair over the bottom edge", true, 60, 74.5, 5, true},
        {"larger than the view around it", true, 60, 45, 1e9, true},
        {"no position", true, NAN, 45, 5, false},
        {"no size", true, 60, 45, NAN, false},
        {"the virtual screen without a camera", false, 600, 470, 1, true},
        {"beyond the virtual screen", false, 642, 240, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Camera::SquareInView(c.withCamera ? cam : nullptr, c.x, c.y, c.half), c.shown);
    }
    const Camera::ViewRect view = Camera::ViewRectOf(cam), screen = Camera::ViewRectOf(nullptr);
    EXPECT_EQ(std::vector<int32_t>({view.Left, view.Top, view.Width, view.Height}),
              std::vector<int32_t>({10, 20, 100, 50}));
    EXPECT_EQ(std::vector<int32_t>({screen.Left, screen.Top, screen.Width, screen.Height}),
              std::vector<int32_t>({0, 0, 640, 480}));
}

TEST_F(CameraTest, RenderDrawsFrameFillWorldAndTextsInsideItsRectangleAndPutsEverythingBack) {
    Style.ClrFontDefault = {200, 100, 50, 128};
    SetClsColor(10, 20, 30);
    // The width is odd on purpose of the centre check: half of 301 is 150.5, and the offsets below
    // expect 150.
    auto cam = Camera::Create(1000, 500, 0, 100, 50, 301, 200);
    auto marker = Marker::Make(1010, 480);
    auto behind = std::make_shared<BGObject>();
    auto front = std::make_shared<BGObject>();
    front->Parallax = 2;
    // Put into the shared draw list by hand, so the test also takes them out by hand at its end.
    BGObjectDrawList.AddLast(behind);
    BGObjectDrawList.AddLast(front);
    const int32_t type = AddTextType(1000);
    cam->AddFloatText(type, 250, 100, 1, "hello");

    const std::vector<DrawCall> calls = Recorded(*cam);
    // Four frame lines, the fill, the marker's square and the text make seven. It is an ASSERT
    // because the indexes below would read past the end of a shorter list.
    ASSERT_GE(calls.size(), 7u);
    // The frame, one pixel outside the rectangle, in the font colour.
    const float l = 99, t = 49, r = 401, b = 250;
    // Clockwise from the top left corner, each line starting where the one before ended. The right
    // and bottom come from 100 + 301 = 401 and 50 + 200 = 250, the first pixels beyond the
    // rectangle.
    const float lines[4][4] = {{l, t, r, t}, {r, t, r, b}, {r, b, l, b}, {l, b, l, t}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const DrawCall& c = calls[static_cast<size_t>(i)];
        EXPECT_EQ(c.Op, DrawOp::Line);
        EXPECT_EQ((std::vector<float>{c.X, c.Y, c.X2, c.Y2}),
                  (std::vector<float>{lines[i][0], lines[i][1], lines[i][2], lines[i][3]}));
        EXPECT_EQ((std::vector<int>{c.R, c.G, c.B}), (std::vector<int>{200, 100, 50}));
        EXPECT_FLOAT_EQ(c.Alpha, 128.0f / 255.0f);
        EXPECT_EQ(c.Blend, BlendMode::Alpha);
    }
    // The fill in the clear colour, solid.
    EXPECT_EQ(calls[4].Op, DrawOp::Rect);
    EXPECT_EQ((std::vector<float>{calls[4].X, calls[4].Y, calls[4].Width, calls[4].Height}),
              (std::vector<float>{100, 50, 301, 200}));
    EXPECT_EQ((std::vector<int>{calls[4].R, calls[4].G, calls[4].B}), (std::vector<int>{10, 20, 30}));
    EXPECT_FLOAT_EQ(calls[4].Alpha, 1);
    // The world is clipped to the rectangle and placed by the camera's offset:
    // the camera's point sits at the rectangle's centre (halves truncated).
    EXPECT_EQ(marker->Draws, 1);
    // Comes to -750, and -350 for y: the rectangle's corner, less the camera's position, plus half
    // the size. A world point is then placed by adding the offset, so the camera's own 1000 lands
    // on 250.
    EXPECT_FLOAT_EQ(marker->SeenOffsetX, 100 - 1000 + 150);
    EXPECT_FLOAT_EQ(marker->SeenOffsetY, 50 - 500 + 100);
    const DrawCall& square = calls[5];
    EXPECT_EQ(square.Op, DrawOp::Rect);
    EXPECT_FLOAT_EQ(square.X, 1010 - 750 - 2);
    // Each recorded call carries the viewport in force when it was made, which is how clipping can
    // be checked without looking at pixels.
    EXPECT_EQ((std::vector<int>{square.ViewX, square.ViewY, square.ViewWidth, square.ViewHeight}),
              (std::vector<int>{100, 50, 301, 200}));
    const DrawCall& text = calls.back();
    EXPECT_EQ(text.Op, DrawOp::Text);
    EXPECT_EQ(text.Text, "hello");
    EXPECT_EQ(text.ViewWidth, 301);
    // Afterwards: no offset, the whole screen, the clear colour kept.
    EXPECT_EQ(Camera::CameraOffsetX, 0);
    EXPECT_EQ(Camera::CameraOffsetY, 0);
    int vx = 0, vy = 0, vw = 0, vh = 0;
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ((std::vector<int>{vx, vy, vw, vh}), (std::vector<int>{0, 0, 800, 600}));
    BGObjectDrawList.Clear();
}

TEST_F(CameraTest, ViewModesLeaveOutTheWorldOrTheGUIAndAnEmptyRectangleDrawsNothing) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 400, 300);
    auto marker = Marker::Make(0, 0);
    auto panel = GUI_Common::Create(50, 50, 10, 10, nullptr, cam);
    int panelDraws = 0;
    // The callback stands in for the panel's drawing and only counts, so a GUI pass shows even
    // though the panel has no picture.
    panel->DrawCallback = [&](int32_t, int32_t, int32_t, int32_t, const std::shared_ptr<GameObject>&, int32_t,
                              GUI_Common&) { ++panelDraws; };
    struct Case {
        uint8_t viewMode;
        int worldDraws, guiDraws;
    };
    // Mode 0 draws both, 1 leaves out the world, 2 leaves out the GUI.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{2, 1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.viewMode));
        cam->ViewMode = c.viewMode;
        marker->Draws = panelDraws = 0;
        cam->Render();
        EXPECT_EQ(marker->Draws, c.worldDraws);
        EXPECT_EQ(panelDraws, c.guiDraws);
    }
    // Back to the mode that draws everything, so that the empty recordings below come from the
    // rectangle alone.
    cam->ViewMode = 0;
    // One side at 0 or below is enough, even when the other is normal; then not even the frame
    // lines are drawn.
    for (auto [w, h] : {std::pair{0, 300}, {400, -1}}) {
        cam->RenderWidth = w;
        cam->RenderHeight = h;
        EXPECT_EQ(Recorded(*cam).size(), 0u);
    }
}

TEST_F(CameraTest, AShakeIsCappedAt15AndOnlyGrows) {
    struct Case {
        std::vector<float> adds;
        float amount;
    };
    // The larger value wins, nothing is summed: 5 then 3 stays 5, and 40 then 5 is held at 15. NAN
    // leaves the amount as it was, infinity is capped like any large number, and a negative add
    // can't pull it below 0.
    const std::vector<Case> cases = {
        {{40, 5}, 15}, {{5}, 5}, {{5, 3}, 5}, {{-3}, 0}, {{NAN}, 0}, {{4, NAN}, 4}, {{INFINITY}, 15},
    };
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    for (const Case& c : cases) {
        // One camera serves all the cases, and as a shake only grows, the amount left by one case
        // would hide a smaller one in the next.
        cam->StopShake();
        for (float a : c.adds)
            EXPECT_EQ(cam->AddShake(a), 1);
        EXPECT_FLOAT_EQ(cam->ShakeAmount, c.amount) << c.adds.size();
    }
}

TEST_F(CameraTest, AShakeMovesTheViewForOneRenderAndDecays) {
    auto cam = Camera::Create(1000, 500, 0, 0, 0, 400, 300);
    auto marker = Marker::Make(1000, 500);
    cam->AddShake(10);
    cam->Render();
    // One phase step (timer 0 - 14.43 + 16.67 > 0): phase 180, the view swings
    // back along the slanted line by the decayed amount.
    const float amount = 10.0f / 1.05f;
    // The amount decays before it moves the view: 10 / 1.05 is about 9.52, and it is this value,
    // not 10, that the offsets below use.
    EXPECT_FLOAT_EQ(cam->ShakeAmount, amount);
    EXPECT_FLOAT_EQ(cam->ShakePhase, 180);
    // 1000 - 9.52 is 990.48, truncated to 990, so the offset is 200 - 990 = -790. In y the swing
    // is a third: 500 - 3.17 gives 496, and 150 - 496 = -346.
    EXPECT_FLOAT_EQ(marker->SeenOffsetX, 200 - std::trunc(1000 - amount));
    EXPECT_FLOAT_EQ(marker->SeenOffsetY, 150 - std::trunc(500 - amount / 3));
    EXPECT_EQ(cam->XPos, 1000) << "between renders the camera is where it was";
    EXPECT_EQ(cam->YPos, 500);

    cam->ShakeAmount = 0.5f; // falls to ShakeSlowDown x 10 or below: stops
    cam->Render();
    EXPECT_EQ(cam->ShakeAmount, 0);
    EXPECT_EQ(cam->XPos, 1000);
}

TEST_F(CameraTest, TheShakeLoopDrawsOnceForEachPhaseStepAndEndsWhateverTheDelay) {
    struct Case {
        float delay;
        int draws;
    };
    // 0 - 14.43 needs one step of 16.67, three of 5; a delay of 0 or below
    // would never end: it stops after 1000 steps.
    for (const Case& c : {Case{16.666667f, 1}, Case{5, 3}, Case{0, 1000}, Case{-2, 1000}}) {
        General.CamShakeDelay = c.delay;
        // With no random part the delay is exact, yet each step still makes its draw, and that
        // draw is what gets counted.
        General.CamShakeDelayRandom = 0;
        // A new camera for each case starts with its shake timer at 0, which the step counts
        // depend on: -14.43 + 3 x 5 = 0.57 is the first value above 0.
        auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
        cam->AddShake(10);
        // The limit is one above the 1000 steps of the capped cases, so a loop that ran one step
        // too far would be reported as 1001.
        EXPECT_EQ(RandomDraws([&] { cam->Render(); }, 1001), c.draws) << c.delay;
        cam->Remove();
    }
    // No shake, no draw.
    auto still = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(RandomDraws([&] { still->Render(); }, 2), 0);
}

TEST_F(CameraTest, AFadeRunsToBlackStopsAndComesBackAndCoversTheWholeView) {
    auto cam = Camera::Create(0, 0, 0, 100, 100, 200, 100);
    EXPECT_EQ(cam->FadeOut(0.01f), 1);
    EXPECT_FLOAT_EQ(cam->GetFadeSpeed(), 0.01f);
    // Each render moves the fade by speed x fTimeMult, here 0.01 x 25 = 0.25, so four renders
    // reach 1.
    fTimeMult = 25;
    for (int i = 0; i < 4; ++i)
        cam->Render();
    EXPECT_FLOAT_EQ(cam->Fade, 1) << "100 units at 0.01";
    cam->Render();
    EXPECT_FLOAT_EQ(cam->Fade, 1);
    // Arriving at 1 does not end the fade; the fifth render passes it, holds the value at 1 and
    // clears the speed.
    EXPECT_EQ(cam->GetFadeSpeed(), 0) << "beyond 1 it stops";

    // Five renders of 10 units at 0.01 take 0.5 off the full cover.
    cam->FadeIn(0.01f);
    fTimeMult = 10;
    cam->Render();
    cam->Render();
    cam->Render();
    cam->Render();
    cam->Render();
    EXPECT_NEAR(cam->Fade, 0.5f, 1e-5);
    // Recording renders once more, which would move the fade on to 0.4; without a speed it stays
    // at 0.5 for the checks.
    cam->FadeSpeed = 0;
    const std::vector<DrawCall> calls = Recorded(*cam);
    const DrawCall& cover = calls.back();
    EXPECT_EQ(cover.Op, DrawOp::Rect);
    // The cover is drawn over the whole 800 x 600 display and relies on the viewport to keep it
    // inside this camera's view.
    EXPECT_EQ((std::vector<float>{cover.X, cover.Y, cover.Width, cover.Height}),
              (std::vector<float>{0, 0, 800, 600}));
    EXPECT_EQ((std::vector<int>{cover.R, cover.G, cover.B}), (std::vector<int>{0, 0, 0}));
    EXPECT_NEAR(cover.Alpha, 0.5f, 1e-5);
    EXPECT_EQ((std::vector<int>{cover.ViewX, cover.ViewY, cover.ViewWidth, cover.ViewHeight}),
              (std::vector<int>{100, 100, 200, 100}))
        << "clipped to the view";

    // One render at speed 1 and 10 units goes far below 0 from 0.5, so this checks that the fade
    // is held at 0 and its speed cleared.
    cam->FadeIn(1);
    cam->Render();
    EXPECT_EQ(cam->Fade, 0);
    EXPECT_EQ(cam->GetFadeSpeed(), 0);
    EXPECT_EQ(Recorded(*cam).back().Op, DrawOp::Rect) << "only the fill: no cover at 0";
    // Four frame lines and the fill.
    EXPECT_EQ(Recorded(*cam).size(), 5u);
}

// Sets up one camera and two text types, one for the entry message and one for the sector's name.
// The tests call EnterSector, or Update with a followed ship, and then look at the camera's float
// texts and the log. Log lines are consumed when read, so each check sees only what was logged
// since the last one.
class SectorEntryTest : public CameraTest {
  protected:
    void SetUp() override {
        CameraTest::SetUp();
        message = AddTextType(5000);
        name = AddTextType(5000);
        Language::Text[190] = "Now entering";
        // The settings hold a type's index plus 1, which leaves 0 free to mean no type; message
        // and name themselves stay plain indexes.
        General.SectorEnterFTType = message + 1;
        General.SectorEnterFTType2 = name + 1;
        cam = Camera::Create(0, 0, 0, 100, 40, 301, 200);
        // Throws away whatever the setup logged, so that the tests can compare the log exactly.
        TakeLogLines();
    }
    // The column and row are what the log line shows, so a sector made with the defaults is logged
    // as [2, 3].
    static std::shared_ptr<Sector> Named(const std::string& n, int32_t column = 2, int32_t row = 3) {
        auto s = Sector::Create(column, row);
        s->Name = n;
        return s;
    }
    int32_t message = 0, name = 0;
    std::shared_ptr<Camera> cam;
};

TEST_F(SectorEntryTest, TheMessageAndTheNameShowWhenTheNameOrTheTextTypeChanges) {
    struct Case {
        std::string oldName, newName;
        int32_t oldOverride, newOverride; // index + 1 of a text type
        bool shown;
    };
    // Names are compared without regard to case or outer blanks, so " aLPHA " is no change from
    // "Alpha". A changed text type shows the texts even for the same name, but a blank new name
    // shows nothing in either case.
    const std::vector<Case> cases = {
        {"Alpha", "Beta", 0, 0, true},  {"Alpha", "Alpha", 0, 0, false}, {"Alpha", " aLPHA ", 0, 0, false},
        {"Alpha", "Alpha", 0, 1, true}, {"Alpha", "   ", 0, 1, false},   {"Alpha", "", 0, 0, false},
        {"Alpha", "Beta", 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oldName + " -> " + c.newName);
        cam->ClearFloatTexts();
        auto from = Named(c.oldName), to = Named(c.newName, 4, 0);
        from->SectorEnterFTTypeOverride = c.oldOverride;
        to->SectorEnterFTTypeOverride = c.newOverride;
        EXPECT_EQ(cam->EnterSector(to, from), 1);
        // The entry is logged whether or not texts appear; only the texts depend on the
        // comparison.
        EXPECT_THAT(TakeLogLines(), ElementsAre("Entering Sector: [4, 0]"));
        if (c.shown)
            EXPECT_THAT(Texts(*cam), ElementsAre("Now entering", c.newName));
        else
            EXPECT_THAT(Texts(*cam), IsEmpty());
    }
}

TEST_F(SectorEntryTest, TheTextsStackUnderEachOtherAtTheViewsUpperThirdAndTheNameIsOnlyRenamedWhileItShows) {
    auto first = Named("Alpha");
    EXPECT_EQ(cam->EnterSector(first, nullptr), 1);
    // An ASSERT, as the two references below point into this list. They stay good through the next
    // entry, which renames the text in place instead of replacing it.
    ASSERT_EQ(cam->FloatTexts.ItemCount, 2);
    const FloatText& msg = *cam->FloatTexts.Items[0];
    const FloatText& shown = *cam->FloatTexts.Items[1];
    EXPECT_EQ(msg.Group, 1);
    EXPECT_FLOAT_EQ(msg.X, 250); // (100 + 100 + 301) / 2, truncated
    EXPECT_FLOAT_EQ(msg.Y, 100); // 40 + Round(200 x 0.3)
    EXPECT_FLOAT_EQ(shown.X, 250);
    EXPECT_GT(shown.Y, msg.Y) << "pushed below the message";
    EXPECT_EQ(cam->SectorFloatText, cam->FloatTexts.Items[1]);

    EXPECT_EQ(cam->EnterSector(Named("Gamma", 7, 8), first), 1);
    EXPECT_EQ(cam->FloatTexts.ItemCount, 2) << "no new texts while the name shows";
    EXPECT_EQ(shown.Text, "Gamma");
    // Entering the sector one is already in answers 0 and logs nothing. Leaving for no sector
    // answers 1 but logs nothing either, hence just two lines in the check below.
    EXPECT_EQ(cam->EnterSector(first, first), 0);
    EXPECT_EQ(cam->EnterSector(nullptr, first), 1);
    EXPECT_THAT(TakeLogLines(), ElementsAre("Entering Sector: [2, 3]", "Entering Sector: [7, 8]"));

    // Without the message text only the name shows; without a name type nothing.
    cam->ClearFloatTexts();
    // Clearing empties the list; after this update the camera's own pointer to the name text is
    // gone too, so the next entry has no shown name to rename.
    cam->UpdateFloatTexts();
    EXPECT_EQ(cam->SectorFloatText, nullptr);
    Language::Text[190].clear();
    cam->EnterSector(Named("Delta"), nullptr);
    EXPECT_THAT(Texts(*cam), ElementsAre("Delta"));
    cam->ClearFloatTexts();
    cam->UpdateFloatTexts();
    // The message text is still empty from the step before, so with the name's type switched off
    // as well there is nothing left to show.
    General.SectorEnterFTType2 = 0;
    cam->EnterSector(Named("Epsilon"), nullptr);
    EXPECT_THAT(Texts(*cam), IsEmpty());
}

TEST_F(SectorEntryTest, TheNameTypeComesFromTheSectorThenItsHoldersThenTheSectorsSecondOverride) {
    const int32_t bySector = AddTextType(5000), byFraction = AddTextType(5000), bySecond = AddTextType(5000);
    FractionTypes::AddType("Holders");
    FractionTypes::Types[0].SectorEnterFTTypeOverride = byFraction + 1;
    struct Case {
        int32_t sectorOverride, override2;
        bool held;
        int32_t type;
    };
    // Each later source beats the earlier ones: the general type, the sector's override, the
    // holders' override, the sector's second override. With bySector and a holder set, byFraction
    // wins; with bySecond set, it wins over either.
    const std::vector<Case> cases = {
        {0, 0, false, name},
        {bySector + 1, 0, false, bySector},
        {bySector + 1, 0, true, byFraction},
        {0, 0, true, byFraction},
        {0, bySecond + 1, true, bySecond},
        {bySector + 1, bySecond + 1, false, bySecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cam->ClearFloatTexts();
        // Makes the camera drop the last case's name text, so the type read below belongs to this
        // case's entry.
        cam->UpdateFloatTexts();
        auto s = Named("Held");
        s->SectorEnterFTTypeOverride = c.sectorOverride;
        s->SectorEnterFTTypeOverride2 = c.override2;
        std::shared_ptr<Station> station;
        if (c.held) {
            // Station types stay for the whole test, so the type is added for the first held case
            // only.
            if (Station::TypeCount() == 0) Station::AddType("DOCK");
            station = Station::Create(0, 0, 0);
            // The station is what makes the sector held: it belongs to fraction 0, whose type
            // carries the byFraction override, and is added to the sector before the camera
            // enters.
            station->Fraction = 0;
            s->AddObject(station, 1);
        }
        cam->EnterSector(s, nullptr);
        ASSERT_NE(cam->SectorFloatText, nullptr);
        EXPECT_EQ(cam->SectorFloatText->TypeIndex, c.type);
        if (station) station->Remove();
    }
}

TEST_F(SectorEntryTest, TheCameraNoticesSectorChangesOnlyWhileTheThreatIsBelow500) {
    // So long a delay that the threat is never judged here; otherwise an update could replace the
    // levels set by hand below.
    General.DIDelay = 1e9f;
    auto ship = Plain(10, 10);
    auto home = Named("Home"), away = Named("Away", 1, 1);
    ship->ParentSector = home;
    cam->SetFollowObject(ship);
    EXPECT_EQ(cam->CurrentSector, home) << "following takes the sector as it is";
    cam->Update();
    EXPECT_THAT(TakeLogLines(), IsEmpty());

    ship->ParentSector = away;
    // Above the limit the change is not merely kept silent: CurrentSector stays at home, so the
    // move is still there to be noticed once the level drops to 499.
    cam->ThreatLevel = 600;
    cam->Update();
    EXPECT_EQ(cam->CurrentSector, home);
    EXPECT_THAT(TakeLogLines(), IsEmpty());
    cam->ThreatLevel = 499;
    cam->Update();
    EXPECT_EQ(cam->CurrentSector, away);
    EXPECT_THAT(TakeLogLines(), ElementsAre("Entering Sector: [1, 1]"));

    // A destroyed sector is let go.
    away->Destroy();
    // The ship must lose its link too, so that the update finds no sector to enter.
    ship->ParentSector.reset();
    cam->Update();
    EXPECT_EQ(cam->CurrentSector, nullptr);
}

TEST_F(CameraTest, TheThreatRisesWithHostilesAndAttacksAndFallsWithoutThem) {
    General.DIDelay = 1; // judged at every update
    auto ship = ThreatShip::Make(0, 0, 0);
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    cam->SetFollowObject(ship);
    struct Step {
        int32_t within2500, within1000;
        uint8_t attacked;
        float level;
    };
    // One hostile within 2500 adds 1000 a judgement, up to 4999. Two of them, one within 1000, add
    // 2000 and raise the cap to 7000. With none within 2500 the level falls by 1500 and stops at
    // 0. An attack with one hostile near gives 4000 at once, while the last step falls to 2500 in
    // spite of the attack and the 5 within 1000, because the wider count is 0.
    const std::vector<Step> steps = {
        {1, 0, 0, 1000}, {1, 0, 0, 2000}, {1, 0, 0, 3000}, {1, 0, 0, 4000}, {1, 0, 0, 4999},
        {1, 0, 0, 4999}, {2, 1, 0, 6999}, {2, 1, 0, 7000}, {0, 0, 0, 5500}, {0, 0, 0, 4000},
        {0, 0, 0, 2500}, {0, 0, 0, 1000}, {0, 0, 0, 0},    {1, 0, 1, 4000}, {0, 5, 1, 2500},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        ship->HostilesWithin2500 = steps[i].within2500;
        ship->HostilesWithin1000 = steps[i].within1000;
        ship->Attacked = steps[i].attacked;
        // The steps build on each other: the level carries over from one to the next, so their
        // order is part of the expected values.
        cam->Update();
        EXPECT_FLOAT_EQ(cam->ThreatLevel, steps[i].level);
    }
    // The wide radius is asked about first.
    EXPECT_EQ(ship->AskedRadii.front(), 2500);

    // A followed projectile keeps the level; anything else, or nothing, clears it.
    auto shot = Projectile::Create(0, 0, 0);
    cam->ThreatLevel = 3000;
    cam->SetFollowObject(shot);
    cam->Update();
    EXPECT_FLOAT_EQ(cam->ThreatLevel, 3000);
    cam->SetFollowObject(Plain());
    cam->Update();
    EXPECT_EQ(cam->ThreatLevel, 0);
    cam->ThreatLevel = 3000;
    cam->SetFollowObject(nullptr);
    cam->Update();
    EXPECT_EQ(cam->ThreatLevel, 0);
}

TEST_F(CameraTest, TheThreatIsJudgedEveryDIDelayAndTheHintTimerCountsEveryUpdate) {
    auto ship = ThreatShip::Make(0, 0, 0);
    ship->HostilesWithin2500 = 1;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    cam->SetFollowObject(ship);
    // 103 steps of 14.43 make about 1486, and the next brings it to about 1501, past the delay of
    // 1500.
    for (int i = 0; i < 103; ++i)
        cam->Update();
    EXPECT_EQ(cam->ThreatLevel, 0) << "103 x 14.43 is below 1500";
    cam->Update();
    EXPECT_FLOAT_EQ(cam->ThreatLevel, 1000);
    // The timer starts again from 0; the part beyond 1500 is not carried over.
    EXPECT_EQ(cam->ThreatTimer, 0);
    // The hint timer is not reset by the judgement and has counted all 104 updates. The tolerance
    // allows for rounding in the repeated float sums.
    EXPECT_NEAR(cam->FullCargoHintTimer, 104 * kTimerStep, 0.05);
}

TEST_F(CameraTest, TheFollowedObjectIsLetGoWhenRemovedAndTheCameraStaysWhereItWas) {
    auto obj = Plain(30, 40);
    obj->XSpeed = 2;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    // With nothing to follow there is nowhere to snap to, and the answer is 0.
    EXPECT_EQ(cam->SnapToFollowObject(), 0);
    cam->SetFollowObject(obj);
    // Following takes over position and speed at once, without waiting for an update.
    EXPECT_FLOAT_EQ(cam->XPos, 30);
    EXPECT_FLOAT_EQ(cam->XSpeed, 2);
    obj->XPos = 35;
    cam->Update();
    EXPECT_FLOAT_EQ(cam->XPos, 35);
    obj->Remove();
    cam->Update();
    EXPECT_EQ(cam->FollowObject, nullptr);
    EXPECT_FLOAT_EQ(cam->XPos, 35);
    // The last position is kept but the speed is not, so the view stands still after the object is
    // gone.
    EXPECT_EQ(cam->XSpeed, 0);
}

TEST_F(CameraTest, TheShakeFlickerDrawsOnceOnlyWhenTheShakeIsStrong) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    struct Case {
        uint8_t flicker;
        float shake, threshold, rnd, limit;
        uint8_t visible;
        int draws;
    };
    // The size of the shake counts, not its sign, so -10 is strong. A shake of 0.5 under the
    // threshold of 1, or flicker switched off, shows without a draw. The rest agree with shake x
    // draw against the limit: 10 is under 20 and shows, while 10 x 0.5 = 5 just meets the limit of
    // 5 and hides.
    const std::vector<Case> cases = {
        {0, 10, 1, 1, 5, 1, 0},  {1, 0.5f, 1, 1, 5, 1, 0},  {1, -10, 1, 1, 5, 0, 1},
        {1, 10, 1, 1, 20, 1, 1}, {1, 10, 1, 0.5f, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shake);
        General.HUDFlicker = c.flicker;
        cam->ShakeAmount = c.shake;
        // Neither of the two answers, so a result that was never stored can't pass for one.
        uint8_t visible = 9;
        // The same number is given for both ends of the random range: the outcome is fixed, but
        // the draw is still made and counted.
        EXPECT_EQ(
            RandomDraws([&] { visible = cam->ShakeFlickerVisible(c.threshold, c.rnd, c.rnd, c.limit); }, 2),
            c.draws);
        EXPECT_EQ(visible, c.visible);
    }
}

TEST_F(CameraTest, TheDamageFlickerReadsTheShipsArmorAgainstItsTypesFullArmor) {
    const int32_t hull = AddShipType(0, 0);
    Ship::Types[static_cast<size_t>(hull)].MaxArmor = 200;
    const int32_t bare = AddShipType(0, 0); // MaxArmor 0 counts as undamaged
    auto ship = Ship::Create(hull, 0, 0);
    // A camera following a turret must judge the ship that owns it, so the turret has no armor set
    // of its own.
    auto turret = std::make_shared<Turret>();
    turret->OwnerShip = ship;
    auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
    struct Case {
        std::string what;
        uint8_t flicker;
        std::shared_ptr<GameObject> followed;
        int32_t type;
        float armor;
        int32_t dying;
        float limit;
        uint8_t visible;
        int draws;
    };
    // A dying ship hides without a draw even at full armor. At 120 of 200, which is 60 %, the ship
    // is above the threshold and shows without a draw. At 30 % with a draw fixed at 1, the limit
    // of 30 hides and 29 shows, so meeting the limit counts as hidden.
    const std::vector<Case> cases = {
        {"no ship", 1, Plain(), hull, 10, 0, 100, 1, 0},
        {"flicker off", 0, ship, hull, 10, 0, 100, 1, 0},
        {"dying", 1, ship, hull, 200, 1, 0, 0, 0},
        {"healthy", 1, ship, hull, 120, 0, 100, 1, 0},
        {"hit hard", 1, ship, hull, 60, 0, 30, 0, 1},
        {"hit, lucky", 1, ship, hull, 60, 0, 29, 1, 1},
        {"turret of a hit ship", 1, turret, hull, 60, 0, 30, 0, 1},
        {"no full armor", 1, ship, bare, 1, 0, 100, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        General.HUDFlicker = c.flicker;
        ship->TypeIndex = c.type;
        ship->Armor = c.armor;
        ship->CurrentDeathSequence = c.dying;
        // Set directly rather than through SetFollowObject, since only the followed object's armor
        // matters here, not the camera's place.
        cam->FollowObject = c.followed;
        uint8_t visible = 9;
        // 60 of 200 is 30 %: below the threshold of 50, so the draw decides.
        EXPECT_EQ(RandomDraws([&] { visible = cam->DamageFlickerVisible(50, 1, 1, c.limit); }, 2), c.draws);
        EXPECT_EQ(visible, c.visible);
    }
    ship->CurrentDeathSequence = 0;
}

TEST_F(CameraTest, VisibilityTestsUseTheSizeTheMarginAndTheParallax) {
    auto cam = Camera::Create(0, 0, 0, 0, 0, 400, 300);
    auto obj = Marker::Make(0, 0); // size 10
    struct Case {
        float x, y;
        int32_t margin;
        uint8_t visible;
    };
    // The reach is half the view plus the object's size plus the margin, and the end itself is
    // outside: 200 + 10 = 210 is hidden, 209 is seen, and a margin of 6 moves the end to 216. In y
    // it is 150 + 10 = 160, using the width of 10 and not the height of 6.
    for (const Case& c : {Case{209, 0, 0, 1}, Case{210, 0, 0, 0}, Case{215, 0, 6, 1}, Case{0, -160, 0, 0},
                          Case{0, -159, 0, 1}}) {
        obj->XPos = c.x;
        obj->YPos = c.y;
        EXPECT_EQ(cam->IsObjectVisible(*obj, c.margin), c.visible) << c.x << "," << c.y;
    }
    // For a point the edge belongs to the view, unlike for an object: 200 is seen, 201 is not.
    EXPECT_EQ(cam->IsPointVisible(200, 0, 1, 0), 1);
    EXPECT_EQ(cam->IsPointVisible(201, 0, 1, 0), 0);
    // The parallax scales the distance first: 400 x 0.5 = 200, just on the edge.
    EXPECT_EQ(cam->IsPointVisible(400, 0, 0.5f, 0), 1) << "far layers move less";
    // Half the view plus a margin of INT32_MAX does not fit in 32 bits; a sum that wrapped round
    // would turn negative and hide the point.
    EXPECT_EQ(cam->IsPointVisible(INT32_MAX, INT32_MIN, 1, INT32_MAX), 1);
}

TEST_F(CameraTest, ExtremeRectanglesPositionsAndTextsFromAMapKeepPlayGoing) {
    const int32_t type = AddTextType(1000, 2);
    Language::Text[190] = "Entering";
    General.SectorEnterFTType = type + 1;
    General.SectorEnterFTType2 = type + 1;
    struct Case {
        int32_t x, y, w, h;
        float camX, camY;
    };
    // The corners and sizes are picked so that their 32-bit sums overflow, and the positions are
    // values no int can hold. The last row has an ordinary position but an empty rectangle.
    const std::vector<Case> cases = {
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 1e30f, -1e30f},
        {INT32_MIN, INT32_MIN, INT32_MAX, 1, NAN, INFINITY},
        {-5, -5, 1, INT32_MAX, -INFINITY, NAN},
        {INT32_MAX, 0, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        auto cam = Camera::Create(0, 0, 0, 0, 0, 0, 0);
        // Written to the fields after creation, because Create replaces a zero size with the
        // virtual screen's.
        cam->RenderX = c.x;
        cam->RenderY = c.y;
        cam->RenderWidth = c.w;
        cam->RenderHeight = c.h;
        auto obj = Marker::Make(c.camX, c.camY);
        auto player = Player::Create(cam);
        player->SetControlObject(obj);
        cam->AddShake(15);
        cam->FadeOut(NAN);
        // The same extremes go through the sector entry, whose texts are placed from the rectangle
        // and whose log line prints the column and row.
        cam->EnterSector(Sector::Create(INT32_MAX, INT32_MIN), nullptr);
        cam->AddFloatText(type, INT32_MAX, INT32_MIN, 0, "far");
        cam->AddFloatText(type, INT32_MAX, INT32_MIN, 0, "far");
        player->AddReputation(0, 5, 1);
        // Nothing is compared from here on: the test passes when update, render and the queries
        // all come back, whatever they answer.
        cam->Update();
        cam->Render();
        cam->IsObjectVisible(*obj, INT32_MIN);
        cam->IsPointVisible(INT32_MIN, INT32_MAX, NAN, INT32_MAX);
        GetScreenOffsets(*cam);
        player->Remove();
    }
}

} // namespace
