// The main menu of the sample game is heard: the built game folder activates
// as the main program does it, the menu plays a few seconds of frames on a
// scripted clock, and what the sound device mixes (a loopback device, so
// nothing reaches a speaker) carries the menu song. A player who turned music
// off in "system.ini" or down to 0 in the options hears nothing.
#include "audio/AltSound.h"
#include "audio/Music.h"
#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "core/GameState.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "gui/GUIObject.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "loading/SystemIni.h"
#include "platform/AudioDevice.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Sonomix.h"

#include "support/AudioAssets.h"
#include "support/GameProcess.h"

#include "BuiltGameCopy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
// One main-loop iteration per 50 ms of mixed sound: a slow but steady frame rate.
constexpr int32_t kFrameMs = 50;
constexpr int kFramesPerIteration = kRate * kFrameMs / 1000;

class MenuSongTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(game_.Enter("kv-menu-song"));
        root_ = game_.Root();

        ResetGameProcess();
        // The music manager as a fresh process has it: nothing playing, no silence pending.
        Music::Stop();
        Music::MusicSilenceTimer = 0;
        Music::MusicNextIndex = -1;
        Music::MusicLastStarted = -1;
        AudioDevice::UseLoopback(true, kRate);

        now_ = Millisecs();
        SetClockSource([this] { return now_; });
        ResetFrameTimer();
    }
    void TearDown() override {
        ShutDownTheGame();
        AudioDevice::UseLoopback(false);
        SetClockSource(nullptr);
        ResetFrameTimer();
        SetGamedataLineHook(nullptr);
        SetDefaultSettings();
        game_.Leave();
    }

    // Everything StartTheGame set up, undone: the next start is a fresh one.
    void ShutDownTheGame() {
        GameState::SetState(GameState::Start);
        GameState::ResetMachine();
        GUIObject::ResetGUI();
        Music::Stop();
        Music::MusicNextIndex = -1;
        Music::MusicLastStarted = -1;
        while (AltSound::AltSoundList.ItemCount > 0) {
            auto sound = AltSound::AltSoundList.Items[0];
            sound->Kill();
            sound->Remove();
        }
        CustomSound::ClearCaches();
        CustomAudioDriver::SetDriver("None", {});
        Sonomix::Shutdown();
        TotalVolumeMult = SoundVolumeMult = MusicVolumeMult = 1.0f;
        ModList.clear();
        CurrentMod.reset();
        ScenInfo::ForgetCurrent();
        CloseLog();
    }

    // Start-up as the main program does it: defaults, "system.ini", the log,
    // the mod scan and the menu phase of the first mod, which ends in the main menu.
    void StartTheGame() {
        ASSERT_NO_FATAL_FAILURE(StartUpAsTheProgramDoes());
        ASSERT_EQ(ModInfo::Load(ModInfo::FindMod("Kelvarine"), 0, 0, 0, 0, 0), 1);
        ASSERT_EQ(CurrentGameState, GameState::MainMenu);
        ASSERT_TRUE(AudioDevice::IsOpen()) << "the menu phase should open the sound device";
        ASSERT_TRUE(AudioDevice::IsLoopback());
    }

    // Runs the main loop for `seconds` of clock and sound alike, one iteration
    // before each 50 ms of mixing; interleaved stereo floats.
    std::vector<float> RunMainLoop(double seconds) {
        return RenderLoopback(
            static_cast<int>(seconds * kRate),
            [this] {
                now_ += kFrameMs;
                GameState::Run();
            },
            kFramesPerIteration);
    }

    void Put(const std::string& relative, const std::string& text) {
        std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path root_;
    int32_t now_ = 0;

  private:
    BuiltGameCopy game_;
};

TEST_F(MenuSongTest, TheMainMenuPlaysItsSongAndMusicOffSilencesIt) {
    struct Case {
        const char* Name;
        // A player's file written before start-up (none when File is empty).
        const char* File;
        const char* Text;
        bool SongStarts;
        bool Heard;
    };
    // "system.ini" keeps its other lines: only the music switch changes.
    const std::string original = Read("system.ini");
    std::string noMusicIni = original;
    const size_t at = noMusicIni.find("NoMusic=0");
    ASSERT_NE(at, std::string::npos);
    noMusicIni.replace(at, 9, "NoMusic=1");

    const Case cases[] = {
        {"music on", "", "", true, true},
        {"music volume 0 in the options", "options.ini", "MusicVolumeMult=0\r\n", true, false},
        {"NoMusic in system.ini", "system.ini", noMusicIni.c_str(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Put("system.ini", original);
        fs::remove(root_ / "options.ini");
        if (*c.File != '\0') Put(c.File, c.Text);
        StartTheGame();
        if (HasFatalFailure()) return;

        // Two seconds of menu let any fade-in finish; the third is measured.
        RunMainLoop(2.0);
        const std::vector<float> heard = RunMainLoop(1.0);
        const StereoLevels levels = MeasureLevels(heard);

        EXPECT_EQ(CurrentGameState, GameState::MainMenu);
        EXPECT_EQ(Music::IsPlaying(), c.SongStarts ? 1 : 0);
        if (c.SongStarts) {
            EXPECT_EQ(Music::MusicCurrentIndex, Music::GetTypeIndex("DriftSignal"));
        }
        if (c.Heard) {
            // The song is loud for most of the second, on both sides.
            EXPECT_GT(levels.Left, 0.02);
            EXPECT_GT(levels.Right, 0.02);
            EXPECT_GT(AudibleFrames(heard), static_cast<size_t>(kRate * 9 / 10));
        } else {
            EXPECT_LT(levels.Left, 1e-4);
            EXPECT_LT(levels.Right, 1e-4);
            EXPECT_EQ(AudibleFrames(heard, 1e-3f), 0u);
        }

        ShutDownTheGame();
    }
}

} // namespace
