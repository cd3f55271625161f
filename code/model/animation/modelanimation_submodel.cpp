// Submodel references of animations: resolving a table's submodel name per model (directly or
// through a ship class's turret), the base poses animations start from, and writing a computed pose
// back into the submodel instance.

#include "model/animation/modelanimation.h"

#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>

namespace animation {

ModelAnimationSubmodel::ModelAnimationSubmodel(std::string name) : m_name(std::move(name)) {}

void ModelAnimationSubmodel::setShipClassName(const std::string& /*name*/) {}

std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSubmodel::clone() const
{
	return std::make_shared<ModelAnimationSubmodel>(*this);
}

std::pair<int, bool> ModelAnimationSubmodel::resolveIndex(polymodel_instance* /*pmi*/, const polymodel* pm)
{
	for (int i = 0; i < pm->n_models; ++i) {
		if (stricmp_plural(pm->submodel[static_cast<size_t>(i)].name, m_name.c_str()) == 0) {
			return {i, true};
		}
	}
	return {-1, true};
}

std::pair<submodel_instance*, bsp_info*> ModelAnimationSubmodel::findSubmodel(polymodel_instance* pmi)
{
	if (pmi == nullptr || pmi->id < 0) {
		return {nullptr, nullptr};
	}
	polymodel* pm = model_get(pmi->model_num);
	if (pm == nullptr) {
		return {nullptr, nullptr};
	}
	int index;
	const auto cached = m_indexCache.find(pm);
	if (cached != m_indexCache.end()) {
		index = cached->second;
	} else {
		const auto resolved = resolveIndex(pmi, pm);
		index = resolved.first;
		if (resolved.second) {
			m_indexCache.emplace(pm, index);
		}
	}
	if (index < 0 || index >= pm->n_models || index >= static_cast<int>(pmi->submodel.size())) {
		return {nullptr, nullptr};
	}
	return {&pmi->submodel[static_cast<size_t>(index)], &pm->submodel[static_cast<size_t>(index)]};
}

// Marks the submodel and every descendant as moving, so that rendering and collision treat them
// as animated from now on.
static void enable_movement(polymodel* pm, int submodel)
{
	model_iterate_submodel_tree(pm, submodel, [pm](int mn, int) {
		pm->submodel[static_cast<size_t>(mn)].flags.set(Model::Submodel_flags::Can_move);
	});
}

bool ModelAnimationSubmodel::saveBaseState(polymodel_instance* pmi, bool alsoResetPrevious)
{
	auto found = findSubmodel(pmi);
	if (found.first == nullptr || found.second == nullptr) {
		return false;
	}
	submodel_instance* smi = found.first;
	bsp_info* sm = found.second;
	SubmodelState& base = m_baseStates[pmi->id];
	if (!sm->flags[Model::Submodel_flags::Can_move]) {
		polymodel* pm = model_get(pmi->model_num);
		outwnd_log("Submodel %s of model %s is animated and has movement enabled.\n", sm->name, pm->filename);
		enable_movement(pm, static_cast<int>(sm - pm->submodel.get()));
		if (sm->rotation_type == MOVEMENT_TYPE_NONE) {
			sm->rotation_type = MOVEMENT_TYPE_TRIGGERED;
		}
		if (sm->translation_type == MOVEMENT_TYPE_NONE) {
			sm->translation_type = MOVEMENT_TYPE_TRIGGERED;
		}
	}
	base.orientation = smi->canonical_orient;
	base.offset = smi->offset;
	if (alsoResetPrevious) {
		smi->canonical_prev_orient = smi->canonical_orient;
		smi->prev_offset = smi->offset;
	}
	return true;
}

SubmodelState ModelAnimationSubmodel::getBaseState(polymodel_instance* pmi)
{
	if (pmi != nullptr) {
		auto it = m_baseStates.find(pmi->id);
		if (it != m_baseStates.end()) {
			return it->second;
		}
		if (saveBaseState(pmi, false)) {
			return m_baseStates[pmi->id];
		}
	}
	return SubmodelState{};
}

// Signed length of the offset along the axis.
static float signed_length(const vec3d& v, const vec3d& axis)
{
	const float length = vm_vec_length(&v);
	return vm_dot(&v, &axis) < 0.0f ? -length : length;
}

static float angle_about(const matrix& m, const vec3d& axis)
{
	vec3d unit = axis;
	if (vm_length_squared(&unit) <= 0.0f) {
		return 0.0f;
	}
	vm_normalize_in_place_safe(&unit);
	float theta = 0.0f;
	vm_closest_rotation_about_axis(&m, &unit, &theta);
	// The search answers in [0, 2π] (no rotation may come back as 2π): keep one turn.
	theta = std::fmod(theta, VM_TWO_PI);
	return theta < 0.0f ? theta + VM_TWO_PI : theta;
}

// The same rotation as the nearest angle to 0, for rates of change.
static float shortest(float angle)
{
	return angle > VM_PI ? angle - VM_TWO_PI : angle;
}

void ModelAnimationSubmodel::applyState(const SubmodelState& state, polymodel_instance* pmi)
{
	auto found = findSubmodel(pmi);
	if (found.first == nullptr || found.second == nullptr) {
		return;
	}
	submodel_instance* smi = found.first;
	const bsp_info* sm = found.second;
	smi->canonical_orient = state.orientation;
	smi->offset = state.offset;

	// Rates of change for motion blur, sounds and collision; a frame of no length has none.
	if (Frametime <= 0.0f) {
		smi->current_turn_rate = 0.0f;
		smi->current_shift_rate = 0.0f;
		return;
	}
	matrix prev_t;
	vm_matrix_transpose_copy(&prev_t, &smi->canonical_prev_orient);
	matrix delta;
	vm_matrix_multiply(&delta, &prev_t, &state.orientation);
	smi->current_turn_rate = shortest(angle_about(delta, sm->rotation_axis)) / Frametime;
	vec3d moved;
	vm_difference(&moved, &state.offset, &smi->prev_offset);
	smi->current_shift_rate = signed_length(moved, sm->translation_axis) / Frametime;
}

// ---------------------------------------------------------------------------------------------
// Turret references

ModelAnimationSubmodelTurret::ModelAnimationSubmodelTurret(std::string name, bool isArm, std::string shipClassName)
	: ModelAnimationSubmodel(std::move(name)), m_shipClassName(std::move(shipClassName)), m_isArm(isArm)
{
	m_isTurret = true;
}

std::pair<submodel_instance*, bsp_info*> ModelAnimationSubmodelTurret::findSubmodel(polymodel_instance* pmi)
{
	return ModelAnimationSubmodel::findSubmodel(pmi);
}

void ModelAnimationSubmodelTurret::setShipClassName(const std::string& name)
{
	m_shipClassName = name;
}

std::shared_ptr<ModelAnimationSubmodel> ModelAnimationSubmodelTurret::clone() const
{
	return std::make_shared<ModelAnimationSubmodelTurret>(*this);
}

std::pair<int, bool> ModelAnimationSubmodelTurret::resolveIndex(polymodel_instance* pmi, const polymodel* /*pm*/)
{
	const ship_info* sip = nullptr;
	if (pmi->objnum >= 0 && pmi->objnum < MAX_OBJECTS && Objects[pmi->objnum].type == OBJ_SHIP) {
		const int shipnum = Objects[pmi->objnum].instance;
		if (shipnum >= 0 && shipnum < MAX_SHIPS && Ships[shipnum].ship_info_index >= 0 &&
			Ships[shipnum].ship_info_index < static_cast<int>(Ship_info.size())) {
			sip = &Ship_info[static_cast<size_t>(Ships[shipnum].ship_info_index)];
		}
	} else {
		const int index = ship_info_lookup(m_shipClassName.c_str());
		if (index >= 0) {
			sip = &Ship_info[static_cast<size_t>(index)];
		}
	}
	if (sip == nullptr) {
		// Nothing is cached: the class may exist by the next look-up.
		return {-1, false};
	}
	const int count = std::min(sip->n_subsystems, static_cast<int>(sip->subsystems.size()));
	for (int i = 0; i < count; ++i) {
		const subsystem_info& sub = sip->subsystems[static_cast<size_t>(i)];
		if (stricmp_plural(sub.name, m_name.c_str()) != 0) {
			continue;
		}
		if (!m_isArm) {
			return {sub.subobj_num, true};
		}
		return {sub.turret_gun_sobj == sub.subobj_num ? -1 : sub.turret_gun_sobj, true};
	}
	return {-1, true};
}

void ModelAnimationSubmodelTurret::applyState(const SubmodelState& state, polymodel_instance* pmi)
{
	auto found = findSubmodel(pmi);
	if (found.first == nullptr || found.second == nullptr) {
		return;
	}
	submodel_instance* smi = found.first;
	const bsp_info* sm = found.second;
	smi->canonical_orient = state.orientation;
	smi->offset = state.offset;
	smi->rotation_axis = sm->rotation_axis;
	smi->translation_axis = sm->translation_axis;
	smi->cur_angle = angle_about(state.orientation, sm->rotation_axis);
	smi->prev_angle = smi->cur_angle;
	smi->cur_offset = signed_length(state.offset, sm->translation_axis);
}

std::shared_ptr<ModelAnimationSubmodel> rebindSubmodel(
	const std::shared_ptr<ModelAnimationSubmodel>& ref, ModelAnimationSet* set)
{
	if (ref == nullptr || set == nullptr) {
		return ref;
	}
	if (ref->m_isTurret) {
		const auto* turret = static_cast<const ModelAnimationSubmodelTurret*>(ref.get());
		return set->getSubmodel(ref->m_name, set->m_shipClassName, turret->m_isArm);
	}
	return set->getSubmodel(ref->m_name);
}

} // namespace animation
