#include "math/vecmat.h"

#include "math/math_test_util.h"
#include "util/recording_presenter.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

const char* const NULL_VECTOR_LINE = "Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n";

// A debug log whose filter switches the "Network" category on or off.
class NetworkLog {
  public:
	explicit NetworkLog(bool network_on = true)
	{
		test::write_file(filter_path(), network_on ? "+Network\n" : "-Network\n");
		m_log.reset(new test::ScopedLog(true));
	}
	~NetworkLog()
	{
		m_log.reset();
		std::remove(filter_path().c_str());
	}
	std::string contents() const { return m_log->contents(); }

  private:
	static std::string filter_path() { return test::preferences_folder() + "data/debug_filter.cfg"; }
	std::unique_ptr<test::ScopedLog> m_log;
};

size_t count_of(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) {
		++count;
	}
	return count;
}

vec3d v(float x, float y, float z)
{
	return vm_make_vec(x, y, z);
}

// ---------------------------------------------------------------------------------------------
// Normalisation

struct NormalizeCase {
	const char* name;
	vec3d input;
	vec3d expected;
	float length;
	bool is_null;
};

class Normalize : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(Normalize, FallsBackToTheXAxisAndLogsOnlyNullVectors)
{
	const NormalizeCase& c = GetParam();
	NetworkLog log;

	vec3d out = v(9, 9, 9);
	EXPECT_FLOAT_EQ(vm_normalize_into(&out, &c.input), c.length);
	EXPECT_TRUE(test::vec_near(out, c.expected, 1e-6f));

	vec3d in_place = c.input;
	EXPECT_FLOAT_EQ(vm_normalize_in_place(&in_place), c.length);
	EXPECT_TRUE(test::vec_near(in_place, c.expected, 1e-6f));

	// The quiet form gives the same answer without a log line; asked for zero, a null vector
	// becomes (0, 0, 0) with length 0.
	vec3d quiet;
	EXPECT_FLOAT_EQ(vm_normalize_into_safe(&quiet, &c.input), c.length);
	EXPECT_TRUE(test::vec_near(quiet, c.expected, 1e-6f));
	vec3d zeroed;
	const float zeroed_length = vm_normalize_into_safe(&zeroed, &c.input, true);
	if (c.is_null) {
		EXPECT_EQ(zeroed_length, 0.0f);
		EXPECT_TRUE(vm_vec_same(&zeroed, &vm_zero_vector));
	} else {
		EXPECT_FLOAT_EQ(zeroed_length, c.length);
	}

	EXPECT_EQ(count_of(log.contents(), NULL_VECTOR_LINE), c.is_null ? 2u : 0u) << log.contents();
}

INSTANTIATE_TEST_SUITE_P(Vecmat, Normalize,
	::testing::Values(NormalizeCase{"Zero", {0, 0, 0}, {1, 0, 0}, 1.0f, true},
		NormalizeCase{"BelowTheNullLimit", {1e-8f, 0, 0}, {1, 0, 0}, 1.0f, true},
		NormalizeCase{"NegativeTiny", {0, -1e-8f, 0}, {1, 0, 0}, 1.0f, true},
		NormalizeCase{"ThreeFourFive", {3, 4, 0}, {0.6f, 0.8f, 0}, 5.0f, false},
		NormalizeCase{"JustAboveTheLimit", {0, 0, -2e-7f}, {0, 0, -1}, 2e-7f, false}),
	[](const ::testing::TestParamInfo<NormalizeCase>& info) { return info.param.name; });

TEST(Vecmat, NullVectorLineGoesToTheNetworkCategory)
{
	// Filed under "Network", not "General": switching that category off silences it.
	NetworkLog log(false);
	vec3d out;
	vm_normalize_into(&out, &vm_zero_vector);
	EXPECT_EQ(count_of(log.contents(), NULL_VECTOR_LINE), 0u) << log.contents();
}

TEST(Vecmat, NanVectorIsNotNull)
{
	const vec3d nan = v(std::numeric_limits<float>::quiet_NaN(), 1, 0);
	vec3d out;
	EXPECT_TRUE(std::isnan(vm_normalize_into(&out, &nan)));
	EXPECT_TRUE(vm_is_vec_nan(&out));
}

