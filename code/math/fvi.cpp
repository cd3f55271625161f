#include "math/fvi.h"

#include "math/vecmat.h"
#include "osapi/dialogs.h"

#include <cfloat>
#include <utility>

namespace {

// Marks intermediate results that have not been set; only ever compared in assertions.
constexpr float UNINITIALIZED_VALUE = -1234567.8f;

// Below this (double precision) a segment is a point.
constexpr double DEGENERATE_SEGMENT = 1e-6;
// Below this (double precision) a movement runs parallel to a plane.
constexpr double PARALLEL_MOVEMENT = 1e-30;
// An edge contact found slightly in the past has already begun: report it just after the start.
constexpr float BEGUN_CONTACT_TOLERANCE = -0.05f;
constexpr float BEGUN_CONTACT_TIME = 1e-6f;
// An edge contact is accepted when the centre's squared distance from the edge's line, at the time
// the line is touched, is within this fraction of r². It only absorbs rounding: the time comes from
// the same distance equation.
constexpr float TANGENT_DISTANCE_TOLERANCE = 1e-2f;
// In the point-in-polygon test, a projected edge shorter than this along j is solved along i.
constexpr float PROJECTED_EDGE_TOLERANCE = 1e-4f;

} // namespace

bool fvi_segment_within_radius(const vec3d* p0, const vec3d* p1, float radius, const vec3d* point, float margin)
{
	vec3d d, w;
	vm_difference(&d, p1, p0);
	vm_difference(&w, point, p0);
	const float length = vm_vec_length(&d);
	const float reach = radius + margin;
	if (static_cast<double>(length) < DEGENERATE_SEGMENT) {
		return reach * reach >= vm_length_squared(&w);
	}
	vec3d u;
	vm_scaled_copy(&u, &d, 1.0f / length);
	const float t = vm_dot(&u, &w);
	if (t < -margin || t > length + margin) {
		return false;
	}
	vec3d perpendicular;
	vm_difference_scaled(&perpendicular, &w, &u, t);
	return reach * reach >= vm_length_squared(&perpendicular);
}

int fvi_ray_box(const vec3d* box_min, const vec3d* box_max, const vec3d* start, const vec3d* direction, vec3d* hit)
{
	float candidate[3];
	bool outside[3];
	bool inside_all = true;
	for (int i = 0; i < 3; ++i) {
		if (start->a1d[i] < box_min->a1d[i]) {
			candidate[i] = box_min->a1d[i];
			outside[i] = true;
		} else if (start->a1d[i] > box_max->a1d[i]) {
			candidate[i] = box_max->a1d[i];
			outside[i] = true;
		} else {
			candidate[i] = 0.0f;
			outside[i] = false;
		}
		inside_all = inside_all && !outside[i];
	}
	if (inside_all) {
		*hit = *start;
		return 1;
	}

	int axis = 0;
	float entry[3];
	for (int i = 0; i < 3; ++i) {
		entry[i] = (outside[i] && direction->a1d[i] != 0.0f) ? (candidate[i] - start->a1d[i]) / direction->a1d[i] : -1.0f;
		if (entry[i] > entry[axis]) {
			axis = i;
		}
	}
	const float time = entry[axis];
	if (time < 0.0f) {
		return 0;
	}
	for (int i = 0; i < 3; ++i) {
		if (i == axis) {
			hit->a1d[i] = candidate[i];
		} else {
			hit->a1d[i] = start->a1d[i] + time * direction->a1d[i];
			if (hit->a1d[i] < box_min->a1d[i] || hit->a1d[i] > box_max->a1d[i]) {
				return 0;
			}
		}
	}
	return 1;
}

