#pragma once
// Vectors, orientation matrices and 4x4 transforms: the geometric vocabulary of physics, collision,
// AI and rendering. Every function takes its destination first, never allocates and never fails;
// null vectors and singular matrices get fixed fallbacks, and misuse is caught by assertions only.

#include <cmath>

// Three floats, x right, y up, z forward; also addressable as a1d[0..2].
struct vec3d {
	union {
		struct {
			float x, y, z;
		};
		float a1d[3];
	};
};

// A homogeneous point, a plane (a, b, c, d) with a·x + b·y + c·z + d = 0, or one group of a matrix4.
struct vec4 {
	union {
		struct {
			float x, y, z, w;
		};
		float a1d[4];
	};
};

// Rows right, up, forward; element a2d[i][j] is component j of row i. As an orientation it is
// orthonormal and rvec × uvec = fvec.
struct matrix {
	union {
		struct {
			vec3d rvec, uvec, fvec;
		};
		vec3d vec[3];
		float a2d[3][3];
		float a1d[9];
	};
};

// Sixteen floats in four groups of four; transforming (x, y, z, w) gives
// x·group 0 + y·group 1 + z·group 2 + w·group 3 (the order the renderer expects).
struct matrix4 {
	union {
		vec4 vec[4];
		float a2d[4][4];
		float a1d[16];
	};
};

// Pitch, bank and heading in radians.
struct pbh_angles {
	float p, b, h;
};

extern const vec3d vm_zero_vector;
extern const vec3d vm_x_axis;
extern const vec3d vm_y_axis;
extern const vec3d vm_z_axis;
extern const matrix vm_identity_matrix;
extern const matrix vm_zero_matrix;
extern const matrix4 vm_zero_matrix4;

// A vector shorter than this (2^-23) is null; angles below it count as no rotation.
constexpr float VM_NULL_LIMIT = 1.1920929e-7f;
// vm_points_differ: points closer than this are the same point.
constexpr float VM_POINTS_DIFFER_DISTANCE = 0.005f;
// vm_matrices_differ: tolerance on the dot products of corresponding rows.
constexpr float VM_MATRICES_DIFFER_TOLERANCE = 5e-7f;
// vm_project_point_onto_line: the shortest line it accepts, and the fraction it returns otherwise.
constexpr float VM_SHORTEST_PROJECTION_LINE = 0.01f;
constexpr float VM_PROJECTION_LINE_TOO_SHORT = 9999.9f;

// ---------------------------------------------------------------------------------------------
// Vector arithmetic. Sources are read before the destination is written, so the destination may
// be one of the sources.

inline vec3d vm_make_vec(float x, float y, float z)
{
	vec3d v;
	v.x = x;
	v.y = y;
	v.z = z;
	return v;
}

inline vec3d* vm_sum(vec3d* dest, const vec3d* a, const vec3d* b)
{
	dest->x = a->x + b->x;
	dest->y = a->y + b->y;
	dest->z = a->z + b->z;
	return dest;
}

inline vec3d* vm_difference(vec3d* dest, const vec3d* a, const vec3d* b)
{
	dest->x = a->x - b->x;
	dest->y = a->y - b->y;
	dest->z = a->z - b->z;
	return dest;
}

inline vec3d* vm_add_to(vec3d* dest, const vec3d* v)
{
	return vm_sum(dest, dest, v);
}

inline vec3d* vm_subtract_from(vec3d* dest, const vec3d* v)
{
	return vm_difference(dest, dest, v);
}

inline vec3d* vm_scaled_copy(vec3d* dest, const vec3d* v, float k)
{
	dest->x = v->x * k;
	dest->y = v->y * k;
	dest->z = v->z * k;
	return dest;
}

inline vec3d* vm_scale_in_place(vec3d* v, float k)
{
	return vm_scaled_copy(v, v, k);
}

// dest = p + k·v
inline vec3d* vm_sum_scaled(vec3d* dest, const vec3d* p, const vec3d* v, float k)
{
	dest->x = p->x + v->x * k;
	dest->y = p->y + v->y * k;
	dest->z = p->z + v->z * k;
	return dest;
}

// dest += k·v
inline vec3d* vm_add_scaled_to(vec3d* dest, const vec3d* v, float k)
{
	return vm_sum_scaled(dest, dest, v, k);
}

