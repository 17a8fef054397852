// Every setting is a value named by its key, grouped by where it is set:
// "system.ini" (System), the GENERAL block (General), the STYLE block (Style).
// Defaults come from SetDefaultSettings; the files and blocks write over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SystemSettings {
    uint8_t DebugText = 0;
    uint8_t ShowFPS = 0;
    uint8_t DebugFuncs = 0;
    uint8_t NoMusic = 0;
    int32_t GfxWidth = 0;
    int32_t GfxHeight = 0;
    int32_t GfxDepth = 32;
    int32_t GfxFreq = 60;
    int32_t GfxVirtualWidth = 800;
    int32_t GfxVirtualHeight = 600;
    int32_t GlobalFlipMode = -1;
    uint8_t StrictIni = 2;
    uint8_t AllowFloatPixels = 0;
    uint8_t AllowAlphaChannel = 0;
    int32_t AngleStep = 0;
    uint8_t ForceOpenGL = 0;
    std::string AudioDriver = "Sonomix";
    std::vector<int32_t> AudioDriverParams;
    uint8_t DeacFiltering = 0;
    int32_t CommodityGridSize = 1500;
    int32_t ProjectileGridSize = 1500;
    int32_t ShipGridSize = 1500;
    int32_t CommoditySectDefObjNum = 20;
    int32_t ProjectileSectDefObjNum = 25;
    int32_t ShipSectDefObjNum = 15;
};
extern SystemSettings System;

// The GENERAL settings; the full catalogue joins here as it is built.
struct GeneralSettings {
    float GameSpeed = 0.07f;
    float SlowMotion = 1.0f;
    int32_t KeyTimedSensibility = 250;
};
extern GeneralSettings General;
