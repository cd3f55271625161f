#include "particle/ParticleEffect.h"

#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "particle/EffectHost.h"
#include "particle/ParticleManager.h"
#include "particle/ParticleSource.h"
#include "particle/ParticleVolume.h"
#include "render/3d.h"
#include "utils/Random.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>

namespace particle {

namespace {

constexpr float PI2 = 6.28318531f;
// Beyond this many culling distances an effect spawns proportionally fewer particles.
constexpr float CULLING_DISTANCES = 125.0f;

// Effects are read-only while they spawn, but each draw advances the range's own engine.
float draw(const RandomRange& range)
{
	return random_range_next(const_cast<RandomRange&>(range));
}

float source_output(const ParticleEffect& effect, size_t output, const SourceCurveContext& context)
{
	return modular_curve_set_evaluate(effect.m_modular_curves, output, context);
}

vec3d normalized_or(const vec3d& v, bool zero_on_null)
{
	vec3d result;
	vm_normalize_into_safe(&result, &v, zero_on_null);
	return result;
}

} // namespace

RandomIntRange::RandomIntRange(int min, int max) : m_min(min), m_max(max)
{
	thread_local std::mt19937 seeder(std::random_device{}());
	m_state = static_cast<uint32_t>(seeder()) % 2147483647u;
	if (m_state == 0) {
		m_state = 1;
	}
}

int RandomIntRange::next()
{
	if (m_max <= m_min) {
		return m_min;
	}
	m_state = static_cast<uint32_t>(static_cast<uint64_t>(m_state) * 48271u % 2147483647u);
	const uint64_t span = static_cast<uint64_t>(m_max - m_min) + 1;
	return m_min + static_cast<int>((m_state - 1u) % span);
}

ParticleEffect::ParticleEffect(ZRK_string name) : m_name(std::move(name)) {}

ParticleEffect::ParticleEffect(ZRK_string name, const RandomRange& particleNum, Duration duration,
	const RandomRange& durationRange, const RandomRange& particlesPerSecond, ShapeDirection direction,
	const RandomRange& velInherit, bool velInheritAbsolute, std::shared_ptr<ParticleVolume> velocityVolume,
	const RandomRange& velVolumeScale, VelocityScaling velScale, std::optional<RandomRange> velFromOrientation,
	std::optional<RandomRange> velFromPosition, std::shared_ptr<ParticleVolume> spawnVolume,
	ParticleEffectHandle trail, float chance, bool affectedByDetail, float cullingDistance,
	bool disregardAnimationLength, bool reverseAnimation, bool parentLocal, bool ignoreVelocityInheritIfParented,
	bool velInheritFromPositionAbsolute, std::optional<vec3d> velocityOffsetLocal, std::optional<vec3d> offsetLocal,
	const RandomRange& lifetime, const RandomRange& radius, int bitmap)
	: m_name(std::move(name)), m_duration(duration), m_direction(direction), m_velocity_scaling(velScale),
	  m_affectedByDetail(affectedByDetail), m_hasLifetime(true), m_parent_local(parentLocal),
	  m_keep_anim_length_if_available(!disregardAnimationLength), m_vel_inherit_absolute(velInheritAbsolute),
	  m_vel_inherit_from_position_absolute(velInheritFromPositionAbsolute), m_reverseAnimation(reverseAnimation),
	  m_ignore_velocity_inherit_if_has_parent(ignoreVelocityInheritIfParented), m_bitmap_list{bitmap},
	  m_durationRange(durationRange), m_particlesPerSecond(particlesPerSecond), m_particleNum(particleNum),
	  m_radius(radius), m_lifetime(lifetime), m_vel_inherit(velInherit), m_velocity_scaling_volume(velVolumeScale),
	  m_velocity_directional_scaling(std::move(velFromOrientation)),
	  m_vel_inherit_from_position(std::move(velFromPosition)), m_velocityVolume(std::move(velocityVolume)),
	  m_spawnVolume(std::move(spawnVolume)), m_manual_offset(offsetLocal),
	  m_manual_velocity_offset(velocityOffsetLocal), m_particleTrail(trail), m_particleChance(chance),
	  m_distanceCulled(cullingDistance)
{
}

float ParticleEffect::getPixelSize(const vec3d& position) const
{
	return effect_pixel_size(position, random_range_avg(m_radius));
}

namespace {

matrix new_direction(ParticleEffect::ShapeDirection direction, const matrix& host_orientation,
	const std::optional<vec3d>& normal)
{
	switch (direction) {
	case ParticleEffect::ShapeDirection::ALIGNED:
		return host_orientation;
	case ParticleEffect::ShapeDirection::HIT_NORMAL: {
		if (!normal.has_value()) {
			return host_orientation;
		}
		HCO_ASSERT_MSG(vm_vec_is_normalized(&*normal), "if fvec is provided, it must be normalized!");
		matrix result = vm_identity_matrix;
		result.fvec = *normal;
		vm_matrix_rebuild_from_fvec(&result);
		return result;
	}
	case ParticleEffect::ShapeDirection::REFLECTED: {
		if (!normal.has_value()) {
			return host_orientation;
		}
		matrix outer, reflection;
		vm_outer_product(&outer, &*normal);
		for (int i = 0; i < 9; ++i) {
			reflection.a1d[i] = (i % 4 == 0 ? 1.0f : 0.0f) - 2.0f * outer.a1d[i];
		}
		matrix result;
		vm_matrix_multiply(&result, &host_orientation, &reflection);
		return result;
	}
	case ParticleEffect::ShapeDirection::REVERSE: {
		matrix result = host_orientation;
		for (float& value : result.a1d) {
			value = -value;
		}
		return result;
	}
	}
	dialogs_report_error(LOCATION, "Unhandled direction value!");
	return host_orientation;
}

vec3d sample_noise(const ParticleEffect& effect, const noise::Program& program, size_t mult, size_t time_mult,
	size_t seed, const SourceCurveContext& context, const matrix& orientation)
{
	const auto& timing = context.source->getTiming();
	// A temporary source has no timing entry; its noise is sampled at time 0.
	float seconds = 0.0f;
	if (context.subeffect < timing.size()) {
		const SourceTiming& t = timing[context.subeffect];
		seconds = static_cast<float>(t.m_nextTimestamp - t.m_startTimestamp) / 1000.0f;
	}
	const float x = source_output(effect, time_mult, context) * seconds;
	const float y = source_output(effect, seed, context);
	const noise::Color color = program.evaluate2D(x, y);
	vec3d local = vm_make_vec(static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b));
	vm_scale_in_place(&local, source_output(effect, mult, context));
	vec3d world;
	vm_local_to_world_dir(&world, &local, &orientation);
	return world;
}

} // namespace