TEST(Vecmat, TryNormalizeLeavesShortVectorsAlone)
{
	const vec3d short_vec = v(0, 0.5f, 0);
	const vec3d untouched = v(7, 7, 7);
	vec3d out = untouched;
	EXPECT_FALSE(vm_try_normalize(&out, &short_vec, 0.6f));
	EXPECT_FALSE(vm_try_normalize(&out, &vm_zero_vector, 1e-9f));
	EXPECT_TRUE(vm_vec_same(&out, &untouched));
	EXPECT_TRUE(vm_try_normalize(&out, &short_vec, 0.5f));
	EXPECT_TRUE(test::vec_near(out, v(0, 1, 0), 0.0f));
}

TEST(Vecmat, DirectionBetweenCoincidentPointsIsTheXAxisWithLengthOne)
{
	NetworkLog log;
	const vec3d a = v(1, 2, 3);
	vec3d out;
	EXPECT_FLOAT_EQ(vm_direction_between(&out, &a, &a), 1.0f);
	EXPECT_TRUE(test::vec_near(out, v(1, 0, 0), 0.0f));
	const vec3d b = v(1, 2, 1);
	EXPECT_FLOAT_EQ(vm_direction_between(&out, &a, &b), 2.0f);
	EXPECT_TRUE(test::vec_near(out, v(0, 0, 1), 0.0f));
	EXPECT_EQ(count_of(log.contents(), NULL_VECTOR_LINE), 0u);
}

struct LengthCase {
	float length;
	bool normalized;
};

TEST(Vecmat, IsNormalizedAcceptsLengthsStrictlyBetweenTheBounds)
{
	const LengthCase cases[] = {
		{0.999f, false}, {1.001f, false}, {1.0005f, true}, {0.9995f, true}, {1.0f, true}, {0.0f, false}, {-1.0f, true}};
	for (const LengthCase& c : cases) {
		const vec3d along = v(0, c.length, 0);
		EXPECT_EQ(vm_vec_is_normalized(&along), c.normalized) << c.length;
	}
}

TEST(Vecmat, ComparisonsAndTests)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	const vec3d a = v(1, 2, 3);
	const vec3d with_nan = v(1, nan, 3);
	EXPECT_TRUE(vm_vec_same(&a, &a));
	EXPECT_FALSE(vm_vec_same(&with_nan, &with_nan));

	const vec3d nearly = v(1.0000001f, 2, 3);
	EXPECT_FALSE(vm_vec_same(&a, &nearly));
	EXPECT_TRUE(vm_vec_nearly_equal(&a, &nearly));

	const vec3d infinite = v(inf, 0, 0);
	EXPECT_TRUE(vm_is_vec_nan(&with_nan));
	EXPECT_FALSE(vm_is_vec_nan(&infinite));
	EXPECT_FALSE(vm_vec_all_finite(&infinite));
	EXPECT_FALSE(vm_vec_all_finite(&with_nan));
	EXPECT_TRUE(vm_vec_all_finite(&a));

	const vec3d near_a = v(1.004f, 2, 3);
	const vec3d far_a = v(1.006f, 2, 3);
	EXPECT_FALSE(vm_points_differ(&a, &a));
	EXPECT_FALSE(vm_points_differ(&a, &near_a));
	EXPECT_TRUE(vm_points_differ(&a, &far_a));

	const vec3d twice = v(2, 4, 6);
	const vec3d opposite = v(-3, -6, -9);
	const vec3d other = v(1, 2, 4);
	EXPECT_TRUE(vm_vecs_parallel(&a, &twice));
	EXPECT_TRUE(vm_vecs_parallel(&a, &opposite));
	EXPECT_FALSE(vm_vecs_parallel(&a, &other));
}

