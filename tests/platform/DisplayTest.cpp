/*
 * Opens, reopens and closes the display and checks what it reports, how it behaves while closed,
 * and that pictures and fonts survive a change of display. The tests share one display and its
 * window settings within the process, so each brings the display into the state it needs first.
 * The drawing test writes its own picture files and a gzip-packed font to a temporary game folder,
 * loads them, draws them and reads the pixels back from the grabbed frame.
 */
#include "platform/Display.h"

#include "PictureTest.h"
#include "platform/Draw.h"
#include "platform/Font.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Packs a host file in one deflate call. Adding 16 to the window bits makes zlib write a gzip
// wrapper instead of its own.
std::string GzipFile(const char* hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // compressBound reckons with the smaller zlib wrapper, so 64 spare bytes cover the gzip header
    // and trailer. With that room a single Z_FINISH call can complete the stream.
    uLongf size = compressBound(static_cast<uLong>(bytes.size())) + 64;
    std::string out(size, '\0');
    z_stream zs{};
    deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(bytes.data());
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // The buffer was sized for the worst case, and total_out holds the bytes really written. It is
    // read before deflateEnd releases the stream.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

TEST(Display, ReportsTheAskedModeAndRunsOnOpenGL) {
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    EXPECT_EQ(RendererName(), "opengl");
    SetGraphicsDriver(kDriverOpenGL);
    ASSERT_TRUE(OpenDisplay(400, 300, 16, 75));
    EXPECT_EQ(RendererName(), "opengl");
    EXPECT_EQ(DisplayDriver(), kDriverOpenGL);
    EXPECT_EQ(DisplayWidth(), 400);
    EXPECT_EQ(DisplayHeight(), 300);
    EXPECT_EQ(DisplayDepth(), 16); // as asked, though a window keeps the desktop's depth
    EXPECT_EQ(DisplayRefresh(), 75);
    EXPECT_EQ(DisplayPixelWidth(), 400);
    EXPECT_EQ(DisplayPixelHeight(), 300);
    int x = -1, y = -1, w = 0, h = 0;
    GetViewport(x, y, w, h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 400, 300}));

    SetGraphicsDriver(7); // no such driver: the choice stays
    EXPECT_EQ(GetGraphicsDriver(), kDriverOpenGL);
    SetGraphicsDriver(kDriverDefault);
    EXPECT_EQ(GetGraphicsDriver(), kDriverDefault);
    SetGraphicsDriver(kDriverOpenGL);
    // A width of 0 makes the opening fail, and the 400 x 300 display from before does not stay
    // open behind the failure.
    EXPECT_FALSE(OpenDisplay(0, 300, 32, 60));
    EXPECT_FALSE(DisplayIsOpen());
}

TEST(Display, ClosedDisplayAnswersEmptyAndDrawingIsHarmless) {
    CloseDisplay();
    EXPECT_FALSE(DisplayIsOpen());
    EXPECT_EQ(DisplayDriver(), -1);
    EXPECT_EQ(DisplayWidth() + DisplayHeight() + DisplayPixelWidth() + DisplayPixelHeight(), 0);
    EXPECT_EQ(RendererName(), "");
    // The image is built from pixels in memory, so it exists without a display and the draw calls
    // below get a real image rather than null.
    ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(2, 2, 1, 2, 3)}, 0);
    Cls();
    DrawRect(0, 0, 10, 10);
    DrawImage(image, 1, 1);
    TileImage(image);
    DrawText("text", 0, 0);
    Flip(0);
    MoveMouse(3, 3);
    EXPECT_EQ(GrabDisplay().Width, 0);
    // A game folder is in place, so the screenshot is refused because there is no display and not
    // for want of somewhere to write.
    TempGameFolder folder;
    EXPECT_FALSE(SaveScreenshot("shot.png"));
}

TEST(Display, TitleAndHiddenPointer) {
    // Title and pointer are set before this test asks for its display, and must hold in the window
    // it gets.
    SetWindowTitle("Kelvarine");
    HideMousePointer();
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    // SDL_QUERY reads the pointer state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    SDL_Window* window = SDL_RenderGetWindow(DisplayRenderer());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Kelvarine");
    SetWindowTitle("Other");
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Other");
    ShowMousePointer();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    HideMousePointer();
}

TEST(Display, ReopenedDisplayDrawsEveryFormatAndText) {
    TempGameFolder folder;
    // Four 16 x 16 pictures of their own colour, one per format, and a packed font.
    const std::pair<const char*, uint32_t> pictures[] = {
        {"red.png", 0xff0000}, {"green.jpg", 0x00ff00}, {"blue.bmp", 0x0000ff}, {"yellow.tga", 0xffff00}};
    // The colours are packed as 0xRRGGBB; casting to uint8_t keeps the low byte, so yellow
    // 0xffff00 gives 255, 255 and 0. The file extension picks the encoder.
    for (auto [file, rgb] : pictures) {
        TPixmap p = TPixmap::Filled(16, 16, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
        std::string name = file;
        std::string bytes = name.ends_with(".png")   ? EncodePNG(p)
                            : name.ends_with(".jpg") ? MakeJPEG(p)
                            : name.ends_with(".bmp") ? MakeBMP(p)
                                                     : MakeTGA(p);
        folder.Put(name, bytes);
    }
    folder.Put("font.ttf.gz", GzipFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    // Images and font are loaded once, ahead of both displays opened below, and the same objects
    // are drawn on each.
    std::vector<ImagePtr> images;
    for (auto [file, rgb] : pictures)
        images.push_back(TImage::Load(file, 0));
    FontPtr font = TImageFont::Load("font.ttf.gz", 30);
    for (const ImagePtr& image : images)
        ASSERT_NE(image, nullptr);
    ASSERT_NE(font, nullptr);

    auto drawAll = [&] {
        SetClsColor(0, 0, 0);
        Cls();
        // The left edges fall at x = 10, 40, 70 and 100, so the 16-pixel pictures do not touch and
        // still fit the second display, 200 wide.
        for (size_t i = 0; i < images.size(); ++i)
            DrawImage(images[i], 10 + 30 * static_cast<float>(i), 10);
        SetImageFont(font);
        DrawText("WWW", 10, 40);
        return GrabDisplay();
    };
    auto check = [&](const TPixmap& frame) {
        // Reads 8 pixels into each picture, at its middle: the third starts at 70 and is read at
        // 78. The tolerance of 12 leaves room for JPEG, which does not keep colours exactly.
        for (size_t i = 0; i < images.size(); ++i)
            EXPECT_TRUE(Near(Rgb(frame, 18 + 30 * static_cast<int>(i), 18), pictures[i].second, 12))
                << pictures[i].first << " reads " << std::hex
                << Rgb(frame, 18 + 30 * static_cast<int>(i), 18);
        // Only pure white counts, as the smoothed edges of letters mix with the black ground.
        // Asking for more than 50 pixels proves that text was drawn without fixing its exact
        // shape.
        int lit = 0;
        for (int y = 40; y < 40 + font->Height(); ++y)
            for (int x = 10; x < 10 + font->TextWidth("WWW"); ++x)
                lit += Rgb(frame, x, y) == 0xffffffu;
        EXPECT_GT(lit, 50);
    };
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    check(drawAll());
    // Textures of the first display went with it; the same images draw on the new one.
    ASSERT_TRUE(UsePictureDisplay(200, 150));
    // The new width shows that the grab comes from the second display and not from the first.
    TPixmap frame = drawAll();
    EXPECT_EQ(frame.Width, 200);
    check(frame);
}

} // namespace
