// Playing sounds: positional volume, pan and rate heard from the nearest camera,
// the life of an instance in the list, and what the two back ends hear.
#include "audio/AltSound.h"
#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "core/Settings.h"
#include "platform/AudioDevice.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"
#include "world/Camera.h"
#include "world/GameObject.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A world object whose parallax and alpha are plain fields, so a test can set the depth a sound is
// heard at without building a real object. The defaults of 1 leave distance, volume and pitch as
// they are.
class DepthObject : public GameObject {
  public:
    float Depth = 1.0f;
    float Alpha = 1.0f;
    float GetParallax() override { return Depth; }
    float GetAlpha() override { return Alpha; }
};

// The object joins no world list and nothing moves it: XSpeed feeds the Doppler shift while XPos
// stays where the test put it.
std::shared_ptr<DepthObject> MakeObject(float x, float y, float xSpeed, float depth) {
    auto object = std::make_shared<DepthObject>();
    object->XPos = x;
    object->YPos = y;
    object->XSpeed = xSpeed;
    object->Depth = depth;
    return object;
}

// Plays through the real back ends into a loopback device, so that tests can read channel
// parameters or measure the mixed output. Each test picks its driver itself. Sounds, cameras,
// settings and caches are global, so TearDown has to clear them.
class AltSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedGeneral = General;
        // Switched on before a test sets its driver, so that the driver opens the loopback and not
        // a real device.
        AudioDevice::UseLoopback(true);
        // A looping tone keeps its channel open for as many frames as a test needs.
        folder.Put("Sfx/hum.wav", MakeWav(MakeSineTone(441, 44100, 0.5, 1), 44100, 1));
        // The same half second of tone as the hum; the tests load this one with 0 as the second
        // argument, so it plays once and ends.
        folder.Put("Sfx/tone.wav", MakeWav(MakeSineTone(441, 44100, 0.5, 1), 44100, 1));
        folder.Put("Sfx/tone.ogg", MakeOggVorbis(MakeSineTone(441, 44100, 0.5, 1), 44100, 1));
        // The whole asset is kept, not just its bytes, because its length and frequency are the
        // expected values later on.
        module = MakeToneModule();
        folder.Put("Music/tone.mod", module.Bytes);
        stream = MakeToneMpegStream(0.5);
        folder.Put("Music/tone.mp2", stream.Bytes);
    }
    void TearDown() override {
        // Takes index 0 each time because Remove changes the order of the list while it shrinks.
        // Kill has to come first: Remove refuses an instance that has not stopped, and the loop
        // would then never end.
        while (AltSound::AltSoundList.ItemCount > 0) {
            auto sound = AltSound::AltSoundList.Items[0];
            sound->Kill();
            sound->Remove();
        }
        Camera::CameraList.Clear();
        Camera::CameraCount = 0;
        General = savedGeneral;
        TotalVolumeMult = SoundVolumeMult = MusicVolumeMult = 1.0f;
        // Goes from the users to what they use: instances first, then the cached sounds, then the
        // driver they were loaded for, and the loopback device last.
        CustomSound::ClearCaches();
        CustomAudioDriver::SetDriver("None", {});
        Sonomix::Shutdown();
        FmodRecordCalls(false);
        FmodClearRecordedCalls();
        AudioDevice::UseLoopback(false);
    }

    // A looping effect with its default range and no object to follow, so x and y are its place in
    // the world. No channel exists until the first UpdateAll.
    std::shared_ptr<AltSound> PositionalHum(int32_t x, int32_t y) {
        auto sound = AltSound::Create(CustomSound::Load("Sfx/hum.wav", 1), 0);
        sound->Positional = 1;
        sound->X = x;
        sound->Y = y;
        return sound;
    }

    GeneralSettings savedGeneral;
    AudioTestFolder folder;
    ToneFile module, stream;
};

