#pragma once
// The renderer-independent graphics layer: the screen record through which the rest of the program
// reaches the renderer, colours and pixel formats, screen metrics with the resize modes of 2D
// coordinates, and the screen's active state.

#include "globalincs/types.h"
#include "graphics/material.h"
#include "graphics/shader_types.h"
#include "graphics/util/uniform_block_type.h"
#include "math/vecmat.h"
#include "osapi/osapi.h"
#include "utils/id.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct json_t;

// Owned by the bitmap manager and the model code; the renderer only passes them on.
struct bitmap;
struct bitmap_slot;
struct indexed_vertex_source;
struct vertex_buffer;

struct vertex;

// The kinds of vertex component a layout can hold; each is also the component's bit in the layout's
// mask. Both renderers bind each kind to the shader input named beside it.
namespace vertex_format {
enum : int {
	POSITION4 = 0,      // 4 floats, "vertPosition"
	POSITION3 = 1,      // 3 floats, "vertPosition"
	SCREEN_POS = 2,     // 2 floats, "vertPosition"
	COLOR3 = 3,         // 3 unsigned bytes, normalised, "vertColor"
	COLOR4 = 4,         // 4 unsigned bytes, normalised, "vertColor"
	COLOR4F = 5,        // 4 floats, "vertColor"
	TEX_COORD2 = 6,     // 2 floats, "vertTexCoord"
	TEX_COORD4 = 7,     // 4 floats, "vertTexCoord"
	NORMAL = 8,         // 3 floats, "vertNormal"
	TANGENT = 9,        // 4 floats, w = handedness, "vertTangent"
	MODEL_ID = 10,      // 1 float, "vertModelID"
	RADIUS = 11,        // 1 float, "vertRadius"
	UVEC = 12,          // 3 floats, a particle's up vector, "vertUvec"
	MATRIX4 = 13,       // 16 floats as four rows of 4, "vertModelMatrix"
	MOTION_VECTOR = 14, // 4 floats, "vertMotion"
	NUM_KINDS = 15
};
} // namespace vertex_format

struct vertex_component {
	int format = 0;
	// Bytes from one vertex to the next, and of this component inside a vertex.
	size_t stride = 0;
	size_t offset = 0;
	// 0 = per vertex.
	size_t divisor = 0;
	size_t buffer_number = 0;
};

// How the vertices of a buffer are laid out: which components, where and with what stride. Every
// draw operation takes one; the back ends cache their per-layout objects by its hash.
class vertex_layout {
  public:
	// The first definition of a kind wins; all components share one stride.
	void add_vertex_component(int format, size_t stride, size_t offset);

	size_t get_num_vertex_components() const { return m_components.size(); }
	const vertex_component* get_vertex_component(size_t index) const { return &m_components[index]; }
	bool resident_vertex_format(int format) const;
	uint32_t get_component_mask() const { return m_component_mask; }
	// The stride of a buffer's vertices; 0 for a buffer no component uses.
	size_t get_vertex_stride(size_t buffer_number = 0) const;

	size_t hash() const;
	// Divisors and buffer numbers do not take part.
	bool operator==(const vertex_layout& other) const;
	bool operator!=(const vertex_layout& other) const { return !(*this == other); }

  private:
	ZRK_vector<vertex_component> m_components;
	uint32_t m_component_mask = 0;
	ZRK_unordered_map<size_t, size_t> m_vertex_stride;
};

namespace std {
template <>
struct hash<vertex_layout> {
	size_t operator()(const vertex_layout& layout) const { return layout.hash(); }
};
} // namespace std

// A tangent and the sign of the bitangent (+1 or -1).
struct tangent_frame {
	vec3d tangent;
	float handedness = 1.0f;
};

// The triangle soup that model loading builds from a model's polygons, three vertices a triangle,
// before its vertex and index buffers are made. The arrays hold `capacity` entries; tangents exist
// only while normal maps are in use.
struct poly_vertex_list {
	poly_vertex_list() = default;
	poly_vertex_list(const poly_vertex_list& other);
	poly_vertex_list& operator=(const poly_vertex_list& other);
	~poly_vertex_list();

	int vertex_count = 0;
	vertex* vertices = nullptr;
	vec3d* normals = nullptr;
	tangent_frame* tangents = nullptr;
	int* submodel_numbers = nullptr;
	unsigned int* sorted_indices = nullptr;
	int capacity = 0;

	// Room for size vertices. A larger size replaces the arrays and empties the list; a size that
	// fits changes nothing.
	void allocate(int size);
	// A tangent frame per vertex from each triangle's positions and texture coordinates.
	void calculate_tangents();
	// Folds equal vertices together, keeping the first of each in its place, and appends the kept
	// vertices' indices from before the folding to vertex_list.
	void make_index_buffer(ZRK_vector<int>& vertex_list);
	// The index of the first vertex of this (sorted) list equal to vertex i of other; -1 when none.
	int find_index(const poly_vertex_list& other, int i) const;
	// The index of the first vertex equal to vertex i; -1 when none.
	int find_first_vertex(int i) const;

