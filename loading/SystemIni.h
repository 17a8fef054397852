// The built-in defaults of every setting and the engine settings file
// "system.ini" in the game folder, read over them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every setting that has a built-in default gets it; the settings without one
// keep their value. Also empties the user-interface texts and resets the key
// bindings. Reads no file, writes no log line. Always 1.
uint8_t SetDefaultSettings();

// Reads "system.ini" over the current settings; a missing file changes
// nothing. Unknown keys are passed over silently. 1 when the file was read.
uint8_t LoadSystemIni();

// Applies an "AudioDriver" value: the first ","-field names the driver; the
// exact value "None" empties the parameters; otherwise the fields from
// firstParamField on (2 in "system.ini", 3 in "modinfo.ini") set the
// parameters, each field growing the list to hold it, until a field is empty.
void ReadAudioDriverValue(std::string_view value, int firstParamField, std::string& driver,
                          std::vector<int32_t>& params);
