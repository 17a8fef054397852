// Shared set-up of the widget tests: a fresh widget system, plain style
// settings, scripted mouse and clock, and frames driven as the main loop
// drives them (snapshot of the hits, then one update pass).
#pragma once

#include "core/FontCache.h"
#include "core/Input.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "gui/GUIObject.h"
#include "gui/GUI_Button.h"
#include "platform/Clock.h"
#include "platform/DrawRecorder.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class GUITest : public ::testing::Test {
  protected:
    void SetUp() override {
        GUIObject::ResetGUI();
        Style = StyleSettings{};
        System = SystemSettings{};
        VirtualScaleX = VirtualScaleY = 1.0;
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        now = 1'000'000;
        SetClockSource([this] { return now; });
        savedSounds = ButtonSounds();
    }
    void TearDown() override {
        GUIObject::ResetGUI();
        ButtonSounds() = savedSounds;
        SetClockSource(nullptr);
        ResetInput();
        ResetInputSnapshot();
        ResetDrawState();
        DrawRecorder::Stop();
        DrawRecorder::Clear();
        Style = StyleSettings{};
    }

    // The mouse at (x, y) with the given buttons held; press adds one hit of
    // each held button that was up in the last frame, as a real press would.
    void Mouse(int32_t x, int32_t y, bool left = false, bool right = false) {
        InjectMouseMove(x, y);
        SetButton(1, left);
        SetButton(2, right);
    }
    // One frame of the menus' view: the snapshot of the hits, then the update pass.
    bool Frame(const CameraPtr& camera = nullptr) {
        UpdateMouseHits();
        return GUIObject::UpdateAll(camera);
    }

    int32_t now = 0;

  private:
    ButtonSoundCalls savedSounds;
    void SetButton(int button, bool down) {
        if (down && !MouseDown(button)) InjectMouseDown(button);
        if (!down) InjectMouseUp(button);
    }
};

// DejaVu Sans Mono in a game folder of its own, loaded through the font
// cache once per test suite (loading costs a fifth of a second per size), so
// layouts are measured with a real font's metrics.
class GUIFontTest : public GUITest {
  protected:
    static void SetUpTestSuite() {
        // Without the folder the fonts are missing and every test's SetUp fails.
        if (!folder().emplace("kv_gui_").Made()) return;
        std::filesystem::create_directories(folder()->Root() / "Fonts");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                   folder()->Root() / "Fonts" / "mono.ttf");
        Font::Resize(0, true);
        for (int size : {8, 10, 12, 13, 14, 20})
            Font::Load("Fonts/mono.ttf", size);
    }
    static void TearDownTestSuite() {
        Font::Resize(0, true);
        folder().reset();
    }
    void SetUp() override {
        GUITest::SetUp();
        Style.DefaultFont = Font::Find("Fonts/mono.ttf", 12);
        Style.ButtonFont = Font::Find("Fonts/mono.ttf", 14);
        Style.WindowCaptionFont = Font::Find("Fonts/mono.ttf", 13);
        Style.TextAreaFont = Font::Find("Fonts/mono.ttf", 10);
        Style.TextAreaFontBig = Font::Find("Fonts/mono.ttf", 20);
        Style.MouseOverSmallFont = Font::Find("Fonts/mono.ttf", 8);
        ASSERT_TRUE(Style.DefaultFont && Style.TextAreaFont && Style.TextAreaFontBig &&
                    Style.MouseOverSmallFont);
        SetImageFont(Style.DefaultFont);
    }

  private:
    static std::optional<TempGameFolder>& folder() {
        static std::optional<TempGameFolder> value;
        return value;
    }
};
