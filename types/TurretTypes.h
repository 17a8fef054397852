// Turret types: the turrets that ship types mount, with their weapon nodes.
// `Turret` (weapons/) derives from TurretTypes.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>

struct TurretRow : TypeRow {
    // 1: a player may switch control from the ship to turrets of this type.
    uint8_t PlayerControllable = 0;
};

class TurretTypes : public TypeTable<TurretRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
