// The FMOD-style calls: which outputs and initialisations work, what fails and
// how, and that no handle reaches a sound it was not given for.
#include "platform/AudioDevice.h"
#include "platform/Fmod.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

namespace {

// Drives the FMOD-style calls on the loopback device, with sound files that the fixture puts into
// a test folder before each test. The tests initialise the layer themselves, turn paths into
// integer handles, play them, and let time pass by rendering audio with FSOUND_Update as the
// callback. They check error codes, how long handles stay valid, and when playback ends. The layer
// and the device keep state outside the fixture, so teardown closes the layer and resets the
// switches a test may have changed.
class AudioFmodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder.Put("sfx/beep.wav", MakeWav(MakeSineTone(440, 22050, 0.2, 1), 22050, 1));
        folder.Put("music/theme.mod", MakeToneModule().Bytes);
        folder.Put("music/theme.mid", MakeMidiFile());
        // Named like an Ogg file but without any Ogg content, so an open that went by the
        // extension would be caught out.
        folder.Put("music/noise.ogg", std::string(4000, '\x5A'));
        // The first 60 bytes end before the Vorbis headers are complete, so there is nothing to
        // decode, unlike a file cut later in its sound.
        folder.Put("music/cut.ogg", MakeOggVorbis(MakeSineTone(440, 44100, 1.0, 1), 44100, 1).substr(0, 60));
        AudioDevice::UseLoopback(true);
        FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT);
    }
    void TearDown() override {
        FSOUND_Close();
        // These switches outlive the fixture: flags still refused, or calls still recorded, would
        // change the outcome of the next test.
        FmodRefuseInitFlags(0);
        FmodRecordCalls(false);
        FmodClearRecordedCalls();
        AudioDevice::UseLoopback(false);
        AudioDevice::SetDeviceName("");
    }
    // Time passes for the sounds only as frames are rendered: 0.4 s becomes about 17640 frames at
    // 44100 Hz, however long the test itself takes.
    static void Play(double seconds) {
        RenderLoopback(static_cast<int>(seconds * 44100), [] { FSOUND_Update(); });
    }

    AudioTestFolder folder;
};

TEST_F(AudioFmodTest, OutputTypesOfOurDeviceWorkAndAnyOtherIsError3) {
    struct Case {
        int output;
        int error;
    };
    const Case cases[] = {{FSOUND_OUTPUT_AUTODETECT, 0}, {FSOUND_OUTPUT_DEFAULT, 0},
                          {FSOUND_OUTPUT_OPENAL, 0},     {2, FMOD_ERR_OUTPUT},
                          {7, FMOD_ERR_OUTPUT},          {-2, FMOD_ERR_OUTPUT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        // Result and error code must agree: for output 2 the call returns 0 and the error reads
        // FMOD_ERR_OUTPUT, for a good output it returns non-zero and the error is 0.
        EXPECT_EQ(FSOUND_SetOutput(c.output) != 0, c.error == 0);
        EXPECT_EQ(FSOUND_GetError(), c.error);
    }
    // A later good call clears the error, as the game reads it right after choosing the output.
    FSOUND_SetOutput(0);
    EXPECT_EQ(FSOUND_GetError(), 0);
    EXPECT_TRUE(FSOUND_Init(44100, 256, 0));
}

TEST_F(AudioFmodTest, InitFailsWithAReasonAndTheGameCanTryAgain) {
    // A mixer mode the sound card refuses: the game falls back to flags 0.
    FmodRefuseInitFlags(512);
    EXPECT_FALSE(FSOUND_Init(44100, 256, 512));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);
    EXPECT_NE(std::string(FSOUND_GetErrorReason()), "");
    // Follows the refused attempt directly, without FSOUND_Close in between: a failed
    // initialisation must not block the next one.
    EXPECT_TRUE(FSOUND_Init(44100, 256, 0));
    FSOUND_Close();

    // Zero channels must be refused too, with the same rate and flags that worked just before.
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);

    // No sound card: the reason names the device, and nothing can be loaded.
    AudioDevice::UseLoopback(false);
    AudioDevice::SetDeviceName("No Such Sound Card");
    EXPECT_FALSE(FSOUND_Init(44100, 256, 0));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);
    EXPECT_NE(std::string(FSOUND_GetErrorReason()).find("No Such Sound Card"), std::string::npos);
    // This call replaces the error of the failed initialisation with its own, so the checks on
    // FMOD_ERR_INIT and its reason have to come first.
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "sfx/beep.wav", FSOUND_LOOP_OFF, 0, 0), 0);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // Playing reports failure as -1, while loading reports it as 0. Channel handles are therefore
    // tested with >= 0, and sample, song and stream handles against 0.
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, 1, nullptr, 1), -1);
    EXPECT_FALSE(AudioDevice::IsOpen());
}

