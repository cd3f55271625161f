#include "math/vecmat.h"

#include "math/floating.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <utility>

const vec3d vm_zero_vector = {0.0f, 0.0f, 0.0f};
const vec3d vm_x_axis = {1.0f, 0.0f, 0.0f};
const vec3d vm_y_axis = {0.0f, 1.0f, 0.0f};
const vec3d vm_z_axis = {0.0f, 0.0f, 1.0f};
const matrix vm_identity_matrix = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
const matrix vm_zero_matrix = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
const matrix4 vm_zero_matrix4 = {};

namespace {

// Null vectors usually mean a caller built a direction from coincident points; the line is
// information for whoever traces that caller. It has always been filed under "Network".
void log_null_vector()
{
	outwnd_log_category("Network", "Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n");
}

bool is_null_length(float length)
{
	return length > -VM_NULL_LIMIT && length < VM_NULL_LIMIT;
}

} // namespace

vec3d* vm_points_average(vec3d* dest, int n, const vec3d points[])
{
	vec3d sum = vm_zero_vector;
	for (int i = 0; i < n; ++i) {
		vm_add_to(&sum, &points[i]);
	}
	return vm_scaled_copy(dest, &sum, 1.0f / static_cast<float>(n));
}

// ---------------------------------------------------------------------------------------------
// Normalisation and tests

void vm_normalize_null_fallback(vec3d* dest)
{
	log_null_vector();
	*dest = vm_x_axis;
}

float vm_direction_between(vec3d* dest, const vec3d* a, const vec3d* b)
{
	vec3d d;
	vm_difference(&d, a, b);
	return vm_normalize_into_safe(dest, &d);
}

bool vm_vec_is_normalized(const vec3d* v)
{
	const float s = vm_dot(v, v);
	if (s <= 0.0f) {
		return false;
	}
	const float length = std::sqrt(s);
	return length > 0.999f && length < 1.001f;
}

bool vm_vec_same(const vec3d* a, const vec3d* b)
{
	return a->x == b->x && a->y == b->y && a->z == b->z;
}

bool vm_vec_nearly_equal(const vec3d* a, const vec3d* b)
{
	return fl_nearly_equal(a->x, b->x) && fl_nearly_equal(a->y, b->y) && fl_nearly_equal(a->z, b->z);
}

bool vm_is_vec_nan(const vec3d* v)
{
	return std::isnan(v->x) || std::isnan(v->y) || std::isnan(v->z);
}

bool vm_vec_all_finite(const vec3d* v)
{
	return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
}

bool vm_points_differ(const vec3d* a, const vec3d* b)
{
	const float s = vm_point_distance_squared(a, b);
	if (s <= 0.0f) {
		return false;
	}
	return std::sqrt(s) > VM_POINTS_DIFFER_DISTANCE;
}

bool vm_vecs_parallel(const vec3d* a, const vec3d* b)
{
	return fl_nearly_equal(a->y * b->z, b->y * a->z) && fl_nearly_equal(a->z * b->x, a->x * b->z) &&
		   fl_nearly_equal(a->x * b->y, b->x * a->y);
}

// ---------------------------------------------------------------------------------------------
// Projections, planes and lines

float vm_project_onto_unit(vec3d* dest, const vec3d* v, const vec3d* unit_vec)
{
	HCO_ASSERT_MSG(vm_vec_is_normalized(unit_vec), "unit_vec must be normalized!");
	const float d = vm_dot(v, unit_vec);
	vm_scaled_copy(dest, unit_vec, d);
	return d;
}

vec3d* vm_project_vector_onto_plane(vec3d* dest, const vec3d* v, const vec3d* unit_normal)
{
	HCO_ASSERT_MSG(vm_vec_is_normalized(unit_normal), "unit_normal must be normalized!");
	const float d = vm_dot(v, unit_normal);
	return vm_difference_scaled(dest, v, unit_normal, d);
}

