// Hit types: the damage a collision does to each armor type.
#pragma once

#include "types/TypeTable.h"

struct HitTypeRow : TypeRow {};

class HitTypes : public TypeTable<HitTypeRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};

// A table without instances: the class answers to its own name.
using HitType = HitTypes;
