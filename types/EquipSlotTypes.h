// Equipment slot types: what kind of item an equipment slot or weapon node takes.
#pragma once

#include "types/TypeTable.h"

struct EquipSlotTypeRow : TypeRow {
    std::string Name;
};

class EquipSlotTypes : public TypeTable<EquipSlotTypeRow> {
  public:
};

// A table without instances: the class answers to its own name.
using EquipSlotType = EquipSlotTypes;
