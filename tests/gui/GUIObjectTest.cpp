/*
 * Checks how GUI widgets turn percentages into pixels, receive mouse input, attach to windows and
 * cameras, and leave the shared lists and counts. Most tests make widgets, place the mouse with
 * Mouse, run one pass with Frame and then read the widget's public state. Mouse must come before
 * Frame, because clicks, hover and held buttons are only brought up to date by the pass. Static
 * members of GUIObject, such as the modal window, the hover time and the counts, are shared by all
 * widgets, so several tests set or read them directly.
 */
#include "GUITestFixture.h"

#include "gui/GUI.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_Window.h"
#include "world/Camera.h"

#include <string>
#include <vector>

namespace {

struct PlacementCase {
    std::string Name;
    // Percentages, not pixels. X gives the widget's centre, so its left edge lies half a width
    // further left.
    float X, Width;
    // When 1, the width is a percentage of the screen even in a camera, while the position still
    // follows the camera.
    uint8_t ScreenSized;
    bool InCamera; // a camera at x 100, 400 wide
    // Expected pixels. Left is a screen coordinate, so it includes the camera's own offset and may
    // be negative.
    int32_t PixelWidth, Left;
};

class GUIObjectTest : public GUITest {};

TEST_F(GUIObjectTest, PlacementInPercentRoundsHalvesUp) {
    // On the 800 pixel wide screen, 10 % is 80 pixels around 400, so the left edge is 360. For
    // 10.0625 % the width of 80.5 becomes 81, and the edge is 359, not the 360 that cutting half
    // of 81 to 40 would give. In the camera the centre is 100 + 200 = 300: 40 pixels wide starts
    // at 280, and the screen sized 80 at 260.
    const std::vector<PlacementCase> cases = {
        {"screen", 50, 10, 0, false, 80, 360},     {"half pixel", 50, 10.0625f, 0, false, 81, 359},
        {"camera", 50, 10, 0, true, 40, 280},      {"screen sized in camera", 50, 10, 1, true, 80, 260},
        {"left edge", 0, 25, 0, false, 200, -100},
    };
    auto camera = Camera::Create(0, 0, 0, 100, 50, 400, 300);
    for (const PlacementCase& c : cases) {
        auto widget = GUIObject::Make<GUIObject>();
        widget->X = c.X;
        widget->Width = c.Width;
        widget->ScreenSized = c.ScreenSized;
        if (c.InCamera) widget->Owner = camera;
        EXPECT_EQ(widget->GetPixelWidth(), c.PixelWidth) << c.Name;
        EXPECT_EQ(widget->GetScreenX(), c.Left) << c.Name;
    }
    auto widget = GUIObject::Make<GUIObject>();
    widget->Y = 50;
    widget->Height = 10;
    widget->Owner = camera;
    EXPECT_EQ(widget->GetPixelHeight(), 30);
    // Camera top 50, plus half its height of 300, less half the widget's 30 pixels: 185.
    EXPECT_EQ(widget->GetScreenY(), 50 + 150 - 15);
    camera->Remove();
}

TEST_F(GUIObjectTest, HitTestIncludesRightAndBottomEdges) {
    auto widget = GUIObject::Make<GUIObject>(); // 360..440 x 270..330
    widget->X = 50, widget->Y = 50, widget->Width = 10, widget->Height = 10;
    // Both ends count as inside, so an 80 pixel wide widget answers on 81 columns, 360 to 440. One
    // pixel beyond each side must miss.
    const std::vector<std::pair<std::pair<int, int>, uint8_t>> cases = {
        {{360, 270}, 1}, {{440, 330}, 1}, {{441, 300}, 0}, {{359, 300}, 0}, {{400, 331}, 0}, {{400, 269}, 0},
    };
    for (const auto& [point, hovered] : cases) {
        Mouse(point.first, point.second);
        Frame();
        EXPECT_EQ(widget->IsHovered(), hovered) << point.first << "," << point.second;
    }
}

TEST_F(GUIObjectTest, ClicksComeFromTheSnapshotAndHeldButtonsFromTheLiveState) {
    auto widget = GUIObject::Make<GUIObject>();
    widget->X = 50, widget->Y = 50, widget->Width = 10, widget->Height = 10;
    Mouse(400, 300, true);
    Frame();
    EXPECT_EQ(widget->ClicksLeft, 1);
    EXPECT_EQ(widget->DownLeft, 1);
    // The mouse is not set again here, so the button stays down. The click count covers one pass
    // only, while the held state lasts until the release.
    Frame(); // still held: no new hit
    EXPECT_EQ(widget->ClicksLeft, 0);
    EXPECT_EQ(widget->DownLeft, 1);
    Mouse(400, 300, false, true);
    Frame();
    EXPECT_EQ(widget->ClicksRight, 1);
    EXPECT_EQ(widget->DownLeft, 0);
    EXPECT_EQ(widget->DownRight, 1);
}

TEST_F(GUIObjectTest, ButtonCodesOfClicksAndHeldButtons) {
    auto widget = GUIObject::Make<GUIObject>();
    widget->ClicksLeft = 2, widget->ClicksRight = 3;
    EXPECT_EQ(widget->GetClicks(0), 2);
    EXPECT_EQ(widget->GetClicks(1), 3);
    // Code 2 combines both buttons: the sum for clicks, either one for held buttons. Codes outside
    // 0 to 2 are answered as the left button.
    EXPECT_EQ(widget->GetClicks(2), 5);
    EXPECT_EQ(widget->GetClicks(9), 2);
    widget->DownLeft = 0, widget->DownRight = 1;
    EXPECT_EQ(widget->IsDown(0), 0);
    EXPECT_EQ(widget->IsDown(1), 1);
    EXPECT_EQ(widget->IsDown(2), 1);
    // The right button is down here, so a 0 shows that an unknown code looks at the left button
    // alone.
    EXPECT_EQ(widget->IsDown(7), 0);
    widget->DownLeft = 1;
    EXPECT_EQ(widget->IsDown(7), 1);
}

TEST_F(GUIObjectTest, OnlyTheFrontWindowUnderTheMouseAndItsChildrenGetTheMouse) {
    auto back = GUI_Window::Create(40, 50, 40, 40, "back", nullptr);   // 160..480
    auto front = GUI_Window::Create(60, 50, 40, 40, "front", nullptr); // 320..640
    auto backChild = GUIObject::Make<GUIObject>();
    backChild->X = 50, backChild->Y = 50, backChild->Width = 100, backChild->Height = 100;
    backChild->SetParent(back, 0, 0);
    auto frontChild = GUIObject::Make<GUIObject>();
    frontChild->X = 50, frontChild->Y = 50, frontChild->Width = 100, frontChild->Height = 100;
    frontChild->SetParent(front, 0, 0);
    auto topLevel = GUIObject::Make<GUIObject>();
    // Fills the whole screen, so only the window under the mouse can keep the input from it.
    topLevel->X = 50, topLevel->Y = 50, topLevel->Width = 100, topLevel->Height = 100;

    // x 400 lies in both windows, so the choice depends on their order: the one made last is in
    // front.
    Mouse(400, 300, true);
    Frame();
    EXPECT_EQ(GUIObject::GUIModalObject, front);
    EXPECT_EQ(front->GetClicks(0), 1);
    EXPECT_EQ(frontChild->GetClicks(0), 1);
    EXPECT_EQ(frontChild->IsHovered(), 1);
    for (const GUIObjectPtr& w : std::vector<GUIObjectPtr>{back, backChild, topLevel}) {
        EXPECT_EQ(w->IsHovered(), 0);
        EXPECT_EQ(w->GetClicks(2), 0);
    }

    // Clicking the back window where it is alone brings it to the front.
    Mouse(200, 300);
    Frame();
    // The frame before ran with the button up, so this press counts as a new click and not as the
    // earlier one still held.
    Mouse(200, 300, true);
    Frame();
    // The two lists run in opposite directions: the front window is first in the modal list but
    // last in the window layer.
    EXPECT_EQ(GUIObject::GUIModalList->Snapshot().front(), back);
    EXPECT_EQ(GUIObject::GUIWindowLayer->Snapshot().back(), back);
}

TEST_F(GUIObjectTest, ForcedStatesIgnoreTheModalWindow) {
    auto window = GUI_Window::Create(50, 50, 100, 100, "", nullptr);
    auto forced = GUIObject::Make<GUIObject>();
    // State 3 reports hover and two clicks in total on every pass, though no button is pressed and
    // the widget was given no place or size. The second frame shows that the clicks don't run out.
    forced->ForcedState = 3;
    Mouse(400, 300);
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_EQ(GUIObject::GUIModalObject, window);
        EXPECT_EQ(forced->GetClicks(2), 2);
        EXPECT_EQ(forced->IsHovered(), 1);
    }
    forced->ForcedState = 9; // behaves as 1: no mouse at all
    Frame();
    EXPECT_EQ(forced->IsHovered(), 0);
}

