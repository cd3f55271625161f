#include "math/vecmat.h"

#include "math/math_test_util.h"
#include "util/recording_presenter.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

vec3d v(float x, float y, float z)
{
	return vm_make_vec(x, y, z);
}

vec3d unit(float x, float y, float z)
{
	vec3d u = v(x, y, z);
	vm_normalize_in_place(&u);
	return u;
}

// ---------------------------------------------------------------------------------------------
// Angles

struct PbhCase {
	pbh_angles angles;
	vec3d rvec, uvec, fvec;
};

TEST(VecmatOrient, MatrixFromAngles)
{
	const PbhCase cases[] = {
		{{0, 0, 0}, v(1, 0, 0), v(0, 1, 0), v(0, 0, 1)},
		// Heading turns forward from +z towards +x.
		{{0, 0, VM_HALF_PI}, v(0, 0, -1), v(0, 1, 0), v(1, 0, 0)},
		// Positive pitch lowers the nose.
		{{VM_HALF_PI, 0, 0}, v(1, 0, 0), v(0, 0, 1), v(0, -1, 0)},
		// Bank turns right towards +y.
		{{0, VM_HALF_PI, 0}, v(0, 1, 0), v(-1, 0, 0), v(0, 0, 1)},
	};
	for (const PbhCase& c : cases) {
		matrix m;
		vm_matrix_from_pbh(&m, &c.angles);
		EXPECT_TRUE(test::matrix_near(m, test::make_matrix(c.rvec, c.uvec, c.fvec), 1e-6f));
		EXPECT_TRUE(test::is_orientation(m));
	}
	matrix pitch;
	vm_matrix_from_pitch(&pitch, 0.4f);
	EXPECT_TRUE(test::matrix_near(pitch, test::from_pbh(0.4f, 0, 0), 0.0f));
}

TEST(VecmatOrient, AnglesRoundTripThroughTheMatrix)
{
	const pbh_angles cases[] = {{0.3f, -0.2f, 1.1f}, {-1.2f, 2.5f, -2.9f}, {0.0f, 0.0f, 3.0f}, {1.5f, 0.1f, 0.2f},
		{-0.7f, -3.0f, 0.0f}};
	for (const pbh_angles& a : cases) {
		const matrix m = test::from_pbh(a.p, a.b, a.h);
		pbh_angles back;
		vm_pbh_from_matrix(&back, &m);
		EXPECT_NEAR(back.p, a.p, 1e-5f);
		EXPECT_NEAR(back.b, a.b, 1e-5f);
		EXPECT_NEAR(back.h, a.h, 1e-5f);

		pbh_angles from_sine;
		vm_pbh_from_matrix_asin(&from_sine, &m);
		EXPECT_NEAR(from_sine.p, a.p, 1e-3f);
		EXPECT_NEAR(from_sine.b, a.b, 1e-4f);
		EXPECT_NEAR(from_sine.h, a.h, 1e-4f);

		// The matrix of the recovered angles is the same orientation.
		EXPECT_TRUE(test::matrix_near(test::from_pbh(back.p, back.b, back.h), m, 1e-5f));
	}
}

TEST(VecmatOrient, StraightUpPutsTheTurnIntoHeading)
{
	// Looking straight down, bank and heading turn about the same axis.
	const matrix m = test::from_pbh(VM_HALF_PI, 0.4f, 0.3f);
	pbh_angles a;
	vm_pbh_from_matrix_asin(&a, &m);
	EXPECT_EQ(a.b, 0.0f);
	EXPECT_NEAR(a.p, VM_HALF_PI, 1e-3f);
	EXPECT_TRUE(test::matrix_near(test::from_pbh(a.p, a.b, a.h), m, 1e-3f));
}

TEST(VecmatOrient, ForwardAndBank)
{
	const matrix expected = test::from_pbh(0.3f, 0.5f, -1.0f);
	matrix m;
	vm_matrix_from_forward_and_bank(&m, &expected.fvec, 0.5f);
	EXPECT_TRUE(test::matrix_near(m, expected, 1e-5f));

	// A vertical forward vector has no heading: the result is still a finite orientation.
	for (float y : {1.0f, -1.0f}) {
		const vec3d up = v(0, y, 0);
		vm_matrix_from_forward_and_bank(&m, &up, 0.25f);
		EXPECT_TRUE(is_valid_matrix(&m));
		EXPECT_TRUE(test::is_orientation(m));
		EXPECT_TRUE(test::vec_near(m.fvec, up, 1e-6f));
	}
}

