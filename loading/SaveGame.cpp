/*
 * Builds a savegame as one string and then swaps it in as a file. SaveGame writes a SAVEGAME
 * header, takes over the definition lines of the file the world came from through CopyIniLines,
 * and closes with a MAP block made from the live world. That source is the current scenario's map
 * file or, without a scenario, CurrentMapFile, so these globals must still be set when saving.
 */
#include "loading/SaveGame.h"

#include "core/ColorHelpers.h"
#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "loading/MapLoader.h"
#include "loading/ModInfo.h"
#include "loading/ScenInfo.h"
#include "maps/SaveGameWriter.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "ships/DragState.h"

#include <algorithm>
#include <vector>

namespace {

// Without a current mod the prefix is empty, and the path behind it is used as it stands.
std::string SaveGameModDataFolder() {
    return CurrentMod ? CurrentMod->ModFolder + CurrentMod->GamedataPath : std::string();
}

void Append(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

// The folder and each missing parent, from the top down.
void MakeFolders(const std::string& folder) {
    // Each slash ends one prefix: "mods/x/save/" is tried as "mods/", "mods/x/" and
    // "mods/x/save/". The bare root of an absolute path is passed over.
    for (size_t slash = folder.find('/'); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash + 1);
        if (part == "/" || GetFileType(part) == FileType::Dir) continue;
        MakeGameDirectory(part);
    }
}

} // namespace

std::string DefaultSaveGameTitle() {
    std::string prefix;
    if (CurrentScenario) {
        prefix = CurrentScenario->ScenName + " - ";
    } else {
        // A savegame saved again keeps its name before the date.
        prefix = Trim(ExtractDir(GetSaveGameName(CurrentMapFile, 0), "-")) + " ";
    }
    return prefix + GetDateString() + ", " + CurrentTime().substr(0, 5);
}

uint8_t CopyIniLines(std::string* out, const std::string& path, int32_t mask, uint8_t absolute) {
    if (out == nullptr) return 0;
    const std::string full = absolute == 0 ? SaveGameModDataFolder() + path : path;
    std::vector<std::string> lines;
    if (!ReadTextFileLines(full, lines)) return 0;
    bool inMap = false, inSaveGame = false;
    const bool skipMaps = (mask & 1) != 0, skipSaveGames = (mask & 2) != 0;
    for (const std::string& raw : lines) {
        std::string line = " " + Trim(raw);
        // A line that is all comment, such as "; note", is cut down to a blank here and then
        // skipped as empty.
        line = Trim(line.substr(0, line.find(';')));
        if (line.empty()) continue;
        // Drops the brackets: "[MAP=a.ini]" gives "MAP=a.ini" and the key "MAP", "[/MAP]" gives
        // "/MAP". The size test keeps size() - 2 from wrapping on a one-character line.
        const std::string inner = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
        const std::string key = Trim(GetField(inner, 1, "="));
        if (skipMaps && EqualsNoCase(key, "MAP")) inMap = true;
        if (skipSaveGames && EqualsNoCase(key, "SAVEGAME")) inSaveGame = true;
        // Stands between the two pairs of tests on purpose: a header sets its flag before this
        // line and an end line clears it after, so both are left out with their block.
        if (!inMap && !inSaveGame) Append(*out, line);
        if (skipMaps && EqualsNoCase(key, "/MAP")) inMap = false;
        if (skipSaveGames && EqualsNoCase(key, "/SAVEGAME")) inSaveGame = false;
    }
    return 1;
}

uint8_t SaveGame(const std::string& file, const std::string& title) {
    // Something the mouse holds goes back first, so the file has it where it
    // came from.
    EndDrag();
    const std::string name = title.empty() ? DefaultSaveGameTitle() : title;
    const std::string relative = SaveGameModDataFolder() + General.SaveGameFolder + file;
    WriteLog("SaveGame(" + relative + ")");
    std::string target = relative;
    // MakeFolders splits at "/" only, so backslashes from the settings are turned first.
    std::replace(target.begin(), target.end(), '\\', '/');
    const std::string source = CurrentScenario ? CurrentScenario->ScenFile : CurrentMapFile;

    std::string text;
    Append(text, "[SAVEGAME=" + name + "]");
    Append(text, " [INCLUDE=savegame.ini]");
    Append(text, "[/SAVEGAME]");
    Append(text, "");
    // Read whole before the target is touched: a savegame saved over
    // itself keeps its definition lines.
    CopyIniLines(&text, source, 3, 1);
    Append(text, "");
    Append(text, "[MAP=" + file + "]");
    Append(text, "RESETGAME");
    Append(text, "RESETGUI");
    Append(text, "RESETSYSTEM");
    NumberSaveGameObjects();
    WriteSaveGameSections(text);
    Append(text, "[/MAP]");

    MakeFolders(ExtractDir(target, "/"));
    if (!WriteFileAtomically(target, text)) {
        WriteLog("ERROR: Can't write savegame '" + target + "'. The old savegame is kept.");
        return 0;
    }
    ResetFrameTimer();
    return 1;
}
