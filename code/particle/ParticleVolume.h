#pragma once
// Spawn volumes: turn an emitter's orientation into a random offset (where a particle appears) or
// velocity (how it moves). Tables name the cone, point, spheroid, ring and model-surface kinds;
// the axis-aligned cuboid is made by code only. Each volume keeps two seeds so that the random
// factors of its curves stay the same for every sample.

#include "math/vecmat.h"
#include "particle/ParticleCurves.h"
#include "utils/RandomRange.h"

#include <optional>

namespace particle {

class EffectHost;

class ParticleVolume {
  public:
	virtual ~ParticleVolume() = default;
	virtual vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context,
		float particlesFraction, const EffectHost& host) = 0;
	virtual void parse() = 0;

	std::optional<vec3d> m_positionOffset;
	std::optional<vec3d> m_pointTowards;

  protected:
	ParticleVolume();
	// Reads the placement keys; each tabled kind calls it after its own keys.
	void parseCommon();
	// Turns the sample towards the point-towards direction, then adds the rotated offset.
	vec3d pointCompensateAndOffset(const vec3d& point, const matrix& orientation, float offsetRotation,
		float pointRotation) const;

	modular_curve_seeds m_seeds;
};

class ConeVolume : public ParticleVolume {
  public:
	ConeVolume();
	ConeVolume(const RandomRange& deviation, float length);
	ConeVolume(const RandomRange& deviation, const RandomRange& length);
	vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context, float particlesFraction,
		const EffectHost& host) override;
	void parse() override;

	RandomRange m_deviation = RandomRange(0.0f);
	RandomRange m_length = RandomRange(1.0f);
	modular_curve_set<ConeVolumeCurves> m_curves;
};

class PointVolume : public ParticleVolume {
  public:
	vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context, float particlesFraction,
		const EffectHost& host) override;
	void parse() override;

	modular_curve_set<PointVolumeCurves> m_curves;
};

class SpheroidVolume : public ParticleVolume {
  public:
	SpheroidVolume() = default;
	SpheroidVolume(float bias, float stretch, float radius);
	vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context, float particlesFraction,
		const EffectHost& host) override;
	void parse() override;

	float m_bias = 1.0f;
	float m_stretch = 1.0f;
	float m_radius = 1.0f;
	modular_curve_set<SpheroidVolumeCurves> m_curves;
};

class RingVolume : public ParticleVolume {
  public:
	RingVolume() = default;
	RingVolume(float radius, bool onEdge);
	vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context, float particlesFraction,
		const EffectHost& host) override;
	void parse() override;

	float m_radius = 1.0f;
	bool m_onEdge = false;
	modular_curve_set<RingVolumeCurves> m_curves;
};

class ModelSurfaceVolume : public ParticleVolume {
  public:
	ModelSurfaceVolume();
	vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context, float particlesFraction,
		const EffectHost& host) override;
	void parse() override;

	RandomRange m_scale = RandomRange(1.0f);
	modular_curve_set<ModelSurfaceVolumeCurves> m_curves;
};

class LegacyAACuboidVolume : public ParticleVolume {
  public:
	LegacyAACuboidVolume(float spread, float scale, bool normalize);
	vec3d sampleRandomPoint(const matrix& orientation, const SourceCurveContext& context, float particlesFraction,
		const EffectHost& host) override;
	void parse() override;

	float m_spread;
	float m_scale;
	bool m_normalize;
	modular_curve_set<LegacyCuboidVolumeCurves> m_curves;
};

// "equals 1" for the spheroid's factors: within the float epsilon, relative to the larger value.
bool volume_factor_is_one(float value);


} // namespace particle
