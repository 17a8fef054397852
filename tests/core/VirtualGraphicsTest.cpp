/*
 * Checks the conversion between display pixels and a virtual resolution of 800 x 600. The scale is
 * virtual units per pixel, so mouse positions are multiplied by it and viewports divided by it,
 * both cut to whole numbers. A display must be opened before the resolution is set, since the
 * scale is worked out from both. Display, scale and mouse are shared state that the tests set up
 * and reset themselves.
 */
#include "core/VirtualGraphics.h"

#include "platform/Input.h"
#include "platform/PictureTest.h"

#include <gtest/gtest.h>

namespace {

std::vector<int32_t> ReadBack() {
    int32_t x = 0, y = 0, w = 0, h = 0;
    GetVirtualViewport(x, y, w, h);
    return {x, y, w, h};
}

std::vector<int> PixelViewport() {
    int x = 0, y = 0, w = 0, h = 0;
    GetViewport(x, y, w, h);
    return {x, y, w, h};
}

TEST(VirtualGraphics, ScaledDisplayConvertsMouseAndViewportWithTruncation) {
    ASSERT_TRUE(UsePictureDisplay(1024, 768));
    EXPECT_TRUE(TVirtualGraphics::SetVirtualResolution(800, 600));
    // 800 / 1024 and 600 / 768 are both exactly 0.78125 in binary, so plain equality holds.
    EXPECT_EQ(VirtualScaleX, 0.78125);
    EXPECT_EQ(VirtualScaleY, 0.78125);

    ResetInput();
    InjectMouseMove(1023, 767);
    // 1023 x 0.78125 = 799.2 is cut to 799; below, pixel 1 becomes 0.78 and so 0.
    EXPECT_EQ(VirtualMouseX(), 799);
    EXPECT_EQ(VirtualMouseY(), 599);
    InjectMouseMove(0, 1);
    EXPECT_EQ(TVirtualGraphics::MouseX(), 0);
    EXPECT_EQ(TVirtualGraphics::MouseY(), 0);
    ResetInput();

    struct Case {
        std::vector<int32_t> set, pixels, back;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, {0, 0, 1024, 768}, {0, 0, 800, 600}},
        {{1, 1, 10, 10}, {1, 1, 12, 12}, {0, 0, 9, 9}}, // read back smaller
        {{100, 50, 200, 100}, {128, 64, 256, 128}, {100, 50, 200, 100}},
    };
    // Two cuts make the second case shrink: 10 / 0.78125 = 12.8 is set as 12 pixels, and 12 x
    // 0.78125 = 9.4 reads back as 9.
    for (const Case& c : cases) {
        SetVirtualViewport(c.set[0], c.set[1], c.set[2], c.set[3]);
        EXPECT_EQ(PixelViewport(), std::vector<int>(c.pixels.begin(), c.pixels.end()));
        EXPECT_EQ(ReadBack(), c.back);
    }

    // Drawing follows: the last virtual unit is the display's last pixels.
    SetVirtualViewport(0, 0, 800, 600);
    SetClsColor(0, 0, 0);
    Cls();
    SetColor(255, 255, 255);
    // Virtual x 799 starts at pixel 1022.7, so the unit reaches column 1023 but must leave column
    // 1021 black.
    DrawRect(799, 599, 1, 1);
    TPixmap frame = GrabDisplay();
    EXPECT_EQ(Rgb(frame, 1023, 767), 0xffffffu);
    EXPECT_EQ(Rgb(frame, 1021, 767), 0u);
}

TEST(VirtualGraphics, OtherDisplaySizes) {
    struct Case {
        int displayW, displayH;
        double scale;
        int mouse, mouseReads; // a mouse x in pixels and in virtual units
    };
    // On 640 pixels the scale is 1.25 and the last pixel reads 639 x 1.25 = 798.75, cut to 798:
    // virtual 799 is out of the mouse's reach there.
    const Case cases[] = {{800, 600, 1.0, 799, 799}, {640, 480, 1.25, 639, 798}};
    for (const Case& c : cases) {
        ASSERT_TRUE(UsePictureDisplay(c.displayW, c.displayH));
        TVirtualGraphics::SetVirtualResolution(800, 600);
        EXPECT_EQ(VirtualScaleX, c.scale);
        EXPECT_EQ(VirtualScaleY, c.scale);
        InjectMouseMove(c.mouse, 0);
        EXPECT_EQ(VirtualMouseX(), c.mouseReads);
        SetVirtualViewport(0, 0, 800, 600);
        EXPECT_EQ(PixelViewport(), std::vector<int>({0, 0, c.displayW, c.displayH}));
        EXPECT_EQ(ReadBack(), std::vector<int32_t>({0, 0, 800, 600}));
    }
    ResetInput();
    // Without a display nothing can be scaled.
    CloseDisplay();
    // The call still answers true, and both scales go back to 1 instead of keeping the 1.25 of the
    // last display.
    EXPECT_TRUE(TVirtualGraphics::SetVirtualResolution(800, 600));
    EXPECT_EQ(VirtualScaleX, 1.0);
    EXPECT_EQ(VirtualScaleY, 1.0);
}

} // namespace
