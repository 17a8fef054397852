/*
 * Checks the drawing state, the recorder of draw calls and the pixels that drawing leaves on the
 * display. Drawing calls take colour, alpha, blend, scale, rotation and viewport from shared
 * state, so the order of setters and draws decides the outcome and the state is reset between
 * picture tests. Those tests start from a cleared grey display, draw, grab the frame once or more
 * and compare single pixels chosen well inside or just outside the expected shapes. The recorder
 * test needs no display and reads back the list of calls instead.
 */
#include "platform/Draw.h"

#include "PictureTest.h"
#include "platform/DrawRecorder.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

constexpr uint32_t kBackground = 0x646464; // 100, 100, 100

// A picture test: the shared display, cleared to the background.
class DrawPicture : public ::testing::Test {
  protected:
    // A failed assertion here keeps the test body from running, so no test draws without its
    // display.
    void SetUp() override {
        ASSERT_TRUE(UsePictureDisplay());
        SetClsColor(100, 100, 100);
        Cls();
    }
    void TearDown() override { ResetDrawState(); }
};

// A strip of pixels, one image pixel per colour, drawn with hard edges.
ImagePtr Strip(std::initializer_list<uint32_t> rgba) {
    // Colours are packed as 0xRRGGBBAA, unlike the 0xRRGGBB used for reading frames: 0xc8280080
    // gives red 200, green 40, blue 0 and opacity 128.
    TPixmap p = TPixmap::Filled(static_cast<int>(rgba.size()), 1, 0, 0, 0, 0);
    int x = 0;
    for (uint32_t c : rgba)
        p.SetPixel(x++, 0, uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c));
    return TImage::FromPixmaps({p}, 0);
}

TEST(DrawState, EverySettingReadsBack) {
    ResetDrawState();
    int r = 0, g = 0, b = 0;
    GetColor(r, g, b);
    // Colour parts are bytes, so the sum can reach 765 only when all three are 255.
    EXPECT_EQ(r + g + b, 3 * 255);
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
    EXPECT_EQ(GetAlpha(), 1.0f);

    // 300 is 256 + 44, so 44 remains, and -1 becomes 255. Values are wrapped, not clamped.
    SetColor(300, -1, 7); // bytes keep their low 8 bits
    GetColor(r, g, b);
    EXPECT_EQ(r, 44);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 7);
    SetAlpha(0.25f);
    EXPECT_EQ(GetAlpha(), 0.25f);
    for (BlendMode mode :
         {BlendMode::Solid, BlendMode::Alpha, BlendMode::Light, BlendMode::Shade, BlendMode::Mask}) {
        SetBlend(mode);
        EXPECT_EQ(GetBlend(), mode);
    }
    SetBlend(static_cast<BlendMode>(9)); // not a mode: ignored
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
    float x = 0, y = 0;
    SetRotation(45);
    EXPECT_EQ(GetRotation(), 45);
    SetScale(2, 3);
    GetScale(x, y);
    // Folds two values into one number so that a swap shows: 2 and 3 give 23, while 3 and 2 would
    // give 32.
    EXPECT_EQ(x * 10 + y, 23);
    SetOrigin(4, 5);
    GetOrigin(x, y);
    EXPECT_EQ(x * 10 + y, 45);
    SetHandle(6, 7);
    GetHandle(x, y);
    EXPECT_EQ(x * 10 + y, 67);
    SetLineWidth(3);
    EXPECT_EQ(GetLineWidth(), 3);
    SetClsColor(1, 2, 3);
    GetClsColor(r, g, b);
    EXPECT_EQ(r * 100 + g * 10 + b, 123);
    int vx = 0, vy = 0, vw = 0, vh = 0;
    SetViewport(1, 2, 30, 40);
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ(std::vector<int>({vx, vy, vw, vh}), std::vector<int>({1, 2, 30, 40}));
    // No font has been set since the reset, and measuring text then answers 0.
    EXPECT_EQ(GetImageFont(), nullptr);
    EXPECT_EQ(TextWidth("abc"), 0);
    EXPECT_EQ(TextHeight("abc"), 0);
    ResetDrawState();
    EXPECT_EQ(GetRotation(), 0);
}

