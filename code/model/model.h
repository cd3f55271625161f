#pragma once
// Polygon models: the records a loaded .brm model is held in (submodels, texture maps, weapon
// banks, docking bays, thrusters, glow banks, paths, shield mesh, eyes, insignias), the model slots
// with their ids, loading and unloading, the subsystem data of submodels, the per-object model
// instances with their transforms, and the vertex buffers built from the submodels' geometry.

#include "cfile/cfile.h"
#include "globalincs/flagset.h"
#include "globalincs/types.h"
#include "graphics/2d.h"
#include "math/vecmat.h"
#include "render/3d.h"

#include <array>
#include <cstddef>
#include <memory>

struct ship_info;
struct subsystem_info;
struct team_color;

// ---------------------------------------------------------------------------------------------
// Limits

// Model ids are slot + a signature; the slot is id modulo this.
constexpr int MAX_POLYGON_MODELS = 300;
constexpr int MAX_MODEL_DETAIL_LEVELS = 8;
constexpr int MAX_MODEL_DEBRIS_OBJECTS = 32;
constexpr int MAX_MODEL_EYE_POINTS = 10;
constexpr int MAX_MODEL_TEXTURES = 64;
// Replacement textures of an instance: texture map × TM_NUM_TYPES + texture type.
constexpr int MAX_REPLACEMENT_TEXTURES = MAX_MODEL_TEXTURES * TM_NUM_TYPES;
constexpr int MAX_MODEL_GUN_BANKS = 3;
constexpr int MAX_MODEL_MISSILE_BANKS = 4;
constexpr int MAX_TURRET_FIRING_POINTS = 10;
constexpr int MAX_DOCK_SLOTS = 2;
constexpr int MAX_MODEL_SPLIT_PLANES = 5;
constexpr int MAX_MODEL_INSIGNIAS = 6;
constexpr int MAX_INSIGNIA_FACES = 128;
constexpr int MAX_INSIGNIA_VERTICES = 81;
constexpr int MAX_LIVE_DEBRIS = 7;
// Ship bay paths $bay01 ... $bay31.
constexpr int MAX_SHIP_BAY_PATHS = 31;

// The oldest and the newest BRM versions; the reader accepts MIN_BRM_VERSION <= v < 3100.
constexpr int MIN_BRM_VERSION = 1900;
constexpr int MAX_BRM_VERSION = 2301;

// Texture types of a texture map, under the names the model code uses (the material's slots).
constexpr int TM_DIFFUSE = TM_BASE;
constexpr int TM_SPECULAR = TM_SHINE;
constexpr int TM_SPEC_GLOSS = TM_REFLECT;
constexpr int TM_AMBIENT_OCCLUSION = TM_AO;

// ---------------------------------------------------------------------------------------------
// Shared arrays: a heap array owned through a reference count. Copying the handle shares the
// array; the last handle frees it. The element count lives in the owner, beside the handle.

template <typename T>
class shared_array {
  public:
	shared_array() = default;

	// A new array of n default-constructed elements (none for 0).
	static shared_array make(size_t n)
	{
		shared_array result;
		if (n > 0) {
			// Owned before the shared pointer takes it, so that no path frees it twice.
			std::unique_ptr<T[]> data(new T[n]());
			result.m_data = std::shared_ptr<T[]>(std::move(data));
		}
		return result;
	}

	T& operator[](size_t index) const { return m_data[static_cast<std::ptrdiff_t>(index)]; }
	T* get() const { return m_data.get(); }
	explicit operator bool() const { return m_data != nullptr; }
	long use_count() const { return m_data.use_count(); }
	void reset() { m_data.reset(); }

  private:
	std::shared_ptr<T[]> m_data;
};

// ---------------------------------------------------------------------------------------------
// Movement and submodel flags

// Movement types of a submodel's rotation and translation.
constexpr int MOVEMENT_TYPE_NONE = -1;
constexpr int MOVEMENT_TYPE_REGULAR = 1;
constexpr int MOVEMENT_TYPE_TURRET = 2;
constexpr int MOVEMENT_TYPE_TRIGGERED = 3;
constexpr int MOVEMENT_TYPE_INTRINSIC = 4;

