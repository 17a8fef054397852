// Cutscene pictures: their timing on the millisecond clock, the draw order,
// their sizes, and how they are drawn (recorded, so places are exact).
#include "CutsceneTestFixture.h"
#include "world/CreationCaps.h"

#include <cmath>
#include <limits>
#include <tuple>

namespace {

// Runs each test inside a started cutscene with one picture resource, which the test fills in
// through res_. Order matters: a picture takes its size when it is made, while the resource's draw
// mode is read again at each drawing.
class CutsceneGfxTest : public CutsceneTest {
  protected:
    void SetUp() override {
        CutsceneTest::SetUp();
        // The script does nothing but wait, so it makes and moves no pictures of its own.
        cutscene_ = AddCutscene("A", {"Wait 100000"});
        res_ = &AddGfx(cutscene_, "pic");
        Cutscene::Start(cutscene_);
    }
    // A picture of resource 0 at (x, y).
    std::shared_ptr<CutsceneGfx> Make(const std::string& id = "a", float x = 0, float y = 0) {
        return CutsceneGfx::Create(0, id, x, y);
    }
    // The recorded calls of drawing every picture once.
    std::vector<DrawCall> Record() {
        DrawRecorder::Start();
        CutsceneGfx::DrawAll();
        DrawRecorder::Stop();
        return DrawRecorder::Calls();
    }
    // The IDs in list order, which is the drawing order: the last one is drawn over the others.
    std::string Order() {
        std::string ids;
        for (int32_t i = 0; i < CutsceneGfx::List.ItemCount; ++i)
            ids += CutsceneGfx::List.Items[static_cast<size_t>(i)]->ID;
        return ids;
    }

