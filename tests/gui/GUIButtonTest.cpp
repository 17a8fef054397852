/*
 * Checks how buttons, panels and other widgets react to the mouse and what they draw. Mouse sets
 * the pointer and its buttons, Frame lets the widgets act on them, and the tests then read hover,
 * clicks and the sounds asked for. Drawing is checked through the calls recorded between
 * DrawRecorder Start and Stop, by their order, place and colour. A button frame takes five calls,
 * four border lines and then the background, so caption and image follow from index 5. Most sound
 * tests replace the ButtonSounds hooks; the last one goes through to the real AltSound list.
 */
#include "GUITestFixture.h"

#include "audio/AltSound.h"
#include "core/ColorHelpers.h"
#include "core/CustomSound.h"
#include "gui/GUI_Common.h"
#include "gui/GUI_Statusbar.h"
#include "gui/GUI_TextArea.h"
#include "gui/GUI_Window.h"
#include "platform/Draw.h"
#include "platform/Image.h"
#include "world/GameObject.h"

#include <map>
#include <string>
#include <vector>

namespace {

ImagePtr Picture(int width, int height) {
    return TImage::FromPixmaps({TPixmap::Filled(width, height, 200, 100, 50)}, 0);
}

// Sounds a button asked for, and the instances it holds, without a sound card.
class GUIButtonTest : public GUITest {
  protected:
    void SetUp() override {
        GUITest::SetUp();
        for (const char* name : {"over", "click", "hold", "repeat"})
            sounds[name] = std::make_shared<int>(0);
        // Each request is logged by name, in order, so a test can compare the whole sequence and
        // notice an extra or missing sound.
        ButtonSounds().Play = [this](const std::shared_ptr<CustomSound>& sound) {
            played.push_back(NameOf(sound));
            // A stand-in instance: only its identity is ever used.
            auto token = std::make_shared<int>(static_cast<int>(played.size()));
            // The pointer shares ownership with the int token, so releasing it frees the int and
            // runs no AltSound destructor. It must never be dereferenced as an AltSound.
            return AltSoundPtr(token, reinterpret_cast<AltSound*>(token.get()));
        };
        ButtonSounds().Kill = [this](const AltSoundPtr&) { ++kills; };
        // Imitates the end of a sound: the instance is dropped once instanceEnded is set or a Kill
        // was counted. The result tells whether there was an instance on entry, so it is true even
        // in the call that drops it.
        ButtonSounds().FreeIfStopped = [this](AltSoundPtr& instance) {
            if (!instance) return false;
            if (instanceEnded || kills > 0) instance.reset();
            return true;
        };
        // 100 x 30 pixels at (350, 285).
        button = GUI_Button::Create(50, 50, 12.5f, 5, "", nullptr, nullptr);
    }
    // The button goes first, while the fixture below it is still set up.
    void TearDown() override {
        button.reset();
        GUITest::TearDown();
    }
    std::shared_ptr<CustomSound> Sound(const std::string& name) {
        // Same aliasing as for the instances: the address of the int serves as the identity of the
        // sound, and NameOf turns it back into a name. The name must be one that SetUp registered,
        // otherwise the map gains an empty entry.
        return std::shared_ptr<CustomSound>(sounds[name], reinterpret_cast<CustomSound*>(sounds[name].get()));
    }
    std::string NameOf(const std::shared_ptr<CustomSound>& sound) {
        for (const auto& [name, token] : sounds)
            if (reinterpret_cast<void*>(sound.get()) == token.get()) return name;
        return "?";
    }
    std::map<std::string, std::shared_ptr<int>> sounds;
    std::vector<std::string> played;
    // Not just a counter: once it is above 0, FreeIfStopped drops any instance it is given.
    int kills = 0;
    bool instanceEnded = false;
    std::shared_ptr<GUI_Button> button;
};

struct ColourCase {
    std::string Name;
    uint8_t Hovered, DownLeft, DownRight, AnyButton, Selected, Disabled;
    int Background; // red of the background colour drawn
};

TEST_F(GUIButtonTest, StatesChooseTheColours) {
    // Each colour gets its own red value, so the red of a recorded call tells which style entry
    // was used.
    Style.ClrButtonBackground = {10, 0, 0, 255};
    Style.ClrButtonBackgroundHilight = {20, 0, 0, 255};
    Style.ClrButtonBackgroundHilight2 = {30, 0, 0, 255};
    Style.ClrButtonBackgroundHilight3 = {40, 0, 0, 255};
    Style.ClrButtonBorderHilight2 = {31, 0, 0, 255};
    Style.ClrButtonTextHilight2 = {32, 0, 0, 255};
    // Pressed and selected share the second highlight, and selected needs no hover. A right press
    // counts only with AnyButton, and disabled wins over hover and press.
    const std::vector<ColourCase> cases = {
        {"normal", 0, 0, 0, 0, 0, 0, 10},
        {"hover", 1, 0, 0, 0, 0, 0, 20},
        {"pressed", 1, 1, 0, 0, 0, 0, 30},
        {"right press, left only", 1, 0, 1, 0, 0, 0, 20},
        {"right press, any button", 1, 0, 1, 1, 0, 0, 30},
        {"selected", 0, 0, 0, 0, 1, 0, 30},
        {"disabled", 1, 1, 0, 0, 0, 1, 40},
    };
    button->Caption = "Trade";
    for (const ColourCase& c : cases) {
        button->Hovered = c.Hovered, button->DownLeft = c.DownLeft, button->DownRight = c.DownRight;
        button->AnyButton = c.AnyButton, button->Selected = c.Selected, button->Disabled = c.Disabled;
        DrawRecorder::Start();
        button->Draw(nullptr);
        DrawRecorder::Stop();
        const auto& calls = DrawRecorder::Calls();
        // Four border lines, the background at index 4 and the caption at index 5.
        ASSERT_EQ(calls.size(), 6u) << c.Name;
        EXPECT_EQ(calls[4].Op, DrawOp::Rect);
        EXPECT_EQ(calls[4].R, c.Background) << c.Name;
        if (c.Background == 30 && c.Name == "pressed") {
            EXPECT_EQ(calls[0].R, 31);
            EXPECT_EQ(calls[5].R, 32);
        }
    }
    // The recorder still holds the last case. The button covers 100 x 30 pixels from (350, 285),
    // so the background starts one pixel further in at (351, 286) and is 99 x 29, leaving the top
    // and left border lines uncovered.
    const auto& calls = DrawRecorder::Calls();
    EXPECT_EQ((std::vector<float>{calls[4].X, calls[4].Y, calls[4].Width, calls[4].Height}),
              (std::vector<float>{351, 286, 99, 29}));
    EXPECT_EQ((std::vector<float>{calls[3].X, calls[3].Y, calls[3].X2, calls[3].Y2}),
              (std::vector<float>{450, 285, 450, 315}));
    // Draw has to hand back the default blend, alpha and scale, or the next widget would inherit
    // them.
    EXPECT_EQ(GetBlend(), BlendMode::Mask);
    EXPECT_EQ(GetAlpha(), 1.0f);
    float sx = 0, sy = 0;
    GetScale(sx, sy);
    EXPECT_EQ(sx, 1.0f);
}

TEST_F(GUIButtonTest, ContentIsShrunkToFitInsideTheMargins) {
    struct FitCase {
        float Width;       // percent of 800
        int ImageWidth;    // the content
        float ExpectScale; // horizontal
    };
    // The first case has 100 - 2 * 3 = 94 pixels for an image of 120, a scale of about 0.78. In
    // the last one 1.5 percent of 800 gives 12 pixels, used in full, so an image of 20 is scaled
    // by 0.6.
    const std::vector<FitCase> cases = {
        {12.5f, 120, 94.0f / 120}, // 100 pixels, 3 of margin each side
        {12.5f, 90, 1.0f},         // fits
        {1.5f, 20, 12.0f / 20},    // 12 pixels: too narrow for margins
    };
    for (const FitCase& c : cases) {
        button->Width = c.Width;
        button->Image = Picture(c.ImageWidth, 10);
        DrawRecorder::Start();
        button->Draw(nullptr);
        DrawRecorder::Stop();
        // The caption is empty, so the image is the last call after the frame.
        const DrawCall& image = DrawRecorder::Calls().back();
        ASSERT_EQ(image.Op, DrawOp::Image);
        EXPECT_FLOAT_EQ(image.ScaleX, c.ExpectScale) << c.ImageWidth;
        // The axes are scaled apart: the image is 10 pixels high and fits, so only its width
        // shrinks.
        EXPECT_FLOAT_EQ(image.ScaleY, 1.0f);
        EXPECT_EQ(image.X, button->GetScreenX() + button->GetPixelWidth() / 2 + 1);
    }
}

TEST_F(GUIButtonTest, DisabledAndSelectedButtonsTakeNoClicks) {
    Mouse(400, 300, true);
    button->Disabled = 1;
    Frame();
    EXPECT_EQ(button->IsHovered(), 0);
    EXPECT_EQ(button->GetClicks(2), 0);
    button->Disabled = 0;
    button->Selected = 1;
    button->MouseOverSound = Sound("over");
    // Release and press again, so that the selected button is offered a fresh click and not the
    // one made while it was disabled.
    Mouse(400, 300, false);
    Mouse(400, 300, true);
    Frame();
    // Unlike a disabled button, a selected one still reports hover, but it plays no mouse-over
    // sound and counts no click.
    EXPECT_EQ(button->IsHovered(), 1);
    EXPECT_EQ(button->GetClicks(2), 0);
    EXPECT_EQ(button->IsDown(2), 0);
    EXPECT_TRUE(played.empty());
}

TEST_F(GUIButtonTest, MouseOverAndClickSounds) {
    button->MouseOverSound = Sound("over");
    button->ClickSound = Sound("click");
    Mouse(400, 300);
    Frame();
    // A second frame in the same place must stay silent: the sound belongs to entering the button,
    // so it takes leaving and coming back to hear it again.
    Frame();
    Mouse(0, 0);
    Frame();
    Mouse(400, 300);
    Frame();
    EXPECT_EQ(played, (std::vector<std::string>{"over", "over"}));
    played.clear();
    Mouse(400, 300, false, true); // a right click: seen by the creator, not heard
    Frame();
    EXPECT_EQ(button->GetClicks(1), 1);
    EXPECT_TRUE(played.empty());
    Mouse(400, 300, true);
    Frame();
    EXPECT_EQ(played, (std::vector<std::string>{"click"}));
    // With AnyButton set, the right click that was silent above now plays the click sound. The
    // list is not cleared in between, hence two entries.
    button->AnyButton = 1;
    Mouse(400, 300);
    Frame();
    Mouse(400, 300, false, true);
    Frame();
    EXPECT_EQ(played, (std::vector<std::string>{"click", "click"}));
}

TEST_F(GUIButtonTest, HoldSoundStartsOnceAndStopsOnRelease) {
    button->HoldSound = Sound("hold");
    Mouse(400, 300, true);
    Frame();
    // The press is still held in these frames, and the running instance keeps the sound from being
    // started again.
    Frame();
    Frame();
    EXPECT_EQ(played, (std::vector<std::string>{"hold"}));
    instanceEnded = true; // the sound ran out by itself: started again
    // FreeIfStopped now drops the instance while the button is still down, so the sound is asked
    // for a second time.
    Frame();
    instanceEnded = false;
    Frame();
    EXPECT_EQ(played, (std::vector<std::string>{"hold", "hold"}));
    Mouse(400, 300);
    Frame();
    EXPECT_EQ(kills, 1);
    // After the release, Kill was called once; by the end of this further frame FreeIfStopped has
    // emptied the button's pointer.
    Frame();
    EXPECT_EQ(button->HoldSoundInstance, nullptr);
}

TEST_F(GUIButtonTest, RepeatSoundAtThePressThenEveryQuarterSecond) {
    button->RepeatSound = Sound("repeat");
    Mouse(400, 300, true);
    // Pairs of milliseconds since the press and sounds played so far. The gap must exceed 250: at
    // 250 nothing happens, at 251 the second sound plays, and the third comes at 502, which is 251
    // after the second.
    const std::vector<std::pair<int32_t, size_t>> steps = {{0, 1}, {200, 1}, {250, 1}, {251, 2}, {502, 3}};
    const int32_t start = now;
    for (const auto& [at, count] : steps) {
        now = start + at;
        Frame();
        EXPECT_EQ(played.size(), count) << at;
    }
}

TEST_F(GUIButtonTest, PanelsDrawTheirImageAndCallBack) {
    SetViewport(0, 0, 800, 600);
    auto image = Picture(40, 20);
    auto panel = GUI_Common::Create(50, 50, 10, 10, image, nullptr); // 80 x 60 at (360, 270)
    panel->Tinted = 1;
    panel->TintRed = 12, panel->TintGreen = 34, panel->TintBlue = 56;
    std::vector<std::vector<int32_t>> calls;
    std::vector<bool> objects;
    panel->DrawCallback = [&](int32_t x, int32_t y, int32_t w, int32_t h,
                              const std::shared_ptr<GameObject>& obj, int32_t data, GUI_Common&) {
        calls.push_back({x, y, w, h, data});
        objects.push_back(obj != nullptr);
    };
    auto object = std::make_shared<GameObject>();
    panel->DrawCallbackObject = object;
    panel->DrawCallbackData = 7;
    DrawRecorder::Start();
    panel->Draw(nullptr);
    // Two changes before the second draw: the object counts as removed, so the callback gets null
    // and the panel lets go of its pointer, and ScreenSized turns off the stretching.
    object->Removed = 1;
    panel->ScreenSized = 1;
    panel->Draw(nullptr);
    DrawRecorder::Stop();
    const auto& drawn = DrawRecorder::Calls();
    ASSERT_EQ(drawn.size(), 2u);
    // The image of 40 x 20 is stretched to the panel's 80 x 60, so the scales are 2 and 3, and it
    // is placed at the centre (400, 300).
    EXPECT_EQ((std::vector<float>{drawn[0].X, drawn[0].Y, drawn[0].ScaleX, drawn[0].ScaleY}),
              (std::vector<float>{400, 300, 2, 3}));
    EXPECT_EQ((std::vector<int>{drawn[0].R, drawn[0].G, drawn[0].B}), (std::vector<int>{12, 34, 56}));
    EXPECT_EQ(drawn[0].Blend, BlendMode::Alpha);
    EXPECT_EQ(drawn[1].ScaleX, 1.0f); // natural size
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], (std::vector<int32_t>{400, 300, 80, 60, 7}));
    // A ScreenSized panel passes a width and height of 0 to its callback.
    EXPECT_EQ(calls[1][2] + calls[1][3], 0);
    EXPECT_EQ(objects, (std::vector<bool>{true, false}));
    EXPECT_EQ(panel->DrawCallbackObject, nullptr);
}

} // namespace

