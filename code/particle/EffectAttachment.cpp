#include "particle/EffectAttachment.h"

#include "io/timer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleEffect.h"
#include "particle/particle.h"

namespace particle {

namespace {

vec3d interpolated_position(const object& obj, float t)
{
	vec3d delta;
	vm_difference(&delta, &obj.last_pos, &obj.pos);
	vec3d result = obj.pos;
	vm_add_scaled_to(&result, &delta, t);
	return result;
}

// A particle's speed multiplier from its curves, at its current speed.
float velocity_mult(const particle& part)
{
	ParticleCurveContext context{vm_vec_length(&part.velocity), &part};
	return modular_curve_set_evaluate(getParticleEffect(part).m_lifetime_curves, PARTICLE_VELOCITY_MULT, context);
}

} // namespace

EffectAttachment EffectAttachment::object(int objnum, int signature)
{
	EffectAttachment result;
	result.m_kind = Kind::Object;
	result.m_objnum = objnum;
	result.m_signature = signature;
	return result;
}

EffectAttachment EffectAttachment::ofParticle(WeakParticlePtr parent)
{
	EffectAttachment result;
	result.m_kind = Kind::Particle;
	result.m_particle = std::move(parent);
	return result;
}

bool EffectAttachment::isValid() const
{
	switch (m_kind) {
	case Kind::Nothing:
		return true;
	case Kind::Object:
		return m_objnum >= 0 && m_objnum < MAX_OBJECTS && Objects[m_objnum].signature == m_signature;
	case Kind::Particle:
		return !m_particle.expired();
	}
	return false;
}

std::pair<vec3d, matrix> EffectAttachment::getPositionAndOrientation(float t) const
{
	switch (m_kind) {
	case Kind::Nothing:
		break;
	case Kind::Object:
		if (m_objnum >= 0 && m_objnum < MAX_OBJECTS) {
			const ::object& obj = Objects[m_objnum];
			return {interpolated_position(obj, t), obj.orient};
		}
		break;
	case Kind::Particle: {
		const auto parent = m_particle.lock();
		if (parent == nullptr) {
			break;
		}
		HCO_ASSERT_MSG(!parent->parent_effect.getParticleEffect().m_parent_is_transitive,
			"Encountered live transitive parent in effect attachment.");
		const auto frame = parent->attached_objnum.getPositionAndOrientation(t);
		vec3d pos;
		vm_local_to_world_dir(&pos, &parent->pos, &frame.second);
		vm_add_to(&pos, &frame.first);
		vec3d vel;
		vm_local_to_world_dir(&vel, &parent->velocity, &frame.second);
		vm_add_scaled_to(&pos, &vel, -velocity_mult(*parent) * Frametime * t);
		return {pos, frame.second};
	}
	}
	return {vm_zero_vector, vm_identity_matrix};
}

vec3d EffectAttachment::localToWorld(const vec3d& point, float t) const
{
	switch (m_kind) {
	case Kind::Nothing:
		return point;
	case Kind::Object: {
		if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
			return point;
		}
		const ::object& obj = Objects[m_objnum];
		vec3d result;
		vm_local_to_world_dir(&result, &point, &obj.orient);
		const vec3d base = interpolated_position(obj, t);
		vm_add_to(&result, &base);
		return result;
	}
	case Kind::Particle: {
		if (m_particle.expired()) {
			return point;
		}
		const auto frame = getPositionAndOrientation(t);
		vec3d result;
		vm_local_to_world_dir(&result, &point, &frame.second);
		vm_add_to(&result, &frame.first);
		return result;
	}
	}
	return point;
}

vec3d EffectAttachment::worldToLocal(const vec3d& point) const
{
	switch (m_kind) {
	case Kind::Nothing:
		return point;
	case Kind::Object: {
		if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
			return point;
		}
		const ::object& obj = Objects[m_objnum];
		vec3d delta, result;
		vm_difference(&delta, &point, &obj.pos);
		vm_world_to_local_dir(&result, &delta, &obj.orient);
		return result;
	}
	case Kind::Particle: {
		const auto frame = getPositionAndOrientation(0.0f);
		vec3d delta, result;
		vm_difference(&delta, &point, &frame.first);
		vm_world_to_local_dir(&result, &delta, &frame.second);
		return result;
	}
	}
	return point;
}

vec3d EffectAttachment::localToWorldVelocity(const vec3d& velocity) const
{
	switch (m_kind) {
	case Kind::Nothing:
		return velocity;
	case Kind::Object: {
		if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
			return velocity;
		}
		vec3d result;
		vm_local_to_world_dir(&result, &velocity, &Objects[m_objnum].orient);
		return result;
	}
	case Kind::Particle: {
		const auto parent = m_particle.lock();
		if (parent == nullptr) {
			return velocity;
		}
		const auto frame = getPositionAndOrientation(0.0f);
		vec3d result;
		vm_local_to_world_dir(&result, &velocity, &frame.second);
		const vec3d parent_velocity = parent->attached_objnum.localToWorldVelocity(parent->velocity);
		vm_add_to(&result, &parent_velocity);
		return result;
	}
	}
	return velocity;
}

EffectAttachment EffectAttachment::resolveTrueParent(const EffectAttachment& parent_part)
{
	const auto part = parent_part.m_particle.lock();
	HCO_ASSERT_MSG(part != nullptr, "Tried to resolve the true parent of an invalid particle.");
	// An expired particle must not be read: it has no parent any more.
	if (part == nullptr) {
		return {};
	}
	if (!part->parent_effect.getParticleEffect().m_parent_is_transitive) {
		return parent_part;
	}
	const EffectAttachment& own = part->attached_objnum;
	if (!own.isValid() || own.isNothing()) {
		return {};
	}
	if (own.kind() == Kind::Particle) {
		return resolveTrueParent(own);
	}
	return own;
}

} // namespace particle
