#include "maps/MapInterpreter.h"

// The world's objects arrive with their subsystems; until then a MAP block is
// read and passed over, so maps and savegames load without a world.
uint8_t ParseMapLine(const std::string&, int32_t&, int32_t, ParserVars&, MapWorkingSet&, uint8_t) {
    return 1;
}

void LinkMapReferences(int32_t, MapWorkingSet&) {}
