#pragma once
// Geometric intersection tests for collision detection and picking: rays against boxes, spheres
// and planes, points inside polygons (with texture coordinates), and moving spheres against
// planes and polygon edges. Pure functions, safe on any thread.

struct vec3d;

// Whether the point lies within radius + margin of the segment p0-p1 extended by margin at both
// ends (a cylinder with flat ends).
bool fvi_segment_within_radius(const vec3d* p0, const vec3d* p1, float radius, const vec3d* point, float margin);

// 1 and the point where the ray first enters the box (the start when it is inside), else 0.
int fvi_ray_box(const vec3d* box_min, const vec3d* box_max, const vec3d* start, const vec3d* direction, vec3d* hit);

// 1 when a point of the polygon's plane lies inside the polygon (a fan from vertex 0), else 0.
// With u, v and the per-vertex texture coordinates given, the interpolated coordinates.
int fvi_point_in_face(const vec3d* point, int nverts, const vec3d* const* verts, const vec3d* norm, float* u_out,
	float* v_out, const float (*uvls)[2]);

// 1 when the sphere moving from start by movement touches the plane during the movement. Entry
// time and contact duration are fractions of the movement; nothing is written for a movement
// parallel to the plane.
int fvi_moving_sphere_plane(vec3d* contact, const vec3d* start, const vec3d* movement, float radius,
	const vec3d* plane_normal, const vec3d* plane_point, float* entry_time, float* duration);

// 1 and the earliest time (0..1) and point at which the moving sphere touches an edge or a corner
// of the polygon, else 0.
int fvi_moving_sphere_edges(vec3d* contact, const vec3d* start, const vec3d* movement, float radius, int nverts,
	const vec3d* const* verts, float* time);

// 1 when the segment p0-p1 reaches the sphere, with the entry point (p0 when it starts inside).
int fvi_segment_sphere(vec3d* entry, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius);
// The same for the ray from p0 through p1, unbounded beyond p1.
int fvi_ray_sphere(vec3d* entry, const vec3d* p0, const vec3d* p1, const vec3d* centre, float radius);

// The nearest point of the box; true when the point lies inside it.
bool fvi_clamp_point_to_box(const vec3d* box_min, const vec3d* box_max, const vec3d* point, vec3d* nearest);

// The ray parameter at which origin + t·direction meets the plane moved by offset along its
// normal; −3.4028235e38 (and that point, when one is asked for) for a parallel ray.
float fvi_ray_plane(vec3d* hit, const vec3d* plane_point, const vec3d* plane_normal, const vec3d* origin,
	const vec3d* direction, float offset);
