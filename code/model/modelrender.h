#pragma once
// Drawing models: the parameters of one draw request, the draw list that records buffer draws with
// their materials and builds their uniform data in one pass, the walk of a model's submodels into
// that list, the glow points, thrusters and lightning arcs drawn beside a model, the glow point
// presets that ship tables pick for glow banks, and the previews of the interface screens with
// their cache of model instances.

#include "globalincs/alphacolors.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/util/UniformBufferManager.h"
#include "lighting/lighting.h"
#include "model/model.h"
#include "tracing/tracing.h"

#include <cstdint>
#include <memory>

struct ship;

// ---------------------------------------------------------------------------------------------
// Glow point presets ("glowpoints.tbl" and "*-gpo.tbm")

constexpr uint8_t PULSE_NONE = 0;
constexpr uint8_t PULSE_SINE = 1;
constexpr uint8_t PULSE_COSINE = 2;
constexpr uint8_t PULSE_TRIANGLE = 3;
constexpr uint8_t PULSE_SHIFTED_TRIANGLE = 4;

struct glowpoint_preset {
	char name[NAME_LENGTH] = "";
	int type = 0;
	// Milliseconds of the game clock.
	int on_time = 0;
	int off_time = 0;
	int disp_time = 0;
	int glow_bitmap = -1;
	int glow_neb_bitmap = -1;
	bool is_on = true;
	bool default_off = false;
	bool type_override = false;
	bool on_time_override = false;
	bool off_time_override = false;
	bool disp_time_override = false;
	bool texture_override = false;
	uint8_t pulse_type = PULSE_NONE;
	int pulse_period = 0;
	float pulse_amplitude = 1.0f;
	float pulse_bias = 0.0f;
	float pulse_exponent = 1.0f;
	bool is_light_source = false;
	float light_radius_multiplier = 15.0f;
	// 0 to 1 each.
	vec3d light_color = vm_zero_vector;
	vec3d light_mix_color = vm_zero_vector;
	bool light_cone = false;
	// Cosines once "$Cone angle:" is read; before that the outer value is the number 90 and the inner
	// one equals it.
	float cone_cos_outer = 90.0f;
	float cone_cos_inner = 90.0f;
	vec3d cone_direction = vm_zero_vector;
	bool dual_cone = false;
	bool rotating = false;
	vec3d rotation_axis = vm_zero_vector;
	// Turns per minute.
	float rotation_speed = 0.0f;
	float light_intensity = 1.0f;
	bool pulse_period_override = false;
};

// In definition order.
extern ZRK_vector<glowpoint_preset> Glowpoint_presets;

// Parses one preset table; the name of "glowpoints.tbl" or of a modular table.
void parse_glowpoint_table(const char* filename);
// Empties the presets and reads "glowpoints.tbl" and every "*-gpo.tbm"; before ship and prop
// classes are read.
void glowpoint_init();
// The first preset of exactly that name (letter case counts), or -1.
int glowpoint_preset_lookup(const char* name);

// ---------------------------------------------------------------------------------------------
// Render parameters