TEST(VecmatOrient, RotateByAnglesTurnsAboutTheObjectsOwnAxes)
{
	matrix m = test::from_pbh(0, 0, VM_HALF_PI); // facing +x
	const pbh_angles pitch_down = {VM_HALF_PI, 0, 0};
	vm_matrix_rotate_by_pbh(&m, &pitch_down);
	EXPECT_TRUE(test::vec_near(m.fvec, v(0, -1, 0), 1e-6f));
	EXPECT_TRUE(test::is_orientation(m));
}

// ---------------------------------------------------------------------------------------------
// Orientations from vectors

struct VectorsCase {
	const char* name;
	vec3d f, u;
	bool has_u;
	vec3d rvec, uvec, fvec;
};

TEST(VecmatOrient, VectorToMatrixWithForwardPriority)
{
	const VectorsCase cases[] = {
		{"straight up", v(0, 1, 0), {}, false, v(1, 0, 0), v(0, 0, -1), v(0, 1, 0)},
		{"straight down", v(0, -1, 0), {}, false, v(1, 0, 0), v(0, 0, 1), v(0, -1, 0)},
		{"up parallel to forward is ignored", v(0, 0, 1), v(0, 0, 5), true, v(1, 0, 0), v(0, 1, 0), v(0, 0, 1)},
		{"forward along x has no bank", v(3, 0, 0), {}, false, v(0, 0, -1), v(0, 1, 0), v(1, 0, 0)},
		{"up is bent towards forward", v(0, 0, 2), v(0, 1, 1), true, v(1, 0, 0), v(0, 1, 0), v(0, 0, 1)},
	};
	for (const VectorsCase& c : cases) {
		matrix m;
		vm_vector_2_matrix(&m, &c.f, c.has_u ? &c.u : nullptr, nullptr);
		EXPECT_TRUE(test::matrix_near(m, test::make_matrix(c.rvec, c.uvec, c.fvec), 1e-6f)) << c.name;
		EXPECT_TRUE(test::is_orientation(m)) << c.name;
	}
}

TEST(VecmatOrient, ForwardPriorityKeepsForwardAndUpPriorityKeepsUp)
{
	const vec3d f = unit(0, 0.3f, 1);
	const vec3d u = unit(0.2f, 1, 0);
	matrix keep_f, keep_u;
	vm_vector_2_matrix_fvec_norm(&keep_f, &f, &u, nullptr);
	vm_vector_2_matrix_uvec_norm(&keep_u, &f, &u, nullptr);
	EXPECT_TRUE(vm_vec_same(&keep_f.fvec, &f));
	EXPECT_TRUE(test::is_orientation(keep_f));
	EXPECT_TRUE(vm_vec_same(&keep_u.uvec, &u));
	EXPECT_TRUE(test::is_orientation(keep_u));
	// Both keep the right axis perpendicular to the two given vectors.
	EXPECT_TRUE(test::vec_near(keep_f.rvec, keep_u.rvec, 1e-6f));

	// A right vector alone steers the bank.
	const vec3d r = v(0, 1, 0);
	const vec3d z = v(0, 0, 1);
	matrix banked;
	vm_vector_2_matrix_fvec_norm(&banked, &z, nullptr, &r);
	EXPECT_TRUE(test::matrix_near(banked, test::make_matrix(v(0, 1, 0), v(-1, 0, 0), v(0, 0, 1)), 1e-6f));

	// Writing the result into the matrix the vectors come from is allowed.
	matrix in_place = test::from_pbh(0.2f, 0.3f, 0.4f);
	const matrix expected_in_place = in_place;
	vm_vector_2_matrix_fvec_norm(&in_place, &in_place.fvec, &in_place.uvec, nullptr);
	EXPECT_TRUE(test::matrix_near(in_place, expected_in_place, 1e-5f));
}

struct UpCase {
	const char* name;
	const vec3d* f;
	const vec3d* u;
	const vec3d* r;
	matrix expected;
};