vec3d* vm_project_point_onto_plane(vec3d* dest, const vec3d* p, const vec3d* plane_normal, const vec3d* plane_point)
{
	HCO_ASSERT_MSG(vm_vec_is_normalized(plane_normal), "plane_normal must be normalized!");
	vec3d offset;
	vm_difference(&offset, p, plane_point);
	const float d = vm_dot(&offset, plane_normal);
	return vm_difference_scaled(dest, p, plane_normal, d);
}

vec3d* vm_project_point_onto_plane_equation(vec3d* dest, const vec4* plane, const vec3d* p)
{
	const vec3d n = vm_make_vec(plane->x, plane->y, plane->z);
	const float f = -(vm_dot(&n, p) + plane->w) / vm_dot(&n, &n);
	return vm_sum_scaled(dest, p, &n, f);
}

float vm_signed_distance_to_plane(const vec3d* p, const vec3d* plane_normal, const vec3d* plane_point)
{
	vec3d offset;
	vm_difference(&offset, p, plane_point);
	return vm_dot(&offset, plane_normal);
}

vec3d* vm_triangle_cross(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
	HCO_ASSERT(dest != p0);
	HCO_ASSERT(dest != p1);
	HCO_ASSERT(dest != p2);
	vec3d a, b;
	vm_difference(&a, p1, p0);
	vm_difference(&b, p2, p1);
	return vm_cross(dest, &a, &b);
}

vec3d* vm_triangle_normal(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
	vm_triangle_cross(dest, p0, p1, p2);
	vm_normalize_in_place(dest);
	return dest;
}

float vm_angle_between_unit(const vec3d* a, const vec3d* b, const vec3d* reference)
{
	const float theta = acos_clamped(vm_dot(a, b));
	if (reference != nullptr) {
		vec3d c;
		vm_cross(&c, a, b);
		if (vm_dot(&c, reference) < 0.0f) {
			return -theta;
		}
	}
	return theta;
}

float vm_angle_between(const vec3d* a, const vec3d* b)
{
	vec3d ua, ub;
	vm_normalize_into(&ua, a);
	vm_normalize_into(&ub, b);
	return acos_clamped(vm_dot(&ua, &ub));
}

namespace {

// Shared by the two nearest-point functions: the foot point, its distance t from p0 along the
// line and the line's length m.
void foot_point(const vec3d* p, const vec3d* p0, const vec3d* p1, vec3d* dest, float* t, float* m)
{
	vec3d d, u, w;
	vm_difference(&d, p1, p0);
	*m = vm_normalize_into(&u, &d);
	vm_difference(&w, p, p0);
	*t = vm_dot(&d, &w) / *m;
	vm_sum_scaled(dest, p0, &u, *t);
}

} // namespace

int vm_nearest_point_on_line(const vec3d* p, const vec3d* p0, const vec3d* p1, vec3d* dest, float* distance)
{
	if (vm_vec_same(p0, p1)) {
		*dest = vm_zero_vector;
		return -1;
	}
	float t, m;
	foot_point(p, p0, p1, dest, &t, &m);
	if (distance != nullptr) {
		*distance = vm_point_distance(dest, p);
	}
	if (t < 0.0f) {
		return -1;
	}
	if (m < t) {
		return 1;
	}
	return 0;
}

void vm_closest_point_on_segment_line(
	const vec3d* p, const vec3d* p0, const vec3d* p1, vec3d* dest, float* distance_squared)
{
	if (vm_vec_same(p0, p1)) {
		*dest = vm_zero_vector;
		return;
	}
	float t, m;
	foot_point(p, p0, p1, dest, &t, &m);
	*distance_squared = vm_point_distance_squared(dest, p);
}

float vm_project_point_onto_line(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p)
{
	vec3d d;
	vm_difference(&d, p1, p0);
	if (is_null_length(d.x) && is_null_length(d.y) && is_null_length(d.z)) {
		*dest = *p;
		return VM_PROJECTION_LINE_TOO_SHORT;
	}
	vec3d u;
	const float length = vm_normalize_into(&u, &d);
	if (length < VM_SHORTEST_PROJECTION_LINE) {
		*dest = *p;
		return VM_PROJECTION_LINE_TOO_SHORT;
	}
	matrix along;
	vm_outer_product(&along, &u);
	vec3d w, projected;
	vm_difference(&w, p, p0);
	vm_world_to_local_dir(&projected, &w, &along);
	vm_sum(dest, p0, &projected);

	vec3d from_start;
	vm_difference(&from_start, dest, p0);
	return vm_dot(&from_start, &u) / length;
}

