// The world as a whole: its reset, the background lists, and the counts the
// debug overlay shows.
#pragma once

#include <cstdint>

#include "gui/GUI.h"

// The stars of the last SetupBackgroundLayers.
extern int32_t BackgroundStarCount;

// Removes every world object, empties every world list, update grid and
// counter, the sector grid and the largest collision radii, starts the
// creation numbers again at 0 and stops all sound effects. Cameras, players
// and the type tables stay.
void ClearWorld();

// Builds the static background layers of the world (one per parallax image of
// the data and the star layers, which share starCount stars).
void SetupBackgroundLayers(int32_t starCount);

// What the debug overlay shows of the world.
struct WorldCounts {
    int32_t ActiveObjects = 0, AllObjects = 0;
    int32_t DrawnBGObjects = 0, AllBGObjects = 0;
    int32_t ActiveFx = 0, AllFx = 0;
    int32_t ActiveEmitters = 0, AllEmitters = 0;
    int32_t LiveParticles = 0;
};
WorldCounts GetWorldCounts();

// Removes every player and then every camera.
void RemoveAllPlayersAndCameras();