TEST(VecmatOrient, VectorToMatrixWithUpPriority)
{
	const vec3d x = v(1, 0, 0);
	const vec3d y = v(0, 1, 0);
	const vec3d minus_y = v(0, -1, 0);
	const vec3d z = v(0, 0, 1);
	const UpCase cases[] = {
		{"up only", nullptr, &y, nullptr, vm_identity_matrix},
		{"up only, upside down", nullptr, &minus_y, nullptr, test::make_matrix(x, minus_y, v(0, 0, -1))},
		{"up and right", nullptr, &y, &x, vm_identity_matrix},
		{"forward only", &z, nullptr, nullptr, vm_identity_matrix},
		{"forward and right", &z, nullptr, &x, vm_identity_matrix},
		{"forward and up", &x, &y, nullptr, test::make_matrix(v(0, 0, -1), y, x)},
	};
	for (const UpCase& c : cases) {
		matrix m;
		vm_vector_2_matrix_uvec_norm(&m, c.f, c.u, c.r);
		EXPECT_TRUE(test::matrix_near(m, c.expected, 1e-6f)) << c.name;
	}

	// Unnormalised input goes through the normalising front end.
	const vec3d long_up = v(0, 0, 7);
	const vec3d long_forward = v(0, -3, 0);
	matrix m;
	vm_vector_2_matrix_uvec(&m, &long_forward, &long_up, nullptr);
	EXPECT_TRUE(test::matrix_near(m, test::make_matrix(x, z, minus_y), 1e-6f));
}

TEST(VecmatOrient, UpPriorityWithoutForwardOrUpIsAnAssertion)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const vec3d x = v(1, 0, 0);
	matrix m = vm_zero_matrix;
	vm_vector_2_matrix_uvec_norm(&m, nullptr, nullptr, &x);
	EXPECT_TRUE(vm_matrix_is_identity(&m));
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("vm_vector_2_matrix_uvec_norm requires one of fvec or uvec!"),
		std::string::npos);
}

TEST(VecmatOrient, ReorthonormalizeKeepsForwardAndTheNearestUp)
{
	// A drifted matrix: forward keeps its direction exactly.
	matrix drifted = test::from_pbh(0.3f, 0.2f, 0.1f);
	drifted.uvec.x += 0.02f;
	drifted.rvec.z -= 0.03f;
	drifted.fvec.y += 0.01f;
	const matrix before = drifted;
	vm_matrix_reorthonormalize(&drifted);
	EXPECT_TRUE(test::is_orientation(drifted));
	vec3d forward;
	vm_normalize_into(&forward, &before.fvec);
	EXPECT_TRUE(test::vec_near(drifted.fvec, forward, 1e-6f));
	// Up is the old up with its forward part taken out.
	vec3d nearest_up;
	vm_project_vector_onto_plane(&nearest_up, &before.uvec, &forward);
	vm_normalize_in_place(&nearest_up);
	EXPECT_TRUE(test::vec_near(drifted.uvec, nearest_up, 1e-6f));

	// A null forward axis is taken perpendicular to up, from the world z axis.
	matrix null_forward = test::make_matrix(v(1, 0, 0), v(0, 1, 0), v(0, 0, 0));
	vm_matrix_reorthonormalize(&null_forward);
	EXPECT_TRUE(test::matrix_near(null_forward, vm_identity_matrix, 1e-6f));

	// With forward and up both null, the old right axis becomes forward.
	matrix only_right = test::make_matrix(v(0, 2, 0), v(0, 0, 0), v(0, 0, 0));
	vm_matrix_reorthonormalize(&only_right);
	EXPECT_TRUE(test::is_orientation(only_right));
	EXPECT_TRUE(test::vec_near(only_right.fvec, v(0, 1, 0), 1e-6f));
}

struct DegenerateCase {
	const char* name;
	matrix input;
	matrix expected;
};

