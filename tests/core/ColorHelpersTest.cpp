/*
 * Checks colour conversion and shifting, lightning, handle centring, date text and the comparison
 * of parameter lists. The colour tests set the global draw colour or alpha, call a helper and read
 * the state back. The lightning tests record the lines drawn and, where the result depends on
 * chance, seed the generator first. Draw state, recorder, generator and clock source are shared by
 * the whole program, so a test must set what it relies on.
 */
#include "core/ColorHelpers.h"

#include "core/Geometry.h"
#include "core/Random.h"
#include "platform/Clock.h"
#include "platform/Draw.h"
#include "platform/DrawRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Packs the channels into one number, red highest, so a case compares in one step: 255, 0, 128
// gives 0xff0080.
uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

uint32_t CurrentRgb() {
    uint8_t r = 0, g = 0, b = 0;
    GetColorBytes(r, g, b);
    return Rgb(r, g, b);
}

class ColorHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetDrawState(); }
    void TearDown() override {
        ResetDrawState();
        DrawRecorder::Stop();
    }
};

TEST_F(ColorHelpersTest, HSVToRGB) {
    struct Case {
        float h, s, v;
        uint32_t rgb;
    };
    // Channels are rounded: 0.5 * 255 = 127.5 becomes 0x80. In the row with brightness 1.5, red is
    // 1.5 * 0.5 = 0.75, or 0xbf, and green is cut from 1.5 to 0xff, so the clamp comes after the
    // sector arithmetic. Hue 400 is two thirds into sector 6, which leaves a third of full blue,
    // 0x55.
    const Case cases[] = {
        {0, 1, 1, 0xff0000},   {120, 1, 1, 0x00ff00},    {240, 1, 0.5f, 0x000080}, {0, 0, 0.5f, 0x808080},
        {60, 1, 1, 0xffff00},  {180, 0.5f, 1, 0x80ffff}, {300, 1, 1, 0xff00ff},    {330, 1, 1, 0xff0080},
        {270, 1, 1, 0x8000ff}, {90, 1, 1.5f, 0xbfff00}, // values beyond 1 are clamped per channel
        {400, 1, 1, 0xff0055},                          // sector 6 reads as the sixth sector
    };
    for (const Case& c : cases) {
        uint8_t r = 0, g = 0, b = 0;
        HSVToRGB(c.h, c.s, c.v, r, g, b);
        EXPECT_EQ(Rgb(r, g, b), c.rgb) << c.h << " " << c.s << " " << c.v;
    }
}

