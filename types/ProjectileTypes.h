// Projectile types: movement, warheads and effects of every shot.
// `Projectile` (weapons/) derives from ProjectileTypes.
#pragma once

#include "types/TypeTable.h"

#include <cstdint>

struct ProjectileRow : TypeRow {
    // Collision shape type index + 1; 0 = no shape.
    int32_t ColShape = 0;
};

class ProjectileTypes : public TypeTable<ProjectileRow> {
  public:
};