constexpr uint64_t MR_OUTLINE_ONLY = 0x1;
constexpr uint64_t MR_BACKGROUND_MODEL = 0x2;
constexpr uint64_t MR_GREYSCALE = 0x4;
constexpr uint64_t MR_STENCIL_WRITE = 0x8;
constexpr uint64_t MR_STENCIL_READ = 0x10;
constexpr uint64_t MR_DRAW_THRUSTERS = 0x20;
constexpr uint64_t MR_DEPTH_ONLY = 0x40;
constexpr uint64_t MR_HIDE_POLYGONS = 0x80;
constexpr uint64_t MR_UNLIT = 0x100;
constexpr uint64_t MR_UNTEXTURED = 0x200;
constexpr uint64_t MR_NO_TMAP2 = 0x400;
constexpr uint64_t MR_DEPTH_FADE = 0x1000;
constexpr uint64_t MR_CENTRE_ON_BOX = 0x2000;
constexpr uint64_t MR_OUTLINE_ONLY_ALT = 0x4000;
constexpr uint64_t MR_CENTRED = 0x10000;
constexpr uint64_t MR_TRANSLUCENT = 0x40000;
constexpr uint64_t MR_OPAQUE_NO_DEPTH = 0x80000;
constexpr uint64_t MR_TWO_SIDED = 0x100000;
constexpr uint64_t MR_UNBATCHED = 0x400000;
constexpr uint64_t MR_EYE_LIGHT_BACK = 0x800000;
constexpr uint64_t MR_EYE_LIGHT_FRONT = 0x1000000;
constexpr uint64_t MR_UNFOGGED = 0x2000000;
constexpr uint64_t MR_WIREFRAME = 0x4000000;
constexpr uint64_t MR_WITHOUT_GLOW = 0x8000000;
constexpr uint64_t MR_IGNORE_DETAIL_BOXES = 0x10000000;
constexpr uint64_t MR_CLAMP_TEXTURES = 0x20000000;
constexpr uint64_t MR_WITHOUT_INSIGNIA = 0x100000000;

constexpr int MRD_BOXES = 0x1;
constexpr int MRD_PATHS = 0x2;
constexpr int MRD_RADIUS = 0x4;
constexpr int MRD_SHIELD = 0x8;
constexpr int MRD_BAY_PATHS = 0x10;
constexpr int MRD_SKIP_BASE = 0x20;
constexpr int MRD_SKIP_SPECULAR = 0x40;
constexpr int MRD_SKIP_NORMAL = 0x80;
constexpr int MRD_SKIP_GLOW = 0x200;
constexpr int MRD_SKIP_HEIGHT = 0x400;
constexpr int MRD_SKIP_AO = 0x800;
constexpr int MRD_SKIP_MISC = 0x1000;
constexpr int MRD_SKIP_SPEC_GLOSS = 0x2000;
constexpr int MRD_DOCK_POINTS = 0x4000;

// A replacement entry that hides every buffer of its texture map.
constexpr int REPLACE_WITH_INVISIBLE = -47;

// The look of a ship's engine glows.
struct mst_info {
	int flame_bitmap = -1;
	int primary_glow = -1;
	int secondary_glow = -1;
	int tertiary_glow = -1;
	int distortion_bitmap = -1;
	bool afterburner = false;
	float glow_noise = 1.0f;
	vec3d rotvel = vm_zero_vector;
	// Thrust along the right, up and forward axes.
	vec3d length = vm_zero_vector;
	float glow_rad_factor = 1.0f;
	float secondary_glow_rad_factor = 1.0f;
	float tertiary_glow_rad_factor = 1.0f;
	float secondary_glow_len_factor = 1.0f;
	float distortion_rad_factor = 1.0f;
	float distortion_length_factor = 1.0f;
	bool draw_distortion = true;
};

// An old and a new texture name.
struct texture_replace {
	ZRK_string old_texture;
	ZRK_string new_texture;
};

// How one draw of a model is to look. Copying shares the replacement textures.
class model_render_params {
  public:
	model_render_params();