// Movement axis codes. Code 1 is Z and code 2 is Y.
constexpr int MOVEMENT_AXIS_NONE = -1;
constexpr int MOVEMENT_AXIS_X = 0;
constexpr int MOVEMENT_AXIS_Z = 1;
constexpr int MOVEMENT_AXIS_Y = 2;
constexpr int MOVEMENT_AXIS_OTHER = 3;

namespace Model {
enum class Submodel_flags {
	Can_move,                 // it or one of its ancestors moves
	Is_live_debris,           // a "debris-<name>" piece of another submodel
	Is_thruster,              // the name holds "thruster": no geometry buffer
	Is_destroyed_piece,       // a "-destroyed" replacement or a debris object
	Is_lower_detail,          // a lower-detail version of another submodel
	No_distance_scaling,      // $do_not_scale_distances
	Gun_rotation,             // $gun_rotation
	Instant_rotation,         // turns at its full rate at once
	Instant_translation,      // moves at its full rate at once
	No_collisions,            // $no_collisions
	Nocollide_this_only,      // $nocollide_this_only
	Collide_invisible,        // $collide_invisible
	Has_render_box_offset,    // $box_offset:
	Has_render_sphere_offset, // $offset: with $detail_sphere:
	NUM_VALUES
};
} // namespace Model

// Bits of polymodel::flags that the program sets; the others are the file's own.
constexpr uint32_t PM_FLAG_HAS_AUTOCENTER = 0x2;
constexpr uint32_t PM_FLAG_HAS_TRANSPARENT_BUFFER = 0x4;
constexpr uint32_t PM_FLAG_VERTEX_BUFFERS_BUILT = 0x8;
constexpr uint32_t PM_FLAG_HAS_INTRINSIC_MOTION = 0x10;

// ---------------------------------------------------------------------------------------------
// Texture maps

// One texture of a texture map: the bitmap the model names, the one in use (a replacement may
// change it) and the frames and running time of an animated texture.
class texture_info {
  public:
	texture_info() = default;
	// From a loaded bitmap: original and current are the handle, frames from the bitmap.
	explicit texture_info(int bm_handle);

	// Makes the handle current; -1 clears. An invalid handle other than -1 changes nothing.
	// Returns the current handle.
	int SetTexture(int bm_handle);
	int ResetTexture();
	void Clear();

	int GetTexture() const { return texture; }
	int GetOriginalTexture() const { return original_texture; }
	int GetNumFrames() const { return num_frames; }
	float GetTotalTime() const { return total_time; }
	// The frame of an animated texture to draw after elapsed milliseconds.
	int GetTexture(int elapsed_ms) const;

	// Loads the name as an animation, failing that as a still image, and makes it the original
	// and current texture; -1 when the name is too long or nothing was found.
	int LoadTexture(const char* filename, const char* dbg_name);
	void PageIn() const;
	void PageOut(bool release);

  private:
	int original_texture = -1;
	int texture = -1;
	int num_frames = 0;
	float total_time = 1.0f;
};

// One texture map of a model: a texture per texture type and two flags from the base name.
class texture_map {
  public:
	texture_info textures[TM_NUM_TYPES];
	bool is_ambient = false;
	bool is_transparent = false;

	void Clear();
	void ResetToOriginal();
	void PageIn() const;
	void PageOut(bool release);
	// The texture type whose current bitmap has that file name (extensions and letter case
	// ignored), or -1.
	int FindTexture(const char* name) const;
	int FindTexture(int bm_handle) const;
};

// The names the model reader and loader use for the same two records.
using texture_slot = texture_info;
using model_texture_map = texture_map;

// The companion suffix of each texture type but the base ("-glow" ...), in type order.
extern const ZRK_map<int, const char*> Texture_type_suffixes;
// Marks a texture as drawn see-through ("hull-trans").
extern ZRK_string Transparent_texture_marker;

// Makes the handle current in the slot (see texture_info::SetTexture).
int texture_slot_set(texture_slot* slot, int bm_handle);
// The texture type of the map whose texture carries the name, -1 for none.
int texture_map_find_type(const texture_map* map, const char* name);
// The bitmap of the animation frame for the elapsed seconds.
int texture_slot_frame(const texture_slot* slot, float elapsed_seconds, bool looping);

// ---------------------------------------------------------------------------------------------
// Vertex buffers

// One vertex of a model's vertex data as the GPU receives it.
struct interp_vertex {
	float uv[2];
	vec3d normal;
	float tangent[4];
	float modelId;
	vec3d pos;
};
static_assert(sizeof(interp_vertex) == 52, "the model vertex layout is 52 bytes");