TEST(DrawRecorderTest, RecordsEveryPrimitiveWithItsStateWithoutADisplay) {
    // Closing the display first proves that recording does not depend on one.
    CloseDisplay();
    ResetDrawState();
    DrawRecorder::Start();
    SetColor(10, 20, 30);
    SetAlpha(0.5f);
    SetBlend(BlendMode::Light);
    DrawLine(1, 2, 3, 4, false);
    // Set after the line and before the image: the line must keep rotation 0 and the image must
    // carry 90, so state is stored with the call as it is made.
    SetRotation(90);
    ImagePtr image = Strip({0xff0000ff});
    DrawImage(image, 5, 6, 0);
    DrawText("hi", 7, 8);
    DrawRect(1, 1, 2, 2);
    DrawOval(1, 1, 2, 2);
    DrawPoly({0, 0, 1, 0, 1, 1});
    TileImage(image, 3, 3);
    Cls();
    DrawRecorder::Stop();
    DrawRect(0, 0, 1, 1); // not recorded any more
    ResetDrawState();

    // The recorded calls stay readable after Stop, and resetting the drawing state does not alter
    // them.
    const std::vector<DrawCall>& calls = DrawRecorder::Calls();
    ASSERT_EQ(calls.size(), 8u);
    std::vector<DrawOp> ops;
    for (const DrawCall& call : calls)
        ops.push_back(call.Op);
    EXPECT_EQ(ops, std::vector<DrawOp>({DrawOp::Line, DrawOp::Image, DrawOp::Text, DrawOp::Rect, DrawOp::Oval,
                                        DrawOp::Poly, DrawOp::Tile, DrawOp::Cls}));
    const DrawCall& line = calls[0];
    EXPECT_EQ(std::vector<float>({line.X, line.Y, line.X2, line.Y2}), std::vector<float>({1, 2, 3, 4}));
    EXPECT_FALSE(line.LastPixel);
    // 10, 20 and 30 fold into 102030, so one comparison checks the parts and their order.
    EXPECT_EQ(line.R * 10000 + line.G * 100 + line.B, 102030);
    EXPECT_EQ(line.Alpha, 0.5f);
    EXPECT_EQ(line.Blend, BlendMode::Light);
    EXPECT_EQ(line.Rotation, 0);
    EXPECT_EQ(calls[1].Image, image);
    EXPECT_EQ(calls[1].Rotation, 90);
    EXPECT_EQ(calls[2].Text, "hi");
    // The three corners are stored as a flat list of x and y, hence six numbers.
    EXPECT_EQ(calls[5].Points.size(), 6u);
}

TEST_F(DrawPicture, BlendModes) {
    // Opaque, half-transparent and mostly transparent pixels of one colour.
    ImagePtr strip = Strip({0xc82800ff, 0xc8280080, 0xc8280064});
    const BlendMode modes[] = {BlendMode::Mask, BlendMode::Solid, BlendMode::Alpha, BlendMode::Light,
                               BlendMode::Shade};
    // Each strip pixel becomes an 8 x 8 square, and mode m gets its own row at y = 10 + 20 * m.
    SetScale(8, 8);
    for (int m = 0; m < 5; ++m) {
        SetBlend(modes[m]);
        DrawImage(strip, 10, 10 + 20 * m);
    }
    SetScale(1, 1);
    // Shapes have no texture: the mask passes them whole or not at all by their alpha.
    SetBlend(BlendMode::Mask);
    SetColor(0, 0, 255);
    // 0.4 lies below one half, so the first rectangle vanishes. 0.6 lies above it, so the second
    // shows in full blue rather than mixed with the ground.
    SetAlpha(0.4f);
    DrawRect(100, 10, 8, 8);
    SetAlpha(0.6f);
    DrawRect(120, 10, 8, 8);
    TPixmap frame = GrabDisplay();

    struct Expect {
        int mode;
        int pixel;
        uint32_t rgb;
    };
    // Red of the middle pixel, with source 200, ground 100 and opacity 128: alpha gives 200 *
    // 128/255 + 100 * 127/255 = 150 (0x96), and light gives 100 + 100 = 200 (0xc8). Light on the
    // opaque pixel would reach 300 and stops at 255. Shade gives 200 * 100/255 = 78 (0x4e) for
    // both pixels, as opacity plays no part in it.
    const Expect expected[] = {
        {0, 0, 0xc82800}, {0, 1, 0xc82800}, {0, 2, kBackground}, // mask: 128 passes whole, 100 not at all
        {1, 0, 0xc82800}, {1, 1, 0xc82800}, {1, 2, 0xc82800},    // solid ignores transparency
        {2, 0, 0xc82800}, {2, 1, 0x964632}, {2, 2, 0x8b4d3d},    // alpha blends
        {3, 0, 0xff8c64}, {3, 1, 0xc87864},                      // light adds
        {4, 0, 0x4e1000}, {4, 1, 0x4e1000},                      // shade multiplies
    };
    for (const Expect& e : expected) {
        // Reads the middle of a square: pixel 1 of mode 2 is at x = 10 + 8 + 4 = 22 and y = 10 +
        // 40 + 4 = 54. The tolerance of 2 absorbs rounding.
        uint32_t got = Rgb(frame, 10 + 8 * e.pixel + 4, 10 + 20 * e.mode + 4);
        EXPECT_TRUE(Near(got, e.rgb, 2))
            << "mode " << e.mode << " pixel " << e.pixel << " reads " << std::hex << got;
    }
    EXPECT_EQ(Rgb(frame, 104, 14), kBackground);
    EXPECT_EQ(Rgb(frame, 124, 14), 0x0000ffu);
}

