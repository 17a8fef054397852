// The platform audio module: its driver by name, loading, channels and what
// happens to sounds that outlive the driver.
#include "platform/AudioDevice.h"
#include "platform/Sonomix.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

namespace {

class AudioSonomixTest : public ::testing::Test {
  protected:
    // The beep lasts 0.2 s at 22050 frames a second, which gives the 4410 frames a later test
    // expects. The empty file has a WAV wrapper but no samples, and the noise file is 500 equal
    // bytes without any wrapper. Loopback is switched on here, before a test selects the driver,
    // so that no real sound card is needed.
    void SetUp() override {
        folder.Put("sfx/beep.wav", MakeWav(MakeSineTone(440, 22050, 0.2, 1), 22050, 1));
        folder.Put("sfx/empty.wav", MakeWav({}, 22050, 1));
        folder.Put("sfx/noise.wav", std::string(500, '\x11'));
        folder.Put("music/theme.mid", MakeMidiFile());
        AudioDevice::UseLoopback(true);
    }
    // Threshold, driver, loopback and device name are static state that would leak into the next
    // test, so they are put back here. The driver is shut down while loopback is still on.
    void TearDown() override {
        Sonomix::SetStreamingThreshold(30.0);
        Sonomix::Shutdown();
        AudioDevice::UseLoopback(false);
        AudioDevice::SetDeviceName("");
    }
    // Time passes only by rendering: 0.5 s asks for 22050 frames, with Update run as the callback,
    // so a test never waits on a real clock.
    static void Play(double seconds) {
        RenderLoopback(static_cast<int>(seconds * 44100), [] { Sonomix::Update(); });
    }