TEST(Vecmat, ArithmeticMayWriteIntoItsSources)
{
	vec3d a = v(1, 2, 3);
	const vec3d b = v(4, 5, 6);
	vm_cross(&a, &a, &b);
	EXPECT_TRUE(test::vec_near(a, v(2 * 6 - 3 * 5, 3 * 4 - 1 * 6, 1 * 5 - 2 * 4), 0.0f));

	vec3d x = vm_x_axis;
	vm_cross(&x, &x, &vm_y_axis);
	EXPECT_TRUE(test::vec_near(x, vm_z_axis, 0.0f));

	vec3d p = v(1, 1, 1);
	vm_sum_scaled(&p, &p, &b, 2.0f);
	EXPECT_TRUE(test::vec_near(p, v(9, 11, 13), 0.0f));
	vm_difference_scaled(&p, &p, &b, 2.0f);
	EXPECT_TRUE(test::vec_near(p, v(1, 1, 1), 0.0f));
	vm_lerp(&p, &p, &b, 2.0f);
	EXPECT_TRUE(test::vec_near(p, v(7, 9, 11), 0.0f));

	const vec3d points[3] = {v(0, 0, 0), v(3, 0, 0), v(0, 6, 3)};
	vec3d mean;
	vm_points_average(&mean, 3, points);
	EXPECT_TRUE(test::vec_near(mean, v(1, 2, 1), 1e-6f));
}

TEST(Vecmat, ComponentMinAndMaxKeepTheFirstOperandOnTies)
{
	const vec3d a = v(-0.0f, 1, 5);
	const vec3d b = v(0.0f, 2, 4);
	vec3d out;
	vm_component_max(&out, &a, &b);
	EXPECT_TRUE(std::signbit(out.x));
	EXPECT_EQ(out.y, 2.0f);
	EXPECT_EQ(out.z, 5.0f);
	vm_component_min(&out, &b, &a);
	EXPECT_FALSE(std::signbit(out.x));
	EXPECT_EQ(out.y, 1.0f);
	EXPECT_EQ(out.z, 4.0f);
}

// ---------------------------------------------------------------------------------------------
// Projections, planes and lines

TEST(Vecmat, ProjectionsOntoPlanes)
{
	const vec3d p = v(3, 4, 5);
	const vec3d n = v(0, 1, 0);
	const vec3d q = v(0, 1, 0);
	vec3d out;
	vm_project_point_onto_plane(&out, &p, &n, &q);
	EXPECT_TRUE(test::vec_near(out, v(3, 1, 5), 0.0f));
	EXPECT_FLOAT_EQ(vm_signed_distance_to_plane(&p, &n, &q), 3.0f);

	vm_project_vector_onto_plane(&out, &p, &n);
	EXPECT_TRUE(test::vec_near(out, v(3, 0, 5), 0.0f));
	EXPECT_FLOAT_EQ(vm_project_onto_unit(&out, &p, &n), 4.0f);
	EXPECT_TRUE(test::vec_near(out, v(0, 4, 0), 0.0f));

	// The plane 2y − 2 = 0 (y = 1) with a normal that is not unit.
	const vec4 plane = vm_vec4_make(0, 2, 0, -2);
	vm_project_point_onto_plane_equation(&out, &plane, &p);
	EXPECT_TRUE(test::vec_near(out, v(3, 1, 5), 1e-6f));
}

TEST(Vecmat, ProjectionAssertsAUnitVector)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the assertion returns
	const vec3d p = v(3, 4, 5);
	const vec3d not_unit = v(0, 2, 0);
	vec3d out;
	vm_project_onto_unit(&out, &p, &not_unit);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("vm_vec_is_normalized(unit_vec)"), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("unit_vec must be normalized!"), std::string::npos);
}

TEST(Vecmat, TriangleNormalFollowsTheWinding)
{
	const vec3d p0 = v(0, 0, 0);
	const vec3d p1 = v(1, 0, 0);
	const vec3d p2 = v(1, 1, 0);
	vec3d n;
	vm_triangle_cross(&n, &p0, &p1, &p2);
	EXPECT_TRUE(test::vec_near(n, v(0, 0, 1), 0.0f));
	vm_triangle_normal(&n, &p2, &p1, &p0);
	EXPECT_TRUE(test::vec_near(n, v(0, 0, -1), 0.0f));

	NetworkLog log;
	vm_triangle_normal(&n, &p0, &p1, &p1);
	EXPECT_TRUE(test::vec_near(n, v(1, 0, 0), 0.0f));
	EXPECT_EQ(count_of(log.contents(), NULL_VECTOR_LINE), 1u);
}