    int32_t cutscene_ = 0;
    CutsceneGfxResource* res_ = nullptr;
};

TEST_F(CutsceneGfxTest, NoPictureIsMadeWhileNoCutsceneRuns) {
    Cutscene::End();
    EXPECT_EQ(Make(), nullptr);
    EXPECT_EQ(CutsceneGfx::List.ItemCount, 0);
}

TEST_F(CutsceneGfxTest, AMoveIsLinearAndEndsExactlyOnItsTarget) {
    const std::tuple<int32_t, float, float> cases[] = {
        {0, 0, 0}, {500, 50, -25}, {999, 99.9f, -49.95f}, {1000, 100, -50}, {1700, 100, -50}};
    // The place follows elapsed time over duration: 999 of 1000 ms gives 99.9 and -49.95. From the
    // end on it has to be the target itself, hence the second pair of checks without tolerance.
    for (const auto& [elapsed, x, y] : cases) {
        SCOPED_TRACE(elapsed);
        CutsceneGfx::KillAll();
        const auto gfx = Make();
        gfx->MoveToPosition(100, -50, 1000);
        now += elapsed;
        gfx->Update();
        EXPECT_FLOAT_EQ(gfx->X, x);
        EXPECT_FLOAT_EQ(gfx->Y, y);
        if (elapsed >= 1000) {
            EXPECT_EQ(gfx->X, 100.0f);
            EXPECT_EQ(gfx->Y, -50.0f);
        }
        // Puts the clock back so that each case starts at the same time.
        now -= elapsed;
    }
}

TEST_F(CutsceneGfxTest, FadesAndMovesWithoutDurationJumpOnTheNextUpdate) {
    const auto gfx = Make();
    gfx->FadeAlpha(0.25f, 0);
    gfx->MoveToPosition(30, 40, 0);
    // A duration of zero is not applied by the call that sets it but by the next Update, which
    // must jump because elapsed over duration has no value here.
    EXPECT_EQ(gfx->Alpha, 1);
    gfx->Update();
    EXPECT_EQ(gfx->Alpha, 0.25f);
    EXPECT_EQ(gfx->X, 30);
    EXPECT_EQ(gfx->Y, 40);
    gfx->FadeAlpha(0.75f, 1000);
    now += 250;
    gfx->Update();
    // A quarter of the way from 0.25 to 0.75: 0.25 + 0.5 x 0.25 = 0.375.
    EXPECT_FLOAT_EQ(gfx->Alpha, 0.375f);
    gfx->SetAlpha(0.5f); // stops the fade
    // Long past the fade's end: a fade still running would have reached 0.75.
    now += 5000;
    gfx->Update();
    EXPECT_EQ(gfx->Alpha, 0.5f);
}

TEST_F(CutsceneGfxTest, ChangingAMovesDurationKeepsItsProgress) {
    const auto gfx = Make();
    gfx->MoveToPosition(100, 0, 1000);
    now += 250;
    gfx->Update();
    ASSERT_FLOAT_EQ(gfx->X, 25);
    gfx->SetMoveDuration(2000); // a quarter done: half a second of the new two
    // The start time is moved, not the picture: 500 of 2000 ms is the same quarter as 250 of 1000,
    // so nothing jumps.
    EXPECT_EQ(gfx->MoveClock, now - 500);
    now += 500;
    gfx->Update();
    EXPECT_FLOAT_EQ(gfx->X, 50);
    // Without a running move only the duration changes.
    const auto still = Make("b");
    still->SetMoveDuration(300);
    EXPECT_EQ(still->MoveDuration, 300);
    EXPECT_EQ(still->MoveClock, 0);
}

TEST_F(CutsceneGfxTest, AMovementAccelerationShortensTheMove) {
    const auto gfx = Make();
    gfx->MoveToPosition(100, 0, 2000);
    gfx->SetMovementAcc(1000); // a second less per second
    now += 500;
    gfx->Update();
    // The duration is now 1500 ms; a quarter of the old two seconds is a quarter of the new.
    EXPECT_EQ(gfx->MoveDuration, 1500);
    EXPECT_FLOAT_EQ(gfx->X, 25);
    // These frames add 960 ms. At a fixed 1500 ms the remaining three quarters would take 1125, so
    // arriving here also shows that the duration keeps shrinking from frame to frame.
    for (int i = 0; i < 60; ++i) {
        now += 16;
        gfx->Update();
    }
    EXPECT_EQ(gfx->X, 100) << "the target is reached well before the old two seconds";
}

// A speed of 1 is 36 degrees a second, so 2500 ms make 90 degrees, however many updates the time
// is split into.
TEST_F(CutsceneGfxTest, ATurnSpeedOfOneTurnsOnceEveryTenSecondsAtAnyFrameRate) {
    for (int32_t step : {2500, 16, 1, 333}) {
        SCOPED_TRACE(step);
        CutsceneGfx::KillAll();
        const auto gfx = Make();
        gfx->SetTurnSpeed(1);
        for (int32_t t = 0; t < 2500; t += step) {
            // The last step is cut to what is left, so each rate adds up to exactly 2500 ms: seven
            // steps of 333 make 2331, the eighth takes 169.
            now += std::min(step, 2500 - t);
            gfx->Update();
        }
        EXPECT_NEAR(gfx->Angle, 90, 0.01); // the angle is a float, rounded at every step
        now += 7500;
        gfx->Update();
        // Adding 180 before the remainder and taking it off afterwards gives the signed distance
        // from 0, so 359.995 counts as -0.005.
        EXPECT_NEAR(std::fmod(gfx->Angle + 180.0, 360.0) - 180.0, 0, 0.01)
            << "a whole turn after ten seconds";
    }
}

TEST_F(CutsceneGfxTest, AnglesWrapAndScalesGrowPerTenSeconds) {
    const auto gfx = Make();
    // Angles are kept from 0 up to but not including 360. The last pair is the awkward one: -1e-9
    // + 360 rounds to 360 as a float and still has to come out as 0.
    const std::pair<float, float> angles[] = {{-90, 270}, {720, 0}, {359.5f, 359.5f}, {-1e-9f, 0}};
    for (const auto& [set, angle] : angles) {
        gfx->SetAngle(set);
        EXPECT_FLOAT_EQ(gfx->Angle, angle) << set;
    }
    gfx->SetAngle(0);
    gfx->SetXScaleSpeed(1);
    gfx->SetYScaleSpeed(-0.5f);
    gfx->SetTurnAcc(2); // the turn speed grows by 2 per ten seconds
    now += 10000;
    gfx->Update();
    EXPECT_FLOAT_EQ(gfx->XScale, 2);
    EXPECT_FLOAT_EQ(gfx->YScale, 0.5f);
    EXPECT_FLOAT_EQ(gfx->TurnSpeed, 2);
    // Accelerations count per ten seconds as well, so 10 adds 1 within a second to the speed of 1
    // already set.
    gfx->SetXScaleAcc(10);
    now += 1000;
    gfx->Update();
    EXPECT_FLOAT_EQ(gfx->XScaleSpeed, 2);
}

TEST_F(CutsceneGfxTest, ToFrontAndToBackMoveThePictureInTheDrawOrder) {
    struct Case {
        bool Front;
        const char* Who;
        int32_t N;
        const char* Order;
    };
    // A count of 0 goes all the way. Otherwise ToBack moves by that many places, D by 1 giving
    // ABDC, while ToFront goes one further, A by 1 giving BCAD. Negative counts move the other
    // way, and moves stop at the ends of the list. INT32_MAX and INT32_MIN are there because
    // adding them to an index, or subtracting them, can overflow.
    const Case cases[] = {
        {true, "A", 1, "BCAD"},   {false, "D", 1, "ABDC"},        {true, "A", 0, "BCDA"},
        {false, "D", 0, "DABC"},  {true, "C", 5, "ABDC"},         {false, "B", 9, "BACD"},
        {true, "B", -3, "BACD"},  {true, "A", INT32_MAX, "BCDA"}, {false, "A", INT32_MIN, "BCDA"},
        {false, "C", -1, "ABDC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Front ? "ToFront " : "ToBack ") + c.Who + " " + std::to_string(c.N));
        CutsceneGfx::KillAll();
        for (const char* id : {"A", "B", "C", "D"})
            Make(id);
        const auto gfx = CutsceneGfx::Find(c.Who);
        c.Front ? gfx->ToFront(c.N) : gfx->ToBack(c.N);
        EXPECT_EQ(Order(), c.Order);
    }
    CutsceneGfx::KillAll();
    Make("A")->ToFront(3);
    EXPECT_EQ(Order(), "A");
}

TEST_F(CutsceneGfxTest, ThePictureSizeIsTheLargestOfPolygonImageAndText) {
    res_->VertexPoints = {{5, 5}, {10, 12}}; // the origin counts too
    auto gfx = Make("poly");
    EXPECT_EQ(gfx->GetWidth(), 10);
    EXPECT_EQ(gfx->GetHeight(), 12);
    // Width and height are compared separately: the polygon spans x -10 to 30, and its 40 beats
    // the image's 25, while the image's height of 64 beats the polygon's 20.
    res_->VertexPoints = {{-10, 5}, {30, 20}};
    res_->Image = Picture(25, 64);
    gfx = Make("both");
    EXPECT_EQ(gfx->GetWidth(), 40);
    EXPECT_EQ(gfx->GetHeight(), 64);
    const FontPtr font = TestFont();
    ASSERT_TRUE(font);
    res_->VertexPoints.clear();
    res_->Image = Picture(2, 2);
    res_->TextFont = font;
    // The first entry is the number of lines that follow. The empty third line counts towards the
    // height; the widest line sets the width.
    res_->Text = {"3", "A", "A much longer line", ""};
    gfx = Make("text");
    EXPECT_EQ(gfx->GetWidth(), font->TextWidth("A much longer line"));
    EXPECT_EQ(gfx->GetHeight(), 3 * font->Height());
    // The size is kept from creation.
    res_->Image = Picture(500, 500);
    EXPECT_EQ(gfx->GetWidth(), font->TextWidth("A much longer line"));
}

TEST_F(CutsceneGfxTest, ATurnedScaledPictureIsDrawnAboutItsHandle) {
    res_->Image = Picture(20, 10);
    res_->XHandle = 4;
    res_->YHandle = 2;
    const auto gfx = Make("a", 10, 20);
    gfx->SetAngle(90);
    gfx->SetXScale(2);
    const std::vector<DrawCall> calls = Record();
    ASSERT_EQ(calls.size(), 1u);
    const DrawCall& c = calls[0];
    EXPECT_EQ(c.Op, DrawOp::Image);
    // The handle (-4 x 2, -2 x 1) turned by 90 degrees is (2, -8).
    EXPECT_EQ(c.OriginX, 400 + 10 + 2);
    EXPECT_EQ(c.OriginY, 300 + 20 - 8);
    // The origin already holds the picture's place with the handle worked in, so the image is
    // drawn at (0, 0) and turns about that point.
    EXPECT_EQ(c.X, 0);
    EXPECT_EQ(c.Y, 0);
    EXPECT_EQ(c.Rotation, 90);
    EXPECT_EQ(c.ScaleX, 2);
    EXPECT_EQ(c.ScaleY, 1);
    // Drawing leaves the state as it found it.
    float ox, oy, sx, sy;
    GetOrigin(ox, oy);
    GetScale(sx, sy);
    EXPECT_EQ((std::vector<float>{ox, oy, GetRotation(), sx, sy, GetAlpha()}),
              (std::vector<float>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
}

// No handle is set here, which shifts the picture by one unit times its scale, as a handle of -1
// would: 3 in x and 2 in y.
TEST_F(CutsceneGfxTest, TheDefaultHandleShiftsOneScaledUnitAndFloatPixelsKeepFractions) {
    res_->Image = Picture(8, 8);
    const auto gfx = Make("a", 10.5f, -3.25f);
    gfx->SetXScale(3);
    gfx->SetYScale(2);
    std::vector<DrawCall> calls = Record();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].OriginX, 413) << "410.5 + 3, truncated";
    EXPECT_EQ(calls[0].OriginY, 298) << "296.75 + 2, truncated";
    System.AllowFloatPixels = 1;
    calls = Record();
    EXPECT_EQ(calls[0].OriginX, 413.5f);
    EXPECT_EQ(calls[0].OriginY, 298.75f);
}

TEST_F(CutsceneGfxTest, APictureIsCulledOnlyWhenItsTurningSquareLeavesTheViewport) {
    res_->Image = Picture(10, 10);
    res_->XHandle = res_->YHandle = 0;
    // Half-side 10 x 1.4142135 = 14.14: the origin may lie that far outside, edges included.
    const std::tuple<float, float, bool> cases[] = {
        {414, 0, true}, {415, 0, false}, {-414, 0, true}, {-415, 0, false},
        {0, 314, true}, {0, 315, false}, {0, -314, true}, {0, -315, false},
    };
    // Places count from the middle of the screen, so x 414 means 814, within 14.14 of the edge at
    // 800, while 415 means 815 and is out.
    for (const auto& [x, y, drawn] : cases) {
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        CutsceneGfx::KillAll();
        Make("a", x, y);
        EXPECT_EQ(Record().size(), drawn ? 1u : 0u);
    }
    // The viewport, not the screen, is what counts.
    SetViewport(100, 100, 200, 200);
    CutsceneGfx::KillAll();
    // Still counted from the screen's middle, -314 is 86, just inside 100 - 14.14 = 85.86. The
    // viewport limits what is drawn but does not move the origin.
    Make("a", -314, 0);
    EXPECT_EQ(Record().size(), 1u);
    CutsceneGfx::KillAll();
    Make("a", -315, 0);
    EXPECT_EQ(Record().size(), 0u);
}

TEST_F(CutsceneGfxTest, TheDrawModeSetsBlendingAndColour) {
    res_->Image = Picture(4, 4);
    res_->Color = {200, 100, 50, 128};
    const auto gfx = Make();
    gfx->SetAlpha(0.5f);
    // The colour's alpha times the picture's, about 0.251. Modes 1 and 2 use it to dim the colour,
    // 200 becoming 50, and leave the drawing alpha at the 0.3 set before.
    const float f = 128 / 255.0f * 0.5f;
    struct Case {
        uint8_t Mode;
        BlendMode Blend;
        int R, G, B;
        float Alpha;
    };
    const Case cases[] = {
        {0, BlendMode::Alpha, 200, 100, 50, f},
        {1, BlendMode::Light, static_cast<int>(200 * f), static_cast<int>(100 * f), static_cast<int>(50 * f),
         0.3f},
        {2, BlendMode::Shade, static_cast<int>(200 * f), static_cast<int>(100 * f), static_cast<int>(50 * f),
         0.3f},
        {7, BlendMode::Solid, 1, 2, 3, 0.3f}, // whatever was set before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        res_->DrawMode = c.Mode;
        // Recognizable values go in first, so whatever a mode leaves alone shows up in the
        // recorded call.
        SetBlend(BlendMode::Solid);
        SetColor(1, 2, 3);
        SetAlpha(0.3f);
        const std::vector<DrawCall> calls = Record();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].Blend, c.Blend);
        EXPECT_EQ((std::vector<int>{calls[0].R, calls[0].G, calls[0].B}), (std::vector<int>{c.R, c.G, c.B}));
        EXPECT_FLOAT_EQ(calls[0].Alpha, c.Alpha);
        // Afterwards the colour is white and the blend is Mask, not the values that were set
        // before drawing.
        int r, g, b;
        GetColor(r, g, b);
        EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{255, 255, 255}));
        EXPECT_EQ(GetBlend(), BlendMode::Mask);
    }
}