    AudioTestFolder folder;
};

TEST_F(AudioSonomixTest, DriversAreFoundByNameWithoutRegardToCase) {
    EXPECT_EQ(Sonomix::DriverNames().front(), "Sonomix");
    struct Case {
        const char* name;
        bool exists;
    };
    // Blanks around the name and its case are ignored, but the rest must match whole: "Sonomix2"
    // is refused although it begins with a driver's name.
    const Case cases[] = {{"Sonomix", true}, {"  SONOMIX ", true}, {"sonomix", true},  {"FMod", false},
                          {"None", false},   {"", false},          {"Sonomix2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Sonomix::DriverExists(c.name), c.exists) << c.name;
}

TEST_F(AudioSonomixTest, AnUnknownDriverOrAMissingSoundCardSelectsNothingAndSaysWhy) {
    EXPECT_FALSE(Sonomix::SelectDriver("DirectSound"));
    EXPECT_NE(Sonomix::LastError().find("DirectSound"), std::string::npos);
    EXPECT_FALSE(Sonomix::IsActive());

    // With loopback off, opening has to go to the named device. The driver name is right this
    // time, so the error must name the card instead.
    AudioDevice::UseLoopback(false);
    AudioDevice::SetDeviceName("No Such Sound Card");
    EXPECT_FALSE(Sonomix::SelectDriver("Sonomix"));
    EXPECT_NE(Sonomix::LastError().find("No Such Sound Card"), std::string::npos);
    EXPECT_FALSE(Sonomix::IsActive());
    // Without an active driver, loading and cueing answer null, even for a file that exists.
    EXPECT_EQ(Sonomix::LoadSound("sfx/beep.wav", Sonomix::Once), nullptr);
    EXPECT_EQ(Sonomix::CueSound(nullptr), nullptr);
}

TEST_F(AudioSonomixTest, FilesThatCannotPlayLoadAsNullWithTheReason) {
    ASSERT_TRUE(Sonomix::SelectDriver("Sonomix"));
    // The files fail for different reasons: absent, no samples, no WAV data, a MIDI file, and a
    // path that climbs out of the folder. The error has to contain the name as the caller wrote
    // it.
    for (const char* file :
         {"sfx/missing.wav", "sfx/empty.wav", "sfx/noise.wav", "music/theme.mid", "../x.wav"}) {
        EXPECT_EQ(Sonomix::LoadSound(file, Sonomix::Once), nullptr) << file;
        EXPECT_NE(Sonomix::LastError().find(file), std::string::npos) << Sonomix::LastError();
    }
    // Backslashes and other capitals still find sfx/beep.wav.
    auto sound = Sonomix::LoadSound("SFX\\Beep.WAV", Sonomix::Loop);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Frequency(), 22050);
    EXPECT_EQ(sound->Channels(), 1);
    EXPECT_EQ(sound->Frames(), 4410u);
    EXPECT_TRUE(sound->Loops());
}

TEST_F(AudioSonomixTest, ChannelsStartPausedLoopWhenAskedAndEndWhenStopped) {
    ASSERT_TRUE(Sonomix::SelectDriver("Sonomix"));
    auto once = Sonomix::LoadSound("sfx/beep.wav", Sonomix::Once);
    auto looped = Sonomix::LoadSound("sfx/beep.wav", Sonomix::Loop);
    auto cued = Sonomix::CueSound(once);
    auto playing = Sonomix::CueSound(once);
    auto looping = Sonomix::CueSound(looped);
    EXPECT_TRUE(cued->IsPaused());
    playing->Resume();
    looping->Resume();
    // Half a second outlasts the 0.2 s beep, so the sound played once has ended while the looped
    // one has started over.
    Play(0.5);
    EXPECT_TRUE(cued->IsPlaying()) << "a cued sound waits for its resume";
    EXPECT_FALSE(playing->IsPlaying());
    EXPECT_TRUE(looping->IsPlaying());
    // Pausing does not end a channel: IsPlaying stays true until the sound runs out or Stop is
    // called, so callers must ask IsPaused to tell the two apart.
    looping->Pause();
    EXPECT_TRUE(looping->IsPaused());
    EXPECT_TRUE(looping->IsPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());
    looping->Resume();
    EXPECT_FALSE(looping->IsPlaying()) << "a stopped channel stays stopped";
}

TEST_F(AudioSonomixTest, LongSoundsStreamWithTheSamePitchLengthAndLooping) {
    folder.Put("music/song.ogg", MakeOggVorbis(MakeSineTone(550, 44100, 1.0, 2), 44100, 2));
    // The threshold is in seconds and is set before loading: the 1.0 s song exceeds 0.25 and is
    // streamed, the 0.2 s beep does not. A streamed sound reports 0 frames.
    Sonomix::SetStreamingThreshold(0.25);
    ASSERT_TRUE(Sonomix::SelectDriver("Sonomix"));
    auto once = Sonomix::LoadSound("music/song.ogg", Sonomix::Once);
    auto looped = Sonomix::LoadSound("music/song.ogg", Sonomix::Loop);
    ASSERT_NE(once, nullptr);
    EXPECT_TRUE(once->Streamed());
    EXPECT_EQ(once->Frames(), 0u);
    EXPECT_EQ(once->Frequency(), 44100);
    EXPECT_FALSE(Sonomix::LoadSound("sfx/beep.wav", Sonomix::Once)->Streamed()) << "0.2 s stays whole";

    auto channel = Sonomix::CueSound(once);
    // At double rate the 1 s song takes 0.5 s and its 550 Hz tone sounds at 1100 Hz. The second
    // rendered below therefore has a silent half, and the channel has ended by then.
    channel->SetRate(2.0f);
    channel->Resume();
    const std::vector<float> out = RenderLoopback(44100, [] { Sonomix::Update(); });
    EXPECT_NEAR(static_cast<double>(AudibleFrames(out)) / 44100, 0.5, 0.05);
    EXPECT_NEAR(EstimateFrequency(out, 44100), 1100, 15);
    EXPECT_FALSE(channel->IsPlaying());

    auto looping = Sonomix::CueSound(looped);
    looping->Resume();
    // This renders 2.5 s, so the 1 s song has to wrap twice. More than 2.4 s must be audible,
    // which leaves under 0.1 s for gaps at the seams.
    const std::vector<float> longer = RenderLoopback(
        44100 * 5 / 2, [] { Sonomix::Update(); }, 4410);
    EXPECT_TRUE(looping->IsPlaying());
    EXPECT_GT(static_cast<double>(AudibleFrames(longer)) / 44100, 2.4);
}

TEST_F(AudioSonomixTest, NoChannelIsCuedWhenAllArePlaying) {
    ASSERT_TRUE(Sonomix::SelectDriver("Sonomix"));
    auto sound = Sonomix::LoadSound("sfx/beep.wav", Sonomix::Once);
    std::vector<std::shared_ptr<SonomixChannel>> channels;
    // None of these channels is resumed, so a channel that is merely cued already takes up a
    // place.
    for (int i = 0; i < Sonomix::MaxChannels; ++i) {
        channels.push_back(Sonomix::CueSound(sound));
        ASSERT_NE(channels.back(), nullptr) << i;
    }
    EXPECT_EQ(Sonomix::CueSound(sound), nullptr);
    channels.front()->Stop();
    EXPECT_NE(Sonomix::CueSound(sound), nullptr);
}

TEST_F(AudioSonomixTest, SoundsAndChannelsThatOutliveTheDriverGoSilent) {
    ASSERT_TRUE(Sonomix::SelectDriver("Sonomix"));
    auto sound = Sonomix::LoadSound("sfx/beep.wav", Sonomix::Loop);
    auto channel = Sonomix::CueSound(sound);
    channel->Resume();
    // The sound and the channel are still held here, so the calls after this line reach objects
    // whose device is gone. They must do no harm, and Resume must not bring the channel back.
    Sonomix::Shutdown();
    EXPECT_FALSE(AudioDevice::IsOpen());
    EXPECT_FALSE(channel->IsPlaying());
    channel->SetVolume(0.5f);
    channel->Resume();

    ASSERT_TRUE(Sonomix::SelectDriver("sonomix"));
    auto fresh = Sonomix::LoadSound("sfx/beep.wav", Sonomix::Loop);
    auto freshChannel = Sonomix::CueSound(fresh);
    EXPECT_EQ(Sonomix::CueSound(sound), nullptr) << "a sound of the closed device plays nothing";
    freshChannel->Resume();
    // Stopping the old channel must not touch the new driver's channel; the measured level and
    // IsPlaying below would both show it.
    channel->Stop();
    const std::vector<float> out = RenderLoopback(4410, [] { Sonomix::Update(); });
    EXPECT_GT(MeasureLevels(out).Left, 0.05);
    EXPECT_TRUE(freshChannel->IsPlaying());
}

} // namespace