TEST_F(ColorHelpersTest, RGBToHSV) {
    struct Case {
        int r, g, b;
        float h, s, v;
    };
    // For 255, 0, 128 the raw hue is 60 * (0 - 128) / 255 = -30.118, and adding 360 gives 329.882.
    // Greys have no hue or saturation and report 0 for both.
    const Case cases[] = {
        {255, 255, 0, 60, 1, 1}, // red wins the tie with green
        {0, 0, 0, 0, 0, 0},
        {128, 128, 128, 0, 0, 128 / 255.0f},
        {0, 255, 255, 180, 1, 1},      // green wins the tie with blue
        {255, 0, 128, 329.882f, 1, 1}, // negative hue turned into 0..360
        {0, 0, 128, 240, 1, 128 / 255.0f},
    };
    for (const Case& c : cases) {
        // No expected value is -1, so an output that is left unwritten fails the comparison.
        float h = -1, s = -1, v = -1;
        RGBToHSV(c.r, c.g, c.b, h, s, v);
        EXPECT_NEAR(h, c.h, 0.01) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(s, c.s, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
}

TEST_F(ColorHelpersTest, ShiftColorAndAlpha) {
    struct Case {
        uint32_t from;
        float dh, ds, dv;
        uint32_t to;
    };
    // In the last row brightness falls from 200 / 255 = 0.784 to 0.284 while hue 20 and saturation
    // 0.75 stay, which gives 73, 36 and 18.
    const Case cases[] = {
        {0xff0000, -90, 0, 0, 0x8000ff}, // hue 0 turned back to 270
        {0x010203, 0, 0, 0, 0x010203},   // nothing to shift: not even a round trip
        {0xff0000, 480, 0, 0, 0x00ff00}, // 480 wraps to 120
        {0xc86432, 0, -2, 2, 0xffffff},  // saturation and brightness clamp
        {0xc86432, 0, 0, -0.5f, 0x492412},
    };
    for (const Case& c : cases) {
        SetColor(c.from >> 16 & 255, c.from >> 8 & 255, c.from & 255);
        ShiftColorHSV(c.dh, c.ds, c.dv);
        EXPECT_EQ(CurrentRgb(), c.to) << std::hex << c.from << " " << c.dh;
    }

    struct AlphaCase {
        float alpha, d, result;
    };
    // Sums are held within 0 to 1: 0.8 + 0.5 ends at 1 and 0.3 - 0.5 at 0. A shift of 0 changes
    // nothing, so an alpha of 1.5 is left above the range.
    for (AlphaCase c : {AlphaCase{0.8f, 0.5f, 1}, {0.3f, -0.5f, 0}, {0.5f, 0.25f, 0.75f}, {1.5f, 0, 1.5f}}) {
        SetAlpha(c.alpha);
        ShiftAlpha(c.d);
        EXPECT_FLOAT_EQ(GetAlpha(), c.result);
    }

    SetAlpha(0.5f);
    SetColorByAlpha(200, 100, 50);
    EXPECT_EQ(CurrentRgb(), Rgb(100, 50, 25));
    // Products are cut, not rounded: 255 * 0.3 = 76.5 gives 76, and 3 * 0.3 = 0.9 gives 0.
    SetAlpha(0.3f);
    SetColorByAlpha(255, 10, 3);
    EXPECT_EQ(CurrentRgb(), Rgb(76, 3, 0));
}

TEST_F(ColorHelpersTest, LightningWithoutSegmentsDrawsAndDrawsNothing) {
    SeedRnd(1234);
    DrawRecorder::Start();
    DrawLightning(0, 0, 300, 0, 0);
    EXPECT_TRUE(DrawRecorder::Calls().empty());
    EXPECT_EQ(RndSeed(), 1234); // no random number drawn
    SeedRnd(1234);
    DrawLightning(0, 0, 300, 0, -4);
    // The state is taken before reseeding; equal values show that a negative count draws no random
    // number either.
    int32_t after = RndSeed();
    SeedRnd(1234);
    EXPECT_EQ(after, RndSeed());
}

// A count of pieces from the settings as large as an integer goes draws
// the most there are, and the frame goes on.
TEST_F(ColorHelpersTest, LightningDrawsAtMostItsLargestNumberOfPieces) {
    DrawRecorder::Start();
    DrawLightning(0, 0, 3000, 0, INT32_MAX);
    const size_t drawn = DrawRecorder::Calls().size();
    EXPECT_GE(drawn, static_cast<size_t>(kMaxLightningSegments));
    // 120 is the longest bolt at this distance, 3000 / 25, by the same rule that the replay in
    // LightningFollowsItsRandomOrder uses.
    EXPECT_LT(drawn, static_cast<size_t>(kMaxLightningSegments) + 120); // the last bolt may run over
}

TEST_F(ColorHelpersTest, ShortLightningBoltsHaveThreeSegmentsEach) {
    SeedRnd(777);
    DrawRecorder::Start();
    // 50 / 25 allows only 2 pieces, which is raised to the minimum of 3. The count runs 7, 4, 1,
    // -2, so three bolts are drawn, nine lines in all.
    DrawLightning(10, 20, 60, 20, 7); // distance 50: 3 + 3 + 3 pieces
    const std::vector<DrawCall>& calls = DrawRecorder::Calls();
    ASSERT_EQ(calls.size(), 9u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].Op, DrawOp::Line);
        EXPECT_FALSE(calls[i].LastPixel);
        // Each bolt starts at the first point, goes on from where its last piece
        // ended and finishes at the second point.
        std::pair from(calls[i].X, calls[i].Y), to(calls[i].X2, calls[i].Y2);
        std::pair start = i % 3 == 0 ? std::pair(10.0f, 20.0f) : std::pair(calls[i - 1].X2, calls[i - 1].Y2);
        EXPECT_EQ(from, start) << i;
        if (i % 3 == 2) {
            EXPECT_EQ(to, std::pair(60.0f, 20.0f)) << i;
        }
    }
}

