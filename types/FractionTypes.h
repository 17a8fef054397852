// Fractions: who attacks whom, radar colours, ranks and the music of a dominated sector.
#pragma once

#include "types/TypeTable.h"

struct FractionRow : TypeRow {
    // Radar colours (red, green, blue, alpha), zero in a new row.
    std::array<uint8_t, 4> ClrRadarShip{}, ClrRadarStat{}, ClrRadarCom{}, ClrRadarProj{};
    std::array<uint8_t, 4> ClrRadarShipFlicker{}, ClrRadarStatFlicker{}, ClrRadarComFlicker{},
        ClrRadarProjFlicker{};
    // Music flags of a sector this fraction dominates; all bits set means none.
    uint64_t SectorDominationMusicFlags = ~uint64_t{0};
};

class FractionTypes : public TypeTable<FractionRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};

// A table without instances: the class answers to its own name.
using Fraction = FractionTypes;
