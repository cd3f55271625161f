#pragma once
// Where a particle source emits from: a host gives the source its position and orientation each
// frame: an object, a submodel of an object, or a fixed place.

#include "math/vecmat.h"

struct object;

namespace particle {

class EffectHost {
  public:
	virtual ~EffectHost() = default;
};

// Follows an object for as long as it lives, at an offset in the object's frame.
class EffectHostObject : public EffectHost {
  public:
	// With orientationOverrideRelative the orientation is relative to the object's; otherwise it
	// is a world orientation.
	EffectHostObject(const object* objp, const vec3d& offset, const matrix& orientationOverride,
		bool orientationOverrideRelative);

	int getObjnum() const { return m_objnum; }
	int getObjsig() const { return m_objsig; }
	const vec3d& getOffset() const { return m_offset; }
	const matrix& getOrientationOverride() const { return m_orientationOverride; }
	bool isOrientationOverrideRelative() const { return m_orientationOverrideRelative; }

  private:
	int m_objnum;
	int m_objsig;
	vec3d m_offset;
	matrix m_orientationOverride;
	bool m_orientationOverrideRelative;
};

// Follows a submodel of an object's model, at an offset in the submodel's frame.
class EffectHostSubmodel : public EffectHost {
  public:
	EffectHostSubmodel(const object* objp, int submodel, const vec3d& offset, const matrix& orientation)
		: m_objnum(-1), m_objsig(0), m_submodel(submodel), m_offset(offset), m_orientation(orientation)
	{
		setObject(objp);
	}

	int getObjnum() const { return m_objnum; }
	int getObjsig() const { return m_objsig; }
	int getSubmodel() const { return m_submodel; }
	const vec3d& getOffset() const { return m_offset; }
	const matrix& getOrientation() const { return m_orientation; }

  private:
	void setObject(const object* objp);

	int m_objnum;
	int m_objsig;
	int m_submodel;
	vec3d m_offset;
	matrix m_orientation;
};

// A fixed place in the world, moving with a constant velocity.
class EffectHostVector : public EffectHost {
  public:
	EffectHostVector(const vec3d& position, const matrix& orientation, const vec3d& velocity)
		: m_position(position), m_orientation(orientation), m_velocity(velocity)
	{
	}

	const vec3d& getPosition() const { return m_position; }
	const matrix& getOrientation() const { return m_orientation; }
	const vec3d& getVelocity() const { return m_velocity; }

  private:
	vec3d m_position;
	matrix m_orientation;
	vec3d m_velocity;
};

} // namespace particle