TEST_F(DrawPicture, MaskCutFollowsTheDrawingAlpha) {
    // Under the mask a pixel passes when its opacity times the drawing alpha reaches one half.
    ImagePtr strip = Strip({0xffffffff, 0xffffffc0, 0xffffff80});
    struct Case {
        float alpha;
        bool passes[3];
    };
    // The opacities are 255, 192 and 128. At alpha 0.7 they come to 0.70, 0.53 and 0.35, so two
    // pass; at 0.6 the second drops to 0.45 and fails. The last case repeats alpha 1 to show that
    // the cut also moves back after other values.
    const Case cases[] = {{1, {true, true, true}},       {0.6f, {true, false, false}},
                          {0.4f, {false, false, false}}, {0.7f, {true, true, false}},
                          {0.55f, {true, false, false}}, {0.9f, {true, true, false}},
                          {1, {true, true, true}}};
    SetScale(4, 4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SetAlpha(cases[i].alpha);
        DrawImage(strip, 10, 10 + 8 * static_cast<float>(i));
    }
    TPixmap frame = GrabDisplay();
    // Rows are 8 apart and squares 4 wide, so the reading point lies 2 pixels inside each square.
    for (size_t i = 0; i < std::size(cases); ++i)
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(Rgb(frame, 12 + 4 * p, 12 + 8 * static_cast<int>(i)),
                      cases[i].passes[p] ? 0xffffffu : kBackground)
                << "alpha " << cases[i].alpha << " pixel " << p;
}

TEST_F(DrawPicture, MaskColourOfAMaskedImageStaysTransparent) {
    TempGameFolder folder;
    // The picture goes through a BMP built from opaque pixels, so the hole in the middle has to
    // come from the mask colour.
    TPixmap p = TPixmap::Filled(3, 1, 255, 255, 0);
    p.SetPixel(1, 0, 255, 0, 255); // the mask colour
    folder.Put("masked.bmp", MakeBMP(p));
    SetMaskColor(255, 0, 255);
    ImagePtr image = TImage::Load("masked.bmp", MaskedImage);
    // The mask colour is changed after loading and before drawing: the image must keep the one
    // that held when it was loaded.
    SetMaskColor(0, 0, 0);
    ASSERT_NE(image, nullptr);
    // The three pixels now cover x = 20 to 27, 28 to 35 and 36 to 43, and are read near their
    // middles at 24, 32 and 40.
    SetScale(8, 8);
    DrawImage(image, 20, 20);
    TPixmap frame = GrabDisplay();
    EXPECT_EQ(Rgb(frame, 24, 24), 0xffff00u);
    EXPECT_EQ(Rgb(frame, 32, 24), kBackground);
    EXPECT_EQ(Rgb(frame, 40, 24), 0xffff00u);
}