TEST(VecmatOrient, FixDegenerate)
{
	const DegenerateCase cases[] = {
		{"null forward", test::make_matrix(v(1, 0, 0), v(0, 1, 0), v(0, 0, 0)), vm_identity_matrix},
		{"only forward, vertical", test::make_matrix(v(0, 0, 0), v(0, 0, 0), v(0, 2, 0)),
			test::make_matrix(v(1, 0, 0), v(0, 0, -1), v(0, 1, 0))},
		{"up parallel to forward", test::make_matrix(v(5, 0, 0), v(0, 0, 3), v(0, 0, 2)), vm_identity_matrix},
		{"only up", test::make_matrix(v(0, 0, 0), v(0, 4, 0), v(0, 0, 0)), vm_identity_matrix},
		{"only up along z", test::make_matrix(v(0, 0, 0), v(0, 0, 1), v(0, 0, 0)),
			test::make_matrix(v(0, 1, 0), v(0, 0, 1), v(1, 0, 0))},
		{"scaled rows", test::make_matrix(v(3, 0, 0), v(0, 3, 0), v(0, 0, 3)), vm_identity_matrix},
	};
	for (const DegenerateCase& c : cases) {
		matrix m = c.input;
		vm_matrix_fix_degenerate(&m);
		EXPECT_TRUE(test::matrix_near(m, c.expected, 1e-6f)) << c.name;
		EXPECT_TRUE(test::is_orientation(m)) << c.name;
	}
}

// ---------------------------------------------------------------------------------------------
// Rotations

struct AxisAngleCase {
	const char* name;
	vec3d axis;
	float theta;
};

TEST(VecmatOrient, AxisAngleRoundTrip)
{
	const AxisAngleCase cases[] = {
		{"about y", v(0, 1, 0), 0.7f},
		{"about a diagonal", unit(1, -2, 3), 2.0f},
		{"half turn about y", v(0, 1, 0), VM_PI},
		{"half turn about x", v(1, 0, 0), VM_PI},
		{"half turn about z", v(0, 0, 1), VM_PI},
		{"half turn about a diagonal", unit(1, 1, 0), VM_PI},
		{"small", unit(0, 1, 1), 0.01f},
	};
	for (const AxisAngleCase& c : cases) {
		matrix m;
		vm_matrix_from_axis_angle(&m, c.theta, &c.axis);
		EXPECT_TRUE(test::is_orientation(m)) << c.name;
		float theta;
		vec3d axis;
		vm_matrix_to_axis_angle(&m, &theta, &axis);
		EXPECT_NEAR(theta, c.theta, 2e-3f) << c.name;
		// A half turn about −axis is the same rotation.
		if (c.theta == VM_PI && vm_dot(&axis, &c.axis) < 0.0f) {
			vm_scale_in_place(&axis, -1.0f);
		}
		EXPECT_TRUE(test::vec_near(axis, c.axis, 2e-3f)) << c.name;
	}

	float theta = 9.0f;
	vec3d axis;
	vm_matrix_to_axis_angle(&vm_identity_matrix, &theta, &axis);
	EXPECT_EQ(theta, 0.0f);
	EXPECT_TRUE(vm_vec_same(&axis, &vm_x_axis));
}

TEST(VecmatOrient, HalfTurnsKeepTheirOwnAxis)
{
	// Half turns from quaternions with w = 0: rounding puts the cosine of many of them just above
	// the half-turn threshold, where the antisymmetric part (the usual axis) vanishes.
	std::mt19937 generator(1234);
	std::uniform_real_distribution<float> component(-1.0f, 1.0f);
	int tested = 0;
	for (int i = 0; i < 5000; ++i) {
		vec3d q = v(component(generator), component(generator), component(generator));
		if (vm_vec_length(&q) < 0.1f) {
			continue;
		}
		vm_normalize_in_place(&q);
		matrix m;
		vm_matrix_from_quaternion(&m, q.x, q.y, q.z, 0.0f);
		float theta;
		vec3d axis;
		vm_matrix_to_axis_angle(&m, &theta, &axis);
		++tested;
		ASSERT_NEAR(theta, VM_PI, 1e-6f) << q;
		// A half turn about −axis is the same rotation.
		ASSERT_GT(std::fabs(vm_dot(&axis, &q)), 0.9999f) << q << " gave " << axis;
	}
	EXPECT_GT(tested, 4000);
}

