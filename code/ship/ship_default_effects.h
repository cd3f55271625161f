#pragma once
// The particle effects every ship class starts with: five old-style particle definitions turned
// into effects the first time a class record is made in a run, then shared by every record.

#include "particle/ParticleHandles.h"

#include <mutex>
#include <vector>

// Which of the built-in effects.
enum class ship_builtin_effect { Impact_spew, Damage_spew, Ship_splitting, Alternate_death, Ship_death, NUM_VALUES };

// The bitmaps an old-style definition may draw with.
enum class ship_legacy_particle_bitmap { Fire, Smoke, Smoke2 };

// An old-style particle definition: ranges as minimum and maximum, the conversion's kind (0 damage
// spew, 1 split spew, 2 other spews), the scale value and whether particles follow the normal.
struct ship_legacy_particle_def {
	int kind = 0;
	int min_count = 0;
	int max_count = 0;
	float min_radius = 0.0f;
	float max_radius = 0.0f;
	float min_lifetime = 0.0f;
	float max_lifetime = 0.0f;
	float min_velocity = 0.0f;
	float max_velocity = 0.0f;
	float normal_variance = 0.0f;
	float scale = 1.0f;
	ship_legacy_particle_bitmap bitmap = ship_legacy_particle_bitmap::Fire;
	float velocity_inherit = 0.0f;
	bool normal_direction = false;
};

// The fixed definition of a built-in effect.
const ship_legacy_particle_def& ship_builtin_effect_definition(ship_builtin_effect which);

// Turns an old-style definition into a registered effect.
class ship_default_effects_provider {
  public:
	virtual ~ship_default_effects_provider() = default;
	virtual particle::ParticleEffectHandle make_effect(const ship_legacy_particle_def& def) = 0;
};

// The five built-in effects of one run: each is made through the provider the first time it is
// asked for, under its own one-time guard, so records made on several threads at once still make
// each effect once.
class ship_builtin_effects {
  public:
	explicit ship_builtin_effects(ship_default_effects_provider& provider) : m_provider(provider) {}
	ship_builtin_effects(const ship_builtin_effects&) = delete;
	ship_builtin_effects& operator=(const ship_builtin_effects&) = delete;

	particle::ParticleEffectHandle get(ship_builtin_effect which);

  private:
	static constexpr int COUNT = static_cast<int>(ship_builtin_effect::NUM_VALUES);
	ship_default_effects_provider& m_provider;
	std::once_flag m_once[COUNT];
	particle::ParticleEffectHandle m_handles[COUNT] = {
		particle::ParticleEffectHandle::invalid(), particle::ParticleEffectHandle::invalid(),
		particle::ParticleEffectHandle::invalid(), particle::ParticleEffectHandle::invalid(),
		particle::ParticleEffectHandle::invalid()};
};

// The run's built-in effects, which new class records take.
ship_builtin_effects& ship_builtin_effects_of_run();

// A recording provider for tests: it keeps the definitions it was asked for and hands out no
// effect.
class ship_default_effects_stand_in : public ship_default_effects_provider {
  public:
	particle::ParticleEffectHandle make_effect(const ship_legacy_particle_def& def) override;
	// The definitions asked for so far, in order.
	std::vector<ship_legacy_particle_def> definitions() const;

  private:
	mutable std::mutex m_lock;
	std::vector<ship_legacy_particle_def> m_defs;
};
