// Cutscenes: the scripts the cutscene player runs.
// `Cutscene` (hud/) derives from CutsceneTypes.
#pragma once

#include "types/TypeTable.h"

struct CutsceneRow : TypeRow {};

class CutsceneTypes : public TypeTable<CutsceneRow> {
  public:
};
