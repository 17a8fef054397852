// A scenario: a folder inside a mod's scenario folder that holds "sceninfo.ini",
// naming the map file that builds its world. Scenarios are scanned with their
// mod and live for the whole run; a new game loads the start scenario, the
// in-game menu can restart the current or the start scenario.
#pragma once

#include "core/Settings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class ModInfo;

class ScenInfo {
  public:
    std::string ScenFile; // the map file: the scenario folder + the "ScenFile" value
    std::string ScenName;
    std::string AuthorName;
    ImageRef TitleImage;

    // Clears the world, the GUI, players and cameras, and forgets the current scenario. 1.
    static uint8_t Unload();
    // No current scenario or map file any more. 1.
    static uint8_t ForgetCurrent();
    // The registration pass of the scenario's map (null: the current mod's
    // first scenario); 1 when it ran, and the scenario is then current.
    static uint8_t PreLoadScenario(std::shared_ptr<ScenInfo> scenario);
    // The content pass of the map; with the sector simulation on, the grid is
    // cleared before and created after when the map did not create it.
    static uint8_t LoadScenario(std::shared_ptr<ScenInfo> scenario);
    // Rebuilds the world of the current scenario (not its game data); 0 without one.
    static uint8_t ReloadCurrentScenario();
    // Rebuilds the world of StartScenario; 0 when the current mod has no such scenario.
    static uint8_t ReloadStartScenario();
    // Every sub-folder of the mod's scenario folder with a "sceninfo.ini" (null mod: the current one).
    static uint8_t ScanScenarios(ModInfo* mod);
    // Reads folder + "sceninfo.ini" into a new scenario of the mod; 0 when it cannot be opened.
    static uint8_t LoadScenInfo(const std::string& folder, ModInfo* mod);
    // The first scenario of the mod whose ScenName equals name, both trimmed and lower-cased.
    static std::shared_ptr<ScenInfo> Find(std::string_view name, ModInfo* mod);
};

// The scenario whose map was last preloaded or loaded; null after an unload.
extern std::shared_ptr<ScenInfo> CurrentScenario;
// The map file last given to the map loader; empty after an unload.
extern std::string CurrentMapFile;

// Loads the title image of a mod or scenario at once, with the image flags now
// in force and its handle in the middle; none when it cannot be loaded.
ImageRef LoadTitleImage(const std::string& path);