  private:
	void release();
	void sort_indices();
};

// Filled by gr_get_memory_stats: the GPU heaps, locked bitmaps and what the renderer reports.
struct gr_memory_stats {
	bool heaps_valid = false;
	size_t vertex_heap_used = 0;
	size_t vertex_heap_size = 0;
	size_t index_heap_used = 0;
	size_t index_heap_size = 0;
	bool bitmaps_valid = false;
	size_t bitmaps_locked_bytes = 0;
	// The renderer's totals.
	bool gpu_valid = false;
	size_t gpu_texture_bytes = 0;
	size_t gpu_geometry_bytes = 0;
	size_t gpu_render_target_bytes = 0;
};

// Filled by gr_get_debug_stats: the uniform ring's sizes, then the renderer's counters of the
// running frame.
struct gr_debug_stats {
	bool uniform_valid = false;
	size_t uniform_segment_size = 0;
	size_t uniform_total_size = 0;
	bool renderer_valid = false;
	size_t draws = 0;
	size_t indexed_draws = 0;
	size_t vertices = 0;
	size_t indices = 0;
	size_t material_applications = 0;
	size_t material_failures = 0;
	size_t draws_without_pipeline = 0;
	size_t draws_with_invalid_shader = 0;
	size_t texture_uploads = 0;
	size_t descriptor_sets = 0;
	size_t descriptor_writes = 0;
	size_t pipelines = 0;
};

// The installed renderer; None until one is chosen.
enum class GraphicsAPI : ubyte { None = 0, Stub = 1, OpenGL = 2, Vulkan = 3 };

// Renderer features a caller may ask for; the numbers are those that mods name in their lists of
// required features. 18 has no name.
enum class gr_capability : int {
	CAPABILITY_ENVIRONMENT_MAP = 0,
	CAPABILITY_NORMAL_MAP = 1,
	CAPABILITY_HEIGHT_MAP = 2,
	CAPABILITY_SOFT_PARTICLES = 3,
	CAPABILITY_DISTORTION = 4,
	CAPABILITY_POST_PROCESSING = 5,
	CAPABILITY_DEFERRED_LIGHTING = 6,
	CAPABILITY_SHADOWS = 7,
	CAPABILITY_THICK_OUTLINE = 8,
	CAPABILITY_BATCHED_SUBMODELS = 9,
	CAPABILITY_TIMESTAMP_QUERY = 10,
	CAPABILITY_SEPARATE_BLEND_FUNCTIONS = 11,
	CAPABILITY_PERSISTENT_BUFFER_MAPPING = 12,
	CAPABILITY_BPTC = 13,
	CAPABILITY_S3TC = 14,
	CAPABILITY_LARGE_SHADER = 15,
	CAPABILITY_INSTANCED_RENDERING = 16,
	CAPABILITY_FAST_SHADOWS = 17,
	CAPABILITY_RAYTRACED_SHADOWS = 19,
	CAPABILITY_SHADOW_CONTACT_HARDENING = 20,
	CAPABILITY_FSR = 21,
};

// The name mods write for the capability in their required-feature lists; "Invalid Capability" for
// 18 and for any value outside the table.
const char* gr_capability_name(gr_capability capability);

// Values a renderer reports through get_property.
enum class gr_property : int {
	UNIFORM_BUFFER_OFFSET_ALIGNMENT = 0, // int, bytes
	UNIFORM_BUFFER_MAX_SIZE = 1,         // int, bytes of the largest uniform block
	MAX_ANISOTROPY = 2,                  // float, the largest anisotropic filtering level
};

struct gr_buffer_handle_tag {};
// A GPU buffer of the installed renderer; -1 is no buffer.
using gr_buffer_handle = util::ID<gr_buffer_handle_tag, int, -1>;

enum class BufferType : int { Vertex = 0, Index = 1, Uniform = 2 };

enum class BufferUsageHint : int {
	Static = 0,
	Dynamic = 1,
	Streaming = 2,
	// The buffer stays mapped; map_buffer gives its address.
	PersistentMapping = 3,
};

enum primitive_type : int {
	PRIM_TYPE_POINTS = 0,
	PRIM_TYPE_LINES = 1,
	PRIM_TYPE_LINESTRIP = 2,
	PRIM_TYPE_TRIS = 3,
	PRIM_TYPE_TRISTRIP = 4,
	PRIM_TYPE_TRIFAN = 5,
};

enum class QueryType : int { Timestamp = 0 };

