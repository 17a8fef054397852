// Projectile types: movement, warheads and effects of every shot.
// `Projectile` (weapons/) derives from ProjectileTypes.
#pragma once

#include "types/TypeTable.h"

struct ProjectileRow : TypeRow {};

class ProjectileTypes : public TypeTable<ProjectileRow> {
  public:
};
