// The pictures and the sound of the sample game's intro cutscene: a star
// field that tiles seamlessly, the title card, and a two-tone chime.
#pragma once

#include "platform/Font.h"

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/intro-stars.png") and its
// bytes; the title is set in titleFont, its subtitle in subtitleFont.
std::vector<std::pair<std::string, std::string>> IntroAssets(const TImageFont& titleFont,
                                                             const TImageFont& subtitleFont);