constexpr uint32_t VB_HAS_POSITION = 0x1;
constexpr uint32_t VB_HAS_NORMAL = 0x4;
constexpr uint32_t VB_HAS_UV = 0x20;
constexpr uint32_t VB_HAS_TANGENT = 0x200;
constexpr uint32_t VB_LARGE_INDEX = 0x400;
constexpr uint32_t VB_HAS_MODEL_ID = 0x800;
constexpr uint32_t VB_IN_USE = 0x1000;

// One texture's triangles inside a buffer.
struct buffer_index_range {
	uint32_t flags = 0;
	int texture = -1;
	size_t n_verts = 0;
	size_t index_offset = 0;
	// min > max marks an empty range.
	uint32_t min_index = 1;
	uint32_t max_index = 0;

	uint32_t* get_index() { return indices.data(); }
	const uint32_t* get_index() const { return indices.data(); }
	void assign(size_t i, uint32_t value);

	ZRK_vector<uint32_t> indices;
};

struct vertex_buffer {
	uint32_t flags = 0;
	size_t stride = 0;
	size_t vertex_offset = 0;
	size_t first_vertex = 0;
	// The buffer's own vertices; null for see-through and detail-level buffers.
	std::shared_ptr<poly_vertex_list> model_list;
	ZRK_vector<buffer_index_range> index_ranges;
	vertex_layout layout;

	void clear();
};

// A model's vertex and index data before and after upload.
struct indexed_vertex_source {
	std::shared_ptr<ZRK_vector<ubyte>> vertex_data;
	std::shared_ptr<ZRK_vector<ubyte>> index_data;
	gr_buffer_handle vertex_heap_handle;
	gr_buffer_handle index_heap_handle;
	// Bytes into the vertex heap, and the same in vertices.
	size_t vertex_heap_offset = 0;
	size_t base_vertex = 0;
	size_t index_heap_offset = 0;
	// Bytes reserved so far.
	uint32_t Vertex_list_size = 0;
	uint32_t Index_list_size = 0;
};

// ---------------------------------------------------------------------------------------------
// Model records

struct bsp_info {
	char name[NAME_LENGTH] = "";
	int rotation_type = MOVEMENT_TYPE_NONE;
	vec3d rotation_axis = vm_zero_vector;
	int rotation_axis_id = MOVEMENT_AXIS_NONE;
	int translation_type = MOVEMENT_TYPE_NONE;
	vec3d translation_axis = vm_zero_vector;
	int translation_axis_id = MOVEMENT_AXIS_NONE;
	// Radians per second.
	float intrinsic_rotation_rate = 0.0f;
	float rotation_acceleration = 0.0f;
	float translation_rate = 0.0f;
	float translation_acceleration = 0.0f;
	flagset<Model::Submodel_flags> flags;
	int subsys_num = -1;
	// The submodel's origin relative to its parent submodel, in the parent's frame.
	vec3d offset = vm_zero_vector;
	matrix orientation = vm_identity_matrix;
	int bsp_data_size = 0;
	shared_array<ubyte> bsp_data;
	int collision_tree_index = -1;
	vec3d geometric_center = vm_zero_vector;
	float rad = 0.0f;
	vec3d min = vm_zero_vector;
	vec3d max = vm_zero_vector;
	vec3d bounding_box[8] = {};
	int destroyed_replacement = -1;
	int replaces_submodel = -1;
	int num_live_debris = 0;
	int live_debris[MAX_LIVE_DEBRIS] = {};
	int polygon_count = 0;
	int parent = -1;
	int num_children = 0;
	int first_child = -1;
	int next_sibling = -1;
	int depth = 0;
	int num_details = 0;
	int details[MAX_MODEL_DETAIL_LEVELS] = {};
	// The submodel's polygons and its see-through triangles.
	vertex_buffer buffer;
	vertex_buffer trans_buffer;
	// Two vertices per edge of the untextured polygons.
	shared_array<vertex> outline_buffer;
	int n_verts_outline = 0;
	vec3d render_box_min = vm_zero_vector;
	vec3d render_box_max = vm_zero_vector;
	vec3d render_box_offset = vm_zero_vector;
	float render_sphere_radius = 0.0f;
	vec3d render_sphere_offset = vm_zero_vector;
	int use_render_box = 0;
	int use_render_sphere = 0;
	char lod0_name[NAME_LENGTH] = "";
	int look_at_submodel = -1;
	// Radians 0 to 2π; -1 for none.
	float look_at_offset = -1.0f;
};

