// Containers, waits, instant sets and timed movements of model animations, with their table
// parsers.

#include "model/animation/modelanimation_segments.h"

#include "model/model.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace animation {

// The submodel given in the block, else the enclosing container's.
static std::shared_ptr<ModelAnimationSubmodel> submodel_or_parent(ModelAnimationParseHelper* data)
{
	auto ref = parseSubmodelReference();
	return ref != nullptr ? ref : data->m_parentSubmodel;
}

// ---------------------------------------------------------------------------------------------
// Containers

static bool at_end_segment()
{
	skip_white_space();
	return strncasecmp(Mp, "+End Segment", 12) == 0;
}

// Reads children until "+End Segment" (or the end of the text, which also ends the block). A
// child the dispatcher could not read is left out.
template <typename Container>
static std::shared_ptr<ModelAnimationSegment> parse_container(ModelAnimationParseHelper* data)
{
	auto segment = std::make_shared<Container>();
	const auto ref = parseSubmodelReference();
	while (!at_end_segment() && !at_end_of_text()) {
		if (ref != nullptr) {
			data->m_parentSubmodel = ref;
		}
		auto child = parseSegment(data);
		if (child != nullptr) {
			segment->addSegment(std::move(child));
		}
	}
	optional_string("+End Segment");
	return segment;
}

template <typename Container>
static ModelAnimationSegment* clone_container(const Container& source)
{
	auto* copy = new Container();
	for (const auto& child : source.m_segments) {
		copy->m_segments.emplace_back(child->clone());
	}
	return copy;
}

ModelAnimationSegment* ModelAnimationSegmentSerial::clone() const
{
	return clone_container(*this);
}

void ModelAnimationSegmentSerial::addSegment(std::shared_ptr<ModelAnimationSegment> segment)
{
	m_segments.push_back(std::move(segment));
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSerial::parse(ModelAnimationParseHelper* data)
{
	return parse_container<ModelAnimationSegmentSerial>(data);
}

void ModelAnimationSegmentSerial::prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	const int id = pmi->id;
	float duration = 0.0f;
	for (const auto& child : m_segments) {
		child->prepare(current, base, pmi);
		const float d = child->getDuration(id);
		duration += d;
		// The next child starts where this one ends.
		child->computeState(current, d, id);
		child->computeState(base, d, id);
	}
	m_durations[id] = duration;
}

void ModelAnimationSegmentSerial::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	for (const auto& child : m_segments) {
		if (time < 0.0f) {
			break;
		}
		const float d = child->getDuration(pmi_id);
		child->computeState(buffer, std::min(time, d), pmi_id);
		time -= d;
	}
}

void ModelAnimationSegmentSerial::fireEvents(
	SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id)
{
	for (const auto& child : m_segments) {
		const float d = child->getDuration(pmi_id);
		if (from < d) {
			child->fireEvents(buffer, std::max(0.0f, from), std::min(to, d), direction, pmi_id);
		}
		from -= d;
		to -= d;
		if (to < 0.0f) {
			break;
		}
	}
}

void ModelAnimationSegmentSerial::rebindSubmodels(ModelAnimationSet* set)
{
	for (const auto& child : m_segments) {
		child->rebindSubmodels(set);
	}
}

void ModelAnimationSegmentSerial::halt(int pmi_id)
{
	for (const auto& child : m_segments) {
		child->halt(pmi_id);
	}
}

ModelAnimationSegment* ModelAnimationSegmentParallel::clone() const
{
	return clone_container(*this);
}

void ModelAnimationSegmentParallel::addSegment(std::shared_ptr<ModelAnimationSegment> segment)
{
	m_segments.push_back(std::move(segment));
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentParallel::parse(ModelAnimationParseHelper* data)
{
	return parse_container<ModelAnimationSegmentParallel>(data);
}

void ModelAnimationSegmentParallel::prepare(
	SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	const int id = pmi->id;
	float duration = 0.0f;
	for (const auto& child : m_segments) {
		// Children do not see each other's end poses.
		SubmodelStateBuffer copy = current;
		child->prepare(copy, base, pmi);
		duration = std::max(duration, child->getDuration(id));
	}
	m_durations[id] = duration;
}

void ModelAnimationSegmentParallel::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	for (const auto& child : m_segments) {
		child->computeState(buffer, std::min(time, child->getDuration(pmi_id)), pmi_id);
	}
}