// An RGBA colour as 2D drawing uses it. Records are copied whole.
struct color {
	// 1 for a translucent colour made by gr_init_alpha_color.
	int is_alpha_color = 0;
	// A shared alpha colour; -1 = none.
	int alpha_color_index = 0;
	// COLOR_MAGIC once one of the initialisers filled the record.
	uint32_t magic = 0;
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	ubyte alpha = 0;
	// AC_TYPE_NONE for opaque colours; translucent ones carry the kind their maker passes.
	ubyte blend_type = 0;
	// For 8-bit targets; 0 from the initialisers.
	ubyte palette_value = 0;
};

constexpr uint32_t COLOR_MAGIC = 0xAC01;
constexpr ubyte AC_TYPE_NONE = 0;
constexpr ubyte AC_TYPE_BLEND = 1;

// The tint gr_tint_rect fills with: its red, green, blue and alpha bytes.
struct screen_tint {
	ubyte red = 0;
	ubyte green = 0;
	ubyte blue = 0;
	ubyte alpha = 0;
};

// The full-screen geometry, saved so that it can be restored after temporary changes.
struct screen_geometry {
	int max_w = 0;
	int max_h = 0;
	int base_w = 0;
	int base_h = 0;
	int base_zoomed_w = 0;
	int base_zoomed_h = 0;
	int center_w = 0;
	int center_h = 0;
	int center_offset_x = 0;
	int center_offset_y = 0;
};

// The screen record: the output's geometry and drawing state, then the renderer's operations. A
// renderer's installer assigns the operations by name; everyone else calls them through gr_screen.
// Calling an operation that no installer assigned throws std::bad_function_call.
struct screen {
	// Output size in pixels.
	int max_w = 0;
	int max_h = 0;
	// Output size in base-resolution units (the pixel size unless nonstandard_size).
	int base_w = 0;
	int base_h = 0;
	// Size in base units after the menu zoom.
	int base_zoomed_w = 0;
	int base_zoomed_h = 0;
	// The centred area that has the centre aspect ratio, and its offset inside the output.
	int center_w = 0;
	int center_h = 0;
	int center_offset_x = 0;
	int center_offset_y = 0;
	screen_geometry saved_geometry;

	// Base resolution class: 0 = 640x480, 1 = 1024x768.
	int res = 0;
	GraphicsAPI mode = GraphicsAPI::None;
	// Pixel aspect factor; the projection uses clip width * aspect / clip height.
	float aspect = 0.0f;
	float clip_aspect = 0.0f;
	int bits_per_pixel = 0;
	int bytes_per_pixel = 0;

	// Clip origin, in pixels and in base units.
	int offset_x = 0;
	int offset_y = 0;
	int offset_x_unscaled = 0;
	int offset_y_unscaled = 0;
	int clip_width = 0;
	int clip_height = 0;
	int clip_width_unscaled = 0;
	int clip_height_unscaled = 0;
	float clip_center_x = 0.0f;
	float clip_center_y = 0.0f;
	// Clip edges relative to the clip origin, inclusive.
	int clip_left = 0;
	int clip_right = 0;
	int clip_top = 0;
	int clip_bottom = 0;
	int clip_left_unscaled = 0;
	int clip_right_unscaled = 0;
	int clip_top_unscaled = 0;
	int clip_bottom_unscaled = 0;

	int current_bitmap_blend_mode = 0;
	int current_blit_mode = 0;
	// Bitmap handle the 2D bitmap calls draw.
	int current_bitmap = 0;
	color current_color;
	// What clear fills with.
	color current_clear_color;
	screen_tint current_tint;
	// Alpha of the current bitmap, 0 to 1.
	float current_alpha = 0.0f;
	// The output is not exactly one of the base resolutions, so 2D coordinates are scaled.
	bool nonstandard_size = false;
	// Bitmap handles of render targets; -1 = the screen, or none.
	int current_render_target = 0;
	int render_target_face = 0;
	int envmap_render_target = 0;
	int irrmap_render_target = -1;
	float line_width = 0.0f;