TEST(Vecmat, AnglesBetweenVectors)
{
	const vec3d x = vm_x_axis;
	const vec3d y = vm_y_axis;
	const vec3d z = vm_z_axis;
	const vec3d minus_z = v(0, 0, -1);
	EXPECT_FLOAT_EQ(vm_angle_between_unit(&x, &y, nullptr), VM_HALF_PI);
	EXPECT_FLOAT_EQ(vm_angle_between_unit(&x, &y, &z), VM_HALF_PI);
	EXPECT_FLOAT_EQ(vm_angle_between_unit(&x, &y, &minus_z), -VM_HALF_PI);
	EXPECT_FLOAT_EQ(vm_angle_between_unit(&x, &x, nullptr), 0.0f);

	const vec3d long_x = v(5, 0, 0);
	const vec3d long_minus_x = v(-0.5f, 0, 0);
	EXPECT_FLOAT_EQ(vm_angle_between(&long_x, &long_minus_x), VM_PI);
}

struct NearestCase {
	const char* name;
	vec3d p;
	int result;
	vec3d foot;
	float distance;
};

TEST(Vecmat, NearestPointOnLineClassifiesTheFootPoint)
{
	const vec3d p0 = v(0, 0, 0);
	const vec3d p1 = v(10, 0, 0);
	const NearestCase cases[] = {
		{"between", v(4, 3, 0), 0, v(4, 0, 0), 3.0f},
		{"at p0", v(0, 2, 0), 0, v(0, 0, 0), 2.0f},
		{"at p1", v(10, 0, 1), 0, v(10, 0, 0), 1.0f},
		{"before p0", v(-2, 1, 0), -1, v(-2, 0, 0), 1.0f},
		{"beyond p1", v(12, 0, -5), 1, v(12, 0, 0), 5.0f},
	};
	for (const NearestCase& c : cases) {
		vec3d foot;
		float distance = -1.0f;
		EXPECT_EQ(vm_nearest_point_on_line(&c.p, &p0, &p1, &foot, &distance), c.result) << c.name;
		EXPECT_TRUE(test::vec_near(foot, c.foot, 1e-5f)) << c.name;
		EXPECT_NEAR(distance, c.distance, 1e-5f) << c.name;

		vec3d unclamped;
		float squared = -1.0f;
		vm_closest_point_on_segment_line(&c.p, &p0, &p1, &unclamped, &squared);
		EXPECT_TRUE(test::vec_near(unclamped, c.foot, 1e-5f)) << c.name;
		EXPECT_NEAR(squared, c.distance * c.distance, 1e-4f) << c.name;
	}
}

TEST(Vecmat, NearestPointOnADegenerateLineLeavesTheDistanceAlone)
{
	const vec3d p = v(1, 2, 3);
	const vec3d p0 = v(5, 5, 5);
	vec3d foot = v(9, 9, 9);
	float distance = 42.0f;
	EXPECT_EQ(vm_nearest_point_on_line(&p, &p0, &p0, &foot, &distance), -1);
	EXPECT_TRUE(vm_vec_same(&foot, &vm_zero_vector));
	EXPECT_EQ(distance, 42.0f);

	foot = v(9, 9, 9);
	vm_closest_point_on_segment_line(&p, &p0, &p0, &foot, &distance);
	EXPECT_TRUE(vm_vec_same(&foot, &vm_zero_vector));
	EXPECT_EQ(distance, 42.0f);
}

TEST(Vecmat, ProjectPointOntoLineGivesTheFractionOrRefusesShortLines)
{
	const vec3d p0 = v(1, 0, 0);
	const vec3d p1 = v(5, 0, 0);
	const vec3d p = v(2, 3, 0);
	vec3d foot;
	EXPECT_FLOAT_EQ(vm_project_point_onto_line(&foot, &p0, &p1, &p), 0.25f);
	EXPECT_TRUE(test::vec_near(foot, v(2, 0, 0), 1e-6f));

	const vec3d beyond = v(9, -1, 0);
	EXPECT_FLOAT_EQ(vm_project_point_onto_line(&foot, &p0, &p1, &beyond), 2.0f);

	const vec3d close = v(1.005f, 0, 0);
	EXPECT_FLOAT_EQ(vm_project_point_onto_line(&foot, &p0, &close, &p), 9999.9f);
	EXPECT_TRUE(vm_vec_same(&foot, &p));
	EXPECT_FLOAT_EQ(vm_project_point_onto_line(&foot, &p0, &p0, &beyond), 9999.9f);
	EXPECT_TRUE(vm_vec_same(&foot, &beyond));
}