int fvi_point_in_face(const vec3d* point, int nverts, const vec3d* const* verts, const vec3d* norm, float* u_out,
	float* v_out, const float (*uvls)[2])
{
	// Project onto the plane of the two axes the normal is least aligned with, keeping winding.
	const float ax = std::fabs(norm->x);
	const float ay = std::fabs(norm->y);
	const float az = std::fabs(norm->z);
	int k;
	if (ax > ay && ax > az) {
		k = 0;
	} else if (ay > az) {
		k = 1;
	} else {
		k = 2;
	}
	static const int pairs[3][2] = {{1, 2}, {2, 0}, {0, 1}};
	int i = pairs[k][0];
	int j = pairs[k][1];
	if (norm->a1d[k] <= 0.0f) {
		std::swap(i, j);
	}

	const vec3d* v0 = verts[0];
	const float pi = point->a1d[i] - v0->a1d[i];
	const float pj = point->a1d[j] - v0->a1d[j];
	for (int n = 2; n < nverts; ++n) {
		const vec3d* va = verts[n - 1];
		const vec3d* vb = verts[n];
		const float ai = va->a1d[i] - v0->a1d[i];
		const float aj = va->a1d[j] - v0->a1d[j];
		const float bi = vb->a1d[i] - v0->a1d[i];
		const float bj = vb->a1d[j] - v0->a1d[j];

		float beta = UNINITIALIZED_VALUE;
		float alpha = UNINITIALIZED_VALUE;
		if (std::fabs(aj) >= PROJECTED_EDGE_TOLERANCE) {
			beta = (aj * pi - ai * pj) / (bi * aj - ai * bj);
			if (beta >= 0.0f && beta <= 1.0f) {
				alpha = (pj - beta * bj) / aj;
			}
		} else {
			beta = pj / bj;
			if (beta >= 0.0f && beta <= 1.0f) {
				alpha = (pi - beta * bi) / ai;
			}
		}
		HCO_ASSERT(beta != UNINITIALIZED_VALUE);

		if (beta >= 0.0f && beta <= 1.0f && alpha >= 0.0f && alpha + beta <= 1.0f) {
			if (uvls != nullptr && u_out != nullptr && v_out != nullptr) {
				const float w0 = 1.0f - alpha - beta;
				*u_out = w0 * uvls[0][0] + alpha * uvls[n - 1][0] + beta * uvls[n][0];
				*v_out = w0 * uvls[0][1] + alpha * uvls[n - 1][1] + beta * uvls[n][1];
			}
			return 1;
		}
	}
	return 0;
}

int fvi_moving_sphere_plane(vec3d* contact, const vec3d* start, const vec3d* movement, float radius,
	const vec3d* plane_normal, const vec3d* plane_point, float* entry_time, float* duration)
{
	const float f = vm_dot(movement, plane_normal);
	if (std::fabs(static_cast<double>(f)) <= PARALLEL_MOVEMENT) {
		return 0;
	}
	const float distance = vm_dot(plane_normal, plane_point) - vm_dot(plane_normal, start);
	float t1 = (distance + radius) / f;
	float t2 = (distance - radius) / f;
	if (t1 > t2) {
		std::swap(t1, t2);
	}
	*entry_time = t1;
	if (t1 > 0.0f && t1 < 1.0f) {
		vec3d centre;
		vm_sum_scaled(&centre, start, movement, t1);
		vm_project_point_onto_plane(contact, &centre, plane_normal, plane_point);
	}
	*duration = t2 - t1;
	return (t1 < 1.0f && t2 > 0.0f) ? 1 : 0;
}

namespace {

// The earlier time in (0, 1) at which the moving centre comes within radius of the corner, or
// UNINITIALIZED_VALUE when it does not.
float corner_contact_time(const vec3d* start, const vec3d* movement, float mm, float radius, const vec3d* corner)
{
	vec3d offset;
	vm_difference(&offset, start, corner);
	const float along = vm_dot(movement, &offset);
	const float disc = along * along - (vm_length_squared(&offset) - radius * radius) * mm;
	if (!(disc > 0.0f)) {
		return UNINITIALIZED_VALUE;
	}
	const float tau = (-along - std::sqrt(disc)) / mm;
	if (tau > 0.0f && tau < 1.0f) {
		return tau;
	}
	return UNINITIALIZED_VALUE;
}

} // namespace