TEST(VecmatOrient, AxisAngleOfANonFiniteMatrixIsNoRotation)
{
	matrix broken = vm_identity_matrix;
	broken.uvec.y = std::numeric_limits<float>::quiet_NaN();
	float theta = 9.0f;
	vec3d axis = v(5, 5, 5);
	vm_matrix_to_axis_angle(&broken, &theta, &axis);
	EXPECT_EQ(theta, 0.0f);
	EXPECT_TRUE(vm_vec_same(&axis, &vm_x_axis));

	broken = vm_identity_matrix;
	broken.fvec.x = std::numeric_limits<float>::infinity();
	vm_matrix_to_axis_angle(&broken, &theta, &axis);
	EXPECT_EQ(theta, 0.0f);
	EXPECT_TRUE(vm_vec_same(&axis, &vm_x_axis));
}

TEST(VecmatOrient, QuaternionMatchesAxisAngle)
{
	const vec3d axis = unit(1, 2, 2);
	const float theta = 1.3f;
	const float s = std::sin(theta / 2);
	matrix from_q, from_axis;
	vm_matrix_from_quaternion(&from_q, axis.x * s, axis.y * s, axis.z * s, std::cos(theta / 2));
	vm_matrix_from_axis_angle(&from_axis, theta, &axis);
	EXPECT_TRUE(test::matrix_near(from_q, from_axis, 0.0f));
	// A positive angle about z turns x towards y.
	vm_matrix_from_axis_angle(&from_axis, VM_HALF_PI, &vm_z_axis);
	EXPECT_TRUE(test::vec_near(from_axis.rvec, v(0, 1, 0), 1e-6f));
}

TEST(VecmatOrient, ClosestRotationAboutAnAxis)
{
	const vec3d y = v(0, 1, 0);
	const vec3d x = v(1, 0, 0);
	matrix m;
	float theta;

	// A rotation about the axis itself leaves nothing over.
	vm_matrix_from_axis_angle(&m, 0.7f, &y);
	EXPECT_NEAR(vm_closest_rotation_about_axis(&m, &y, &theta), 0.0f, 2e-3f);
	EXPECT_NEAR(theta, 0.7f, 1e-4f);

	// Negative angles come back in [0, 2π].
	vm_matrix_from_axis_angle(&m, -0.5f, &y);
	vm_closest_rotation_about_axis(&m, &y, &theta);
	EXPECT_NEAR(theta, VM_TWO_PI - 0.5f, 1e-4f);

	// A rotation about a perpendicular axis has nothing in common with it.
	vm_matrix_from_axis_angle(&m, 0.5f, &x);
	EXPECT_NEAR(vm_closest_rotation_about_axis(&m, &y, &theta), 0.5f, 1e-3f);
	EXPECT_NEAR(std::remainder(theta, VM_TWO_PI), 0.0f, 1e-4f);

	vm_closest_rotation_about_axis(&vm_identity_matrix, &y, &theta);
	EXPECT_NEAR(std::remainder(theta, VM_TWO_PI), 0.0f, 1e-6f);

	// A half turn about a perpendicular axis is as close to every turn about y: no answer.
	vm_matrix_from_axis_angle(&m, VM_PI, &x);
	EXPECT_FLOAT_EQ(vm_closest_rotation_about_axis(&m, &y, &theta), VM_HALF_PI);
	EXPECT_EQ(theta, 0.0f);
}

TEST(VecmatOrient, RotatePointAboutLine)
{
	const vec3d z = v(0, 0, 1);
	const vec3d p = v(1, 0, 0);
	vec3d out;
	// A positive angle turns the frame's right axis towards its down axis.
	vm_rotate_point_about_line(&out, &p, 0.5f, &vm_zero_vector, &z);
	EXPECT_TRUE(test::vec_near(out, v(std::cos(0.5f), -std::sin(0.5f), 0), 1e-6f));

	const vec3d c = v(1, 2, 3);
	const vec3d dir = unit(1, 1, 1);
	const vec3d q = v(4, -1, 2);
	vm_rotate_point_about_line(&out, &q, VM_TWO_PI, &c, &dir);
	EXPECT_TRUE(test::vec_near(out, q, 1e-5f));

	float before, after;
	vec3d foot;
	const vec3d far_on_line = v(2, 3, 4);
	vm_closest_point_on_segment_line(&q, &c, &far_on_line, &foot, &before);
	vm_rotate_point_about_line(&out, &q, 1.2f, &c, &dir);
	vm_closest_point_on_segment_line(&out, &c, &far_on_line, &foot, &after);
	EXPECT_NEAR(before, after, 1e-4f);
	EXPECT_GT(vm_point_distance(&out, &q), 1.0f);

	// In place.
	vec3d moved = q;
	vm_rotate_point_about_line(&moved, &moved, 1.2f, &c, &dir);
	EXPECT_TRUE(test::vec_near(moved, out, 0.0f));
}