// dest = a − k·b
inline vec3d* vm_difference_scaled(vec3d* dest, const vec3d* a, const vec3d* b, float k)
{
	dest->x = a->x - b->x * k;
	dest->y = a->y - b->y * k;
	dest->z = a->z - b->z * k;
	return dest;
}

// dest −= k·v
inline vec3d* vm_subtract_scaled_from(vec3d* dest, const vec3d* v, float k)
{
	return vm_difference_scaled(dest, dest, v, k);
}

// v ·= n/d, computed as v·n·(1/d).
inline vec3d* vm_scale_by_ratio(vec3d* v, float n, float d)
{
	const float inverse = 1.0f / d;
	v->x = v->x * n * inverse;
	v->y = v->y * n * inverse;
	v->z = v->z * n * inverse;
	return v;
}

inline vec3d* vm_midpoint(vec3d* dest, const vec3d* a, const vec3d* b)
{
	dest->x = (a->x + b->x) * 0.5f;
	dest->y = (a->y + b->y) * 0.5f;
	dest->z = (a->z + b->z) * 0.5f;
	return dest;
}

// dest = a + (b − a)·t; t is not clamped.
inline vec3d* vm_lerp(vec3d* dest, const vec3d* a, const vec3d* b, float t)
{
	dest->x = a->x + (b->x - a->x) * t;
	dest->y = a->y + (b->y - a->y) * t;
	dest->z = a->z + (b->z - a->z) * t;
	return dest;
}

inline vec3d* vm_component_multiply(vec3d* dest, const vec3d* v)
{
	dest->x *= v->x;
	dest->y *= v->y;
	dest->z *= v->z;
	return dest;
}

// No zero test: a zero component of b gives an infinite or NaN component.
inline vec3d* vm_component_divide(vec3d* dest, const vec3d* a, const vec3d* b)
{
	dest->x = a->x / b->x;
	dest->y = a->y / b->y;
	dest->z = a->z / b->z;
	return dest;
}

// On equal components the first operand's value is taken.
inline vec3d* vm_component_max(vec3d* dest, const vec3d* a, const vec3d* b)
{
	dest->x = a->x >= b->x ? a->x : b->x;
	dest->y = a->y >= b->y ? a->y : b->y;
	dest->z = a->z >= b->z ? a->z : b->z;
	return dest;
}

inline vec3d* vm_component_min(vec3d* dest, const vec3d* a, const vec3d* b)
{
	dest->x = a->x <= b->x ? a->x : b->x;
	dest->y = a->y <= b->y ? a->y : b->y;
	dest->z = a->z <= b->z ? a->z : b->z;
	return dest;
}

// The mean of n points: their sum times 1/n.
vec3d* vm_points_average(vec3d* dest, int n, const vec3d points[]);

inline float vm_dot(const vec3d* a, const vec3d* b)
{
	return a->x * b->x + a->y * b->y + a->z * b->z;
}

// dest = a × b.
inline vec3d* vm_cross(vec3d* dest, const vec3d* a, const vec3d* b)
{
	const float x = a->y * b->z - a->z * b->y;
	const float y = a->z * b->x - a->x * b->z;
	const float z = a->x * b->y - a->y * b->x;
	dest->x = x;
	dest->y = y;
	dest->z = z;
	return dest;
}

inline float vm_length_squared(const vec3d* v)
{
	return vm_dot(v, v);
}

// 0 when v·v ≤ 0.
inline float vm_vec_length(const vec3d* v)
{
	const float s = vm_dot(v, v);
	return s <= 0.0f ? 0.0f : std::sqrt(s);
}

inline float vm_point_distance_squared(const vec3d* a, const vec3d* b)
{
	vec3d d;
	vm_difference(&d, a, b);
	return vm_dot(&d, &d);
}

inline float vm_point_distance(const vec3d* a, const vec3d* b)
{
	const float s = vm_point_distance_squared(a, b);
	return s <= 0.0f ? 0.0f : std::sqrt(s);
}

// ---------------------------------------------------------------------------------------------
// Normalisation and tests

// The operations below are inline: they run per vertex and per object every frame, and a call
// costs as much as their arithmetic.

// The null-vector case of vm_normalize_into, kept out of line: the log line, then (1, 0, 0).
void vm_normalize_null_fallback(vec3d* dest);

