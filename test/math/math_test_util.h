#pragma once
// Comparisons of vectors and matrices for the math tests, with readable failure messages.

#include "math/vecmat.h"

#include <gtest/gtest.h>

#include <ostream>

inline std::ostream& operator<<(std::ostream& out, const vec3d& v)
{
	return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

inline std::ostream& operator<<(std::ostream& out, const matrix& m)
{
	return out << "[r" << m.rvec << " u" << m.uvec << " f" << m.fvec << "]";
}

namespace test {

inline ::testing::AssertionResult vec_near(const vec3d& actual, const vec3d& expected, float tolerance)
{
	for (int i = 0; i < 3; ++i) {
		if (!(std::fabs(actual.a1d[i] - expected.a1d[i]) <= tolerance)) {
			return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
		}
	}
	return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult matrix_near(const matrix& actual, const matrix& expected, float tolerance)
{
	for (int i = 0; i < 9; ++i) {
		if (!(std::fabs(actual.a1d[i] - expected.a1d[i]) <= tolerance)) {
			return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
		}
	}
	return ::testing::AssertionSuccess();
}

// Orthonormal rows with rvec × uvec = fvec.
inline ::testing::AssertionResult is_orientation(const matrix& m, float tolerance = 1e-5f)
{
	const vec3d* rows[3] = {&m.rvec, &m.uvec, &m.fvec};
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			const float expected = i == j ? 1.0f : 0.0f;
			if (!(std::fabs(vm_dot(rows[i], rows[j]) - expected) <= tolerance)) {
				return ::testing::AssertionFailure() << m << " is not orthonormal";
			}
		}
	}
	vec3d f;
	vm_cross(&f, &m.rvec, &m.uvec);
	if (!vec_near(f, m.fvec, tolerance)) {
		return ::testing::AssertionFailure() << m << " is left-handed";
	}
	return ::testing::AssertionSuccess();
}

inline matrix make_matrix(const vec3d& r, const vec3d& u, const vec3d& f)
{
	matrix m;
	vm_matrix_from_rows(&m, &r, &u, &f);
	return m;
}

inline matrix from_pbh(float p, float b, float h)
{
	const pbh_angles a = {p, b, h};
	matrix m;
	vm_matrix_from_pbh(&m, &a);
	return m;
}

} // namespace test