TEST_F(CutsceneGfxTest, APlainTileIsOneTilingAnchoredAtThePicturesPlace) {
    res_->Image = Picture(32, 32);
    res_->Tile = 1;
    res_->XHandle = 3;
    res_->YHandle = 4;
    Make("a", 10, 20);
    Cutscene::Shake.OffsetX = 5;
    Cutscene::Shake.OffsetY = -6;
    const std::vector<DrawCall> calls = Record();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Op, DrawOp::Tile);
    // The shake is added to the picture's place and the handle taken off: 400 + 10 + 5 - 3 = 412.
    EXPECT_EQ(calls[0].X, 400 + 10 + 5 - 3);
    EXPECT_EQ(calls[0].Y, 300 + 20 - 6 - 4);
    // Drawn at another place than its own, a tile is one picture.
    DrawRecorder::Start();
    CutsceneGfx::List.Items[0]->Draw(7, 7);
    DrawRecorder::Stop();
    ASSERT_EQ(DrawRecorder::Calls().size(), 1u);
    EXPECT_EQ(DrawRecorder::Calls()[0].Op, DrawOp::Image);
}

// Whether the copies drawn cover every point of the viewport: a point is
// covered when, turned back into a copy's own frame, it lies on the image.
// Copies are placed on whole units, so seams of up to one unit are allowed.
void ExpectCovered(const std::vector<DrawCall>& calls, float half, int vx, int vy, int vw, int vh) {
    int uncovered = 0;
    // Turns points back by the angle of the first copy, so the calls must come from a single grid,
    // whose copies share one angle. Without any calls each point counts as uncovered.
    const double a = calls.empty() ? 0 : -calls[0].Rotation * M_PI / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    // Samples lie 7 units apart, well below the narrowest copy tested, 32 x 0.5 = 16, so a missing
    // copy shows.
    for (int py = vy; py <= vy + vh; py += 7)
        for (int px = vx; px <= vx + vw; px += 7) {
            bool covered = false;
            for (const DrawCall& c : calls) {
                const double dx = px - c.OriginX, dy = py - c.OriginY;
                const double u = dx * ca - dy * sa, v = dx * sa + dy * ca;
                // Absolute values, because a mirrored picture has a negative scale.
                if (std::abs(u) <= half * std::abs(c.ScaleX) + 1 &&
                    std::abs(v) <= half * std::abs(c.ScaleY) + 1) {
                    covered = true;
                    break;
                }
            }
            uncovered += covered ? 0 : 1;
        }
    EXPECT_EQ(uncovered, 0);
}

