// Particle types: the picture steps of one particle.
// `Particle` (world/) derives from ParticleTypes.
#pragma once

#include "types/TypeTable.h"

struct ParticleRow : TypeRow {};

class ParticleTypes : public TypeTable<ParticleRow> {
  public:
};
