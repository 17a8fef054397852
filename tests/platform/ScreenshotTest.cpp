#include "PictureTest.h"

#include <gtest/gtest.h>

namespace {

TEST(Screenshot, WholeDisplayAtItsRealSizeAsPresented) {
    ASSERT_TRUE(UsePictureDisplay(1024, 768));
    TempGameFolder folder;
    SetProjection(800, 600); // a virtual screen of 800 x 600 units
    SetClsColor(10, 20, 30);
    Cls();
    SetColor(250, 200, 0);
    DrawRect(400, 300, 100, 100); // pixels 512..640 x 384..512
    SetColor(0, 200, 250);
    DrawRect(0, 0, 800, 1); // the top unit row, across the whole display
    TPixmap drawn = GrabDisplay();
    Flip(0);
    Flip(0); // a second present changes nothing: the last frame stays
    ASSERT_TRUE(SaveScreenshot("Screenshot1.png"));

    ImagePtr shot = TImage::FromBytes(folder.Slurp("Screenshot1.png"), "Screenshot1.png", 0);
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->Width(), 1024);
    ASSERT_EQ(shot->Height(), 768);
    const TPixmap& pixels = shot->FramePixmap(0);
    EXPECT_TRUE(pixels.Pixels == drawn.Pixels);
    EXPECT_EQ(Rgb(pixels, 512, 384), 0xfac800u);
    EXPECT_EQ(Rgb(pixels, 639, 511), 0xfac800u);
    EXPECT_EQ(Rgb(pixels, 511, 384), 0x0a141eu);
    EXPECT_EQ(Rgb(pixels, 640, 511), 0x0a141eu);
    EXPECT_EQ(Rgb(pixels, 1023, 0), 0x00c8fau);
    EXPECT_EQ(Rgb(pixels, 1023, 767), 0x0a141eu);
}

TEST(Screenshot, UnwritablePlaceReportsFailure) {
    ASSERT_TRUE(UsePictureDisplay());
    TempGameFolder folder;
    folder.Put("taken/placeholder", "");
    EXPECT_FALSE(SaveScreenshot("../Screenshot1.png"));
    EXPECT_FALSE(SaveScreenshot("taken")); // a folder of that name is in the way
    EXPECT_TRUE(SaveScreenshot("Screenshot2.png"));
}

} // namespace
