// The MAP block: builds the world (players, cameras, background, effects,
// areas) from text, line by line, and links the references between the
// objects when "[/MAP]" is reached. The gamedata reader hands it every line of
// a MAP block, the end line included, and then asks for the linking.
#pragma once

#include <cstdint>
#include <string>

#include "maps/MapReadState.h"

// Interprets one line of a MAP block (comment cut, trimmed, never empty):
// depth is the include depth of the file, for the log's indentation; primary
// is set when the map is read by LoadMap. Always 1.
uint8_t ParseMapLine(const std::string& line, MapReadState& state, int32_t depth, uint8_t primary);

// Turns every reference text the block's objects hold into a reference to a
// live object, warns about those that name nothing, lets loaded objects take
// the place of the default ones of the same node, and forgets the IDs.
void LinkMapReferences(int32_t depth, MapReadState& state);

// Set while a savegame's content pass runs: the linking restores its landed
// ships as they were saved.
void SetMapSaveGameLoad(bool saveGame);
bool IsMapSaveGameLoad();

// Benchmark-only: with true every reference walks its searched list from the
// front, as the linking's rules describe it, instead of the lists' ID indexes;
// both give the same world. MapReaderBench measures what the indexes save.
void SetMapLinkingLinearSearch(bool linear);