vec3d* vm_closest_point_between_lines(vec3d* dest, const vec3d* p, const vec3d* d, const vec3d* q, const vec3d* n)
{
	vec3d dn, w, qp;
	vm_cross(&dn, d, n);
	vm_cross(&w, n, &dn);
	vm_difference(&qp, q, p);
	const float s = vm_dot(&qp, &w) / vm_dot(d, &w);
	return vm_sum_scaled(dest, p, d, s);
}

int vm_intersect_lines(float* parameter, const vec3d* p1, const vec3d* p2, const vec3d* d1, const vec3d* d2)
{
	vec3d c;
	vm_cross(&c, d1, d2);
	if (fl_nearly_equal(c.x, 0.0f) && fl_nearly_equal(c.y, 0.0f) && fl_nearly_equal(c.z, 0.0f)) {
		return -1;
	}
	vec3d between, e;
	vm_difference(&between, p2, p1);
	vm_cross(&e, &between, d2);
	if (!fl_nearly_equal(e.z * c.y, e.y * c.z) || !fl_nearly_equal(e.x * c.z, e.z * c.x) ||
		!fl_nearly_equal(e.y * c.x, e.x * c.y)) {
		return -2;
	}
	// Unsigned by long habit: callers use it as a distance along d1.
	*parameter = vm_vec_length(&e) / vm_vec_length(&c);
	return 0;
}

// ---------------------------------------------------------------------------------------------
// 3x3 matrices

matrix* vm_matrix_set_identity(matrix* m)
{
	*m = vm_identity_matrix;
	return m;
}

matrix* vm_matrix_from_rows(matrix* m, const vec3d* rvec, const vec3d* uvec, const vec3d* fvec)
{
	m->rvec = *rvec;
	m->uvec = *uvec;
	m->fvec = *fvec;
	return m;
}

matrix* vm_matrix_from_floats(
	matrix* m, float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
{
	m->a1d[0] = a0;
	m->a1d[1] = a1;
	m->a1d[2] = a2;
	m->a1d[3] = a3;
	m->a1d[4] = a4;
	m->a1d[5] = a5;
	m->a1d[6] = a6;
	m->a1d[7] = a7;
	m->a1d[8] = a8;
	return m;
}

matrix* vm_matrix_transpose_copy(matrix* dest, const matrix* src)
{
	HCO_ASSERT(dest != src);
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			dest->a2d[i][j] = src->a2d[j][i];
		}
	}
	return dest;
}

matrix* vm_matrix_transpose(matrix* m)
{
	std::swap(m->a2d[0][1], m->a2d[1][0]);
	std::swap(m->a2d[0][2], m->a2d[2][0]);
	std::swap(m->a2d[1][2], m->a2d[2][1]);
	return m;
}

matrix* vm_matrix_add_to(matrix* m, const matrix* n)
{
	for (int i = 0; i < 9; ++i) {
		m->a1d[i] += n->a1d[i];
	}
	return m;
}

matrix* vm_matrix_add_identity(matrix* dest, const matrix* src)
{
	*dest = *src;
	dest->a2d[0][0] += 1.0f;
	dest->a2d[1][1] += 1.0f;
	dest->a2d[2][2] += 1.0f;
	return dest;
}

matrix* vm_matrix_scale_along(matrix* dest, const vec3d* v, float s)
{
	const vec3d dir = *v;
	vm_outer_product(dest, &dir);
	for (float& element : dest->a1d) {
		element *= s - 1.0f;
	}
	dest->a2d[0][0] += 1.0f;
	dest->a2d[1][1] += 1.0f;
	dest->a2d[2][2] += 1.0f;
	return dest;
}

matrix* vm_outer_product(matrix* dest, const vec3d* v)
{
	const vec3d u = *v;
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			dest->a2d[i][j] = u.a1d[i] * u.a1d[j];
		}
	}
	return dest;
}

