// Choosing the audio mode from the "AudioDriver" setting: what each driver
// name and parameter set calls and logs.
#include "core/AudioDriver.h"
#include "core/CustomSound.h"
#include "core/Log.h"
#include "platform/AudioDevice.h"
#include "platform/Files.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

#include "support/AudioAssets.h"

#include <gtest/gtest.h>

namespace {

// Every test starts on the loopback device with a newly opened log and an empty list of FMOD
// calls, so log lines and calls can be compared whole. The folder is a member, so it exists before
// SetUp opens the log and outlives TearDown.
class AudioDriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioDevice::UseLoopback(true);
        ASSERT_TRUE(OpenLog());
        FmodClearRecordedCalls();
        FmodRecordCalls(true);
    }
    void TearDown() override {
        // The driver, the refused flags and the device name are program-wide, so a setting left
        // here would carry over into the next test.
        CustomAudioDriver::SetDriver("None", {});
        Sonomix::Shutdown();
        FmodRecordCalls(false);
        FmodClearRecordedCalls();
        FmodRefuseInitFlags(0);
        CloseLog();
        AudioDevice::UseLoopback(false);
        AudioDevice::SetDeviceName("");
    }
    // The log after its first line.
    static std::vector<std::string> Log() {
        // The file is read while the log is still open, so a line counts here only once it has
        // reached the file. An empty last line is dropped as well, which keeps the expected lists
        // to real messages.
        std::vector<std::string> lines;
        ReadTextFileLines("logfile.txt", lines);
        if (!lines.empty()) lines.erase(lines.begin());
        if (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    // The recorded FSOUND_SetOutput and FSOUND_Init calls.
    static std::vector<std::string> StartCalls() {
        std::vector<std::string> picked;
        for (const std::string& call : FmodRecordedCalls())
            if (call.starts_with("FSOUND_SetOutput") || call.starts_with("FSOUND_Init"))
                picked.push_back(call);
        return picked;
    }

    AudioTestFolder folder;
};

TEST_F(AudioDriverTest, DriverNamesIgnoreBlanksAndCase) {
    // Blanks are ignored on both sides and case does not matter, but the rest must match in full:
    // "DSound" is no driver, and neither is the empty name.
    struct Case {
        const char* name;
        uint8_t exists;
    };
    const Case cases[] = {{" FMod ", 1},    {"FMOD", 1},   {"none", 1}, {"Sonomix", 1},
                          {"  SONOMIX", 1}, {"DSound", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CustomAudioDriver::DriverExists(c.name), c.exists) << c.name;
}

TEST_F(AudioDriverTest, FModParametersChooseOutputAndMixerFlags) {
    struct Case {
        const char* label;
        std::vector<int32_t> params;
        unsigned refused;
        uint8_t result;
        std::vector<std::string> calls;
        std::vector<std::string> log;
    };
    // The second parameter picks the mixer flags: 0 starts with 0, 1 tries 512 and falls back to 0
    // when that is refused, and 5 stops before FSOUND_Init. The third is the output: -3 skips
    // FSOUND_SetOutput, while 7 is turned down with error 3, so FSOUND_Init is not reached.
    const Case cases[] = {
        {"flags 0",
         {0, 0},
         0,
         1,
         {"FSOUND_SetOutput(0)", "FSOUND_Init(44100,256,0)"},
         {"Initializing FMod 3.7.5...", "...ready."}},
        {"512 first",
         {0, 1},
         0,
         1,
         {"FSOUND_SetOutput(0)", "FSOUND_Init(44100,256,512)"},
         {"Initializing FMod 3.7.5...", "...ready."}},
        {"512 refused",
         {0, 1},
         512,
         1,
         {"FSOUND_SetOutput(0)", "FSOUND_Init(44100,256,512)", "FSOUND_Init(44100,256,0)"},
         {"Initializing FMod 3.7.5...", "...ready."}},
        {"output left unset",
         {0, 0, -3},
         0,
         1,
         {"FSOUND_Init(44100,256,0)"},
         {"Initializing FMod 3.7.5...", "...ready."}},
        {"bad flags",
         {0, 5},
         0,
         0,
         {"FSOUND_SetOutput(0)"},
         {"Initializing FMod 3.7.5...", "...FAILED!", "Deactivating Audio..."}},
        {"bad output",
         {0, 0, 7, 1},
         0,
         0,
         {"FSOUND_SetOutput(7)"},
         {"Initializing FMod 3.7.5...", "Can't set FMod output device (Param: 7)", "  FMod Errorcode: 3",
          "...FAILED!", "  no sound output of type 7", "Deactivating Audio..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Leaving the previous case's driver may write a line, so it happens before the log is
        // reopened; otherwise that line would show up in this case's log.
        CustomAudioDriver::SetDriver("None", {});
        CloseLog();
        ASSERT_TRUE(OpenLog());
        FmodClearRecordedCalls();
        FmodRefuseInitFlags(c.refused);
        EXPECT_EQ(CustomAudioDriver::SetDriver(" fmod ", c.params), c.result);
        EXPECT_EQ(StartCalls(), c.calls);
        EXPECT_EQ(Log(), c.log);
        // A failed start ends in mode 0 with four zero parameters, not in the mode or parameters
        // that were asked for.
        EXPECT_EQ(AudioMode, c.result == 1 ? 2 : 0);
        // Short lists are filled up with zeros to four entries: {0, 0, -3} is kept as {0, 0, -3,
        // 0}.
        std::vector<int32_t> params = c.params;
        params.resize(4, 0);
        EXPECT_EQ(AudioParams, c.result == 1 ? params : std::vector<int32_t>(4, 0));
    }
}

TEST_F(AudioDriverTest, AnUnknownNameChangesNothing) {
    // The list is also cut to four entries, so the 99 is lost.
    ASSERT_EQ(CustomAudioDriver::SetDriver("FMOD", {1, 0, 0, 1, 99}), 1);
    EXPECT_EQ(AudioParams, (std::vector<int32_t>{1, 0, 0, 1}));
    // An unknown name returns 0 like a failed start, but the running mode and its parameters stay.
    EXPECT_EQ(CustomAudioDriver::SetDriver("DirectSound", {}), 0);
    EXPECT_EQ(AudioMode, 2);
    EXPECT_EQ(AudioParams, (std::vector<int32_t>{1, 0, 0, 1}));
}

TEST_F(AudioDriverTest, LeavingFModClosesIt) {
    for (const char* next : {"Sonomix", "None"}) {
        SCOPED_TRACE(next);
        ASSERT_EQ(CustomAudioDriver::SetDriver("FMod", {}), 1);
        // Drops the calls of the start, so the single FSOUND_Close() below can only come from the
        // switch.
        FmodClearRecordedCalls();
        EXPECT_EQ(CustomAudioDriver::SetDriver(next, {}), 1);
        EXPECT_EQ(FmodRecordedCalls(), std::vector<std::string>{"FSOUND_Close()"});
        EXPECT_EQ(AudioMode, std::string(next) == "None" ? 0 : 1);
    }
    // Both rounds write into one log. The second FMod start follows Sonomix, and leaving Sonomix
    // adds no line of its own.
    EXPECT_EQ(Log(),
              (std::vector<std::string>{"Initializing FMod 3.7.5...", "...ready.", "AudioDriver: sonomix",
                                        "Initializing FMod 3.7.5...", "...ready.", "Deactivating Audio..."}));
}

TEST_F(AudioDriverTest, WithoutASoundCardThePlatformModeRunsSilentAndTheLogSaysWhy) {
    // Turning loopback off and naming a device that does not exist makes opening fail even on a
    // machine with a sound card.
    AudioDevice::UseLoopback(false);
    AudioDevice::SetDeviceName("No Such Sound Card");
    // The file is there and valid, so the null result at the end comes from the silent mode and
    // not from a missing sound.
    folder.Put("sfx/beep.wav", MakeWav(MakeSineTone(440, 22050, 0.1, 1), 22050, 1));
    EXPECT_EQ(CustomAudioDriver::SetDriver("Sonomix", {}), 1);
    EXPECT_EQ(AudioMode, 1);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "AudioDriver: sonomix");
    EXPECT_TRUE(log[1].starts_with("  Sound is off: ")) << log[1];
    EXPECT_NE(log[1].find("No Such Sound Card"), std::string::npos);
    EXPECT_EQ(CustomSound::Load("sfx/beep.wav", 0), nullptr);
}

TEST_F(AudioDriverTest, WithoutASoundCardFModFailsAndTheLogSaysWhy) {
    AudioDevice::UseLoopback(false);
    AudioDevice::SetDeviceName("No Such Sound Card");
    // Unlike Sonomix, which reports success and stays in mode 1 without a device, FMod gives up
    // and leaves mode 0.
    EXPECT_EQ(CustomAudioDriver::SetDriver("FMod", {}), 0);
    EXPECT_EQ(AudioMode, 0);
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1], "...FAILED!");
    EXPECT_NE(log[2].find("No Such Sound Card"), std::string::npos);
    EXPECT_EQ(log[3], "Deactivating Audio...");
}

} // namespace
