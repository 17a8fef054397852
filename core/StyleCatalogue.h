// The catalogue of STYLE settings: for each of the 212 keys of a STYLE block,
// the form its value takes, the field that holds it and its built-in default.
// SetDefaultSettings and the STYLE block parser both read this one table, so a
// key's form and default are written down once.
#pragma once

#include "core/Settings.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

enum class StyleForm : uint8_t {
    RGB,         // three bytes
    RGBA,        // four bytes, alpha last
    Byte,        // the low 8 bits of the integer read
    Integer,     // signed 32 bits
    RealPair,    // two reals
    Font,        // a file name and a pixel size
    Real,        // 32-bit float
    Sound,       // a loaded sound or none
    WholeReal,   // read as an integer, stored as a real
    Image,       // shared image whose handle goes to its middle
    UniqueImage, // an image of its own, handle left at the corner
};

using StyleTarget = std::variant<RGBColour*, RGBAColour*, uint8_t*, int32_t*, RealPair*, FontRef*, float*,
                                 SoundRef*, ImageRef*>;

struct StyleEntry {
    std::string_view Key;
    StyleForm Form;
    StyleTarget Target;
    // The built-in default as the data would write it ("" for none); nullopt:
    // no default, the setting keeps what an earlier mod's data gave it.
    std::optional<std::string_view> Default;
};

// The 212 keys in the order the parser tests them.
const std::vector<StyleEntry>& StyleCatalogue();

// The entry whose key equals key without regard to ASCII case; nullptr when none.
const StyleEntry* FindStyleSetting(std::string_view key);

// Gives every STYLE setting that has a built-in default its default.
void SetStyleDefaults();

// Stores a value of a number or colour form with the data's conversion rules;
// false for fonts, sounds and images, which need loading.
bool StoreStyleNumber(const StyleEntry& entry, std::string_view value);
