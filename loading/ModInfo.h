// A mod: a folder that holds "modinfo.ini" (the game folder itself, and every
// folder below "MODS/"). It names its data paths, its base mods and its
// graphics, audio and grid options; mods are scanned once at start-up and live
// for the whole run. Also the mod's options file with the three volume factors,
// and the activation that loads a mod's data (loading/ModActivation.cpp).
#pragma once

#include "core/Settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ScenInfo;

class ModInfo {
  public:
    // Empty for the game folder, else "MODS/" + the folder's name + "/"; every
    // path of the mod starts with it.
    std::string ModFolder;
    std::string GamedataPath; // each path below ModFolder ends with "/"
    std::string GfxPath;
    std::string SfxPath;
    std::string ScenarioPath;
    std::string ModName;
    std::string AuthorName;
    std::vector<std::string> ModBase; // names of the mods activated before this one
    std::string OptionsFile;
    ImageRef TitleImage;
    std::vector<std::shared_ptr<ScenInfo>> ScenarioList;
    // Options a mod may set; the rest keep the values the defaults and
    // "system.ini" gave at scan time.
    int32_t GfxVirtualWidth = 0;
    int32_t GfxVirtualHeight = 0;
    int32_t GfxDepth = 0;
    int32_t GfxFreq = 0;
    int32_t GfxWidth = 0;
    int32_t GfxHeight = 0;
    int32_t GlobalFlipMode = 0;
    int32_t AngleStep = 0;
    uint8_t AllowFloatPixels = 0;
    uint8_t AllowAlphaChannel = 0;
    uint8_t ForceOpenGL = 0;
    uint8_t DeacFiltering = 0;
    uint8_t ImportScenarios = 0;
    std::string AudioDriver;
    std::vector<int32_t> AudioDriverParams;
    int32_t CommodityGridSize = 0;
    int32_t ProjectileGridSize = 0;
    int32_t ShipGridSize = 0;
    int32_t CommoditySectDefObjNum = 0;
    int32_t ProjectileSectDefObjNum = 0;
    int32_t ShipSectDefObjNum = 0;

    // The game folder, then every folder of "MODS/" (in name order), then each
    // mod's imports of its bases' scenarios. Always 1.
    static uint8_t ScanMods();
    // Reads folder + "modinfo.ini" into a new mod at the end of ModList and
    // scans its scenarios; 0 (no log line) when the file cannot be opened.
    static uint8_t LoadModInfo(const std::string& folder);
    // The first mod whose ModName equals name, both trimmed and lower-cased.
    static std::shared_ptr<ModInfo> FindMod(std::string_view name);
    // Appends to mod's scenarios every scenario of other's that mod lacks. 0 when other is null.
    static uint8_t AppendScenariosOf(ModInfo& mod, const ModInfo* other);
    // With ImportScenarios set, the scenarios of every base mod (and of their
    // bases) follow the mod's own. 0 when the flag is not set.
    static uint8_t ImportBaseScenarios(ModInfo& mod);
    // Reads the volume factors from the current mod's options file. 0 when there
    // is no such file; the factors then stay as they are.
    static uint8_t LoadOptions();
    // Rewrites the current mod's options file with exactly the three volume
    // factors. The old file stays whole when the new one cannot be written.
    static uint8_t SaveOptions();

    // The window size this mod's activation opens the display at: GfxWidth x
    // GfxHeight, or the virtual size when they are not set (below 1), rather
    // than a window of 0 x 0; false in that second case.
    bool DisplaySize(int32_t& width, int32_t& height) const;

    // Activates a mod (null: the first of ModList) in its menu phase (0) or game
    // phase (1): base mods first, every data file in the registration pass and
    // then the content pass. asBase, nested and quiet as the callers' table
    // gives them; 0 only when no mod exists.
    static uint8_t Load(std::shared_ptr<ModInfo> mod, uint8_t asBase, uint8_t phase, uint8_t nested,
                        uint8_t pass, uint8_t quiet);
};

// Every mod in scan order; empty until the scan found a first mod.
extern std::vector<std::shared_ptr<ModInfo>> ModList;
// The mod whose folder and GamedataPath resolve every relative data path.
extern std::shared_ptr<ModInfo> CurrentMod;
// Lets the floors below find the current mod's images, fonts and sounds: sets
// the resource folder provider of the gamedata dialect. Once at start-up.
void RegisterCurrentModFolders();

// Lines the content passes of the last activation or map load read in total;
// the loading state reports it when it is left.
extern int32_t GamedataLinesInterpreted;