// dest = src/‖src‖, returns ‖src‖. A null vector writes a line under the "Network" log category,
// gives (1, 0, 0) and returns 1.
inline float vm_normalize_into(vec3d* dest, const vec3d* src)
{
	const float s = vm_dot(src, src);
	if (s <= 0.0f) {
		vm_normalize_null_fallback(dest);
		return 1.0f;
	}
	// The square root of a positive number is positive: only the upper bound of the null range
	// can apply.
	const float length = std::sqrt(s);
	if (length < VM_NULL_LIMIT) {
		vm_normalize_null_fallback(dest);
		return 1.0f;
	}
	vm_scaled_copy(dest, src, 1.0f / length);
	return length;
}

inline float vm_normalize_in_place(vec3d* v)
{
	return vm_normalize_into(v, v);
}

// The same without the log line; a null vector gives (1, 0, 0) and 1, or with zero_on_null set
// (0, 0, 0) and 0.
inline float vm_normalize_into_safe(vec3d* dest, const vec3d* src, bool zero_on_null = false)
{
	const float s = vm_dot(src, src);
	const float length = s <= 0.0f ? 0.0f : std::sqrt(s);
	if (s <= 0.0f || length < VM_NULL_LIMIT) {
		if (zero_on_null) {
			*dest = vm_make_vec(0.0f, 0.0f, 0.0f);
			return 0.0f;
		}
		*dest = vm_make_vec(1.0f, 0.0f, 0.0f);
		return 1.0f;
	}
	vm_scaled_copy(dest, src, 1.0f / length);
	return length;
}

inline float vm_normalize_in_place_safe(vec3d* v, bool zero_on_null = false)
{
	return vm_normalize_into_safe(v, v, zero_on_null);
}

// dest = unit(a − b) with the (1, 0, 0) fallback; returns ‖a − b‖ (1 for coincident points).
float vm_direction_between(vec3d* dest, const vec3d* a, const vec3d* b);

// False (dest untouched) when ‖src‖ < min_length; otherwise dest = src/‖src‖.
inline bool vm_try_normalize(vec3d* dest, const vec3d* src, float min_length)
{
	const float s = vm_dot(src, src);
	const float length = s <= 0.0f ? 0.0f : std::sqrt(s);
	if (length < min_length) {
		return false;
	}
	vm_scaled_copy(dest, src, 1.0f / length);
	return true;
}

// 0.999 < ‖v‖ < 1.001.
bool vm_vec_is_normalized(const vec3d* v);
// Exact comparison of all three components (NaN is never equal).
bool vm_vec_same(const vec3d* a, const vec3d* b);
bool vm_vec_nearly_equal(const vec3d* a, const vec3d* b);
bool vm_is_vec_nan(const vec3d* v);
bool vm_vec_all_finite(const vec3d* v);
// ‖a − b‖ > 0.005.
bool vm_points_differ(const vec3d* a, const vec3d* b);
// The cross product's terms compare nearly equal pairwise.
bool vm_vecs_parallel(const vec3d* a, const vec3d* b);

// ---------------------------------------------------------------------------------------------
// Projections, planes and lines

// dest = (v·u)·u for a unit u; returns v·u.
float vm_project_onto_unit(vec3d* dest, const vec3d* v, const vec3d* unit_vec);
// dest = v − (v·n)·n for a unit normal n.
vec3d* vm_project_vector_onto_plane(vec3d* dest, const vec3d* v, const vec3d* unit_normal);
// The projection of p onto the plane through q with unit normal n.
vec3d* vm_project_point_onto_plane(vec3d* dest, const vec3d* p, const vec3d* plane_normal, const vec3d* plane_point);
// The projection of p onto the plane (a, b, c, d); (a, b, c) need not be unit.
vec3d* vm_project_point_onto_plane_equation(vec3d* dest, const vec4* plane, const vec3d* p);
// (p − q)·n.
float vm_signed_distance_to_plane(const vec3d* p, const vec3d* plane_normal, const vec3d* plane_point);
// dest = (p1 − p0) × (p2 − p1), not normalised; dest must be none of the points.
vec3d* vm_triangle_cross(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2);
// The same, normalised (a degenerate triangle gives (1, 0, 0) with the null-vector log line).
vec3d* vm_triangle_normal(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2);
// The angle between unit vectors; negative when a reference is given and (a × b)·reference < 0.
float vm_angle_between_unit(const vec3d* a, const vec3d* b, const vec3d* reference);
// The angle between any two vectors, always ≥ 0.
float vm_angle_between(const vec3d* a, const vec3d* b);

