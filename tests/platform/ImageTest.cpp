/*
 * Checks how TImage turns picture files into pixmaps: decoding four formats, masking, flags, frame
 * strips and refusal of bad input. The tests build a small pixmap, encode it with EncodePNG or a
 * Make function, put the bytes into a temporary game folder and load them back by path. The mask
 * colour and automatic flags are shared settings that outlive a test, so tests that change them
 * set them back.
 */
#include "platform/Image.h"

#include "PictureTest.h"

#include <gtest/gtest.h>

namespace {

// 4 x 2: red, green, blue, black on top; white, mask-black, grey, yellow below.
TPixmap Sample() {
    TPixmap p = TPixmap::Filled(4, 2, 0, 0, 0);
    p.SetPixel(0, 0, 255, 0, 0);
    p.SetPixel(1, 0, 0, 255, 0);
    p.SetPixel(2, 0, 0, 0, 255);
    p.SetPixel(3, 0, 0, 0, 0);
    p.SetPixel(0, 1, 255, 255, 255);
    p.SetPixel(1, 1, 0, 0, 0);
    p.SetPixel(2, 1, 128, 128, 128);
    p.SetPixel(3, 1, 255, 255, 0);
    return p;
}

// One row of the format test: the file name gives the extension, make encodes the pixmap, and
// tolerance is the largest difference allowed per colour channel, 0 where the format is lossless.
struct FormatCase {
    const char* file;
    std::string (*make)(const TPixmap&);
    int tolerance;
};

class ImageFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ImageFormats, DecodeWithoutADisplay) {
    // An earlier test may have left the display open; closing it proves that decoding needs no
    // renderer.
    CloseDisplay();
    TempGameFolder folder;
    const FormatCase& c = GetParam();
    // Cells of 16 x 16 pixels, so JPEG's blocks (colour kept per 16 x 16) do not smear them.
    TPixmap big = TPixmap::Filled(64, 32, 0, 0, 0);
    TPixmap sample = Sample();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // Pixel packs red, green, blue and alpha from the top byte down, hence the shifts by
            // 24, 16 and 8. Pixel (40, 20) of the big picture takes sample cell (2, 1), the grey
            // one.
            uint32_t p = sample.Pixel(x / 16, y / 16);
            big.SetPixel(x, y, uint8_t(p >> 24), uint8_t(p >> 16), uint8_t(p >> 8));
        }
    std::string bytes = c.make(big);
    ASSERT_FALSE(bytes.empty());
    folder.Put(std::string("Gfx/") + c.file, bytes);

    // Case and separators are those of data written on another system.
    std::string asked = std::string("GFX\\") + c.file;
    for (char& ch : asked)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ImagePtr image = TImage::Load(asked, 0);
    ASSERT_NE(image, nullptr) << c.file;
    EXPECT_EQ(image->Width(), 64);
    EXPECT_EQ(image->Height(), 32);
    EXPECT_EQ(image->Frames(), 1);
    const TPixmap& pixels = image->FramePixmap(0);
    for (int cell = 0; cell < 8; ++cell) {
        // Samples the centre of each cell, away from the edges where JPEG blurs. Cell 6 is column
        // 2, row 1, so it reads pixel (40, 24).
        int x = (cell % 4) * 16 + 8, y = (cell / 4) * 16 + 8;
        EXPECT_TRUE(Near(Rgb(pixels, x, y), sample.Pixel(cell % 4, cell / 4) >> 8, c.tolerance))
            << c.file << " cell " << cell << " reads " << std::hex << Rgb(pixels, x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(AllFour, ImageFormats,
                         ::testing::Values(FormatCase{"a.png", EncodePNG, 0}, FormatCase{"a.bmp", MakeBMP, 0},
                                           FormatCase{"a.tga", MakeTGA, 0},
                                           FormatCase{"a.jpg", MakeJPEG, 12}));

TEST(Image, MaskColourTurnsTransparentOnlyInPicturesWithoutAlpha) {
    TempGameFolder folder;
    SetMaskColor(0, 0, 0);
    TPixmap withAlpha = Sample();
    // One blue pixel with alpha 77 gives the TGA an alpha channel that is really used. MakeBMP
    // drops alpha, so the BMP is the picture without one.
    withAlpha.SetPixel(2, 0, 0, 0, 255, 77);
    folder.Put("rgb.bmp", MakeBMP(Sample()));
    folder.Put("rgba.tga", MakeTGA(withAlpha));

    ImagePtr masked = TImage::Load("rgb.bmp", MaskedImage);
    ImagePtr plain = TImage::Load("rgb.bmp", 0);
    ImagePtr ownAlpha = TImage::Load("rgba.tga", MaskedImage);
    ASSERT_TRUE(masked && plain && ownAlpha);
    EXPECT_EQ(masked->FramePixmap(0).Pixel(1, 1) & 255, 0u);   // the mask colour
    EXPECT_EQ(masked->FramePixmap(0).Pixel(3, 0) & 255, 0u);   // black is black wherever it is
    EXPECT_EQ(masked->FramePixmap(0).Pixel(2, 1) & 255, 255u); // every other colour stays opaque
    EXPECT_EQ(plain->FramePixmap(0).Pixel(1, 1) & 255, 255u);
    EXPECT_EQ(ownAlpha->FramePixmap(0).Pixel(1, 1) & 255, 255u); // its own alpha rules
    EXPECT_EQ(ownAlpha->FramePixmap(0).Pixel(2, 0) & 255, 77u);

    // The mask applies at load time, so the file is loaded again: now yellow at (3, 1) vanishes
    // and black at (1, 1) stays opaque.
    SetMaskColor(255, 255, 0); // another mask colour
    ImagePtr yellow = TImage::Load("rgb.bmp", MaskedImage);
    EXPECT_EQ(yellow->FramePixmap(0).Pixel(3, 1) & 255, 0u);
    EXPECT_EQ(yellow->FramePixmap(0).Pixel(1, 1) & 255, 255u);
    SetMaskColor(0, 0, 0);
}

TEST(Image, AutomaticFlagsAndMidHandle) {
    TempGameFolder folder;
    folder.Put("a.png", EncodePNG(TPixmap::Filled(5, 3, 9, 9, 9)));
    // Load without a flags argument takes these automatic flags. They are put back before the
    // first assertion, so a failure cannot carry them into later tests.
    SetAutoImageFlags(MidHandleImage | FilteredImage);
    ImagePtr image = TImage::Load("a.png");
    SetAutoImageFlags(MaskedImage | FilteredImage);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Flags(), MidHandleImage | FilteredImage);
    // The middle is rounded down: 5 / 2 gives 2 and 3 / 2 gives 1.
    EXPECT_EQ(image->HandleX(), 2);
    EXPECT_EQ(image->HandleY(), 1);
    EXPECT_EQ(GetAutoImageFlags(), MaskedImage | FilteredImage);
}

TEST(Image, StripCellsBecomeFramesInReadingOrder) {
    TempGameFolder folder;
    TPixmap sheet = TPixmap::Filled(4, 4, 0, 0, 0);
    const uint8_t shade[4] = {10, 20, 30,
                              40}; // cells: 0 top left, 1 top right, 2 bottom left, 3 bottom right
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sheet.SetPixel(x, y, shade[(y / 2) * 2 + x / 2], 0, 0);
    folder.Put("strip.png", EncodePNG(sheet));

    // Cells of 2 x 2, starting at cell 1, three frames: the result holds cells 1, 2 and 3, with
    // reds 20, 30 and 40. Cell 0 is skipped, which is why the loop compares with shade[f + 1].
    ImagePtr frames = TImage::LoadAnim("strip.png", 2, 2, 1, 3, 0);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->Frames(), 3);
    EXPECT_EQ(frames->Width(), 2);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(frames->FramePixmap(f).Pixel(1, 1) >> 24, shade[f + 1]);
    // Starting at cell 2, three frames would need cells 2, 3 and 4, and the last cell is 3. The
    // strip is refused whole, not shortened.
    EXPECT_EQ(TImage::LoadAnim("strip.png", 2, 2, 2, 3, 0), nullptr); // only 4 cells
    EXPECT_EQ(TImage::LoadAnim("strip.png", 0, 2, 0, 1, 0), nullptr);
}