	void set_flags(uint64_t flags) { m_flags = flags; }
	uint64_t flags() const { return m_flags; }
	void set_debug_flags(int flags) { m_debug_flags = flags; }
	int debug_flags() const { return m_debug_flags; }
	void set_objnum(int num) { m_objnum = num; }
	int objnum() const { return m_objnum; }
	void set_detail_level_locked(int level) { m_detail_level_locked = level; }
	int detail_level_locked() const { return m_detail_level_locked; }
	void set_depth_scale(float scale) { m_depth_scale = scale; }
	float depth_scale() const { return m_depth_scale; }
	void set_render_distance_limit(float limit) { m_render_distance_limit = limit; }
	float render_distance_limit() const { return m_render_distance_limit; }
	// The bitmap that replaces every texture translucently, its alpha and the model's scale.
	void set_translucent(int bitmap, float alpha, const vec3d& scale);
	int translucent_bitmap() const { return m_translucent_bitmap; }
	float translucent_alpha() const { return m_translucent_alpha; }
	const vec3d& scale() const { return m_scale; }
	void set_color(const ::color& clr) { m_color = clr; }
	void set_color(int r, int g, int b);
	const ::color& color() const { return m_color; }
	void set_alpha(float alpha) { m_alpha = alpha; }
	float alpha() const { return m_alpha; }
	void set_forced_bitmap(int bitmap) { m_forced_bitmap = bitmap; }
	void set_forced_bitmap_from_background();
	int forced_bitmap() const { return m_forced_bitmap; }
	void set_insignia_bitmap(int bitmap) { m_insignia_bitmap = bitmap; }
	int insignia_bitmap() const { return m_insignia_bitmap; }
	// Takes the array over; the previously held one is given up.
	void set_replacement_textures(std::shared_ptr<model_texture_replace> textures);
	void set_replacement_textures_by_name(int modelnum, const ZRK_vector<texture_replace>& replacements);
	std::shared_ptr<model_texture_replace> replacement_textures() const { return m_replacement_textures; }
	void set_team_color(const ZRK_string& team, const ZRK_string& secondaryteam, int64_t fade_start, int fade_time);
	void set_team_color(const ::team_color& clr);
	bool team_color_set() const { return m_team_color_set; }
	const ::team_color& team_color() const { return m_team_color; }
	void set_clip_plane(const vec3d& pos, const vec3d& normal);
	bool clip_plane_set() const { return m_clip_plane_set; }
	const vec3d& clip_plane_position() const { return m_clip_plane_position; }
	const vec3d& clip_plane_normal() const { return m_clip_plane_normal; }
	void set_effect(int effect, float timer);
	int effect() const { return m_animated_effect; }
	float effect_timer() const { return m_animated_timer; }
	mst_info& thruster_info() { return m_thruster_info; }
	const mst_info& thruster_info() const { return m_thruster_info; }
	void set_outline_thickness(float thickness) { m_outline_thickness = thickness; }
	float outline_thickness() const { return m_outline_thickness; }
	bool thick_outlines() const { return m_outline_thickness > 0.0f; }
	void set_alpha_mult(float mult);
	void set_alpha_mult_from_background();
	bool alpha_mult_set() const { return m_alpha_mult_set; }
	float alpha_mult() const { return m_alpha_mult; }

  private:
	uint64_t m_flags = 0;
	int m_debug_flags = 0;
	int m_objnum = -1;
	int m_detail_level_locked = -1;
	float m_depth_scale = 1500.0f;
	float m_render_distance_limit = -1.0f;
	int m_translucent_bitmap = -1;
	float m_translucent_alpha = -1.0f;
	vec3d m_scale = vm_make_vec(1.0f, 1.0f, 1.0f);
	::color m_color;
	float m_alpha = 1.0f;
	int m_forced_bitmap = -1;
	int m_insignia_bitmap = -1;
	std::shared_ptr<model_texture_replace> m_replacement_textures;
	bool m_team_color_set = false;
	::team_color m_team_color;
	bool m_clip_plane_set = false;
	vec3d m_clip_plane_normal = vm_zero_vector;
	vec3d m_clip_plane_position = vm_zero_vector;
	int m_animated_effect = -1;
	float m_animated_timer = 0.0f;
	mst_info m_thruster_info;
	float m_outline_thickness = -1.0f;
	bool m_alpha_mult_set = false;
	float m_alpha_mult = 1.0f;
};

// Sets the instance's replacement for the first texture map that uses old_name; "invisible" hides
// the map. The instance's array, or null when no map uses the name.
std::shared_ptr<model_texture_replace> model_instance_replace_texture(polymodel_instance* pmi, const char* old_name,
	const char* new_name);

// Console switches of the model renderer.
extern bool Interp_lightning;
extern bool Model_texturing;
extern bool Model_polys;
// Only stored and shown by its command.
extern float Model_darkening_distance;
// Tiled textures are drawn tiled.
extern bool Model_tiling;

