#include "GUITestFixture.h"

#include "core/VirtualGraphics.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"

#include <gtest/gtest.h>

namespace {

struct PixelViewport {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelViewport&) const = default;
};

PixelViewport CurrentViewport() {
    PixelViewport v;
    GetViewport(v.x, v.y, v.w, v.h);
    return v;
}

// At 1024x768 pixels for an 800x600 virtual screen, a viewport of (1, 1, 1021,
// 765) pixels reads back as virtual (0, 0, 797, 597), which is only (0, 0, 1020,
// 764) pixels again: a widget that restored through the virtual viewport would
// leave every later widget clipped a little more.
TEST_F(GUIFontTest, ClippedWidgetsGiveTheViewportBackExactly) {
    VirtualScaleX = VirtualScaleY = 800.0 / 1024.0;
    const PixelViewport before{1, 1, 1021, 765};
    SetViewport(before.x, before.y, before.w, before.h);

    auto area =
        GUI_TextArea::Create(30, 30, 40, 20, "Some text that wraps over two lines or more", 0, 0, 1, nullptr);
    area->Draw(nullptr);
    EXPECT_EQ(CurrentViewport(), before);

    auto window = GUI_Window::Create(60, 60, 50, 40, "Window", nullptr);
    auto child = GUI_TextArea::Create(50, 50, 80, 50, "Child text", 0, 0, 1, nullptr);
    child->SetParent(window, 1, 0);
    window->Draw(nullptr);
    EXPECT_EQ(CurrentViewport(), before);
}

} // namespace
