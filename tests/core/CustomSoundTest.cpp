// Sound and music resources: one per file name and mode, and what each mode
// loads a song as.
#include "core/CustomSound.h"
#include "core/AudioDriver.h"
#include "platform/AudioDevice.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a folder of small generated sounds and songs and the loopback device, and picks
// its driver itself. The caches belong to the whole program, so TearDown empties all three kinds:
// a test that goes through several modes can fill more than one.
class CustomSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioDevice::UseLoopback(true);
        folder.Put("Sfx/Laser.wav", MakeWav(MakeSineTone(440, 22050, 0.1, 1), 22050, 1));
        const std::string module = MakeToneModule().Bytes;
        // The same module bytes are stored under three names, so any difference in how they load
        // comes from the name alone.
        folder.Put("Music/Theme.XM", module);
        folder.Put("Music/theme.xm.bak", module);
        folder.Put("Music/theme", module);
        folder.Put("Music/theme.mid", MakeMidiFile());
        folder.Put("Music/calm.ogg", MakeOggVorbis(MakeSineTone(440, 32000, 0.2, 1), 32000, 1));
    }
    void TearDown() override {
        NativeSample::ClearCache();
        FModSample::ClearCache();
        FModMusic::ClearCache();
        CustomAudioDriver::SetDriver("None", {});
        Sonomix::Shutdown();
        FmodRecordCalls(false);
        FmodClearRecordedCalls();
        AudioDevice::UseLoopback(false);
    }

    AudioTestFolder folder;
};

TEST_F(CustomSoundTest, EachModeLoadsItsOwnKindOnceAFileName) {
    CustomAudioDriver::SetDriver("None", {});
    // The file exists, so null here is due to the mode and not to a failed read.
    EXPECT_EQ(CustomSound::Load("Sfx/Laser.wav", 1), nullptr);
    EXPECT_EQ(CustomSound::LoadMusic("Music/calm.ogg"), nullptr);

    for (const char* driver : {"Sonomix", "FMod"}) {
        SCOPED_TRACE(driver);
        ASSERT_EQ(CustomAudioDriver::SetDriver(driver, {}), 1);
        auto first = CustomSound::Load("Sfx/Laser.wav", 1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->FileName, "Sfx/Laser.wav");
        // The name matches despite blanks and case, and the differing loop argument makes no
        // second entry: the object of the first load comes back.
        EXPECT_EQ(CustomSound::Load("  sfx/laser.WAV ", 0), first);
        EXPECT_EQ(CustomSound::Load("Sfx/Missing.wav", 0), nullptr);
        if (AudioMode == 1) {
            auto native = std::dynamic_pointer_cast<NativeSample>(first);
            ASSERT_NE(native, nullptr);
            EXPECT_TRUE(native->Sample->Loops()) << "the first load's loop flag holds";
            EXPECT_EQ(NativeSampleCache.ItemCount, 1);
        } else {
            auto sample = std::dynamic_pointer_cast<FModSample>(first);
            ASSERT_NE(sample, nullptr);
            EXPECT_EQ(sample->DefaultFrequency, 22050);
            EXPECT_EQ(FModSampleCache.ItemCount, 1);
        }
        // Empties the cache of the current mode while its driver still runs, before the next round
        // selects another.
        CustomSound::ClearCaches();
    }
}

TEST_F(CustomSoundTest, FModSongsAreModulesOrStreamsByTheirLastExtension) {
    // A first parameter of 1 makes LoadMusic return FModMusic.
    ASSERT_EQ(CustomAudioDriver::SetDriver("FMod", {1}), 1);
    struct Case {
        const char* file;
        bool loads;
        uint8_t isModule;
        int32_t defaultFrequency;
    };
    // Only the last extension counts: theme.xm.bak holds module bytes but loads as a stream. A
    // missing stream file still gives an object, with frequency 0, while a missing module gives
    // null, and so does the .mid file although it exists.
    const Case cases[] = {
        {"Music/Theme.XM", true, 1, 0},    {"Music/theme.xm.bak", true, 0, 44100},
        {"Music/theme", true, 0, 44100},   {"Music/calm.ogg", true, 0, 32000},
        {"Music/missing.ogg", true, 0, 0}, {"Music/theme.mid", false, 0, 0},
        {"Music/missing.it", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto music = std::dynamic_pointer_cast<FModMusic>(CustomSound::LoadMusic(c.file));
        // Comparing first and skipping null afterwards lets the cases that must not load pass
        // through the same loop.
        ASSERT_EQ(music != nullptr, c.loads);
        if (!music) continue;
        EXPECT_EQ(music->IsModule, c.isModule);
        EXPECT_EQ(music->DefaultFrequency, c.defaultFrequency);
        if (c.isModule == 0) {
            // A stream has no module handle; -1 marks that.
            EXPECT_EQ(music->Handle, -1);
        }
    }
    // With parameter 0 other than 1 a song is a plain sample.
    ASSERT_EQ(CustomAudioDriver::SetDriver("FMod", {0}), 1);
    EXPECT_NE(std::dynamic_pointer_cast<FModSample>(CustomSound::LoadMusic("Music/calm.ogg")), nullptr);
}

TEST_F(CustomSoundTest, ClearingFModCachesRestartsItUnlessTheLastParameterSaysNo) {
    // The fourth parameter decides: 0 closes and restarts FMOD when the caches are cleared, 1 only
    // empties them.
    for (int32_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        ASSERT_EQ(CustomAudioDriver::SetDriver("FMod", {0, 0, 0, keep}), 1);
        auto held = std::dynamic_pointer_cast<FModSample>(CustomSound::Load("Sfx/Laser.wav", 0));
        ASSERT_NE(held, nullptr);
        FmodClearRecordedCalls();
        // Recording begins after the load, so in a restart FSOUND_Close() is the first call in the
        // list.
        FmodRecordCalls(true);
        EXPECT_EQ(CustomSound::ClearCaches(), 1);
        FmodRecordCalls(false);
        const bool restarted =
            !FmodRecordedCalls().empty() && FmodRecordedCalls().front() == "FSOUND_Close()";
        EXPECT_EQ(restarted, keep == 0);
        EXPECT_EQ(FModSampleCache.ItemCount, 0);

        // A new load is a new resource; letting go of the old one leaves it playing.
        auto fresh = std::dynamic_pointer_cast<FModSample>(CustomSound::Load("Sfx/Laser.wav", 0));
        ASSERT_NE(fresh, nullptr);
        // The old object is still held, so its address cannot be used again and different pointers
        // really mean different objects.
        EXPECT_NE(fresh, held);
        // The last argument starts the channel paused; a paused channel still counts as playing.
        const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, fresh->Handle, nullptr, 1);
        // The old sample's release must not reach the new one. The channel has to go on, and the
        // second play shows that the new handle is still usable.
        held.reset();
        EXPECT_TRUE(FSOUND_IsPlaying(channel));
        EXPECT_NE(FSOUND_PlaySoundEx(FSOUND_FREE, fresh->Handle, nullptr, 1), -1);
        CustomSound::ClearCaches();
    }
}

} // namespace