// Models queued per frame, and per detail level (high, medium, low).
extern tracing_counter Num_models_rendered;
extern tracing_counter Num_hi_models_rendered;
extern tracing_counter Num_med_models_rendered;
extern tracing_counter Num_low_models_rendered;

// ---------------------------------------------------------------------------------------------
// Draw list

// Texture-mapping flags recorded with each buffer draw.
constexpr int TMAP_FLAG_TEXTURED = 0x1;
constexpr int TMAP_FLAG_TMAP2 = 0x2;
constexpr int TMAP_FLAG_RGB = 0x8;
constexpr int TMAP_FLAG_GOURAUD = 0x10;
constexpr int TMAP_FLAG_TILED = 0x40;
constexpr int TMAP_FLAG_BATCH_TRANSFORMS = 0x200;
constexpr int TMAP_FLAG_PIXEL_FOG = 0x800;
constexpr int TMAP_ANIMATED_SHADER = 0x80000;

// A set of lights for one draw; 0 is none.
struct light_filter_handle {
	uint64_t id = 0;
};

struct queued_buffer_draw {
	int64_t transform_buffer_offset = -1;
	uint64_t uniform_offset = 0;
	model_material render_material;
	matrix4 transform;
	matrix4 prev_transform;
	int prev_transform_count = 0;
	vec3d scale = vm_make_vec(1.0f, 1.0f, 1.0f);
	indexed_vertex_source* vert_src = nullptr;
	vertex_buffer* buffer = nullptr;
	size_t texi = 0;
	int flags = 0;
	uint32_t sdr_flags = 0;
	light_filter_handle lights;
};

struct arc_effect {
	matrix4 transform;
	vec3d v1 = vm_zero_vector;
	vec3d v2 = vm_zero_vector;
	color primary;
	color secondary;
	bool has_secondary = false;
	float width = 0.0f;
	ubyte segment_depth = 0;
	const ZRK_vector<vec3d>* persistent_arc_points = nullptr;
};

struct insignia_draw_data {
	matrix4 transform;
	const polymodel* pm = nullptr;
	int detail_level = 0;
	int bitmap_num = -1;
	bool clip_plane_set = false;
	vec3d clip_normal = vm_zero_vector;
	vec3d clip_position = vm_zero_vector;
};

struct outline_draw {
	matrix4 transform;
	const vertex* vert_array = nullptr;
	int n_verts = 0;
	color clr;
};

// The per-frame block of submodel matrices that batched detail buffers read.
class model_batch_transforms {
  public:
	void reserve(int count);
	void set(int index, const matrix4& m);
	void set_previous(int index, const matrix4& m);
	void submit();
	void clear();
	size_t base_offset() const { return m_base_offset; }
	int previous_count() const { return m_previous_count; }
	const ZRK_vector<matrix4>& matrices() const { return m_matrices; }

  private:
	ZRK_vector<matrix4> m_matrices;
	size_t m_base_offset = 0;
	int m_previous_count = 0;
};

// The one transform buffer; only one draw list may be in use at a time.
extern model_batch_transforms Model_transform_buffer;

class model_draw_list {
  public:
	model_draw_list();
	~model_draw_list();
	model_draw_list(const model_draw_list&) = delete;
	model_draw_list& operator=(const model_draw_list&) = delete;

	void reset();
	void begin();
	void push_transform(int objnum, const vec3d* pos, const matrix* orient);
	void pop_transform();
	vec3d eye_in_current_frame() const;
	void set_scale(const vec3d& scale) { m_scale = scale; }
	const vec3d& get_scale() const { return m_scale; }
	void set_light_filter(const vec3d& pos, float rad);

