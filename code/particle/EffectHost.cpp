#include "particle/EffectHost.h"

#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "particle/ParticleEffect.h"
#include "particle/particle.h"
#include "ship/ship.h"
#include "utils/Random.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <cfloat>
#include <cmath>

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

matrix multiply(const matrix& a, const matrix& b)
{
	matrix result;
	vm_matrix_multiply(&result, &a, &b);
	return result;
}

matrix transpose(const matrix& m)
{
	matrix result;
	vm_matrix_transpose_copy(&result, &m);
	return result;
}

vec3d local_offset(const vec3d& offset, const std::optional<vec3d>& extra)
{
	vec3d result = offset;
	if (extra.has_value()) {
		vm_add_to(&result, &*extra);
	}
	return result;
}

bool valid_slot(int objnum, int signature)
{
	return objnum >= 0 && objnum < MAX_OBJECTS && Objects[objnum].signature == signature;
}

const weapon_info* weapon_class_of(const object& obj)
{
	if (obj.type != OBJ_WEAPON || obj.instance < 0 || obj.instance >= MAX_WEAPONS) {
		return nullptr;
	}
	const int cls = Weapons[obj.instance].weapon_info_index;
	return cls >= 0 && cls < static_cast<int>(Weapon_info.size()) ? &Weapon_info[cls] : nullptr;
}

float velocity_mult(const particle& part, float speed)
{
	return modular_curve_set_evaluate(getParticleEffect(part).m_lifetime_curves, PARTICLE_VELOCITY_MULT,
		ParticleCurveContext{speed, &part});
}

} // namespace

float EffectHost::getVelocityMagnitude() const
{
	const vec3d velocity = getVelocity();
	return vm_vec_length(&velocity);
}

// Vector

EffectHostVector::EffectHostVector(const vec3d& position, const matrix& orientation, const vec3d& velocity,
	const matrix& orientationOverride, bool orientationOverrideRelative)
	: EffectHost(orientationOverride, orientationOverrideRelative), m_position(position), m_orientation(orientation),
	  m_velocity(velocity)
{
}

std::pair<vec3d, matrix> EffectHostVector::getPositionAndOrientation(bool /*relativeToParent*/, float /*interp*/,
	const std::optional<vec3d>& tabledOffset) const
{
	vec3d position = m_position;
	if (tabledOffset.has_value()) {
		vec3d moved;
		vm_local_to_world_dir(&moved, &*tabledOffset, &m_orientation);
		vm_add_to(&position, &moved);
	}
	const matrix orientation =
		m_orientationOverrideRelative ? multiply(m_orientationOverride, m_orientation) : m_orientationOverride;
	return {position, orientation};
}

float EffectHostVector::getVelocityMagnitude() const
{
	return m_velocityMagnitudeOverride.has_value() ? *m_velocityMagnitudeOverride : vm_vec_length(&m_velocity);
}

// Object

EffectHostObject::EffectHostObject(const object* objp, const vec3d& offset, const matrix& orientationOverride,
	bool orientationOverrideRelative)
	: EffectHost(orientationOverride, orientationOverrideRelative), m_offset(offset),
	  m_objnum(static_cast<int>(objp - Objects)), m_objsig(objp->signature), m_weaponOrBeamSig(0)
{
	if (objp->type == OBJ_WEAPON && objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
		m_weaponOrBeamSig = Weapons[objp->instance].weapon_signature;
	} else if (objp->type == OBJ_BEAM && objp->instance >= 0 && objp->instance < MAX_BEAMS) {
		m_weaponOrBeamSig = Beams[objp->instance].sig;
	}
}

std::pair<vec3d, matrix> EffectHostObject::getPositionAndOrientation(bool relativeToParent, float interp,
	const std::optional<vec3d>& tabledOffset) const
{
	const object& obj = Objects[m_objnum];
	const vec3d local = local_offset(m_offset, tabledOffset);
	if (relativeToParent) {
		return {local, m_orientationOverrideRelative ? m_orientationOverride
		                                             : multiply(m_orientationOverride, transpose(obj.orient))};
	}
	vec3d position;
	vm_local_to_world_dir(&position, &local, &obj.orient);
	const vec3d base = interpolated_position(obj, interp);
	vm_add_to(&position, &base);
	return {position, m_orientationOverrideRelative ? multiply(m_orientationOverride, obj.orient) : m_orientationOverride};
}

