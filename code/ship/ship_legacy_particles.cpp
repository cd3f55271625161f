#include "ship/ship_legacy_particles.h"

#include "globalincs/systemvars.h"
#include "math/curve.h"
#include "parse/parselo.h"
#include "particle/ParticleCurves.h"
#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleVolume.h"
#include "particle/particle.h"
#include "ship/ship.h"

#include <cfloat>
#include <cstring>
#include <mutex>
#include <utility>

namespace {

struct builtin_curve {
	const char* name;
	ZRK_vector<curve_keyframe> keyframes;
};

curve_keyframe key(float x, float y, CurveInterpFunction interp)
{
	return curve_keyframe{{x, y}, interp, 0.0f, 0.0f};
}

const builtin_curve& builtin_curve_of(size_t index)
{
	constexpr auto C = CurveInterpFunction::Constant;
	constexpr auto L = CurveInterpFunction::Linear;
	static const builtin_curve curves[] = {
		{";ShipParticleSplitLifetime", {key(0, 1, L), key(100000, 201.00002f, L)}},
		{";ShipParticleSplitRadius", {key(0, 0, L), key(100000, 1000, L)}},
		{";ShipParticleSplitVelocity", {key(0, 0, L), key(100000, 100000, L)}},
		{";ShipParticleDamageSpew", {key(0, 1, C), key(20, 1, L), key(40, 1.2f, C)}},
		{";ShipParticleThruster", {key(0, 0, L), key(100000, 100000, L)}},
		{";ShipShieldParticles", {key(0, 0, L), key(100000, 100000, L)}},
	};
	return curves[index];
}
constexpr size_t BUILTIN_CURVE_COUNT = 6;

// A pair read from the table: uniform when the minimum is smaller, else the maximum alone.
RandomRange pair_range(float min, float max)
{
	return min < max ? RandomRange(min, max) : RandomRange(max);
}

// A non-negative count; a negative one warns and becomes 0.
int read_count(const char* key, const char* label, const ship_info& sip, const char* purpose)
{
	int value = 0;
	if (optional_string(key)) {
		stuff_int(&value);
		if (value < 0) {
			error_display(0,
				"Bad value %i, defined as %s particle %s (%s) in ship '%s'.\nValue should be non-negative.\n",
				value, purpose, "number", label, sip.name);
			value = 0;
		}
	}
	return value;
}

// A non-negative float; a negative one warns with the quantity and becomes 0.
float read_non_negative(
	const char* key, const char* quantity, const char* label, const ship_info& sip, const char* purpose)
{
	float value = 0.0f;
	if (optional_string(key)) {
		stuff_float(&value);
		if (value < 0.0f) {
			error_display(0,
				"Bad value %f, defined as %s particle %s (%s) in ship '%s'.\nValue should be non-negative.\n",
				value, purpose, quantity, label, sip.name);
			value = 0.0f;
		}
	}
	return value;
}

// A positive velocity; absent or repaired it is the smallest normal float, so a spew still moves
// in its direction without a visible speed.
float read_velocity(const char* label_key, const char* label, const ship_info& sip, const char* purpose)
{
	float value = FLT_MIN;
	if (optional_string(label_key)) {
		stuff_float(&value);
		if (!(value > 0.0f)) {
			error_display(0,
				"Bad value %f, defined as %s particle %s (%s) in ship '%s'.\nValue should be positive.\n", value,
				purpose, "velocity", label, sip.name);
			value = FLT_MIN;
		}
	}
	return value;
}

} // namespace

int ship_legacy_particle_curve(const char* name)
{
	static std::mutex lock;
	for (size_t i = 0; i < BUILTIN_CURVE_COUNT; ++i) {
		const builtin_curve& curve = builtin_curve_of(i);
		if (std::strcmp(curve.name, name) != 0) {
			continue;
		}
		// Looked up by name rather than remembered, so a curve list rebuilt by curves_init gets the
		// curve appended again instead of a stale index; the lock keeps two threads from appending
		// it twice.
		std::lock_guard<std::mutex> guard(lock);
		const int index = curve_find_index(curve.name);
		if (index >= 0) {
			return index;
		}
		Curves.push_back(Curve{curve.name, curve.keyframes});
		return static_cast<int>(Curves.size()) - 1;
	}
	return -1;
}

