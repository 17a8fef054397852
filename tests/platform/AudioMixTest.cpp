// What the player hears: each kind of sound file, made by our own code, mixed
// on the loopback device by either back end, measured for length, pitch and pan.
#include "platform/AudioDevice.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>

namespace {

// Plays a few test tones through Sonomix and through the FMOD-style calls and measures the
// rendered samples. Each case pairs a file with a way to play it. The fixture writes the files,
// remembers the pitch and length each should have, and starts only the back end the case needs.
// Start then sets the file going, and Render mixes it while keeping that back end updated. Length,
// pitch and the levels of both sides are read from the output, so no sound card or listener is
// involved.
constexpr int MixRate = 44100;

// Decides which back end SetUp starts and Render updates, and which sequence of calls Start uses.
// A new value needs a branch in Start, or the channel stays at -1 and the check after the switch
// fails.
enum class Way { SonomixSound, FmodSample, FmodStream, FmodSong };

struct MixCase {
    const char* name;
    const char* file;
    Way way;
};

// The tone in Hz and its length at rate 1. At rate 2 a tone of 660 Hz and 0.5 s should be heard as
// 1320 Hz for 0.25 s.
struct Expected {
    double frequency;
    double seconds;
};

class AudioMixTest : public ::testing::TestWithParam<MixCase> {
  protected:
    void SetUp() override {
        wav = {440, 0.5};
        folder.Put("sfx/tone.wav", MakeWav(MakeSineTone(wav.frequency, 22050, wav.seconds, 1), 22050, 1));
        ogg = {660, 0.5};
        folder.Put("sfx/tone.ogg",
                   MakeOggVorbis(MakeSineTone(ogg.frequency, MixRate, ogg.seconds, 2), MixRate, 2));
        // The module and MPEG generators settle their own pitch and length, so the expected values
        // are taken from what they return.
        const ToneFile module = MakeToneModule();
        mod = {module.Frequency, module.Seconds};
        folder.Put("music/tone.mod", module.Bytes);
        const ToneFile stream = MakeToneMpegStream(0.5);
        mp2 = {stream.Frequency, stream.Seconds};
        folder.Put("music/tone.mp2", stream.Bytes);

        // Has to come before either back end starts, since starting one opens the device.
        AudioDevice::UseLoopback(true, MixRate);
        if (GetParam().way == Way::SonomixSound) {
            ASSERT_TRUE(Sonomix::SelectDriver("Sonomix")) << Sonomix::LastError();
        } else {
            ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_DEFAULT));
            ASSERT_TRUE(FSOUND_Init(44100, 256, 0)) << FSOUND_GetErrorReason();
        }
    }
    void TearDown() override {
        // The fixture shares ownership of this channel, so it is let go first; otherwise it would
        // outlive the shutdown. Both back ends are then shut down, including the one this case
        // never started.
        sonomixChannel.reset();
        Sonomix::Shutdown();
        FSOUND_Close();
        AudioDevice::UseLoopback(false);
    }

    // The name is lowered first because one case spells its path SFX/Tone.WAV. Unlowered, it would
    // match no ending and fall through to the values of the MPEG stream.
    Expected Of(const char* file) const {
        std::string name = file;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.ends_with(".wav")) return wav;
        if (name.ends_with(".ogg")) return ogg;
        if (name.ends_with(".mod")) return mod;
        return mp2;
    }

    // Starts the case's file at this volume (0..1), pan and rate, the way the game's audio layer does.
    void Start(float volume, float pan, float rate) {
        const MixCase& c = GetParam();
        // Both values are rounded to the nearest step of 0 to 255: volume 0.5 becomes 128, and pan
        // -1, 0 and 1 become 0, 128 and 255.
        const int fmodVolume = static_cast<int>(std::floor(volume * 255 + 0.5));
        const int fmodPan = static_cast<int>(std::floor(127.5 + 127.5 * pan + 0.5));
        int channel = -1;
        int frequency = 0;
        switch (c.way) {
        case Way::SonomixSound: {
            auto sound = Sonomix::LoadSound(c.file, Sonomix::Once);
            ASSERT_TRUE(sound) << Sonomix::LastError();
            // The cued channel waits for Resume, so volume, pan and rate already hold for the
            // first frame that is mixed.
            sonomixChannel = Sonomix::CueSound(sound);
            ASSERT_TRUE(sonomixChannel);
            sonomixChannel->SetVolume(volume);
            sonomixChannel->SetPan(pan);
            sonomixChannel->SetRate(rate);
            sonomixChannel->Resume();
            return;
        }
        case Way::FmodSample: {
            const int sample = FSOUND_Sample_Load(FSOUND_FREE, c.file, FSOUND_LOOP_OFF, 0, 0);
            ASSERT_NE(sample, 0) << FSOUND_GetErrorReason();
            ASSERT_TRUE(FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr));
            // Started paused, for the settings after the switch to take hold before any sound; the
            // final FSOUND_SetPaused lets it go.
            channel = FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, 1);
            break;
        }
        case Way::FmodStream: {
            const int stream = FSOUND_Stream_Open(c.file, 0, 0, 0);
            ASSERT_NE(stream, 0) << FSOUND_GetErrorReason();
            ASSERT_TRUE(FSOUND_Sample_GetDefaults(FSOUND_Stream_GetSample(stream), &frequency, nullptr,
                                                  nullptr, nullptr));
            // There is no paused start here, but the loopback device mixes nothing until Render is
            // called, so the settings below still come in time.
            channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
            break;
        }
        case Way::FmodSong: {
            const int song = FMUSIC_LoadSong(c.file);
            ASSERT_NE(song, 0) << FSOUND_GetErrorReason();
            // Songs loop unless told otherwise, and a looping one would never show its length.
            ASSERT_TRUE(FMUSIC_SetLooping(song, 0));
            ASSERT_TRUE(FMUSIC_PlaySong(song));
            ASSERT_TRUE(FMUSIC_SetMasterVolume(song, fmodVolume));
            ASSERT_TRUE(FMUSIC_SetMasterSpeed(song, rate));
            // A song is controlled through its own handle and has no channel here, so the channel
            // calls below are skipped and the pan is not used.
            return;
        }
        }
        ASSERT_GE(channel, 0) << FSOUND_GetErrorReason();
        ASSERT_TRUE(FSOUND_SetVolume(channel, fmodVolume));
        ASSERT_TRUE(FSOUND_SetPan(channel, fmodPan));
        // The rate scales the file's own frequency: 22050 Hz at rate 2 is set as 44100.
        ASSERT_TRUE(FSOUND_SetFrequency(channel, static_cast<int>(rate * frequency)));
        ASSERT_TRUE(FSOUND_SetPaused(channel, 0));
    }

    std::vector<float> Render(double seconds) {
        const bool sonomix = GetParam().way == Way::SonomixSound;
        return RenderLoopback(static_cast<int>(seconds * MixRate), [sonomix] {
            if (sonomix)
                Sonomix::Update();
            else
                FSOUND_Update();
        });
    }

    AudioTestFolder folder;
    Expected wav{}, ogg{}, mod{}, mp2{};
    std::shared_ptr<SonomixChannel> sonomixChannel;
};