TEST(VecmatOrient, RotateVectorTowards)
{
	const vec3d a = unit(1, 0, 0);
	const vec3d b = unit(0, 1, 1);
	vec3d out;
	vm_rotate_vector_towards(&out, &a, &b, 0.0f);
	EXPECT_TRUE(test::vec_near(out, a, 1e-6f));
	vm_rotate_vector_towards(&out, &a, &b, 1.0f);
	EXPECT_TRUE(test::vec_near(out, b, 1e-6f));
	vm_rotate_vector_towards(&out, &a, &b, 0.5f);
	vec3d half;
	vm_sum(&half, &a, &b);
	vm_normalize_in_place(&half);
	EXPECT_TRUE(test::vec_near(out, half, 1e-6f));
}

TEST(VecmatOrient, InterpolateOrientations)
{
	const matrix m0 = test::from_pbh(0.1f, 0.2f, 0.3f);
	const vec3d axis = unit(0, 1, 1);
	matrix turn, m1;
	vm_matrix_from_axis_angle(&turn, 1.0f, &axis);
	vm_matrix_multiply(&m1, &turn, &m0);

	matrix out;
	vm_interpolate_orientations(&out, &m0, &m1, 0.0f);
	EXPECT_TRUE(test::matrix_near(out, m0, 0.0f));
	vm_interpolate_orientations(&out, &m0, &m1, 1.0f);
	EXPECT_TRUE(test::matrix_near(out, m1, 1e-5f));

	matrix half_turn, expected_half;
	vm_matrix_from_axis_angle(&half_turn, 0.5f, &axis);
	vm_matrix_multiply(&expected_half, &half_turn, &m0);
	vm_interpolate_orientations(&out, &m0, &m1, 0.5f);
	EXPECT_TRUE(test::matrix_near(out, expected_half, 1e-5f));

	vm_interpolate_orientations(&out, &m0, &m0, 0.5f);
	EXPECT_TRUE(test::matrix_near(out, m0, 0.0f));

	// Into one of the sources.
	matrix in_place = m0;
	vm_interpolate_orientations(&in_place, &in_place, &m1, 0.5f);
	EXPECT_TRUE(test::matrix_near(in_place, expected_half, 1e-5f));
}

struct DeltaCase {
	float current, goal, delta;
};

TEST(VecmatOrient, AngleDeltaWrapped)
{
	const DeltaCase cases[] = {
		{0.5f, 6.0f, 5.5f - VM_TWO_PI},
		{6.0f, 0.5f, 0.5f - 6.0f + VM_TWO_PI},
		{0.0f, -1.0f, -1.0f},
		{1.0f, 2.0f, 1.0f},
		{0.0f, 7.0f, 7.0f - VM_TWO_PI},
	};
	for (const DeltaCase& c : cases) {
		EXPECT_NEAR(vm_angle_delta_wrapped(c.current, c.goal), c.delta, 1e-5f) << c.current << " -> " << c.goal;
	}
}

struct StepCase {
	const char* name;
	float stored, goal, max_step;
	bool keep_off_pi;
	float new_angle, delta;
};

TEST(VecmatOrient, AngleStepTowards)
{
	const StepCase cases[] = {
		{"reaches a near goal", 1.0f, 1.2f, 0.5f, false, 1.2f, 0.2f},
		{"limited step", 1.0f, 2.0f, 0.25f, false, 1.25f, 1.0f},
		{"wraps through zero", 0.1f, 6.0f, 0.2f, false, 0.1f - 0.2f + VM_TWO_PI, 6.0f - 0.1f - VM_TWO_PI},
		{"the short way through pi", 3.0f, 3.4f, 0.1f, false, 3.1f, 0.4f},
		{"kept off pi, the long way", 3.0f, 3.4f, 0.1f, true, 2.9f, -0.4f},
		{"kept off pi from above", 4.0f, 1.0f, 0.5f, true, 4.5f, 3.0f},
	};
	for (const StepCase& c : cases) {
		float angle = c.stored;
		EXPECT_NEAR(vm_angle_step_towards(&angle, c.goal, c.max_step, c.keep_off_pi), c.delta, 1e-5f) << c.name;
		EXPECT_NEAR(angle, c.new_angle, 1e-5f) << c.name;
	}
}

