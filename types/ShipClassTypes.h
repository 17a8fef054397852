// Ship classes: the class names that ship types belong to.
#pragma once

#include "types/TypeTable.h"

struct ShipClassRow : TypeRow {
    std::string Name;
};

class ShipClassTypes : public TypeTable<ShipClassRow> {
  public:
};

// A table without instances: the class answers to its own name.
using ShipClass = ShipClassTypes;