// Each row sets up one camera at the origin and one sound, runs a single update and reads volume,
// pan and rate from the opened channel.
TEST_F(AltSoundTest, PositionalVolumePanAndRateFollowDistanceMethodParallaxAndDoppler) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    struct Case {
        const char* name;
        int32_t x;
        float objectSpeed; // with a followed object (at the sound's place) of this depth
        float depth;
        uint8_t method;
        float volume, pan, rate;
        // Rows that leave this out get a speed of sound of 12.
        int32_t soundSpeed = 12;
    };
    // Full volume reaches as far as 195 here; beyond that, method 1 takes the square of 195 /
    // distance and method 0 the plain quotient, 0.5 at 390.
    const float far1 = 0.25f;                                         // (195 / 390)^2
    // A quarter of the pitch follows the volume: 0.25 * 0.25 + 0.75 = 0.8125 for the squared
    // falloff and 0.5 * 0.25 + 0.75 = 0.875 for the linear one.
    const float farPitch1 = far1 * 0.25f + 0.75f, farPitch0 = 0.875f; // SoundDistPitch 0.25
    // Depth 2 doubles the distance from 100 to 200, just past the full range, which gives 0.975
    // squared, about 0.951.
    const float deep = (195.0f / 200.0f) * (195.0f / 200.0f);         // dist 100 at depth 2
    // Pan is the sideways distance over 100, held within -1 to 1, so -50 gives -0.5. The Doppler
    // rate is 12 / (12 - closing speed): 6 towards the camera gives 2, 6 away gives 12 / 18. At or
    // above the speed of sound the quotient would make no sense, so the rate is held at 64 before
    // the distance pitch is applied.
    const Case cases[] = {
        {"at the camera", 0, 0, 0, 1, 1, 0, 1},
        {"left within range", -50, 0, 0, 1, 1, -0.5f, 1},
        {"far, squared falloff", 390, 0, 0, 1, far1, 1, farPitch1},
        {"far, linear falloff", -390, 0, 0, 0, 0.5f, -1, farPitch0},
        {"no falloff method", 390, 0, 0, 2, 1, 1, 1},
        {"half depth at the camera", 0, 0, 0.5f, 1, 0.5f, 0, 0.875f},
        {"approaching", 100, -6, 1, 1, 1, 1, 2},
        {"receding", 100, 6, 1, 1, 1, 1, 1 / 1.5f},
        {"faster than sound", 100, -20, 2, 1, deep, 1, 64 * (deep * 0.25f + 0.75f)},
        // Without a speed of sound there is no Doppler shift.
        {"approaching, speed of sound 0", 100, -6, 1, 1, 1, 1, 1, 0},
        {"approaching, speed of sound below 0", 100, -6, 1, 1, 1, 1, 1, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        General.SoundVolMethod = c.method;
        General.SoundSpeed = c.soundSpeed;
        auto camera = Camera::Create(0, 0, 0, 0, 0, 100, 100);
        auto sound = PositionalHum(c.x, 0);
        std::shared_ptr<DepthObject> object;
        // Depth 0 marks a row without an object to follow.
        if (c.depth != 0) {
            object = MakeObject(static_cast<float>(c.x), 0, c.objectSpeed, c.depth);
            // While an object is followed, X is an offset from it. Left at c.x, the place would
            // count twice and 100 would become 200.
            sound->X = 0;
            sound->FollowObject = object;
        }
        AltSound::UpdateAll();
        ASSERT_EQ(sound->Stopped, 0);
        ASSERT_NE(sound->PlatformChannel, nullptr);
        EXPECT_NEAR(sound->PlatformChannel->Volume(), c.volume, 1e-4);
        EXPECT_NEAR(sound->PlatformChannel->Pan(), c.pan, 1e-4);
        EXPECT_NEAR(sound->PlatformChannel->Rate(), c.rate, 1e-3);
        EXPECT_FALSE(sound->PlatformChannel->IsPaused());
        // The update after Kill takes the instance out of the list and the camera goes as well, so
        // the next row is heard by its own camera alone.
        sound->Kill();
        AltSound::UpdateAll();
        camera->Remove();
    }
}

// An effect heard without a speed of sound plays at its own rate and lets its
// channel go when it has played its length.
TEST_F(AltSoundTest, AnApproachingEffectWithNoSpeedOfSoundEndsAfterItsLength) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    General.SoundSpeed = 0;
    Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto sound = AltSound::Create(CustomSound::Load("Sfx/tone.wav", 0), 0);
    sound->Positional = 1;
    // At a speed of sound of 12 this approach would double the rate; at 0 there must be no shift
    // and no division by zero.
    sound->FollowObject = MakeObject(100, 0, -6, 1);
    AltSound::UpdateAll();
    ASSERT_NE(sound->PlatformChannel, nullptr);
    // At rate 1 the tone lasts 22050 of the 44100 frames rendered below, which leaves time for an
    // update to notice the end.
    EXPECT_FLOAT_EQ(sound->PlatformChannel->Rate(), 1);
    // Half a second of tone, mixed for a whole second with an update every frame.
    RenderLoopback(44100, [] { AltSound::UpdateAll(); });
    EXPECT_EQ(sound->Stopped, 1);
    // The list has let go of the instance; the test's own pointer is what still allows Stopped to
    // be read.
    EXPECT_EQ(AltSound::AltSoundList.ItemCount, 0);
    EXPECT_EQ(Sonomix::PlayingChannels(), 0);
}

