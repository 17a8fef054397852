// The start every world benchmark's scene shares: default settings, no data,
// an empty world without players or cameras, frame 0 at the tuned speed, and
// the random sequence from the scene's own seed, so each run draws the same.
#pragma once

#include "core/Log.h"
#include "core/Random.h"
#include "frame/World.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"

#include <cstdint>

inline void ResetBenchScene(int32_t seed) {
    SetDefaultSettings();
    ResetData();
    ClearWorld();
    RemoveAllPlayersAndCameras();
    fTimeMult = 1;
    FrameNumber = 0;
    SeedRnd(seed);
}
