// The weapons' pictures and sounds: the shots (bolt, missile, fragment), the
// point-defence turret, the weapon panel's group pictures, and the sounds of
// flight, hits and turning.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/bolt.png") and its bytes.
std::vector<std::pair<std::string, std::string>> WeaponAssets();