namespace {

class GUIButtonLayoutTest : public GUIFontTest {};

TEST_F(GUIButtonLayoutTest, ImageLayoutsPlaceTheImageAroundTheCaption) {
    auto image = TImage::FromPixmaps({TPixmap::Filled(20, 20, 255, 255, 255)}, 0);
    // With the handle in the middle, the recorded image position is its centre and can be compared
    // with the caption's centre.
    MidHandle(image);
    auto button = GUI_Button::Create(50, 50, 12.5f, 10, "Go", image, nullptr); // 100 x 60
    // TextWidth and TextHeight measure in the current font, so the button's font must be set
    // before they are called.
    SetImageFont(Style.ButtonFont);
    const float textW = static_cast<float>(TextWidth("Go")), textH = static_cast<float>(TextHeight("Go"));
    struct LayoutCase {
        uint8_t Layout;
        int Dx, Dy; // sign of image centre minus caption centre
    };
    // Layouts 0 to 3 put the image above, left of, below and right of the caption.
    for (const LayoutCase& c : std::vector<LayoutCase>{{0, 0, -1}, {1, -1, 0}, {2, 0, 1}, {3, 1, 0}}) {
        button->ImageLayout = c.Layout;
        DrawRecorder::Start();
        button->Draw(nullptr);
        DrawRecorder::Stop();
        const auto& calls = DrawRecorder::Calls();
        ASSERT_EQ(calls.size(), 7u);
        const DrawCall& caption = calls[5];
        const DrawCall& picture = calls[6];
        ASSERT_EQ(caption.Op, DrawOp::Text);
        ASSERT_EQ(picture.Op, DrawOp::Image);
        const float dx = picture.X - (caption.X + textW / 2), dy = picture.Y - (caption.Y + textH / 2);
        // Offsets of up to 3 pixels count as centred, which absorbs rounding and odd text sizes.
        auto sign = [](float v) { return v > 3 ? 1 : v < -3 ? -1 : 0; };
        EXPECT_EQ(sign(dx), c.Dx) << int(c.Layout) << " dx " << dx;
        EXPECT_EQ(sign(dy), c.Dy) << int(c.Layout) << " dy " << dy;
    }
    button->ImageLayout = 7; // no such layout: the frame only
    DrawRecorder::Start();
    button->Draw(nullptr);
    DrawRecorder::Stop();
    EXPECT_EQ(DrawRecorder::Calls().size(), 5u);
    EXPECT_EQ(GetImageFont(), Style.DefaultFont);
}

} // namespace

