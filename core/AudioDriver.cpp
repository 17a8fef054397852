#include "core/AudioDriver.h"

#include "core/CustomSound.h"
#include "core/Log.h"
#include "core/Text.h"
#include "platform/Fmod.h"
#include "platform/Sonomix.h"

int32_t AudioMode = 0;
std::vector<int32_t> AudioParams;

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
        if (AudioMode == 2) FModSound::Shutdown();
        AudioMode = 0;
        WriteLog("Deactivating Audio...");
        return 1;
    }
    if (name == "fmod") {
        AudioMode = 2;
        WriteLog("Initializing FMod 3.7.5...");
        if (FModSound::Init() == 1) {
            WriteLog("...ready.");
            return 1;
        }
        WriteLog("...FAILED!");
        // Why, in words: no sound card, a refused mixer mode, a bad output type.
        if (*FSOUND_GetErrorReason() != '\0') WriteLog(std::string("  ") + FSOUND_GetErrorReason());
        SetDriver("None", {});
        return 0;
    }
    if (AudioMode == 2) FModSound::Shutdown();
    AudioMode = 1;
    WriteLog("AudioDriver: " + name);
    // Its answer does not change the mode: without a sound device every load
    // fails and the game runs silent, and the log says why.
    if (!Sonomix::SelectDriver(name)) WriteLog("  Sound is off: " + Sonomix::LastError());
    return 1;
}