// The foot point of p on the line p0-p1. Returns −1 before p0 (or when p0 = p1: dest = 0 and the
// distance is not written), 1 beyond p1, 0 between them; the distance from p to dest is written
// when a pointer is given.
int vm_nearest_point_on_line(const vec3d* p, const vec3d* p0, const vec3d* p1, vec3d* dest, float* distance);
// The foot point of p on the line p0-p1 (not clamped) and the squared distance to it; for
// p0 = p1 only dest = 0 is written.
void vm_closest_point_on_segment_line(
	const vec3d* p, const vec3d* p0, const vec3d* p1, vec3d* dest, float* distance_squared);
// The foot point of p on the line p0-p1 and its position as a fraction of the way from p0 to p1;
// a line shorter than 0.01 copies p and returns 9999.9.
float vm_project_point_onto_line(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p);
// The point of the line p + s·d nearest to the line q + r·n (lines must not be parallel).
vec3d* vm_closest_point_between_lines(vec3d* dest, const vec3d* p, const vec3d* d, const vec3d* q, const vec3d* n);
// Intersection of p1 + s·d1 and p2 + t·d2: −1 parallel, −2 skew, 0 meeting with the unsigned
// distance along d1 (in units of ‖d1‖) in *parameter.
int vm_intersect_lines(float* parameter, const vec3d* p1, const vec3d* p2, const vec3d* d1, const vec3d* d2);

// ---------------------------------------------------------------------------------------------
// 3x3 matrices

matrix* vm_matrix_set_identity(matrix* m);
matrix* vm_matrix_from_rows(matrix* m, const vec3d* rvec, const vec3d* uvec, const vec3d* fvec);
matrix* vm_matrix_from_floats(matrix* m, float a0, float a1, float a2, float a3, float a4, float a5, float a6,
	float a7, float a8);
// dest = a·b; dest may be a or b.
inline matrix* vm_matrix_multiply(matrix* dest, const matrix* a, const matrix* b)
{
	// All of b is read before dest is written (dest may be b); a row of a only before its own row
	// of dest (dest may be a). Plain locals stay in registers where a copy of the matrix would not.
	const float b00 = b->a2d[0][0], b01 = b->a2d[0][1], b02 = b->a2d[0][2];
	const float b10 = b->a2d[1][0], b11 = b->a2d[1][1], b12 = b->a2d[1][2];
	const float b20 = b->a2d[2][0], b21 = b->a2d[2][1], b22 = b->a2d[2][2];
	for (int i = 0; i < 3; ++i) {
		const float a0 = a->a2d[i][0], a1 = a->a2d[i][1], a2 = a->a2d[i][2];
		dest->a2d[i][0] = a0 * b00 + a1 * b10 + a2 * b20;
		dest->a2d[i][1] = a0 * b01 + a1 * b11 + a2 * b21;
		dest->a2d[i][2] = a0 * b02 + a1 * b12 + a2 * b22;
	}
	return dest;
}

// dest = b·a.
inline matrix* vm_matrix_multiply_rev(matrix* dest, const matrix* a, const matrix* b)
{
	return vm_matrix_multiply(dest, b, a);
}
// dest = srcᵀ; dest must differ from src.
matrix* vm_matrix_transpose_copy(matrix* dest, const matrix* src);
matrix* vm_matrix_transpose(matrix* m);
matrix* vm_matrix_add_to(matrix* m, const matrix* n);
// dest = identity + src.
matrix* vm_matrix_add_identity(matrix* dest, const matrix* src);
// dest = I + (s − 1)·v·vᵀ: scales by s along the unit direction v.
matrix* vm_matrix_scale_along(matrix* dest, const vec3d* v, float s);
// dest[i][j] = v_i·v_j.
matrix* vm_outer_product(matrix* dest, const vec3d* v);
// v expressed in the frame of m: (v·rvec, v·uvec, v·fvec).
inline vec3d* vm_world_to_local_dir(vec3d* dest, const vec3d* v, const matrix* m)
{
	const vec3d source = *v;
	dest->x = vm_dot(&source, &m->rvec);
	dest->y = vm_dot(&source, &m->uvec);
	dest->z = vm_dot(&source, &m->fvec);
	return dest;
}