TEST(Vecmat, ClosestPointBetweenSkewLines)
{
	// The x axis, and a line parallel to z through (3, 2, 0).
	const vec3d p = v(-4, 0, 0);
	const vec3d d = v(2, 0, 0);
	const vec3d q = v(3, 2, 7);
	const vec3d n = v(0, 0, 1);
	vec3d out;
	vm_closest_point_between_lines(&out, &p, &d, &q, &n);
	EXPECT_TRUE(test::vec_near(out, v(3, 0, 0), 1e-5f));
}

struct IntersectCase {
	const char* name;
	vec3d p1, p2, d1, d2;
	int result;
	float parameter;
};

TEST(Vecmat, IntersectLines)
{
	const IntersectCase cases[] = {
		{"parallel", v(0, 0, 0), v(0, 1, 0), v(1, 0, 0), v(-2, 0, 0), -1, 0.0f},
		{"skew", v(0, 0, 0), v(0, 1, 1), v(1, 0, 0), v(0, 0, 1), -2, 0.0f},
		{"ahead", v(0, 0, 0), v(3, 5, 0), v(1, 0, 0), v(0, 1, 0), 0, 3.0f},
		// The meeting point lies behind p1, yet the parameter is positive.
		{"behind", v(0, 0, 0), v(-3, 5, 0), v(1, 0, 0), v(0, 1, 0), 0, 3.0f},
		{"scaled direction", v(0, 0, 0), v(4, 5, 0), v(2, 0, 0), v(0, 1, 0), 0, 2.0f},
	};
	for (const IntersectCase& c : cases) {
		float parameter = -99.0f;
		EXPECT_EQ(vm_intersect_lines(&parameter, &c.p1, &c.p2, &c.d1, &c.d2), c.result) << c.name;
		if (c.result == 0) {
			EXPECT_FLOAT_EQ(parameter, c.parameter) << c.name;
		} else {
			EXPECT_EQ(parameter, -99.0f) << c.name;
		}
	}
}

// ---------------------------------------------------------------------------------------------
// 3x3 matrices

TEST(Vecmat, MatrixMultiplyAllowsAliasing)
{
	const matrix a = test::from_pbh(0.3f, -0.2f, 1.1f);
	const matrix b = test::make_matrix(v(1, 2, 3), v(4, 5, 6), v(7, 8, 10));
	matrix expected;
	vm_matrix_multiply(&expected, &a, &b);
	// Row i of a·b combines b's rows with the weights of a's row i.
	EXPECT_FLOAT_EQ(expected.a2d[1][2], a.a2d[1][0] * 3 + a.a2d[1][1] * 6 + a.a2d[1][2] * 10);

	matrix into_a = a;
	vm_matrix_multiply(&into_a, &into_a, &b);
	EXPECT_TRUE(test::matrix_near(into_a, expected, 0.0f));
	matrix into_b = b;
	vm_matrix_multiply(&into_b, &a, &into_b);
	EXPECT_TRUE(test::matrix_near(into_b, expected, 0.0f));

	matrix reversed;
	vm_matrix_multiply_rev(&reversed, &b, &a);
	EXPECT_TRUE(test::matrix_near(reversed, expected, 0.0f));
}