TEST_F(CutsceneGfxTest, ATurnedOrScaledTileIsAGridOfCopiesThatCoversTheViewport) {
    res_->Image = Picture(32, 32);
    res_->Tile = 1;
    const std::tuple<float, float, float, float> cases[] = {// angle, x scale, y scale, x
                                                            {0, 2, 2, 37},
                                                            {30, 1, 1, -100},
                                                            {0, -1.5f, 1, 5},
                                                            {200, 0.5f, 3, 1234}};
    // The last picture lies far off the screen, at x 400 + 1234, and its grid must still reach
    // back and fill it.
    for (const auto& [angle, xs, ys, x] : cases) {
        SCOPED_TRACE(std::to_string(angle) + " " + std::to_string(xs) + " " + std::to_string(ys));
        CutsceneGfx::KillAll();
        const auto gfx = Make("a", x, -17);
        gfx->SetAngle(angle);
        gfx->SetXScale(xs);
        gfx->SetYScale(ys);
        const std::vector<DrawCall> calls = Record();
        ASSERT_FALSE(calls.empty());
        for (const DrawCall& c : calls)
            ASSERT_EQ(c.Op, DrawOp::Image);
        // Copies outside the viewport would not spoil the coverage, so their number is limited
        // here.
        EXPECT_LT(calls.size(), 2000u);
        ExpectCovered(calls, 16, 0, 0, 800, 600);
    }
    // A smaller viewport is covered too.
    SetViewport(200, 150, 100, 80);
    const std::vector<DrawCall> calls = Record();
    ExpectCovered(calls, 16, 200, 150, 100, 80);
}