TEST(Image, UnreadableFilesGiveNoImage) {
    TempGameFolder folder;
    std::string png = EncodePNG(Sample());
    folder.Put("truncated.png", png.substr(0, png.size() / 2));
    folder.Put("garbage.png", "this is not a picture");
    folder.Put("empty.bmp", "");
    folder.Put("short.tga", std::string(10, '\0'));
    for (const char* path :
         {"missing.png", "truncated.png", "garbage.png", "empty.bmp", "short.tga", "../outside.png"})
        EXPECT_EQ(TImage::Load(path), nullptr) << path;
    EXPECT_EQ(TImage::FromPixmaps({}), nullptr);
    // Frames of one image must share a size; here the widths are 2 and 3.
    EXPECT_EQ(TImage::FromPixmaps({TPixmap::Filled(2, 2, 0, 0, 0), TPixmap::Filled(3, 2, 0, 0, 0)}), nullptr);
}

TEST(Image, PngIsStoredUncompressedAndReadsBackExactly) {
    TPixmap p = Sample();
    // Four different small values show up swapped channels, and a low alpha shows up colours
    // scaled by it.
    p.SetPixel(3, 1, 1, 2, 3, 4);
    std::string png = EncodePNG(p);
    // A PNG chunk's data follows its four-letter type directly, so idat + 4 is the first byte of
    // the zlib stream.
    size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // zlib header 78 01, then a final stored block (BTYPE 00): compression level 0.
    EXPECT_EQ(static_cast<unsigned char>(png[idat + 4]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(png[idat + 5]), 0x01);
    // The mask 0x06 picks the two block type bits and leaves out bit 0, the final-block flag.
    EXPECT_EQ(static_cast<unsigned char>(png[idat + 6]) & 0x06, 0);
    ImagePtr back = TImage::FromBytes(png, "x.png", 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FramePixmap(0).Pixels, p.Pixels);
}

} // namespace
