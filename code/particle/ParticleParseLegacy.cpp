// The older entry forms selected by "$Type:" (Single, Composite, Cone, Sphere, Volume), read with
// their own smaller key sets and translated into the same effect records as modern entries.

#include "math/curve.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"
#include "particle/ParticleParse.h"
#include "particle/ParticleParseInternal.h"
#include "particle/ParticleVolume.h"

namespace particle {

namespace {

constexpr float RANGE_MAX = 1.6203922e38f;
constexpr float PI = 3.14159265f;

const char* const Legacy_type_names[] = {"Single", "Composite", "Cone", "Sphere", "Volume"};
constexpr ubyte LEGACY_SINGLE = 0;
constexpr ubyte LEGACY_COMPOSITE = 1;
constexpr ubyte LEGACY_CONE = 2;
constexpr ubyte LEGACY_SPHERE = 3;
constexpr ubyte LEGACY_VOLUME = 4;

RandomRange parse_range()
{
	return parse_random_range(-RANGE_MAX, RANGE_MAX);
}

// "+Size over lifetime curve:" and its velocity twin: a curve on the particle's lifetime fraction.
void parse_lifetime_curve(ParticleEffect& effect, const char* key, size_t output)
{
	if (!optional_string(key)) {
		return;
	}
	const int curve = curve_get_by_name(" Unknown curve requested for modular curves!");
	// An unknown curve was reported by the look-up; evaluation skips the entry.
	modular_curve_set_add(effect.m_lifetime_curves, "Lifetime", output, curve);
}

void parse_common_body(ParticleEffect& effect)
{
	required_string("+Filename:");
	particle_parse_bitmaps(effect);
	if (optional_string("+Size:")) {
		effect.m_radius = parse_range();
	} else if (optional_string("+Parent Size Factor:")) {
		effect.m_radius = parse_range();
		effect.m_parentScale = true;
	} else {
		error_display(1, "Missing +Size or +Parent Size Factor");
	}
	if (optional_string("+Length:")) {
		effect.m_length = parse_range();
	}
	particle_parse_lifetime(effect);
	parse_lifetime_curve(effect, "+Size over lifetime curve:", PARTICLE_RADIUS_MULT);
	parse_lifetime_curve(effect, "+Velocity scalar over lifetime curve:", PARTICLE_VELOCITY_MULT);
	particle_parse_rotation(effect, "+Rotation:");
	if (optional_string("+Offset:")) {
		vec3d offset;
		stuff_vec3d(&offset);
		effect.m_manual_offset = offset;
	}
	if (optional_string("+Velocity Offset:")) {
		vec3d offset;
		stuff_vec3d(&offset);
		effect.m_manual_velocity_offset = offset;
	}
	particle_parse_parenting(effect);
}

void parse_velocity_inheritance(ParticleEffect& effect)
{
	if (optional_string("+Parent Velocity Factor:")) {
		effect.m_vel_inherit = parse_range();
	} else if (optional_string("+Absolute Velocity Inherit:")) {
		effect.m_vel_inherit = parse_range();
		effect.m_vel_inherit_absolute = true;
	}
	if (optional_string("+Ignore Velocity Inherit If Parented:")) {
		stuff_boolean(&effect.m_ignore_velocity_inherit_if_has_parent);
	}
}

void parse_timing(ParticleEffect& effect)
{
	particle_parse_duration_and_delay(effect);
	particle_parse_spawns_per_second("+Effects per second:", effect.m_particlesPerSecond);
}

void parse_chance(ParticleEffect& effect)
{
	if (!optional_string("+Chance:")) {
		return;
	}
	float chance = 1.0f;
	stuff_float(&chance);
	if (chance <= 0.0f) {
		error_display(0, "Particle %s tried to set +Chance: %f\nChances below 0 would result in no particles.",
			effect.m_name.c_str(), static_cast<double>(chance));
	} else if (chance > 1.0f) {
		error_display(0,
			"Particle %s tried to set +Chance: %f\nChances above 1 are ignored, please use +Number: (min,max) to spawn "
			"multiple particles.",
			effect.m_name.c_str(), static_cast<double>(chance));
		chance = 1.0f;
	}
	effect.m_particleChance = chance;
}

float parse_positive(const char* key, bool required, float fallback, const char* message)
{
	float value = fallback;
	if (required) {
		required_string(key);
	} else if (!optional_string(key)) {
		return fallback;
	}
	stuff_float(&value);
	if (value < 0.001f) {
		error_display(0, message, static_cast<double>(value));
		value = fallback;
	}
	return value;
}

void parse_trail_option(ParticleEffect& effect, bool& found)
{
	if (!optional_string("+Trail effect:")) {
		return;
	}
	if (found) {
		error_display(0, "Found two trail effect options! Specifying '+Trail effect:' before '+Duration:' is "
						 "deprecated since that can cause issues with conflicting effect options.");
	}
	found = true;
	effect.m_particleTrail = particle_parse_legacy_trail("");
}

// Cone and Sphere share their key order; only the velocity volume differs.
void parse_burst(ParticleEffect& effect, bool cone)
{
	parse_common_body(effect);
	float deviation = 1.0f;
	if (cone) {
		deviation = parse_positive("+Deviation:", true, 1.0f,
			"A standard deviation of %f is not valid. Must be greater than 0. Defaulting to 1.");
	}
	required_string("+Velocity:");
	effect.m_velocity_scaling_volume = parse_range();
	required_string("+Number:");
	effect.m_particleNum = parse_range();
	parse_chance(effect);
	particle_parse_direction(effect);
	bool trail_found = false;
	parse_trail_option(effect, trail_found);
	parse_velocity_inheritance(effect);
	parse_timing(effect);
	parse_trail_option(effect, trail_found);

	if (cone) {
		effect.m_velocity_scaling = ParticleEffect::VelocityScaling::DOT;
		effect.m_velocityVolume =
			std::make_shared<ConeVolume>(RandomRange::normal(0.0f, deviation * PI / 180.0f, -PI, PI), 1.0f);
	} else {
		effect.m_velocityVolume = std::make_shared<SpheroidVolume>(1.0f, 1.0f, 1.0f);
	}
}

void parse_volume_type(ParticleEffect& effect)
{
	parse_common_body(effect);
	required_string("+Velocity:");
	effect.m_vel_inherit_from_position = parse_range();
	effect.m_vel_inherit_from_position_absolute = true;
	required_string("+Number:");
	effect.m_particleNum = parse_range();
	parse_chance(effect);
	const float radius = parse_positive("+Volume radius:", true, 10.0f,
		"A volume radius of %f is not valid. Must be greater than 0. Defaulting to 10.");
	const float bias =
		parse_positive("+Bias:", false, 1.0f, "A volume bias value of %f is not valid. Must be greater than 0.");
	const float stretch =
		parse_positive("+Stretch:", false, 1.0f, "A volume stretch value of %f is not valid. Must be greater than 0.");
	parse_velocity_inheritance(effect);
	parse_timing(effect);
	effect.m_spawnVolume = std::make_shared<SpheroidVolume>(bias, stretch, radius);
}

// Either "$New Effect" with a legacy type, or a registered effect's name.
bool parse_inline_legacy(const ZRK_string& name, ZRK_vector<ParticleEffect>& list)
{
	if (!optional_string("$New Effect")) {
		return false;
	}
	const ubyte type = particle_parse_legacy_type();
	if (type == PARTICLE_LEGACY_TYPE_NONE) {
		error_display(0, "Legacy inline particle effect only accepts inline sub-effects with a legacy type!");
		dialogs_report_error(LOCATION, "Unimplemented effect type %d encountered! Get a coder!", static_cast<int>(type));
		return true;
	}
	list = particle_parse_legacy_effect(name, type);
	return true;
}

} // namespace

ubyte particle_parse_legacy_type()
{
	if (!optional_string("$Type:")) {
		return PARTICLE_LEGACY_TYPE_NONE;
	}
	ZRK_string word;
	stuff_string(word, F_NAME);
	for (ubyte i = 0; i < 5; ++i) {
		if (string_equal_nocase(word, Legacy_type_names[i])) {
			return i;
		}
	}
	error_display(0, "Unable to find \"%s\" in %s list%s", word.c_str(), "ParticleEffectLegacyType", ".\n");
	return PARTICLE_LEGACY_TYPE_NONE;
}

ZRK_vector<ParticleEffect> particle_parse_legacy_effect(const ZRK_string& name, ubyte type)
{
	ZRK_vector<ParticleEffect> list;
	list.emplace_back(name);
	ParticleEffect& effect = list.front();
	switch (type) {
	case LEGACY_SINGLE:
		parse_common_body(effect);
		parse_velocity_inheritance(effect);
		parse_timing(effect);
		break;
	case LEGACY_COMPOSITE: {
		list.clear();
		bool contributed = false;
		while (optional_string("+Child effect:")) {
			ZRK_vector<ParticleEffect> child = particle_parse_legacy_child(contributed ? ZRK_string() : name);
			if (!child.empty()) {
				contributed = true;
			}
			for (ParticleEffect& sub : child) {
				list.push_back(std::move(sub));
			}
		}
		if (list.empty()) {
			error_display(0, "Composite effect %s must have at least one child effect!", name.c_str());
		}
		break;
	}
	case LEGACY_CONE:
		parse_burst(effect, true);
		break;
	case LEGACY_SPHERE:
		parse_burst(effect, false);
		break;
	case LEGACY_VOLUME:
		parse_volume_type(effect);
		break;
	default:
		dialogs_report_error(LOCATION, "Unimplemented effect type %d encountered! Get a coder!", static_cast<int>(type));
		list.clear();
		break;
	}
	return list;
}

ZRK_vector<ParticleEffect> particle_parse_legacy_child(const ZRK_string& name)
{
	ZRK_vector<ParticleEffect> list;
	if (parse_inline_legacy(name, list)) {
		return list;
	}
	ZRK_string reference;
	stuff_string(reference, F_NAME);
	const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(reference);
	if (!handle.isValid()) {
		error_display(0, "Unknown particle effect name '%s' encountered!", reference.c_str());
		return list;
	}
	list = ParticleManager::get()->getEffect(handle);
	if (!list.empty()) {
		list.front().m_name = name;
	}
	return list;
}

ParticleEffectHandle particle_parse_legacy_trail(const ZRK_string& name)
{
	ZRK_vector<ParticleEffect> list;
	if (parse_inline_legacy(name, list)) {
		return list.empty() ? ParticleEffectHandle::invalid() : ParticleManager::get()->addEffect(std::move(list));
	}
	ZRK_string reference;
	stuff_string(reference, F_NAME);
	const ParticleEffectHandle handle = ParticleManager::get()->getEffectByName(reference);
	if (!handle.isValid()) {
		error_display(0, "Unknown particle effect name '%s' encountered!", reference.c_str());
	}
	return handle;
}

} // namespace particle