TEST_F(AudioFmodTest, FilesThatCannotPlayGiveNoHandle) {
    ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
    struct Case {
        const char* file;
        int error;
    };
    // Songs: a MIDI file, a WAV (no module), a missing file.
    const Case songs[] = {{"music/theme.mid", FMOD_ERR_FILE_FORMAT},
                          {"sfx/beep.wav", FMOD_ERR_FILE_FORMAT},
                          {"music/none.xm", FMOD_ERR_FILE_NOTFOUND}};
    for (const Case& c : songs) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(FMUSIC_LoadSong(c.file), 0);
        EXPECT_EQ(FSOUND_GetError(), c.error);
    }
    // The fixture stored this as music/theme.mod, so the path must be matched without regard to
    // letter case.
    EXPECT_NE(FMUSIC_LoadSong("MUSIC/Theme.MOD"), 0);
    // Streams: noise, a cut-off Ogg file and a missing file open nothing, so playing them fails.
    const Case streams[] = {{"music/noise.ogg", FMOD_ERR_FILE_FORMAT},
                            {"music/cut.ogg", FMOD_ERR_FILE_FORMAT},
                            {"music/none.ogg", FMOD_ERR_FILE_NOTFOUND},
                            {"../outside.ogg", FMOD_ERR_FILE_NOTFOUND}};
    // The path that climbs out of the folder must look just like a missing file. Each failed open
    // gives 0, which is then passed on as a handle: playing it must answer -1 and asking for its
    // sample 0.
    for (const Case& c : streams) {
        SCOPED_TRACE(c.file);
        const int stream = FSOUND_Stream_Open(c.file, 0, 0, 0);
        EXPECT_EQ(stream, 0);
        EXPECT_EQ(FSOUND_GetError(), c.error);
        EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, stream), -1);
        EXPECT_EQ(FSOUND_Stream_GetSample(stream), 0);
        EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, c.file, FSOUND_LOOP_OFF, 0, 0), 0);
    }
}

TEST_F(AudioFmodTest, HandlesOfAClosedInitialisationReachNothing) {
    ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
    const int oldSample = FSOUND_Sample_Load(FSOUND_FREE, "sfx/beep.wav", FSOUND_LOOP_NORMAL, 0, 0);
    const int oldChannel = FSOUND_PlaySoundEx(FSOUND_FREE, oldSample, nullptr, 0);
    const int oldSong = FMUSIC_LoadSong("music/theme.mod");
    ASSERT_GT(oldSample, 0);
    ASSERT_GE(oldChannel, 0);
    ASSERT_GT(oldSong, 0);
    FSOUND_Close();
    ASSERT_TRUE(FSOUND_Init(44100, 256, 0));

    // Loads the same files in the same order as before the close. Numbering that simply started
    // again would give out the old values, and the three comparisons below would fail.
    const int sample = FSOUND_Sample_Load(FSOUND_FREE, "sfx/beep.wav", FSOUND_LOOP_NORMAL, 0, 0);
    const int channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    const int song = FMUSIC_LoadSong("music/theme.mod");
    EXPECT_NE(sample, oldSample);
    EXPECT_NE(channel, oldChannel);
    EXPECT_NE(song, oldSong);

    // The old handles touch nothing of the new initialisation.
    FSOUND_Sample_Free(oldSample);
    EXPECT_FALSE(FSOUND_StopSound(oldChannel));
    EXPECT_FALSE(FSOUND_SetVolume(oldChannel, 0));
    EXPECT_FALSE(FSOUND_IsPlaying(oldChannel));
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, oldSample, nullptr, 0), -1);
    EXPECT_FALSE(FMUSIC_PlaySong(oldSong));
    EXPECT_FALSE(FMUSIC_FreeSong(oldSong));
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    // Still at full volume, so the 0 sent to the old handle did not land on the new channel.
    EXPECT_EQ(FSOUND_GetVolume(channel), 255);
    EXPECT_TRUE(FMUSIC_PlaySong(song));
    EXPECT_TRUE(FMUSIC_IsPlaying(song));
}

TEST_F(AudioFmodTest, AChannelHandleLapsesWhenItsSoundEnds) {
    // With a single channel the second sound has to take the place of the first, which is where an
    // outdated handle could reach the wrong sound.
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
    const int sample = FSOUND_Sample_Load(FSOUND_FREE, "sfx/beep.wav", FSOUND_LOOP_OFF, 0, 0);
    const int first = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    ASSERT_GE(first, 0);
    // One channel only: while it plays there is no other.
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0), -1);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_CHANNEL_ALLOC);
    // Twice the length of the 0.2 s beep, so the only channel is free again.
    Play(0.4);
    EXPECT_FALSE(FSOUND_IsPlaying(first));
    const int second = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    ASSERT_GE(second, 0);
    EXPECT_NE(second, first);
    EXPECT_FALSE(FSOUND_IsPlaying(first));
    EXPECT_FALSE(FSOUND_SetVolume(first, 10));
    // A volume of 10 here would mean that the call on the lapsed handle had reached the new sound.
    EXPECT_EQ(FSOUND_GetVolume(second), 255);
}

