// The savegame's MAP block content: every saved object numbered with an
// object ID, then written as the sections the MAP interpreter reads back into
// the same object in the same state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Gives every object a savegame can refer to an ID "obj" + number, counted
// from 0: the world objects in list order (a station followed by its landed
// ships with their turrets and emitters, a ship by its turrets and their
// emitters, each object by its own emitters), then the free emitters, the
// cameras and the players. Objects flagged removed get none. The IDs stay.
void NumberSaveGameObjects();

// Appends the object sections, in their order, each line ending in CR LF:
// sector grid, ships (in space, then landed), stations, floating goods,
// shots, background objects, areas, effect carriers, emitters, cameras,
// players. Reads the IDs the numbering gave; changes nothing in the world.
void WriteSaveGameSections(std::string& out);

// Benchmark-only: with true each reference's ID is found by a walk over the
// numbered objects instead of being read from the object, as a writer
// without stored IDs would; both give the same text.
void SetSaveGameWriterLinearSearch(bool linear);

// Benchmark-only: while a record is set, every reference the writer looks up
// is appended to it (nullptr stops recording); and the number of those
// things the numbering gave an ID, found the way the writer finds them.
void RecordSaveGameWriterLookups(std::vector<const void*>* record);
size_t CountNumberedForSaveGame(const std::vector<const void*>& things);