TEST_F(GUIObjectTest, AHiddenWidgetKeepsItsLastState) {
    auto widget = GUIObject::Make<GUIObject>();
    widget->X = 50, widget->Y = 50, widget->Width = 10, widget->Height = 10;
    Mouse(400, 300, true);
    Frame();
    widget->Hidden = 1;
    // The mouse leaves and the button is released, yet the pass skips hidden widgets, so the old
    // click and hover stay readable. The first pass after showing the widget again clears the
    // click.
    Mouse(0, 0);
    Frame();
    Frame();
    EXPECT_EQ(widget->GetClicks(0), 1);
    EXPECT_EQ(widget->IsHovered(), 1);
    widget->Hidden = 0;
    Frame();
    EXPECT_EQ(widget->GetClicks(0), 0);
}

TEST_F(GUIObjectTest, RepeatAnswersAtPressThenAfterEachInterval) {
    auto widget = GUIObject::Make<GUIObject>();
    widget->DownLeft = 1;
    // Milliseconds since the press. More than the interval must pass, so 250 is still too early
    // and 251 answers. The next wait counts from that answer: 400 - 251 = 149 is too short, 502 -
    // 251 = 251 is enough.
    const std::vector<std::pair<int32_t, bool>> steps = {{0, true},   {100, false}, {250, false},
                                                         {251, true}, {400, false}, {502, true}};
    const int32_t start = now;
    for (const auto& [at, expected] : steps) {
        now = start + at;
        EXPECT_EQ(widget->Repeat(0, 250), expected) << at;
    }
    widget->DownLeft = 0;
    // Asking while the button is up clears the stored time. That is why the new press below
    // answers at once, only 1 ms later.
    EXPECT_FALSE(widget->Repeat(0, 250));
    EXPECT_EQ(widget->RepeatTimes[0], 0);
    widget->DownLeft = 1;
    now += 1;
    EXPECT_TRUE(widget->Repeat(0, 250));
    EXPECT_FALSE(widget->Repeat(3, 250)); // no such button code
}