bool vm_matrix_inverse(matrix* dest, const matrix* src)
{
	double a[9];
	for (int i = 0; i < 9; ++i) {
		a[i] = src->a1d[i];
	}
	const double det =
		a[1] * (a[5] * a[6] - a[8] * a[3]) + a[0] * (a[4] * a[8] - a[5] * a[7]) + a[2] * (a[3] * a[7] - a[4] * a[6]);
	if (det == 0.0) {
		*dest = vm_zero_matrix;
		return false;
	}
	const double cofactors[9] = {
		a[4] * a[8] - a[5] * a[7],
		a[2] * a[7] - a[1] * a[8],
		a[1] * a[5] - a[2] * a[4],
		a[5] * a[6] - a[3] * a[8],
		a[0] * a[8] - a[2] * a[6],
		a[2] * a[3] - a[0] * a[5],
		a[3] * a[7] - a[4] * a[6],
		a[1] * a[6] - a[0] * a[7],
		a[0] * a[4] - a[1] * a[3],
	};
	for (int i = 0; i < 9; ++i) {
		dest->a1d[i] = static_cast<float>(cofactors[i] / det);
	}
	return true;
}

bool vm_matrix_is_identity(const matrix* m)
{
	for (int i = 0; i < 9; ++i) {
		if (m->a1d[i] != vm_identity_matrix.a1d[i]) {
			return false;
		}
	}
	return true;
}

bool vm_matrix_nearly_identity(const matrix* m)
{
	return vm_vec_nearly_equal(&m->fvec, &vm_identity_matrix.fvec) &&
		   vm_vec_nearly_equal(&m->uvec, &vm_identity_matrix.uvec) &&
		   vm_vec_nearly_equal(&m->rvec, &vm_identity_matrix.rvec);
}

bool vm_matrices_differ(const matrix* a, const matrix* b)
{
	if (std::fabs(vm_dot(&a->uvec, &b->uvec) - 1.0f) > VM_MATRICES_DIFFER_TOLERANCE) {
		return true;
	}
	if (std::fabs(vm_dot(&a->fvec, &b->fvec) - 1.0f) > VM_MATRICES_DIFFER_TOLERANCE) {
		return true;
	}
	return std::fabs(vm_dot(&a->rvec, &b->rvec) - 1.0f) > VM_MATRICES_DIFFER_TOLERANCE;
}

bool is_valid_matrix(const matrix* m)
{
	return vm_vec_all_finite(&m->fvec) && vm_vec_all_finite(&m->uvec) && vm_vec_all_finite(&m->rvec);
}

// ---------------------------------------------------------------------------------------------
// 4x4 matrices

vec4 vm_vec4_make(float x, float y, float z, float w)
{
	vec4 v;
	v.x = x;
	v.y = y;
	v.z = z;
	v.w = w;
	return v;
}

float vm_vec4_dot(float x, float y, float z, float w, const vec4* v)
{
	return x * v->x + y * v->y + z * v->z + w * v->w;
}

vec4* vm_vec4_scale_in_place(vec4* v, float k)
{
	for (float& component : v->a1d) {
		component *= k;
	}
	return v;
}

vec4* vm_vec4_transform(vec4* dest, const vec4* v, const matrix4* m)
{
	const vec4 source = *v;
	for (int i = 0; i < 4; ++i) {
		dest->a1d[i] = m->a1d[i] * source.x + m->a1d[4 + i] * source.y + m->a1d[8 + i] * source.z +
					   m->a1d[12 + i] * source.w;
	}
	return dest;
}

vec3d* vm_direction_transform(vec3d* dest, const vec3d* v, const matrix4* m)
{
	const vec3d source = *v;
	for (int i = 0; i < 3; ++i) {
		dest->a1d[i] = m->a1d[i] * source.x + m->a1d[4 + i] * source.y + m->a1d[8 + i] * source.z;
	}
	return dest;
}

matrix4* vm_matrix4_set_identity(matrix4* m)
{
	*m = vm_zero_matrix4;
	m->a2d[0][0] = m->a2d[1][1] = m->a2d[2][2] = m->a2d[3][3] = 1.0f;
	return m;
}

