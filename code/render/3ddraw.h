#pragma once
// Immediate-mode drawing in the 3D view: lines between rotated points, world-space lines, rods
// (camera-facing ribbons along a polyline), bitmaps and oriented rectangles placed in 3D, spheres,
// the horizon, the HUD's shield icon, and the generic draws of vertex arrays that the others end
// in. Each builds its vertices and a material, appends the vertices to the immediate buffer and
// draws them; with the stub renderer nothing is uploaded or drawn.

#include "globalincs/types.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "render/3d.h"

class material;

// Vertices a rod may have: two per point.
constexpr int MAX_ROD_VERTS = 100;

// The six corners of the HUD's shield icon, in base-resolution coordinates of the full-screen
// resize mode.
struct shield_icon_coords {
	int x[6] = {};
	int y[6] = {};
};

// A screen line between two rotated points, clipped to the view; always 0.
int g3_draw_line(vertex* p0, vertex* p1);
// The clipping branch of g3_draw_line; whether anything was drawn.
bool g3_clip_and_draw_line(vertex* p0, vertex* p1, ubyte codes_or);
// A line between two world points drawn by the GPU in the colour, depth-tested when asked; the
// current forms take the screen's current colour.
void g3_draw_line_3d(const color* c, bool depth, const vec3d* start, const vec3d* end);
void g3_draw_line_3d_current(bool depth, const vec3d* start, const vec3d* end);
void g3_draw_line_3d_current(const vec3d* start, const vec3d* end);

// A ribbon of the given width through the points, turned to face the eye. At most
// MAX_ROD_VERTS / 2 points are drawn; more is a warning and the rest are left out.
void g3_draw_rod(const color* c, int num_points, const vec3d* points, float width);

// A line across the screen where the view's horizontal plane meets the horizon, in the current
// colour; nothing when the whole screen lies on one side of it.
void g3_draw_horizon_line();

// The HUD's shield icon in the colour: a strip whose outer corners fade to transparent.
void g3_render_shield_icon(const color* c, const shield_icon_coords* coords);
void g3_render_shield_icon(const shield_icon_coords* coords);

// The screen rectangle of a bitmap of the given radius at a rotated point and the larger of the
// bitmap's sides: 0, or 1 when the point cannot be seen.
int g3_get_bitmap_dims(int bitmap, vertex* pnt, float radius, int* x, int* y, int* w, int* h, int* size);
// The material's base bitmap facing the screen at a rotated point; with absolute_size the radius
// is a fraction of the clip area instead of world units.
void g3_draw_bitmap(material* mat, vertex* pnt, float radius, bool absolute_size);
// A textured screen quad between two projected corners, clipped to the clip area.
void g3_draw_2d_quad_clipped(material* mat, const vertex* top_left, const vertex* bottom_right);
// A textured rectangle of half extents w x h in the right/up plane of the orientation at pos; the
// normal form lies at the current instance frame's origin facing along the unit normal.
void g3_render_rect_oriented(material* mat, const vec3d* pos, const matrix* ori, float half_width,
	float half_height);
void g3_render_rect_oriented_normal(material* mat, const vec3d* norm, float half_width, float half_height);

// A filled circle of the projected size of a sphere at a rotated point, in the current colour;
// always 0. The ez form rotates a world point first and draws nothing when it lies off any side.
int g3_draw_sphere(vertex* pnt, float radius);
int g3_draw_sphere_ez(const vec3d* pnt, float radius);
// A 3D sphere mesh of the radius at a world point, in the colour (or the current colour).
void g3_draw_sphere_scaled(const color* c, const vec3d* pos, float radius);
void g3_draw_sphere_color(const color* c, const vec3d* pos, float radius);
void g3_draw_sphere_current(const vec3d* pos, float radius);

// Whether the side of the plane through v with the normal faces the eye.
bool g3_check_normal_facing(const vec3d* v, const vec3d* norm);

// Draws n vertices with their texture coordinates (or colours): world positions, or with
// orthographic their screen positions in a 2D projection.
void g3_render_primitives_textured(material* mat, vertex* verts, int n, primitive_type prim, bool orthographic);
void g3_render_primitives_colored(material* mat, vertex* verts, int n, primitive_type prim, bool orthographic);
// One triangle with texture coordinates and colours.
void g3_render_triangle_textured_colored(material* mat, vertex* verts);
// n / 2 lines between world positions.
void g3_render_lines(material* mat, vertex* verts, int n);

// The point at radius r of the direction given by theta (0 to 1 for 0 to pi from +x) and phi (0 to
// 1 for a full turn about x).
void g3_spherical_to_cartesian(vec3d* out, float r, float theta, float phi);
