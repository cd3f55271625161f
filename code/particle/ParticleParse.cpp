#include "particle/ParticleParse.h"

#include "parse/parselo.h"

namespace particle {

ParticleEffectHandle particle_parse_effect_name(const char* context)
{
	ZRK_string name;
	stuff_string(name, F_NAME);
	ParticleManager* manager = ParticleManager::get();
	const ParticleEffectHandle handle = manager != nullptr ? manager->getEffectByName(name) : ParticleEffectHandle();
	if (!handle.isValid()) {
		error_display(0, "Unknown particle effect name '%s' encountered while parsing '%s'!", name.c_str(),
			context != nullptr ? context : "");
	}
	return handle;
}

} // namespace particle
