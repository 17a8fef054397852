// The pictures of the sample game's effects: the particle sprites (a spark, a
// puff of smoke, a glow) and the drifting rock of the background. The bang of
// an explosion is the weapons' (WeaponArt.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/spark.png") and its bytes.
std::vector<std::pair<std::string, std::string>> EffectAssets();
