#pragma once
// Batching of the many small textured primitives effects draw each frame (sprites, rotated sprites,
// quads, oriented rectangles, beams, tapered laser lines, distortion beams): they are collected into
// batches keyed by texture and kind, copied when the scene renders them into one vertex buffer per
// vertex layout, and drawn with one renderer call per batch. All geometry is built in world space,
// facing the current view.

#include "globalincs/types.h"
#include "graphics/2d.h"
#include "math/vecmat.h"

#include <cstddef>
#include <cstdint>

struct vertex;

// What a batch is drawn as (batch_info::mat_type).
constexpr int BATCH_KIND_BITMAP = 0;
// Soft particles, on a renderer capable of them.
constexpr int BATCH_KIND_PARTICLE = 1;
constexpr int BATCH_KIND_DISTORTION = 2;
// Unblended bitmaps (opaque lasers).
constexpr int BATCH_KIND_OPAQUE_BITMAP = 3;

// The vertex of every batch: 64 bytes, read by the effect shaders.
struct batch_vertex {
	vec3d position;
	// u, v, the layer of a texture array (frame index), and w for perspective-correct trapezoids.
	vec4 tex_coord;
	ubyte r, g, b, a;
	// Size information for the shaders.
	float radius;
	// The up vector of point sprites.
	vec3d uvec;
	// Motion data that only the Vulkan layout reads.
	vec4 motion;
};
static_assert(sizeof(batch_vertex) == 64, "the batch vertex layouts assume 64-byte vertices");

// What identifies a batch; ordered field by field.
struct batch_info {
	int mat_type = BATCH_KIND_BITMAP;
	// The handle of the batch's texture: for a frame of an animation kept in one texture array the
	// first frame's, so that every frame shares the batch; -1 for an invalid handle.
	int texture = -1;
	primitive_type prim_type = PRIM_TYPE_TRIS;
	// 1 for the distortion of thrusters and beams.
	int thruster = 0;

	bool operator<(const batch_info& other) const;
};

class primitive_batch {
  public:
	explicit primitive_batch(const batch_info& info) : m_render_info(info) {}

	const batch_info& get_render_info() const { return m_render_info; }
	void add_triangle(const batch_vertex& v0, const batch_vertex& v1, const batch_vertex& v2);
	size_t num_verts() const { return m_vertices.size(); }
	const ZRK_vector<batch_vertex>& vertices() const { return m_vertices; }
	// Empties the vertices, keeping their storage.
	void clear() { m_vertices.clear(); }

  private:
	batch_info m_render_info;
	ZRK_vector<batch_vertex> m_vertices;
};

// One batch's range in a buffer during a render.
struct batch_render_item {
	batch_info info;
	size_t first = 0;
	size_t count = 0;
	primitive_batch* batch = nullptr;
};

// One vertex buffer per (layout flags, primitive type), shared by every batch of that layout.
struct primitive_batch_buffer {
	uint32_t layout_flags = 0;
	vertex_layout layout;
	gr_buffer_handle buffer_num;
	// The staging copy of the vertices and its capacity in bytes; it only grows.
	void* buffer_ptr = nullptr;
	size_t buffer_size = 0;
	// Bytes this render needs.
	size_t desired_buffer_size = 0;
	primitive_type prim_type = PRIM_TYPE_TRIS;
	ZRK_vector<batch_render_item> items;
};

// The layout components of a batch buffer, as bits.
constexpr uint32_t BATCH_LAYOUT_POSITION = 0x2;
constexpr uint32_t BATCH_LAYOUT_COLOR = 0x10;
constexpr uint32_t BATCH_LAYOUT_TEX_COORD = 0x80;
constexpr uint32_t BATCH_LAYOUT_RADIUS = 0x800;
constexpr uint32_t BATCH_LAYOUT_UVEC = 0x1000;
constexpr uint32_t BATCH_LAYOUT_MOTION = 0x4000;

// The layout flags of a batch on the installed renderer, and the layout they describe.
uint32_t batching_layout_flags(const batch_info& info);
vertex_layout batching_layout_from_flags(uint32_t flags);

// A quad of four world-space vertices; the far edge (vertices 2 and 3) is drawn taper times as wide
// by the shader, for perspective-correct trapezoids.
void batching_add_quad(int texture, vertex verts[4], float taper = 1.0f);
// A sprite of the radius facing the view at the point, moved depth towards the eye.
void batching_add_bitmap(int texture, vertex* pnt, float radius, float alpha = 1.0f, float depth = 0.0f);
// The same as a soft particle where the renderer can draw them; orient is not used.
void batching_add_volume_bitmap(int texture, vertex* pnt, int orient, float radius, float alpha = 1.0f,
	float depth = 0.0f);
// The same turned by angle (radians) about the view direction.
void batching_add_volume_bitmap_rotated(int texture, vertex* pnt, float angle, float radius, float alpha = 1.0f,
	float depth = 0.0f);
// A rectangle of half extents width x height in the right/up plane of the orientation at pos.
void batching_add_polygon(int texture, const vec3d* pos, const matrix* orient, float width, float height,
	float alpha = 1.0f);
// A beam from start to end, width to each side, turned to face the eye at each end.
void batching_add_beam(int texture, const vec3d* start, const vec3d* end, float width, float intensity = 1.0f);
// The same into the distortion pass; nothing where the renderer has no distortion.
void batching_add_beam_distortion(int texture, const vec3d* start, const vec3d* end, float width,
	float intensity = 1.0f, float offset = 0.0f);
// A line from p0 to p1 that is width_start wide at p0 and width_end at p1, in the colour; opaque
// unless blended.
void batching_add_laser(const color* c, const vec3d* p0, const vec3d* p1, float width_start, float width_end,
	bool blended = true);

// The batch of that texture and kind, made empty when it does not exist yet.
primitive_batch* batching_find_batch(int texture, int mat_type, int thruster = 0);

// Uploads and draws the batches of the frame: every kind but distortion, or with
// render_distortions only the distortion batches. Drawn batches are emptied.
void batching_render_all(bool render_distortions = false);
// Draws the items of one buffer by kind, then forgets them.
void batching_render_batch_buffer(primitive_batch_buffer* buffer);
// Frees the staging copies of every buffer.
void batching_free_buffers();
// Forgets every batch and buffer (deleting the buffers' GPU storage) and the laser texture. The
// program keeps them for its whole run; tests start clean with this.
void batching_reset();
