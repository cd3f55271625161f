#include "ship/ship_default_effects.h"

#include "osapi/dialogs.h"
#include "ship/ship_legacy_particles.h"

namespace {

using B = ship_legacy_particle_bitmap;

// kind, count, radius, lifetime, velocity (minimum and maximum each), normal variance, scale,
// bitmap, velocity inherit, along the normal.
const ship_legacy_particle_def Builtin_definitions[] = {
	{2, 25, 30, 0.2f, 0.5f, 0.05f, 0.55f, 2.0f, 12.0f, 1.0f, 1.0f, B::Fire, 0.7f, false},
	{0, 0, 1, 0.7f, 1.3f, 1.0f, 1.0f, 3.0f, 12.0f, 0.0f, 1.0f, B::Smoke, 0.7f, false},
	{1, 40, 80, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 2.0f, 1.0f, B::Smoke2, 1.0f, false},
	{2, 15, 30, 30.0f, 100.0f, 2.0f, 12.0f, 50.0f, 350.0f, 2.0f, 50.0f, B::Smoke2, 1.0f, false},
	{2, 50, 100, 0.1f, 1.5f, 0.5f, 4.0f, 0.0f, 20.0f, 2.0f, 1.0f, B::Smoke2, 1.0f, true},
};
static_assert(sizeof(Builtin_definitions) / sizeof(Builtin_definitions[0]) ==
				  static_cast<size_t>(ship_builtin_effect::NUM_VALUES),
	"one definition per built-in effect");

} // namespace

const ship_legacy_particle_def& ship_builtin_effect_definition(ship_builtin_effect which)
{
	const int index = static_cast<int>(which);
	HCO_ASSERT(index >= 0 && index < static_cast<int>(ship_builtin_effect::NUM_VALUES));
	if (index < 0 || index >= static_cast<int>(ship_builtin_effect::NUM_VALUES)) {
		return Builtin_definitions[0];
	}
	return Builtin_definitions[index];
}

particle::ParticleEffectHandle ship_builtin_effects::get(ship_builtin_effect which)
{
	const int index = static_cast<int>(which);
	HCO_ASSERT(index >= 0 && index < COUNT);
	if (index < 0 || index >= COUNT) {
		return particle::ParticleEffectHandle::invalid();
	}
	std::call_once(m_once[index],
		[this, index, which] { m_handles[index] = m_provider.make_effect(ship_builtin_effect_definition(which)); });
	return m_handles[index];
}

particle::ParticleEffectHandle ship_default_effects_stand_in::make_effect(const ship_legacy_particle_def& def)
{
	std::lock_guard<std::mutex> guard(m_lock);
	m_defs.push_back(def);
	return particle::ParticleEffectHandle::invalid();
}

std::vector<ship_legacy_particle_def> ship_default_effects_stand_in::definitions() const
{
	std::lock_guard<std::mutex> guard(m_lock);
	return m_defs;
}

ship_builtin_effects& ship_builtin_effects_of_run()
{
	static ship_legacy_particle_effects provider;
	static ship_builtin_effects effects(provider);
	return effects;
}