	// The renderer's operations, in the order the renderers rely on.
	std::function<void()> flip;
	std::function<void()> setup_frame;
	std::function<void(int x, int y, int w, int h, int resize_mode)> set_clip;
	std::function<void()> reset_clip;
	std::function<void()> clear;
	std::function<void(const char* filename)> print_screen;
	std::function<ZRK_string()> screen_as_data_url;
	std::function<void(const char* filename)> dump_envmap;
	std::function<void()> calculate_irrmap;
	std::function<int()> zbuffer_get;
	std::function<int(int mode)> zbuffer_set;
	std::function<void(int use)> zbuffer_clear;
	std::function<int(int mode)> stencil_set;
	std::function<void()> stencil_clear;
	std::function<int(int mode, float alpha)> set_alpha_threshold;
	std::function<int()> save_screen;
	std::function<void(int bitmap)> restore_screen;
	std::function<void(int bitmap)> free_screen;
	std::function<void(int front, int w, int h, ubyte* data)> get_region;
	std::function<int(int cull)> set_cull;
	std::function<int(int mode)> set_color_buffer;
	std::function<int(int bitmap, int is_aabitmap)> preload;
	std::function<void(int r, int g, int b)> set_clear_color;
	std::function<void(bitmap_slot* slot, bool release)> bm_free_data;
	std::function<void(bitmap_slot* slot)> bm_create;
	std::function<void(bitmap_slot* slot)> bm_init;
	std::function<void()> begin_texture_page_in;
	std::function<void()> end_texture_page_in;
	std::function<bool(int handle, bitmap* bmp)> bm_data;
	std::function<int(int handle, int* w, int* h, int* bpp, int* mm_lvl, int flags)> bm_make_render_target;
	std::function<int(int handle, int face)> bm_set_render_target;
	std::function<void(int mode)> set_texture_addressing;
	std::function<gr_buffer_handle(BufferType type, BufferUsageHint usage, bool raytracing_input)> create_buffer;
	std::function<void(gr_buffer_handle handle)> delete_buffer;
	std::function<void(int model_num)> model_loaded = [](int) {};
	std::function<void(int model_num)> model_unloaded = [](int) {};
	std::function<void(gr_buffer_handle handle, size_t size, const void* data)> update_buffer_data;
	std::function<void(gr_buffer_handle handle, size_t offset, size_t size, const void* data)>
		update_buffer_data_offset;
	std::function<void*(gr_buffer_handle handle)> map_buffer;
	std::function<void(gr_buffer_handle handle, size_t offset, size_t size)> flush_mapped_buffer;
	std::function<void(void* data, size_t size)> update_transform_buffer;
	std::function<void(const char* name, int value, const vec3d* rgb)> post_process_set_effect;
	std::function<void()> post_process_set_defaults;
	std::function<void()> post_process_begin;
	std::function<void()> post_process_end;
	std::function<void()> post_process_save_zbuffer;
	std::function<void()> post_process_restore_zbuffer;
	std::function<void(bool clear_non_color_buffers)> deferred_lighting_begin;
	std::function<void()> deferred_lighting_msaa;
	std::function<void()> deferred_lighting_end;
	std::function<void()> deferred_lighting_finish;
	std::function<void()> scene_texture_begin;
	std::function<void()> scene_texture_end;
	std::function<void()> copy_effect_texture;
	std::function<void(int bias)> set_depth_bias;
	std::function<void(int mode)> set_fill_mode;
	std::function<void(float width)> set_line_width;
	std::function<void(material* mat, float radius)> sphere;
	std::function<int(shader_type type, unsigned int flags)> find_or_compile_shader;
	std::function<void(const std::function<void(size_t done, size_t total)>& progress)> recompile_all_shaders;
	std::function<void()> clear_states;
	std::function<void(int bitmap, int bpp, const ubyte* data, int width, int height)> update_texture;
	std::function<ubyte*(int bitmap, int* width, int* height)> get_bitmap_from_texture;
	std::function<void(matrix4* light_matrix, const matrix* eye_orient, vec3d* eye_pos, bool flag)>
		shadow_map_start;
	std::function<void()> shadow_map_end;
	std::function<void()> start_decal_pass;
	std::function<void()> stop_decal_pass;
	std::function<void(model_material* mat, indexed_vertex_source* vert_source, vertex_buffer* bufferp, size_t texi)>
		render_model;
	std::function<void(gr_buffer_handle transforms, size_t, size_t, vertex_buffer* bufferp,
		indexed_vertex_source* vert_source, size_t texi)>
		render_instanced_model;
	std::function<void(shield_material* mat, primitive_type prim_type, vertex_layout* layout,
		gr_buffer_handle buffer, int n_verts)>
		render_shield_impact;
	std::function<void(material* mat, primitive_type prim_type, vertex_layout* layout, int offset, int n_verts,
		gr_buffer_handle buffer, size_t buffer_offset)>
		render_primitives;
	std::function<void(particle_material* mat, primitive_type prim_type, vertex_layout* layout, int offset,
		int n_verts, gr_buffer_handle buffer)>
		render_primitives_particle;
	std::function<void(distortion_material* mat, primitive_type prim_type, vertex_layout* layout, int offset,
		int n_verts, gr_buffer_handle buffer)>
		render_primitives_distortion;
	std::function<void(movie_material* mat, primitive_type prim_type, vertex_layout* layout, int n_verts,
		gr_buffer_handle buffer, size_t buffer_offset)>
		render_movie;
	std::function<void(batched_bitmap_material* mat, primitive_type prim_type, vertex_layout* layout, int offset,
		int n_verts, gr_buffer_handle buffer)>
		render_primitives_batched;
	std::function<void(nanovg_material* mat, primitive_type prim_type, vertex_layout* layout, int offset,
		int n_verts, gr_buffer_handle buffer)>
		render_nanovg;
	std::function<void(decal_material* mat, primitive_type prim_type, vertex_layout* layout, int num_elements,
		const indexed_vertex_source& buffers, const gr_buffer_handle& instances, int num_instances)>
		render_decals;
	// A plain function pointer, not a std::function.
	void (*render_rocket_primitives)(material* mat, primitive_type prim_type, vertex_layout* layout,
		int n_indices, gr_buffer_handle vertices, gr_buffer_handle indices) = nullptr;
	std::function<bool(gr_capability capability)> is_capable;
	std::function<bool(gr_property property, void* dest)> get_property;
	std::function<void(const char* name)> push_debug_group;
	std::function<void()> pop_debug_group;
	std::function<void(gr_debug_stats& stats)> get_debug_stats = [](gr_debug_stats&) {};
	std::function<void(gr_memory_stats& stats)> get_memory_stats = [](gr_memory_stats&) {};
	std::function<int()> create_query_object;
	std::function<void(int obj, QueryType type)> query_value;
	std::function<bool(int obj)> query_value_available;
	std::function<uint64_t(int obj)> get_query_value;
	std::function<void(int obj)> delete_query_object;
	// A plain function pointer, not a std::function. An empty result where windows cannot be made.
	std::unique_ptr<os::Viewport> (*create_viewport)(const os::ViewportProperties& props) = nullptr;
	std::function<void(os::Viewport* view)> use_viewport;
	std::function<void(uniform_block_type bind_point, size_t offset, size_t size, gr_buffer_handle buffer)>
		bind_uniform_buffer;
	std::function<void*()> sync_fence;
	std::function<bool(void* fence, uint64_t timeout_ns)> sync_wait;
	std::function<void(void* fence)> sync_delete;
	std::function<void(int x, int y, int w, int h)> set_viewport;
	std::function<bool(int bitmap)> start_screen_layer;
	std::function<void()> end_screen_layer;
	std::function<void(bool suppress)> suppress_environment_lighting;
	std::function<void()> imgui_new_frame;
	std::function<void()> imgui_render_draw_data;
	std::function<ZRK_vector<const char*>()> openxr_get_extensions;
	std::function<bool()> openxr_test_capabilities;
	std::function<bool()> openxr_create_session;
	std::function<int64_t(const ZRK_vector<int64_t>& offered)> openxr_get_swapchain_format;
	std::function<bool()> openxr_acquire_swapchain_buffers;
	std::function<bool()> openxr_flip;
};