TEST_F(AltSoundTest, AGuiOnlyCameraWinsWhenNearerAfterWeighingAndHearsMuffled) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    auto landed = Camera::Create(2, 0, 0, 0, 0, 100, 100);
    // The camera at 2 is the nearer one and still wins after its distance has been weighed against
    // the 4 of the other.
    landed->ViewMode = 1;
    Camera::Create(-4, 0, 0, 0, 0, 100, 100);
    auto sound = PositionalHum(0, 0);
    AltSound::UpdateAll();
    ASSERT_NE(sound->PlatformChannel, nullptr);
    EXPECT_NEAR(sound->PlatformChannel->Volume(), 1 / 2.5, 1e-5);
    EXPECT_NEAR(sound->PlatformChannel->Rate(), 1 / 1.4, 1e-5);
    // Tells which camera was chosen: (0 - 2) / 100 = -0.02, while the one at -4 would give +0.04.
    EXPECT_NEAR(sound->PlatformChannel->Pan(), -0.02, 1e-5);
}

// Four instances fail for different reasons: distance, a range of 0, no sound, and a camera filter
// that nothing passes. Each must end without ever taking a channel.
TEST_F(AltSoundTest, InstancesThatCannotBeHeardAreDroppedAtTheirFirstUpdate) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto tooFar = PositionalHum(1300, 0);
    auto noRange = PositionalHum(0, 0);
    noRange->SetRange(0);
    auto noSound = AltSound::Create(nullptr, 0);
    auto filtered = PositionalHum(0, 0);
    filtered->FollowObject = MakeObject(0, 0, 0, 1);
    filtered->CameraFilter = 1; // only through a camera that follows it: none does
    auto silentSong = AltSound::Create(CustomSound::Load("Sfx/hum.wav", 1), 1);
    silentSong->Volume = 0;
    // With this flag off, volume 0 is no reason to drop the song.
    silentSong->RemoveWhenSilent = 0;
    // The limit of hearing lies between these two distances, which is why the hum at 1300 is
    // dropped.
    EXPECT_EQ(AltSound::IsAudible(1300, 0, -1, 1, 0, nullptr), 0);
    EXPECT_EQ(AltSound::IsAudible(1200, 0, -1, 1, 0, nullptr), 1);

    AltSound::UpdateAll();
    // The list no longer holds these four; the handles of the test keep them readable.
    for (const auto& gone : {tooFar, noRange, noSound, filtered}) {
        EXPECT_EQ(gone->Stopped, 1);
        EXPECT_EQ(gone->PlatformChannel, nullptr) << "never opened";
    }
    ASSERT_EQ(AltSound::AltSoundList.ItemCount, 1);
    EXPECT_EQ(AltSound::AltSoundList.Items[0], silentSong) << "music at volume 0 waits for its fade";
    EXPECT_EQ(Sonomix::PlayingChannels(), 1);
}

// No instance has a sound and no update runs, so this is about the list alone. The second argument
// of Create is the kind: 0 an effect, 1 a song, and 2 is spared by StopAllSfx just like a song.
TEST_F(AltSoundTest, RemovalMovesTheLastIntoTheGapAndStopAllSfxSparesSongs) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    auto effect = AltSound::Create(nullptr, 0);
    auto song = AltSound::Create(nullptr, 1);
    auto other = AltSound::Create(nullptr, 2);
    auto effect2 = AltSound::Create(nullptr, 0);
    // Serials are handed out one by one: the song and the other instance took the two numbers in
    // between.
    EXPECT_EQ(effect2->Serial, effect->Serial + 3);
    EXPECT_EQ(song->Remove(), 0) << "not stopped";
    song->Stop();
    EXPECT_EQ(song->Remove(), 1);
    ASSERT_EQ(AltSound::AltSoundList.ItemCount, 3);
    // The order was effect, song, other, effect2. Taking out index 1 moves the last entry there,
    // giving effect, effect2, other. Code that removes while it walks the list must look at the
    // same index again.
    EXPECT_EQ(AltSound::AltSoundList.Items[1], effect2);
    EXPECT_EQ(AltSound::AltSoundList.Items[2], other);

    AltSound::StopAllSfx();
    ASSERT_EQ(AltSound::AltSoundList.ItemCount, 1);
    EXPECT_EQ(AltSound::AltSoundList.Items[0], other);

    std::shared_ptr<AltSound> held = effect;
    // Takes the pointer by reference and empties it when the instance has stopped; an empty
    // pointer is accepted and gives 0.
    EXPECT_EQ(AltSound::FreeIfStopped(held), 1);
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(AltSound::FreeIfStopped(held), 0);
}

