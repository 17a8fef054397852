// The catalogues of settings: for every key of "system.ini" and of the GENERAL
// block, the form its value takes, the field that holds it and its built-in
// default. SetDefaultSettings, the "system.ini" reader and the GENERAL block
// parser all read these tables, so a key is described exactly once.
#pragma once

#include "core/Settings.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

enum class SettingForm : uint8_t {
    Integer,       // signed 32 bits
    Byte,          // the low 8 bits of the integer read
    Real,          // 32-bit float
    Int64,         // a 64-bit mask
    Folder,        // text that ends with "/" once a block set it
    ScenarioName,  // a scenario's name, "" for none
    Image,         // a loaded image or none
    ImageList,     // images, entries may be none
    RealList,      // 32-bit reals
    Sound,         // a loaded sound resource or none
    Colour,        // red, green, blue bytes
    FloatTextType, // float-text type index + 1, 0 = none
    Cutscene,      // cutscene index + 1, 0 = none
    Fraction,      // fraction index, 0 = the first
    RadarRange,    // signed 32 bits, at most 46340
    AudioDriver,   // a driver name, then its integer parameters
    KeyList,       // one key code per key action
    SongList,      // held by the music manager, one value per song
};

using SettingTarget =
    std::variant<std::monostate, int32_t*, uint8_t*, float*, int64_t*, std::string*, ImageRef*,
                 std::vector<ImageRef>*, std::vector<float>*, SoundRef*, RGBColour*, std::vector<int32_t>*>;

struct SettingEntry {
    std::string_view Key;
    SettingForm Form;
    SettingTarget Target;
    // The built-in default as the data would write it ("" for none or empty);
    // nullopt: no default, the setting keeps the last value a file gave it.
    std::optional<std::string_view> Default;
};

// The 24 keys of "system.ini", in the order the reader tests them.
const std::vector<SettingEntry>& SystemCatalogue();
// The keys of the GENERAL block with the two sub-lists at the end.
const std::vector<SettingEntry>& GeneralCatalogue();

// The entry whose key equals key without regard to ASCII case; nullptr when none.
const SettingEntry* FindSetting(const std::vector<SettingEntry>& catalogue, std::string_view key);

// Puts the entry's built-in default in place; a setting without one is left alone.
void ApplyDefault(const SettingEntry& entry);

// Stores a value of a number form (integer, byte, real, 64-bit, float-text type,
// cutscene, fraction and radar range as plain integers) read with the data's
// conversion rules; false for the forms that need loading or lookups.
bool StoreNumberValue(const SettingEntry& entry, std::string_view value);