int fvi_moving_sphere_edges(vec3d* contact, const vec3d* start, const vec3d* movement, float radius, int nverts,
	const vec3d* const* verts, float* time)
{
	const vec3d& s = *start;
	const vec3d& m = *movement;
	const float r = radius;
	const float mm = vm_dot(&m, &m);
	float best = FLT_MAX;

	for (int n = 0; n < nverts; ++n) {
		const vec3d* v0 = verts[n];
		const vec3d* v1 = verts[(n + 1) % nverts];
		vec3d e, w;
		vm_difference(&e, v1, v0);
		vm_difference(&w, &s, v0);
		const float ee = vm_dot(&e, &e);
		const float me = vm_dot(&m, &e);
		const float we = vm_dot(&w, &e);
		const float mw = vm_dot(&m, &w);
		const float ww = vm_dot(&w, &w);

		// When is the centre at distance r from the edge's infinite line?
		const float A = me * me - ee * mm;
		const float B = me * we - ee * mw;
		const float disc = B * B - (ee * r * r + we * we - ee * ww) * A;
		if (disc <= 0.0f) {
			continue;
		}
		const float root = std::sqrt(disc);
		const float ta = (-B - root) / A;
		const float tb = (root - B) / A;
		const float touch = ta < tb ? ta : tb;
		float t = touch;
		bool on_line = true;
		if (t >= BEGUN_CONTACT_TOLERANCE && t < 0.0f) {
			t = BEGUN_CONTACT_TIME;
		} else if (!(t >= 0.0f && t <= 1.0f)) {
			on_line = false;
		}

		bool found = false;
		float contact_time = 0.0f;
		vec3d contact_point;
		if (on_line) {
			if (t >= best) {
				continue;
			}
			// When the sphere touches the edge's line, the touching point is the foot of the centre
			// on the line. It is an edge contact only when it lies on the edge; otherwise the sphere
			// first reaches the edge at a corner, which the corner test finds.
			vec3d touching_centre;
			vm_sum_scaled(&touching_centre, &s, &m, touch);
			vec3d offset;
			vm_difference(&offset, &touching_centre, v0);
			const float fraction = vm_dot(&offset, &e) / ee;
			if (fraction >= 0.0f && fraction <= 1.0f) {
				vec3d foot;
				vm_sum_scaled(&foot, v0, &e, fraction);
				if (std::fabs(vm_point_distance_squared(&foot, &touching_centre) - r * r) <
					TANGENT_DISTANCE_TOLERANCE * r * r) {
					vec3d centre;
					vm_sum_scaled(&centre, &s, &m, t);
					vm_difference(&offset, &centre, v0);
					float contact_fraction = vm_dot(&offset, &e) / ee;
					contact_fraction = contact_fraction < 0.0f ? 0.0f : (contact_fraction > 1.0f ? 1.0f : contact_fraction);
					vm_sum_scaled(&contact_point, v0, &e, contact_fraction);
					contact_time = t;
					found = true;
				}
			}
		}
		if (!found) {
			const float sphere_v0 = corner_contact_time(&s, &m, mm, r, v0);
			const float sphere_v1 = corner_contact_time(&s, &m, mm, r, v1);
			const bool touches_v0 = sphere_v0 != UNINITIALIZED_VALUE;
			const bool touches_v1 = sphere_v1 != UNINITIALIZED_VALUE;
			if (!touches_v0 && !touches_v1) {
				continue;
			}
			if (touches_v1 && (!touches_v0 || sphere_v1 < sphere_v0)) {
				HCO_ASSERT(sphere_v1 != UNINITIALIZED_VALUE);
				contact_point = *v1;
				contact_time = sphere_v1;
			} else {
				HCO_ASSERT(sphere_v0 != UNINITIALIZED_VALUE);
				contact_point = *v0;
				contact_time = sphere_v0;
			}
		}
		if (contact_time < best) {
			best = contact_time;
			*contact = contact_point;
		}
	}
	if (best <= 1.0f) {
		*time = best;
		return 1;
	}
	return 0;
}

namespace {

int line_sphere(vec3d* entry, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius, bool bounded)
{
	vec3d d;
	vm_difference(&d, p1, p0);
	const float length = vm_vec_length(&d);
	if (length > 0.0f) {
		vec3d u, to_centre;
		vm_scaled_copy(&u, &d, 1.0f / length);
		vm_difference(&to_centre, centre, p0);
		float t = vm_dot(&u, &to_centre);
		if (t < -radius || (bounded && t > length + radius)) {
			return 0;
		}
		vec3d closest;
		vm_sum_scaled(&closest, p0, &u, t);
		const float e = vm_point_distance(&closest, centre);
		if (e >= radius) {
			return 0;
		}
		t -= std::sqrt(radius * radius - e * e);
		if (t < 0.0f || (bounded && t > length)) {
			*entry = *p0;
		} else {
			vm_sum_scaled(entry, p0, &u, t);
		}
		return 1;
	}
	*entry = *p0;
	return vm_point_distance(centre, p0) < radius ? 1 : 0;
}

} // namespace

int fvi_segment_sphere(vec3d* entry, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius)
{
	return line_sphere(entry, p0, p1, centre, radius, true);
}

int fvi_ray_sphere(vec3d* entry, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius)
{
	return line_sphere(entry, p0, p1, centre, radius, false);
}

bool fvi_clamp_point_to_box(const vec3d* box_min, const vec3d* box_max, const vec3d* point, vec3d* nearest)
{
	bool inside = true;
	for (int i = 0; i < 3; ++i) {
		const float value = point->a1d[i];
		if (value > box_max->a1d[i]) {
			nearest->a1d[i] = box_max->a1d[i];
			inside = false;
		} else if (value < box_min->a1d[i]) {
			nearest->a1d[i] = box_min->a1d[i];
			inside = false;
		} else {
			nearest->a1d[i] = value;
		}
	}
	return inside;
}

float fvi_ray_plane(vec3d* hit, const vec3d* plane_point, const vec3d* plane_normal, const vec3d* origin,
	const vec3d* direction, float offset)
{
	const float o = -vm_dot(plane_normal, direction);
	if (o == 0.0f) {
		if (hit != nullptr) {
			*hit = vm_make_vec(-FLT_MAX, -FLT_MAX, -FLT_MAX);
		}
		return -FLT_MAX;
	}
	vec3d from_plane;
	vm_difference(&from_plane, origin, plane_point);
	const float t = (vm_dot(&from_plane, plane_normal) - offset) / o;
	if (hit != nullptr) {
		vm_sum_scaled(hit, origin, direction, t);
	}
	return t;
}
