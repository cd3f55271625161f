#pragma once
// Inverse kinematics: bends a chain of model submodels (an articulated arm) so that its last link
// reaches a target position and, optionally, orientation. FABRIK with per-link joint constraints;
// the model-animation system builds one solver per solve and reads each link's rotation back.

#include "globalincs/types.h"
#include "math/vecmat.h"

struct bsp_info;

// A joint constraint; the base class constrains nothing.
class ik_constraint {
  public:
	virtual ~ik_constraint() = default;
	// May replace the relative rotation by the nearest allowed one; true when it did.
	virtual bool constrain(matrix& rot, bool backwards_pass) const;
};

// Rotation about one unit axis only.
class ik_constraint_hinge : public ik_constraint {
  public:
	explicit ik_constraint_hinge(const vec3d& axis) : axis(axis) {}
	bool constrain(matrix& rot, bool backwards_pass) const override;

	vec3d axis;
};

// Pitch, bank and heading each limited to ±window (radians, non-negative).
class ik_constraint_window : public ik_constraint {
  public:
	explicit ik_constraint_window(const pbh_angles& window) : window(window) {}
	bool constrain(matrix& rot, bool backwards_pass) const override;

	pbh_angles window;
};

// One chain link.
struct ik_node {
	ik_node(bsp_info* submodel, const ik_constraint* constraint) : submodel(submodel), constraint(constraint) {}

	// Only the offset from the parent submodel is read.
	bsp_info* submodel;
	// Owned by the caller's chain link; never null.
	const ik_constraint* constraint;
	// Position in the chain root's frame.
	vec3d pos = vm_zero_vector;
	// pos at the start of the current iteration.
	vec3d saved_pos = vm_zero_vector;
	// Absolute while solving, relative to the previous link afterwards.
	matrix rot = vm_identity_matrix;
	// Distance to the next link (0 in the last).
	float length = 0.0f;
};

class ik_solver {
  public:
	virtual ~ik_solver() = default;
	// The target is in the frame of the chain's root, which sits at the origin.
	virtual void solve(const vec3d& target_pos, const matrix* target_orient) = 0;
};

class ik_solver_fabrik : public ik_solver {
  public:
	ik_solver_fabrik(float acceptable_distance, float min_progress)
		: m_max_iterations(15), m_acceptable_distance(acceptable_distance), m_min_progress(min_progress)
	{
	}
	void solve(const vec3d& target_pos, const matrix* target_orient) override;

	// From the chain's root to its tip; at least two before solving.
	ZRK_vector<ik_node> m_nodes;
	int m_max_iterations;
	float m_acceptable_distance;
	float m_min_progress;
};

// node.rot = the rotation that turns the next link's rest direction towards its position.
void ik_node_aim(ik_node& node, const ik_node& next);