// Built before any other code runs; a renderer switch assigns a freshly constructed record over it
// (gr_screen = screen()) before the chosen renderer's installer runs.
extern screen gr_screen;

// Set while the graphics layer is initialised.
extern bool gr_initialised;

// Nearest and farthest distance (world units) at which anything is drawn; the game settings table
// may change them before the renderer starts.
extern float Min_draw_distance;
extern float Max_draw_distance;

// Thin wrappers: each forwards its arguments unchanged to the installed renderer's operation of the
// same purpose and returns its result.
inline void gr_set_clip(int x, int y, int w, int h, int resize_mode)
{
	gr_screen.set_clip(x, y, w, h, resize_mode);
}
inline void gr_reset_clip()
{
	gr_screen.reset_clip();
}
inline void gr_clear()
{
	gr_screen.clear();
}
inline int gr_zbuffer_get()
{
	return gr_screen.zbuffer_get();
}
inline int gr_zbuffer_set(int mode)
{
	return gr_screen.zbuffer_set(mode);
}
inline void gr_zbuffer_clear(int use)
{
	gr_screen.zbuffer_clear(use);
}
inline int gr_stencil_set(int mode)
{
	return gr_screen.stencil_set(mode);
}
inline void gr_stencil_clear()
{
	gr_screen.stencil_clear();
}
inline int gr_set_cull(int cull)
{
	return gr_screen.set_cull(cull);
}
inline void gr_set_line_width(float width)
{
	gr_screen.set_line_width(width);
}
inline gr_buffer_handle gr_create_buffer(BufferType type, BufferUsageHint usage, bool raytracing_input = false)
{
	return gr_screen.create_buffer(type, usage, raytracing_input);
}
inline void gr_delete_buffer(gr_buffer_handle handle)
{
	gr_screen.delete_buffer(handle);
}
inline void gr_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data)
{
	gr_screen.update_buffer_data(handle, size, data);
}
inline void gr_update_buffer_data_offset(gr_buffer_handle handle, size_t offset, size_t size, const void* data)
{
	gr_screen.update_buffer_data_offset(handle, offset, size, data);
}
inline void* gr_map_buffer(gr_buffer_handle handle)
{
	return gr_screen.map_buffer(handle);
}
inline void gr_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size)
{
	gr_screen.flush_mapped_buffer(handle, offset, size);
}
inline int gr_create_query_object()
{
	return gr_screen.create_query_object();
}
inline void gr_query_value(int obj, QueryType type)
{
	gr_screen.query_value(obj, type);
}
inline bool gr_query_value_available(int obj)
{
	return gr_screen.query_value_available(obj);
}
inline uint64_t gr_get_query_value(int obj)
{
	return gr_screen.get_query_value(obj);
}
inline void gr_delete_query_object(int obj)
{
	gr_screen.delete_query_object(obj);
}
inline void* gr_sync_fence()
{
	return gr_screen.sync_fence();
}
inline bool gr_sync_wait(void* fence, uint64_t timeout_ns)
{
	return gr_screen.sync_wait(fence, timeout_ns);
}
inline void gr_sync_delete(void* fence)
{
	gr_screen.sync_delete(fence);
}
inline bool gr_is_capable(gr_capability capability)
{
	return gr_screen.is_capable(capability);
}
inline bool gr_get_property(gr_property property, void* dest)
{
	return gr_screen.get_property(property, dest);
}