int ship_legacy_particle_bitmap_handle(ship_legacy_particle_bitmap bitmap)
{
	switch (bitmap) {
	case ship_legacy_particle_bitmap::Fire:
		return particle::Anim_bitmap_id_fire;
	case ship_legacy_particle_bitmap::Smoke:
		return particle::Anim_bitmap_id_smoke;
	case ship_legacy_particle_bitmap::Smoke2:
		return particle::Anim_bitmap_id_smoke2;
	}
	return -1;
}

particle::ParticleEffectHandle ship_legacy_particle_effect_create(int kind, float scale, int bitmap,
	const RandomRange& count, const RandomRange& radius, const RandomRange& lifetime, const RandomRange& velocity,
	float normal_variance, bool normal_direction, float velocity_inherit)
{
	using particle::ParticleEffect;
	if (Is_standalone) {
		return particle::ParticleEffectHandle::invalid();
	}
	// Class records made before the particle system starts (tools, tests) get no effect.
	if (!particle::ParticleManager::exists()) {
		return particle::ParticleEffectHandle::invalid();
	}
	particle::ParticleManager* manager = particle::ParticleManager::get();

	RandomRange count_range = count;
	RandomRange radius_range = radius;
	RandomRange lifetime_range = lifetime;
	RandomRange velocity_range = velocity;
	float variance = normal_variance;
	if (kind == 0 && variance <= 0.0f) {
		variance = 0.2f;
	}
	auto volume = std::make_shared<particle::LegacyAACuboidVolume>(variance, 1.0f, true);
	ParticleEffect effect{ZRK_string()};

	if (kind == 1) {
		if (lifetime_range.max_value() <= 0.0f) {
			lifetime_range = RandomRange(0.5f, 6.0f);
		}
		if (radius_range.max_value() <= 0.0f) {
			radius_range = RandomRange(0.5f, 1.5f);
		}
		if (velocity_range.max_value() <= 0.0f) {
			velocity_range = RandomRange(0.0f, 1.0f);
		}
		modular_curve_set_add(effect.m_modular_curves, "Host Radius", particle::SOURCE_LIFETIME_MULT,
			ship_legacy_particle_curve(";ShipParticleSplitLifetime"));
		modular_curve_set_add(effect.m_modular_curves, "Host Radius", particle::SOURCE_RADIUS_MULT,
			ship_legacy_particle_curve(";ShipParticleSplitRadius"));
		modular_curve_set_add(effect.m_modular_curves, "Trigger Velocity", particle::SOURCE_VELOCITY_VOLUME_MULT,
			ship_legacy_particle_curve(";ShipParticleSplitVelocity"));
	} else if (kind == 0) {
		if (count_range.max_value() <= 1.0f) {
			count_range = RandomRange(20.0f, 50.0f);
		}
		if (lifetime_range.max_value() <= 0.0f) {
			lifetime_range = RandomRange(0.7f, 1.5f);
		}
		const int curve = ship_legacy_particle_curve(";ShipParticleDamageSpew");
		modular_curve_set_add(effect.m_modular_curves, "Host Radius", particle::SOURCE_PARTICLE_NUMBER_MULT, curve);
		modular_curve_set_add(effect.m_modular_curves, "Host Radius", particle::SOURCE_LIFETIME_MULT, curve);
		modular_curve_set_add(volume->m_curves, "Host Radius", 0, curve);
	}

	effect.m_duration = ParticleEffect::Duration::ONETIME;
	effect.m_durationRange = RandomRange(0.0f);
	effect.m_particlesPerSecond = RandomRange(-1.0f);
	effect.m_particleNum = count_range;
	effect.m_bitmap_list = {bitmap};
	effect.m_bitmap_range = particle::RandomIntRange(0, 0);
	effect.m_radius = radius_range;
	effect.m_lifetime = lifetime_range;
	effect.m_hasLifetime = true;
	effect.m_velocityVolume = std::move(volume);
	effect.m_velocity_scaling_volume = velocity_range;
	effect.m_vel_inherit = RandomRange(velocity_inherit);
	effect.m_vel_inherit_absolute = false;
	effect.m_direction =
		normal_direction ? ParticleEffect::ShapeDirection::HIT_NORMAL : ParticleEffect::ShapeDirection::ALIGNED;
	effect.m_particleChance = 1.0f;
	// The effect record has no place for the old scale value yet; it is accepted so callers and
	// the built-in definitions keep it, and applied once the particle system carries it.
	(void)scale;
	return manager->addEffect(std::move(effect));
}

