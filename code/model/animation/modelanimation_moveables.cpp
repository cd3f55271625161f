// The five moveable kinds: their table bodies, the animation each builds per model instance, and
// the re-targeting when a script or SEXP sends new values.

#include "model/animation/modelanimation_moveables.h"

#include "math/ik_solver.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <cmath>

namespace animation {

// ---------------------------------------------------------------------------------------------
// Shared steps

// The values as ints, or nothing after a report. Script values are outside input: a short or
// mistyped list is reported and changes nothing, whatever the kind.
static std::optional<std::vector<int>> read_values(
	const std::vector<std::any>& values, size_t needed, const char* kind, const char* countKind)
{
	if (values.size() < needed) {
		dialogs_report_warning(LOCATION, "Tried updating moveable %s with too few (%d of %d) arguments!", countKind,
			static_cast<int>(values.size()), static_cast<int>(needed));
		return std::nullopt;
	}
	std::vector<int> result;
	try {
		for (size_t i = 0; i < needed; ++i) {
			result.push_back(std::any_cast<int>(values[i]));
		}
	} catch (const std::bad_any_cast& e) {
		dialogs_report_warning(LOCATION, "Argument error trying to update %s moveable: %s", kind, e.what());
		return std::nullopt;
	}
	return result;
}

// The instance's animation, or null when the moveable was never initialised for it.
static std::shared_ptr<ModelAnimation> instance_animation(ModelAnimationMoveable& moveable, polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return nullptr;
	}
	const auto it = moveable.m_instanceAnimations.find(pmi->id);
	return it != moveable.m_instanceAnimations.end() && it->second->m_root != nullptr ? it->second : nullptr;
}

// The pose the animation gives its submodels right now.
static SubmodelStateBuffer current_pose(ModelAnimation& anim, polymodel_instance* pmi)
{
	SubmodelStateBuffer buffer;
	anim.m_root->computeState(buffer, anim.getInstanceTime(pmi->id), pmi->id);
	return buffer;
}

static std::shared_ptr<ModelAnimation> new_instance_animation(
	ModelAnimationMoveable& moveable, ModelAnimationSet* set, polymodel_instance* pmi)
{
	auto anim = std::make_shared<ModelAnimation>(false, false, true, set);
	moveable.m_instanceAnimations[pmi->id] = anim;
	return anim;
}

static std::shared_ptr<ModelAnimationSubmodel> required_submodel(const char* kind)
{
	auto submodel = parseSubmodelReference();
	if (submodel == nullptr) {
		error_display(1, "Could not create moveable! Moveable %s has no target submodel!", kind);
	}
	return submodel;
}

static std::shared_ptr<ModelAnimationSegmentSerial> serial_of(
	std::shared_ptr<ModelAnimationSegment> first, std::shared_ptr<ModelAnimationSegment> second)
{
	auto serial = std::make_shared<ModelAnimationSegmentSerial>();
	serial->addSegment(std::move(first));
	serial->addSegment(std::move(second));
	return serial;
}

template <typename T>
static std::shared_ptr<T> child(const std::shared_ptr<ModelAnimationSegment>& root, size_t index)
{
	return std::static_pointer_cast<T>(std::static_pointer_cast<ModelAnimationSegmentSerial>(root)->m_segments[index]);
}

static pbh_angles degrees_to_angles(int pitch, int heading, int bank)
{
	return pbh_angles{static_cast<float>(pitch) * VM_DEGREES_TO_RADIANS, static_cast<float>(bank) * VM_DEGREES_TO_RADIANS,
		static_cast<float>(heading) * VM_DEGREES_TO_RADIANS};
}

// ---------------------------------------------------------------------------------------------
// Orientation

ModelAnimationMoveableOrientation::ModelAnimationMoveableOrientation(
	std::shared_ptr<ModelAnimationSubmodel> submodel, const pbh_angles& angle)
	: m_submodel(std::move(submodel)), m_angle(angle)
{
}

void ModelAnimationMoveableOrientation::initialize(ModelAnimationSet* set, polymodel_instance* pmi)
{
	// A moveable read without a submodel stays out of use.
	if (m_submodel == nullptr || pmi == nullptr) {
		return;
	}
	auto anim = new_instance_animation(*this, set, pmi);
	anim->setRootSegment(std::make_shared<ModelAnimationSegmentSetOrientation>(
		rebindSubmodel(m_submodel, set), m_angle, ModelAnimationTargetMode::Relative));
	anim->start(pmi, AnimationDirection::Forward);
}