// Named groups of renderer work for graphics debugging tools; no visible effect otherwise.
inline void gr_debug_group_begin(const char* name)
{
	gr_screen.push_debug_group(name);
}
inline void gr_debug_group_end()
{
	gr_screen.pop_debug_group();
}

namespace graphics {
// Opens a debug group for the lifetime of the object, so that every way out of a scope closes it.
class DebugScope {
  public:
	explicit DebugScope(const char* name) { gr_screen.push_debug_group(name); }
	~DebugScope() { gr_screen.pop_debug_group(); }
	DebugScope(const DebugScope&) = delete;
	DebugScope& operator=(const DebugScope&) = delete;
};
} // namespace graphics

// Post-process anti-aliasing ("Graphics.AAMode"): none, FXAA in three qualities, SMAA in four.
enum class AntiAliasMode {
	None = 0,
	FXAA_Low = 1,
	FXAA_Medium = 2,
	FXAA_High = 3,
	SMAA_Low = 4,
	SMAA_Medium = 5,
	SMAA_High = 6,
	SMAA_Ultra = 7,
};

// Effects drawn through a copy of the framebuffer ("Graphics.FramebufferEffects"), one bit each.
enum class FramebufferEffects { Thrusters = 0, Shockwaves = 1, NUM_VALUES };

// A screen or headset resolution in pixels ("Graphics.Resolution", "Graphics.ResolutionVR").
struct ResolutionInfo {
	int width = 0;
	int height = 0;

	bool operator==(const ResolutionInfo& other) const { return width == other.width && height == other.height; }
	bool operator!=(const ResolutionInfo& other) const { return !(*this == other); }
};

// The stored form of a resolution option, {"width": w, "height": h}, and its display "WxH". Reading
// throws json_exception unless both members are integers.
json_t* gr_resolution_to_json(const ResolutionInfo& resolution);
ResolutionInfo gr_resolution_from_json(json_t* value);
ZRK_string gr_resolution_display(const ResolutionInfo& resolution);

// The window-mode user option ("Graphics.WindowMode"), an os::ViewportState value.
extern int Gr_window_mode;

// How 2D coordinates are mapped to the output: written for a 640x480 or 1024x768 base, they are
// stretched over the whole output (FULL), over the centred area (FULL_CENTER), or kept 4:3 inside the
// centred area (MENU, MENU_ZOOMED with the zoomed scale's offsets, MENU_NO_OFFSET for sizes).
constexpr int GR_RESIZE_NONE = 0;
constexpr int GR_RESIZE_FULL = 1;
constexpr int GR_RESIZE_FULL_CENTER = 2;
constexpr int GR_RESIZE_MENU = 3;
constexpr int GR_RESIZE_MENU_ZOOMED = 4;
constexpr int GR_RESIZE_MENU_NO_OFFSET = 5;

// The scale state of 2D coordinates beside gr_screen: output size / base size, centred-area size /
// base size, the aspect-keeping menu factors and their offsets (pixels).
extern float full_scale_x;
extern float full_scale_y;
extern float center_scale_x;
extern float center_scale_y;
extern float menu_scale_x;
extern float menu_scale_y;
extern float menu_offset_x;
extern float menu_offset_y;
extern float zoomed_menu_offset_x;
extern float zoomed_menu_offset_y;

// The output window's pixel size when it differs from the render size ("-window_res", VR mode).
extern ushort window_res_width;
extern ushort window_res_height;
extern bool window_res_set;

// Sets the geometry, resolution class and scale state for a w x h output whose centred area has the
// given aspect ratio, and saves the scale state for gr_reset_screen_scale.
void gr_setup_screen_geometry(int w, int h, float center_aspect);

// A new output size (window resized, a viewport adopted, an editor view about to draw).
void gr_set_screen_size(int w, int h);