// v.x·rvec + v.y·uvec + v.z·fvec; dest may be v.
inline vec3d* vm_local_to_world_dir(vec3d* dest, const vec3d* v, const matrix* m)
{
	const vec3d source = *v;
	dest->x = source.x * m->rvec.x + source.y * m->uvec.x + source.z * m->fvec.x;
	dest->y = source.x * m->rvec.y + source.y * m->uvec.y + source.z * m->fvec.y;
	dest->z = source.x * m->rvec.z + source.y * m->uvec.z + source.z * m->fvec.z;
	return dest;
}
// Inverse in double precision; a singular matrix gives the zero matrix and false.
bool vm_matrix_inverse(matrix* dest, const matrix* src);
bool vm_matrix_is_identity(const matrix* m);
bool vm_matrix_nearly_identity(const matrix* m);
bool vm_matrices_differ(const matrix* a, const matrix* b);
// No row has a NaN or infinite component.
bool is_valid_matrix(const matrix* m);

// ---------------------------------------------------------------------------------------------
// 4x4 matrices

vec4 vm_vec4_make(float x, float y, float z, float w);
float vm_vec4_dot(float x, float y, float z, float w, const vec4* v);
vec4* vm_vec4_scale_in_place(vec4* v, float k);
// dest = x·group 0 + y·group 1 + z·group 2 + w·group 3.
vec4* vm_vec4_transform(vec4* dest, const vec4* v, const matrix4* m);
// The same for a direction (w = 0).
vec3d* vm_direction_transform(vec3d* dest, const vec3d* v, const matrix4* m);
matrix4* vm_matrix4_set_identity(matrix4* m);
// Groups (rvec, 0), (uvec, 0), (fvec, 0), (pos, 1).
matrix4* vm_matrix4_from_transform(matrix4* dest, const matrix* orient, const vec3d* pos);
matrix* vm_matrix4_get_orientation(matrix* dest, const matrix4* m);
vec3d* vm_matrix4_get_position(vec3d* dest, const matrix4* m);
// The transform that takes world points into the frame of (orient, pos).
matrix4* vm_matrix4_from_inverse_transform(matrix4* dest, const matrix* orient, const vec3d* pos);
// The OpenGL orthographic projection; max = (right, top, far), min = (left, bottom, near).
matrix4* vm_matrix4_orthographic(matrix4* dest, const vec3d* max, const vec3d* min);
// dest = a·b in the group sense (group c of dest is group c of b transformed by a); dest must
// differ from a and b.
matrix4* vm_matrix4_multiply(matrix4* dest, const matrix4* a, const matrix4* b);
// Inverse by cofactors; a zero determinant gives the zero matrix and false.
bool vm_matrix4_inverse(matrix4* dest, const matrix4* m);

// ---------------------------------------------------------------------------------------------
// Orientations from angles

// Degrees to radians, and a full turn, in single precision.
constexpr float VM_DEGREES_TO_RADIANS = 0.017453292f;
constexpr float VM_TWO_PI = 6.2831855f;
constexpr float VM_PI = 3.1415927f;
constexpr float VM_HALF_PI = 1.5707964f;

matrix* vm_matrix_from_pbh(matrix* dest, const pbh_angles* angles);
matrix* vm_matrix_from_sincos(matrix* dest, float sinp, float cosp, float sinb, float cosb, float sinh, float cosh);
matrix* vm_matrix_from_pitch(matrix* dest, float pitch);
// From a unit forward vector and a bank angle. A vertical forward vector has no heading; it is
// taken as 0 rather than dividing by zero.
matrix* vm_matrix_from_forward_and_bank(matrix* dest, const vec3d* fvec, float bank);
pbh_angles* vm_pbh_from_matrix(pbh_angles* angles, const matrix* m);
// As above with the pitch from its sine; straight up or down gives bank 0.
pbh_angles* vm_pbh_from_matrix_asin(pbh_angles* angles, const matrix* m);
// m = matrix(angles)·m, reorthonormalised: a rotation about the object's own axes.
matrix* vm_matrix_rotate_by_pbh(matrix* m, const pbh_angles* angles);