// ---------------------------------------------------------------------------------------------
// Random directions and points

TEST(VecmatOrient, RandomVectorsAndPoints)
{
	random_seed(11);
	const vec3d centre = v(10, -5, 2);
	const matrix orient = test::from_pbh(0.3f, 0.1f, 0.8f);
	for (int i = 0; i < 200; ++i) {
		vec3d out;
		const float length = vm_random_unit_vector(&out);
		EXPECT_GT(length, 0.0f);
		EXPECT_LE(length, std::sqrt(3.0f));
		EXPECT_NEAR(vm_vec_length(&out), 1.0f, 1e-5f);

		vm_random_point_in_sphere(&out, &centre, 3.0f, true, false);
		EXPECT_NEAR(vm_point_distance(&out, &centre), 3.0f, 1e-4f);
		vm_random_point_in_sphere(&out, &centre, 3.0f, false, i % 2 == 0);
		EXPECT_LE(vm_point_distance(&out, &centre), 3.0f + 1e-4f);

		vm_random_point_in_circle(&out, &centre, &orient, 2.0f, true, false);
		EXPECT_NEAR(vm_point_distance(&out, &centre), 2.0f, 1e-4f);
		vec3d offset;
		vm_difference(&offset, &out, &centre);
		EXPECT_NEAR(vm_dot(&offset, &orient.fvec), 0.0f, 1e-4f);
		vm_random_point_in_circle(&out, &centre, &orient, 2.0f, false, true);
		EXPECT_LE(vm_point_distance(&out, &centre), 2.0f + 1e-4f);
	}
}

TEST(VecmatOrient, UnitVectorFromUniforms)
{
	vec3d out;
	vm_unit_vector_from_uniforms(&out, 1.0f, 0.0f);
	EXPECT_TRUE(test::vec_near(out, v(0, 0, 1), 1e-6f));
	vm_unit_vector_from_uniforms(&out, 0.5f, 0.25f);
	EXPECT_TRUE(test::vec_near(out, v(0, 1, 0), 1e-6f));
}

TEST(VecmatOrient, RandomDirectionsInCones)
{
	const vec3d in = unit(1, 2, -1);
	const matrix orient = test::from_pbh(1.0f, 0.0f, 0.5f);
	float widest = 0.0f;
	for (int i = 0; i < 300; ++i) {
		vec3d out;
		vm_random_direction_in_cone(&out, &in, 15.0f, nullptr);
		EXPECT_NEAR(vm_vec_length(&out), 1.0f, 1e-5f);
		const float angle = vm_angle_between(&out, &in) / VM_DEGREES_TO_RADIANS;
		EXPECT_LE(angle, 15.0f + 1e-2f);
		widest = std::max(widest, angle);

		// With an orientation the cone is about its forward axis.
		vm_random_direction_in_cone(&out, nullptr, 5.0f, &orient);
		EXPECT_LE(vm_angle_between(&out, &orient.fvec) / VM_DEGREES_TO_RADIANS, 5.0f + 1e-2f);

		vm_random_direction_in_cone_band(&out, &in, 40.0f, 20.0f, nullptr);
		const float band = vm_angle_between(&out, &in) / VM_DEGREES_TO_RADIANS;
		EXPECT_GE(band, 20.0f - 1e-2f);
		EXPECT_LE(band, 40.0f + 1e-2f);
	}
	EXPECT_GT(widest, 10.0f);
}

TEST(VecmatOrient, ConeAroundAnUnnormalisedVectorIsAnAssertion)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	const vec3d in = v(0, 0, 3);
	vec3d out;
	vm_random_direction_in_cone(&out, &in, 10.0f, nullptr);
	ASSERT_GE(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("input vector must be normalized!"), std::string::npos);
}

} // namespace
