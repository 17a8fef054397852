// Armor types: the kinds of armor that warheads and hits are weighed against.
#pragma once

#include "types/TypeTable.h"

struct ArmorTypeRow : TypeRow {
    std::string Name;
};

class ArmorTypes : public TypeTable<ArmorTypeRow> {
  public:
};

// A table without instances: the class answers to its own name.
using ArmorType = ArmorTypes;
