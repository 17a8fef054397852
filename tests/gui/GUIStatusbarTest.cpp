/*
 * Checks how a bar filled to a percentage is drawn, first through DrawImageBar and then through
 * the GUI_Statusbar widget. Draw calls are recorded between DrawRecorder::Start and Stop, then
 * compared by clip, scale, rotation, blend and text, so no pixels are read. The fixture's two
 * images are equal in size, and a call is assigned to the filled or unfilled part by which image
 * it used. Drawing state is global, so some tests also check that it is back at its defaults
 * afterwards.
 */
#include "GUITestFixture.h"

#include "gui/GUI_Statusbar.h"
#include "platform/Draw.h"
#include "platform/Image.h"

#include <string>
#include <vector>

namespace {

ImagePtr Bar(int width, int height, uint8_t red) {
    ImagePtr image = TImage::FromPixmaps({TPixmap::Filled(width, height, red, 0, 0)}, 0);
    // With the handle in the middle, a turned image still lies around the same point, so one
    // expected position, (100, 100), serves for each orientation.
    image->SetHandle(static_cast<float>(width / 2), static_cast<float>(height / 2));
    return image;
}

using Rect = std::vector<int>;

Rect Viewport(const DrawCall& call) {
    return {call.ViewX, call.ViewY, call.ViewWidth, call.ViewHeight};
}

class GUIStatusbarTest : public GUITest {
  protected:
    void SetUp() override {
        GUITest::SetUp();
        SetViewport(0, 0, 800, 600);
        on = Bar(20, 100, 1);
        off = Bar(20, 100, 2);
    }
    // The clip each image was drawn through; an empty rectangle for an image not drawn.
    void DrawBar(float percent, int step, uint8_t orientation, Rect& onClip, Rect& offClip) {
        DrawRecorder::Start();
        DrawImageBar(100, 100, 20, 100, percent, step, on, off, orientation);
        DrawRecorder::Stop();
        onClip.clear();
        offClip.clear();
        for (const DrawCall& call : DrawRecorder::Calls())
            (call.Image == on ? onClip : offClip) = Viewport(call);
    }
    ImagePtr on, off;
};

struct BarCase {
    uint8_t Orientation;
    float Percent;
    int Step;
    Rect On, Off;
    float Rotation;
};

TEST_F(GUIStatusbarTest, ClipRectanglesPerOrientationSnappedToSteps) {
    // The bar is 20 by 100 around (100, 100), so upright it spans y 50 to 150. At 44 percent in
    // steps of 10, four segments of 10 pixels are lit: orientation 0 fills from the bottom, so the
    // on clip starts at 150 - 40 = 110 and the off clip is the 60 pixels above. A clip may reach
    // past the bar's end, such as 41 instead of 40.
    const std::vector<BarCase> cases = {
        {0, 44, 10, {90, 110, 20, 41}, {90, 50, 20, 60}, 0}, // four of ten segments
        {0, 45, 10, {90, 100, 20, 51}, {90, 50, 20, 50}, 0}, // Round(4.5) = 5
        {0, 100, 10, {90, 50, 20, 101}, {}, 0},              // only the on image
        {0, 44.4f, 1, {90, 106, 20, 45}, {90, 50, 20, 56}, 0},
        {1, 44, 10, {50, 90, 40, 20}, {90, 90, 100, 20}, 90},
        {2, 44, 10, {90, 50, 20, 40}, {90, 90, 20, 100}, 180},
        {3, 44, 10, {110, 90, 100, 20}, {50, 90, 60, 20}, 270},
        {1, 0, 10, {}, {50, 90, 100, 20}, 90}, // only the off image
    };
    for (const BarCase& c : cases) {
        const std::string name = std::to_string(c.Orientation) + " at " + std::to_string(c.Percent);
        Rect onClip, offClip;
        DrawBar(c.Percent, c.Step, c.Orientation, onClip, offClip);
        EXPECT_EQ(onClip, c.On) << name;
        EXPECT_EQ(offClip, c.Off) << name;
        for (const DrawCall& call : DrawRecorder::Calls()) {
            EXPECT_EQ(call.Rotation, c.Rotation) << name;
            EXPECT_EQ((std::vector<float>{call.X, call.Y}), (std::vector<float>{100, 100})) << name;
        }
    }
    int vx = 0, vy = 0, vw = 0, vh = 0;
    GetViewport(vx, vy, vw, vh);
    EXPECT_EQ((Rect{vx, vy, vw, vh}), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(GetRotation(), 0);
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
}

TEST_F(GUIStatusbarTest, ScaleBlendAndTheCallsThatDrawNothing) {
    System.AllowAlphaChannel = 1;
    DrawRecorder::Start();
    // A 20 by 100 image in a 40 by 50 bar is scaled by 40 / 20 = 2 and 50 / 100 = 0.5. At 50
    // percent both images are drawn, which accounts for the two calls expected.
    DrawImageBar(100, 100, 40, 50, 50, 5, on, off, 0);
    DrawImageBar(100, 100, 20, 100, 50, 0, on, off, 0); // no step
    DrawImageBar(100, 100, 20, 100, 50, 1, on, off, 4); // no such orientation
    DrawImageBar(100, 100, 20, 100, 50, 1, nullptr, off, 0);
    DrawRecorder::Stop();
    const auto& calls = DrawRecorder::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ((std::vector<float>{calls[0].ScaleX, calls[0].ScaleY}), (std::vector<float>{2.0f, 0.5f}));
    EXPECT_EQ(calls[0].Blend, BlendMode::Alpha);
    float sx = 0, sy = 0;
    GetScale(sx, sy);
    EXPECT_EQ(sx, 1.0f);
}

TEST_F(GUIStatusbarTest, AStatusbarWithoutSizeTakesTheOffImageTurnedWithIt) {
    auto bar = GUI_Statusbar::Create(50, 50, 0, 0, on, Bar(30, 80, 3), nullptr);
    EXPECT_EQ(bar->Step, 1);
    EXPECT_EQ(bar->GetPixelWidth(), 30);
    EXPECT_EQ(bar->GetPixelHeight(), 80);
    // Lying on its side, the 30 by 80 taken from the off image reads as 80 by 30; centred on x 400
    // it starts at 360.
    bar->Orientation = 1;
    EXPECT_EQ(bar->GetPixelWidth(), 80);
    EXPECT_EQ(bar->GetPixelHeight(), 30);
    EXPECT_EQ(bar->GetScreenX(), 400 - 40);

    // Turned bars get the widget's size swapped, so the bar covers the widget.
    bar->Width = 25, bar->Height = 5; // 200 x 30
    bar->Value = 50;
    DrawRecorder::Start();
    bar->Draw(nullptr);
    DrawRecorder::Stop();
    ASSERT_FALSE(DrawRecorder::Calls().empty());
    const DrawCall& first = DrawRecorder::Calls().front();
    // The scale applies along the image's own axes before turning: its width of 20 fills the
    // widget's height of 30, its height of 100 the widget's width of 200.
    EXPECT_EQ((std::vector<float>{first.ScaleX, first.ScaleY}),
              (std::vector<float>{30 / 20.0f, 200 / 100.0f}));
    EXPECT_EQ(Viewport(first), (Rect{300, 285, 100, 30}));
}

TEST_F(GUIStatusbarTest, LabelsAndMissingImages) {
    Style.ClrStatusbarTextBG = {1, 2, 3, 255};
    auto bar = GUI_Statusbar::Create(50, 50, 10, 10, on, off, nullptr);
    // 44.5 shows the rounding: cutting it off, or rounding halves to even, would print 44.
    bar->Value = 44.5f;
    bar->ShowPercent = 1;
    bar->Orientation = 4; // no bar, still a label
    DrawRecorder::Start();
    bar->Draw(nullptr);
    DrawRecorder::Stop();
    ASSERT_EQ(DrawRecorder::Calls().size(), 2u);
    EXPECT_EQ(DrawRecorder::Calls()[0].R, 1);
    EXPECT_EQ(DrawRecorder::Calls()[1].Text, "45 %");

    auto missing = GUI_Statusbar::Create(50, 50, 10, 10, on, nullptr, nullptr);
    missing->Value = 50;
    DrawRecorder::Start();
    missing->Draw(nullptr);
    DrawRecorder::Stop();
    const auto& calls = DrawRecorder::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Text, "MISSING IMAGE");
    EXPECT_EQ(calls[0].Alpha, 0.25f);
    // 10 percent of 800 by 600 is 80 by 60 around (400, 300), so this is the widget's top left
    // corner.
    EXPECT_EQ((std::vector<float>{calls[0].X, calls[0].Y}), (std::vector<float>{360, 270}));
    EXPECT_EQ(calls[1].Text, "50 %");
    EXPECT_EQ(calls[1].Alpha, 1.0f);
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
}

} // namespace
