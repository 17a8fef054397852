/*
 * Checks a window's place in the widget lists, its drawing, its dragging and its removal. The
 * fixture opens one window in the middle of an 800 by 600 screen, and the expected coordinates
 * follow from its size. Mouse input is only injected at first; Frame then takes the snapshot and
 * runs the update pass, so each press, move or release needs a frame of its own. The drag is held
 * in static members of GUIObject, which is why tests check that it is cleared when a window goes.
 */
#include "GUITestFixture.h"

#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "world/Camera.h"

#include <utility>
#include <vector>

namespace {

class GUIWindowTest : public GUITest {
  protected:
    void SetUp() override {
        GUITest::SetUp();
        Style.WindowCaptionSpacing = 20;
        // This static hook records where the pointer would be moved to. It captures this, so
        // TearDown has to clear it before the fixture is destroyed.
        GUI_Window::WarpPointer = [this](int32_t x, int32_t y) { warps.emplace_back(x, y); };
        // 400 x 300 pixels at (200, 150); the caption band is y 150..169.
        window = GUI_Window::Create(50, 50, 50, 50, "Cargo", nullptr);
    }
    void TearDown() override {
        window.reset();
        GUI_Window::WarpPointer = nullptr;
        GUITest::TearDown();
    }
    std::vector<std::pair<int32_t, int32_t>> warps;
    GUIWindowPtr window;
};

TEST_F(GUIWindowTest, TheCloseButtonSitsInTheTopRightCorner) {
    auto close = window->CloseButton;
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Parent, window);
    EXPECT_EQ(close->GetPixelWidth(), 12);
    EXPECT_EQ(close->GetPixelHeight(), 12);
    EXPECT_EQ(close->GetScreenX(), 200 + 388 - 6);
    EXPECT_EQ(close->GetScreenY(), 150 + 12 - 6);
}

TEST_F(GUIWindowTest, ANewWindowIsInFrontOfTheOthers) {
    auto second = GUI_Window::Create(50, 50, 10, 10, "", nullptr);
    // The front window is the last entry of the window layer but the first of the modal list.
    EXPECT_EQ(GUIObject::GUIWindowLayer->Snapshot().back(), second);
    EXPECT_EQ(GUIObject::GUIModalList->Snapshot().front(), second);
    EXPECT_FALSE(GUIObject::GUITopLevelList->Contains(second.get()));
    EXPECT_FALSE(second->SetParent(window, 0, 0));
}

TEST_F(GUIWindowTest, DrawsFrameBandsAndTitleAtTheirPixels) {
    SetViewport(0, 0, 800, 600);
    Style.ClrWindowBorder = {10, 20, 30, 255};
    Style.ClrWindowBackground = {40, 50, 60, 128};
    // The hidden close button adds no calls, which leaves eight: five lines, two filled bands and
    // the title.
    window->CloseButton->Hidden = 1;
    DrawRecorder::Start();
    EXPECT_TRUE(window->Draw(nullptr));
    DrawRecorder::Stop();
    const auto& calls = DrawRecorder::Calls();
    ASSERT_EQ(calls.size(), 8u);
    // Horizontal lines run from 201 to 599, so the corners belong to the vertical ones at 200 and
    // 600. The last line separates the caption from the body, at 150 + 20.
    const std::vector<std::vector<float>> lines = {{201, 150, 599, 150},
                                                   {201, 450, 599, 450},
                                                   {200, 150, 200, 450},
                                                   {600, 150, 600, 450},
                                                   {201, 170, 599, 170}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(calls[i].Op, DrawOp::Line);
        EXPECT_EQ((std::vector<float>{calls[i].X, calls[i].Y, calls[i].X2, calls[i].Y2}), lines[i]) << i;
        EXPECT_TRUE(calls[i].LastPixel);
        EXPECT_EQ(calls[i].R, 10);
    }
    // The bands fill only the inside of the frame: rows 151 to 169 for the caption and 171 to 449
    // for the body, so neither overlaps a line.
    EXPECT_EQ((std::vector<float>{calls[5].X, calls[5].Y, calls[5].Width, calls[5].Height}),
              (std::vector<float>{201, 151, 399, 19}));
    EXPECT_EQ((std::vector<float>{calls[6].X, calls[6].Y, calls[6].Width, calls[6].Height}),
              (std::vector<float>{201, 171, 399, 279}));
    EXPECT_NEAR(calls[6].Alpha, 128 / 255.0f, 1e-6);
    EXPECT_EQ(calls[7].Op, DrawOp::Text);
    EXPECT_EQ(calls[7].Text, "Cargo");
    EXPECT_EQ((std::vector<int>{calls[7].ViewX, calls[7].ViewY, calls[7].ViewWidth, calls[7].ViewHeight}),
              (std::vector<int>{202, 151, 397, 18}));
    int vx = 0, vy = 0, vw = 0, vh = 0;
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ((std::vector<int>{vx, vy, vw, vh}), (std::vector<int>{0, 0, 800, 600}));
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
    EXPECT_EQ(GetAlpha(), 1.0f);

    auto other = Camera::Create(0, 0, 0, 0, 0, 800, 600);
    window->Owner = other;
    EXPECT_FALSE(window->Draw(nullptr)); // another view's window
    window->Owner.reset();
    other->Remove();
}

