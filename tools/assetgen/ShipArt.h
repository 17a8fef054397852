// The ships' pictures and sounds: the light fighter and the freighter as seen
// from above (nose along +x), their scanner and offer pictures, and the engine hum.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/ship-fighter.png") and its bytes.
std::vector<std::pair<std::string, std::string>> ShipAssets();
