#pragma once
// Where a particle source emits from: a host gives the source its position and orientation each
// frame. So far only the host that follows an object.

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

} // namespace particle