vec3d EffectHostObject::getVelocity() const
{
	return Objects[m_objnum].phys_info.vel;
}

EffectAttachment EffectHostObject::getAttachment() const
{
	return EffectAttachment::object(m_objnum, m_objsig);
}

float EffectHostObject::getHostRadius() const
{
	const object& obj = Objects[m_objnum];
	const weapon_info* wip = weapon_class_of(obj);
	if (wip != nullptr && wip->render_type == WEAPON_RENDER_LASER) {
		return obj.radius * modular_curve_set_evaluate(wip->lifetime_curves, WEAPON_CURVE_LASER_RADIUS_MULT,
								Weapons[obj.instance], &Weapons[obj.instance].random_seeds);
	}
	return obj.radius;
}

bool EffectHostObject::isValid() const
{
	if (!valid_slot(m_objnum, m_objsig)) {
		return false;
	}
	if (m_weaponOrBeamSig != 0) {
		const object& obj = Objects[m_objnum];
		if (obj.type == OBJ_WEAPON && obj.instance >= 0 && obj.instance < MAX_WEAPONS) {
			return Weapons[obj.instance].weapon_signature == m_weaponOrBeamSig;
		}
		if (obj.type == OBJ_BEAM && obj.instance >= 0 && obj.instance < MAX_BEAMS) {
			return Beams[obj.instance].sig == m_weaponOrBeamSig;
		}
	}
	return true;
}

void EffectHostObject::setupProcessing()
{
	if (std::fabs(m_offset.x) > FLT_EPSILON || std::fabs(m_offset.y) > FLT_EPSILON ||
		std::fabs(m_offset.z) > FLT_EPSILON) {
		return;
	}
	if (!valid_slot(m_objnum, m_objsig)) {
		return;
	}
	const weapon_info* wip = weapon_class_of(Objects[m_objnum]);
	if (wip == nullptr || wip->subtype != WP_MISSILE || wip->model_num < 0) {
		return;
	}
	const polymodel* pm = model_get(wip->model_num);
	if (pm == nullptr || pm->n_thrusters < 1 || pm->thrusters[0].num_points < 1) {
		return;
	}
	// A missile's trail starts at its engine: the first thruster point, in the model's frame.
	const glow_point& point = pm->thrusters[0].points[0];
	vec3d submodel_offset = vm_zero_vector;
	if (pm->thrusters[0].submodel_num >= 0) {
		model_find_submodel_offset(&submodel_offset, pm, pm->thrusters[0].submodel_num);
	}
	vm_sum(&m_offset, &point.position, &submodel_offset);
}

// Submodel

EffectHostSubmodel::EffectHostSubmodel(const object* objp, int submodel, const vec3d& offset,
	const matrix& orientationOverride, bool orientationOverrideRelative)
	: EffectHost(orientationOverride, orientationOverrideRelative), m_offset(offset),
	  m_objnum(static_cast<int>(objp - Objects)), m_objsig(objp->signature), m_submodel(submodel), m_modelId(-1)
{
	const int model_num = object_get_model(objp);
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	m_modelId = pm != nullptr ? pm->id : -1;
}

std::pair<vec3d, matrix> EffectHostSubmodel::getPositionAndOrientation(bool relativeToParent, float interp,
	const std::optional<vec3d>& tabledOffset) const
{
	const object& obj = Objects[m_objnum];
	const vec3d local = local_offset(m_offset, tabledOffset);
	const polymodel* pm = model_get(object_get_model(&obj));
	const polymodel_instance* pmi = model_get_instance(object_get_model_instance(&obj));
	const vec3d base = interpolated_position(obj, interp);
	const matrix* objorient = relativeToParent ? nullptr : &obj.orient;
	const vec3d* objpos = relativeToParent ? nullptr : &base;
	vec3d position;
	matrix orientation;
	if (m_orientationOverrideRelative) {
		model_instance_local_to_global_point_orient(&position, &orientation, &local, &m_orientationOverride, pm, pmi,
			m_submodel, objorient, objpos);
	} else {
		model_instance_local_to_global_point(&position, &local, pm, pmi, m_submodel, objorient, objpos);
		orientation = relativeToParent ? multiply(m_orientationOverride, transpose(obj.orient)) : m_orientationOverride;
	}
	return {position, orientation};
}