// Draws as if the screen were w x h (optionally zoomed to zoom_w x zoom_h) until the next reset.
void gr_set_screen_scale(int w, int h, int zoom_w = -1, int zoom_h = -1, int max_w = gr_screen.max_w,
	int max_h = gr_screen.max_h, int center_w = gr_screen.center_w, int center_h = gr_screen.center_h,
	bool force_stretch = false);
void gr_reset_screen_scale();

// Base coordinates to pixels by the resize mode; null pointers are skipped. False, with nothing
// changed, for GR_RESIZE_NONE and whenever no scaling applies.
bool gr_resize_screen_pos(int* x, int* y, int* w, int* h, int resize_mode);
// The same in floats, without rounding.
bool gr_resize_screen_pos_float(float* x, float* y, float* w, float* h, int resize_mode);
// Pixels back to base coordinates; the integer form converts x and y only.
bool gr_restore_base_pos_float(float* x, float* y, float* w, float* h, int resize_mode);
bool gr_restore_base_pos(int* x, int* y, int* w, int* h, int resize_mode);

// Whether the size is large enough for the high-resolution interface art.
bool gr_is_hi_res(int w, int h);

void gr_set_window_res(ushort w, ushort h);
// Between window and render coordinates while a window size is set; unchanged otherwise.
void gr_render_to_window_coords(float* x, float* y);
void gr_window_to_render_coords(float* x, float* y);

// Whether the program's window is a window rather than exclusive full screen.
bool gr_is_windowed();

// Marks the screen active or inactive and, once graphics run, shows or minimises the main window.
void gr_set_screen_active(bool active);
bool gr_screen_is_active();

// Fills the record; each component is clamped to 0..255.
void gr_init_alpha_color(color* clr, int r, int g, int b, int alpha, int type = AC_TYPE_BLEND);
// An opaque colour without blending: alpha 255.
void gr_init_color(color* clr, int r, int g, int b);
// The current drawing colour; each component must be 0..255.
void gr_set_color(int r, int g, int b);
// Copies the whole record into the current colour: the engine's, or the scripting context's own
// while a script draws in it.
void gr_set_color_record(const color* clr);

// Screen bitmaps (2d_bitmap.cpp). The bitmap that the bitmap calls draw, how it blends (0 none, 1
// filtered: additive unless it has its own alpha channel) and its alpha, 0 to 1.
void gr_set_bitmap(int bitmap, int blend_mode = 0, int blit_mode = 0, float alpha = 1.0f);
// The current bitmap with its top-left corner at (x, y); mirror flips it left to right.
void gr_bitmap(int x, int y, int resize_mode = GR_RESIZE_FULL, bool mirror = false, float scale = 1.0f);
// The texture rectangle (u0, v0)-(u1, v1) of the current bitmap stretched over x, y, w, h.
void gr_bitmap_uv(int x, int y, int w, int h, float u0, float v0, float u1, float v1,
	int resize_mode = GR_RESIZE_FULL);
// A band two pixels wide through the screen points (x and y of each) in the current colour.
void gr_line_strip(const ZRK_vector<vec3d>& points);

// One channel of a packed pixel: its width, position, the factor that expands it to 8 bits and its
// bits in place.
struct pixel_channel {
	int bits = 0;
	int shift = 0;
	int scale = 0;
	int mask = 0;
};

struct pixel_format {
	pixel_channel red;
	pixel_channel green;
	pixel_channel blue;
	pixel_channel alpha;
};

// The screen's format (16 or 32 bits), textures' 1-5-5-5 and alpha textures' 4-4-4-4.
extern pixel_format Gr_screen_format;
extern pixel_format Gr_texture_format;
extern pixel_format Gr_alpha_texture_format;

// Sets the screen format for 16 or 32 bits per pixel (other values are a programming error and leave
// it alone), then the two texture formats.
void gr_set_pixel_formats(int bpp);

// Start and stop (2d_init.cpp). gr_init decides the output size and renderer from the settings
// store, the user options and the command line, installs and starts the renderer, then brings up the
// bitmap manager, window icon, cursor, path renderer, GPU heaps, default colours, gamma and the
// headset session; false when the renderer does not start. It takes over the platform's graphics
// operations. gr_close takes down the headset session, GPU heaps, uniform buffers, fonts, renderer
// lights, path renderer, bitmaps and renderer in that order; nothing when graphics are not running.
bool gr_init(std::unique_ptr<os::GraphicsOperations>&& graphics_ops);
void gr_close();
// Sets the screen geometry, depth and pixel formats, then starts the back end of the installed mode.
bool gr_init_renderer(std::unique_ptr<os::GraphicsOperations>&& graphics_ops, GraphicsAPI mode, int width, int height,
	int depth, float center_aspect);
