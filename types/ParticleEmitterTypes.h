// Particle emitter types: what an effect emits, step by step.
// `ParticleEmitter` (world/) derives from ParticleEmitterTypes.
#pragma once

#include "types/TypeTable.h"

struct ParticleEmitterRow : TypeRow {};

class ParticleEmitterTypes : public TypeTable<ParticleEmitterRow> {
  public:
};
