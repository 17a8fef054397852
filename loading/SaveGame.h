// Saving the running game: a savegame file of the gamedata dialect that the
// savegame loader reads back into the same world.
#pragma once

#include <cstdint>
#include <string>

// Writes the world into file (a name in the current mod's SaveGameFolder).
// An empty title takes the default: the scenario's name and " - ", or the
// loaded savegame's title up to its last "-", then the date and the time of
// day. The file is built whole in memory and replaces the old one only once
// written, so a failed save keeps the old savegame as it was: 0 and one log
// line. 1 when written.
uint8_t SaveGame(const std::string& file, const std::string& title);

// The title an empty one becomes.
std::string DefaultSaveGameTitle();

// Appends the lines of a gamedata file to out, each cleaned (comment cut,
// trimmed, empty ones left out) and ending in CR LF. mask bit 0 leaves out
// MAP blocks, bit 1 SAVEGAME blocks, with their header and end lines (the
// keys in any letter case). With absolute 0 the path is below the current
// mod's folder and GamedataPath. 1 when the file was read, 0 when out is
// missing or the file cannot be read.
uint8_t CopyIniLines(std::string* out, const std::string& path, int32_t mask, uint8_t absolute);
