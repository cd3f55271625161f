#include "math/ik_solver.h"

#include "math/math_test_util.h"
#include "model/model.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

vec3d v(float x, float y, float z)
{
	return vm_make_vec(x, y, z);
}

// A chain of submodels, each offset from its parent as given, all sharing one constraint unless
// another is set.
class Chain {
  public:
	Chain(std::initializer_list<vec3d> offsets, std::shared_ptr<ik_constraint> constraint = nullptr)
	{
		for (const vec3d& offset : offsets) {
			bsp_info submodel;
			submodel.offset = offset;
			m_submodels.push_back(submodel);
		}
		m_constraints.assign(m_submodels.size(), constraint ? constraint : std::make_shared<ik_constraint>());
	}

	void set_constraint(size_t link, std::shared_ptr<ik_constraint> constraint) { m_constraints[link] = constraint; }

	ik_solver_fabrik make_solver(int max_iterations = 15)
	{
		ik_solver_fabrik solver(0.01f, 0.05f);
		solver.m_max_iterations = max_iterations;
		for (size_t i = 0; i < m_submodels.size(); ++i) {
			solver.m_nodes.emplace_back(&m_submodels[i], m_constraints[i].get());
		}
		return solver;
	}

  private:
	std::vector<bsp_info> m_submodels;
	std::vector<std::shared_ptr<ik_constraint>> m_constraints;
};

// The absolute rotation of each node from the relative ones the solver leaves.
std::vector<matrix> absolute_rotations(const ik_solver_fabrik& solver)
{
	std::vector<matrix> result;
	for (const ik_node& node : solver.m_nodes) {
		matrix absolute = node.rot;
		if (!result.empty()) {
			vm_matrix_multiply(&absolute, &node.rot, &result.back());
		}
		result.push_back(absolute);
	}
	return result;
}

TEST(IkSolver, TargetAtTheRestPoseChangesNothing)
{
	Chain chain({v(0, 0, 0), v(0, 0, 2)});
	ik_solver_fabrik solver = chain.make_solver();
	solver.solve(v(0, 0, 2), nullptr);
	for (const ik_node& node : solver.m_nodes) {
		EXPECT_TRUE(test::matrix_near(node.rot, vm_identity_matrix, 1e-6f));
	}
	EXPECT_TRUE(test::vec_near(solver.m_nodes[1].pos, v(0, 0, 2), 1e-6f));
	EXPECT_FLOAT_EQ(solver.m_nodes[0].length, 2.0f);
	EXPECT_EQ(solver.m_nodes[1].length, 0.0f);
}

TEST(IkSolver, ReachableTargetIsReached)
{
	Chain chain({v(0, 0, 0), v(0, 0, 1), v(0, 0, 1), v(0, 0, 1)});
	ik_solver_fabrik solver = chain.make_solver();
	const vec3d target = v(1.2f, 0.5f, 1.5f);
	solver.solve(target, nullptr);
	EXPECT_LT(vm_point_distance(&solver.m_nodes.back().pos, &target), 0.05f);
	// Links keep their lengths, and the root stays at the origin.
	EXPECT_TRUE(vm_vec_same(&solver.m_nodes[0].pos, &vm_zero_vector));
	for (size_t i = 1; i < solver.m_nodes.size(); ++i) {
		EXPECT_NEAR(vm_point_distance(&solver.m_nodes[i].pos, &solver.m_nodes[i - 1].pos), 1.0f, 1e-4f);
	}
	// Each link's absolute rotation turns its rest direction (+z) towards the next link.
	const std::vector<matrix> absolute = absolute_rotations(solver);
	for (size_t i = 0; i + 1 < solver.m_nodes.size(); ++i) {
		vec3d direction, rest = v(0, 0, 1), turned;
		vm_direction_between(&direction, &solver.m_nodes[i + 1].pos, &solver.m_nodes[i].pos);
		vm_local_to_world_dir(&turned, &rest, &absolute[i]);
		EXPECT_TRUE(test::vec_near(turned, direction, 1e-3f)) << i;
	}
}