TEST_F(ColorHelpersTest, LightningFollowsItsRandomOrder) {
    // Replays the draws in their order (bolt length, then per piece x jitter,
    // x factor, y jitter, y factor) and the points they give.
    const int32_t x1 = 0, y1 = 0, x2 = 300, y2 = 100, length = 316;
    SeedRnd(4242);
    std::vector<std::pair<int32_t, int32_t>> expected;
    for (int32_t left = 20; left > 0;) {
        int32_t n = Rand(3, std::max(3, std::min(left, length / 25)));
        left -= n;
        int32_t x = x1, y = y1;
        for (int32_t i = 1; i < n; ++i) {
            // The last random point of a bolt varies less in length, since the piece after it must
            // still reach the end point.
            float low = i == n - 1 ? 0.5f : 0.25f, high = i == n - 1 ? 1.25f : 1.75f;
            // Each random number has its own statement because their order matters; within one
            // expression the compiler could choose it. Both angles are taken from the old point,
            // before x moves.
            float ax = GetAngleInt(x, y, x2, y2) + Rand(-15, 15);
            float kx = Rnd(low, high);
            float ay = GetAngleInt(x, y, x2, y2) + Rand(-15, 15);
            float ky = Rnd(low, high);
            // The point is cut to whole pixels at each step, and the next angle starts from that
            // cut point, so rounding only at the end would give other lines.
            x = static_cast<int32_t>(x + std::sin(ax * M_PI / 180) * (length / n) * kx);
            y = static_cast<int32_t>(y - std::cos(ay * M_PI / 180) * (length / n) * ky);
            expected.emplace_back(x, y);
        }
        // The closing piece goes straight to the end point and uses no random number.
        expected.emplace_back(x2, y2);
    }
    int32_t stateAfter = RndSeed();

    SeedRnd(4242);
    DrawRecorder::Start();
    DrawLightning(x1, y1, x2, y2, 20);
    std::vector<std::pair<int32_t, int32_t>> drawn;
    for (const DrawCall& call : DrawRecorder::Calls())
        drawn.emplace_back(int32_t(call.X2), int32_t(call.Y2));
    EXPECT_EQ(drawn, expected);
    // An equal state shows that no further random numbers were drawn, which the points alone would
    // not reveal.
    EXPECT_EQ(RndSeed(), stateAfter);
    EXPECT_GE(drawn.size(), 20u); // the last bolt may overshoot the count
}

TEST_F(ColorHelpersTest, MidHandleDateAndParameterLists) {
    ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(5, 3, 0, 0, 0)}, 0);
    MidHandle(image);
    // The handle is half the size in whole numbers: 5 / 2 = 2 and 3 / 2 = 1.
    EXPECT_EQ(image->HandleX(), 2);
    EXPECT_EQ(image->HandleY(), 1);
    MidHandle(nullptr);

    struct DateCase {
        int day, month, year;
        const char* text;
    };
    for (DateCase c :
         {DateCase{5, 1, 2007, "05.01.07"}, {31, 12, 1999, "31.12.99"}, {9, 5, 2026, "09.05.26"}}) {
        std::tm when{};
        when.tm_mday = c.day;
        // std::tm counts months from 0 and years from 1900, so January 2007 is month 0 of year
        // 107.
        when.tm_mon = c.month - 1;
        when.tm_year = c.year - 1900;
        SetWallClockSource([when] { return when; });
        EXPECT_EQ(GetDateString(), c.text);
    }
    // Without this the last fixed date would stay in place for later tests.
    SetWallClockSource(nullptr);

    struct ListCase {
        std::vector<int32_t> a, b;
        bool equal;
    };
    const ListCase lists[] = {
        {{1, 2}, {1, 2, 0, 0}, true}, {{1, 2}, {1, 2, 3}, false}, {{}, {}, true},
        {{0, 0}, {}, true},           {{1}, {2}, false},          {{5, 0, 7}, {5}, false},
    };
    // Missing entries count as 0, so {5, 0, 7} differs from {5} only by the 7. Both orders are
    // tried because either list may be the longer one.
    for (const ListCase& c : lists) {
        EXPECT_EQ(IntArraysEqual(c.a, c.b), c.equal);
        EXPECT_EQ(IntArraysEqual(c.b, c.a), c.equal);
    }
}

} // namespace
