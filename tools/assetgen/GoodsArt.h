// The pictures and sounds of the sample game's commodities: for every good,
// item and ammunition its cargo icon, its trade panel picture and its look
// floating in space; the use-mode switch and reload sounds.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/..." or "Sfx/...") and its bytes.
std::vector<std::pair<std::string, std::string>> GoodsAssets();
