// The ships' pictures and sounds: the light fighter, the freighter and the ore
// rock as seen from above (nose up, the heading of angle 0), their scanner and offer pictures, the
// engine hum and the knock of hulls meeting.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Each file's path below the game folder ("Gfx/ship-fighter.png") and its bytes.
std::vector<std::pair<std::string, std::string>> ShipAssets();