TEST_F(DrawPicture, ImageTurnsAboutItsHandle) {
    TPixmap blue = TPixmap::Filled(20, 10, 0, 0, 255);
    ImagePtr image = TImage::FromPixmaps({blue}, 0);
    // The handle is the middle of the 20 x 10 picture, so the point drawn at (100, 100) stays put
    // while the rest turns around it.
    image->SetHandle(10, 5);
    SetRotation(90); // clockwise: the long side now runs down the screen
    DrawImage(image, 100, 100);
    TPixmap frame = GrabDisplay();
    // Turned, the picture covers about x = 95 to 104 and y = 90 to 109. These points lie just
    // inside that area and the next four just outside; unturned, (92, 100) would be blue.
    for (auto [x, y] : {std::pair{100, 91}, {100, 108}, {96, 100}, {104, 100}})
        EXPECT_EQ(Rgb(frame, x, y), 0x0000ffu) << x << "," << y;
    for (auto [x, y] : {std::pair{92, 100}, {108, 100}, {100, 88}, {100, 111}})
        EXPECT_EQ(Rgb(frame, x, y), kBackground) << x << "," << y;
}

TEST_F(DrawPicture, TiledImageFillsOnlyTheViewport) {
    // Four different colours make a shift by one pixel visible in either direction.
    TPixmap p = TPixmap::Filled(2, 2, 0, 0, 0);
    p.SetPixel(0, 0, 255, 0, 0);
    p.SetPixel(1, 0, 0, 255, 0);
    p.SetPixel(0, 1, 0, 0, 255);
    p.SetPixel(1, 1, 255, 255, 255);
    ImagePtr tile = TImage::FromPixmaps({p}, 0);
    SetViewport(10, 10, 20, 20);
    TileImage(tile, 1, 0); // the tiles line up on x = 1, 3, 5 ... and y = 0, 2, 4 ...
    TPixmap frame = GrabDisplay();
    // Column 10 is the second column of the tile that starts at x = 9, hence green. At (29, 29) a
    // tile starts at x = 29 and y = 28, so its lower left pixel, blue, is the last one in the
    // viewport.
    EXPECT_EQ(Rgb(frame, 10, 10), 0x00ff00u);
    EXPECT_EQ(Rgb(frame, 11, 10), 0xff0000u);
    EXPECT_EQ(Rgb(frame, 11, 11), 0x0000ffu);
    EXPECT_EQ(Rgb(frame, 10, 11), 0xffffffu);
    EXPECT_EQ(Rgb(frame, 29, 29), 0x0000ffu);
    for (auto [x, y] : {std::pair{9, 10}, {30, 10}, {10, 9}, {10, 30}})
        EXPECT_EQ(Rgb(frame, x, y), kBackground) << x << "," << y;
}

TEST_F(DrawPicture, TextAndOvalAreClippedByTheViewport) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    FontPtr font = TImageFont::FromBytes(std::string(std::istreambuf_iterator<char>(in), {}), 24);
    ASSERT_NE(font, nullptr);
    // The viewport covers x = 200 to 259 and y = 100 to 199. Its left edge cuts the oval through
    // the centre and cuts 30 pixels off the text, which starts at x = 170.
    SetViewport(200, 100, 60, 100);
    SetColor(255, 0, 0);
    DrawOval(180, 110, 40, 40); // centre (200, 130), radius 20
    SetColor(0, 255, 0);
    SetImageFont(font);
    DrawText("HHHH", 170, 160);
    int width = TextWidth("HHHH"), height = TextHeight("HHHH");
    TPixmap frame = GrabDisplay();

    EXPECT_EQ(Rgb(frame, 205, 130), 0xff0000u);   // in the oval and the viewport
    EXPECT_EQ(Rgb(frame, 195, 130), kBackground); // in the oval, left of the viewport
    EXPECT_EQ(Rgb(frame, 225, 130), kBackground); // right of the oval
    // (218, 115) is 18 right of and 15 above the centre, a distance of about 23, which exceeds the
    // radius of 20.
    EXPECT_EQ(Rgb(frame, 218, 115), kBackground); // the oval's bounding box corner stays empty
    int leftOfViewport = 0, inViewport = 0;
    // Counts only pure green, so smoothed letter edges are left out, and sorts the hits by the
    // side of the viewport's left edge they fall on.
    for (int y = 160; y < 160 + height; ++y)
        for (int x = 170; x < 170 + width; ++x)
            if (Rgb(frame, x, y) == 0x00ff00u) ++(x < 200 ? leftOfViewport : inViewport);
    EXPECT_EQ(leftOfViewport, 0);
    EXPECT_GT(inViewport, 20);
    // A row just below the measured text height must hold no green, so the text does not reach
    // below what TextHeight says.
    for (int x = 0; x < frame.Width; ++x)
        EXPECT_NE(Rgb(frame, x, 160 + height + 2), 0x00ff00u);
}

