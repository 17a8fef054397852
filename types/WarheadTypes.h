// Warhead types: the damage a projectile does to each armor type.
#pragma once

#include "types/TypeTable.h"

struct WarheadTypeRow : TypeRow {};

class WarheadTypes : public TypeTable<WarheadTypeRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};

// A table without instances: the class answers to its own name.
using WarheadType = WarheadTypes;
