#include "loading/MapLoader.h"

#include "core/GameState.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "gamedata/GamedataLog.h"
#include "gamedata/IniLine.h"
#include "loading/GamedataReader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "maps/MapInterpreter.h"
#include "platform/Files.h"

#include <iostream>

namespace {
bool saveGameLoaded = false;

std::string ModDataFolder() {
    return CurrentMod ? CurrentMod->ModFolder + CurrentMod->GamedataPath : std::string();
}

// Both passes share the frame: the path, the log lines, the caption and the map file.
bool StartMapPass(std::string& file, int32_t depth, uint8_t absolute, const char* verb, const char* refusal) {
    if (absolute == 0) file = ModDataFolder() + file;
    if (Trim(file).empty()) {
        // A programming slip of a caller, not a data problem: the debug channel.
        std::cerr << refusal << '\n';
        return false;
    }
    const std::string text = std::string(verb) + " Map '" + file + "'";
    WriteLog(" ");
    WriteLog(RepeatString(" ", depth) + text);
    LoadingCaption = text;
    CurrentMapFile = file;
    return true;
}

// The search both header queries share: the title of the first SAVEGAME
// header line, or none when the file holds none or cannot be read.
enum class HeaderSearch { Unreadable, NoHeader, Found };
HeaderSearch FindSaveGameHeader(const std::string& path, std::string& title) {
    std::vector<std::string> lines;
    if (!ReadTextFileLines(path, lines)) return HeaderSearch::Unreadable;
    for (const std::string& raw : lines) {
        const std::string line = PrepareIniLine(raw);
        // The brackets of a header, whatever the two characters are.
        const std::string inner = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
        if (!EqualsNoCase(Trim(GetField(inner, 1, "=")), "SAVEGAME")) continue;
        title = Trim(GetField(inner, 2, "="));
        return HeaderSearch::Found;
    }
    return HeaderSearch::NoHeader;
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
    // The world the next preparation finds: the last map read decides.
    saveGameLoaded = IsMapSaveGameLoad();
    if (LoadGameData(file, depth, 1, 1) == 0) {
        WriteLog(RepeatString(".", depth + 2) + "WARNING: Can't load Map. File not found.");
        GamedataWarning();
        return 0;
    }
    ResetFrameTimer();
    return 1;
}

uint8_t LoadGame(const std::string& file, int32_t depth) {
    const std::string relative = General.SaveGameFolder + file;
    WriteLog(RepeatString(" ", depth) + "LoadGame(" + ModDataFolder() + relative + ")");
    // Entering the loading state gives up the running game: a savegame that is
    // missing or cut short (its last line is the map's end line) is refused
    // before, and the game or menu goes on as it was.
    if (HasClosedMapBlock(relative, 0) == 0) {
        WriteLog(RepeatString(".", depth + 3) +
                 "WARNING: Can't load Savegame. File not found or incomplete.");
        GamedataWarning();
        return 0;
    }
    GameState::SetState(GameState::Loading);
    GamedataLinesDone = 0;
    GamedataLinesTotal = 0;
    const uint8_t result = PreLoadMap(relative, depth + 1, 0);
    SetMapSaveGameLoad(true);
    LoadMap(relative, depth + 1, 0);
    SetMapSaveGameLoad(false);
    GameState::SetState(GameState::Game);
    return result;
}

std::string GetSaveGameName(const std::string& path, uint8_t /*flag*/) {
    std::string title;
    switch (FindSaveGameHeader(path, title)) {
    case HeaderSearch::Found:
        return title;
    case HeaderSearch::NoHeader:
        return "Unnamed";
    default:
        return "";
    }
}

bool TakeSaveGameLoaded() {
    const bool was = saveGameLoaded;
    saveGameLoaded = false;
    return was;
}

uint8_t IsSaveGameFile(const std::string& path) {
    std::string title;
    return FindSaveGameHeader(path, title) == HeaderSearch::Found ? 1 : 0;
}
