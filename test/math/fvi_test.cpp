#include "math/fvi.h"

#include "math/math_test_util.h"
#include "math/vecmat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <random>

namespace {

vec3d v(float x, float y, float z)
{
	return vm_make_vec(x, y, z);
}

struct WithinCase {
	const char* name;
	vec3d point;
	bool within;
};

TEST(Fvi, SegmentWithinRadiusIsACylinderWithFlatEnds)
{
	const vec3d p0 = v(0, 0, 0);
	const vec3d p1 = v(10, 0, 0);
	const WithinCase cases[] = {
		{"beside the middle", v(5, 1.4f, 0), true},
		{"just outside the side", v(5, 1.6f, 0), false},
		{"past the end within the margin", v(10.4f, 0, 0), true},
		{"past the end beyond the margin", v(10.6f, 0, 0), false},
		{"before the start within the margin", v(-0.4f, 1.2f, 0), true},
		// A capsule would hold this point; the flat end does not.
		{"off the corner", v(10.7f, 1.0f, 0), false},
	};
	for (const WithinCase& c : cases) {
		EXPECT_EQ(fvi_segment_within_radius(&p0, &p1, 1.0f, &c.point, 0.5f), c.within) << c.name;
	}
	// A segment of no length is a point test.
	const vec3d near = v(1, 1, 0);
	const vec3d far = v(1, 1.2f, 0);
	EXPECT_TRUE(fvi_segment_within_radius(&p0, &p0, 1.0f, &near, 0.5f));
	EXPECT_FALSE(fvi_segment_within_radius(&p0, &p0, 1.0f, &far, 0.5f));
}

struct RayBoxCase {
	const char* name;
	vec3d start, direction;
	int result;
	vec3d hit;
};

TEST(Fvi, RayBox)
{
	const vec3d box_min = v(0, 0, 0);
	const vec3d box_max = v(10, 10, 10);
	const RayBoxCase cases[] = {
		{"straight in", v(-5, 5, 5), v(1, 0, 0), 1, v(0, 5, 5)},
		{"from inside", v(5, 5, 5), v(0, -1, 0), 1, v(5, 5, 5)},
		{"parallel outside the slab", v(-5, 15, 5), v(1, 0, 0), 0, {}},
		{"pointing away", v(-5, 5, 5), v(-1, 0, 0), 0, {}},
		{"the latest entry decides", v(-5, -5, 5), v(1, 2, 0), 1, v(0, 5, 5)},
		{"a tie goes to the lower axis", v(-5, -5, 5), v(1, 1, 0), 1, v(0, 0, 5)},
		{"past the box", v(-5, -5, 5), v(1, 0.2f, 0), 0, {}},
		{"from above", v(3, 20, 4), v(0, -2, 0), 1, v(3, 10, 4)},
	};
	for (const RayBoxCase& c : cases) {
		vec3d hit = v(-99, -99, -99);
		EXPECT_EQ(fvi_ray_box(&box_min, &box_max, &c.start, &c.direction, &hit), c.result) << c.name;
		if (c.result == 1) {
			EXPECT_TRUE(test::vec_near(hit, c.hit, 1e-5f)) << c.name;
		}
	}
}

struct FaceCase {
	const char* name;
	vec3d point;
	int inside;
	float u, v;
};

TEST(Fvi, PointInFaceWithTextureCoordinates)
{
	const vec3d corners[4] = {v(0, 0, 0), v(10, 0, 0), v(10, 10, 0), v(0, 10, 0)};
	const vec3d* verts[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
	const float uvls[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	const FaceCase cases[] = {
		{"second triangle of the fan", v(2, 3, 0), 1, 0.2f, 0.3f},
		{"first triangle of the fan", v(8, 1, 0), 1, 0.8f, 0.1f},
		{"a vertex", v(10, 10, 0), 1, 1.0f, 1.0f},
		{"the first vertex", v(0, 0, 0), 1, 0.0f, 0.0f},
		{"an edge", v(5, 0, 0), 1, 0.5f, 0.0f},
		{"outside", v(11, 5, 0), 0, 0, 0},
		{"outside below", v(5, -0.1f, 0), 0, 0, 0},
	};
	for (const vec3d normal : {v(0, 0, 1), v(0, 0, -1)}) {
		for (const FaceCase& c : cases) {
			float u = -1.0f;
			float uv_v = -1.0f;
			EXPECT_EQ(fvi_point_in_face(&c.point, 4, verts, &normal, &u, &uv_v, uvls), c.inside) << c.name;
			if (c.inside == 1) {
				EXPECT_NEAR(u, c.u, 1e-5f) << c.name;
				EXPECT_NEAR(uv_v, c.v, 1e-5f) << c.name;
			}
		}
	}
	// Without texture coordinates nothing is written.
	float u = -1.0f;
	const vec3d inside = v(2, 3, 0);
	const vec3d normal = v(0, 0, 1);
	EXPECT_EQ(fvi_point_in_face(&inside, 4, verts, &normal, &u, nullptr, uvls), 1);
	EXPECT_EQ(u, -1.0f);
}

TEST(Fvi, PointInFaceProjectsAlongTheDominantAxis)
{
	// A triangle in the plane x = 2, tilted a little.
	const vec3d corners[3] = {v(2, 0, 0), v(2.1f, 5, 0), v(2, 0, 5)};
	const vec3d* verts[3] = {&corners[0], &corners[1], &corners[2]};
	vec3d normal;
	vm_triangle_normal(&normal, &corners[0], &corners[1], &corners[2]);
	const vec3d inside = v(2, 1, 1);
	const vec3d outside = v(2, 4, 4);
	EXPECT_EQ(fvi_point_in_face(&inside, 3, verts, &normal, nullptr, nullptr, nullptr), 1);
	EXPECT_EQ(fvi_point_in_face(&outside, 3, verts, &normal, nullptr, nullptr, nullptr), 0);

	const vec3d floor_corners[3] = {v(0, -1, 0), v(0, -1, 4), v(4, -1, 0)};
	const vec3d* floor[3] = {&floor_corners[0], &floor_corners[1], &floor_corners[2]};
	const vec3d up = v(0, 1, 0);
	const vec3d on_floor = v(1, -1, 1);
	const vec3d off_floor = v(3, -1, 3);
	EXPECT_EQ(fvi_point_in_face(&on_floor, 3, floor, &up, nullptr, nullptr, nullptr), 1);
	EXPECT_EQ(fvi_point_in_face(&off_floor, 3, floor, &up, nullptr, nullptr, nullptr), 0);
}

TEST(Fvi, MovingSpherePlane)
{
	const vec3d normal = v(0, 0, 1);
	const vec3d plane_point = v(0, 0, 10);
	const vec3d start = v(1, 2, 0);
	vec3d contact = v(-1, -1, -1);
	float entry = -1.0f;
	float duration = -1.0f;

	// Moving 20 towards the plane with radius 2: touches at z = 8 (0.4) until z = 12 (0.6).
	const vec3d towards = v(0, 0, 20);
	EXPECT_EQ(fvi_moving_sphere_plane(&contact, &start, &towards, 2.0f, &normal, &plane_point, &entry, &duration), 1);
	EXPECT_FLOAT_EQ(entry, 0.4f);
	EXPECT_FLOAT_EQ(duration, 0.2f);
	EXPECT_TRUE(test::vec_near(contact, v(1, 2, 10), 1e-5f));

	// Approaching from the other side gives the same window.
	const vec3d far_start = v(1, 2, 20);
	const vec3d back = v(0, 0, -20);
	EXPECT_EQ(fvi_moving_sphere_plane(&contact, &far_start, &back, 2.0f, &normal, &plane_point, &entry, &duration), 1);
	EXPECT_FLOAT_EQ(entry, 0.4f);

	// Short of the plane, and moving away.
	const vec3d short_move = v(0, 0, 5);
	EXPECT_EQ(fvi_moving_sphere_plane(&contact, &start, &short_move, 2.0f, &normal, &plane_point, &entry, &duration), 0);
	EXPECT_FLOAT_EQ(entry, 1.6f);
	const vec3d away = v(0, 0, -5);
	EXPECT_EQ(fvi_moving_sphere_plane(&contact, &start, &away, 2.0f, &normal, &plane_point, &entry, &duration), 0);

	// Already touching at the start: a hit, with an entry time before the movement began and no
	// contact point.
	const vec3d touching = v(1, 2, 9);
	contact = v(-1, -1, -1);
	EXPECT_EQ(fvi_moving_sphere_plane(&contact, &touching, &short_move, 2.0f, &normal, &plane_point, &entry, &duration), 1);
	EXPECT_LT(entry, 0.0f);
	EXPECT_EQ(contact.x, -1.0f);

	// Parallel to the plane: nothing is written.
	const vec3d sideways = v(5, 0, 0);
	contact = v(-1, -1, -1);
	entry = -7.0f;
	duration = -7.0f;
	EXPECT_EQ(fvi_moving_sphere_plane(&contact, &touching, &sideways, 2.0f, &normal, &plane_point, &entry, &duration), 0);
	EXPECT_EQ(entry, -7.0f);
	EXPECT_EQ(duration, -7.0f);
	EXPECT_EQ(contact.x, -1.0f);
}

struct EdgeCase {
	const char* name;
	vec3d start, movement;
	int result;
	float time;
	vec3d contact;
};

TEST(Fvi, MovingSphereEdges)
{
	const vec3d corners[4] = {v(0, 0, 0), v(10, 0, 0), v(10, 10, 0), v(0, 10, 0)};
	const vec3d* verts[4] = {&corners[0], &corners[1], &corners[2], &corners[3]};
	const EdgeCase cases[] = {
		{"edge head-on", v(5, -3, 0), v(0, 4, 0), 1, 0.5f, v(5, 0, 0)},
		{"corner", v(-3, -3, 0), v(4, 4, 0), 1, 0.75f - std::sqrt(2.0f) / 8.0f, v(0, 0, 0)},
		// Overlapping the edge by a little already: the contact counts as just begun.
		{"begun contact", v(5, -0.97f, 0), v(0, 1, 0), 1, 1e-6f, v(5, 0, 0)},
		{"short of the edge", v(5, -3, 0), v(0, 1, 0), 0, 0, {}},
		{"along the edge, clear of it", v(-5, -3, 0), v(20, 0, 0), 0, 0, {}},
	};
	for (const EdgeCase& c : cases) {
		vec3d contact = v(-99, -99, -99);
		float time = -1.0f;
		EXPECT_EQ(fvi_moving_sphere_edges(&contact, &c.start, &c.movement, 1.0f, 4, verts, &time), c.result) << c.name;
		if (c.result == 1) {
			EXPECT_NEAR(time, c.time, 1e-5f) << c.name;
			EXPECT_TRUE(test::vec_near(contact, c.contact, 1e-4f)) << c.name;
		} else {
			EXPECT_EQ(time, -1.0f) << c.name;
		}
	}
}

// Distance (in double precision) from the point to the segment a-b.
double segment_distance(const vec3d& p, const vec3d& a, const vec3d& b)
{
	const double ab[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
	const double ap[3] = {double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z};
	const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
	double u = len2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / len2 : 0.0;
	u = u < 0 ? 0 : (u > 1 ? 1 : u);
	const double d[3] = {ap[0] - u * ab[0], ap[1] - u * ab[1], ap[2] - u * ab[2]};
	return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

vec3d centre_at(const vec3d& start, const vec3d& movement, double t)
{
	return v(float(start.x + movement.x * t), float(start.y + movement.y * t), float(start.z + movement.z * t));
}

TEST(Fvi, MovingSphereEdgesFindsTheFirstContactOfRandomEdges)
{
	// Reference: sample the motion, then bisect the first step that touches the edge.
	std::mt19937 generator(20261206);
	std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
	std::uniform_real_distribution<float> unit_interval(0.0f, 1.0f);
	int hits = 0;
	int misses = 0;
	for (int i = 0; i < 8000; ++i) {
		const vec3d a = v(coordinate(generator), coordinate(generator), coordinate(generator));
		const vec3d b = v(coordinate(generator), coordinate(generator), coordinate(generator));
		const float radius = 0.5f + 2.5f * unit_interval(generator);
		// Aim at a point on or a little beyond the edge, so that corners and edge ends get their share.
		const float along = -0.2f + 1.4f * unit_interval(generator);
		vec3d target = v(a.x + (b.x - a.x) * along, a.y + (b.y - a.y) * along, a.z + (b.z - a.z) * along);
		target.x += radius * (unit_interval(generator) - 0.5f) * 3.0f;
		target.y += radius * (unit_interval(generator) - 0.5f) * 3.0f;
		const vec3d start = v(coordinate(generator), coordinate(generator), coordinate(generator));
		vec3d movement;
		vm_difference(&movement, &target, &start);
		vm_scale_in_place(&movement, 1.0f + unit_interval(generator));

		const int steps = 4000;
		if (segment_distance(start, a, b) <= radius * 1.01) {
			continue; // starts touching: the begun-contact rule applies, not this reference
		}
		double reference = -1.0;
		double closest = 1e30;
		for (int k = 1; k <= steps; ++k) {
			const double t = double(k) / steps;
			const double d = segment_distance(centre_at(start, movement, t), a, b);
			closest = std::min(closest, d);
			if (d <= radius) {
				double lo = double(k - 1) / steps;
				double hi = t;
				for (int n = 0; n < 40; ++n) {
					const double mid = (lo + hi) / 2;
					(segment_distance(centre_at(start, movement, mid), a, b) <= radius ? hi : lo) = mid;
				}
				reference = hi;
				break;
			}
		}
		// Grazing motions are left out: float rounding may decide them either way.
		if (reference < 0 && closest < radius * 1.001) {
			continue;
		}
		if (reference > 0.999) {
			continue;
		}

		const vec3d* verts[2] = {&a, &b};
		vec3d contact = v(-99, -99, -99);
		float time = -1.0f;
		const int result = fvi_moving_sphere_edges(&contact, &start, &movement, radius, 2, verts, &time);
		if (reference < 0) {
			++misses;
			ASSERT_EQ(result, 0) << "case " << i << " time " << time;
			continue;
		}
		++hits;
		ASSERT_EQ(result, 1) << "case " << i;
		const double length = vm_vec_length(&movement);
		// Compared as distances along the motion, in units of the radius.
		ASSERT_NEAR(time * length / radius, reference * length / radius, 2e-3)
			<< "case " << i << ": contact at " << time << ", reference " << reference;
		const vec3d centre = centre_at(start, movement, time);
		ASSERT_NEAR(vm_point_distance(&centre, &contact) / radius, 1.0, 2e-3) << "case " << i;
		ASSERT_LT(segment_distance(contact, a, b), radius * 1e-3) << "case " << i;
	}
	EXPECT_GT(hits, 4000);
	EXPECT_GT(misses, 1500);
}

struct SphereCase {
	const char* name;
	vec3d p0, p1;
	int segment;
	vec3d segment_entry;
	int ray;
	vec3d ray_entry;
};

TEST(Fvi, SegmentAndRayIntoASphere)
{
	const vec3d centre = v(0, 0, 10);
	const SphereCase cases[] = {
		{"through the middle", v(0, 0, 0), v(0, 0, 20), 1, v(0, 0, 8), 1, v(0, 0, 8)},
		{"starting inside", v(0, 0, 9), v(0, 0, 20), 1, v(0, 0, 9), 1, v(0, 0, 9)},
		{"off centre", v(0, 1.2f, 0), v(0, 1.2f, 20), 1, v(0, 1.2f, 8.4f), 1, v(0, 1.2f, 8.4f)},
		// The segment ends before the surface, but its extension runs inside: a hit at p0.
		{"segment short of the surface", v(0, 1.9f, 0), v(0, 1.9f, 8.5f), 1, v(0, 1.9f, 0), 1,
			v(0, 1.9f, 10.0f - std::sqrt(4.0f - 1.9f * 1.9f))},
		{"far short: only the ray reaches", v(0, 0, 0), v(0, 0, 1), 0, {}, 1, v(0, 0, 8)},
		{"passing beside", v(0, 3, 0), v(0, 3, 20), 0, {}, 0, {}},
		{"sphere behind", v(0, 0, 20), v(0, 0, 30), 0, {}, 0, {}},
		{"a point inside", v(0, 1, 10), v(0, 1, 10), 1, v(0, 1, 10), 1, v(0, 1, 10)},
		{"a point outside", v(0, 3, 10), v(0, 3, 10), 0, {}, 0, {}},
	};
	for (const SphereCase& c : cases) {
		vec3d entry = v(-99, -99, -99);
		EXPECT_EQ(fvi_segment_sphere(&entry, &c.p0, &c.p1, &centre, 2.0f), c.segment) << c.name;
		if (c.segment == 1) {
			EXPECT_TRUE(test::vec_near(entry, c.segment_entry, 1e-4f)) << c.name;
		}
		entry = v(-99, -99, -99);
		EXPECT_EQ(fvi_ray_sphere(&entry, &c.p0, &c.p1, &centre, 2.0f), c.ray) << c.name;
		if (c.ray == 1) {
			EXPECT_TRUE(test::vec_near(entry, c.ray_entry, 1e-4f)) << c.name;
		}
	}
}

TEST(Fvi, ClampPointToBox)
{
	const vec3d box_min = v(0, 0, 0);
	const vec3d box_max = v(10, 10, 10);
	const vec3d inside = v(1, 2, 3);
	vec3d nearest;
	EXPECT_TRUE(fvi_clamp_point_to_box(&box_min, &box_max, &inside, &nearest));
	EXPECT_TRUE(vm_vec_same(&nearest, &inside));
	const vec3d outside = v(-5, 5, 12);
	EXPECT_FALSE(fvi_clamp_point_to_box(&box_min, &box_max, &outside, &nearest));
	EXPECT_TRUE(test::vec_near(nearest, v(0, 5, 10), 0.0f));
}

TEST(Fvi, RayPlane)
{
	const vec3d plane_point = v(0, 0, 5);
	const vec3d normal = v(0, 0, 1);
	const vec3d origin = v(1, 2, 0);
	const vec3d direction = v(0, 0, 2);
	vec3d hit;
	EXPECT_FLOAT_EQ(fvi_ray_plane(&hit, &plane_point, &normal, &origin, &direction, 0.0f), 2.5f);
	EXPECT_TRUE(test::vec_near(hit, v(1, 2, 5), 1e-6f));
	// The plane moved 1 along its normal.
	EXPECT_FLOAT_EQ(fvi_ray_plane(&hit, &plane_point, &normal, &origin, &direction, 1.0f), 3.0f);
	EXPECT_TRUE(test::vec_near(hit, v(1, 2, 6), 1e-6f));
	// Behind the origin.
	const vec3d away = v(0, 0, -1);
	EXPECT_FLOAT_EQ(fvi_ray_plane(nullptr, &plane_point, &normal, &origin, &away, 0.0f), -5.0f);

	const vec3d parallel = v(1, 0, 0);
	EXPECT_EQ(fvi_ray_plane(&hit, &plane_point, &normal, &origin, &parallel, 0.0f), -FLT_MAX);
	const vec3d nowhere = v(-FLT_MAX, -FLT_MAX, -FLT_MAX);
	EXPECT_TRUE(vm_vec_same(&hit, &nowhere));
	EXPECT_EQ(fvi_ray_plane(nullptr, &plane_point, &normal, &origin, &parallel, 0.0f), -FLT_MAX);
}

} // namespace