	void add_buffer_draw(const model_material* render_material, indexed_vertex_source* vert_src,
		vertex_buffer* buffer, size_t texi, int tmap_flags);
	void add_arc(const vec3d* v1, const vec3d* v2, const ZRK_vector<vec3d>* persistent_arc_points,
		const color* primary, const color* secondary, float arc_width, ubyte segment_depth);
	void add_insignia(const model_render_params* params, const polymodel* pm, int detail_level, int bitmap_num);
	void add_outline(const vertex* vert_array, int n_verts, const color* clr);

	void init_render(bool sort = true);
	// Depth mode 0 to 3, or 4 for every draw.
	void render_all(int depth_mode = 4);
	void render_outlines();
	void render_insignias();
	void render_arcs();

	const transform_stack& current_transform() const { return m_transforms; }
	const ZRK_vector<queued_buffer_draw>& draws() const { return m_render_elements; }
	// The draws in drawing order.
	const ZRK_vector<int>& keys() const { return m_render_keys; }
	const ZRK_vector<arc_effect>& arcs() const { return m_arcs; }
	const ZRK_vector<insignia_draw_data>& insignias() const { return m_insignias; }
	const ZRK_vector<outline_draw>& outlines() const { return m_outlines; }
	// The light indices of a filter handle (empty for none), and the one current during uniform
	// building.
	const ZRK_vector<int>& filter_lights(light_filter_handle handle) const;
	light_filter_handle current_light_filter() const { return m_current_filter; }

  private:
	bool sort_less(int a, int b) const;
	void build_uniform_buffer();

	ZRK_vector<queued_buffer_draw> m_render_elements;
	ZRK_vector<int> m_render_keys;
	transform_stack m_transforms;
	transform_stack m_prev_transforms;
	ZRK_vector<light> m_lights;
	ZRK_vector<int> m_directional;
	// Filter i + 1 holds these light indices.
	ZRK_vector<ZRK_vector<int>> m_filters;
	light_filter_handle m_light_filter;
	light_filter_handle m_current_filter;
	graphics::util::UniformBuffer m_uniform_buffer;
	bool m_has_uniform_buffer = false;
	vec3d m_scale = vm_make_vec(1.0f, 1.0f, 1.0f);
	bool m_initialized = false;
	ZRK_vector<arc_effect> m_arcs;
	ZRK_vector<insignia_draw_data> m_insignias;
	ZRK_vector<outline_draw> m_outlines;
};

// Draws one arc now; secondary may be null.
void model_render_arc(const vec3d* v1, const vec3d* v2, const ZRK_vector<vec3d>* persistent_arc_points,
	const color* primary, const color* secondary, float arc_width, ubyte depth_limit);

// ---------------------------------------------------------------------------------------------
// Rendering a model

void model_render_immediate(const model_render_params* render_info, int model_num, int model_instance_num,
	const matrix* orient, const vec3d* pos, bool sort = true);
void model_render_immediate(const model_render_params* render_info, int model_num, const matrix* orient,
	const vec3d* pos);
void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
	int model_instance_num, const matrix* orient, const vec3d* pos);
void model_render_queue(const model_render_params* render_info, model_draw_list* scene, int model_num,
	const matrix* orient, const vec3d* pos);
void submodel_render_immediate(const model_render_params* render_info, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* orient, const vec3d* pos);
void model_render_debug(int model_num, const matrix* orient, const vec3d* pos, uint64_t flags, int debug_flags,
	int objnum, int detail_level_locked);

// Distance from the eye (null: the view position) to the model's detail-0 box, divided by the detail
// multiplier and scaled in a full nebula; a forced level is returned as it is.
float model_render_get_depth(int objnum, int model_num, const matrix* orient, const vec3d* pos,
	int detail_level_locked, const vec3d* eye = nullptr);
int model_render_select_detail(float depth, int model_num, int detail_level_locked);
bool model_render_check_detail_box(const vec3d* view_pos, const polymodel* pm, int submodel_num, uint64_t flags);
bool model_render_centre_offset(vec3d* offset, const polymodel* pm, int detail_level, uint64_t flags);
// Records the draws of one vertex buffer (mn -1: the detail level's merged buffer), and of a
// submodel with its subtree.
void model_render_buffers(model_draw_list* scene, model_material* rendering_material,
	const model_render_params* interp, vertex_buffer* buffer, polymodel* pm, int mn, int detail_level,
	uint tmap_flags);
