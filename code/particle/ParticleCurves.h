#pragma once
// The curve families of particle effects: particle curves (evaluated per live particle), source
// curves (per emission of a source) and one set per spawn-volume kind. Each family names its
// outputs and reads its inputs from its own context.

#include "math/vecmat.h"
#include "utils/modular_curves.h"

namespace particle {

struct particle;
class ParticleSource;

// Particle curves read a speed value and the particle.
struct ParticleCurveContext {
	float speed = 0.0f;
	const particle* part = nullptr;
};

// Source curves read a position, the sub-effect whose timing the timing inputs read, and the
// source.
struct SourceCurveContext {
	vec3d position = vm_zero_vector;
	size_t subeffect = 0;
	const ParticleSource* source = nullptr;
};

// Volume curves add the fraction of this emission's particles spawned so far.
struct VolumeCurveContext {
	SourceCurveContext source;
	float fraction = 0.0f;
};

struct ParticleCurvesKind {
	using host_type = ParticleCurveContext;
	static constexpr size_t num_inputs = 18;
	static constexpr size_t num_outputs = 12;
	static const char* const input_names[num_inputs];
	static const modular_curve_output_name output_names[];
	static const size_t num_output_names;
	static float grab(size_t input, const ParticleCurveContext& context);
};

enum ParticleCurveOutput : size_t {
	PARTICLE_VELOCITY_MULT = 0,
	PARTICLE_RADIUS_MULT,
	PARTICLE_LENGTH_MULT,
	PARTICLE_ANIM_STATE,
	PARTICLE_LIGHT_RADIUS_MULT,
	PARTICLE_LIGHT_SOURCE_RADIUS_MULT,
	PARTICLE_LIGHT_INTENSITY_MULT,
	PARTICLE_LIGHT_R_MULT,
	PARTICLE_LIGHT_G_MULT,
	PARTICLE_LIGHT_B_MULT,
	PARTICLE_LIGHT_CONE_ANGLE_MULT,
	PARTICLE_LIGHT_CONE_INNER_ANGLE_MULT,
};

struct SourceCurvesKind {
	using host_type = SourceCurveContext;
	static constexpr size_t num_inputs = 27;
	static constexpr size_t num_outputs = 16;
	static const char* const input_names[num_inputs];
	static const modular_curve_output_name output_names[];
	static const size_t num_output_names;
	static float grab(size_t input, const SourceCurveContext& context);
};

enum SourceCurveOutput : size_t {
	SOURCE_PARTICLE_NUMBER_MULT = 0,
	SOURCE_PARTICLE_FREQUENCY_MULT,
	SOURCE_RADIUS_MULT,
	SOURCE_LENGTH_MULT,
	SOURCE_LIFETIME_MULT,
	SOURCE_DURATION_MULT,
	SOURCE_VELOCITY_VOLUME_MULT,
	SOURCE_VELOCITY_INHERIT_MULT,
	SOURCE_VELOCITY_POSITION_INHERIT_MULT,
	SOURCE_VELOCITY_ORIENTATION_INHERIT_MULT,
	SOURCE_VELOCITY_NOISE_MULT,
	SOURCE_VELOCITY_NOISE_TIME_MULT,
	SOURCE_VELOCITY_NOISE_SEED,
	SOURCE_SPAWN_POSITION_NOISE_MULT,
	SOURCE_SPAWN_POSITION_NOISE_TIME_MULT,
	SOURCE_SPAWN_POSITION_NOISE_SEED,
};

// The source input grabber, shared with the volume kinds.
float source_curve_input(size_t input, const SourceCurveContext& context);

// The 28 volume inputs; every volume kind reads them, each with its own outputs.
extern const char* const Volume_curve_input_names[28];
float volume_curve_input(size_t input, const VolumeCurveContext& context);

#define PARTICLE_VOLUME_KIND(NAME, OUTPUTS)                                                                    \
	struct NAME {                                                                                              \
		using host_type = VolumeCurveContext;                                                                  \
		static constexpr size_t num_inputs = 28;                                                               \
		static constexpr size_t num_outputs = OUTPUTS;                                                         \
		static constexpr const char* const* input_names = Volume_curve_input_names;                            \
		static const modular_curve_output_name output_names[];                                                 \
		static const size_t num_output_names;                                                                  \
		static float grab(size_t input, const VolumeCurveContext& context)                                     \
		{                                                                                                      \
			return volume_curve_input(input, context);                                                         \
		}                                                                                                      \
	};

PARTICLE_VOLUME_KIND(ConeVolumeCurves, 4)
PARTICLE_VOLUME_KIND(PointVolumeCurves, 2)
PARTICLE_VOLUME_KIND(SpheroidVolumeCurves, 5)
PARTICLE_VOLUME_KIND(RingVolumeCurves, 3)
PARTICLE_VOLUME_KIND(ModelSurfaceVolumeCurves, 3)
PARTICLE_VOLUME_KIND(LegacyCuboidVolumeCurves, 1)

#undef PARTICLE_VOLUME_KIND

// "Effects Running": the running bits of the sub-effects that exist, over their count.
float effects_running_fraction(uint64_t running_mask, size_t subeffect_count);

} // namespace particle
