// Turret types: the turrets that ship types mount, with their weapon nodes.
// `Turret` (weapons/) derives from TurretTypes.
#pragma once

#include "types/TypeTable.h"

struct TurretRow : TypeRow {};

class TurretTypes : public TypeTable<TurretRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};
