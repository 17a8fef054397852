// The sample's opening view, the whole display: the world of a new game with
// its HUD as the drawing layer draws it with its shortcuts, and the same
// world drawn the plain way, one primitive at a time, must be the same picture.
#include "SampleGameRun.h"

#include "core/Settings.h"
#include "platform/Display.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/Camera.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class OpeningViewPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(run_.Start("kv-opening-view"));
        ASSERT_NO_FATAL_FAILURE(run_.NewGame());
        ASSERT_TRUE(DisplayIsOpen());
    }
    void TearDown() override { SetPlainDrawing(false); }

    // What every camera shows of the world as it stands, the whole display grabbed.
    static TPixmap DrawnView(bool plain) {
        SetPlainDrawing(plain);
        Cls();
        for (const std::shared_ptr<Camera>& cam : Camera::CameraList.ToArray())
            if (cam) cam->Render();
        return GrabDisplay();
    }

    SampleGameRun run_;
};

TEST_F(OpeningViewPictureTest, TheShortcutsDrawThePlainPicture) {
    // A second of play: the engines' trails and the dust are out.
    for (int i = 0; i < 60; ++i)
        run_.Frame();
    ResetDrawCounters();
    const TPixmap fast = DrawnView(false);
    const DrawCounters shortcut = GetDrawCounters();
    ResetDrawCounters();
    const TPixmap plain = DrawnView(true);
    const DrawCounters every = GetDrawCounters();
    ASSERT_EQ(fast.Width, DisplayPixelWidth());
    ASSERT_EQ(fast.Width, plain.Width);
    ASSERT_EQ(fast.Height, plain.Height);
    // The far gas is a layer of tiles a few pixels wide: the shortcut draws
    // it in far fewer triangles.
    EXPECT_LE(shortcut.Primitives, every.Primitives);
    EXPECT_LT(shortcut.Triangles * 10, every.Triangles);
    // A sheet of tiles blended onto nothing and then onto the frame rounds the
    // tiles' colour times their opacity once more than blending each tile on
    // the frame, and the renderer's blending rounds in steps of its own: a
    // channel may differ by two steps, never more (a tile out of place
    // would differ by tens).
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < fast.Pixels.size(); ++i) {
        const int d = std::abs(static_cast<int>(fast.Pixels[i]) - static_cast<int>(plain.Pixels[i]));
        worst = std::max(worst, d);
        if (d != 0) ++differing;
    }
    EXPECT_LE(worst, 2) << differing << " channels differ";
    // The picture is really there: not one plain colour.
    size_t lit = 0;
    for (size_t i = 0; i < plain.Pixels.size(); i += 4)
        if (plain.Pixels[i] + plain.Pixels[i + 1] + plain.Pixels[i + 2] > 150) ++lit;
    EXPECT_GT(lit, plain.Pixels.size() / 4 / 100);
}

} // namespace