vec3d EffectHostSubmodel::getVelocity() const
{
	return Objects[m_objnum].phys_info.vel;
}

EffectAttachment EffectHostSubmodel::getAttachment() const
{
	return EffectAttachment::object(m_objnum, m_objsig);
}

float EffectHostSubmodel::getHostRadius() const
{
	return Objects[m_objnum].radius;
}

bool EffectHostSubmodel::isValid() const
{
	if (m_objnum < 0 || m_submodel < 0 || !valid_slot(m_objnum, m_objsig)) {
		return false;
	}
	const object& obj = Objects[m_objnum];
	const int model_num = object_get_model(&obj);
	if (model_num < 0 || object_get_model_instance(&obj) < 0) {
		return false;
	}
	const polymodel* pm = model_get(model_num);
	return pm != nullptr && pm->id == m_modelId;
}

// Turret

EffectHostTurret::EffectHostTurret(const object* objp, int turretSubobj, int firePoint, bool ownTurret,
	const matrix& orientationOverride, bool orientationOverrideRelative)
	: EffectHost(orientationOverride, orientationOverrideRelative),
	  m_objnum(objp != nullptr ? static_cast<int>(objp - Objects) : -1), m_objsig(objp != nullptr ? objp->signature : -1),
	  m_turret(turretSubobj), m_firePoint(firePoint), m_ownTurret(ownTurret)
{
	if (objp == nullptr || objp->type != OBJ_SHIP) {
		return;
	}
	const subsystem_info* data = turretData();
	HCO_ASSERT_MSG(data != nullptr, "EffectHostTurret constructed with missing subsystem!");
	if (data != nullptr && data->turret_num_firing_points <= 0) {
		dialogs_report_warning(LOCATION, "Turret on submodel %d has no firing points; it emits no particles.",
			turretSubobj);
	}
}