TEST(Vecmat, MatrixInverse)
{
	const matrix rotation = test::from_pbh(0.3f, -0.2f, 1.1f);
	matrix inverse, transpose;
	EXPECT_TRUE(vm_matrix_inverse(&inverse, &rotation));
	vm_matrix_transpose_copy(&transpose, &rotation);
	EXPECT_TRUE(test::matrix_near(inverse, transpose, 1e-6f));

	const matrix general = test::make_matrix(v(2, 0, 1), v(1, 3, 0), v(0, 1, 4));
	EXPECT_TRUE(vm_matrix_inverse(&inverse, &general));
	matrix product;
	vm_matrix_multiply(&product, &general, &inverse);
	EXPECT_TRUE(test::matrix_near(product, vm_identity_matrix, 1e-6f));

	// Alias-safe: the source is read whole before the result is written.
	matrix in_place = general;
	EXPECT_TRUE(vm_matrix_inverse(&in_place, &in_place));
	EXPECT_TRUE(test::matrix_near(in_place, inverse, 0.0f));

	const matrix singular = test::make_matrix(v(1, 2, 3), v(2, 4, 6), v(0, 1, 0));
	matrix out = vm_identity_matrix;
	EXPECT_FALSE(vm_matrix_inverse(&out, &singular));
	EXPECT_TRUE(test::matrix_near(out, vm_zero_matrix, 0.0f));
}

TEST(Vecmat, MatrixHelpers)
{
	matrix m = test::make_matrix(v(1, 2, 3), v(4, 5, 6), v(7, 8, 9));
	vm_matrix_transpose(&m);
	EXPECT_TRUE(test::matrix_near(m, test::make_matrix(v(1, 4, 7), v(2, 5, 8), v(3, 6, 9)), 0.0f));

	matrix sum;
	vm_matrix_add_identity(&sum, &m);
	EXPECT_TRUE(test::matrix_near(sum, test::make_matrix(v(2, 4, 7), v(2, 6, 8), v(3, 6, 10)), 0.0f));

	// Scaling by 3 along y stretches y and leaves x and z.
	matrix scale;
	vm_matrix_scale_along(&scale, &vm_y_axis, 3.0f);
	EXPECT_TRUE(test::matrix_near(scale, test::make_matrix(v(1, 0, 0), v(0, 3, 0), v(0, 0, 1)), 0.0f));

	const matrix orient = test::from_pbh(0.4f, 0.1f, -0.7f);
	const vec3d world = v(1, -2, 3);
	vec3d local, back;
	vm_world_to_local_dir(&local, &world, &orient);
	vm_local_to_world_dir(&back, &local, &orient);
	EXPECT_TRUE(test::vec_near(back, world, 1e-5f));
	vm_local_to_world_dir(&local, &local, &orient);
	EXPECT_TRUE(test::vec_near(local, world, 1e-5f));

	EXPECT_TRUE(vm_matrix_is_identity(&vm_identity_matrix));
	matrix almost = vm_identity_matrix;
	almost.uvec.y = 1.0000001f;
	EXPECT_FALSE(vm_matrix_is_identity(&almost));
	EXPECT_TRUE(vm_matrix_nearly_identity(&almost));
}

TEST(Vecmat, MatricesDifferOnceARowTurns)
{
	const matrix m = test::from_pbh(0.3f, -0.2f, 1.1f);
	EXPECT_FALSE(vm_matrices_differ(&m, &m));
	matrix turned = m;
	const pbh_angles small = {0.0f, 0.0f, 0.002f};
	matrix rotation;
	vm_matrix_from_pbh(&rotation, &small);
	vm_matrix_multiply(&turned, &rotation, &turned);
	EXPECT_TRUE(vm_matrices_differ(&m, &turned));
}

TEST(Vecmat, ValidMatrixNeedsFiniteRows)
{
	EXPECT_TRUE(is_valid_matrix(&vm_identity_matrix));
	matrix m = vm_identity_matrix;
	m.rvec.z = std::numeric_limits<float>::infinity();
	EXPECT_FALSE(is_valid_matrix(&m));
}

// ---------------------------------------------------------------------------------------------
// 4x4 matrices