matrix4* vm_matrix4_from_transform(matrix4* dest, const matrix* orient, const vec3d* pos)
{
	dest->vec[0] = vm_vec4_make(orient->rvec.x, orient->rvec.y, orient->rvec.z, 0.0f);
	dest->vec[1] = vm_vec4_make(orient->uvec.x, orient->uvec.y, orient->uvec.z, 0.0f);
	dest->vec[2] = vm_vec4_make(orient->fvec.x, orient->fvec.y, orient->fvec.z, 0.0f);
	dest->vec[3] = vm_vec4_make(pos->x, pos->y, pos->z, 1.0f);
	return dest;
}

matrix* vm_matrix4_get_orientation(matrix* dest, const matrix4* m)
{
	for (int i = 0; i < 3; ++i) {
		dest->vec[i] = vm_make_vec(m->vec[i].x, m->vec[i].y, m->vec[i].z);
	}
	return dest;
}

vec3d* vm_matrix4_get_position(vec3d* dest, const matrix4* m)
{
	*dest = vm_make_vec(m->vec[3].x, m->vec[3].y, m->vec[3].z);
	return dest;
}

matrix4* vm_matrix4_from_inverse_transform(matrix4* dest, const matrix* orient, const vec3d* pos)
{
	vec3d negative;
	vm_scaled_copy(&negative, pos, -1.0f);
	dest->vec[0] = vm_vec4_make(orient->rvec.x, orient->uvec.x, orient->fvec.x, 0.0f);
	dest->vec[1] = vm_vec4_make(orient->rvec.y, orient->uvec.y, orient->fvec.y, 0.0f);
	dest->vec[2] = vm_vec4_make(orient->rvec.z, orient->uvec.z, orient->fvec.z, 0.0f);
	dest->vec[3] = vm_vec4_make(vm_dot(&orient->rvec, &negative), vm_dot(&orient->uvec, &negative),
		vm_dot(&orient->fvec, &negative), 1.0f);
	return dest;
}

matrix4* vm_matrix4_orthographic(matrix4* dest, const vec3d* max, const vec3d* min)
{
	*dest = vm_zero_matrix4;
	dest->a1d[0] = 2.0f / (max->x - min->x);
	dest->a1d[5] = 2.0f / (max->y - min->y);
	dest->a1d[10] = -2.0f / (max->z - min->z);
	dest->a1d[12] = -(max->x + min->x) / (max->x - min->x);
	dest->a1d[13] = -(max->y + min->y) / (max->y - min->y);
	dest->a1d[14] = -(max->z + min->z) / (max->z - min->z);
	dest->a1d[15] = 1.0f;
	return dest;
}

matrix4* vm_matrix4_multiply(matrix4* dest, const matrix4* a, const matrix4* b)
{
	for (int c = 0; c < 4; ++c) {
		for (int r = 0; r < 4; ++r) {
			float sum = 0.0f;
			for (int k = 0; k < 4; ++k) {
				sum += a->a1d[4 * k + r] * b->a1d[4 * c + k];
			}
			dest->a1d[4 * c + r] = sum;
		}
	}
	return dest;
}

bool vm_matrix4_inverse(matrix4* dest, const matrix4* m)
{
	float a[16];
	for (int i = 0; i < 16; ++i) {
		a[i] = m->a1d[i];
	}
	float inv[16];
	inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
			 a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
	inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
			 a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
	inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
			 a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
	inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
			  a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
	inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
			 a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
	inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
			 a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
	inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
			 a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
	inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
			  a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
	inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
			 a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
	inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
			 a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
	inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
			  a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
	inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
			  a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
	inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
			 a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
	inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
			 a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
	inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
			  a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
	inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
			  a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

	const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
	if (det == 0.0f) {
		*dest = vm_zero_matrix4;
		return false;
	}
	const float inverse_det = 1.0f / det;
	for (int i = 0; i < 16; ++i) {
		dest->a1d[i] = inv[i] * inverse_det;
	}
	return true;
}
