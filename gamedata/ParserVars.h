// The reader's variables that parsers keep between lines.
#pragma once

#include <array>
#include <cstdint>

// List states and indices of one file: shared by every block of the file and
// never reset at a block header, so a parser must check every index it is handed.
struct ParserVars {
    uint8_t SubState = 0;  // which list the next line belongs to (0: the type itself)
    int32_t SubIndex = 0;  // the open record of the outer list
    uint8_t SubState2 = 0; // the same for a nested list
    int32_t SubIndex2 = 0;
    uint8_t SubState3 = 0; // a third level
    int32_t SubIndex3 = 0; // a spare index
};

// The key-seen flags of one block kind (STYLE has the most: 29).
using KeySeenFlags = std::array<uint8_t, 29>;