TEST(Vecmat, TransformRoundTrip)
{
	const matrix orient = test::from_pbh(0.3f, -0.2f, 1.1f);
	const vec3d pos = v(10, -20, 30);
	matrix4 forward, inverse;
	vm_matrix4_from_transform(&forward, &orient, &pos);
	vm_matrix4_from_inverse_transform(&inverse, &orient, &pos);

	const vec4 local = vm_vec4_make(1, 2, 3, 1);
	vec4 world;
	vm_vec4_transform(&world, &local, &forward);
	vec3d expected = pos;
	vm_add_scaled_to(&expected, &orient.rvec, 1);
	vm_add_scaled_to(&expected, &orient.uvec, 2);
	vm_add_scaled_to(&expected, &orient.fvec, 3);
	EXPECT_TRUE(test::vec_near(v(world.x, world.y, world.z), expected, 1e-5f));
	EXPECT_FLOAT_EQ(world.w, 1.0f);

	vec4 back;
	vm_vec4_transform(&back, &world, &inverse);
	EXPECT_TRUE(test::vec_near(v(back.x, back.y, back.z), v(1, 2, 3), 1e-4f));

	// A direction ignores the translation.
	const vec3d dir = v(0, 0, 1);
	vec3d turned;
	vm_direction_transform(&turned, &dir, &forward);
	EXPECT_TRUE(test::vec_near(turned, orient.fvec, 1e-6f));

	matrix orient_back;
	vec3d pos_back;
	vm_matrix4_get_orientation(&orient_back, &forward);
	vm_matrix4_get_position(&pos_back, &forward);
	EXPECT_TRUE(test::matrix_near(orient_back, orient, 0.0f));
	EXPECT_TRUE(vm_vec_same(&pos_back, &pos));

	// inverse·forward is the identity, and the general inverse agrees with the frame inverse.
	matrix4 product, identity, general_inverse;
	vm_matrix4_multiply(&product, &inverse, &forward);
	vm_matrix4_set_identity(&identity);
	for (int i = 0; i < 16; ++i) {
		EXPECT_NEAR(product.a1d[i], identity.a1d[i], 1e-5f) << i;
	}
	EXPECT_TRUE(vm_matrix4_inverse(&general_inverse, &forward));
	for (int i = 0; i < 16; ++i) {
		EXPECT_NEAR(general_inverse.a1d[i], inverse.a1d[i], 1e-4f) << i;
	}
}

TEST(Vecmat, Matrix4MultiplyComposesInTheGroupSense)
{
	// a translates by (1, 0, 0); b scales x by 2. a·b scales first, then translates.
	matrix4 a, b, ab;
	vm_matrix4_set_identity(&a);
	a.a1d[12] = 1.0f;
	vm_matrix4_set_identity(&b);
	b.a1d[0] = 2.0f;
	vm_matrix4_multiply(&ab, &a, &b);
	const vec4 p = vm_vec4_make(3, 0, 0, 1);
	vec4 out;
	vm_vec4_transform(&out, &p, &ab);
	EXPECT_FLOAT_EQ(out.x, 7.0f);
}

TEST(Vecmat, Matrix4InverseOfASingularMatrixIsZero)
{
	matrix4 singular = {};
	singular.a1d[0] = 1.0f;
	matrix4 out;
	vm_matrix4_set_identity(&out);
	EXPECT_FALSE(vm_matrix4_inverse(&out, &singular));
	for (float f : out.a1d) {
		EXPECT_EQ(f, 0.0f);
	}
}

TEST(Vecmat, OrthographicMapsTheBoxOntoTheUnitCube)
{
	const vec3d max = v(800, 600, 100);
	const vec3d min = v(0, 0, 1);
	matrix4 ortho;
	vm_matrix4_orthographic(&ortho, &max, &min);
	const vec4 corner_lo = vm_vec4_make(0, 0, -1, 1);
	const vec4 corner_hi = vm_vec4_make(800, 600, -100, 1);
	vec4 out;
	vm_vec4_transform(&out, &corner_lo, &ortho);
	EXPECT_NEAR(out.x, -1.0f, 1e-6f);
	EXPECT_NEAR(out.y, -1.0f, 1e-6f);
	EXPECT_NEAR(out.z, -1.0f, 1e-6f);
	vm_vec4_transform(&out, &corner_hi, &ortho);
	EXPECT_NEAR(out.x, 1.0f, 1e-6f);
	EXPECT_NEAR(out.y, 1.0f, 1e-6f);
	EXPECT_NEAR(out.z, 1.0f, 1e-6f);
}

} // namespace