TEST_P(AudioMixTest, PlaysItsToneForItsLengthAndTwiceAsHighAtRateTwo) {
    const Expected expected = Of(GetParam().file);
    for (float rate : {1.0f, 2.0f}) {
        SCOPED_TRACE(rate);
        Start(1.0f, 0.0f, rate);
        // Renders 0.4 s more than the sound should last, so that one running too long is noticed
        // and the first round is over before the second starts.
        const std::vector<float> out = Render(expected.seconds / rate + 0.4);
        const double heard = static_cast<double>(AudibleFrames(out)) / MixRate;
        EXPECT_NEAR(heard, expected.seconds / rate, 0.12 * expected.seconds / rate);
        // The 1.5 percent allowed is far less than a semitone, which is about 6 percent: for 440
        // Hz it is 6.6 Hz either way.
        EXPECT_NEAR(EstimateFrequency(out, MixRate), expected.frequency * rate,
                    0.015 * expected.frequency * rate);
    }
}

TEST_P(AudioMixTest, LevelsFollowPanAndVolume) {
    if (GetParam().way == Way::FmodSong) {
        // Songs have no pan of their own: only the master volume applies.
        Start(1.0f, 0.0f, 1.0f);
        const StereoLevels full = MeasureLevels(Render(0.3));
        // Ends the first song, which would otherwise still be sounding in the second measurement.
        FSOUND_Close();
        ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
        Start(0.5f, 0.0f, 1.0f);
        const StereoLevels half = MeasureLevels(Render(0.3));
        EXPECT_GT(full.Left + full.Right, 0.05);
        // Compares the sum of both sides, since the module's tracks are panned and one side alone
        // need not be typical. Volume 0.5 is sent as 128 of 255, a ratio of about 0.502.
        EXPECT_NEAR((half.Left + half.Right) / (full.Left + full.Right), 0.5, 0.05);
        return;
    }
    struct PanCase {
        float volume;
        float pan;
    };
    // The order matters, as the checks below pick by position: left, centre, right, then left
    // again at half volume.
    const PanCase cases[] = {{1, -1}, {1, 0}, {1, 1}, {0.5f, -1}};
    StereoLevels levels[4];
    for (int i = 0; i < 4; ++i) {
        Start(cases[i].volume, cases[i].pan, 1.0f);
        levels[i] = MeasureLevels(Render(0.3));
        if (sonomixChannel)
            sonomixChannel->Stop();
        else {
            // Start does not keep the FMOD channel, so the whole layer is closed and opened again
            // to silence the sound before the next measurement.
            FSOUND_Close();
            ASSERT_TRUE(FSOUND_Init(44100, 256, 0));
        }
    }
    const StereoLevels& left = levels[0];
    const StereoLevels& centre = levels[1];
    const StereoLevels& right = levels[2];
    EXPECT_GT(left.Left, 0.05);
    EXPECT_GT(left.Left, 20 * left.Right);
    EXPECT_GT(right.Right, 20 * right.Left);
    EXPECT_NEAR(left.Left, right.Right, 0.05 * left.Left);
    if (GetParam().way != Way::SonomixSound ||
        std::string(GetParam().file).find(".mod") == std::string::npos) {
        // (a module pans its own tracks, so it is not centred by itself)
        EXPECT_NEAR(centre.Left, centre.Right, 0.05 * centre.Left);
        EXPECT_LT(centre.Left, left.Left);
        // The range leaves the pan law open: a centred sound may have half the level of a fully
        // panned one on each side, or about 0.71 of it where power is kept constant.
        EXPECT_GT(centre.Left, 0.3 * left.Left);
    }
    EXPECT_NEAR(levels[3].Left / left.Left, 0.5, 0.03);
}

// One path differs in letter case from the file in the folder, so loading has to ignore case.
const MixCase cases[] = {
    {"SonomixWav", "sfx/tone.wav", Way::SonomixSound},
    {"SonomixOgg", "sfx/tone.ogg", Way::SonomixSound},
    {"SonomixModule", "music/tone.mod", Way::SonomixSound},
    {"SonomixMp2", "music/tone.mp2", Way::SonomixSound},
    {"FmodWavSample", "SFX/Tone.WAV", Way::FmodSample},
    {"FmodOggSample", "sfx/tone.ogg", Way::FmodSample},
    {"FmodOggStream", "sfx/tone.ogg", Way::FmodStream},
    {"FmodMp2Stream", "music/tone.mp2", Way::FmodStream},
    {"FmodModuleSong", "music/tone.mod", Way::FmodSong},
};

INSTANTIATE_TEST_SUITE_P(Files, AudioMixTest, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<MixCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

} // namespace