particle::ParticleEffectHandle ship_legacy_particle_effect_from_numbers(int kind, int max_count, int min_count,
	float max_radius, float min_radius, float max_lifetime, float min_lifetime, float max_velocity,
	float min_velocity, float normal_variance, float scale, int bitmap, float velocity_inherit,
	bool normal_direction)
{
	return ship_legacy_particle_effect_create(kind, scale, bitmap,
		RandomRange(static_cast<float>(min_count), static_cast<float>(max_count)),
		RandomRange(min_radius, max_radius), RandomRange(min_lifetime, max_lifetime),
		RandomRange(min_velocity, max_velocity), normal_variance, normal_direction, velocity_inherit);
}

particle::ParticleEffectHandle ship_info_parse_legacy_particles(const ship_info& sip, int kind, const char* purpose,
	float scale, int bitmap, float velocity_inherit, bool normal_direction)
{
	const int max_count = read_count("+Max particles:", "max", sip, purpose);
	const int min_count = read_count("+Min particles:", "min", sip, purpose);
	const float max_radius = read_non_negative("+Max Radius:", "radius", "max", sip, purpose);
	const float min_radius = read_non_negative("+Min Radius:", "radius", "min", sip, purpose);
	const float max_lifetime = read_non_negative("+Max Lifetime:", "lifetime", "max", sip, purpose);
	const float min_lifetime = read_non_negative("+Min Lifetime:", "lifetime", "min", sip, purpose);
	const float max_velocity = read_velocity("+Max Velocity:", "max", sip, purpose);
	const float min_velocity = read_velocity("+Min Velocity:", "min", sip, purpose);
	float variance = 0.0f;
	if (optional_string("+Normal Variance:")) {
		stuff_float(&variance);
		if (!(variance >= 0.0f && variance <= 2.0f)) {
			error_display(0,
				"Bad value %f, defined as %s particle normal variance in ship '%s'.\nValue should be a float from "
				"0.0 to 2.0.\n",
				variance, purpose, sip.name);
			variance = 0.0f;
		}
	}
	return ship_legacy_particle_effect_create(kind, scale, bitmap,
		pair_range(static_cast<float>(min_count), static_cast<float>(max_count)), pair_range(min_radius, max_radius),
		pair_range(min_lifetime, max_lifetime), pair_range(min_velocity, max_velocity), variance, normal_direction,
		velocity_inherit);
}

particle::ParticleEffectHandle ship_legacy_particle_effects::make_effect(const ship_legacy_particle_def& def)
{
	return ship_legacy_particle_effect_from_numbers(def.kind, def.max_count, def.min_count, def.max_radius,
		def.min_radius, def.max_lifetime, def.min_lifetime, def.max_velocity, def.min_velocity, def.normal_variance,
		def.scale, ship_legacy_particle_bitmap_handle(def.bitmap), def.velocity_inherit, def.normal_direction);
}