TEST_F(AltSoundTest, ResumeLeavesTheChannelPausedUntilItIsOpenedAgain) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    // Not positional, so it is played although the test has no camera.
    auto sound = AltSound::Create(CustomSound::Load("Sfx/hum.wav", 1), 0);
    EXPECT_EQ(sound->Pause(), 0) << "no channel yet";
    AltSound::UpdateAll();
    ASSERT_NE(sound->PlatformChannel, nullptr);
    EXPECT_EQ(sound->Pause(), 1);
    EXPECT_TRUE(sound->PlatformChannel->IsPaused());
    EXPECT_EQ(AltSound::UpdateAll(), 1);
    sound->Resume();
    // Changed after Resume, so that its arrival at the channel proves that updates reach it again,
    // even though the channel itself stays paused.
    sound->Volume = 0.5f;
    AltSound::UpdateAll();
    EXPECT_TRUE(sound->PlatformChannel->IsPaused());
    EXPECT_FLOAT_EQ(sound->PlatformChannel->Volume(), 0.5f) << "parameters flow again";
}

TEST_F(AltSoundTest, ASoundWhoseObjectIsRemovedStaysWhereItWasWithItsLastSpeed) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto object = MakeObject(100.7f, -20.2f, -6, 1);
    auto sound = PositionalHum(5, 0);
    sound->FollowObject = object;
    AltSound::UpdateAll();
    // Removed marks the object as gone; the next update sees that and lets go of it. The test
    // still holds it and can move it afterwards.
    object->Remove();
    AltSound::UpdateAll();
    object->XPos = 500; // no longer followed
    AltSound::UpdateAll();
    EXPECT_EQ(sound->FollowObject, nullptr);
    // The offset 5 has become a place in the world: 100.7 + 5 cut to 105, and -20.2 cut to -20.
    EXPECT_EQ(sound->X, 105);
    EXPECT_EQ(sound->Y, -20);
    EXPECT_FLOAT_EQ(sound->XSpeed, -6);
    ASSERT_NE(sound->PlatformChannel, nullptr);
    // 106 whole units away, 101 one step later: closing at 5 of a sound speed of 12.
    EXPECT_NEAR(sound->PlatformChannel->Rate(), 1 / (1 - 5.0 / 12), 1e-4);
}

// CreateFollowing sets in one call what the other tests set by hand. The offset stays in X and Y
// while the object is followed and turns into a world position when it is removed.
TEST_F(AltSoundTest, AFollowingSoundIsAPositionalEffectAtItsOffsetFromTheObject) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    Camera::Create(0, 0, 0, 0, 0, 100, 100);
    auto object = MakeObject(100.7f, -20.2f, 0, 1);
    auto sound = AltSound::CreateFollowing(CustomSound::Load("Sfx/hum.wav", 1), object, 5, -3);
    EXPECT_EQ(sound->Kind, 0);
    EXPECT_EQ(sound->Positional, 1);
    EXPECT_EQ(sound->Range, 100);
    EXPECT_FLOAT_EQ(sound->Pitch, 1.0f);
    EXPECT_EQ(sound->FollowObject, object);
    EXPECT_EQ(sound->X, 5);
    EXPECT_EQ(sound->Y, -3);
    AltSound::UpdateAll();
    object->Remove();
    AltSound::UpdateAll();
    // Let go of, it stays where the object carried it.
    EXPECT_EQ(sound->FollowObject, nullptr);
    EXPECT_EQ(sound->X, 105);
    // -20.2 - 3 = -23.2, cut to -23.
    EXPECT_EQ(sound->Y, -23);
}

