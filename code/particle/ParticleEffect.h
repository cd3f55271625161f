#pragma once
// A particle effect record: the static description of one sub-effect of an effect list, as the
// particle tables or code build it, and the spawning step that turns it into particles.

#include "noise/noise.h"
#include "globalincs/types.h"
#include "math/vecmat.h"
#include "particle/ParticleCurves.h"
#include "particle/ParticleHandles.h"
#include "particle/particle.h"
#include "utils/RandomRange.h"

#include <memory>
#include <optional>
#include <vector>

namespace particle {

class ParticleVolume;
class ParticleSource;

// A uniform integer range over [min, max] with its own engine, seeded from the thread's
// generator; the bitmap choice of an effect.
class RandomIntRange {
  public:
	RandomIntRange() = default;
	explicit RandomIntRange(int value) : m_min(value), m_max(value) {}
	RandomIntRange(int min, int max);
	int next();
	int min() const { return m_min; }
	int max() const { return m_max; }

  private:
	int m_min = 0;
	int m_max = 0;
	uint32_t m_state = 1;
};

struct ParticleLight {
	enum class LightType : ubyte { POINT = 0, AS_PARTICLE = 1, TO_LAST_POSITION = 2, CONE = 3 };
	float light_radius = 0.0f;
	float light_source_radius = 0.0f;
	float intensity = 0.0f;
	float r = 0.0f;
	float g = 0.0f;
	float b = 0.0f;
	float cone_angle = 0.0f;
	float cone_inner_angle = 0.0f;
	LightType light_type = LightType::POINT;
};

class ParticleEffect {
  public:
	enum class Duration : ubyte { ONETIME = 0, TIMED = 1, ALWAYS = 2 };
	enum class RotationType : ubyte { DEFAULT = 0, RANDOM = 1, SCREEN_ALIGNED = 2 };
	enum class ShapeDirection : ubyte { ALIGNED = 0, HIT_NORMAL = 1, REFLECTED = 2, REVERSE = 3 };
	enum class VelocityScaling : ubyte { NONE = 0, DOT = 1, DOT_INVERSE = 2 };
	enum class DecalOrientationMode : ubyte { TOWARDS_CENTER = 0 };

	ParticleEffect() = default;
	// Every field at its default.
	explicit ParticleEffect(ZRK_string name);
	// For effects built by code without a table.
	ParticleEffect(ZRK_string name, const RandomRange& particleNum, Duration duration, const RandomRange& durationRange,
		const RandomRange& particlesPerSecond, ShapeDirection direction, const RandomRange& velInherit,
		bool velInheritAbsolute, std::shared_ptr<ParticleVolume> velocityVolume,
		const RandomRange& velVolumeScale, VelocityScaling velScale,
		std::optional<RandomRange> velFromOrientation, std::optional<RandomRange> velFromPosition,
		std::shared_ptr<ParticleVolume> spawnVolume, ParticleEffectHandle trail, float chance,
		bool affectedByDetail, float cullingDistance, bool disregardAnimationLength, bool reverseAnimation,
		bool parentLocal, bool ignoreVelocityInheritIfParented, bool velInheritFromPositionAbsolute,
		std::optional<vec3d> velocityOffsetLocal, std::optional<vec3d> offsetLocal, const RandomRange& lifetime,
		const RandomRange& radius, int bitmap);

	// Spawns this call's particles of the sub-effect; returns "Particle Frequency Mult".
	float processSource(float interp, const ParticleSource& source, size_t effectNumber, const vec3d& vel,
		const EffectAttachment& parent, float parentLifetime, float parentRadius, float particleMultiplier) const;
	// The same, but every particle is persistent; one handle per particle (empty when rejected).
	std::vector<WeakParticlePtr> processSourcePersistent(float interp, const ParticleSource& source,
		size_t effectNumber, const vec3d& vel, const EffectAttachment& parent, float parentLifetime,
		float parentRadius, float particleMultiplier) const;

	float getPixelSize(const vec3d& position) const;
	const ZRK_string& getName() const { return m_name; }

	ZRK_string m_name;
	ParticleEffectHandle m_ownHandle;
	uint64_t m_listIndex = 0;
	Duration m_duration = Duration::ONETIME;
	RotationType m_rotation_type = RotationType::DEFAULT;
	ShapeDirection m_direction = ShapeDirection::ALIGNED;
	VelocityScaling m_velocity_scaling = VelocityScaling::NONE;
	DecalOrientationMode m_decal_orientation = DecalOrientationMode::TOWARDS_CENTER;
	bool m_affectedByDetail = false;
	bool m_parentLifetime = false;
	bool m_parentScale = false;
	bool m_hasLifetime = false;
	bool m_parent_local = false;
	bool m_keep_anim_length_if_available = false;
	bool m_vel_inherit_absolute = false;
	bool m_vel_inherit_from_position_absolute = false;
	bool m_reverseAnimation = false;
	bool m_ignore_velocity_inherit_if_has_parent = false;
	bool m_render_as_decal = false;
	bool m_emissive = false;
	bool m_parent_is_transitive = true;
	std::vector<int> m_bitmap_list;
	RandomIntRange m_bitmap_range;
	RandomRange m_delayRange = RandomRange(0.0f);
	RandomRange m_durationRange = RandomRange(0.0f);
	RandomRange m_particlesPerSecond = RandomRange(-1.0f);
	RandomRange m_particleNum = RandomRange(1.0f);
	RandomRange m_radius = RandomRange(0.0f, 1.0f);
	RandomRange m_lifetime = RandomRange(0.0f);
	RandomRange m_length = RandomRange(0.0f);
	RandomRange m_vel_inherit = RandomRange(0.0f);
	RandomRange m_velocity_scaling_volume = RandomRange(1.0f);
	RandomRange m_velocity_noise_scaling = RandomRange(1.0f);
	RandomRange m_spawn_noise_scaling = RandomRange(1.0f);
	std::optional<RandomRange> m_velocity_directional_scaling;
	std::optional<RandomRange> m_vel_inherit_from_position;
	std::optional<RandomRange> m_local_position_scaling;
	std::shared_ptr<ParticleVolume> m_velocityVolume;
	std::shared_ptr<ParticleVolume> m_spawnVolume;
	std::shared_ptr<noise::Program> m_velocityNoise;
	std::shared_ptr<noise::Program> m_spawnNoise;
	std::optional<vec3d> m_manual_offset;
	std::optional<vec3d> m_manual_velocity_offset;
	std::optional<ParticleLight> m_light_source;
	ParticleEffectHandle m_particleTrail;
	ParticleEffectHandle m_particleDeath;
	float m_particleChance = 1.0f;
	float m_distanceCulled = -1.0f;
	modular_curve_set<SourceCurvesKind> m_modular_curves;
	modular_curve_set<ParticleCurvesKind> m_lifetime_curves;

  private:
	template <typename Sink>
	float spawn(float interp, const ParticleSource& source, const vec3d& vel, const EffectAttachment& parent,
		float parentLifetime, float parentRadius, float particleMultiplier, bool persistent, Sink&& sink) const;
};

} // namespace particle
