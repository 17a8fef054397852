#include "loading/MapLoader.h"

#include "core/GameState.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "gamedata/GamedataLog.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "platform/Files.h"

#include <iostream>

namespace {
std::string ModDataFolder() {
    return CurrentMod ? CurrentMod->ModFolder + CurrentMod->GamedataPath : std::string();
}

// Both passes share the frame: the log lines, the caption and the map file.
bool StartMapPass(std::string& file, int32_t depth, uint8_t absolute, const char* verb, const char* refusal) {
    if (Trim(file).empty()) {
        // A programming slip of a caller, not a data problem: the debug channel.
        std::cerr << refusal << '\n';
        return false;
    }
    if (absolute == 0) file = ModDataFolder() + file;
    const std::string text = std::string(verb) + " Map '" + file + "'";
    WriteLog(" ");
    WriteLog(RepeatString(" ", depth) + text);
    LoadingCaption = text;
    CurrentMapFile = file;
    return true;
}
} // namespace

uint8_t PreLoadMap(const std::string& name, int32_t depth, uint8_t absolute) {
    std::string file = name;
    if (!StartMapPass(file, depth, absolute, "PreLoading", "Can't preload Map without a filename..."))
        return 0;
    if (PreLoadGameData(file, depth, 1) == 0) {
        WriteLog(RepeatString(".", depth + 2) + "WARNING: Can't preload Map. File not found.");
        GamedataWarning();
        return 0;
    }
    return 1;
}

uint8_t LoadMap(const std::string& name, int32_t depth, uint8_t absolute) {
    std::string file = name;
    if (!StartMapPass(file, depth, absolute, "Loading", "Can't load Map without a filename...")) return 0;
    if (LoadGameData(file, depth, 1, 1) == 0) {
        WriteLog(RepeatString(".", depth + 2) + "WARNING: Can't load Map. File not found.");
        GamedataWarning();
        return 0;
    }
    ResetFrameTimer();
    return 1;
}

uint8_t LoadGame(const std::string& file, int32_t depth) {
    WriteLog(RepeatString(" ", depth) + "LoadGame(" + ModDataFolder() + General.SaveGameFolder + file + ")");
    GameState::SetState(GameState::Loading);
    GamedataLinesDone = 0;
    GamedataLinesTotal = 0;
    const uint8_t result = PreLoadMap(General.SaveGameFolder + file, depth + 1, 0);
    LoadMap(General.SaveGameFolder + file, depth + 1, 0);
    GameState::SetState(GameState::Game);
    return result;
}

std::string GetSaveGameName(const std::string& path, uint8_t /*flag*/) {
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, lines)) return "";
    for (const std::string& raw : lines) {
        std::string line = Trim(raw);
        line = Trim(line.substr(0, line.find(';')));
        // The brackets of a header, whatever the two characters are.
        line = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
        if (ToLower(Trim(line.substr(0, line.find('=')))) == "savegame") return Trim(GetField(line, 2, "="));
    }
    return "Unnamed";
}