TEST_F(AltSoundTest, FModKindsComeFromTheSoundsClassAndChannelsOpenPausedThenStart) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("FMod", {1}), 1);
    auto sample = std::dynamic_pointer_cast<FModSample>(CustomSound::Load("Sfx/hum.wav", 1));
    ASSERT_NE(sample, nullptr);
    auto song = CustomSound::LoadMusic("Music/tone.mod");
    ASSERT_NE(song, nullptr);
    // With this driver the class of the sound decides and the kind asked for is ignored: a sample
    // asked for as a song is an effect, a module asked for as an effect is a song, and no sound at
    // all counts as an effect.
    EXPECT_EQ(AltSound::Create(sample, 1)->Kind, 0);
    EXPECT_EQ(AltSound::Create(song, 0)->Kind, 1);
    EXPECT_EQ(AltSound::Create(nullptr, 1)->Kind, 0);
    AltSound::StopAllSfx();
    ASSERT_EQ(AltSound::AltSoundList.ItemCount, 1) << "the song plays on";

    auto effect = AltSound::Create(sample, 0);
    EXPECT_EQ(effect->Channel, -1);
    effect->Volume = 0.5f;
    effect->Pan = -1;
    effect->Pitch = 2;
    // Recording starts just before the update, so the calls made while loading stay out of the
    // list.
    FmodClearRecordedCalls();
    FmodRecordCalls(true);
    AltSound::UpdateAll();
    FmodRecordCalls(false);
    // The number is known only after the update has opened the channel. It filters out calls for
    // the song, which is updated in the same pass.
    const std::string ch = std::to_string(effect->Channel);
    std::vector<std::string> calls;
    for (const std::string& call : FmodRecordedCalls())
        if (call.find("FSOUND_PlaySoundEx") == 0 || call.find("(" + ch + ",") != std::string::npos)
            calls.push_back(call);
    // The channel starts paused, gets its values and is released last, so nothing is heard with
    // wrong settings. Volume 0.5 becomes 128, pan -1 becomes 0, and pitch 2 turns 44100 into
    // 88200.
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "FSOUND_PlaySoundEx(-1," + std::to_string(sample->Handle) + ",0,1)",
                         "FSOUND_SetVolume(" + ch + ",128)", "FSOUND_SetPan(" + ch + ",0)",
                         "FSOUND_SetFrequency(" + ch + ",88200)", "FSOUND_SetPaused(" + ch + ",0)"}));
    effect->Kill();
    AltSound::UpdateAll();
    EXPECT_EQ(effect->Channel, -1);
    // Asks by the saved number because the instance has already reset its own to -1.
    EXPECT_FALSE(FSOUND_IsPlaying(std::stoi(ch)));
}

// A file that is missing or broken is not noticed on loading but when the first update tries to
// open the stream. The song must then stop and leave the list instead of being tried again.
TEST_F(AltSoundTest, ASongThatCannotBeStreamedEndsAtItsFirstUpdate) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("FMod", {1}), 1);
    folder.Put("Music/broken.ogg", "OggS but nothing after it");
    for (const char* file : {"Music/missing.ogg", "Music/broken.ogg"}) {
        SCOPED_TRACE(file);
        auto song = AltSound::Create(CustomSound::LoadMusic(file), 1);
        // With this driver a null sound would give kind 0, so this also shows that LoadMusic
        // returned a song for a file that is not there.
        ASSERT_EQ(song->Kind, 1);
        AltSound::UpdateAll();
        EXPECT_EQ(song->Stopped, 1);
        EXPECT_EQ(song->Channel, -1);
        EXPECT_EQ(song->Stream, -1);
        EXPECT_EQ(AltSound::AltSoundList.ItemCount, 0);
    }
}

// What the loopback device hears of one file in one mode.
struct Heard {
    // Counts the audible frames at 44100 a second. The order of the fields matters, since the
    // tests fill the struct by position.
    size_t Frames = 0;
    StereoLevels Levels;
    double Frequency = 0;
};