// ---------------------------------------------------------------------------------------------
// Orientations from vectors

// Recompute rvec and uvec from fvec (no bank), or rvec and fvec from uvec.
matrix* vm_matrix_rebuild_from_fvec(matrix* m);
matrix* vm_matrix_rebuild_from_uvec(matrix* m);
// Forward kept exactly; the _norm forms require unit vectors, the others normalise copies.
matrix* vm_vector_2_matrix_fvec_norm(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);
matrix* vm_vector_2_matrix(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);
// Up kept exactly.
matrix* vm_vector_2_matrix_uvec_norm(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);
matrix* vm_vector_2_matrix_uvec(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec);

// A unit vector perpendicular to the unit n, as near to the hint as possible.
vec3d* vm_perpendicular_unit(vec3d* out, const vec3d* n, const vec3d* hint);
// Ten times the null-vector limit: the shortest hint that still gives a trustworthy direction.
constexpr float VM_PERPENDICULAR_MIN_LENGTH = 1.1920929e-6f;

// An orthonormal pair (a, b) from two hints, a taking priority.
void vm_orthonormal_pair(vec3d* a, vec3d* b, const vec3d* hint_a, const vec3d* hint_b, const vec3d* fallback_a);
// vm_matrix_reorthonormalize for any matrix, through vm_orthonormal_pair.
matrix* vm_matrix_reorthonormalize_general(matrix* m);

// Orthonormal again with forward priority; up keeps its plane.
// Always inlined: left to itself the compiler keeps it out of line, and the call costs a third of
// the work.
[[gnu::always_inline]] inline matrix* vm_matrix_reorthonormalize(matrix* m)
{
	// Drift correction runs on every moving object each frame and nearly always finds a usable
	// forward and up vector. That case is spelled out here in plain floats (which stay in registers)
	// with the very arithmetic of vm_orthonormal_pair and vm_perpendicular_unit: the same operations
	// in the same order, so the same bits. Anything else takes the general path.
	const float ofx = m->fvec.x, ofy = m->fvec.y, ofz = m->fvec.z;
	const float s = ofx * ofx + ofy * ofy + ofz * ofz;
	const float f_length = s <= 0.0f ? 0.0f : std::sqrt(s);
	// Not a number and infinity go the general way too, with its checks.
	if (!(f_length >= VM_PERPENDICULAR_MIN_LENGTH && f_length <= 3.4028235e38f)) {
		return vm_matrix_reorthonormalize_general(m);
	}
	const float f_inverse = 1.0f / f_length;
	const float fx = ofx * f_inverse, fy = ofy * f_inverse, fz = ofz * f_inverse;

	const float oux = m->uvec.x, ouy = m->uvec.y, ouz = m->uvec.z;
	const float along = oux * fx + ouy * fy + ouz * fz;
	const float px = oux - fx * along, py = ouy - fy * along, pz = ouz - fz * along;
	const float t = px * px + py * py + pz * pz;
	const float u_length = t <= 0.0f ? 0.0f : std::sqrt(t);
	if (u_length < VM_PERPENDICULAR_MIN_LENGTH) {
		return vm_matrix_reorthonormalize_general(m);
	}
	const float u_inverse = 1.0f / u_length;
	const float ux = px * u_inverse, uy = py * u_inverse, uz = pz * u_inverse;
	// A long up vector can leave a little of forward behind after one projection; the general path
	// projects again (m is still untouched here).
	if (std::fabs(ux * fx + uy * fy + uz * fz) > 1e-4f) {
		return vm_matrix_reorthonormalize_general(m);
	}
	m->fvec.x = fx;
	m->fvec.y = fy;
	m->fvec.z = fz;
	m->uvec.x = ux;
	m->uvec.y = uy;
	m->uvec.z = uz;
	m->rvec.x = uy * fz - uz * fy;
	m->rvec.y = uz * fx - ux * fz;
	m->rvec.z = ux * fy - uy * fx;
	return m;
}
// Repairs zero or parallel rows.
matrix* vm_matrix_fix_degenerate(matrix* m);

// ---------------------------------------------------------------------------------------------
// Rotations