void ModelAnimationMoveableOrientation::update(polymodel_instance* pmi, const std::vector<std::any>& values)
{
	const auto ints = read_values(values, 3, "orientation", "orientation");
	auto anim = instance_animation(*this, pmi);
	if (!ints || anim == nullptr) {
		return;
	}
	anim->forceRecalculate(pmi);
	auto set = std::static_pointer_cast<ModelAnimationSegmentSetOrientation>(anim->m_root);
	set->m_targetAngle = degrees_to_angles((*ints)[0], (*ints)[1], (*ints)[2]);
	set->m_targetOrientation.reset();
	anim->start(pmi, AnimationDirection::Forward);
}

std::shared_ptr<ModelAnimationMoveable> ModelAnimationMoveableOrientation::parser()
{
	required_string("+Angle:");
	pbh_angles angle{};
	stuff_angles_degrees(&angle);
	auto submodel = required_submodel("Orientation");
	return std::make_shared<ModelAnimationMoveableOrientation>(submodel, angle);
}

// ---------------------------------------------------------------------------------------------
// Rotation

ModelAnimationMoveableRotation::ModelAnimationMoveableRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	const pbh_angles& angle, const pbh_angles& velocity, std::optional<pbh_angles> acceleration)
	: m_submodel(std::move(submodel)), m_angle(angle), m_velocity(velocity), m_acceleration(acceleration)
{
}

void ModelAnimationMoveableRotation::initialize(ModelAnimationSet* set, polymodel_instance* pmi)
{
	if (m_submodel == nullptr || pmi == nullptr) {
		return;
	}
	auto anim = new_instance_animation(*this, set, pmi);
	auto submodel = rebindSubmodel(m_submodel, set);
	matrix start;
	vm_matrix_from_pbh(&start, &m_angle);
	anim->setRootSegment(serial_of(
		std::make_shared<ModelAnimationSegmentSetOrientation>(submodel, start, ModelAnimationTargetMode::Relative),
		std::make_shared<ModelAnimationSegmentRotation>(
			submodel, m_angle, m_velocity, std::nullopt, m_acceleration, ModelAnimationTargetMode::Absolute)));
	anim->start(pmi, AnimationDirection::Forward);
}

void ModelAnimationMoveableRotation::update(polymodel_instance* pmi, const std::vector<std::any>& values)
{
	const auto ints = read_values(values, 3, "rotation", "rotation");
	auto anim = instance_animation(*this, pmi);
	if (!ints || anim == nullptr) {
		return;
	}
	auto set = child<ModelAnimationSegmentSetOrientation>(anim->m_root, 0);
	auto rotation = child<ModelAnimationSegmentRotation>(anim->m_root, 1);
	const SubmodelStateBuffer pose = current_pose(*anim, pmi);
	const auto entry = pose.find(set->m_submodel);
	anim->forceRecalculate(pmi);
	set->m_targetOrientation = entry != pose.end() ? entry->second.state.orientation : vm_identity_matrix;
	set->m_targetAngle.reset();
	rotation->m_targetAngle = degrees_to_angles((*ints)[0], (*ints)[1], (*ints)[2]);
	anim->start(pmi, AnimationDirection::Forward);
}

std::shared_ptr<ModelAnimationMoveable> ModelAnimationMoveableRotation::parser()
{
	pbh_angles angle{}, velocity{};
	std::optional<pbh_angles> acceleration;
	required_string("+Angle:");
	stuff_angles_degrees(&angle);
	required_string("+Velocity:");
	stuff_angles_degrees(&velocity);
	if (optional_string("+Acceleration:")) {
		pbh_angles a{};
		stuff_angles_degrees(&a);
		acceleration = a;
	}
	auto submodel = required_submodel("Rotation");
	return std::make_shared<ModelAnimationMoveableRotation>(submodel, angle, velocity, acceleration);
}

// ---------------------------------------------------------------------------------------------
// Axis rotation

ModelAnimationMoveableAxisRotation::ModelAnimationMoveableAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	float velocity, std::optional<float> acceleration, const vec3d& axis)
	: m_submodel(std::move(submodel)), m_velocity(velocity), m_acceleration(acceleration), m_axis(axis)
{
}

void ModelAnimationMoveableAxisRotation::initialize(ModelAnimationSet* set, polymodel_instance* pmi)
{
	if (m_submodel == nullptr || pmi == nullptr) {
		return;
	}
	auto anim = new_instance_animation(*this, set, pmi);
	auto submodel = rebindSubmodel(m_submodel, set);
	anim->setRootSegment(serial_of(std::make_shared<ModelAnimationSegmentSetOrientation>(
									   submodel, vm_identity_matrix, ModelAnimationTargetMode::Relative),
		std::make_shared<ModelAnimationSegmentAxisRotation>(
			submodel, 0.0f, m_velocity, std::nullopt, m_acceleration, m_axis)));
	anim->start(pmi, AnimationDirection::Forward);
}

