#include "math/ik_solver.h"

#include "math/floating.h"
#include "model/model.h"
#include "osapi/dialogs.h"

#include <cfloat>

namespace {

// A rotation left over after the hinge's best angle that is below half a degree is not worth
// replacing.
constexpr float HINGE_TOLERANCE = 0.008726646f;

// Directions closer than this need no rotation.
constexpr double AIM_TOLERANCE = 0.001;

matrix multiply(const matrix& a, const matrix& b)
{
	matrix result;
	vm_matrix_multiply(&result, &a, &b);
	return result;
}

matrix transposed(const matrix& m)
{
	matrix result;
	vm_matrix_transpose_copy(&result, &m);
	return result;
}

// Moves `moved` along the line to `anchor` so that the two are `length` apart. Coincident points
// give no direction to move along; they are left where they are.
void reach(vec3d& moved, const vec3d& anchor, float length)
{
	const float distance = vm_point_distance(&moved, &anchor);
	if (!(distance > 0.0f)) {
		return;
	}
	const float lambda = length / distance;
	vec3d result;
	vm_scaled_copy(&result, &anchor, 1.0f - lambda);
	vm_add_scaled_to(&result, &moved, lambda);
	moved = result;
}

} // namespace

bool ik_constraint::constrain(matrix& /*rot*/, bool /*backwards_pass*/) const
{
	return false;
}

bool ik_constraint_hinge::constrain(matrix& rot, bool /*backwards_pass*/) const
{
	float theta;
	const float residual = vm_closest_rotation_about_axis(&rot, &axis, &theta);
	if (residual < HINGE_TOLERANCE) {
		return false;
	}
	vm_matrix_from_axis_angle(&rot, theta, &axis);
	return true;
}

bool ik_constraint_window::constrain(matrix& rot, bool /*backwards_pass*/) const
{
	pbh_angles angles;
	vm_pbh_from_matrix_asin(&angles, &rot);
	bool changed = false;
	const auto limit = [&changed](float& angle, float bound) {
		if (std::fabs(angle) > bound) {
			angle = angle < 0.0f ? -bound : bound;
			changed = true;
		}
	};
	limit(angles.p, window.p);
	limit(angles.b, window.b);
	limit(angles.h, window.h);
	if (changed) {
		vm_matrix_from_pbh(&rot, &angles);
	}
	return changed;
}

void ik_node_aim(ik_node& node, const ik_node& next)
{
	vec3d to_next, d, r;
	vm_difference(&to_next, &next.pos, &node.pos);
	vm_normalize_into(&d, &to_next);
	vm_normalize_into(&r, &next.submodel->offset);

	vec3d difference;
	vm_difference(&difference, &d, &r);
	if (static_cast<double>(vm_vec_length(&difference)) <= AIM_TOLERANCE) {
		node.rot = vm_identity_matrix;
		return;
	}
	vec3d normal, axis;
	vm_cross(&normal, &r, &d);
	vm_normalize_into(&axis, &normal);
	const float half = acos_clamped(vm_dot(&d, &r)) / 2.0f;
	const float s = std::sin(half);
	vm_matrix_from_quaternion(&node.rot, axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

void ik_solver_fabrik::solve(const vec3d& target_pos, const matrix* target_orient)
{
	HCO_ASSERT_MSG(m_nodes.size() > 1, "Node-list for IK does not contain at least two nodes.");
	if (m_nodes.size() < 2) {
		return;
	}
	const size_t n = m_nodes.size();
	auto& nodes = m_nodes;

	// The rest pose.
	for (size_t i = 1; i < n; ++i) {
		const vec3d& offset = nodes[i].submodel->offset;
		nodes[i - 1].length = vm_vec_length(&offset);
		vm_sum(&nodes[i].pos, &nodes[i - 1].pos, &offset);
	}

	float distance = FLT_MAX;
	float progress = FLT_MAX;
	int iteration = 0;
	while (m_max_iterations != 0) {
		++iteration;
		if (distance <= m_acceptable_distance || progress <= m_min_progress) {
			break;
		}
		for (ik_node& node : nodes) {
			node.saved_pos = node.pos;
		}

		// Backward: pin the tip to the target and pull the chain after it.
		nodes[n - 1].pos = target_pos;
		for (size_t j = n - 1; j-- > 0;) {
			reach(nodes[j].pos, nodes[j + 1].pos, nodes[j].length);
			ik_node_aim(nodes[j], nodes[j + 1]);
			if (j == n - 2) {
				nodes[n - 1].rot = target_orient != nullptr ? *target_orient : nodes[j].rot;
			}
			matrix relative = multiply(transposed(nodes[j].rot), nodes[j + 1].rot);
			if (nodes[j + 1].constraint->constrain(relative, true)) {
				nodes[j].rot = multiply(nodes[j + 1].rot, transposed(relative));
				vec3d offset;
				vm_local_to_world_dir(&offset, &nodes[j + 1].submodel->offset, &nodes[j].rot);
				vm_difference(&nodes[j].pos, &nodes[j + 1].pos, &offset);
			}
		}

		// Forward: pin the root back to the origin and push the chain out again.
		nodes[0].pos = vm_zero_vector;
		nodes[0].rot = vm_identity_matrix;
		for (size_t k = 0; k + 1 < n; ++k) {
			reach(nodes[k + 1].pos, nodes[k].pos, nodes[k].length);
			ik_node_aim(nodes[k], nodes[k + 1]);
			const matrix parent = k > 0 ? nodes[k - 1].rot : vm_identity_matrix;
			matrix relative = multiply(transposed(parent), nodes[k].rot);
			if (nodes[k].constraint->constrain(relative, false)) {
				nodes[k].rot = multiply(parent, relative);
				vec3d offset;
				vm_local_to_world_dir(&offset, &nodes[k + 1].submodel->offset, &nodes[k].rot);
				vm_sum(&nodes[k + 1].pos, &nodes[k].pos, &offset);
			}
		}

		// The tip takes the target orientation, within its own constraint.
		nodes[n - 1].rot = target_orient != nullptr ? *target_orient : nodes[n - 2].rot;
		matrix relative = multiply(transposed(nodes[n - 2].rot), nodes[n - 1].rot);
		if (nodes[n - 1].constraint->constrain(relative, false)) {
			nodes[n - 1].rot = multiply(nodes[n - 2].rot, relative);
		}

		const float new_distance = vm_point_distance(&target_pos, &nodes[n - 1].pos);
		progress = distance - new_distance;
		distance = new_distance;
		if (iteration >= m_max_iterations) {
			break;
		}
	}

	// The last iteration moved the tip away: go back to the pose before it.
	if (progress < 0.0f) {
		for (ik_node& node : nodes) {
			node.pos = node.saved_pos;
		}
		for (size_t j = 0; j + 1 < n; ++j) {
			ik_node_aim(nodes[j], nodes[j + 1]);
		}
	}

	for (size_t m = n - 1; m > 0; --m) {
		nodes[m].rot = multiply(nodes[m].rot, transposed(nodes[m - 1].rot));
	}
}
