#include "particle/ParticleParse.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "particle/ParticleParseInternal.h"
#include "particle/ParticleVolume.h"

#include <cstring>

namespace particle {

namespace {

// Bounds of a tabled range.
constexpr float RANGE_MAX = 1.6203922e38f;

RandomRange parse_range()
{
	return parse_random_range(-RANGE_MAX, RANGE_MAX);
}

std::optional<vec3d> parse_optional_vec(const char* key)
{
	if (!optional_string(key)) {
		return std::nullopt;
	}
	vec3d v;
	stuff_vec3d(&v);
	return v;
}

void parse_noise(const char* key, std::shared_ptr<noise::Program>& program)
{
	if (!optional_string(key)) {
		return;
	}
	ZRK_string text;
	stuff_string(text, F_RAW);
	noise::Program compiled;
	std::string message;
	// A text the noise layer rejects leaves the effect without that noise.
	if (!noise::compile(text, compiled, message)) {
		error_display(1, "Noise expression '%s' was rejected: %s", text.c_str(), message.c_str());
		return;
	}
	program = std::make_shared<noise::Program>(std::move(compiled));
}

} // namespace

void particle_parse_spawns_per_second(const char* key, RandomRange& range)
{
	if (!optional_string(key)) {
		return;
	}
	range = parse_range();
	const float min = range.min_value();
	const float max = range.max_value();
	if (min < 0.001f) {
		error_display(0, "Invalid effects per second minimum %f. Setting was disabled.", static_cast<double>(min));
		range = RandomRange(-1.0f);
	} else if (max > 1000.0f) {
		error_display(0, "Effects per second maximum %f is above 1000. Delay between effects will be clamped to 1 millisecond.",
			static_cast<double>(max));
	}
}

namespace {

void parse_light(ParticleEffect& effect)
{
	if (!optional_string("$Emits Light:")) {
		return;
	}
	ParticleLight light;
	required_string("+Type:");
	const int type = required_string_one_of(4, "Point", "As Particle", "To Last Position", "Cone");
	if (type < 0) {
		throw parse::ParseException("Required string not found");
	}
	static const char* const words[] = {"Point", "As Particle", "To Last Position", "Cone"};
	required_string(words[type]);
	light.light_type = static_cast<ParticleLight::LightType>(type);
	required_string("+Light Radius:");
	stuff_float(&light.light_radius);
	if (optional_string("+Light Source Radius:")) {
		stuff_float(&light.light_source_radius);
	}
	required_string("+Intensity:");
	stuff_float(&light.intensity);
	required_string("+Color:");
	stuff_float(&light.r);
	stuff_float(&light.g);
	stuff_float(&light.b);
	if (optional_string("+Cone Angle:")) {
		stuff_float(&light.cone_angle);
	}
	if (optional_string("+Cone Inner Angle:")) {
		stuff_float(&light.cone_inner_angle);
	}
	effect.m_light_source = light;
}

void register_list(ZRK_vector<ParticleEffect>&& list)
{
	ParticleManager::get()->addEffect(std::move(list));
}

void parse_side_effect(ParticleEffect& effect, bool allowInline, const char* named, const char* inlined,
	const char* continued, ParticleEffectHandle ParticleEffect::*field)
{
	if (optional_string(named)) {
		ZRK_string name;
		stuff_string(name, F_NAME);
		// Only effects registered before this entry are found; a later one gives none, silently.
		effect.*field = ParticleManager::get()->getEffectByName(name);
		return;
	}
	if (allowInline && optional_string(inlined)) {
		ZRK_string name;
		stuff_string(name, F_NAME);
		ZRK_vector<ParticleEffect> list;
		list.emplace_back();
		particle_parse_effect(list.back(), name, false);
		while (optional_string(continued)) {
			list.emplace_back();
			particle_parse_effect(list.back(), name, true);
		}
		effect.*field = ParticleManager::get()->addEffect(std::move(list));
	}
}

} // namespace

ParticleEffectHandle particle_parse_effect_name(const char* context)
{
	ZRK_string name;
	stuff_string(name, F_NAME);
	ParticleManager* manager = ParticleManager::get();
	const ParticleEffectHandle handle = manager != nullptr ? manager->getEffectByName(name) : ParticleEffectHandle();
	if (!handle.isValid()) {
		if (context != nullptr && context[0] != '\0') {
			error_display(0, "Unknown particle effect name '%s' encountered while parsing '%s'!", name.c_str(), context);
		} else {
			error_display(0, "Unknown particle effect name '%s' encountered!", name.c_str());
		}
	}
	return handle;
}

ParticleEffectHandle particle_legacy_animation_effect(const char* animation, float radius)
{
	// The editor never draws particles: it loads no bitmap, as for the tables' own lists.
	const int bitmap = Mivrel_running ? 0 : bm_load_animation(animation);
	if (bitmap < 0) {
		return ParticleEffectHandle::invalid();
	}
	// Unnamed: tables cannot refer to it, and two tables converting one animation at different
	// radii get an effect each.
	ParticleEffect effect{ZRK_string()};
	effect.m_bitmap_list = {bitmap};
	effect.m_bitmap_range = RandomIntRange(0, 0);
	effect.m_radius = RandomRange(radius);
	// The particle lives as long as the animation plays.
	effect.m_hasLifetime = false;
	return ParticleManager::get()->addEffect(std::move(effect));
}

ZRK_vector<int> particle_parse_animation_list()
{
	ZRK_vector<ZRK_string> names;
	skip_white_space();
	if (*Mp == '(') {
		stuff_string_list(names);
	} else {
		ZRK_string name;
		stuff_string(name, F_FILESPEC);
		names.push_back(name);
	}
	ZRK_vector<int> handles;
	for (const ZRK_string& name : names) {
		// The editor never draws particles: it loads no bitmap.
		if (Mivrel_running) {
			handles.push_back(0);
			continue;
		}
		const int handle = bm_load_animation(name.c_str());
		if (handle < 0) {
			error_display(1, "Failed to load effect %s!", name.c_str());
			continue;
		}
		handles.push_back(handle);
	}
	return handles;
}

std::shared_ptr<ParticleVolume> particle_parse_volume()
{
	const int kind = required_string_one_of(5, "Spheroid", "Cone", "Ring", "Point", "ModelSurface");
	static const char* const words[] = {"Spheroid", "Cone", "Ring", "Point", "ModelSurface"};
	if (kind < 0) {
		throw parse::ParseException("Required string not found");
	}
	required_string(words[kind]);
	std::shared_ptr<ParticleVolume> volume;
	switch (kind) {
	case 0:
		volume = std::make_shared<SpheroidVolume>();
		break;
	case 1:
		volume = std::make_shared<ConeVolume>();
		break;
	case 2:
		volume = std::make_shared<RingVolume>();
		break;
	case 3:
		volume = std::make_shared<PointVolume>();
		break;
	default:
		volume = std::make_shared<ModelSurfaceVolume>();
		break;
	}
	volume->parse();
	return volume;
}

void particle_parse_trail_effect(ParticleEffect& effect, bool allowInline)
{
	parse_side_effect(effect, allowInline, "$Trail Effect:", "$Trail Inline Effect:", "$Continue Trail Effect:",
		&ParticleEffect::m_particleTrail);
}

void particle_parse_death_effect(ParticleEffect& effect, bool allowInline)
{
	parse_side_effect(effect, allowInline, "$Death Effect:", "$Death Inline Effect:", "$Continue Death Effect:",
		&ParticleEffect::m_particleDeath);
}

void particle_parse_bitmaps(ParticleEffect& effect)
{
	effect.m_bitmap_list = particle_parse_animation_list();
	if (effect.m_bitmap_list.empty()) {
		error_display(1, "No bitmap defined for particle effect!");
	} else {
		effect.m_bitmap_range = RandomIntRange(0, static_cast<int>(effect.m_bitmap_list.size()) - 1);
	}
}

void particle_parse_rotation(ParticleEffect& effect, const char* key)
{
	if (!optional_string(key)) {
		return;
	}
	char word[NAME_LENGTH];
	stuff_string(word, F_NAME, NAME_LENGTH);
	if (string_equal_nocase(word, "DEFAULT")) {
		effect.m_rotation_type = ParticleEffect::RotationType::DEFAULT;
	} else if (string_equal_nocase(word, "RANDOM")) {
		effect.m_rotation_type = ParticleEffect::RotationType::RANDOM;
	} else if (string_equal_nocase(word, "SCREEN_ALIGNED") || string_equal_nocase(word, "SCREEN-ALIGNED") ||
			   string_equal_nocase(word, "SCREEN ALIGNED")) {
		effect.m_rotation_type = ParticleEffect::RotationType::SCREEN_ALIGNED;
	} else {
		error_display(0, "Rotation Type %s not supported", word);
	}
}

void particle_parse_lifetime(ParticleEffect& effect)
{
	if (optional_string("+Lifetime:")) {
		if (optional_string("<none>")) {
			effect.m_hasLifetime = false;
		} else {
			effect.m_hasLifetime = true;
			effect.m_lifetime = parse_range();
		}
	} else if (optional_string("+Parent Lifetime Factor:")) {
		effect.m_parentLifetime = true;
		effect.m_hasLifetime = true;
		effect.m_lifetime = parse_range();
	}
}

void particle_parse_parenting(ParticleEffect& effect)
{
	if (optional_string("+Remain local to parent:")) {
		stuff_boolean(&effect.m_parent_local);
	}
	if (optional_string("+Intransitive parenting:")) {
		bool intransitive = false;
		stuff_boolean(&intransitive);
		effect.m_parent_is_transitive = !intransitive;
	}
}

void particle_parse_duration_and_delay(ParticleEffect& effect)
{
	if (optional_string("+Duration:")) {
		if (optional_string("ONETIME")) {
			effect.m_duration = ParticleEffect::Duration::ONETIME;
		} else if (optional_string("Always")) {
			effect.m_duration = ParticleEffect::Duration::ALWAYS;
		} else {
			effect.m_duration = ParticleEffect::Duration::TIMED;
			effect.m_durationRange = parse_random_range(0.0f, RANGE_MAX);
		}
	}
	if (optional_string("+Delay:")) {
		effect.m_delayRange = parse_random_range(0.0f, RANGE_MAX);
	}
}

void particle_parse_direction(ParticleEffect& effect)
{
	if (!optional_string("+Direction:")) {
		return;
	}
	ZRK_string word;
	stuff_string(word, F_NAME);
	if (string_equal_nocase(word, "Incoming") || string_equal_nocase(word, "Aligned")) {
		effect.m_direction = ParticleEffect::ShapeDirection::ALIGNED;
	} else if (string_equal_nocase(word, "Normal") || string_equal_nocase(word, "HitNormal")) {
		effect.m_direction = ParticleEffect::ShapeDirection::HIT_NORMAL;
	} else if (string_equal_nocase(word, "Reflected")) {
		effect.m_direction = ParticleEffect::ShapeDirection::REFLECTED;
	} else if (string_equal_nocase(word, "Reverse")) {
		effect.m_direction = ParticleEffect::ShapeDirection::REVERSE;
	} else {
		error_display(0, "Unknown direction name '%s'!", word.c_str());
	}
}

void particle_parse_effect(ParticleEffect& effect, const ZRK_string& name, bool allowInline)
{
	effect = ParticleEffect(name);

	required_string("+Filename:");
	particle_parse_bitmaps(effect);
	if (optional_string("+Animation Reversed:")) {
		stuff_boolean(&effect.m_reverseAnimation);
	}
	particle_parse_rotation(effect, "+Bitmap Alignment:");
	if (optional_string("+Radius:")) {
		effect.m_radius = parse_range();
	} else if (optional_string("+Parent Radius Factor:")) {
		effect.m_parentScale = true;
		effect.m_radius = parse_range();
	} else {
		error_display(1, "Missing +Radius or +Parent Radius Factor");
	}
	if (optional_string("+Length:")) {
		effect.m_length = parse_range();
	}
	particle_parse_lifetime(effect);
	if (optional_string("+Local position scaling:")) {
		effect.m_local_position_scaling = parse_range();
	}
	particle_parse_parenting(effect);
	if (optional_string("$Render As Decal:")) {
		stuff_boolean(&effect.m_render_as_decal);
		if (effect.m_render_as_decal) {
			if (!effect.m_parent_local) {
				error_display(0, "Particle must be local to parent for decal rendering. Disabling decal rendering.");
				effect.m_render_as_decal = false;
			}
			if (optional_string("+Orientation Mode:")) {
				required_string("Towards Center");
				effect.m_decal_orientation = ParticleEffect::DecalOrientationMode::TOWARDS_CENTER;
			}
			if (optional_string("+Emissive:")) {
				stuff_boolean(&effect.m_emissive);
			}
		}
	}
	parse_light(effect);
	particle_parse_duration_and_delay(effect);
	particle_parse_spawns_per_second("+Spawns per Second:", effect.m_particlesPerSecond);
	required_string("+Particle Count Per Spawn:");
	effect.m_particleNum = parse_range();
	particle_parse_direction(effect);
	effect.m_manual_offset = parse_optional_vec("+Position Offset:");
	effect.m_manual_velocity_offset = parse_optional_vec("+Velocity Offset:");
	if (optional_string("+Spawn Position Volume:")) {
		effect.m_spawnVolume = particle_parse_volume();
	}
	parse_noise("+Spawn Position Noise:", effect.m_spawnNoise);
	if (optional_string("+Spawn Position Noise Scale:")) {
		effect.m_spawn_noise_scaling = parse_range();
	}
	if (optional_string("+Velocity Volume:")) {
		effect.m_velocityVolume = particle_parse_volume();
	}
	if (optional_string("+Velocity Volume Scale:")) {
		effect.m_velocity_scaling_volume = parse_range();
	}
	parse_noise("+Velocity Noise:", effect.m_velocityNoise);
	if (optional_string("+Velocity Noise Scale:")) {
		effect.m_velocity_noise_scaling = parse_range();
	}
	if (optional_string("+Velocity Direction Scale:")) {
		ZRK_string word;
		stuff_string(word, F_NAME);
		if (string_equal_nocase(word, "None") || string_equal_nocase(word, "Normal")) {
			effect.m_velocity_scaling = ParticleEffect::VelocityScaling::NONE;
		} else if (string_equal_nocase(word, "Dot")) {
			effect.m_velocity_scaling = ParticleEffect::VelocityScaling::DOT;
		} else if (string_equal_nocase(word, "Inverse Dot")) {
			effect.m_velocity_scaling = ParticleEffect::VelocityScaling::DOT_INVERSE;
		} else {
			error_display(0, "Unknown velocity direction scaling name '%s'!", word.c_str());
		}
	}
	if (optional_string("+Velocity From Position:")) {
		effect.m_vel_inherit_from_position = parse_range();
	} else if (optional_string("+Absolute Velocity From Position:")) {
		effect.m_vel_inherit_from_position = parse_range();
		effect.m_vel_inherit_from_position_absolute = true;
	}
	if (optional_string("+Velocity From Orientation:")) {
		effect.m_velocity_directional_scaling = parse_range();
	}
	if (optional_string("+Velocity Inherit:")) {
		effect.m_vel_inherit = parse_range();
	} else if (optional_string("+Absolute Velocity Inherit:")) {
		effect.m_vel_inherit = parse_range();
		effect.m_vel_inherit_absolute = true;
	}
	if (optional_string("+Ignore Velocity Inherit If Parented:")) {
		stuff_boolean(&effect.m_ignore_velocity_inherit_if_has_parent);
	}
	modular_curve_set_parse(effect.m_lifetime_curves, "$Particle Lifetime Curve:");
	modular_curve_set_parse(effect.m_modular_curves, "$Particle Source Curve:");
	particle_parse_trail_effect(effect, allowInline);
	particle_parse_death_effect(effect, allowInline);
}

namespace {

void parse_file_body()
{
	required_string("#Particle Effects");
	while (optional_string("$Effect:")) {
		ZRK_string name;
		stuff_string(name, F_NAME);
		const ubyte legacy = particle_parse_legacy_type();
		if (legacy == PARTICLE_LEGACY_TYPE_NONE) {
			ZRK_vector<ParticleEffect> list;
			list.emplace_back();
			particle_parse_effect(list.back(), name, true);
			while (optional_string("$Continue Effect:")) {
				list.emplace_back();
				particle_parse_effect(list.back(), name, true);
			}
			register_list(std::move(list));
		} else {
			register_list(particle_parse_legacy_effect(name, legacy));
		}
	}
	required_string("#End");
}

} // namespace

void particle_parse_table_file(const char* filename)
{
	try {
		HCO_ASSERT_MSG(filename != nullptr, "Filename must not be null!");
		if (filename == nullptr) {
			throw parse::FileOpenException("Filename must not be null!");
		}
		read_file_text(filename, CF_TYPE_TABLES);
		rewind_parse();
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "",
			e.what());
		return;
	}
	particle_parse_table_text(filename);
}

void particle_parse_table_text(const char* filename)
{
	try {
		parse_file_body();
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename != nullptr ? filename : "",
			e.what());
	}
}

} // namespace particle
