// Which audio back end plays the game's sounds: none, the platform's audio
// module ("Sonomix"), or the FMOD-style library. Chosen by the "AudioDriver"
// setting when a mod is activated; every sound load follows the mode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 0 no audio (at start), 1 the platform's audio module, 2 FMOD.
extern int32_t AudioMode;
// The active driver's four parameters (empty until the first selection):
// 0: songs as FMOD music when 1; 1: FMOD mixer flags (1 tries 512 first, 0 none,
// other values fail); 2: FMOD output type (-2 and -3 leave it unset);
// 3: clearing the caches restarts FMOD when 0.
extern std::vector<int32_t> AudioParams;

class CustomAudioDriver {
  public:
    // "None" and "FMod" always exist; other names when the platform has such a
    // driver. Blanks around the name and letter case do not matter.
    static uint8_t DriverExists(std::string_view name);
    // Selects the mode for the driver name with its parameters (missing ones 0,
    // more than four dropped). 0 for an unknown name (nothing changes) or when
    // FMOD cannot start (audio is then off).
    static uint8_t SetDriver(std::string_view name, const std::vector<int32_t>& params);
};