TEST_F(DrawPicture, LinesWithAndWithoutTheirFinalPixel) {
    struct Case {
        float x1, y1, x2, y2;
        bool last;
        int lastX, lastY; // the end point's own pixel
        bool lit;
    };
    // The cases pair lines with and without the end pixel: level, upright, of no length, and
    // slanting. A line of no length lights its one pixel when the last pixel is asked for, and
    // nothing otherwise.
    const Case cases[] = {
        {10, 200, 20, 200, true, 20, 200, true},   {10, 210, 20, 210, false, 20, 210, false},
        {40, 200, 40, 220, true, 40, 220, true},   {50, 200, 50, 220, false, 50, 220, false},
        {60, 200, 60, 200, true, 60, 200, true},   {70, 200, 70, 200, false, 70, 200, false},
        {80, 200, 90, 210, false, 90, 210, false}, {100, 200, 110, 210, true, 110, 210, true},
    };
    SetColor(255, 255, 255);
    for (const Case& c : cases)
        DrawLine(c.x1, c.y1, c.x2, c.y2, c.last);
    TPixmap frame = GrabDisplay();
    for (const Case& c : cases) {
        EXPECT_EQ(Rgb(frame, c.lastX, c.lastY) == 0xffffffu, c.lit) << c.x1 << "," << c.y1;
        // Lines of no length are skipped, since their first pixel is also the end pixel checked
        // above.
        if (c.x1 != c.x2 || c.y1 != c.y2) {
            EXPECT_EQ(Rgb(frame, int(c.x1), int(c.y1)), 0xffffffu) << c.x1 << "," << c.y1; // the first pixel
            // A comparison counts as 1 or 0, so this steps back only along the axes on which the
            // line moves: from (90, 210) to (89, 209), or from (20, 200) to (19, 200). That pixel
            // must be lit even when the last one is left out.
            int beforeX = c.lastX - (c.x2 > c.x1), beforeY = c.lastY - (c.y2 > c.y1);
            EXPECT_EQ(Rgb(frame, beforeX, beforeY), 0xffffffu) << c.x1 << "," << c.y1;
        }
    }
    // A one-pixel-wide horizontal line lights exactly one row.
    EXPECT_EQ(Rgb(frame, 15, 199), kBackground);
    EXPECT_EQ(Rgb(frame, 15, 201), kBackground);
}

// A viewport whose far edge lies past the integers (a data file's
// INT_MAX size) still draws what lies in the display.
TEST_F(DrawPicture, AViewportReachingPastTheIntegersDrawsWithinTheDisplay) {
    SetPlainDrawing(false);
    // Adding the offset 10 to INT_MAX does not fit an int; a far edge that wrapped to a negative
    // number would leave an empty viewport and no red at all.
    SetViewport(10, 10, INT_MAX, INT_MAX);
    SetColor(255, 0, 0);
    DrawRect(0, 0, 320, 240);
    SetViewport(0, 0, 320, 240);
    const TPixmap frame = GrabDisplay();
    // (5, 5) lies before the viewport's start at 10, so the near edges still clip.
    EXPECT_EQ(Rgb(frame, 5, 5), kBackground);
    EXPECT_EQ(Rgb(frame, 160, 120), 0xff0000u);
}

TEST_F(DrawPicture, EmptyViewportDrawsNothing) {
    // A size of 0 means that nothing may be drawn, not that clipping is off.
    SetViewport(0, 0, 0, 0);
    SetColor(255, 0, 0);
    DrawRect(0, 0, 320, 240);
    SetViewport(0, 0, 320, 240);
    EXPECT_EQ(Rgb(GrabDisplay(), 160, 120), kBackground);
}

} // namespace
