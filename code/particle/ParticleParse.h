#pragma once
// Reading a reference to a particle effect from another table.

#include "particle/ParticleManager.h"

namespace particle {

// Reads an effect name at the parse cursor (the rest of the line) and returns its handle; an
// unknown name is a table warning naming the context, and gives the invalid handle.
ParticleEffectHandle particle_parse_effect_name(const char* context);

} // namespace particle
