#include "particle/EffectHost.h"

#include "object/object.h"

namespace particle {

EffectHostObject::EffectHostObject(const object* objp, const vec3d& offset, const matrix& orientationOverride,
	bool orientationOverrideRelative)
	: m_objnum(static_cast<int>(objp - Objects)), m_objsig(objp->signature), m_offset(offset),
	  m_orientationOverride(orientationOverride), m_orientationOverrideRelative(orientationOverrideRelative)
{
}

void EffectHostSubmodel::setObject(const object* objp)
{
	m_objnum = static_cast<int>(objp - Objects);
	m_objsig = objp->signature;
}

} // namespace particle