TEST_F(GUIObjectTest, TooltipsOfWidgetsAndOfTheFrame) {
    auto widget = GUIObject::Make<GUIObject>();
    EXPECT_TRUE(widget->SetTooltip({"Cargo", "12 t"}, 300));
    EXPECT_EQ(widget->TooltipDelay, 300);
    // Lines with nothing but blanks remove the tooltip and return false, and the delay given with
    // them is ignored. An empty list also leaves the delay alone but returns true.
    EXPECT_FALSE(widget->SetTooltip({"  ", ""}, 50));
    EXPECT_TRUE(widget->TooltipLines.empty());
    EXPECT_EQ(widget->TooltipDelay, 300);
    EXPECT_TRUE(widget->SetTooltip({}, 50));
    EXPECT_EQ(widget->TooltipDelay, 300);

    widget->X = 50, widget->Y = 50, widget->Width = 10, widget->Height = 10;
    widget->SetTooltip({"Cargo"}, 300);
    Mouse(400, 300);
    // Set by hand to test the limit: the tooltip appears as soon as the hover time equals the
    // delay.
    GUIObject::GUIHoverTime = 299;
    Frame();
    EXPECT_TRUE(GUIObject::GUITooltipLines.empty());
    GUIObject::GUIHoverTime = 300;
    Frame();
    EXPECT_EQ(GUIObject::GUITooltipLines, std::vector<std::string>{"Cargo"});
    // A blank text also takes away the lines shown so far.
    EXPECT_FALSE(GUIObject::ShowTooltip({" "}));
    EXPECT_TRUE(GUIObject::GUITooltipLines.empty());
}

TEST_F(GUIObjectTest, PassesDoNothingBeforeAnyWidgetWasMade) {
    EXPECT_FALSE(GUIObject::UpdateAll(nullptr));
    EXPECT_FALSE(GUIObject::DrawAll(nullptr));
    // One widget is enough, even if removed at once: the passes then run with nothing to update or
    // draw.
    GUIObject::Make<GUIObject>()->Remove();
    EXPECT_TRUE(GUIObject::UpdateAll(nullptr));
    EXPECT_TRUE(GUIObject::DrawAll(nullptr));
}

TEST_F(GUIObjectTest, SetParentMovesBelowTheCaptionBand) {
    Style.WindowCaptionSpacing = 21;                                          // div 2 = 10 pixels
    auto window = GUI_Window::Create(50, 50, 50, 200.0f / 6.0f, "", nullptr); // 200 pixels high
    ASSERT_EQ(window->GetPixelHeight(), 200);
    auto child = GUIObject::Make<GUIObject>();
    child->Y = 50, child->Height = 100;
    child->SetParent(window, 1, 1);
    // The 10 pixel shift is 5 % of the window's 200 pixels, so Y goes from 50 to 55. The height
    // loses the full 21 pixels, 10.5 %, which leaves 89.5.
    EXPECT_FLOAT_EQ(child->Y, 55);
    EXPECT_FLOAT_EQ(child->Height, 89.5f);
    EXPECT_EQ(child->Parent, window);
    EXPECT_FALSE(GUIObject::GUITopLevelList->Contains(child.get()));
    auto tiny = GUIObject::Make<GUIObject>();
    tiny->Height = 5;
    tiny->SetParent(window, 0, 1);
    // 5 - 10.5 would be negative, so the height stops at 0.
    EXPECT_EQ(tiny->Height, 0);
}