namespace {

class GUIDrawStateTest : public GUIFontTest {};

TEST_F(GUIDrawStateTest, EveryWidgetLeavesTheDefaultDrawingState) {
    SetViewport(0, 0, 800, 600);
    Style.AllowFontAlpha = 1;
    // An alpha of 100 together with AllowFontAlpha gives the window text a transparency of its
    // own, which Draw must undo.
    Style.ClrWindowText = {9, 9, 9, 100};
    Style.TextAreaScrollUp = TImage::FromPixmaps({TPixmap::Filled(4, 4, 1, 1, 1)}, 0);
    Style.TextAreaScrollDown = Style.TextAreaScrollUp;
    auto bar = TImage::FromPixmaps({TPixmap::Filled(10, 40, 1, 1, 1)}, 0);
    auto window = GUI_Window::Create(50, 50, 50, 50, "Title", nullptr);
    auto area = GUI_TextArea::Create(50, 50, 5, 2, "a long text that needs scrolling", 0, 1, 1, nullptr);
    auto status = GUI_Statusbar::Create(50, 50, 10, 10, bar, bar, nullptr);
    status->ShowPercent = 1;
    // Lacks its second image, so the reset is also checked when the bar has less to draw.
    auto missing = GUI_Statusbar::Create(50, 50, 10, 10, bar, nullptr, nullptr);
    auto button = GUI_Button::Create(50, 50, 10, 10, "OK", bar, nullptr);
    auto panel = GUI_Common::Create(50, 50, 10, 10, bar, nullptr);
    panel->Tinted = 1;
    // The callback itself spoils font and alpha, so the panel has to restore them after calling
    // it, not before.
    panel->DrawCallback = [](int32_t, int32_t, int32_t, int32_t, const std::shared_ptr<GameObject>&, int32_t,
                             GUI_Common&) {
        SetImageFont(nullptr);
        SetAlpha(0.5f);
    };
    const std::vector<std::pair<std::string, GUIObjectPtr>> widgets = {
        {"window", window},         {"text area", area}, {"status bar", status},
        {"missing image", missing}, {"button", button},  {"panel", panel}};
    for (const auto& [name, widget] : widgets) {
        // Every setting is moved off its default before each widget, so a widget cannot pass just
        // because the one before it tidied up.
        SetImageFont(Style.ButtonFont);
        SetBlend(BlendMode::Light);
        SetColor(1, 2, 3);
        SetAlpha(0.3f);
        EXPECT_TRUE(widget->Draw(nullptr)) << name;
        int r = 0, g = 0, b = 0;
        GetColor(r, g, b);
        EXPECT_EQ(GetImageFont(), Style.DefaultFont) << name;
        EXPECT_EQ(GetBlend(), BlendMode::Mask) << name;
        EXPECT_EQ(r + g + b, 3 * 255) << name;
        EXPECT_EQ(GetAlpha(), 1.0f) << name;
    }
}

} // namespace

namespace {

class GUIButtonSoundTest : public GUITest {};

TEST_F(GUIButtonSoundTest, ButtonSoundsArePlainEffects) {
    auto sound = std::make_shared<CustomSound>();
    auto button = GUI_Button::Create(50, 50, 10, 10, "", nullptr, nullptr);
    button->ClickSound = sound;
    const int32_t before = AltSound::AltSoundList.ItemCount;
    Mouse(400, 300, true);
    Frame();
    ASSERT_EQ(AltSound::AltSoundList.ItemCount, before + 1);
    // The new instance is appended, so its index is the count taken before the click.
    const auto& instance = AltSound::AltSoundList.Items[static_cast<size_t>(before)];
    EXPECT_EQ(instance->Sound, sound);
    EXPECT_EQ(instance->Kind, 0);
    EXPECT_EQ(instance->Positional, 0);
    // Kill only marks the instance; UpdateAll then takes it off the shared list, so the count
    // returns to where it began and later tests find no leftover sound.
    instance->Kill();
    AltSound::UpdateAll();
    EXPECT_EQ(AltSound::AltSoundList.ItemCount, before);
}

} // namespace
