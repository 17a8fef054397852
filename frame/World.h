// The world as a whole: its reset, the counts the debug overlay shows, and
// the steps of the kinds the objects below run (the world update itself is
// GameObject::UpdateAll, defined in frame/WorldUpdate.cpp).
#pragma once

#include <cstdint>

// Removes every world object and every effect (their particles first),
// empties every world, background, area and effect list, update grid and
// counter, the sector grid and the largest collision radii, starts the
// creation numbers again at 0 and stops all sound effects. Cameras, players
// and the type tables stay.
void ClearWorld();

// What the debug overlay shows of the world.
struct WorldCounts {
    int32_t ActiveObjects = 0, AllObjects = 0;
    int32_t DrawnBGObjects = 0, AllBGObjects = 0;
    int32_t ActiveFx = 0, AllFx = 0;
    int32_t ActiveEmitters = 0, AllEmitters = 0;
    int32_t LiveParticles = 0;
    int32_t AllAreas = 0, ActiveAreas = 0;
};
WorldCounts GetWorldCounts();

// Removes every player and then every camera.
void RemoveAllPlayersAndCameras();

// Registers with the objects the steps of the kinds above them: where the
// rectangle queries find each kind (and the ships' active list and extent the
// shots search), what a change of control tells a sector, and the ship a shot
// of a ship type turns into. The program and the test programs call it at
// start-up.
void RegisterWorldFrame();