const subsystem_info* EffectHostTurret::turretData() const
{
	if (m_objnum < 0 || m_objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object& obj = Objects[m_objnum];
	if (obj.type != OBJ_SHIP || obj.instance < 0 || obj.instance >= MAX_SHIPS) {
		return nullptr;
	}
	ship& shipp = Ships[obj.instance];
	if (m_ownTurret) {
		return &shipp.beam_sys_info;
	}
	const ship_subsys* subsys = ship_get_subsys_for_submodel(&shipp, m_turret);
	return subsys != nullptr ? subsys->system_info : nullptr;
}

std::pair<vec3d, matrix> EffectHostTurret::getPositionAndOrientation(bool relativeToParent, float interp,
	const std::optional<vec3d>& tabledOffset) const
{
	const subsystem_info* data = turretData();
	if (data == nullptr || data->turret_num_firing_points <= 0) {
		return {vm_zero_vector, vm_identity_matrix};
	}
	const object& obj = Objects[m_objnum];
	const polymodel* pm = model_get(object_get_model(&obj));
	const polymodel_instance* pmi = model_get_instance(object_get_model_instance(&obj));
	const vec3d& point = data->turret_firing_point[m_firePoint % data->turret_num_firing_points];
	const vec3d base = interpolated_position(obj, interp);
	const matrix* objorient = relativeToParent ? nullptr : &obj.orient;
	const vec3d* objpos = relativeToParent ? nullptr : &base;
	vec3d position, direction;
	model_instance_local_to_global_point(&position, &point, pm, pmi, data->turret_gun_sobj, objorient, objpos);
	model_instance_local_to_global_dir(&direction, &data->turret_norm, pm, pmi, data->turret_gun_sobj, objorient);
	vm_normalize_in_place_safe(&direction);

	matrix orientation;
	if (m_orientationOverrideRelative) {
		vec3d up = pm != nullptr && m_turret >= 0 && m_turret < pm->n_models ? pm->submodel[m_turret].orientation.uvec
		                                                                   : vm_make_vec(0.0f, 1.0f, 0.0f);
		matrix gun;
		vm_vector_2_matrix(&gun, &direction, &up, nullptr);
		orientation = multiply(m_orientationOverride, gun);
	} else if (relativeToParent) {
		orientation = multiply(m_orientationOverride, transpose(obj.orient));
	} else {
		orientation = m_orientationOverride;
	}
	if (tabledOffset.has_value()) {
		vm_add_scaled_to(&position, &direction, tabledOffset->z);
	}
	return {position, orientation};
}

vec3d EffectHostTurret::getVelocity() const
{
	return Objects[m_objnum].phys_info.vel;
}

EffectAttachment EffectHostTurret::getAttachment() const
{
	return EffectAttachment::object(m_objnum, m_objsig);
}

float EffectHostTurret::getHostRadius() const
{
	return Objects[m_objnum].radius;
}

bool EffectHostTurret::isValid() const
{
	if (m_objnum < 0 || m_turret < 0 || !valid_slot(m_objnum, m_objsig) || Objects[m_objnum].type != OBJ_SHIP) {
		return false;
	}
	// A turret without firing points has nowhere to emit from: taking the point index modulo their
	// count would divide by zero.
	const subsystem_info* data = turretData();
	return data != nullptr && data->turret_num_firing_points > 0;
}

// Beam

namespace {

const beam* beam_of(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return nullptr;
	}
	const object& obj = Objects[objnum];
	if (obj.type != OBJ_BEAM || obj.instance < 0 || obj.instance >= MAX_BEAMS) {
		return nullptr;
	}
	return &Beams[obj.instance];
}

vec3d beam_direction(const beam& b)
{
	vec3d d;
	vm_difference(&d, &b.last_shot, &b.last_start);
	vm_normalize_in_place_safe(&d);
	return d;
}

} // namespace

EffectHostBeam::EffectHostBeam(const object* beamObject, const matrix& orientationOverride,
	bool orientationOverrideRelative)
	: EffectHost(orientationOverride, orientationOverrideRelative), m_objnum(static_cast<int>(beamObject - Objects)),
	  m_objsig(beamObject->signature), m_beamSig(0)
{
	const beam* b = beam_of(m_objnum);
	m_beamSig = b != nullptr ? b->sig : 0;
}

std::pair<vec3d, matrix> EffectHostBeam::getPositionAndOrientation(bool /*relativeToParent*/, float /*interp*/,
	const std::optional<vec3d>& tabledOffset) const
{
	const beam* b = beam_of(m_objnum);
	if (b == nullptr) {
		return {vm_zero_vector, vm_identity_matrix};
	}
	const vec3d d = beam_direction(*b);
	const float length = vm_point_distance(&b->last_shot, &b->last_start);
	const float u = random_float01();
	vec3d position = b->last_start;
	// With no range every point would be at the start: the limit of the rule below, without its
	// division by zero.
	if (b->range > 0.0f) {
		const float share = 1.0f - length / b->range;
		const float base = share * share;
		const float v = (1.0f - base) * u + base;
		vm_add_scaled_to(&position, &d, b->range * (1.0f - std::sqrt(v)));
	}
	if (tabledOffset.has_value()) {
		vm_add_scaled_to(&position, &d, tabledOffset->z);
	}
	matrix along = vm_identity_matrix;
	along.fvec = d;
	vm_matrix_rebuild_from_fvec(&along);
	return {position, m_orientationOverrideRelative ? multiply(m_orientationOverride, along) : m_orientationOverride};
}

vec3d EffectHostBeam::getVelocity() const
{
	const beam* b = beam_of(m_objnum);
	if (b == nullptr) {
		return vm_zero_vector;
	}
	const float speed = b->weapon_info_index >= 0 && b->weapon_info_index < static_cast<int>(Weapon_info.size())
	                        ? Weapon_info[b->weapon_info_index].max_speed
	                        : 0.0f;
	vec3d velocity = beam_direction(*b);
	vm_scale_in_place(&velocity, speed);
	return velocity;
}

