// The sample game run inside the test process: a private copy of the built
// game folder, started as the main program starts it, on a scripted clock
// that moves only by the frames the test plays. A fixture holds one, starts
// it in SetUp and stops it in TearDown.
#pragma once

#include "core/GameState.h"
#include "core/Log.h"
#include "loading/ModInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "world/Camera.h"
#include "world/FxObject.h"
#include "world/GameObject.h"
#include "world/Player.h"

#include "support/GameProcess.h"

#include "BadDataEdits.h"
#include "BuiltGameCopy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class SampleGameRun {
  public:
    SampleGameRun() = default;
    SampleGameRun(const SampleGameRun&) = delete; // the clock reads this object
    SampleGameRun& operator=(const SampleGameRun&) = delete;
    ~SampleGameRun() { Stop(); }

    // The copy (with the edits, before the game reads it), the start-up and
    // the sample mod's menu phase. Call through ASSERT_NO_FATAL_FAILURE.
    void Start(const std::string& prefix, const std::vector<FileEdit>& edits = {}) {
        started_ = true;
        ASSERT_NO_FATAL_FAILURE(game_.Enter(prefix));
        ASSERT_TRUE(ApplyEdits(game_.Root(), edits));
        ResetGameProcess();
        now_ = 1'000'000;
        SetClockSource([this] { return now_; });
        ASSERT_NO_FATAL_FAILURE(StartUpAsTheProgramDoes());
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 0, 0, 0, 0), 1);
    }
    // The game phase, as the main menu's new game starts it: the game data
    // and the start scenario, then the game state. Call through ASSERT_NO_FATAL_FAILURE.
    void NewGame() {
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 1, 0, 0, 0), 1);
        ASSERT_EQ(CurrentGameState, GameState::Game);
    }
    // Ends the game and gives back the clocks (the wall clock too) and the game folder.
    void Stop() {
        if (!started_) return;
        started_ = false;
        EndGameProcess();
        SetClockSource(nullptr);
        SetWallClockSource(nullptr);
        game_.Leave();
    }

    // One whole game frame: the state machine runs the current state's frame.
    void Frame() {
        now_ += kFrameMs;
        GameState::Run();
    }
    // The game frame's updates in their order, without drawing: long runs
    // would spend their time in the sanitized build's drawing.
    void WorldFrame() {
        now_ += kFrameMs;
        UpdateFrameTiming();
        Player::UpdateAll();
        GameObject::UpdateAll();
        FxObject::UpdateAll();
        for (const std::shared_ptr<Camera>& cam : Camera::CameraList.ToArray())
            if (cam) cam->Update();
    }

    // The log's lines so far.
    static std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        ReadTextFileLines("logfile.txt", lines);
        return lines;
    }
    const std::filesystem::path& Root() const { return game_.Root(); }

  private:
    static constexpr int32_t kFrameMs = 17;
    BuiltGameCopy game_;
    int32_t now_ = 0;
    bool started_ = false;
};