struct bsp_light {
	vec3d pos = vm_zero_vector;
	int type = 0;
};

struct cross_section {
	float depth = 0.0f;
	float radius = 0.0f;
};

struct eye_point {
	int parent = 0;
	vec3d position = vm_zero_vector;
	vec3d normal = vm_zero_vector;
};

// A gun or missile bank: its firing points.
struct w_bank {
	int num_slots = 0;
	ZRK_vector<vec3d> pnt;
	ZRK_vector<vec3d> norm;
	// Radians, per point.
	ZRK_vector<float> external_angle_offset;
};

// Docking bay type flags.
constexpr int DOCK_TYPE_CARGO = 1;
constexpr int DOCK_TYPE_REARM = 2;
constexpr int DOCK_TYPE_GENERIC = 4;

struct dock_bay {
	int num_slots = 0;
	int type_flags = 0;
	int num_spline_paths = 0;
	shared_array<int> splines;
	int parent_submodel = -1;
	char name[NAME_LENGTH] = "";
	vec3d pnt[MAX_DOCK_SLOTS] = {};
	vec3d norm[MAX_DOCK_SLOTS] = {};
};

struct glow_point {
	vec3d position = vm_zero_vector;
	// A unit vector, or zero.
	vec3d normal = vm_zero_vector;
	float radius = 0.0f;
};

struct engine_wash_info;

struct thruster_bank {
	int num_points = 0;
	shared_array<glow_point> points;
	// Set when the bank is matched to its engine subsystem.
	engine_wash_info* wash_info = nullptr;
	int engine_subsys_index = -1;
	int submodel_num = -1;
};

struct glow_point_bank {
	int type = 0;
	int glow_timestamp = 0;
	int on_time = 0;
	int off_time = 0;
	int disp_time = 0;
	bool is_on = true;
	int submodel_parent = -1;
	int lod = 0;
	int num_points = 0;
	shared_array<glow_point> points;
	int glow_bitmap = -1;
	int glow_neb_bitmap = -1;
};

struct mp_vert {
	vec3d pos = vm_zero_vector;
	int nturrets = 0;
	shared_array<int> turret_ids;
	float radius = 0.0f;
};

struct model_path {
	char name[NAME_LENGTH] = "";
	char parent_name[NAME_LENGTH] = "";
	int parent_submodel = -1;
	int nverts = 0;
	shared_array<mp_vert> verts;
	int goal = 0;
	int type = 0;
	int value = 0;
};

struct shield_vertex {
	vec3d pos = vm_zero_vector;
	float u = 0.0f;
	float v = 0.0f;
};

struct shield_tri {
	int used = 0;
	int verts[3] = {};
	int neighbors[3] = {};
	vec3d norm = vm_zero_vector;
};

struct model_shield {
	int n_verts = 0;
	int n_tris = 0;
	shared_array<shield_vertex> verts;
	shared_array<shield_tri> tris;
	// The position-and-normal buffer the shield is drawn from; invalid until built.
	gr_buffer_handle buffer_id;
	int buffer_n_verts = 0;
	vertex_layout layout;
};

struct insignia {
	int detail_level = 0;
	int num_faces = 0;
	int faces[MAX_INSIGNIA_FACES][3] = {};
	float u[MAX_INSIGNIA_FACES][3] = {};
	float v[MAX_INSIGNIA_FACES][3] = {};
	vec3d vecs[MAX_INSIGNIA_VERTICES] = {};
	vec3d offset = vm_zero_vector;
	vec3d norm[MAX_INSIGNIA_FACES] = {};
	vec3d position = vm_zero_vector;
	matrix orientation = vm_identity_matrix;
	float size = 0.0f;
};

// The bay paths of a model with a hangar: path index of $bayNN at NN - 1.
struct ship_bay_t {
	int num_paths = 0;
	int path_indexes[MAX_SHIP_BAY_PATHS] = {};
	// Filled by the ships that use the bay.
	int arrive_flags = 0;
	int depart_flags = 0;
};