void model_render_children_buffers(model_draw_list* scene, model_material* rendering_material,
	const model_render_params* interp, polymodel* pm, const polymodel_instance* pmi, int mn, int detail_level,
	uint tmap_flags, bool trans_buffer);
int model_render_determine_blend_mode(int base_bitmap, bool blending);
void model_render_set_color_alpha(color* clr, float alpha, int blend_mode, bool untextured, bool desaturated);
int model_render_elapsed_time(int objnum, uint64_t flags);

// The game clock in milliseconds that texture animations and glow timing run on; tests may set it.
extern int64_t (*Model_render_clock_ms)();
// Set while a shadow map is drawn: no glow points then.
extern bool Model_render_shadow_pass;

// ---------------------------------------------------------------------------------------------
// Glow points, thrusters and arcs

void model_do_glow_timing(polymodel* pm, int objnum);
// The preset of a bank: a ship's class overrides, else none.
const glowpoint_preset* model_glow_bank_preset(const ship* shipp, int bank_index);
float glow_point_pulse(const glow_point_bank* bank, const glowpoint_preset* preset);
void model_render_glow_points(const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
	const matrix* orient, const vec3d* pos);
void model_render_glow_point(int point_num, const vec3d* pos, const matrix* orient, const glow_point_bank* bank,
	const glowpoint_preset* preset, const polymodel* pm, const polymodel_instance* pmi, const ship* shipp,
	bool use_depth_buffer);
void model_render_glow_point_light(int point_num, const vec3d* pos, const matrix* orient,
	const glow_point_bank* bank, const glowpoint_preset* preset, const polymodel* pm, const polymodel_instance* pmi,
	const ship* shipp);
void model_render_thrusters(const model_render_params* interp, const polymodel* pm, int objnum, const ship* shipp,
	const matrix* orient, const vec3d* pos);
void model_render_add_lightning(model_draw_list* scene, const model_render_params* interp, const polymodel* pm,
	const submodel_instance* smi);
float model_render_min_pixel_size(const vec3d* pos, float size);
float convert_pixels_to_size(float pixels, float distance, float fov_angle, int screen_width);
float convert_size_to_pixels(float size, float distance, float fov_angle, int screen_width);

// ---------------------------------------------------------------------------------------------
// Previews and interface instances

enum model_preview_kind : int {
	PREVIEW_SHIP_CLASS = 0,
	PREVIEW_WEAPON_CLASS = 1,
	PREVIEW_MODEL_FILE = 2,
	PREVIEW_MODEL_WIREFRAME = 3,
	PREVIEW_PROP_CLASS = 4,
};

struct model_preview_request {
	int kind = PREVIEW_MODEL_FILE;
	int x1 = 0;
	int y1 = 0;
	int x2 = 0;
	int y2 = 0;
	float zoom_multiplier = 1.0f;
	bool lighting = true;
	int class_index = -1;
	matrix orient = vm_identity_matrix;
	ZRK_string model_file;
	float closeup_zoom = 0.5f;
	vec3d closeup_pos = vm_zero_vector;
	ZRK_string team_color_name;
	ZRK_vector<ZRK_string> destroyed_subsystems;
};

bool model_render_preview(const model_preview_request& request);

// 1 a new instance for the key, 0 the cached one, -1 failure (out is then -1).
int model_render_get_ui_instance(int model_id, int* model_instance_out, uint64_t destroyed_hash);
uint64_t destroyed_subsystems_hash(const ZRK_vector<ZRK_string>& names);
// model_render_ui_cache_purge (declared with the model instances) deletes the instances not asked
// for in the last 5 frames, at most once per frame, from the end of frame.
void model_render_ui_cache_clear();
size_t model_render_ui_cache_size();