void ModelAnimationMoveableAxisRotation::update(polymodel_instance* pmi, const std::vector<std::any>& values)
{
	const auto ints = read_values(values, 1, "axis rotation", "axis rotation");
	auto anim = instance_animation(*this, pmi);
	if (!ints || anim == nullptr) {
		return;
	}
	auto set = child<ModelAnimationSegmentSetOrientation>(anim->m_root, 0);
	auto rotation = child<ModelAnimationSegmentAxisRotation>(anim->m_root, 1);
	const SubmodelStateBuffer pose = current_pose(*anim, pmi);
	const auto entry = pose.find(set->m_submodel);
	const matrix buffered = entry != pose.end() ? entry->second.state.orientation : vm_identity_matrix;
	const matrix previous = set->m_targetOrientation.value_or(vm_identity_matrix);
	anim->forceRecalculate(pmi);
	matrix combined;
	vm_matrix_multiply(&combined, &buffered, &previous);
	set->m_targetOrientation = combined;
	set->m_targetAngle.reset();
	vec3d axis;
	vm_normalize_into_safe(&axis, &m_axis);
	float a = 0.0f;
	vm_closest_rotation_about_axis(&combined, &axis, &a);
	if (a > VM_PI) {
		a -= VM_TWO_PI;
	}
	rotation->m_targetAngle = static_cast<float>((*ints)[0]) * VM_DEGREES_TO_RADIANS - a;
	anim->start(pmi, AnimationDirection::Forward);
}

std::shared_ptr<ModelAnimationMoveable> ModelAnimationMoveableAxisRotation::parser()
{
	vec3d axis{};
	float velocity = 0.0f;
	std::optional<float> acceleration;
	required_string("+Axis:");
	stuff_vec3d(&axis);
	required_string("+Velocity:");
	stuff_float(&velocity);
	if (optional_string("+Acceleration:")) {
		float a = 0.0f;
		stuff_float(&a);
		acceleration = a * VM_DEGREES_TO_RADIANS;
	}
	auto submodel = required_submodel("Axis Rotation");
	return std::make_shared<ModelAnimationMoveableAxisRotation>(
		submodel, velocity * VM_DEGREES_TO_RADIANS, acceleration, axis);
}

// ---------------------------------------------------------------------------------------------
// Translation

ModelAnimationMoveableTranslation::ModelAnimationMoveableTranslation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	const vec3d& target, const vec3d& velocity, std::optional<vec3d> acceleration)
	: m_submodel(std::move(submodel)), m_target(target), m_velocity(velocity), m_acceleration(acceleration)
{
}

void ModelAnimationMoveableTranslation::initialize(ModelAnimationSet* set, polymodel_instance* pmi)
{
	if (m_submodel == nullptr || pmi == nullptr) {
		return;
	}
	auto anim = new_instance_animation(*this, set, pmi);
	auto submodel = rebindSubmodel(m_submodel, set);
	anim->setRootSegment(serial_of(
		std::make_shared<ModelAnimationSegmentSetOffset>(submodel, m_target, ModelAnimationTargetMode::Relative),
		std::make_shared<ModelAnimationSegmentTranslation>(submodel, m_target, m_velocity, std::nullopt, m_acceleration,
			ModelAnimationCoordinateSystem::Parent, ModelAnimationTargetMode::Absolute)));
	anim->start(pmi, AnimationDirection::Forward);
}

void ModelAnimationMoveableTranslation::update(polymodel_instance* pmi, const std::vector<std::any>& values)
{
	const auto ints = read_values(values, 3, "translation", "translation");
	auto anim = instance_animation(*this, pmi);
	if (!ints || anim == nullptr) {
		return;
	}
	auto set = child<ModelAnimationSegmentSetOffset>(anim->m_root, 0);
	auto translation = child<ModelAnimationSegmentTranslation>(anim->m_root, 1);
	const SubmodelStateBuffer pose = current_pose(*anim, pmi);
	const auto entry = pose.find(set->m_submodel);
	anim->forceRecalculate(pmi);
	set->m_target = entry != pose.end() ? entry->second.state.offset : vm_zero_vector;
	// Hundredths of a unit.
	translation->m_target = vm_make_vec(static_cast<float>((*ints)[0]) * 0.01f, static_cast<float>((*ints)[1]) * 0.01f,
		static_cast<float>((*ints)[2]) * 0.01f);
	anim->start(pmi, AnimationDirection::Forward);
}