struct polymodel {
	int id = -1;
	int version = 0;
	char filename[FILESPEC_LENGTH] = "";
	uint32_t flags = 0;
	int n_detail_levels = 0;
	int detail[MAX_MODEL_DETAIL_LEVELS] = {};
	float detail_depth[MAX_MODEL_DETAIL_LEVELS] = {};
	int n_debris = 0;
	int debris_objects[MAX_MODEL_DEBRIS_OBJECTS] = {};
	int n_models = 0;
	vec3d mins = vm_zero_vector;
	vec3d maxs = vm_zero_vector;
	vec3d bounding_box[8] = {};
	int n_lights = 0;
	shared_array<bsp_light> lights;
	int n_eyes = 0;
	eye_point eyes[MAX_MODEL_EYE_POINTS] = {};
	vec3d autocenter = vm_zero_vector;
	float rad = 0.0f;
	float inner_radius = 0.0f;
	int n_textures = 0;
	texture_map maps[MAX_MODEL_TEXTURES];
	// n_models records (at least one once read).
	shared_array<bsp_info> submodel;
	int n_guns = 0;
	int n_missiles = 0;
	int n_docks = 0;
	int n_thrusters = 0;
	shared_array<w_bank> gun_banks;
	shared_array<w_bank> missile_banks;
	shared_array<dock_bay> docking_bays;
	shared_array<thruster_bank> thrusters;
	std::shared_ptr<ship_bay_t> ship_bay;
	model_shield shield;
	shared_array<ubyte> shield_collision_tree;
	int shield_collision_tree_size = 0;
	ZRK_vector<vec3d> shield_points;
	int n_paths = 0;
	shared_array<model_path> paths;
	float mass = 0.0f;
	vec3d center_of_mass = vm_zero_vector;
	matrix moment_of_inertia = vm_identity_matrix;
	int n_cross_sections = 0;
	shared_array<cross_section> cross_sections;
	int n_split_planes = 0;
	float split_planes[MAX_MODEL_SPLIT_PLANES] = {};
	insignia insignias[MAX_MODEL_INSIGNIAS];
	int n_insignias = 0;
	int info_text_len = 0;
	shared_array<char> info_text;
	int used_this_mission = 0;
	int n_glow_point_banks = 0;
	shared_array<glow_point_bank> glow_point_banks;
	// The packed vertex and index data of every submodel, and one merged buffer per detail level.
	indexed_vertex_source vert_source;
	vertex_buffer detail_buffers[MAX_MODEL_DETAIL_LEVELS];
};

// The eight corners of a box in the corner order of bounding_box.
void bounding_box_corners(vec3d corners[8], const vec3d* min, const vec3d* max);

// Calls the visitor for the root and then, depth first, for each child in sibling order, with the
// depth (the root's is the depth given).
template <typename Visitor>
void model_iterate_submodel_tree(const polymodel* pm, int submodel, Visitor&& visitor, int depth = 0);

// ---------------------------------------------------------------------------------------------
// What a model read leaves for the loader to link to the ship class's subsystems.

struct subsystem_source {
	// -1 for a special point.
	int submodel_num = -1;
	float radius = 0.0f;
	vec3d pnt = vm_zero_vector;
	ZRK_string props;
};

struct turret_source {
	// The turret's position within its chunk.
	int turret_num = 0;
	int gun_submodel = -1;
	vec3d normal = vm_zero_vector;
	int n_slots = 0;
	ZRK_vector<vec3d> firing_points;
};

struct model_read_results {
	// Each keeps the first entry of a key.
	ZRK_unordered_map<ZRK_string, subsystem_source> subsystems;
	// Thruster bank index → engine subsystem name.
	ZRK_unordered_map<int, ZRK_string> engine_wash;
	// Base submodel → turret.
	ZRK_unordered_map<int, turret_source> turrets;
	// Virtual models: submodel → (old texture → new texture).
	ZRK_unordered_map<int, ZRK_map<int, int>> texture_replacements;
};

// ---------------------------------------------------------------------------------------------
// Model slots, loading and unloading

// Each slot holds a loaded model or null; the slot owns it.
extern polymodel* Polygon_models[MAX_POLYGON_MODELS];
// The signature of the last load: a multiple of MAX_POLYGON_MODELS.
extern int Model_signature;

