#pragma once
// Old-style particle definitions of ship tables ("$Impact Spew:", "$Damage Spew:", ...): a handful
// of numbers read at the cursor and turned into an ordinary particle effect, so the rest of the
// engine only ever sees effect handles.

#include "particle/ParticleHandles.h"
#include "ship/ship_default_effects.h"
#include "utils/RandomRange.h"

struct ship_info;

// Reads "+Max particles:" to "+Normal Variance:" at the cursor (each optional, maximum before
// minimum), repairs bad numbers with table warnings naming the purpose word and the class, and
// builds the effect. kind: 0 damage spew, 1 split spew, 2 any other.
particle::ParticleEffectHandle ship_info_parse_legacy_particles(const ship_info& sip, int kind, const char* purpose,
	float scale, int bitmap, float velocity_inherit, bool normal_direction);

// Builds and registers the effect of an old-style definition; the invalid handle on the
// stand-alone server, which has no particles.
particle::ParticleEffectHandle ship_legacy_particle_effect_create(int kind, float scale, int bitmap,
	const RandomRange& count, const RandomRange& radius, const RandomRange& lifetime, const RandomRange& velocity,
	float normal_variance, bool normal_direction, float velocity_inherit);

// The same from plain numbers, each pair a uniform range from its minimum to its maximum.
particle::ParticleEffectHandle ship_legacy_particle_effect_from_numbers(int kind, int max_count, int min_count,
	float max_radius, float min_radius, float max_lifetime, float min_lifetime, float max_velocity,
	float min_velocity, float normal_variance, float scale, int bitmap, float velocity_inherit,
	bool normal_direction);

// The index in Curves of one of the built-in curves the conversions use (";ShipParticleSplitLifetime",
// ";ShipParticleSplitRadius", ";ShipParticleSplitVelocity", ";ShipParticleDamageSpew",
// ";ShipParticleThruster", ";ShipShieldParticles"), appended the first time it is asked for;
// -1 for any other name.
int ship_legacy_particle_curve(const char* name);

// The bitmap handle the particle system loaded for an old-style bitmap choice.
int ship_legacy_particle_bitmap_handle(ship_legacy_particle_bitmap bitmap);

// The provider that makes the built-in effects for real.
class ship_legacy_particle_effects : public ship_default_effects_provider {
  public:
	particle::ParticleEffectHandle make_effect(const ship_legacy_particle_def& def) override;
};
