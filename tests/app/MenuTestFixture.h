// What the menu tests share: a fresh game folder with the defaults, an empty
// world and data, a scripted clock and input, an open log; frames driven one
// by one, with key presses and clicks as a player makes them.
#pragma once

#include "audio/Music.h"
#include "core/GameState.h"
#include "core/Input.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/VirtualGraphics.h"
#include "frame/World.h"
#include "gui/GUIObject.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

class MenuTest : public ::testing::Test {
  protected:
    // Call through ASSERT_NO_FATAL_FAILURE at the start of SetUp.
    void SetUpMenuWorld(const std::string& prefix) {
        folder_.emplace(prefix + "-");
        ASSERT_TRUE(folder_->Made());
        root_ = folder_->Root().string();
        SetDefaultSettings();
        System.StrictIni = 0;
        ResetData();
        ClearWorld();
        GameState::ResetMachine();
        ResetInput();
        ResetInputSnapshot();
        VirtualScaleX = VirtualScaleY = 1.0;
        now_ = 1'000'000;
        SetClockSource([this] { return now_; });
        ASSERT_TRUE(OpenLog());
    }
    // At the end of TearDown, after the menu was left.
    void TearDownMenuWorld() {
        GameState::ResetMachine();
        GUIObject::ResetGUI();
        // The menus ran the music manager on this test's clock: back to its start.
        Music::Stop();
        Music::MusicFadeLevel = 1.0f;
        Music::MusicFadeStart = 0;
        Music::MusicSilenceTimer = 0;
        Music::MusicNextIndex = Music::MusicLastStarted = -1;
        // The volumes are the whole program's; later tests expect them full.
        TotalVolumeMult = SoundVolumeMult = MusicVolumeMult = 1.0f;
        SetClockSource(nullptr);
        ResetInput();
        ResetInputSnapshot();
        CloseLog();
        folder_.reset();
    }

    void Key(uint8_t key) {
        InjectKeyDown(key);
        InjectKeyUp(key);
        Frame();
    }
    void Frame() {
        now_ += 20;
        GameState::Run();
    }
    // A click on the widget: pressed in one frame, seen by the menu in the next.
    void Click(const std::shared_ptr<GUIObject>& widget, int button = 1) {
        ASSERT_TRUE(widget);
        InjectMouseMove(widget->GetScreenX() + widget->GetPixelWidth() / 2,
                        widget->GetScreenY() + widget->GetPixelHeight() / 2);
        InjectMouseDown(button);
        Frame();
        InjectMouseUp(button);
        Frame();
    }

    std::string root_;
    int32_t now_ = 0;

  private:
    std::optional<TempGameFolder> folder_;
};
