// The pictures and the sound of the sample game's intro cutscene: a star
// field that tiles seamlessly, the title card, and a two-tone chime.
#pragma once

#include "platform/Font.h"

#include <string>
#include <vector>

struct GeneratedFile {
    // File name below the game's image folder, or its sound folder when IsSound.
    std::string Name;
    bool IsSound = false;
    std::string Bytes;
};

// The intro's files; the title is set in titleFont, its subtitle in subtitleFont.
std::vector<GeneratedFile> MakeIntroAssets(const TImageFont& titleFont, const TImageFont& subtitleFont);