TEST_F(AltSoundTest, EveryKindOfFileIsHeardInBothModesWithItsPanAndRate) {
    struct Case {
        const char* driver;
        std::vector<int32_t> params;
        const char* file;
        bool song;
    };
    const Case cases[] = {
        {"Sonomix", {}, "Sfx/tone.wav", false},  {"Sonomix", {}, "Sfx/tone.ogg", false},
        {"Sonomix", {}, "Music/tone.mod", true}, {"Sonomix", {}, "Music/tone.mp2", true},
        {"FMod", {1}, "Sfx/tone.wav", false},    {"FMod", {1}, "Sfx/tone.ogg", false},
        {"FMod", {1}, "Music/tone.mod", true},   {"FMod", {1}, "Music/tone.mp2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.file);
        ASSERT_EQ(CustomAudioDriver::SetDriver(c.driver, c.params), 1);
        const bool isModule = std::string(c.file).ends_with(".mod");
        // Modules and streams bring their own length and pitch; the two effects are the half
        // second of 441 Hz made in SetUp.
        const double seconds = isModule ? module.Seconds : c.song ? stream.Seconds : 0.5;
        const double tone = isModule ? module.Frequency : c.song ? stream.Frequency : 441;
        // Plays the file once from the start and measures it. Pan and pitch are set before the
        // first update, so the channel opens with them. Rendering runs half a second past the
        // length, so a sound that fails to end shows up as too many frames.
        auto hear = [&](float pan, float pitch) {
            auto resource = c.song ? CustomSound::LoadMusic(c.file) : CustomSound::Load(c.file, 0);
            EXPECT_NE(resource, nullptr);
            auto sound = AltSound::Create(resource, c.song ? 1 : 0);
            sound->Pan = pan;
            sound->Pitch = pitch;
            const auto out =
                RenderLoopback(static_cast<int>(44100 * (seconds + 0.5)), [] { AltSound::UpdateAll(); });
            Heard heard{AudibleFrames(out), MeasureLevels(out), EstimateFrequency(out, 44100)};
            sound->Kill();
            AltSound::UpdateAll();
            return heard;
        };
        const Heard centre = hear(0, 1);
        // Allows a tenth of a second either way, 4410 frames.
        EXPECT_NEAR(static_cast<double>(centre.Frames), seconds * 44100, 0.1 * 44100);
        EXPECT_NEAR(centre.Frequency, tone, tone * 0.03);
        // A module places its channels itself.
        if (!isModule) {
            EXPECT_NEAR(centre.Levels.Left, centre.Levels.Right, 0.1 * centre.Levels.Left + 1e-3);
        }
        // Modules pan by their own song; the FMOD music player has no pan.
        if (!(isModule && AudioMode == 2)) {
            const Heard left = hear(-1, 1);
            // The small constant keeps two silent sides from passing as a sound on the left.
            EXPECT_GT(left.Levels.Left, 4 * left.Levels.Right + 1e-3);
        }
        // Twice the rate doubles the frequency and halves the length: the effect is heard at 882
        // Hz for about 11025 frames.
        const Heard octave = hear(0, 2);
        EXPECT_NEAR(octave.Frequency, 2 * tone, tone * 0.06);
        EXPECT_NEAR(static_cast<double>(octave.Frames), seconds * 44100 / 2, 0.1 * 44100);
        // Both drivers load the same file names, and a cached sound belongs to the driver that
        // loaded it, so the next case must load afresh.
        CustomSound::ClearCaches();
    }
}

TEST_F(AltSoundTest, TheLoopbackHearsWhereASourceIsAndWhetherItApproaches) {
    ASSERT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    Camera::Create(0, 0, 0, 0, 0, 100, 100);
    // The sound has offset 0 and takes its place from the object, which is not moved while half a
    // second is rendered. The distance therefore stays the same and speed alone shifts the pitch.
    auto heard = [&](int32_t x, float objectSpeed) {
        auto sound = PositionalHum(0, 0);
        sound->FollowObject = MakeObject(static_cast<float>(x), 0, objectSpeed, 1);
        const auto out = RenderLoopback(22050, [] { AltSound::UpdateAll(); });
        // Ended before the next call, so that each measurement hears a single source.
        sound->Kill();
        AltSound::UpdateAll();
        return Heard{AudibleFrames(out), MeasureLevels(out), EstimateFrequency(out, 44100)};
    };
    const Heard left = heard(-80, 0);
    // 80 to the left is a pan of -0.8 and still within full volume, so the difference between the
    // sides comes from the pan.
    EXPECT_GT(left.Levels.Left, 2 * left.Levels.Right);
    const Heard approaching = heard(100, -4);
    // The same place without speed, as the reference for the approaching one.
    const Heard still = heard(100, 0);
    EXPECT_NEAR(still.Frequency, 441, 441 * 0.03);
    // A speed of 4 towards the camera with the speed of sound at 12 gives 12 / (12 - 4) = 1.5, so
    // 441 Hz is heard as 661.5 Hz.
    EXPECT_NEAR(approaching.Frequency, 441 * 1.5, 441 * 0.05);
}

} // namespace