TEST(IkSolver, TargetOutOfReachStretchesTheChainTowardsIt)
{
	Chain chain({v(0, 0, 0), v(0, 1, 0), v(0, 1, 0)});
	ik_solver_fabrik solver = chain.make_solver();
	const vec3d target = v(10, 0, 0);
	solver.solve(target, nullptr);
	EXPECT_TRUE(test::vec_near(solver.m_nodes[1].pos, v(1, 0, 0), 1e-3f));
	EXPECT_TRUE(test::vec_near(solver.m_nodes[2].pos, v(2, 0, 0), 1e-3f));
}

TEST(IkSolver, TipTakesTheTargetOrientation)
{
	Chain chain({v(0, 0, 0), v(0, 0, 1), v(0, 0, 1)});
	ik_solver_fabrik solver = chain.make_solver();
	const matrix orientation = test::from_pbh(0.3f, 0.2f, -0.4f);
	solver.solve(v(0.5f, 0.5f, 1.2f), &orientation);
	EXPECT_TRUE(test::matrix_near(absolute_rotations(solver).back(), orientation, 1e-5f));
}

TEST(IkSolver, HingeKeepsEveryJointAboutItsAxis)
{
	// Hinges about x: the chain can only bend in the y-z plane, so a target beside that plane is
	// approached within it.
	Chain chain({v(0, 0, 0), v(0, 0, 1), v(0, 0, 1)}, std::make_shared<ik_constraint_hinge>(v(1, 0, 0)));
	ik_solver_fabrik solver = chain.make_solver();
	solver.solve(v(0.5f, 1.0f, 1.0f), nullptr);
	for (const ik_node& node : solver.m_nodes) {
		EXPECT_NEAR(node.pos.x, 0.0f, 1e-4f);
		EXPECT_TRUE(test::is_orientation(node.rot, 1e-4f));
	}
	EXPECT_GT(solver.m_nodes.back().pos.y, 0.2f);
}

TEST(IkSolver, WorseningLastIterationIsUndone)
{
	// A tight window on the middle joint makes the passes fight: find the iteration count at
	// which the last iteration moves the tip away, and check that the solver then ends where it
	// stood one iteration earlier.
	Chain chain({v(0, 0, 0), v(0, 0, 1), v(0, 0, 1), v(0, 0, 1)});
	chain.set_constraint(2, std::make_shared<ik_constraint_window>(pbh_angles{0.05f, 0.05f, 0.05f}));
	const vec3d target = v(1.5f, 0.3f, 0.8f);

	bool found = false;
	for (int iterations = 2; iterations <= 15 && !found; ++iterations) {
		ik_solver_fabrik shorter = chain.make_solver(iterations - 1);
		shorter.solve(target, nullptr);
		ik_solver_fabrik longer = chain.make_solver(iterations);
		longer.solve(target, nullptr);
		const float before = vm_point_distance(&shorter.m_nodes.back().pos, &target);
		const float after = vm_point_distance(&longer.m_nodes.back().pos, &target);
		if (std::fabs(after - before) < 1e-6f) {
			// Either it stopped early, or it restored the earlier pose.
			for (size_t i = 0; i < longer.m_nodes.size(); ++i) {
				EXPECT_TRUE(test::vec_near(longer.m_nodes[i].pos, shorter.m_nodes[i].pos, 1e-6f));
			}
			found = !test::vec_near(longer.m_nodes.back().saved_pos, shorter.m_nodes.back().saved_pos, 1e-6f);
		}
		EXPECT_LE(after, before + 1e-6f) << iterations;
	}
	EXPECT_TRUE(found) << "no iteration moved the tip away";
}

TEST(IkSolver, CoincidentLinksStayFinite)
{
	// A link of no length, and a target at the root: positions meet during the passes.
	Chain chain({v(0, 0, 0), v(0, 0, 0), v(0, 0, 1), v(0, 0, 1)});
	ik_solver_fabrik solver = chain.make_solver();
	test::ScopedLog log;
	solver.solve(v(0, 0, 0), nullptr);
	for (const ik_node& node : solver.m_nodes) {
		EXPECT_TRUE(vm_vec_all_finite(&node.pos)) << node.pos;
		EXPECT_TRUE(is_valid_matrix(&node.rot)) << node.rot;
	}
}

