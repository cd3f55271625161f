#pragma once
// What a particle is attached to: nothing, an object (by slot and signature), or a live parent
// particle (by weak handle). Parent-local particles keep position and velocity in this frame.

#include "math/vecmat.h"

#include <memory>
#include <utility>

namespace particle {

struct particle;
using WeakParticlePtr = std::weak_ptr<particle>;

class EffectAttachment {
  public:
	enum class Kind { Nothing, Object, Particle };

	EffectAttachment() = default;
	static EffectAttachment object(int objnum, int signature);
	static EffectAttachment ofParticle(WeakParticlePtr parent);

	Kind kind() const { return m_kind; }
	bool isNothing() const { return m_kind == Kind::Nothing; }
	int objnum() const { return m_objnum; }
	int signature() const { return m_signature; }
	const WeakParticlePtr& parentParticle() const { return m_particle; }

	// Nothing: always; an object: a slot below 5000 whose signature still matches; a particle:
	// while it lives.
	bool isValid() const;
	// Where the frame is at interpolation t (0 this frame, 1 the previous one). Expired parents and
	// negative object numbers give the origin and the identity.
	std::pair<vec3d, matrix> getPositionAndOrientation(float t) const;
	vec3d localToWorld(const vec3d& point, float t) const;
	vec3d worldToLocal(const vec3d& point) const;
	vec3d localToWorldVelocity(const vec3d& velocity) const;

	// The attachment that really carries a particle: transitive effects hand on their own parent.
	// An expired particle is reported and gives nothing.
	static EffectAttachment resolveTrueParent(const EffectAttachment& parent_part);

  private:
	Kind m_kind = Kind::Nothing;
	int m_objnum = -1;
	int m_signature = 0;
	WeakParticlePtr m_particle;
};

} // namespace particle