TEST_F(GUIWindowTest, DraggingByTheCaptionClampsAndWarpsThePointer) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        window->X = 50, window->Y = 50;
        warps.clear();
        VirtualScaleX = VirtualScaleY = scale;
        // Takes virtual coordinates and divides them by the scale, since the injected mouse is in
        // real pixels: at scale 2, virtual 400 is pixel 200.
        auto at = [&](int32_t x, int32_t y, bool held) {
            Mouse(static_cast<int32_t>(x / scale), static_cast<int32_t>(y / scale), held);
            Frame();
        };
        at(400, 160, true); // in the caption band: grabbed
        ASSERT_EQ(GUIObject::GUIGrabbedWindow, window);
        EXPECT_EQ(GUIObject::GUIMouseDragging, 1);
        // The grab keeps the distance from the pointer to the window's centre, 300 - 160 = 140, so
        // at y 200 the centre moves to 340.
        EXPECT_EQ(GUIObject::GUIGrabOffsetY, 140);
        at(500, 200, true);
        EXPECT_FLOAT_EQ(window->X, 62.5f);
        EXPECT_FLOAT_EQ(window->Y, 340 * 100.0f / 600);
        EXPECT_TRUE(warps.empty());
        at(500, 0, true); // the top edge would leave the screen
        // The centre would land on 140 and the top edge on -10. The centre is held at 150, which
        // is 25 percent of 600, and the pointer is sent to 150 - 140 = 10 to keep its hold on the
        // caption.
        EXPECT_FLOAT_EQ(window->Y, 25);
        ASSERT_EQ(warps.size(), 1u);
        EXPECT_EQ(warps[0],
                  std::make_pair(static_cast<int32_t>(500 / scale), static_cast<int32_t>(10 / scale)));
        at(900, 200, true); // sideways, half the window may leave
        // The centre may go as far as the screen's edge: 900 is held at 800, or 100 percent.
        EXPECT_FLOAT_EQ(window->X, 100);
        ASSERT_EQ(warps.size(), 2u);
        EXPECT_EQ(warps[1].first, static_cast<int32_t>(800 / scale));
        at(790, 200, false); // released over the window: the drag ends
        EXPECT_EQ(GUIObject::GUIGrabbedWindow, nullptr);
        EXPECT_EQ(GUIObject::GUIMouseDragging, 0);
    }
}

TEST_F(GUIWindowTest, OnlyAPressInTheCaptionBandStartsADrag) {
    auto front = GUI_Window::Create(90, 90, 10, 10, "", nullptr);
    for (int32_t y : {170, 300}) { // exactly T + WindowCaptionSpacing, and the body
        Mouse(400, y, true);
        Frame();
        EXPECT_EQ(GUIObject::GUIGrabbedWindow, nullptr) << y;
        // A press below the caption still raises the window, so the other one is brought to the
        // front again for the next round.
        EXPECT_EQ(GUIObject::GUIWindowLayer->Snapshot().back(), window) << y;
        Mouse(400, y);
        Frame();
        front->BringToFront();
    }
    Mouse(400, 169, true);
    Frame();
    EXPECT_EQ(GUIObject::GUIGrabbedWindow, window);
}

TEST_F(GUIWindowTest, RemovingTheDraggedWindowEndsTheDrag) {
    Mouse(400, 160, true);
    Frame();
    ASSERT_EQ(GUIObject::GUIMouseDragging, 1);
    // The button is still held, so the removal itself has to end the drag; no release follows.
    window->Remove();
    EXPECT_EQ(GUIObject::GUIGrabbedWindow, nullptr);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0);
}

TEST_F(GUIWindowTest, TheCloseButtonClosesOnALeftClickOnly) {
    auto child = GUI_Button::Create(50, 50, 20, 10, "OK", nullptr, nullptr);
    child->SetParent(window, 1, 1);
    // (588, 162) is the centre of the close button but also lies in the caption band, so a left
    // press there must close the window and leave no drag behind.
    Mouse(588, 162, false, true);
    Frame();
    EXPECT_EQ(window->Removed, 0);
    Mouse(588, 162);
    Frame();
    Mouse(588, 162, true);
    Frame();
    EXPECT_EQ(window->Removed, 1);
    EXPECT_EQ(child->Removed, 1);
    EXPECT_EQ(window->CloseButton, nullptr);
    EXPECT_EQ(window->Children, nullptr);
    EXPECT_EQ(GUIObject::GUIObjectCount, 0);
    EXPECT_EQ(GUIObject::GUIMouseDragging, 0);
    EXPECT_EQ(GUIObject::GUIWindowLayer->Count(), 0u);
}

TEST_F(GUIWindowTest, ChildrenFollowTheirWindowsView) {
    auto camera = Camera::Create(0, 0, 0, 0, 0, 800, 600);
    window->Owner = camera;
    auto child = GUI_Button::Create(50, 50, 10, 10, "", nullptr, nullptr);
    child->SetParent(window, 0, 0);
    Frame(camera);
    EXPECT_EQ(child->Owner, camera);
    // The test still holds the camera, so a frame can be run for a view that is already removed,
    // with the mouse over its window.
    camera->Remove();
    Mouse(400, 300);
    Frame(camera);
    EXPECT_EQ(window->Removed, 1);
    EXPECT_EQ(child->Removed, 1);
    EXPECT_EQ(GUIObject::GUIModalObject, nullptr); // a window gone with its camera takes no mouse
}

} // namespace