void ModelAnimationSegmentParallel::fireEvents(
	SubmodelStateBuffer& buffer, float from, float to, AnimationDirection direction, int pmi_id)
{
	for (const auto& child : m_segments) {
		const float d = child->getDuration(pmi_id);
		if (d > from) {
			child->fireEvents(buffer, from, std::min(to, d), direction, pmi_id);
		}
	}
}

void ModelAnimationSegmentParallel::rebindSubmodels(ModelAnimationSet* set)
{
	for (const auto& child : m_segments) {
		child->rebindSubmodels(set);
	}
}

void ModelAnimationSegmentParallel::halt(int pmi_id)
{
	for (const auto& child : m_segments) {
		child->halt(pmi_id);
	}
}

// ---------------------------------------------------------------------------------------------
// Wait and the instant sets

void ModelAnimationSegmentWait::prepare(SubmodelStateBuffer&, SubmodelStateBuffer&, polymodel_instance* pmi)
{
	m_durations[pmi->id] = m_time;
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentWait::parse(ModelAnimationParseHelper* /*data*/)
{
	required_string("+Time:");
	float time = 0.0f;
	stuff_float(&time);
	return std::make_shared<ModelAnimationSegmentWait>(time);
}

ModelAnimationSegmentSetAngle::ModelAnimationSegmentSetAngle(std::shared_ptr<ModelAnimationSubmodel> submodel, float angle)
	: m_submodel(std::move(submodel)), m_angle(angle)
{
}

void ModelAnimationSegmentSetAngle::prepare(SubmodelStateBuffer&, SubmodelStateBuffer&, polymodel_instance* pmi)
{
	m_rot = vm_identity_matrix;
	const bsp_info* sm = m_submodel != nullptr ? m_submodel->findSubmodel(pmi).second : nullptr;
	if (sm != nullptr) {
		pbh_angles angles{0.0f, 0.0f, 0.0f};
		switch (sm->rotation_axis_id) {
		case MOVEMENT_AXIS_X:
			angles.p = m_angle;
			vm_matrix_from_pbh(&m_rot, &angles);
			break;
		case MOVEMENT_AXIS_Z:
			angles.b = m_angle;
			vm_matrix_from_pbh(&m_rot, &angles);
			break;
		case MOVEMENT_AXIS_Y:
			angles.h = m_angle;
			vm_matrix_from_pbh(&m_rot, &angles);
			break;
		default:
			vm_matrix_from_axis_angle(&m_rot, m_angle, &sm->rotation_axis);
			break;
		}
	}
	m_durations[pmi->id] = 0.0f;
}

void ModelAnimationSegmentSetAngle::computeState(SubmodelStateBuffer& buffer, float, int)
{
	if (m_submodel == nullptr) {
		return;
	}
	SubmodelStateEntry& entry = buffer[m_submodel];
	const matrix before = entry.state.orientation;
	vm_matrix_multiply(&entry.state.orientation, &before, &m_rot);
	entry.modified = true;
}

void ModelAnimationSegmentSetAngle::rebindSubmodels(ModelAnimationSet* set)
{
	m_submodel = rebindSubmodel(m_submodel, set);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSetAngle::parse(ModelAnimationParseHelper* data)
{
	required_string("+Angle:");
	float degrees = 0.0f;
	stuff_float(&degrees);
	auto submodel = submodel_or_parent(data);
	if (submodel == nullptr) {
		error_display(1, "Set Angle has no target submodel!");
	}
	return std::make_shared<ModelAnimationSegmentSetAngle>(submodel, degrees * VM_DEGREES_TO_RADIANS);
}

ModelAnimationSegmentSetOffset::ModelAnimationSegmentSetOffset(
	std::shared_ptr<ModelAnimationSubmodel> submodel, const vec3d& target, ModelAnimationTargetMode mode)
	: m_submodel(std::move(submodel)), m_target(target), m_mode(mode)
{
}

void ModelAnimationSegmentSetOffset::prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	vec3d offset = m_target;
	if (m_submodel != nullptr && m_mode != ModelAnimationTargetMode::Relative) {
		const SubmodelStateBuffer& from = m_mode == ModelAnimationTargetMode::Local ? base : current;
		const auto it = from.find(m_submodel);
		const vec3d position = it != from.end() ? it->second.state.offset : vm_zero_vector;
		vm_difference(&offset, &m_target, &position);
	}
	m_instances[pmi->id] = offset;
	m_durations[pmi->id] = 0.0f;
}

void ModelAnimationSegmentSetOffset::computeState(SubmodelStateBuffer& buffer, float, int pmi_id)
{
	if (m_submodel == nullptr) {
		return;
	}
	SubmodelStateEntry& entry = buffer[m_submodel];
	vm_add_to(&entry.state.offset, &m_instances.at(pmi_id));
	entry.modified = true;
}

void ModelAnimationSegmentSetOffset::rebindSubmodels(ModelAnimationSet* set)
{
	m_submodel = rebindSubmodel(m_submodel, set);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSetOffset::parse(ModelAnimationParseHelper* data)
{
	required_string("+Target:");
	vec3d target{};
	stuff_vec3d(&target);
	const ModelAnimationTargetMode mode = parseCoordinateMode();
	auto submodel = submodel_or_parent(data);
	if (submodel == nullptr) {
		error_display(1, "Set Offset has no target submodel!");
	}
	return std::make_shared<ModelAnimationSegmentSetOffset>(submodel, target, mode);
}

ModelAnimationSegmentSetOrientation::ModelAnimationSegmentSetOrientation(
	std::shared_ptr<ModelAnimationSubmodel> submodel, const pbh_angles& angle, ModelAnimationTargetMode mode)
	: m_submodel(std::move(submodel)), m_targetAngle(angle), m_mode(mode)
{
}

ModelAnimationSegmentSetOrientation::ModelAnimationSegmentSetOrientation(
	std::shared_ptr<ModelAnimationSubmodel> submodel, const matrix& orientation, ModelAnimationTargetMode mode)
	: m_submodel(std::move(submodel)), m_targetOrientation(orientation), m_mode(mode)
{
}

// The change that takes the submodel from its pose in the buffer to the target.
static matrix change_to(const SubmodelStateBuffer& from, const std::shared_ptr<ModelAnimationSubmodel>& ref, const matrix& target)
{
	const auto it = from.find(ref);
	const matrix orientation = it != from.end() ? it->second.state.orientation : vm_identity_matrix;
	matrix transposed;
	vm_matrix_transpose_copy(&transposed, &orientation);
	matrix change;
	vm_matrix_multiply(&change, &transposed, &target);
	return change;
}

void ModelAnimationSegmentSetOrientation::prepare(
	SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	matrix target = vm_identity_matrix;
	if (m_targetAngle.has_value()) {
		vm_matrix_from_pbh(&target, &*m_targetAngle);
	} else if (m_targetOrientation.has_value()) {
		target = *m_targetOrientation;
	}
	switch (m_mode) {
	case ModelAnimationTargetMode::Local:
		m_instances[pmi->id] = change_to(base, m_submodel, target);
		break;
	case ModelAnimationTargetMode::Absolute:
		m_instances[pmi->id] = change_to(current, m_submodel, target);
		break;
	default:
		m_instances[pmi->id] = target;
		break;
	}
	m_durations[pmi->id] = 0.0f;
}

void ModelAnimationSegmentSetOrientation::computeState(SubmodelStateBuffer& buffer, float, int pmi_id)
{
	if (m_submodel == nullptr) {
		return;
	}
	SubmodelStateEntry& entry = buffer[m_submodel];
	const matrix before = entry.state.orientation;
	vm_matrix_multiply(&entry.state.orientation, &before, &m_instances.at(pmi_id));
	entry.modified = true;
}

void ModelAnimationSegmentSetOrientation::rebindSubmodels(ModelAnimationSet* set)
{
	m_submodel = rebindSubmodel(m_submodel, set);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentSetOrientation::parse(ModelAnimationParseHelper* data)
{
	required_string("+Angle:");
	pbh_angles angles{};
	stuff_angles_degrees(&angles);
	const ModelAnimationTargetMode mode = parseCoordinateMode();
	auto submodel = submodel_or_parent(data);
	if (submodel == nullptr) {
		error_display(1, "Set Orientation has no target submodel!");
	}
	return std::make_shared<ModelAnimationSegmentSetOrientation>(submodel, angles, mode);
}

// ---------------------------------------------------------------------------------------------
// Timed movement

static float sign_of(float reference, float magnitude)
{
	return reference < 0.0f ? -std::fabs(magnitude) : std::fabs(magnitude);
}

bool movement_prepare_axis(MovementAxis& axis, std::optional<float> target, std::optional<float> velocity,
	std::optional<float> time, std::optional<float> acceleration, bool& zeroVelocity)
{
	zeroVelocity = false;
	axis = MovementAxis{};
	// An acceleration of 0 would divide by zero below; it means no acceleration profile.
	const float A = acceleration.value_or(0.0f);
	const bool hasAccel = A != 0.0f;
	const bool timeValid = !time.has_value() || *time > 0.0f;
	const float T = time.value_or(0.0f);
	bool hasAccelTime = false;
	float accelTime = 0.0f;

	// The distance.
	float d;
	if (target.has_value()) {
		d = *target;
	} else if (hasAccel && timeValid) {
		const float v = velocity.value_or(0.0f);
		const float a = sign_of(v, A);
		hasAccelTime = true;
		accelTime = std::min(v / a, T / 2.0f);
		d = (T >= 2.0f * v / a) ? (a * T - v) * v / a : a * T * T / 4.0f;
	} else {
		d = velocity.value_or(0.0f) * T;
	}

	// The velocity.
	float vel;
	if (velocity.has_value()) {
		vel = *velocity;
	} else if (hasAccel && timeValid) {
		const float a = std::fabs(A);
		const float D = T * T * a - 4.0f * std::fabs(d);
		hasAccelTime = true;
		if (D >= 0.0f) {
			vel = sign_of(d, (T * a - std::sqrt(D) * std::sqrt(a)) / 2.0f);
			accelTime = (T - std::sqrt(D) / std::sqrt(a)) / 2.0f;
		} else {
			vel = sign_of(d, a) * T / 2.0f;
			accelTime = T / 2.0f;
		}
	} else {
		vel = T > 0.0f ? d / T : 0.0f;
	}

	// The time.
	float axisTime;
	float accel = hasAccel ? sign_of(target.has_value() || !time.has_value() ? d : velocity.value_or(0.0f), A) : 0.0f;
	if (time.has_value()) {
		axisTime = T;
	} else if (d != 0.0f) {
		if (vel == 0.0f) {
			zeroVelocity = true;
			vel = 1.0f;
		}
		vel = sign_of(d, vel);
		if (hasAccel) {
			hasAccelTime = true;
			accelTime = vel / accel;
			if (d / vel >= accelTime) {
				axisTime = d / vel + accelTime;
			} else {
				axisTime = 2.0f * std::sqrt(d / accel);
				accelTime = axisTime / 2.0f;
			}
		} else {
			axisTime = d / vel;
		}
	} else {
		axisTime = 0.0f;
		vel = 0.0f;
		accel = 0.0f;
		accelTime = 0.0f;
	}

	axis.velocity = vel;
	axis.target = d;
	axis.time = axisTime;
	if (hasAccel) {
		axis.acceleration = accel;
		axis.accelerationTime = hasAccelTime ? accelTime : 0.0f;
	}
	return timeValid;
}

float movement_distance_at(const MovementAxis& axis, float t)
{
	float s;
	if (axis.acceleration.has_value()) {
		const float a = *axis.acceleration;
		const float ta = axis.accelerationTime.value_or(0.0f);
		const float rising = std::min(t, ta);
		s = a / 2.0f * rising * rising;
		const float g = std::min(t - ta, axis.time - 2.0f * ta);
		if (g > 0.0f) {
			s += g * axis.velocity;
		}
		const float h = std::min(t - (axis.time - ta), ta);
		if (h > 0.0f) {
			float braking = a * ta * h - a / 2.0f * h * h;
			if ((a >= 0.0f && braking < 0.0f) || (a < 0.0f && braking > 0.0f)) {
				braking = 0.0f;
			}
			s += braking;
		}
	} else {
		s = t * axis.velocity;
	}
	return axis.target < 0.0f ? std::max(axis.target, s) : std::min(axis.target, s);
}

// Prepares the axes of one movement segment, reporting what the table got wrong. Returns the
// duration, or a negative value when the segment cannot run.
static float prepare_axes(MovementAxis* axes, int count, const float* targets, const float* velocities,
	std::optional<float> time, const float* accelerations, bool hasTarget, bool hasVelocity, bool hasAcceleration,
	const char* submodelName, const char* verb)
{
	float duration = 0.0f;
	for (int i = 0; i < count; ++i) {
		bool zeroVelocity = false;
		const bool ok = movement_prepare_axis(axes[i], hasTarget ? std::optional<float>(targets[i]) : std::nullopt,
			hasVelocity ? std::optional<float>(velocities[i]) : std::nullopt, time,
			hasAcceleration ? std::optional<float>(accelerations[i]) : std::nullopt, zeroVelocity);
		if (!ok) {
			dialogs_report_error(LOCATION,
				"Tried to %s submodel %s in %.2f seconds. Rotation time must be positive and nonzero!", verb, submodelName,
				static_cast<double>(*time));
			return -1.0f;
		}
		if (zeroVelocity) {
			dialogs_report_warning(LOCATION, "Tried to %s submodel %s by %.2f, but velocity was 0! Rotating with velocity 1...",
				verb, submodelName, static_cast<double>(axes[i].target));
		}
		duration = std::max(duration, axes[i].time);
	}
	return time.has_value() ? *time : duration;
}

static void to_array(const pbh_angles& a, float out[3])
{
	out[0] = a.p;
	out[1] = a.b;
	out[2] = a.h;
}

static void to_array(const vec3d& v, float out[3])
{
	out[0] = v.x;
	out[1] = v.y;
	out[2] = v.z;
}

ModelAnimationSegmentRotation::ModelAnimationSegmentRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	std::optional<pbh_angles> targetAngle, std::optional<pbh_angles> velocity, std::optional<float> time,
	std::optional<pbh_angles> acceleration, ModelAnimationTargetMode mode)
	: m_submodel(std::move(submodel)), m_targetAngle(targetAngle), m_velocity(velocity), m_time(time),
	  m_acceleration(acceleration), m_mode(mode)
{
}

void ModelAnimationSegmentRotation::prepare(SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	const int id = pmi->id;
	m_durations[id] = 0.0f;
	m_instances.erase(id);
	const bsp_info* sm = m_submodel != nullptr ? m_submodel->findSubmodel(pmi).second : nullptr;
	if (sm == nullptr) {
		return;
	}
	HCO_ASSERT_MSG(m_targetAngle.has_value() + m_velocity.has_value() + m_time.has_value() != 1 &&
					   m_targetAngle.has_value() + m_velocity.has_value() + m_time.has_value() != 3,
		"Tried to run over- or underdefined rotation. Define exactly two out of 'time', 'velocity', and 'angle'!");
	float targets[3] = {0, 0, 0};
	if (m_targetAngle.has_value()) {
		pbh_angles target = *m_targetAngle;
		if (m_mode != ModelAnimationTargetMode::Relative) {
			matrix goal;
			vm_matrix_from_pbh(&goal, &*m_targetAngle);
			const matrix change = change_to(m_mode == ModelAnimationTargetMode::Local ? base : current, m_submodel, goal);
			vm_pbh_from_matrix_asin(&target, &change);
		}
		to_array(target, targets);
	}
	float velocities[3] = {0, 0, 0};
	float accelerations[3] = {0, 0, 0};
	if (m_velocity.has_value()) {
		to_array(*m_velocity, velocities);
	}
	if (m_acceleration.has_value()) {
		to_array(*m_acceleration, accelerations);
	}
	instance_data data;
	const float duration = prepare_axes(data.axes, 3, targets, velocities, m_time, accelerations,
		m_targetAngle.has_value(), m_velocity.has_value(), m_acceleration.has_value(), sm->name, "rotate");
	if (duration < 0.0f) {
		return;
	}
	m_instances[id] = data;
	m_durations[id] = duration;
}

void ModelAnimationSegmentRotation::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	const auto it = m_instances.find(pmi_id);
	if (it == m_instances.end() || m_submodel == nullptr) {
		return;
	}
	const pbh_angles angles{movement_distance_at(it->second.axes[0], time), movement_distance_at(it->second.axes[1], time),
		movement_distance_at(it->second.axes[2], time)};
	matrix rotation;
	vm_matrix_from_pbh(&rotation, &angles);
	SubmodelStateEntry& entry = buffer[m_submodel];
	const matrix before = entry.state.orientation;
	vm_matrix_multiply(&entry.state.orientation, &before, &rotation);
	entry.modified = true;
}

void ModelAnimationSegmentRotation::rebindSubmodels(ModelAnimationSet* set)
{
	m_submodel = rebindSubmodel(m_submodel, set);
}

static bool odd_count(bool a, bool b, bool c)
{
	return (static_cast<int>(a) + static_cast<int>(b) + static_cast<int>(c)) % 2 != 0;
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentRotation::parse(ModelAnimationParseHelper* data)
{
	std::optional<pbh_angles> angle, velocity, acceleration;
	std::optional<float> time;
	ModelAnimationTargetMode mode = ModelAnimationTargetMode::Relative;
	if (optional_string("+Angle:")) {
		pbh_angles a{};
		stuff_angles_degrees(&a);
		angle = a;
		mode = parseCoordinateMode();
	}
	if (optional_string("+Velocity:")) {
		pbh_angles v{};
		stuff_angles_degrees(&v);
		velocity = v;
	}
	if (optional_string("+Time:")) {
		float t = 0.0f;
		stuff_float(&t);
		time = t;
	}
	if (optional_string("+Acceleration:")) {
		pbh_angles a{};
		stuff_angles_degrees(&a);
		acceleration = a;
	}
	auto submodel = submodel_or_parent(data);
	if (submodel == nullptr) {
		error_display(1, "Rotation has no target submodel!");
	}
	if (odd_count(angle.has_value(), velocity.has_value(), time.has_value())) {
		error_display(1, "Rotation must have exactly two values out of angle, velocity and time specified!");
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentRotation>(submodel, angle, velocity, time, acceleration, mode);
}

ModelAnimationSegmentAxisRotation::ModelAnimationSegmentAxisRotation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	std::optional<float> targetAngle, std::optional<float> velocity, std::optional<float> time,
	std::optional<float> acceleration, const vec3d& axis)
	: m_submodel(std::move(submodel)), m_targetAngle(targetAngle), m_velocity(velocity), m_time(time),
	  m_acceleration(acceleration), m_axis(axis)
{
	vm_normalize_into(&m_axis, &axis);
}

void ModelAnimationSegmentAxisRotation::prepare(SubmodelStateBuffer&, SubmodelStateBuffer&, polymodel_instance* pmi)
{
	const int id = pmi->id;
	m_durations[id] = 0.0f;
	m_instances.erase(id);
	const bsp_info* sm = m_submodel != nullptr ? m_submodel->findSubmodel(pmi).second : nullptr;
	if (sm == nullptr) {
		return;
	}
	const float target = m_targetAngle.value_or(0.0f);
	const float velocity = m_velocity.value_or(0.0f);
	const float acceleration = m_acceleration.value_or(0.0f);
	MovementAxis axis;
	const float duration = prepare_axes(&axis, 1, &target, &velocity, m_time, &acceleration, m_targetAngle.has_value(),
		m_velocity.has_value(), m_acceleration.has_value(), sm->name, "rotate");
	if (duration < 0.0f) {
		return;
	}
	m_instances[id] = axis;
	m_durations[id] = duration;
}

void ModelAnimationSegmentAxisRotation::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	const auto it = m_instances.find(pmi_id);
	if (it == m_instances.end() || m_submodel == nullptr) {
		return;
	}
	matrix rotation;
	vm_matrix_from_axis_angle(&rotation, movement_distance_at(it->second, time), &m_axis);
	SubmodelStateEntry& entry = buffer[m_submodel];
	const matrix before = entry.state.orientation;
	vm_matrix_multiply(&entry.state.orientation, &before, &rotation);
	entry.modified = true;
}

void ModelAnimationSegmentAxisRotation::rebindSubmodels(ModelAnimationSet* set)
{
	m_submodel = rebindSubmodel(m_submodel, set);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentAxisRotation::parse(ModelAnimationParseHelper* data)
{
	required_string("+Axis:");
	vec3d axis{};
	stuff_vec3d(&axis);
	std::optional<float> angle, velocity, time, acceleration;
	float value = 0.0f;
	if (optional_string("+Angle:")) {
		stuff_float(&value);
		angle = value * VM_DEGREES_TO_RADIANS;
	}
	if (optional_string("+Velocity:")) {
		stuff_float(&value);
		velocity = value * VM_DEGREES_TO_RADIANS;
	}
	if (optional_string("+Time:")) {
		stuff_float(&value);
		time = value;
	}
	if (optional_string("+Acceleration:")) {
		stuff_float(&value);
		acceleration = value * VM_DEGREES_TO_RADIANS;
	}
	auto submodel = submodel_or_parent(data);
	if (submodel == nullptr) {
		error_display(1, "Rotation has no target submodel!");
	}
	if (odd_count(angle.has_value(), velocity.has_value(), time.has_value())) {
		error_display(1, "Axis Rotation must have exactly two values out of angle, velocity and time specified!");
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentAxisRotation>(submodel, angle, velocity, time, acceleration, axis);
}

ModelAnimationSegmentTranslation::ModelAnimationSegmentTranslation(std::shared_ptr<ModelAnimationSubmodel> submodel,
	std::optional<vec3d> target, std::optional<vec3d> velocity, std::optional<float> time,
	std::optional<vec3d> acceleration, ModelAnimationCoordinateSystem coordinateSystem, ModelAnimationTargetMode mode)
	: m_submodel(std::move(submodel)), m_target(target), m_velocity(velocity), m_time(time), m_acceleration(acceleration),
	  m_coordinateSystem(coordinateSystem), m_mode(mode)
{
}

void ModelAnimationSegmentTranslation::prepare(
	SubmodelStateBuffer& current, SubmodelStateBuffer& base, polymodel_instance* pmi)
{
	const int id = pmi->id;
	m_durations[id] = 0.0f;
	m_instances.erase(id);
	const bsp_info* sm = m_submodel != nullptr ? m_submodel->findSubmodel(pmi).second : nullptr;
	if (sm == nullptr) {
		return;
	}
	HCO_ASSERT_MSG(m_target.has_value() + m_velocity.has_value() + m_time.has_value() != 1 &&
					   m_target.has_value() + m_velocity.has_value() + m_time.has_value() != 3,
		"Tried to run over- or underdefined translation. Define exactly two out of 'time', 'velocity', and 'vector'!");
	float targets[3] = {0, 0, 0};
	if (m_target.has_value()) {
		vec3d target = *m_target;
		if (m_mode != ModelAnimationTargetMode::Relative) {
			const SubmodelStateBuffer& from = m_mode == ModelAnimationTargetMode::Local ? base : current;
			const auto entry = from.find(m_submodel);
			const vec3d position = entry != from.end() ? entry->second.state.offset : vm_zero_vector;
			vm_difference(&target, &*m_target, &position);
		}
		to_array(target, targets);
	}
	float velocities[3] = {0, 0, 0};
	float accelerations[3] = {0, 0, 0};
	if (m_velocity.has_value()) {
		to_array(*m_velocity, velocities);
	}
	if (m_acceleration.has_value()) {
		to_array(*m_acceleration, accelerations);
	}
	instance_data data;
	const float duration = prepare_axes(data.axes, 3, targets, velocities, m_time, accelerations, m_target.has_value(),
		m_velocity.has_value(), m_acceleration.has_value(), sm->name, "translate");
	if (duration < 0.0f) {
		return;
	}
	if (m_coordinateSystem == ModelAnimationCoordinateSystem::LocalAtStart) {
		const auto entry = current.find(m_submodel);
		data.startOrientation = entry != current.end() ? entry->second.state.orientation : vm_identity_matrix;
	}
	m_instances[id] = data;
	m_durations[id] = duration;
}

void ModelAnimationSegmentTranslation::computeState(SubmodelStateBuffer& buffer, float time, int pmi_id)
{
	const auto it = m_instances.find(pmi_id);
	if (it == m_instances.end() || m_submodel == nullptr) {
		return;
	}
	vec3d offset = vm_make_vec(movement_distance_at(it->second.axes[0], time),
		movement_distance_at(it->second.axes[1], time), movement_distance_at(it->second.axes[2], time));
	SubmodelStateEntry& entry = buffer[m_submodel];
	if (m_coordinateSystem != ModelAnimationCoordinateSystem::Parent) {
		const matrix& frame = m_coordinateSystem == ModelAnimationCoordinateSystem::LocalAtStart
								  ? it->second.startOrientation
								  : entry.state.orientation;
		const vec3d raw = offset;
		vm_world_to_local_dir(&offset, &raw, &frame);
	}
	vm_add_to(&entry.state.offset, &offset);
	entry.modified = true;
}

void ModelAnimationSegmentTranslation::rebindSubmodels(ModelAnimationSet* set)
{
	m_submodel = rebindSubmodel(m_submodel, set);
}

std::shared_ptr<ModelAnimationSegment> ModelAnimationSegmentTranslation::parse(ModelAnimationParseHelper* data)
{
	std::optional<vec3d> target, velocity, acceleration;
	std::optional<float> time;
	ModelAnimationTargetMode mode = ModelAnimationTargetMode::Relative;
	ModelAnimationCoordinateSystem system = ModelAnimationCoordinateSystem::Parent;
	vec3d v{};
	if (optional_string("+Vector:")) {
		stuff_vec3d(&v);
		target = v;
		mode = parseCoordinateMode();
	}
	if (optional_string("+Velocity:")) {
		stuff_vec3d(&v);
		velocity = v;
	}
	if (optional_string("+Time:")) {
		float t = 0.0f;
		stuff_float(&t);
		time = t;
	}
	if (optional_string("+Acceleration:")) {
		stuff_vec3d(&v);
		acceleration = v;
	}
	if (optional_string("+Coordinate System:")) {
		char word[NAME_LENGTH];
		stuff_string(word, F_NAME, NAME_LENGTH);
		if (strcasecmp(word, "Parent") == 0) {
			system = ModelAnimationCoordinateSystem::Parent;
		} else if (strcasecmp(word, "Local at start") == 0) {
			system = ModelAnimationCoordinateSystem::LocalAtStart;
		} else if (strcasecmp(word, "Local current") == 0) {
			system = ModelAnimationCoordinateSystem::LocalCurrent;
		} else {
			error_display(0, "Unknown translation coordinate system! Assuming 'Parent'.");
		}
	}
	auto submodel = submodel_or_parent(data);
	if (submodel == nullptr) {
		error_display(1, "Translation has no target submodel!");
	}
	if (odd_count(target.has_value(), velocity.has_value(), time.has_value())) {
		error_display(1, "Translation must have exactly two values out of vector, velocity and time specified!");
		return nullptr;
	}
	return std::make_shared<ModelAnimationSegmentTranslation>(
		submodel, target, velocity, time, acceleration, system, mode);
}

} // namespace animation
