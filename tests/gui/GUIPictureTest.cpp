// The widget set seen working: a window with a hovered button, a framed text
// area with its scroll arrows and a status bar at 45 %, drawn on the real
// renderer and compared with a reviewed picture kept beside the tests.
// KV_WRITE_REFERENCE=1 writes the picture drawn instead (review it before
// committing it).
#include "GUITestFixture.h"

#include "core/ColorHelpers.h"
#include "gui/GUIOverlay.h"
#include "gui/GUI_Statusbar.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/PictureTest.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kReference = std::string(KV_TESTS_DIR) + "/gui/reference/gui_window.png";

// A filled triangle pointing up or down on a transparent square.
ImagePtr Arrow(int size, bool up) {
    TPixmap p = TPixmap::Filled(size, size, 0, 0, 0, 0);
    for (int y = 2; y < size - 2; ++y) {
        const int row = up ? y - 2 : size - 3 - y; // 0 at the tip
        const int half = row / 2;
        for (int x = size / 2 - half; x <= size / 2 + half; ++x)
            p.SetPixel(x, y, 230, 230, 240);
    }
    ImagePtr image = TImage::FromPixmaps({p}, 0);
    MidHandle(image);
    return image;
}

// A bar of segments: lit ones fade from green to yellow, the unlit ones are dark.
ImagePtr BarImage(bool lit) {
    TPixmap p = TPixmap::Filled(12, 100, 0, 0, 0, 0);
    for (int y = 0; y < 100; ++y) {
        if (y % 10 == 9) continue; // the gap between two segments
        for (int x = 1; x < 11; ++x) {
            if (lit)
                p.SetPixel(x, y, static_cast<uint8_t>(230 - y * 2), 210, 40);
            else
                p.SetPixel(x, y, 50, 55, 60);
        }
    }
    ImagePtr image = TImage::FromPixmaps({p}, 0);
    MidHandle(image);
    return image;
}

class GUIPictureTest : public GUIFontTest {};

TEST_F(GUIPictureTest, WindowWithButtonTextAreaAndStatusbar) {
    ASSERT_TRUE(UsePictureDisplay(320, 240));
    System.GfxVirtualWidth = 320;
    System.GfxVirtualHeight = 240;
    SetViewport(0, 0, 320, 240);
    Style.WindowCaptionSpacing = 18;
    Style.WindowShadow = 1;
    Style.WindowShadowDist = 3;
    Style.ClrWindowShadow = {0, 0, 0, 120};
    Style.ClrWindowBorder = {120, 160, 220, 255};
    Style.ClrWindowBackground = {20, 30, 50, 230};
    Style.ClrWindowText = {240, 240, 255, 255};
    Style.ClrButtonBorder = {90, 120, 170, 255};
    Style.ClrButtonBorderHilight = {200, 220, 255, 255};
    Style.ClrButtonBackground = {30, 45, 80, 255};
    Style.ClrButtonBackgroundHilight = {60, 90, 150, 255};
    Style.ClrButtonText = {200, 200, 210, 255};
    Style.ClrButtonTextHilight = {255, 255, 200, 255};
    Style.ClrTextAreaBorder = {90, 120, 170, 255};
    Style.ClrTextAreaBackground = {10, 15, 25, 255};
    Style.ClrTextAreaText = {210, 220, 230, 255};
    Style.ClrStatusbarTextBG = {0, 0, 0, 160};
    Style.ClrStatusbarText = {255, 255, 255, 255};
    Style.ClrCursor = {255, 80, 80};
    Style.WindowClose = Arrow(12, false);
    Style.TextAreaScrollUp = Arrow(12, true);
    Style.TextAreaScrollDown = Arrow(12, false);

    auto window = GUI_Window::Create(50, 50, 90, 90, "Kelvarine Station", nullptr);
    auto button = GUI_Button::Create(25, 82, 34, 16, "Trade", nullptr, nullptr);
    button->SetParent(window, 1, 0);
    auto area = GUI_TextArea::Create(68, 36, 56, 40,
                                     "<CENTER>Welcome<BR>Titanium sells well here; fuel-cells are cheap "
                                     "and the docking fee is waived for traders of good standing. Pirates "
                                     "were seen near the southern gate: keep your shields charged.",
                                     0, 1, 1, nullptr);
    area->SetParent(window, 1, 0);
    auto bar = GUI_Statusbar::Create(21, 40, 34, 8, BarImage(true), BarImage(false), nullptr);
    bar->Orientation = 1;
    bar->Step = 10;
    bar->Value = 45;
    bar->ShowPercent = 1;
    bar->SetParent(window, 1, 0);
    ASSERT_NE(area->ScrollUpButton, nullptr);

    Mouse(button->GetScreenX() + 10, button->GetScreenY() + 8);
    Frame();
    ASSERT_EQ(button->IsHovered(), 1);

    SetClsColor(40, 40, 40);
    Cls();
    GUIObject::DrawAll(nullptr);
    DrawGUIOverlay(0, 0, 0, 0);
    const TPixmap picture = GrabDisplay();
    ASSERT_EQ(picture.Width, 320);

    ExpectMatchesReference(picture, kReference, "gui_window");
}

} // namespace
