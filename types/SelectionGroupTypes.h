// Selection groups: the weapon groups a pilot switches between.
#pragma once

#include "types/TypeTable.h"

struct SelectionGroupRow : TypeRow {};

class SelectionGroupTypes : public TypeTable<SelectionGroupRow> {
  public:
    // Brings the columns indexed by other tables' counts to the current counts.
    static uint8_t ResizeCrossTables();
};

// A table without instances: the class answers to its own name.
using SelectionGroup = SelectionGroupTypes;
