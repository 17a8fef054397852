// The sample game's data files, read as an activation reads them, for the
// benchmarks that fly its ship types.
#pragma once

#include "core/Settings.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ResetData.h"
#include "loading/SystemIni.h"
#include "platform/Files.h"
#include "ships/Ship.h"

#include <filesystem>
#include <memory>

// Points the game folder at the sample, resets settings and tables and reads six data files in two
// passes, returning false if modinfo.ini is absent or the fighter or freighter type is unknown
// afterwards.
inline bool LoadSampleTypes() {
    const std::filesystem::path game = std::filesystem::path(KV_GAME_DIR);
    if (!std::filesystem::is_regular_file(game / "modinfo.ini")) return false;
    SetGameFolder(game.string());
    SetDefaultSettings();
    LoadSystemIni();
    System.StrictIni = 0;
    ResetData();
    // Stays set after the return, unlike the line hook.
    CurrentMod = std::make_shared<ModInfo>();
    CurrentMod->GamedataPath = "Data/";
    SetGamedataLineHook([] {});
    const char* files[] = {"gamedata.ini", "goods.ini",    "effects.ini",
                           "weapons.ini",  "stations.ini", "ships.ini"};
    // The first pass covers all six files before the second begins, so gamedata.ini is loaded with
    // ships.ini already pre-read.
    for (const char* file : files)
        PreLoadGameData(file, 2, 0);
    for (const char* file : files)
        LoadGameData(file, 2, 1, 0);
    SetGamedataLineHook(nullptr);
    return Ship::TypeExists("fighter") == 1 && Ship::TypeExists("freighter") == 1;
}
