#pragma once
// Where a particle source emits from: a fixed place, an object, a submodel of an object's model,
// a turret's firing point, along a beam, or a live particle. The spawning step asks the host for
// its position and orientation at an interpolation factor t (0 this frame, 1 the previous one),
// its velocity, radius and parent.

#include "math/vecmat.h"
#include "particle/EffectAttachment.h"

#include <optional>
#include <utility>

struct object;
struct subsystem_info;

namespace particle {

class EffectHost {
  public:
	EffectHost(const matrix& orientationOverride, bool orientationOverrideRelative)
		: m_orientationOverride(orientationOverride), m_orientationOverrideRelative(orientationOverrideRelative)
	{
	}
	virtual ~EffectHost() = default;

	virtual std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const = 0;
	virtual vec3d getVelocity() const = 0;
	virtual float getVelocityMagnitude() const;
	virtual EffectAttachment getAttachment() const { return {}; }
	virtual int getSubmodel() const { return -1; }
	// Seconds the host has left; -1 when it does not say.
	virtual float getLifetime() const { return -1.0f; }
	virtual float getParticleRadius() const { return 1.0f; }
	virtual float getParticleMultiplier() const { return 1.0f; }
	virtual float getHostRadius() const = 0;
	virtual bool isValid() const = 0;
	virtual void setupProcessing() {}

	const matrix& getOrientationOverride() const { return m_orientationOverride; }
	bool isOrientationOverrideRelative() const { return m_orientationOverrideRelative; }

  protected:
	matrix m_orientationOverride;
	bool m_orientationOverrideRelative;
};

// A fixed place in the world, moving with a constant velocity.
class EffectHostVector : public EffectHost {
  public:
	EffectHostVector(const vec3d& position, const matrix& orientation, const vec3d& velocity,
		const matrix& orientationOverride = vm_identity_matrix, bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const override;
	vec3d getVelocity() const override { return m_velocity; }
	float getVelocityMagnitude() const override;
	float getHostRadius() const override { return m_hostRadius.value_or(0.0f); }
	bool isValid() const override { return true; }

	void setVelocityMagnitudeOverride(float magnitude) { m_velocityMagnitudeOverride = magnitude; }
	void setHostRadius(float radius) { m_hostRadius = radius; }
	const vec3d& getPosition() const { return m_position; }
	const matrix& getOrientation() const { return m_orientation; }

  private:
	vec3d m_position;
	matrix m_orientation;
	vec3d m_velocity;
	std::optional<float> m_velocityMagnitudeOverride;
	std::optional<float> m_hostRadius;
};

// Follows an object for as long as its slot holds it, at an offset in the object's frame.
class EffectHostObject : public EffectHost {
  public:
	EffectHostObject(const object* objp, const vec3d& offset, const matrix& orientationOverride = vm_identity_matrix,
		bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const override;
	vec3d getVelocity() const override;
	EffectAttachment getAttachment() const override;
	float getHostRadius() const override;
	bool isValid() const override;
	void setupProcessing() override;

	int getObjnum() const { return m_objnum; }
	int getObjsig() const { return m_objsig; }
	const vec3d& getOffset() const { return m_offset; }
	const matrix& getOrientationOverride() const { return m_orientationOverride; }
	bool isOrientationOverrideRelative() const { return m_orientationOverrideRelative; }

  private:
	vec3d m_offset;
	int m_objnum;
	int m_objsig;
	int m_weaponOrBeamSig;
};

// Follows a submodel of an object's model, at an offset in the submodel's frame.
class EffectHostSubmodel : public EffectHost {
  public:
	EffectHostSubmodel(const object* objp, int submodel, const vec3d& offset,
		const matrix& orientationOverride = vm_identity_matrix, bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const override;
	vec3d getVelocity() const override;
	EffectAttachment getAttachment() const override;
	int getSubmodel() const override { return m_submodel; }
	float getHostRadius() const override;
	bool isValid() const override;

	int getObjnum() const { return m_objnum; }
	int getObjsig() const { return m_objsig; }
	const vec3d& getOffset() const { return m_offset; }
	const matrix& getOrientation() const { return m_orientationOverride; }

  private:
	vec3d m_offset;
	int m_objnum;
	int m_objsig;
	int m_submodel;
	int m_modelId;
};

// A turret's firing point on a ship: the point and its gun direction follow the turret.
class EffectHostTurret : public EffectHost {
  public:
	EffectHostTurret(const object* objp, int turretSubobj, int firePoint, bool ownTurret = false,
		const matrix& orientationOverride = vm_identity_matrix, bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const override;
	vec3d getVelocity() const override;
	EffectAttachment getAttachment() const override;
	int getSubmodel() const override { return m_turret; }
	float getHostRadius() const override;
	// Also false for a turret without firing points, which has no point to emit from.
	bool isValid() const override;

  private:
	const ::subsystem_info* turretData() const;

	int m_objnum;
	int m_objsig;
	int m_turret;
	int m_firePoint;
	bool m_ownTurret;
};

// Along a firing beam: points on the segment from its start, densest there.
class EffectHostBeam : public EffectHost {
  public:
	explicit EffectHostBeam(const object* beamObject, const matrix& orientationOverride = vm_identity_matrix,
		bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const override;
	vec3d getVelocity() const override;
	// The beam's length in thousands of metres.
	float getParticleMultiplier() const override;
	float getHostRadius() const override;
	bool isValid() const override;

  private:
	int m_objnum;
	int m_objsig;
	int m_beamSig;
};

// Rides on a live persistent particle; a trail effect's source gets one.
class EffectHostParticle : public EffectHost {
  public:
	explicit EffectHostParticle(WeakParticlePtr particle, const matrix& orientationOverride = vm_identity_matrix,
		bool orientationOverrideRelative = true);

	std::pair<vec3d, matrix> getPositionAndOrientation(bool relativeToParent, float interp,
		const std::optional<vec3d>& tabledOffset) const override;
	vec3d getVelocity() const override;
	EffectAttachment getAttachment() const override;
	float getLifetime() const override;
	float getParticleRadius() const override;
	float getHostRadius() const override { return getParticleRadius(); }
	bool isValid() const override;

	const WeakParticlePtr& getParticle() const { return m_particle; }

  private:
	WeakParticlePtr m_particle;
};

} // namespace particle