TEST_F(CutsceneGfxTest, ATileWithoutSizeDrawsNothingAndATinyOneStops) {
    res_->Image = Picture(32, 32);
    res_->Tile = 1;
    const auto gfx = Make();
    // Turned, so that the tile is drawn as a grid of copies and not as one tiling.
    gfx->SetAngle(10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.01 makes a copy only 0.32 units wide. Comparisons such as less-than are false for NaN, so
    // a plain test for a size that is too small would let it through.
    for (float scale : {0.0f, 0.01f, nan, std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(scale);
        gfx->SetXScale(scale);
        DrawRecorder::Start();
        EXPECT_EQ(gfx->Draw(CutsceneGfx::kOwnPosition, CutsceneGfx::kOwnPosition), 0);
        DrawRecorder::Stop();
        EXPECT_TRUE(DrawRecorder::Calls().empty());
    }
    // One unit wide and turned: millions of copies are asked for, a frame's budget at most are drawn.
    gfx->SetXScale(1 / 32.0f);
    gfx->SetYScale(1 / 32.0f);
    EXPECT_EQ(gfx->Draw(CutsceneGfx::kOwnPosition, CutsceneGfx::kOwnPosition), 1);
}

// A script that shows a thousand tiled pictures draws a frame's budget of
// copies, the pictures first in the list first: a tiling stands whole or not
// at all, a turned grid is drawn copy by copy while the budget lasts.
TEST_F(CutsceneGfxTest, AFrameOfTiledPicturesDrawsAtMostItsBudgetOfCopies) {
    res_->Image = Picture(16, 16);
    res_->Tile = 1;
    int32_t made = 0;
    // Make returns null once the cap on live pictures is reached, which ends the loop with made
    // equal to the cap. Even numbers stay plain tilings, odd ones are turned and become grids.
    while (const auto gfx = Make("p" + std::to_string(made)))
        gfx->SetAngle(made++ % 2 == 0 ? 0.0f : 30.0f);
    EXPECT_EQ(made, CreationCaps::LiveCap(CreationKind::CutscenePicture));
    const std::vector<DrawCall> calls = Record();
    int64_t tilings = 0, copies = 0;
    for (const DrawCall& c : calls) {
        tilings += c.Op == DrawOp::Tile ? 1 : 0;
        copies += c.Op == DrawOp::Image ? 1 : 0;
    }
    // The first tiling (52 x 39 tiles), then the turned grids fill the rest.
    EXPECT_EQ(tilings, 1);
    // The plain tiling counts with each of its tiles, 52 x 39 = 2028. Equality, not just an upper
    // limit, shows that the budget is used to the last copy.
    EXPECT_EQ(copies, CutsceneGfx::kMaxTileCopiesPerFrame - 52 * 39);
    // Another frame has a budget of its own.
    EXPECT_EQ(Record().size(), calls.size());
}

TEST_F(CutsceneGfxTest, TextLinesArePlacedByTheirStyle) {
    const FontPtr font = TestFont();
    ASSERT_TRUE(font);
    const FontPtr defaultFont = TestFont(10);
    // A different font from the picture's, so the check at the end can tell which one was left
    // selected.
    Style.DefaultFont = defaultFont;
    res_->TextFont = font;
    res_->XHandle = res_->YHandle = 0;
    res_->Text = {"3", "First", "", "The third line"};
    const int h = font->Height();
    const std::vector<int> widths = {font->TextWidth("First"), 0, font->TextWidth("The third line")};
    struct Case {
        uint8_t Style;
        float XScale;
        std::vector<std::pair<int, int>> At;
    };
    // Cuts towards zero: with a line height of 13, -19.5 becomes -19.
    const auto t = [](double v) { return static_cast<int>(v); };
    // The three lines are centred on the origin, so they start 1.5 line heights above it. Style 0
    // begins each line at the origin, 1 ends it there and 2 centres it; style 9 puts them all at
    // (0, 0). Centring halves in whole numbers before scaling: a width of 35 at scale 2 gives -34,
    // not -35.
    const Case cases[] = {
        {0, 1, {{0, t(-1.5 * h)}, {0, t(-0.5 * h)}, {0, t(0.5 * h)}}},
        {1, 1, {{-widths[0], t(-1.5 * h)}, {0, t(-0.5 * h)}, {-widths[2], t(0.5 * h)}}},
        {2, 1, {{-(widths[0] / 2), t(-1.5 * h)}, {0, t(-0.5 * h)}, {-(widths[2] / 2), t(0.5 * h)}}},
        {2, 2, {{-(widths[0] / 2) * 2, t(-1.5 * h)}, {0, t(-0.5 * h)}, {-(widths[2] / 2) * 2, t(0.5 * h)}}},
        {9, 1, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Style));
        res_->TextStyle = c.Style;
        CutsceneGfx::KillAll();
        Make("a", 0, 0)->SetXScale(c.XScale);
        const std::vector<DrawCall> calls = Record();
        ASSERT_EQ(calls.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(calls[k].Op, DrawOp::Text);
            // Skips the line count in entry 0. The empty line gets a call of its own too and keeps
            // its row.
            EXPECT_EQ(calls[k].Text, res_->Text[k + 1]);
            EXPECT_EQ(calls[k].Font, font);
            EXPECT_EQ(calls[k].OriginX, 400);
            EXPECT_EQ(calls[k].OriginY, 300);
            EXPECT_EQ(calls[k].X, c.At[k].first) << k;
            EXPECT_EQ(calls[k].Y, c.At[k].second) << k;
        }
        EXPECT_EQ(GetImageFont(), defaultFont) << "the default font afterwards";
    }
}

TEST_F(CutsceneGfxTest, PolygonImageAndTextAreDrawnInThatOrderAtOneOrigin) {
    res_->Image = Picture(6, 6);
    res_->VertexPoints = {{0, 0}, {10, 0}, {5, 8}};
    res_->TextFont = TestFont();
    res_->Text = {"1", "Hi"};
    Make("a", -50, 40);
    Make("b", 60, -30); // drawn after, so it covers the first
    const std::vector<DrawCall> calls = Record();
    ASSERT_EQ(calls.size(), 6u);
    const DrawOp ops[] = {DrawOp::Poly, DrawOp::Image, DrawOp::Text};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(calls[i].Op, ops[i % 3]);
        // 400 - 50 + 1 = 351 and 400 + 60 + 1 = 461; the added 1 is the shift of a picture without
        // a handle, at scale 1.
        EXPECT_EQ(calls[i].OriginX, i < 3 ? 351 : 461);
        EXPECT_EQ(calls[i].OriginY, i < 3 ? 341 : 271);
    }
    EXPECT_EQ(calls[0].Points, (std::vector<float>{0, 0, 10, 0, 5, 8}));
}

} // namespace