TEST_F(AudioFmodTest, PausedChannelsPlayOnAndStoppingOrFreeingEndsThem) {
    ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
    const int sample = FSOUND_Sample_Load(FSOUND_FREE, "sfx/beep.wav", FSOUND_LOOP_OFF, 0, 0);
    int frequency = 0;
    ASSERT_TRUE(FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr));
    // The default frequency is the file's own rate, not the 44100 Hz given to FSOUND_Init.
    EXPECT_EQ(frequency, 22050);
    // The last argument starts the channel paused. Such a channel still counts as playing until it
    // is stopped.
    const int cued = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
    EXPECT_TRUE(FSOUND_GetPaused(cued));
    Play(0.5); // longer than the sound: a paused sound waits
    EXPECT_TRUE(FSOUND_IsPlaying(cued));
    EXPECT_TRUE(FSOUND_StopSound(cued));
    EXPECT_FALSE(FSOUND_IsPlaying(cued));

    const int playing = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 0);
    EXPECT_TRUE(FSOUND_IsPlaying(playing));
    // Freeing the sample takes its sounding channel with it, and the sample handle is refused from
    // then on.
    FSOUND_Sample_Free(sample);
    EXPECT_FALSE(FSOUND_IsPlaying(playing));
    EXPECT_FALSE(FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr));
}

TEST_F(AudioFmodTest, SongsLoopUnlessToldToPlayOnce) {
    ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
    const double length = MakeToneModule().Seconds;
    // The same file is loaded twice: each handle keeps its own loop setting, and both songs play
    // at the same time.
    const int looping = FMUSIC_LoadSong("music/theme.mod");
    const int once = FMUSIC_LoadSong("music/theme.mod");
    ASSERT_TRUE(FMUSIC_SetLooping(once, 0));
    ASSERT_TRUE(FMUSIC_PlaySong(looping));
    ASSERT_TRUE(FMUSIC_PlaySong(once));
    // After 2.5 lengths the looping song is halfway through its third pass, well away from a loop
    // point, while the other ended long ago.
    Play(length * 2.5);
    EXPECT_TRUE(FMUSIC_IsPlaying(looping));
    EXPECT_FALSE(FMUSIC_IsPlaying(once));
    EXPECT_TRUE(FMUSIC_StopSong(looping));
    EXPECT_FALSE(FMUSIC_IsPlaying(looping));
}

TEST_F(AudioFmodTest, StreamsFedOnceAFrameOfAHundredMillisecondsNeverRunDry) {
    const ToneFile tone = MakeToneMpegStream(3.0);
    folder.Put("music/long.mp2", tone.Bytes);
    ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
    for (int rate : {1, 2}) {
        SCOPED_TRACE(rate);
        const int stream = FSOUND_Stream_Open("music/long.mp2", 0, 0, 0);
        const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
        ASSERT_GE(channel, 0);
        // 48000 Hz is the stream's own rate. At rate 2 it is used up twice as fast, so every 100
        // ms step needs 200 ms of decoded sound ready in advance.
        FSOUND_SetFrequency(channel, 48000 * rate);
        // The last argument makes each step 4410 frames, which is 100 ms at 44100 Hz. The extra
        // 0.3 s lets the stream run out, so that its channel can be seen to have ended.
        const std::vector<float> out = RenderLoopback(
            static_cast<int>(44100 * (tone.Seconds / rate + 0.3)), [] { FSOUND_Update(); }, 4410);
        // Every 10 ms within the stream's length carries the tone.
        const size_t window = 441;
        const size_t end = static_cast<size_t>(44100 * (tone.Seconds / rate - 0.05));
        for (size_t start = 441; start + window < end; start += window) {
            // The output holds left and right samples in turn, so frame numbers are doubled:
            // frames 441 to 882 are the floats from 882 to 1764.
            const std::vector<float> piece(out.begin() + start * 2, out.begin() + (start + window) * 2);
            ASSERT_GT(MeasureLevels(piece).Left, 0.02) << "silent at " << start / 44100.0 << " s";
        }
        EXPECT_FALSE(FSOUND_IsPlaying(channel));
        EXPECT_TRUE(FSOUND_Stream_Close(stream));
    }
}

TEST_F(AudioFmodTest, CallsAreRecordedForTests) {
    // Recording begins here, so the FSOUND_SetOutput call made in SetUp is missing from the
    // expected list. Arguments are written as plain numbers, FSOUND_FREE as -1.
    FmodRecordCalls(true);
    FSOUND_SetOutput(0);
    FSOUND_Init(44100, 256, 512);
    FSOUND_Sample_Load(FSOUND_FREE, "sfx/beep.wav", 2, 0, 0);
    const std::vector<std::string> expected = {"FSOUND_SetOutput(0)", "FSOUND_Init(44100,256,512)",
                                               "FSOUND_Sample_Load(-1,sfx/beep.wav,2,0,0)"};
    EXPECT_EQ(FmodRecordedCalls(), expected);
}

} // namespace
