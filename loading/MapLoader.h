// Loading map files and savegames: both are files of the gamedata dialect with
// a MAP block, read in the registration pass and then the content pass.
#pragma once

#include <cstdint>
#include <string>

// The registration pass over a map file. With absolute 0 the name is below the
// current mod's folder and GamedataPath. 1 when the file was read; a missing
// file is logged as a warning and gives 0; an empty path is refused before
// anything is logged.
uint8_t PreLoadMap(const std::string& file, int32_t depth, uint8_t absolute);
// The content pass over a map file, as PreLoadMap; resets the frame timer after a successful read.
uint8_t LoadMap(const std::string& file, int32_t depth, uint8_t absolute);
// Loads a savegame of the current mod's SaveGameFolder inside the loading state
// and enters the game state; the result of the registration pass. A file that
// cannot be read or holds no whole MAP block is refused with a warning and 0
// before the loading state is entered, so the running game stays as it was.
uint8_t LoadGame(const std::string& file, int32_t depth);
// The title of a savegame: the value of its first "[SAVEGAME=...]" header
// line, "Unnamed" without one, "" when the file cannot be read. The path is
// used as given; flag changes nothing.
std::string GetSaveGameName(const std::string& path, uint8_t flag);
// Whether the world was last loaded from a savegame and not yet prepared; the
// world's preparation asks once (the answer is cleared), and keeps what the
// savegame restored instead of making it afresh.
bool TakeSaveGameLoaded();
// 1 when the file holds a SAVEGAME header line (the test GetSaveGameName
// makes), 0 when it holds none or cannot be read.
uint8_t IsSaveGameFile(const std::string& path);
