// Background object types: pictures and emitters drawn behind and before the playing plane.
// `BGObject` (world/) derives from BGObjectTypes.
#pragma once

#include "types/TypeTable.h"

struct BGObjectRow : TypeRow {};

class BGObjectTypes : public TypeTable<BGObjectRow> {
  public:
};
