// The inline vector operations give exactly the bits of the rules they implement: normalisation at
// the edges of the null range and beyond the finite numbers, and reorthonormalisation against the
// general orthonormal-pair path, on every kind of matrix that reaches it.

#include "math/vecmat.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct MatrixCase {
	std::string name;
	matrix m;
};

matrix rows(vec3d r, vec3d u, vec3d f)
{
	matrix m;
	vm_matrix_from_rows(&m, &r, &u, &f);
	return m;
}

std::vector<MatrixCase> cases()
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	std::vector<MatrixCase> result = {
		{"identity", vm_identity_matrix},
		{"zero", vm_zero_matrix},
		{"null forward", rows(vm_make_vec(1, 0, 0), vm_make_vec(0, 1, 0), vm_make_vec(0, 0, 0))},
		{"forward below the hint limit", rows(vm_make_vec(1, 0, 0), vm_make_vec(0, 1, 0), vm_make_vec(0, 0, 1e-7f))},
		{"up parallel to forward", rows(vm_make_vec(1, 0, 0), vm_make_vec(0, 0, 2), vm_make_vec(0, 0, 1))},
		{"null up", rows(vm_make_vec(1, 0, 0), vm_make_vec(0, 0, 0), vm_make_vec(0, 0, 1))},
		// A long up vector nearly along forward leaves some of forward after one projection.
		{"long up nearly along forward", rows(vm_make_vec(1, 0, 0), vm_make_vec(1e-3f, 0, 1e4f), vm_make_vec(0, 0, 1))},
		{"huge components", rows(vm_make_vec(0, 0, 0), vm_make_vec(3e18f, 1e19f, 0), vm_make_vec(1e19f, 0, 2e19f))},
		{"tiny components", rows(vm_make_vec(0, 0, 0), vm_make_vec(0, 3e-6f, 1e-6f), vm_make_vec(2e-6f, 0, 1e-6f))},
		{"not a number", rows(vm_make_vec(1, 0, 0), vm_make_vec(0, nan, 0), vm_make_vec(0, 0, 1))},
		{"infinite", rows(vm_make_vec(1, 0, 0), vm_make_vec(0, 1, 0), vm_make_vec(inf, 0, 1))},
	};
	std::mt19937 generator(11);
	std::uniform_real_distribution<float> drift(-0.05f, 0.05f);
	std::uniform_real_distribution<float> angle(-3.1f, 3.1f);
	std::uniform_real_distribution<float> any(-100.0f, 100.0f);
	for (int i = 0; i < 200; ++i) {
		const pbh_angles angles = {angle(generator), angle(generator), angle(generator)};
		matrix m;
		vm_matrix_from_pbh(&m, &angles);
		for (float& element : m.a1d) {
			element += drift(generator);
		}
		result.push_back({"drifted " + std::to_string(i), m});
		matrix wild;
		for (float& element : wild.a1d) {
			element = any(generator);
		}
		result.push_back({"arbitrary " + std::to_string(i), wild});
	}
	return result;
}

TEST(VecmatReorthonormalize, InlineCaseGivesTheBitsOfTheGeneralPath)
{
	// Non-finite rows raise the general path's assertions, once for each way; they must return.
	test::ScopedPresenter presenter;
	// The first button, Debug, returns from an assertion.
	presenter->setDefaultAnswer(0);
	for (const MatrixCase& c : cases()) {
		matrix fast = c.m;
		matrix general = c.m;
		presenter->boxes.clear();
		EXPECT_EQ(vm_matrix_reorthonormalize(&fast), &fast);
		const size_t fast_boxes = presenter->boxes.size();
		vm_matrix_reorthonormalize_general(&general);
		EXPECT_EQ(memcmp(&fast, &general, sizeof(matrix)), 0) << c.name;
		EXPECT_EQ(presenter->boxes.size(), 2 * fast_boxes) << c.name;
	}
}

bool same_bits(const vec3d& a, const vec3d& b)
{
	return memcmp(&a, &b, sizeof(vec3d)) == 0;
}

TEST(VecmatInline, NormalizationFollowsTheNullRangeRule)
{
	const float nan = std::numeric_limits<float>::quiet_NaN();
	const float inf = std::numeric_limits<float>::infinity();
	const float tiny = std::numeric_limits<float>::denorm_min();
	const vec3d inputs[] = {vm_make_vec(0, 0, 0), vm_make_vec(-0.0f, 0, -0.0f), vm_make_vec(tiny, 0, 0),
		vm_make_vec(1e-8f, 1e-8f, 0), vm_make_vec(VM_NULL_LIMIT, 0, 0), vm_make_vec(0, -VM_NULL_LIMIT * 1.0000001f, 0),
		vm_make_vec(3, 4, 12), vm_make_vec(1e19f, 1e19f, 0), vm_make_vec(nan, 1, 1), vm_make_vec(inf, 0, 0),
		vm_make_vec(-inf, inf, 0)};
	// The rule: a squared length not above zero, or a length inside (-limit, limit), is null.
	for (const vec3d& v : inputs) {
		const float s = v.x * v.x + v.y * v.y + v.z * v.z;
		const float length = s <= 0.0f ? 0.0f : std::sqrt(s);
		const bool null = s <= 0.0f || (length > -VM_NULL_LIMIT && length < VM_NULL_LIMIT);
		vec3d expected = vm_make_vec(1, 0, 0);
		if (!null) {
			const float inverse = 1.0f / length;
			expected = vm_make_vec(v.x * inverse, v.y * inverse, v.z * inverse);
		}
		vec3d out;
		const float returned = vm_normalize_into(&out, &v);
		EXPECT_TRUE(same_bits(out, expected)) << v.x << " " << v.y << " " << v.z;
		EXPECT_EQ(memcmp(&returned, null ? &vm_x_axis.x : &length, sizeof(float)), 0) << v.x;

		vec3d safe_out;
		const float safe_returned = vm_normalize_into_safe(&safe_out, &v, true);
		EXPECT_TRUE(same_bits(safe_out, null ? vm_zero_vector : expected)) << v.x;
		const float safe_expected = null ? 0.0f : length;
		EXPECT_EQ(memcmp(&safe_returned, &safe_expected, sizeof(float)), 0) << v.x;
	}
}

} // namespace
