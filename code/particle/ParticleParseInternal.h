#pragma once
// Key readers that the modern and the legacy entry forms share.

#include "particle/ParticleEffect.h"

namespace particle {

void particle_parse_bitmaps(ParticleEffect& effect);
void particle_parse_rotation(ParticleEffect& effect, const char* key);
void particle_parse_lifetime(ParticleEffect& effect);
void particle_parse_parenting(ParticleEffect& effect);
void particle_parse_duration_and_delay(ParticleEffect& effect);
void particle_parse_direction(ParticleEffect& effect);
void particle_parse_spawns_per_second(const char* key, RandomRange& range);
// The body of a particle table whose text is already loaded; a failure logs under the file name.
void particle_parse_table_text(const char* filename);

} // namespace particle
