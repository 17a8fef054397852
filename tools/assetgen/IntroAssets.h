// The pictures and sounds of the sample game's cutscenes: the intro's star
// field that tiles seamlessly, its title card and two-tone chime; the
// exchange's welcome card and its three-note chime.
#pragma once

#include "platform/Font.h"

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/intro-stars.png") and its
// bytes; the title is set in titleFont, its subtitle in subtitleFont.
std::vector<std::pair<std::string, std::string>> IntroAssets(const TImageFont& titleFont,
                                                             const TImageFont& subtitleFont);

// The welcome card ("Gfx/welcome-card.png": the station's name set in
// headingFont, the rest in smallFont) and its chime ("Sfx/welcome-chime.wav").
std::vector<std::pair<std::string, std::string>> WelcomeAssets(const TImageFont& headingFont,
                                                               const TImageFont& smallFont);