void model_init();
// Loads the model file (or finds it loaded), links its subsystems to the ship class when one is
// given, and returns its id; -1 when there is no name or it cannot be read. error_type: 0 silent,
// 1 warning, 2 fatal error when the file cannot be opened.
int model_load(const char* filename, ship_info* sip = nullptr, int error_type = 1);
int model_load_ship_class_model(ship_info* sip, bool techroom);
// Gives up one use of the model (a slot number below MAX_POLYGON_MODELS, or an id); the last use,
// or force, frees it. A stale id is ignored with a warning.
void model_unload(int modelnum, bool force = false);
// Deletes every model instance and frees every model.
void model_free_all();
// Deletes every model instance (the first half of model_free_all).
void model_delete_all_instances();

// Reads the virtual model tables ("virtual_brms.tbl", then every "*-brm.tbm"); once, at start-up.
void virtual_brms_init();
// Whether the name can be loaded as a model: a virtual model, or a file of the models folder.
bool virtual_brm_model_exists(const char* name);

// The model with that id, or null (reported) for a negative, empty or stale id.
polymodel* model_get(int model_num);

float model_get_radius(int modelnum);
float model_get_inner_radius(int modelnum);
float submodel_get_radius(int modelnum, int submodelnum);
int model_find_submodel_index(const polymodel* pm, const char* name);
int model_find_submodel_index(int modelnum, const char* name);
int model_find_destroyed_replacement(int modelnum, const char* name);
bool submodel_is_destroyed_replacement(const char* name);

int model_find_dock_index(const polymodel* pm, const char* name);
int model_find_dock_index(int modelnum, const char* name);
int model_find_dock_of_type(const polymodel* pm, int dock_type, int start = 0);
int model_find_dock_of_type(int modelnum, int dock_type, int start = 0);
int model_get_dock_type_flags(int modelnum, int index);
int model_get_all_dock_type_flags(int modelnum);
int model_get_num_docks(int modelnum);
const char* model_get_dock_name(int modelnum, int index);
int model_find_bay_path_index(int modelnum, const char* bay_path_name);
bool model_has_hangar_bay(int modelnum);

// Gives each subsystem record the first path whose parent is its submodel, fixing the path's
// first point; -2 for a record without one.
void model_link_subsystem_paths(polymodel* pm, int n_subsystems, subsystem_info* subsystems);
void model_reset_textures(int modelnum);

struct model_memory_stats {
	int num_models = 0;
	size_t vertex_bytes = 0;
	size_t index_bytes = 0;
	size_t bsp_bytes = 0;
};
model_memory_stats model_get_memory_stats();

// Textures of every loaded kind; release gives the bitmaps up (only once the model is unused).
void model_page_in_textures(int modelnum, int ship_info_index = -1);
void model_page_out_textures(int model_num, bool release = false);
void model_page_out_textures(polymodel* pm, bool release = false, const ZRK_set<int>& skip_textures = {},
	const ZRK_set<int>& skip_glowbanks = {});

// Fills the team colour from the named colours, fading from the team's to the secondary team's
// over fade_time milliseconds from fade_start (mission seconds, 16.16 fixed point). False when a
// name needed is unknown.
bool model_get_team_color(team_color* clr, const ZRK_string& team, const ZRK_string& secondaryteam,
	int64_t fade_start, int fade_time);

// ---------------------------------------------------------------------------------------------
// Collision trees: one per submodel, built from its BSP data when the model loads.

struct bsp_collision_node {
	vec3d min = vm_zero_vector;
	vec3d max = vm_zero_vector;
	int back_child = -1;
	int front_child = -1;
	int leaf = -1;
};

struct bsp_collision_leaf {
	vec3d plane_norm = vm_zero_vector;
	int vert_start = 0;
	ubyte num_verts = 0;
	// 255 for an untextured polygon.
	ubyte tmap_num = 0;
	int next = -1;
};

struct model_tmap_vert {
	int vertnum = 0;
	int normnum = 0;
	float u = 0.0f;
	float v = 0.0f;
};

struct bsp_collision_tree {
	bool used = false;
	ZRK_vector<bsp_collision_node> node_list;
	ZRK_vector<bsp_collision_leaf> leaf_list;
	ZRK_vector<model_tmap_vert> vert_list;
	ZRK_vector<vec3d> point_list;
	ZRK_vector<vec3d> poly_center;
};

extern ZRK_vector<bsp_collision_tree> Bsp_collision_tree_list;