// A fresh screen record with the operations of the renderer for mode (gr_install_backend); returns
// the mode actually installed, None after the fatal error for an invalid mode.
GraphicsAPI gr_set_graphics_api(GraphicsAPI mode);
// The one place where a renderer's operations are chosen: installs the back end of api and returns
// the API that now runs. A back end this program does not have yet is replaced by the stub renderer,
// with a log line saying so, so that everything above the renderer still starts.
GraphicsAPI gr_install_backend(GraphicsAPI api);
// Stores the gamma value unless the stub renderer runs; returns it.
float gr_set_gamma(float gamma);
// Sets the game settings' "$Window icon:" bitmap as the main window's icon; nothing without a
// native window (the editor's viewports have none).
void gr_load_window_icon();

// Ends a frame (2d_flip.cpp): the work posted to the frame executor, the "On Frame" scripts (not
// while a popup runs, nor during a mission's game play, whose loop runs them), the purge of the
// interface model instances, the debug overlay, the per-frame resets (immediate buffer, matrix
// uniforms, clip, mouse deltas, uniform buffers), a pending screenshot, then the headset's
// presentation or flip and setup_frame.
void gr_flip();

// The file name of a screenshot that the next gr_flip takes (print_screen); empty when none is
// asked for.
extern ZRK_string Gr_pending_screenshot;

// The debug overlay's frame: opened once per frame when the renderer and the overlay library are
// ready; closed by gr_imgui_end_frame (which with trace first ends the trace frame) or gr_flip.
void gr_imgui_new_frame();
void gr_imgui_end_frame(bool trace);
bool gr_imgui_frame_open();

// ---------------------------------------------------------------------------------------------
// GPU heaps, uniform buffers and renderer statistics

namespace graphics {
namespace util {
class GPUMemoryHeap;
class UniformBuffer;
class UniformBufferManager;
} // namespace util
} // namespace graphics

// The two heaps that hold every model's geometry, one GPU buffer each.
enum class GpuHeap : int { ModelVertex = 0, ModelIndex = 1, NUM_VALUES = 2 };

// Both heaps, replacing any earlier ones; none with the stub renderer.
void gr_create_gpu_heaps();
// Deletes the heaps' buffers and copies; harmless when there are none.
void gr_destroy_gpu_heaps();
// The heap of that kind; null when the heaps do not exist or for NUM_VALUES (an assertion).
graphics::util::GPUMemoryHeap* gr_get_gpu_heap(GpuHeap heap_type);
// Places size bytes of data in the heap: their offset and the heap's buffer come back. Without
// heaps (the stub renderer) the offset is 0 and the buffer invalid.
void gr_heap_allocate(GpuHeap heap_type, size_t size, const void* data, size_t& offset_out,
	gr_buffer_handle& handle_out);
// Frees the range that starts at the offset; any other offset is an assertion.
void gr_heap_deallocate(GpuHeap heap_type, size_t offset);

// The uniform buffer manager of a real renderer (none with the stub), replacing any earlier one.
void gr_init_uniform_buffer_manager();
void gr_shutdown_uniform_buffer_manager();
// A slice of the current frame's uniform memory; an empty slice while there is no manager.
graphics::util::UniformBuffer gr_get_uniform_buffer(
	uniform_block_type type, size_t num_elements, size_t element_size_override = 0);
// The manager's end of frame (gr_flip).
void gr_reset_uniform_buffers();
// The manager; null with the stub renderer or before a renderer starts.
graphics::util::UniformBufferManager* gr_get_uniform_buffer_manager();

// Whether gr_get_debug_stats collects anything (the debug overlay's renderer statistics); off at start.
extern bool Gr_renderer_stats_enabled;

void gr_get_memory_stats(gr_memory_stats& stats);
void gr_get_debug_stats(gr_debug_stats& stats);

// ---------------------------------------------------------------------------------------------
// Strings (2d_string.cpp), drawn in the active colour and the current font

struct cfnt_font;
namespace font {
class HCFont;
}

// The text at (x, y) in base coordinates of the resize mode; length -1 draws up to the NUL, and a
// length never reads past the NUL. Nothing is drawn without a valid current font.
void gr_string(float x, float y, const char* text, int resize_mode = GR_RESIZE_FULL, float scale = 1.0f,
	int length = -1);
// The bytes from text up to text_end (or a NUL) as glyphs of the bitmap font record; font_object
// gives the tab width and the scaling behaviour (null: neither).
void gr_string_cfnt(float x, float y, const char* text, const char* text_end, cfnt_font* font_data,
	const font::HCFont* font_object, int resize_mode, float scale);

// The colours gr_string_outlined draws with; the editor's scene renderer may set its own.
struct editor_outline_color_set {
	color outline; // opaque black
	color text;    // opaque white
};
extern editor_outline_color_set editor_outline_colors;

// The text in the text colour over a two-pixel outline in the outline colour, in GR_RESIZE_FULL;
// the active colour is the text colour afterwards.
void gr_string_outlined(int x, int y, const char* text, float scale = 1.0f);
