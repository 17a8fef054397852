// Reputation types: the standings a player earns with each fraction.
#pragma once

#include "types/TypeTable.h"

struct ReputationRow : TypeRow {};

class ReputationTypes : public TypeTable<ReputationRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};

// A table without instances: the class answers to its own name.
using Reputation = ReputationTypes;