float EffectHostBeam::getParticleMultiplier() const
{
	const beam* b = beam_of(m_objnum);
	return b != nullptr ? vm_point_distance(&b->last_shot, &b->last_start) / 1000.0f : 1.0f;
}

float EffectHostBeam::getHostRadius() const
{
	const beam* b = beam_of(m_objnum);
	return b != nullptr ? b->beam_width : 0.0f;
}

bool EffectHostBeam::isValid() const
{
	if (!valid_slot(m_objnum, m_objsig)) {
		return false;
	}
	const beam* b = beam_of(m_objnum);
	return b != nullptr && (m_beamSig == 0 || b->sig == m_beamSig);
}

// Particle

EffectHostParticle::EffectHostParticle(WeakParticlePtr particle, const matrix& orientationOverride,
	bool orientationOverrideRelative)
	: EffectHost(orientationOverride, orientationOverrideRelative), m_particle(std::move(particle))
{
}

std::pair<vec3d, matrix> EffectHostParticle::getPositionAndOrientation(bool relativeToParent, float interp,
	const std::optional<vec3d>& tabledOffset) const
{
	const auto part = m_particle.lock();
	if (part == nullptr) {
		return {vm_zero_vector, vm_identity_matrix};
	}
	vec3d pos = part->pos;
	if (interp != 0.0f) {
		const float speed = vm_vec_length(&part->velocity);
		vm_add_scaled_to(&pos, &part->velocity, -velocity_mult(*part, speed) * Frametime * interp);
	}
	vec3d direction = part->attached_objnum.localToWorldVelocity(part->velocity);
	vm_normalize_in_place_safe(&direction);
	pos = part->attached_objnum.localToWorld(pos, interp);

	matrix orientation;
	if (relativeToParent) {
		const EffectAttachment parent = getAttachment();
		pos = parent.worldToLocal(pos);
		const auto frame = parent.getPositionAndOrientation(interp);
		vec3d local_direction;
		vm_world_to_local_dir(&local_direction, &direction, &frame.second);
		direction = local_direction;
		if (m_orientationOverrideRelative) {
			matrix forward;
			vm_vector_2_matrix_fvec_norm(&forward, &direction, nullptr, nullptr);
			orientation = multiply(m_orientationOverride, forward);
		} else {
			orientation = multiply(m_orientationOverride, transpose(frame.second));
		}
	} else if (m_orientationOverrideRelative) {
		matrix forward;
		vm_vector_2_matrix_fvec_norm(&forward, &direction, nullptr, nullptr);
		orientation = multiply(m_orientationOverride, forward);
	} else {
		orientation = m_orientationOverride;
	}
	if (tabledOffset.has_value()) {
		vm_add_scaled_to(&pos, &direction, tabledOffset->z);
	}
	return {pos, orientation};
}

vec3d EffectHostParticle::getVelocity() const
{
	const auto part = m_particle.lock();
	return part != nullptr ? part->velocity : vm_zero_vector;
}

EffectAttachment EffectHostParticle::getAttachment() const
{
	HCO_ASSERT_MSG(isValid(), "Tried to query particle attachment on an invalid particle");
	// An expired particle must not be read; it has no parent any more.
	if (!isValid()) {
		return {};
	}
	return EffectAttachment::resolveTrueParent(EffectAttachment::ofParticle(m_particle));
}

float EffectHostParticle::getLifetime() const
{
	const auto part = m_particle.lock();
	return part != nullptr ? part->max_life - part->age : -1.0f;
}

float EffectHostParticle::getParticleRadius() const
{
	const auto part = m_particle.lock();
	if (part == nullptr) {
		return 0.0f;
	}
	const float speed = vm_vec_length(&part->velocity);
	const float post_curves = speed * velocity_mult(*part, speed);
	return part->radius * modular_curve_set_evaluate(getParticleEffect(*part).m_lifetime_curves,
							  PARTICLE_RADIUS_MULT, ParticleCurveContext{post_curves, part.get()});
}

bool EffectHostParticle::isValid() const
{
	return !m_particle.expired();
}

} // namespace particle
