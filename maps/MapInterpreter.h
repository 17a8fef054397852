// The MAP block: builds the world (sectors, stations, ships, players, cameras,
// effects) from text, line by line, and links the references between the
// objects when "[/MAP]" is reached. The reader hands it every line of a MAP
// block, the end line included, and then asks for the linking.
#pragma once

#include <cstdint>
#include <string>

#include "types/TypeTable.h"

// What the MAP interpreter keeps between the lines of one file: the objects under
// construction, its counters and flags, and the particle emitters the file created
// (resolved by the linking). Created empty when the reader opens a file and
// dropped with it; the reader itself never looks inside.
struct MapWorkingSet {};

// Interprets one line of a MAP block. currentRow is the interpreter's own variable.
uint8_t ParseMapLine(const std::string& line, int32_t& currentRow, int32_t depth, ParserVars& vars,
                     MapWorkingSet& work, uint8_t primaryLoad);

// Resolves the references the block's objects were given as IDs, then forgets the IDs.
void LinkMapReferences(int32_t depth, MapWorkingSet& work);