template <typename Sink>
float ParticleEffect::spawn(float interp, const ParticleSource& source, const vec3d& vel,
	const EffectAttachment& parent, float parentLifetime, float parentRadius, float particleMultiplier,
	bool persistent, Sink&& sink) const
{
	const EffectHost& host = *source.getHost();
	float multiplier = particleMultiplier;

	if (m_affectedByDetail) {
		const int detail = Detail.num_particles;
		if (detail < 1) {
			if (persistent) {
				return 0.0f;
			}
			const auto frame = host.getPositionAndOrientation(m_parent_local, interp, m_manual_offset);
			return source_output(*this, SOURCE_PARTICLE_FREQUENCY_MULT, SourceCurveContext{frame.first, 0, &source});
		}
		multiplier *= static_cast<float>(detail - 1) * 0.25f + 0.5f;
	}

	const auto frame = host.getPositionAndOrientation(m_parent_local, interp, m_manual_offset);
	vec3d spawn_pos = frame.first;
	if (!parent.isNothing() && m_local_position_scaling.has_value()) {
		if (!m_parent_local) {
			spawn_pos = parent.worldToLocal(spawn_pos);
		}
		vm_scale_in_place(&spawn_pos, draw(*m_local_position_scaling));
		if (!m_parent_local) {
			spawn_pos = parent.localToWorld(spawn_pos, 0.0f);
		}
	}
	const vec3d context_pos = m_parent_local ? parent.localToWorld(spawn_pos, interp) : spawn_pos;
	const SourceCurveContext context{context_pos, 0, &source};

	const matrix orientation = new_direction(m_direction, frame.second, source.getNormal());
	const vec3d& forward = orientation.fvec;

	if (m_distanceCulled > 0.0f) {
		const float d = vm_point_distance(&spawn_pos, &Eye_position) / m_distanceCulled;
		if (d > CULLING_DISTANCES) {
			multiplier *= CULLING_DISTANCES / d;
		}
	}

	const float number_mult = source_output(*this, SOURCE_PARTICLE_NUMBER_MULT, context);
	const float radius_mult = source_output(*this, SOURCE_RADIUS_MULT, context);
	const float length_mult = source_output(*this, SOURCE_LENGTH_MULT, context);
	const float lifetime_mult = source_output(*this, SOURCE_LIFETIME_MULT, context);
	const float vel_volume_mult = source_output(*this, SOURCE_VELOCITY_VOLUME_MULT, context);
	const float vel_inherit_mult = source_output(*this, SOURCE_VELOCITY_INHERIT_MULT, context);
	const float vel_position_mult = source_output(*this, SOURCE_VELOCITY_POSITION_INHERIT_MULT, context);
	const float vel_orientation_mult = source_output(*this, SOURCE_VELOCITY_ORIENTATION_INHERIT_MULT, context);
	const float k = m_particleChance * number_mult * multiplier;

	vec3d velocity_noise = vm_zero_vector;
	if (m_velocityNoise != nullptr) {
		velocity_noise = sample_noise(*this, *m_velocityNoise, SOURCE_VELOCITY_NOISE_MULT,
			SOURCE_VELOCITY_NOISE_TIME_MULT, SOURCE_VELOCITY_NOISE_SEED, context, orientation);
		vm_scale_in_place(&velocity_noise, draw(m_velocity_noise_scaling));
	}
	vec3d position_noise = vm_zero_vector;
	if (m_spawnNoise != nullptr) {
		position_noise = sample_noise(*this, *m_spawnNoise, SOURCE_SPAWN_POSITION_NOISE_MULT,
			SOURCE_SPAWN_POSITION_NOISE_TIME_MULT, SOURCE_SPAWN_POSITION_NOISE_SEED, context, orientation);
		vm_scale_in_place(&position_noise, draw(m_spawn_noise_scaling));
	}

	const float h = k * draw(m_particleNum);
	int count = 0;
	if (h >= 1.0f) {
		count = static_cast<int>(h);
	} else {
		count = h >= random_float01() ? 1 : 0;
	}

	const float frame_seconds = Frametime;
	for (int i = 0; i < count; ++i) {
		particle info;
		info.pos = spawn_pos;
		info.velocity = vel;
		if (m_parent_local) {
			info.attached_objnum = parent;
		}
		info.reverse = m_reverseAnimation;
		info.parent_effect = ParticleSubeffectHandle{m_ownHandle, m_listIndex};
		const float fraction = static_cast<float>(i) / static_cast<float>(count);

		if (m_vel_inherit_absolute) {
			vm_normalize_in_place_safe(&info.velocity, true);
		}
		const float inherit = m_ignore_velocity_inherit_if_has_parent && !parent.isNothing()
		                          ? 0.0f
		                          : vel_inherit_mult * draw(m_vel_inherit);
		vm_scale_in_place(&info.velocity, inherit);

		vec3d offset = position_noise;
		if (m_spawnVolume != nullptr) {
			const vec3d sample = m_spawnVolume->sampleRandomPoint(orientation, context, fraction, host);
			vm_add_to(&offset, &sample);
		}
		vec3d added = velocity_noise;
		if (m_velocityVolume != nullptr) {
			vec3d sample = m_velocityVolume->sampleRandomPoint(orientation, context, fraction, host);
			vm_scale_in_place(&sample, vel_volume_mult * draw(m_velocity_scaling_volume));
			vm_add_to(&added, &sample);
		}
		if (m_manual_velocity_offset.has_value()) {
			vm_add_to(&added, &*m_manual_velocity_offset);
		}
		if (m_velocity_directional_scaling.has_value()) {
			vm_add_scaled_to(&added, &forward, vel_orientation_mult * draw(*m_velocity_directional_scaling));
		}
		if (m_vel_inherit_from_position.has_value()) {
			const vec3d direction = m_vel_inherit_from_position_absolute ? normalized_or(offset, false) : offset;
			vm_add_scaled_to(&added, &direction, vel_position_mult * draw(*m_vel_inherit_from_position));
		}
		if (m_velocity_scaling != VelocityScaling::NONE) {
			const vec3d unit = normalized_or(added, false);
			float s = vm_dot(&unit, &forward);
			if (m_velocity_scaling == VelocityScaling::DOT_INVERSE) {
				s = 1.0f / std::fmax(s, 0.001f);
			}
			vm_scale_in_place(&added, s);
		}
		vm_add_to(&info.velocity, &added);
		vm_add_to(&info.pos, &offset);
		vm_add_scaled_to(&info.pos, &info.velocity, frame_seconds * interp);

		// A sub-effect whose bitmaps all failed to load has nothing to show.
		if (m_bitmap_list.empty()) {
			sink(WeakParticlePtr());
			continue;
		}
		const int choice = const_cast<RandomIntRange&>(m_bitmap_range).next();
		info.bitmap = m_bitmap_list[static_cast<size_t>(choice) < m_bitmap_list.size() ? static_cast<size_t>(choice) : 0];

		const float radius = m_parentScale ? parentRadius * draw(m_radius) : draw(m_radius);
		info.radius = radius * radius_mult;
		info.length = length_mult * draw(m_length);

		const bool bitmap_valid = bm_is_valid(info.bitmap);
		HCO_ASSERT_MSG(bitmap_valid, "Invalid bitmap handle passed to particle create.");
		int frames = 0;
		int fps = 0;
		if (bitmap_valid) {
			bm_get_info(info.bitmap, nullptr, nullptr, nullptr, &frames, &fps);
		}
		info.nframes = frames;

		// A bitmap that is not there has no play time: the tabled lifetime serves.
		if (bitmap_valid && (!m_hasLifetime || (m_keep_anim_length_if_available && frames >= 2))) {
			info.max_life = fps == 0 ? std::numeric_limits<float>::infinity()
			                         : static_cast<float>(frames) / static_cast<float>(fps);
		} else {
			const float life = m_parentLifetime ? parentLifetime * draw(m_lifetime) : draw(m_lifetime);
			info.max_life = lifetime_mult * life;
		}

		info.age = frame_seconds * interp;
		info.looping = false;
		info.angle = PI2 * random_float01();
		switch (m_rotation_type) {
		case RotationType::DEFAULT:
			info.use_angle = Randomize_particle_rotation;
			break;
		case RotationType::RANDOM:
			info.use_angle = true;
			break;
		case RotationType::SCREEN_ALIGNED:
			info.use_angle = false;
			break;
		default:
			dialogs_report_error(LOCATION, "Rotation type %d not supported", static_cast<int>(m_rotation_type));
			break;
		}

		if (persistent || m_particleTrail.isValid()) {
			WeakParticlePtr handle = createPersistent(std::move(info));
			if (m_particleTrail.isValid() && !handle.expired()) {
				ParticleSource& trail = ParticleManager::get()->createSource(m_particleTrail);
				trail.setHost(std::make_unique<EffectHostParticle>(handle, vm_identity_matrix, true));
				trail.finishCreation();
			}
			sink(std::move(handle));
		} else {
			create(std::move(info));
		}
	}

	if (persistent) {
		return 0.0f;
	}
	return source_output(*this, SOURCE_PARTICLE_FREQUENCY_MULT, context);
}

float ParticleEffect::processSource(float interp, const ParticleSource& source, size_t /*effectNumber*/,
	const vec3d& vel, const EffectAttachment& parent, float parentLifetime, float parentRadius,
	float particleMultiplier) const
{
	return spawn(interp, source, vel, parent, parentLifetime, parentRadius, particleMultiplier, false,
		[](WeakParticlePtr) {});
}

std::vector<WeakParticlePtr> ParticleEffect::processSourcePersistent(float interp, const ParticleSource& source,
	size_t /*effectNumber*/, const vec3d& vel, const EffectAttachment& parent, float parentLifetime,
	float parentRadius, float particleMultiplier) const
{
	std::vector<WeakParticlePtr> handles;
	spawn(interp, source, vel, parent, parentLifetime, parentRadius, particleMultiplier, true,
		[&handles](WeakParticlePtr handle) { handles.push_back(std::move(handle)); });
	return handles;
}

} // namespace particle