// From a unit quaternion (not normalised here).
matrix* vm_matrix_from_quaternion(matrix* dest, float x, float y, float z, float w);
matrix* vm_matrix_from_axis_angle(matrix* dest, float theta, const vec3d* axis);
// The rotation's angle and unit axis; no rotation gives θ = 0 and (1, 0, 0). A matrix with
// non-finite elements has no rotation to report and gets the same answer.
void vm_matrix_to_axis_angle(const matrix* m, float* theta, vec3d* axis);
// θ = the rotation about the unit axis nearest to m; returns the angle of what remains.
float vm_closest_rotation_about_axis(const matrix* m, const vec3d* axis, float* theta);
// p rotated by θ about the line through c with unit direction dir.
vec3d* vm_rotate_point_about_line(vec3d* dest, const vec3d* p, float theta, const vec3d* c, const vec3d* dir);
// a turned towards b by the fraction t of the angle between them.
vec3d* vm_rotate_vector_towards(vec3d* dest, const vec3d* a, const vec3d* b, float t);
// The orientation a fraction t (not clamped) of the way from m0 to m1.
matrix* vm_interpolate_orientations(matrix* dest, const matrix* m0, const matrix* m1, float t);
// goal − current in (−π, π], the goal first folded into [0, 2π].
float vm_angle_delta_wrapped(float current, float goal);
// Moves *angle towards goal by at most max_step, keeping it in [0, 2π]; with keep_off_pi the
// angle turns through 0, never through π. Returns the difference before limiting.
float vm_angle_step_towards(float* angle, float goal, float max_step, bool keep_off_pi);

// ---------------------------------------------------------------------------------------------
// Random directions and points

// From the shared generator: a direction from a cube (not uniform on the sphere); returns the
// length before normalisation.
float vm_random_unit_vector(vec3d* dest);
// A direction from two uniforms in [0, 1).
vec3d* vm_unit_vector_from_uniforms(vec3d* dest, float u, float v);
// From the module's own uniform range; main thread only.
vec3d* vm_random_point_in_sphere(vec3d* dest, const vec3d* centre, float radius, bool on_surface, bool bias_to_centre);
// In the plane of orient's rvec and uvec, from the shared generator.
vec3d* vm_random_point_in_circle(
	vec3d* dest, const vec3d* centre, const matrix* orient, float radius, bool on_edge, bool bias_to_centre);
// Within angle degrees of in (or of orient's fvec when an orientation is given); any thread.
vec3d* vm_random_direction_in_cone(vec3d* dest, const vec3d* in, float angle, const matrix* orient);
vec3d* vm_random_direction_in_cone_band(
	vec3d* dest, const vec3d* in, float angle1, float angle2, const matrix* orient);

// ---------------------------------------------------------------------------------------------
// Rate-limited turning. Rotation vectors and angular velocities are in the object's frame
// (x about rvec, y about uvec, z about fvec), in radians and radians per unit of the time step.

// One step towards a goal orientation. A time step of zero or less leaves the orientation and
// the angular velocity as they are.
void vm_turn_towards_orientation(const matrix* goal, const matrix* current, const vec3d* w_in, float delta_t,
	matrix* next, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit, bool synchronize_axes,
	bool no_overshoot);
// One step towards a goal forward vector, with the bank rate driven towards bank_vel_goal.
void vm_turn_towards_direction(const vec3d* goal_f, const matrix* current, const vec3d* w_in, float delta_t,
	float bank_vel_goal, matrix* next, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit,
	bool synchronize_axes);
// The rotation vector to apply in this step; updates *w. With skip_bank the z axis is left alone.
vec3d* vm_angular_step(vec3d* step, const vec3d* goal, float delta_t, vec3d* w, const vec3d* vel_limit,
	const vec3d* acc_limit, bool skip_bank, bool no_overshoot, bool synchronize_axes);
// The angle to turn on one axis in this step; updates *w.
float vm_axis_step(float goal, float delta_t, float* w, float vel_limit, float acc_limit, float scale, bool no_overshoot);
// Advances *angle and *w towards a positive goal: accelerate, cruise, brake.
void vm_axis_approach(float goal, float* w, float time, float* angle, float vel_limit, float acc_limit);
// Time to reach the goal at rest.
float vm_axis_time_to_goal(float goal, float w, float vel_limit, float acc_limit);
// Time of the accelerate-(cruise-)brake profile over the distance.
float vm_axis_travel_time(float distance, float w, float vel_limit, float acc_limit);
