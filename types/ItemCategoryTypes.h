// Item categories: names that ship and commodity types sort equipment by.
#pragma once

#include "types/TypeTable.h"

struct ItemCategoryRow : TypeRow {
    std::string Name;
};

class ItemCategoryTypes : public TypeTable<ItemCategoryRow> {
  public:
};

// A table without instances: the class answers to its own name.
using ItemCategory = ItemCategoryTypes;