TEST(IkSolver, FewerThanTwoNodesIsAnAssertion)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	Chain chain({v(0, 0, 1)});
	ik_solver_fabrik solver = chain.make_solver();
	solver.solve(v(1, 0, 0), nullptr);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Node-list for IK does not contain at least two nodes."),
		std::string::npos);
	EXPECT_TRUE(vm_vec_same(&solver.m_nodes[0].pos, &vm_zero_vector));
}

TEST(IkConstraint, BaseConstraintNeverChangesAnything)
{
	matrix m = test::from_pbh(1.0f, 2.0f, 3.0f);
	const matrix before = m;
	const ik_constraint none;
	EXPECT_FALSE(none.constrain(m, true));
	EXPECT_FALSE(none.constrain(m, false));
	EXPECT_TRUE(test::matrix_near(m, before, 0.0f));
}

TEST(IkConstraint, Hinge)
{
	const vec3d y = v(0, 1, 0);
	const ik_constraint_hinge hinge(y);

	matrix about_axis;
	vm_matrix_from_axis_angle(&about_axis, 0.8f, &y);
	const matrix before = about_axis;
	EXPECT_FALSE(hinge.constrain(about_axis, false));
	EXPECT_TRUE(test::matrix_near(about_axis, before, 0.0f));

	const vec3d x = v(1, 0, 0);
	matrix across;
	vm_matrix_from_axis_angle(&across, 0.5f, &x);
	EXPECT_TRUE(hinge.constrain(across, true));
	EXPECT_TRUE(test::matrix_near(across, vm_identity_matrix, 1e-6f));

	// A mixed rotation keeps only its part about the hinge.
	matrix turn, tilt, mixed;
	vm_matrix_from_axis_angle(&turn, 0.6f, &y);
	vm_matrix_from_axis_angle(&tilt, 0.2f, &x);
	vm_matrix_multiply(&mixed, &tilt, &turn);
	EXPECT_TRUE(hinge.constrain(mixed, false));
	float theta;
	vec3d axis;
	vm_matrix_to_axis_angle(&mixed, &theta, &axis);
	EXPECT_TRUE(test::vec_near(axis, y, 1e-4f));
	EXPECT_NEAR(theta, 0.6f, 0.02f);
}

struct WindowCase {
	const char* name;
	pbh_angles limits, angles;
	bool changed;
	pbh_angles result;
};

TEST(IkConstraint, Window)
{
	const WindowCase cases[] = {
		{"clamped", {0.1f, 0, 0.2f}, {0.5f, 0.05f, 0.1f}, true, {0.1f, 0, 0.1f}},
		{"negative angles keep their sign", {0.1f, 0.1f, 0.1f}, {-0.3f, -0.2f, -0.05f}, true, {-0.1f, -0.1f, -0.05f}},
		{"inside the window", {0.5f, 0.5f, 0.5f}, {0.2f, -0.3f, 0.4f}, false, {0.2f, -0.3f, 0.4f}},
	};
	for (const WindowCase& c : cases) {
		const ik_constraint_window window(c.limits);
		matrix m = test::from_pbh(c.angles.p, c.angles.b, c.angles.h);
		const matrix before = m;
		EXPECT_EQ(window.constrain(m, false), c.changed) << c.name;
		if (c.changed) {
			pbh_angles result;
			vm_pbh_from_matrix_asin(&result, &m);
			EXPECT_NEAR(result.p, c.result.p, 1e-4f) << c.name;
			EXPECT_NEAR(result.b, c.result.b, 1e-4f) << c.name;
			EXPECT_NEAR(result.h, c.result.h, 1e-4f) << c.name;
		} else {
			EXPECT_TRUE(test::matrix_near(m, before, 0.0f)) << c.name;
		}
	}
}

} // namespace