TEST_F(GUIObjectTest, ClearGUIRemovesEveryWidgetAndCount) {
    auto window = GUI_Window::Create(50, 50, 50, 50, "", nullptr);
    GUI_Button::Create(50, 50, 10, 10, "OK", nullptr, nullptr)->SetParent(window, 0, 0);
    auto panel = GUI_Common::Create(10, 10, 5, 5, nullptr, nullptr);
    EXPECT_EQ(GUIObject::GUIObjectCount, 4); // window, close button, button, panel
    EXPECT_EQ(GUIObject::GUIButtonCount, 2);
    EXPECT_EQ(GUIObject::GUIWindowCount, 1);
    EXPECT_EQ(GUIObject::GUICommonCount, 1);
    ClearGUI();
    EXPECT_EQ(GUIObject::GUIObjectCount, 0);
    EXPECT_EQ(GUIObject::GUIButtonCount, 0);
    EXPECT_EQ(GUIObject::GUIWindowCount, 0);
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
    EXPECT_EQ(window->Removed, 1);
    EXPECT_EQ(panel->Removed, 1);
    panel->Remove(); // a second removal changes no count
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
    // FreeIfRemoved resets the pointer it is handed, and returns false for one that is already
    // null.
    GUIObjectPtr held = panel;
    EXPECT_TRUE(GUIObject::FreeIfRemoved(held));
    EXPECT_EQ(held, nullptr);
    EXPECT_FALSE(GUIObject::FreeIfRemoved(held));
}

TEST_F(GUIObjectTest, AWidgetOfARemovedCameraRemovesItself) {
    auto camera = Camera::Create(0, 0, 0, 0, 0, 400, 300);
    auto panel = GUI_Common::Create(50, 50, 10, 10, nullptr, camera);
    camera->Remove();
    // The pass is run for the camera after its removal, since it is during this update that the
    // panel finds its owner gone, removes itself and drops the owner.
    Frame(camera);
    EXPECT_EQ(panel->Removed, 1);
    EXPECT_EQ(panel->Owner, nullptr);
    EXPECT_EQ(GUIObject::GUICommonCount, 0);
}

TEST_F(GUIObjectTest, CallbacksMayCloseTheirWindowOrRemoveOtherWidgetsDuringThePass) {
    auto window = GUI_Window::Create(50, 50, 50, 50, "", nullptr);
    auto panel = GUI_Common::Create(50, 50, 100, 100, nullptr, nullptr);
    panel->SetParent(window, 0, 0);
    auto after = GUI_Common::Create(50, 50, 10, 10, nullptr, nullptr);
    panel->UpdateCallback = [window](int32_t, int32_t, int32_t, int32_t, const std::shared_ptr<GameObject>&,
                                     int32_t, GUI_Common&) { window->Remove(); };
    int afterUpdates = 0;
    auto first = GUI_Common::Create(50, 50, 10, 10, nullptr, nullptr);
    // Made after `after`, so it is updated after it; it removes `after` for the next frame.
    first->UpdateCallback = [&](int32_t, int32_t, int32_t, int32_t, const std::shared_ptr<GameObject>&,
                                int32_t, GUI_Common&) { after->Remove(); };
    after->UpdateCallback = [&](int32_t, int32_t, int32_t, int32_t, const std::shared_ptr<GameObject>&,
                                int32_t, GUI_Common&) { ++afterUpdates; };
    // Gives up the test's own references, so the pass has to cope with a window and panel removed
    // from inside the panel's callback.
    window.reset();
    panel.reset();
    Frame();
    EXPECT_EQ(GUIObject::GUIWindowCount, 0);
    EXPECT_EQ(afterUpdates, 1);
    Frame();
    EXPECT_EQ(afterUpdates, 1);
    // Only `first` is left: closing the window took its close button and the panel along.
    EXPECT_EQ(GUIObject::GUIObjectCount, 1);
    // This widget is still registered, and its callback refers to a local variable of the test, so
    // it must not be called after the test ends.
    first->UpdateCallback = nullptr;
}

TEST_F(GUIObjectTest, NewWidgetsTakeTheDefaultColourShift) {
    GUIObject::SetDefaultColorShift(30, 0.1f, -0.2f, -0.5f);
    auto shifted = GUIObject::Make<GUIObject>();
    // The default is shared by all later widgets, so it is set back. `shifted` took its values
    // when it was made and keeps them.
    GUIObject::SetDefaultColorShift(0, 0, 0, 0);
    auto plain = GUIObject::Make<GUIObject>();
    EXPECT_EQ(shifted->HueShift, 30);
    EXPECT_EQ(shifted->AlphaShift, -0.5f);
    EXPECT_EQ(plain->HueShift, 0);
}

} // namespace