int model_create_bsp_collision_tree();
bsp_collision_tree* model_get_bsp_collision_tree(int tree_index);
void model_remove_bsp_collision_tree(int tree_index);
// Builds a submodel's collision tree from its BSP data.
void model_collide_parse_bsp(bsp_collision_tree* tree, const ubyte* bsp_data, int bsp_data_size, int version);

// One past the last byte of the BSP data being walked, null between walks.
extern const ubyte* Macro_ubyte_bounds;

// ---------------------------------------------------------------------------------------------
// Subsystems of submodels

// Links one subsystem source of a model read to the ship class's subsystem records.
void model_link_subsystem(int n_subsystems, subsystem_info* subsystems, int submodel_num, float rad,
	const vec3d* pnt, const char* props, const char* subobj_name, int model_num);
// Applies the property text of a matched submodel to its subsystem record and submodel.
void model_set_subsystem_properties(int model_num, subsystem_info* subsystemp, const char* props,
	const char* dname);
// Copies the model-derived data to the subsystem records of a second class with the same model.
void model_copy_subsystem_data(int n_subsystems, subsystem_info* d_sp, const subsystem_info* s_sp);

// ---------------------------------------------------------------------------------------------
// Model instances

// A lightning arc on a submodel, in the submodel's frame; effects add them, rendering draws them.
constexpr ubyte MARC_TYPE_DAMAGED = 0;
constexpr ubyte MARC_TYPE_EMP = 1;
constexpr ubyte MARC_TYPE_SHIP = 2;
constexpr ubyte MARC_TYPE_SCRIPTED = 3;

struct model_arc {
	color primary_color_1;
	color primary_color_2;
	color secondary_color;
	float width = 0.0f;
	vec3d endpoint_1 = vm_zero_vector;
	vec3d endpoint_2 = vm_zero_vector;
	ubyte arc_type = MARC_TYPE_DAMAGED;
	ubyte segment_depth = 4;
	// Points kept from frame to frame; null makes fresh ones at each draw.
	const ZRK_vector<vec3d>* persistent_arc_points = nullptr;
};

// The state of one submodel of a model instance.
struct submodel_instance {
	// Radians about the submodel's axis, 0 to 2π.
	float cur_angle = 0.0f;
	float prev_angle = 0.0f;
	float current_turn_rate = 0.0f;
	float desired_turn_rate = 0.0f;
	float turn_accel = 0.0f;
	int turn_step_zero_timestamp = -1;
	float cur_offset = 0.0f;
	float current_shift_rate = 0.0f;
	float desired_shift_rate = 0.0f;
	float shift_accel = 0.0f;
	int shift_step_zero_timestamp = -1;
	bool blown_off = false;
	// The submodel's current rotation against its rest pose (rows right, up, forward).
	matrix canonical_orient = vm_identity_matrix;
	matrix canonical_prev_orient = vm_identity_matrix;
	// Current translation relative to the parent, added to the submodel's fixed offset.
	vec3d offset = vm_zero_vector;
	vec3d prev_offset = vm_zero_vector;
	// Lightning arcs; filled by the renderer's effects.
	ZRK_vector<std::pair<vec3d, vec3d>> electrical_arcs;
	ZRK_vector<model_arc> arcs;
	vec3d rotation_axis = vm_zero_vector;
	vec3d translation_axis = vm_zero_vector;
};

// Bitmap handles by texture map × TM_NUM_TYPES + texture type; -1 keeps the model's own.
using model_texture_replace = std::array<int, MAX_REPLACEMENT_TEXTURES>;

// The per-object state of a model.
struct polymodel_instance {
	int id = -1;
	int model_num = -1;
	// One record per submodel of the model.
	ZRK_vector<submodel_instance> submodel;
	std::shared_ptr<model_texture_replace> texture_replace;
	// The object the instance belongs to: -1 none, -2 the player's cockpit.
	int objnum = -1;
};

// Live instances by instance number; freed numbers hold null until reused.
extern ZRK_vector<polymodel_instance*> Polygon_model_instances;

// Instances of models with intrinsic motion, by instance number.
struct intrinsic_motion {
	bool is_object = false;
	int model_instance_num = -1;
	ZRK_vector<int> submodel_list;
};
extern ZRK_map<int, intrinsic_motion> Intrinsic_motions;

// Numbers of special owners of an instance.
constexpr int OBJNUM_SPECIAL_MIN = -3;

