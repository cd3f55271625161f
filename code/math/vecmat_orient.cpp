// Orientations: angles, building matrices from direction vectors, repairing drifted or degenerate
// matrices, axis-angle and quaternion conversions, interpolation and random directions.

#include "math/floating.h"
#include "math/vecmat.h"
#include "osapi/dialogs.h"
#include "utils/Random.h"
#include "utils/RandomRange.h"

namespace {

// The random source of vm_random_point_in_sphere, created at start-up and never reseeded.
RandomRange Sphere_point_range(0.0f, 1.0f);

constexpr float PERPENDICULAR_MIN_LENGTH = VM_PERPENDICULAR_MIN_LENGTH;

vec3d cross_of(const vec3d& a, const vec3d& b)
{
	vec3d result;
	vm_cross(&result, &a, &b);
	return result;
}

float length_or_zero(const vec3d& v)
{
	const float s = vm_dot(&v, &v);
	return s <= 0.0f ? 0.0f : std::sqrt(s);
}

bool is_null_component(float value)
{
	return value > -VM_NULL_LIMIT && value < VM_NULL_LIMIT;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Angles

matrix* vm_matrix_from_sincos(matrix* dest, float sinp, float cosp, float sinb, float cosb, float sinh, float cosh)
{
	dest->rvec = vm_make_vec(sinp * sinb * sinh + cosb * cosh, cosp * sinb, sinp * sinb * cosh - cosb * sinh);
	dest->uvec = vm_make_vec(sinp * cosb * sinh - sinb * cosh, cosp * cosb, sinp * cosb * cosh + sinb * sinh);
	dest->fvec = vm_make_vec(cosp * sinh, -sinp, cosp * cosh);
	return dest;
}

matrix* vm_matrix_from_pbh(matrix* dest, const pbh_angles* angles)
{
	return vm_matrix_from_sincos(dest, std::sin(angles->p), std::cos(angles->p), std::sin(angles->b),
		std::cos(angles->b), std::sin(angles->h), std::cos(angles->h));
}

matrix* vm_matrix_from_pitch(matrix* dest, float pitch)
{
	const pbh_angles angles = {pitch, 0.0f, 0.0f};
	return vm_matrix_from_pbh(dest, &angles);
}

matrix* vm_matrix_from_forward_and_bank(matrix* dest, const vec3d* fvec, float bank)
{
	const float sinp = -fvec->y;
	const float cos_squared = 1.0f - sinp * sinp;
	const float cosp = cos_squared > 0.0f ? std::sqrt(cos_squared) : 0.0f;
	float sinh = 0.0f;
	float cosh = 1.0f;
	if (cosp > 0.0f) {
		sinh = fvec->x / cosp;
		cosh = fvec->z / cosp;
	}
	return vm_matrix_from_sincos(dest, sinp, cosp, std::sin(bank), std::cos(bank), sinh, cosh);
}

pbh_angles* vm_pbh_from_matrix(pbh_angles* angles, const matrix* m)
{
	const float h = atan2_safe(m->fvec.x, m->fvec.z);
	const float horizontal = std::sqrt(m->fvec.x * m->fvec.x + m->fvec.z * m->fvec.z);
	const float p = atan2_safe(-m->fvec.y, horizontal);

	const float sinh = std::sin(h);
	const float cosh = std::cos(h);
	const float k = std::fabs(sinh) > std::fabs(cosh) ? m->fvec.x * sinh : m->fvec.z * cosh;
	float b = 0.0f;
	if (k != 0.0f) {
		b = atan2_safe(m->rvec.y / k, m->uvec.y / k);
	}
	angles->p = p;
	angles->b = b;
	angles->h = h;
	return angles;
}

pbh_angles* vm_pbh_from_matrix_asin(pbh_angles* a, const matrix* m)
{
	HCO_ASSERT(a != NULL);
	HCO_ASSERT(m != NULL);
	a->p = asin_clamped(-m->fvec.y);
	if (std::fabs(m->fvec.y) > 0.9999f) {
		// Straight up or down: heading and bank turn about the same axis, so bank takes none of it.
		a->b = 0.0f;
		a->h = std::atan2(-m->rvec.z, m->rvec.x);
	} else {
		a->h = std::atan2(m->fvec.x, m->fvec.z);
		a->b = std::atan2(m->rvec.y, m->uvec.y);
	}
	return a;
}

matrix* vm_matrix_rotate_by_pbh(matrix* m, const pbh_angles* angles)
{
	matrix rotation;
	vm_matrix_from_pbh(&rotation, angles);
	vm_matrix_multiply(m, &rotation, m);
	return vm_matrix_reorthonormalize(m);
}

// ---------------------------------------------------------------------------------------------
// Orientations from vectors

matrix* vm_matrix_rebuild_from_fvec(matrix* m)
{
	const vec3d f = m->fvec;
	if (f.x == 0.0f && f.z == 0.0f) {
		m->rvec = vm_x_axis;
		m->uvec = vm_make_vec(0.0f, 0.0f, f.y < 0.0f ? 1.0f : -1.0f);
	} else {
		const vec3d flat = vm_make_vec(f.z, 0.0f, -f.x);
		vm_normalize_into(&m->rvec, &flat);
		m->uvec = cross_of(f, m->rvec);
	}
	return m;
}

matrix* vm_matrix_rebuild_from_uvec(matrix* m)
{
	const vec3d u = m->uvec;
	if (u.x == 0.0f && u.z == 0.0f) {
		m->rvec = vm_x_axis;
		m->fvec = vm_make_vec(0.0f, 0.0f, u.y > 0.0f ? 1.0f : -1.0f);
	} else {
		const vec3d flat = vm_make_vec(u.z, 0.0f, -u.x);
		vm_normalize_into(&m->rvec, &flat);
		m->fvec = cross_of(m->rvec, u);
	}
	return m;
}

matrix* vm_vector_2_matrix_fvec_norm(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	HCO_ASSERT_MSG(fvec == nullptr || vm_vec_is_normalized(fvec), "if fvec is provided, it must be normalized!");
	HCO_ASSERT_MSG(uvec == nullptr || vm_vec_is_normalized(uvec), "if uvec is provided, it must be normalized!");
	HCO_ASSERT_MSG(rvec == nullptr || vm_vec_is_normalized(rvec), "if rvec is provided, it must be normalized!");
	HCO_ASSERT(fvec != NULL);
	if (fvec == nullptr) {
		return vm_matrix_set_identity(dest);
	}

	// The given vectors may live inside dest.
	const vec3d f = *fvec;
	const bool has_u = uvec != nullptr;
	const bool has_r = rvec != nullptr;
	const vec3d u = has_u ? *uvec : vm_zero_vector;
	const vec3d r = has_r ? *rvec : vm_zero_vector;

	vm_matrix_set_identity(dest);
	dest->fvec = f;
	if (has_u) {
		const vec3d right = cross_of(u, f);
		if (fl_nearly_equal(right.x, 0.0f) && fl_nearly_equal(right.y, 0.0f) && fl_nearly_equal(right.z, 0.0f)) {
			// Up parallel to forward says nothing about bank.
			return vm_matrix_rebuild_from_fvec(dest);
		}
		vm_normalize_into(&dest->rvec, &right);
		dest->uvec = cross_of(f, dest->rvec);
	} else if (has_r) {
		const vec3d up = cross_of(f, r);
		vm_normalize_into(&dest->uvec, &up);
		dest->rvec = cross_of(dest->uvec, f);
	} else {
		vm_matrix_rebuild_from_fvec(dest);
	}
	return dest;
}

namespace {

// Unit copies of whichever of the three vectors are given, for the normalising front ends.
struct normalized_inputs {
	vec3d f, u, r;
	const vec3d* fp = nullptr;
	const vec3d* up = nullptr;
	const vec3d* rp = nullptr;

	normalized_inputs(const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
	{
		if (fvec != nullptr) {
			vm_normalize_into(&f, fvec);
			fp = &f;
		}
		if (uvec != nullptr) {
			vm_normalize_into(&u, uvec);
			up = &u;
		}
		if (rvec != nullptr) {
			vm_normalize_into(&r, rvec);
			rp = &r;
		}
	}
};

} // namespace

matrix* vm_vector_2_matrix(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	const normalized_inputs in(fvec, uvec, rvec);
	return vm_vector_2_matrix_fvec_norm(dest, in.fp, in.up, in.rp);
}

matrix* vm_vector_2_matrix_uvec_norm(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	HCO_ASSERT_MSG(fvec == nullptr || vm_vec_is_normalized(fvec), "if fvec is provided, it must be normalized!");
	HCO_ASSERT_MSG(uvec == nullptr || vm_vec_is_normalized(uvec), "if uvec is provided, it must be normalized!");
	HCO_ASSERT_MSG(rvec == nullptr || vm_vec_is_normalized(rvec), "if rvec is provided, it must be normalized!");
	HCO_ASSERT_MSG(fvec != nullptr || uvec != nullptr, "vm_vector_2_matrix_uvec_norm requires one of fvec or uvec!");
	if (fvec == nullptr && uvec == nullptr) {
		return vm_matrix_set_identity(dest);
	}

	const bool has_f = fvec != nullptr;
	const bool has_u = uvec != nullptr;
	const bool has_r = rvec != nullptr;
	const vec3d f = has_f ? *fvec : vm_zero_vector;
	const vec3d u = has_u ? *uvec : vm_zero_vector;
	const vec3d r = has_r ? *rvec : vm_zero_vector;

	vm_matrix_set_identity(dest);
	if (has_u && has_f) {
		dest->uvec = u;
		const vec3d right = cross_of(u, f);
		vm_normalize_into(&dest->rvec, &right);
		dest->fvec = cross_of(dest->rvec, u);
	} else if (has_u && !has_r) {
		dest->uvec = u;
		vm_matrix_rebuild_from_uvec(dest);
	} else if (has_u) {
		dest->uvec = u;
		const vec3d forward = cross_of(r, u);
		vm_normalize_into(&dest->fvec, &forward);
		dest->rvec = cross_of(u, dest->fvec);
	} else if (!has_r) {
		dest->fvec = f;
		vm_matrix_rebuild_from_fvec(dest);
	} else {
		dest->fvec = f;
		const vec3d up = cross_of(f, r);
		vm_normalize_into(&dest->uvec, &up);
		dest->rvec = cross_of(dest->uvec, f);
	}
	return dest;
}

matrix* vm_vector_2_matrix_uvec(matrix* dest, const vec3d* fvec, const vec3d* uvec, const vec3d* rvec)
{
	const normalized_inputs in(fvec, uvec, rvec);
	return vm_vector_2_matrix_uvec_norm(dest, in.fp, in.up, in.rp);
}

vec3d* vm_perpendicular_unit(vec3d* out, const vec3d* n, const vec3d* hint)
{
	const vec3d normal = *n;
	if (hint != nullptr) {
		vec3d projected;
		vm_project_vector_onto_plane(&projected, hint, &normal);
		if (vm_try_normalize(&projected, &projected, PERPENDICULAR_MIN_LENGTH)) {
			// A long hint can leave a little of n behind after one projection.
			if (std::fabs(vm_dot(&projected, &normal)) > 1e-4f) {
				vm_project_vector_onto_plane(&projected, &projected, &normal);
				vm_normalize_in_place(&projected);
			}
			*out = projected;
			return out;
		}
	}
	vec3d fallback;
	vm_project_vector_onto_plane(&fallback, &vm_z_axis, &normal);
	if (vm_try_normalize(&fallback, &fallback, PERPENDICULAR_MIN_LENGTH)) {
		*out = fallback;
		return out;
	}
	vm_project_vector_onto_plane(out, &vm_y_axis, &normal);
	return out;
}

void vm_orthonormal_pair(vec3d* a, vec3d* b, const vec3d* hint_a, const vec3d* hint_b, const vec3d* fallback_a)
{
	const bool has_hint_a = hint_a != nullptr;
	const bool has_hint_b = hint_b != nullptr;
	const bool has_fallback = fallback_a != nullptr;
	const vec3d ha = has_hint_a ? *hint_a : vm_zero_vector;
	const vec3d hb = has_hint_b ? *hint_b : vm_zero_vector;
	const vec3d fa = has_fallback ? *fallback_a : vm_zero_vector;

	if (has_hint_a && vm_try_normalize(a, &ha, PERPENDICULAR_MIN_LENGTH)) {
		vm_perpendicular_unit(b, a, has_hint_b ? &hb : nullptr);
		return;
	}
	if (has_hint_b && vm_try_normalize(b, &hb, PERPENDICULAR_MIN_LENGTH)) {
		vm_perpendicular_unit(a, b, has_hint_a ? &ha : nullptr);
		return;
	}
	if (!has_fallback || !vm_try_normalize(a, &fa, PERPENDICULAR_MIN_LENGTH)) {
		*a = vm_x_axis;
	}
	vm_perpendicular_unit(b, a, has_hint_b ? &hb : nullptr);
}

matrix* vm_matrix_reorthonormalize_general(matrix* m)
{
	const matrix old = *m;
	vm_orthonormal_pair(&m->fvec, &m->uvec, &old.fvec, &old.uvec, &old.rvec);
	m->rvec = cross_of(m->uvec, m->fvec);
	return m;
}

matrix* vm_matrix_fix_degenerate(matrix* m)
{
	vec3d& f = m->fvec;
	vec3d& u = m->uvec;
	vec3d& r = m->rvec;

	if (length_or_zero(f) > 0.0f) {
		vm_normalize_in_place(&f);
	} else if (length_or_zero(u) > 0.0f) {
		if (length_or_zero(r) > 0.0f && !vm_vecs_parallel(&r, &u)) {
			f = cross_of(r, u);
			vm_normalize_in_place(&f);
		} else if (u.x == 0.0f && u.y == 0.0f && u.z != 0.0f) {
			f = vm_x_axis;
		} else {
			f = vm_z_axis;
		}
	}

	if (length_or_zero(u) > 0.0f && !vm_vecs_parallel(&u, &f)) {
		vm_normalize_in_place(&u);
	} else if (length_or_zero(r) > 0.0f && !vm_vecs_parallel(&r, &f)) {
		u = cross_of(f, r);
		vm_normalize_in_place(&u);
	} else if (f.x == 0.0f && f.z == 0.0f && f.y != 0.0f) {
		u = vm_make_vec(0.0f, 0.0f, -1.0f);
	} else {
		u = vm_y_axis;
	}

	r = cross_of(u, f);
	vm_normalize_in_place(&r);
	u = cross_of(f, r);
	return m;
}

// ---------------------------------------------------------------------------------------------
// Rotations

matrix* vm_matrix_from_quaternion(matrix* dest, float x, float y, float z, float w)
{
	dest->rvec = vm_make_vec(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y + 2.0f * w * z, 2.0f * x * z - 2.0f * w * y);
	dest->uvec = vm_make_vec(2.0f * x * y - 2.0f * w * z, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z + 2.0f * w * x);
	dest->fvec = vm_make_vec(2.0f * x * z + 2.0f * w * y, 2.0f * y * z - 2.0f * w * x, 1.0f - 2.0f * x * x - 2.0f * y * y);
	return dest;
}

matrix* vm_matrix_from_axis_angle(matrix* dest, float theta, const vec3d* axis)
{
	const float s = std::sin(theta / 2.0f);
	return vm_matrix_from_quaternion(dest, axis->x * s, axis->y * s, axis->z * s, std::cos(theta / 2.0f));
}

void vm_matrix_to_axis_angle(const matrix* m, float* theta, vec3d* axis)
{
	const float c = (m->rvec.x + m->uvec.y + m->fvec.z - 1.0f) / 2.0f;
	// A matrix with NaN or infinite elements describes no rotation; report none rather than
	// letting the half-turn branch divide garbage.
	if (!is_valid_matrix(m) || std::isnan(c)) {
		*theta = 0.0f;
		*axis = vm_x_axis;
		return;
	}
	if (c > 0.99999988f) {
		*theta = 0.0f;
		*axis = vm_x_axis;
		return;
	}
	vec3d raw;
	bool half_turn = c <= -0.99999988f;
	if (!half_turn) {
		*theta = acos_clamped(c);
		HCO_ASSERT(!fl_is_nan(*theta));
		raw = vm_make_vec(m->uvec.z - m->fvec.y, m->fvec.x - m->rvec.z, m->rvec.y - m->uvec.x);
		// The antisymmetric part vanishes only near a half turn (no turn was handled above): a half
		// turn whose cosine rounded just above the threshold still has its axis in the diagonal.
		half_turn = is_null_component(raw.x) && is_null_component(raw.y) && is_null_component(raw.z);
	}
	if (half_turn) {
		// A half turn: the antisymmetric part vanishes, so read the axis from the diagonal.
		*theta = VM_PI;
		const float largest_other = m->rvec.x > m->uvec.y ? m->rvec.x : m->uvec.y;
		if (m->fvec.z > largest_other) {
			raw.z = std::sqrt(m->fvec.z + 1.0f);
			raw.x = m->fvec.x / raw.z;
			raw.y = m->fvec.y / raw.z;
		} else if (m->rvec.x >= m->uvec.y) {
			raw.x = std::sqrt(m->rvec.x + 1.0f);
			raw.y = m->rvec.y / raw.x;
			raw.z = m->rvec.z / raw.x;
		} else {
			raw.y = std::sqrt(m->uvec.y + 1.0f);
			raw.x = m->uvec.x / raw.y;
			raw.z = m->uvec.z / raw.y;
		}
	}
	vm_normalize_into(axis, &raw);
}

float vm_closest_rotation_about_axis(const matrix* m, const vec3d* axis, float* theta)
{
	const float nx = axis->x;
	const float ny = axis->y;
	const float nz = axis->z;
	const auto& a = m->a2d;
	const float trace = a[0][0] + a[1][1] + a[2][2];
	const float E = -2.0f * ((nz * nz + ny * ny) * a[0][0] + (nz * nz + nx * nx) * a[1][1] +
								(ny * ny + nx * nx) * a[2][2] - (a[0][1] + a[1][0]) * ny * nx -
								(a[0][2] + a[2][0]) * nz * nx - (a[1][2] + a[2][1]) * nz * ny);
	const float H = (a[1][2] - a[2][1]) * nx + (a[2][0] - a[0][2]) * ny + (a[0][1] - a[1][0]) * nz;

	// How much the rotation by t about the axis resembles m: the trace of their product.
	const auto similarity = [&](float t) {
		const float half = std::sin(t / 2.0f);
		return trace + E * half * half + H * std::sin(t);
	};

	float s;
	if (std::fabs(E) < 0.001f) {
		if (std::fabs(H) < 0.001f) {
			*theta = 0.0f;
			return VM_HALF_PI;
		}
		*theta = H > 0.0f ? VM_HALF_PI : -VM_HALF_PI;
		s = (std::fabs(H) + trace - 1.0f) / 2.0f;
	} else {
		float candidates[4];
		if (std::fabs(H) < 0.001f) {
			candidates[0] = VM_PI;
			candidates[1] = 2.0f * VM_PI;
			candidates[2] = 3.0f * VM_PI;
			candidates[3] = 4.0f * VM_PI;
		} else {
			const float Y = E * E;
			const float R = std::sqrt(4.0f * E * E * H * H + E * E * E * E);
			const float T = R / (4.0f * H * H + E * E);
			const float U = std::sqrt(1.0f - T);
			const float V = std::sqrt(1.0f + T);
			const float W = 1.0f / (H * E);
			candidates[0] = 2.0f * atan2_safe(-U * (R + Y) * W, -2.0f * U);
			candidates[1] = 2.0f * atan2_safe(U * (R + Y) * W, 2.0f * U);
			candidates[2] = 2.0f * atan2_safe(-V * (Y - R) * W, -2.0f * V);
			candidates[3] = 2.0f * atan2_safe(V * (Y - R) * W, 2.0f * V);
		}
		float best = candidates[0];
		float value = similarity(best);
		for (int i = 1; i < 4; ++i) {
			const float score = similarity(candidates[i]);
			if (score > value) {
				value = score;
				best = candidates[i];
			}
		}
		HCO_ASSERT_MSG(value > -1.5f, "Did not find solution for closest angle & axis to matrix.");
		while (best < 0.0f) {
			best += VM_TWO_PI;
		}
		while (best > VM_TWO_PI) {
			best -= VM_TWO_PI;
		}
		*theta = best;
		s = (value - 1.0f) / 2.0f;
	}
	return acos_clamped(s);
}

vec3d* vm_rotate_point_about_line(vec3d* dest, const vec3d* p, float theta, const vec3d* c, const vec3d* line_dir)
{
	HCO_ASSERT_MSG(line_dir != nullptr && vm_vec_is_normalized(line_dir), "line_dir vector must be normalized!");
	const vec3d centre = *c;
	matrix frame;
	vm_vector_2_matrix_fvec_norm(&frame, line_dir, nullptr, nullptr);

	vec3d offset, local;
	vm_difference(&offset, p, &centre);
	vm_world_to_local_dir(&local, &offset, &frame);
	const float cs = std::cos(theta);
	const float sn = std::sin(theta);
	const vec3d turned = vm_make_vec(local.x * cs + local.y * sn, local.y * cs - local.x * sn, local.z);

	vm_local_to_world_dir(&offset, &turned, &frame);
	return vm_sum(dest, &centre, &offset);
}

vec3d* vm_rotate_vector_towards(vec3d* dest, const vec3d* a, const vec3d* b, float t)
{
	vec3d axis;
	const vec3d normal = cross_of(*a, *b);
	vm_normalize_into(&axis, &normal);
	const float phi = acos_clamped(vm_dot(a, b));
	return vm_rotate_point_about_line(dest, a, -phi * t, &vm_zero_vector, &axis);
}

matrix* vm_interpolate_orientations(matrix* dest, const matrix* m0, const matrix* m1, float t)
{
	const matrix start = *m0;
	const matrix end = *m1;
	if (std::fabs(t) < VM_NULL_LIMIT) {
		*dest = start;
		return dest;
	}
	matrix start_transposed, difference;
	vm_matrix_transpose_copy(&start_transposed, &start);
	vm_matrix_multiply(&difference, &end, &start_transposed);
	vm_matrix_reorthonormalize(&difference);

	float theta;
	vec3d axis;
	vm_matrix_to_axis_angle(&difference, &theta, &axis);
	if (std::fabs(theta) < VM_NULL_LIMIT) {
		*dest = end;
		return dest;
	}
	const float half = t * theta / 2.0f;
	const float s = std::sin(half);
	matrix partial;
	vm_matrix_from_quaternion(&partial, axis.x * s, axis.y * s, axis.z * s, std::cos(half));
	return vm_matrix_multiply(dest, &partial, &start);
}

namespace {

float fold_angle(float goal)
{
	if (goal < 0.0f) {
		goal += VM_TWO_PI;
	}
	if (goal > VM_TWO_PI) {
		goal -= VM_TWO_PI;
	}
	return goal;
}

float wrap_delta(float delta)
{
	if (std::fabs(delta) > VM_PI) {
		return delta > 0.0f ? delta - VM_TWO_PI : delta + VM_TWO_PI;
	}
	return delta;
}

} // namespace

float vm_angle_delta_wrapped(float current, float goal)
{
	return wrap_delta(fold_angle(goal) - current);
}

float vm_angle_step_towards(float* angle, float goal, float max_step, bool keep_off_pi)
{
	const float stored = *angle;
	goal = fold_angle(goal);
	float delta = goal - stored;
	if (keep_off_pi && ((goal > VM_PI) != (stored > VM_PI))) {
		delta = stored > VM_PI ? std::fabs(delta) : -std::fabs(delta);
	} else {
		delta = wrap_delta(delta);
	}

	float next;
	if (delta > max_step) {
		next = stored + max_step;
	} else if (delta < -max_step) {
		next = stored - max_step;
	} else {
		next = goal;
	}
	if (next > VM_TWO_PI) {
		next -= VM_TWO_PI;
	}
	if (next < 0.0f) {
		next += VM_TWO_PI;
	}
	*angle = next;
	return delta;
}

// ---------------------------------------------------------------------------------------------
// Random directions and points

float vm_random_unit_vector(vec3d* dest)
{
	vec3d v;
	v.x = 2.0f * (random_float01() - 0.5f);
	v.y = 2.0f * (random_float01() - 0.5f);
	v.z = 2.0f * (random_float01() - 0.5f);
	if (is_null_component(v.x) && is_null_component(v.y) && is_null_component(v.z)) {
		v.x = 1.0f;
	}
	return vm_normalize_into(dest, &v);
}

vec3d* vm_unit_vector_from_uniforms(vec3d* dest, float u, float v)
{
	const float z = 2.0f * u - 1.0f;
	const float phi = VM_TWO_PI * v;
	const float ring = std::sqrt(1.0f - z * z);
	*dest = vm_make_vec(std::cos(phi) * ring, std::sin(phi) * ring, z);
	return dest;
}

vec3d* vm_random_point_in_sphere(vec3d* dest, const vec3d* centre, float radius, bool on_surface, bool bias_to_centre)
{
	const float u1 = random_range_next(Sphere_point_range);
	const float u2 = random_range_next(Sphere_point_range);
	vec3d direction;
	vm_unit_vector_from_uniforms(&direction, u2, u1);

	float factor = 1.0f;
	if (!on_surface) {
		const float u3 = random_range_next(Sphere_point_range);
		// 0.333 rather than a third: the distribution callers have always had.
		factor = bias_to_centre ? u3 : std::pow(u3, 0.333f);
	}
	return vm_sum_scaled(dest, centre, &direction, radius * factor);
}

vec3d* vm_random_point_in_circle(
	vec3d* dest, const vec3d* centre, const matrix* orient, float radius, bool on_edge, bool bias_to_centre)
{
	float u = random_float01();
	if (!bias_to_centre) {
		u = std::sqrt(u);
	}
	const float r = on_edge ? radius : radius * u;
	vec3d q;
	vm_sum_scaled(&q, centre, &orient->rvec, r);
	const float degrees = random_float01() * 360.0f;
	return vm_rotate_point_about_line(dest, &q, degrees * VM_DEGREES_TO_RADIANS, centre, &orient->fvec);
}

namespace {

// A direction whose local z is drawn from [z_min, z_max) and whose angle about z is uniform,
// expressed in the frame of orient or of `in`.
vec3d* random_direction_in_band(vec3d* dest, const vec3d* in, float z_min, float z_max, const matrix* orient)
{
	matrix frame;
	if (orient != nullptr) {
		frame = *orient;
	} else {
		HCO_ASSERT_MSG(in != nullptr && vm_vec_is_normalized(in), "input vector must be normalized!");
		vm_vector_2_matrix_fvec_norm(&frame, in, nullptr, nullptr);
	}
	RandomRange z_range(z_min, z_max);
	const float z = random_range_next(z_range);
	RandomRange phi_range(0.0f, VM_TWO_PI);
	const float phi = random_range_next(phi_range);

	const float ring = std::sqrt(1.0f - z * z);
	const vec3d local = vm_make_vec(std::cos(phi) * ring, std::sin(phi) * ring, z);
	return vm_local_to_world_dir(dest, &local, &frame);
}

} // namespace

vec3d* vm_random_direction_in_cone(vec3d* dest, const vec3d* in, float angle, const matrix* orient)
{
	return random_direction_in_band(dest, in, std::cos(angle * VM_DEGREES_TO_RADIANS), 1.0f, orient);
}

vec3d* vm_random_direction_in_cone_band(vec3d* dest, const vec3d* in, float angle1, float angle2, const matrix* orient)
{
	const float smaller = angle1 < angle2 ? angle1 : angle2;
	const float larger = angle1 < angle2 ? angle2 : angle1;
	return random_direction_in_band(dest, in, std::cos(larger * VM_DEGREES_TO_RADIANS),
		std::cos(smaller * VM_DEGREES_TO_RADIANS), orient);
}
