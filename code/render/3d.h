#pragma once
// The software side of the 3D pipeline: the 3D frame, the view (eye, orientation and field of
// view), rotation of world points into view space with clip codes, projection to the screen, the
// way back from a screen pixel to a world direction, and a stack of instance frames so that a
// sub-object can be drawn in its own coordinates. Everything is global and main-thread only.

#include "globalincs/types.h"
#include "math/vecmat.h"

#include <variant>

// One rotated and projected point, the record all 3D drawing passes around. Renderer vertex
// buffers take it as it is: a 40-byte vertex with the position at 0, the screen position at 12,
// texture coordinates at 24, colour at 32, codes at 36 and flags at 37.
struct vertex {
	// In view space after rotation (x right, y up, z forward, scaled by the projection scale);
	// model vertex lists keep the model-space position here.
	vec3d view_pos;
	// Pixels relative to the clip origin; valid with PF_PROJECTED.
	float screen_x;
	float screen_y;
	// 1/z clamped to [-1, 1].
	float screen_w;
	float u;
	float v;
	ubyte r;
	ubyte g;
	ubyte b;
	ubyte a;
	ubyte codes;
	ubyte flags;
};
static_assert(sizeof(vertex) == 40, "renderer vertex buffers take vertices as 40-byte records");

// Clip codes, from the view-space point with strict comparisons.
constexpr ubyte CC_OFF_LEFT = 0x01;  // x < -z
constexpr ubyte CC_OFF_RIGHT = 0x02; // x > z
constexpr ubyte CC_OFF_BOT = 0x04;   // y < -z
constexpr ubyte CC_OFF_TOP = 0x08;   // y > z
constexpr ubyte CC_BEHIND = 0x80;    // z < 0

// Point flags.
constexpr ubyte PF_PROJECTED = 0x01;  // screen_x, screen_y and screen_w are valid
constexpr ubyte PF_OVERFLOW = 0x02;   // z = 0, or behind the eye: not drawable
constexpr ubyte PF_TEMP_POINT = 0x04; // one of the clipper's temporary points

// Left, right, up and down angles of a view that is not centred (a head-mounted display's eye).
struct asymmetric_fov {
	float left = 0.0f;
	float right = 0.0f;
	float up = 0.0f;
	float down = 0.0f;
};

// A field of view as callers give it: one value (the symmetric form, kind 0) or four angles (kind
// 1). Every value is multiplied by PROJ_FOV_FACTOR when a view is set; a single value of 0.75 is
// then a vertical opening of 60 degrees.
using fov_t = std::variant<float, asymmetric_fov>;

// 80 degrees in radians.
constexpr float PROJ_FOV_FACTOR = 1.3962635f;

// The single value, or right minus left.
float g3_fov_width(const fov_t* fov);

constexpr int MAX_INSTANCE_DEPTH = 32;

// 1 while a 3D frame is open.
extern int G3_count;
// The area projected into: the clip size of gr_screen at frame start, and its halves.
extern int Canvas_width;
extern int Canvas_height;
extern float Canv_w2;
extern float Canv_h2;
// x = Canvas_height * aspect / Canvas_width, y = z = 1.
extern vec3d Window_scale;
// The field of view as last given to g3_set_view_matrix, and the same times PROJ_FOV_FACTOR.
extern fov_t View_zoom;
extern fov_t Proj_fov;
// The per-axis projection scale.
extern vec3d Matrix_scale;
// The eye in the current instance frame; the orientation's rows are scaled by Matrix_scale.
extern vec3d View_position;
extern matrix View_matrix;
// The eye's orientation as given, for turning screen points back into directions.
extern matrix Unscaled_matrix;
// The eye as given to g3_set_view_matrix; instancing never changes these. Sounds are heard from
// Eye_position.
extern vec3d Eye_position;
extern matrix Eye_matrix;
// The current instance frame in world space.
extern matrix Object_matrix;
extern vec3d Object_position;
// Instance frames pushed.
extern int instance_depth;

void g3_start_frame(int zbuffer);
void g3_end_frame();
int g3_in_frame();

void g3_set_view_matrix(const vec3d* eye, const matrix* orient, const fov_t* zoom);
// Scales View_matrix by the projection scale of Proj_fov, keeping the unscaled matrix first.
void g3_scale_view_matrix();

// World point to view space, with its codes; the flags are cleared.
ubyte g3_rotate_vertex(vertex* dest, const vec3d* world);
// The same into a plain vector; the codes are only returned.
ubyte g3_rotate_vector(vec3d* dest, const vec3d* world);
// Without the eye's translation: for things at infinity (stars, suns, backgrounds).
ubyte g3_rotate_faraway_vertex(vertex* dest, const vec3d* world);
// A point already in view space; codes and flags cleared.
ubyte g3_transfer_vertex(vertex* dest, const vec3d* view_space);
ubyte g3_code_vertex(vertex* p);
ubyte g3_code_vector(const vec3d* p);
// Screen coordinates of a rotated point; returns its flags.
ubyte g3_project_vertex(vertex* p);

// The world direction through screen pixel (sx, sy); the delayed form works between frames with
// the last view set (the editor's viewport picks with it).
void g3_point_to_vec(vec3d* dest, int sx, int sy);
void g3_point_to_vec_delayed(vec3d* dest, int sx, int sy);

// Instance frames. A push beyond MAX_INSTANCE_DEPTH or a pop with nothing pushed is an assertion
// and is refused. With set_api the renderer's model matrix follows the instance stack.
void g3_start_instance_matrix(const vec3d* pos, const matrix* orient, bool set_api = true);
void g3_start_instance_angles(const pbh_angles* angles);
void g3_start_instance_matrix4(const matrix4* m);
void g3_done_instance(bool set_api = true);