// A new instance of a loaded model with every submodel at rest; returns its number (the highest
// free one, else a new one).
int model_create_instance(int objnum, int model_num);
// Frees the instance; its number may be handed out again.
void model_delete_instance(int model_instance_num);
// The instance with that number, or null (reported when the number is out of range).
polymodel_instance* model_get_instance(int model_instance_num);
int model_instance_count();

// Deletes the instances cached for interface previews that have not been used for a few frames;
// at most once per frame. The end of frame calls it.
void model_render_ui_cache_purge();

// Transforms through a submodel's chain of parents: each link's current rotation and offset,
// then, when both are given, the object's orientation and position.
void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient = nullptr, const vec3d* objpos = nullptr,
	bool use_last_frame = false);
void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, int model_instance_num, int submodel_num,
	const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient = nullptr);
void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, int model_instance_num,
	int submodel_num, const matrix* objorient = nullptr, bool use_submodel_parent = false);
void model_instance_local_to_global_point_normal(vec3d* outpnt, vec3d* outnorm, const vec3d* submodel_pnt,
	const vec3d* submodel_norm, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient, const vec3d* objpos);
void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
	const matrix* submodel_orient, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm, int submodel_num,
	const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, int model_num, const matrix* objorient = nullptr);
void model_find_submodel_offset(vec3d* outpnt, const polymodel* pm, int submodel_num);
void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient = nullptr);
void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient = nullptr, const vec3d* objpos = nullptr,
	bool use_last_frame = false);
void model_instance_global_to_local_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* world_pnt,
	const matrix* world_orient, const polymodel* pm, const polymodel_instance* pmi, int submodel_num,
	const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_instance_get_rotation_axis_world(vec3d* model_axis, vec3d* world_axis, const polymodel* pm,
	const polymodel_instance* pmi, int submodel_num, const matrix* objorient);

// Screen bounds: 0 on screen, 1 bad submodel, 2 not projected. Outputs may be null.
int model_sphere_screen_bounds(float radius, const vec3d* pos, int* x1, int* y1, int* x2, int* y2);
int submodel_screen_bounds(int model_num, int submodel_num, const matrix* orient, const vec3d* pos, int* x1, int* y1,
	int* x2, int* y2);
int model_screen_bounds(int model_num, const matrix* orient, const vec3d* pos, int* x1, int* y1, int* x2, int* y2);

// ---------------------------------------------------------------------------------------------
// Geometry of submodels

// The number of polygons of a submodel's BSP data (Macro_ubyte_bounds marks its end).
int submodel_get_num_polys(const ubyte* bsp_data);
// The texture numbers a submodel's polygons use (-1 for untextured ones).
ZRK_set<int> model_get_submodel_textures(const polymodel* pm, int submodel);
// Normals replaced because they were not finite, since the last reset.
extern int Num_normals_replaced;

// ---------------------------------------------------------------------------------------------
// Template definitions

template <typename Visitor>
void model_iterate_submodel_tree(const polymodel* pm, int submodel, Visitor&& visitor, int depth)
{
	if (pm == nullptr) {
		HCO_ASSERT_MSG(pm != nullptr, "pm must not be null!");
		return;
	}
	if (submodel < 0 || submodel >= pm->n_models) {
		HCO_ASSERT_MSG(submodel >= 0 && submodel < pm->n_models, "submodel must be in range!");
		return;
	}
	// Without recursion, so that a deep tree from a model file cannot exhaust the stack; the visits
	// are bounded by the submodel count, so that a sibling list that loops cannot go on forever.
	ZRK_vector<std::pair<int, int>> pending{{submodel, depth}};
	ZRK_vector<int> children;
	int budget = pm->n_models;
	while (!pending.empty() && budget-- > 0) {
		const std::pair<int, int> current = pending.back();
		pending.pop_back();
		visitor(current.first, current.second);
		children.clear();
		int guard = pm->n_models;
		for (int child = pm->submodel[current.first].first_child; child >= 0 && child < pm->n_models && guard-- > 0;
			 child = pm->submodel[child].next_sibling) {
			children.push_back(child);
		}
		// The first child in sibling order is visited first.
		for (auto it = children.rbegin(); it != children.rend(); ++it) {
			pending.emplace_back(*it, current.second + 1);
		}
	}
}
