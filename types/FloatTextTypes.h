// Float text types: fonts, colours and sounds of the texts that rise over objects.
// Unlike every other table it survives the data reset. `FloatText` (world/) derives from it.
#pragma once

#include "types/TypeTable.h"

struct FloatTextRow : TypeRow {};

class FloatTextTypes : public TypeTable<FloatTextRow> {
  public:
};