std::shared_ptr<ModelAnimationMoveable> ModelAnimationMoveableTranslation::parser()
{
	vec3d target{}, velocity{};
	std::optional<vec3d> acceleration;
	required_string("+Target:");
	stuff_vec3d(&target);
	required_string("+Velocity:");
	stuff_vec3d(&velocity);
	if (optional_string("+Acceleration:")) {
		vec3d a{};
		stuff_vec3d(&a);
		acceleration = a;
	}
	auto submodel = required_submodel("Translation");
	return std::make_shared<ModelAnimationMoveableTranslation>(submodel, target, velocity, acceleration);
}

// ---------------------------------------------------------------------------------------------
// Inverse kinematics

ModelAnimationMoveableIK::ModelAnimationMoveableIK(std::vector<moveable_link> chain, float time)
	: m_chain(std::move(chain)), m_time(time)
{
}

void ModelAnimationMoveableIK::initialize(ModelAnimationSet* set, polymodel_instance* pmi)
{
	if (pmi == nullptr) {
		return;
	}
	for (const moveable_link& link : m_chain) {
		if (link.submodel == nullptr) {
			return;
		}
	}
	auto anim = new_instance_animation(*this, set, pmi);
	auto poses = std::make_shared<ModelAnimationSegmentParallel>();
	vec3d target = vm_zero_vector;
	std::vector<std::shared_ptr<ModelAnimationSubmodel>> refs;
	for (size_t i = 0; i < m_chain.size(); ++i) {
		auto ref = rebindSubmodel(m_chain[i].submodel, set);
		refs.push_back(ref);
		poses->addSegment(std::make_shared<ModelAnimationSegmentSetOrientation>(
			ref, vm_identity_matrix, ModelAnimationTargetMode::Relative));
		if (i > 0) {
			if (const bsp_info* sm = ref->findSubmodel(pmi).second) {
				vm_add_to(&target, &sm->offset);
			}
		}
	}
	auto ik = std::make_shared<ModelAnimationSegmentIK>(target, std::nullopt);
	for (size_t i = 0; i < m_chain.size(); ++i) {
		const pbh_angles zero{0.0f, 0.0f, 0.0f};
		ik->addLink(refs[i], m_chain[i].constraint,
			std::make_shared<ModelAnimationSegmentRotation>(
				refs[i], zero, std::nullopt, m_time, m_chain[i].acceleration, ModelAnimationTargetMode::Absolute));
	}
	anim->setRootSegment(serial_of(poses, ik));
	anim->start(pmi, AnimationDirection::Forward);
}

void ModelAnimationMoveableIK::update(polymodel_instance* pmi, const std::vector<std::any>& values)
{
	const size_t count = values.size() >= 6 ? 6 : 3;
	const auto ints = read_values(values, count, "IK", "IK");
	auto anim = instance_animation(*this, pmi);
	if (!ints || anim == nullptr) {
		return;
	}
	auto poses = child<ModelAnimationSegmentParallel>(anim->m_root, 0);
	auto ik = child<ModelAnimationSegmentIK>(anim->m_root, 1);
	const SubmodelStateBuffer pose = current_pose(*anim, pmi);
	anim->forceRecalculate(pmi);
	for (const auto& segment : poses->m_segments) {
		auto set = std::static_pointer_cast<ModelAnimationSegmentSetOrientation>(segment);
		const auto entry = pose.find(set->m_submodel);
		set->m_targetOrientation = entry != pose.end() ? entry->second.state.orientation : vm_identity_matrix;
		set->m_targetAngle.reset();
	}
	ik->m_targetPosition = vm_make_vec(static_cast<float>((*ints)[0]) * 0.01f, static_cast<float>((*ints)[1]) * 0.01f,
		static_cast<float>((*ints)[2]) * 0.01f);
	if (count == 6) {
		const pbh_angles angles = degrees_to_angles((*ints)[3], (*ints)[4], (*ints)[5]);
		matrix orientation;
		vm_matrix_from_pbh(&orientation, &angles);
		ik->m_targetOrientation = orientation;
	} else {
		ik->m_targetOrientation.reset();
	}
	anim->start(pmi, AnimationDirection::Forward);
}

std::shared_ptr<ModelAnimationMoveable> ModelAnimationMoveableIK::parser()
{
	required_string("+Time:");
	float time = 0.0f;
	stuff_float(&time);
	std::vector<moveable_link> chain;
	for (ParsedChainLink& link : parse_chain_links(nullptr)) {
		chain.push_back({link.submodel, link.constraint, link.acceleration});
	}
	return std::make_shared<ModelAnimationMoveableIK>(std::move(chain), time);
}

} // namespace animation
