#include "core/AudioDriver.h"

#include "core/Log.h"
#include "core/Text.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

int32_t AudioMode = 0;
std::vector<int32_t> AudioParams;

namespace {
constexpr int kMixRate = 44100;
constexpr int kChannels = 256;
constexpr unsigned kMixerFlags = 512;

// Starts FMOD with the current parameters; 1 when it runs.
uint8_t InitFMod() {
    if (AudioParams[2] != -2 && AudioParams[2] != -3) FSOUND_SetOutput(AudioParams[2]);
    const int error = FSOUND_GetError();
    if (error != 0) {
        if (error == 3)
            WriteLog("Can't set FMod output device (Param: " + std::to_string(AudioParams[2]) + ")");
        WriteLog("  FMod Errorcode: " + std::to_string(error));
        return 0;
    }
    if (AudioParams[1] == 1) {
        if (FSOUND_Init(kMixRate, kChannels, kMixerFlags) != 0) return 1;
        return FSOUND_Init(kMixRate, kChannels, 0) != 0 ? 1 : 0;
    }
    if (AudioParams[1] == 0) return FSOUND_Init(kMixRate, kChannels, 0) != 0 ? 1 : 0;
    return 0;
}
} // namespace

uint8_t CustomAudioDriver::DriverExists(std::string_view name) {
    const std::string n = ToLower(Trim(name));
    if (n == "none" || n == "fmod") return 1;
    return Sonomix::DriverExists(n) ? 1 : 0;
}

uint8_t CustomAudioDriver::SetDriver(std::string_view driverName, const std::vector<int32_t>& params) {
    const std::string name = ToLower(Trim(driverName));
    if (DriverExists(name) == 0) return 0;
    AudioParams.assign(4, 0);
    for (size_t i = 0; i < params.size() && i < 4; ++i)
        AudioParams[i] = params[i];

    if (name == "none") {
        if (AudioMode == 2) FSOUND_Close();
        AudioMode = 0;
        WriteLog("Deactivating Audio...");
        return 1;
    }
    if (name == "fmod") {
        AudioMode = 2;
        WriteLog("Initializing FMod 3.7.5...");
        if (InitFMod() == 1) {
            WriteLog("...ready.");
            return 1;
        }
        WriteLog("...FAILED!");
        SetDriver("None", {});
        return 0;
    }
    if (AudioMode == 2) FSOUND_Close();
    AudioMode = 1;
    WriteLog("AudioDriver: " + name);
    Sonomix::SelectDriver(name); // its answer does not change the mode
    return 1;
}
