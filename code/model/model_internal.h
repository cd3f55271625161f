#pragma once
// What the model module's files share and its tests reach: the .brm reader's helpers, the
// conversions of older file layouts, the texture-map loader, the submodel polygon data and the
// vertex-buffer steps that model loading runs in order.

#include "model/model.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>

// ---------------------------------------------------------------------------------------------
// Little-endian values at a byte offset of BSP data, read without alignment. Callers check the
// offset against the data first.

template <typename T>
inline T get_value(const ubyte* data, int offset)
{
	T value;
	memcpy(&value, data + offset, sizeof(value));
	return value;
}

inline int32_t get_int(const ubyte* data, int offset)
{
	return get_value<int32_t>(data, offset);
}

inline uint32_t get_uint(const ubyte* data, int offset)
{
	return get_value<uint32_t>(data, offset);
}

inline int16_t get_short(const ubyte* data, int offset)
{
	return get_value<int16_t>(data, offset);
}

inline uint16_t get_ushort(const ubyte* data, int offset)
{
	return get_value<uint16_t>(data, offset);
}

inline float get_float(const ubyte* data, int offset)
{
	return get_value<float>(data, offset);
}

inline vec3d get_vector(const ubyte* data, int offset)
{
	vec3d value;
	memcpy(&value.x, data + offset, 4);
	memcpy(&value.y, data + offset + 4, 4);
	memcpy(&value.z, data + offset + 8, 4);
	return value;
}

// ---------------------------------------------------------------------------------------------
// The .brm reader

// Definition counters of virtual models on the current chain of reads, by model name.
using virtual_brm_depth = ZRK_unordered_map<ZRK_string, int>;

// Chunk ids as their four characters stand in the file, read as one little-endian int.
constexpr int brm_chunk_id(char a, char b, char c, char d)
{
	return static_cast<int>(static_cast<uint32_t>(static_cast<ubyte>(a)) |
							(static_cast<uint32_t>(static_cast<ubyte>(b)) << 8) |
							(static_cast<uint32_t>(static_cast<ubyte>(c)) << 16) |
							(static_cast<uint32_t>(static_cast<ubyte>(d)) << 24));
}
constexpr int ID_OHDR = brm_chunk_id('O', 'H', 'D', 'R');
constexpr int ID_HDR2 = brm_chunk_id('H', 'D', 'R', '2');
constexpr int ID_OBJ2 = brm_chunk_id('O', 'B', 'J', '2');
constexpr int ID_SOBJ = brm_chunk_id('S', 'O', 'B', 'J');
constexpr int ID_TXTR = brm_chunk_id('T', 'X', 'T', 'R');
constexpr int ID_SPCL = brm_chunk_id('S', 'P', 'C', 'L');
constexpr int ID_PATH = brm_chunk_id('P', 'A', 'T', 'H');
constexpr int ID_GPNT = brm_chunk_id('G', 'P', 'N', 'T');
constexpr int ID_MPNT = brm_chunk_id('M', 'P', 'N', 'T');
constexpr int ID_TGUN = brm_chunk_id('T', 'G', 'U', 'N');
constexpr int ID_TMIS = brm_chunk_id('T', 'M', 'I', 'S');
constexpr int ID_DOCK = brm_chunk_id('D', 'O', 'C', 'K');
constexpr int ID_FUEL = brm_chunk_id('F', 'U', 'E', 'L');
constexpr int ID_SHLD = brm_chunk_id('S', 'H', 'L', 'D');
constexpr int ID_EYE = brm_chunk_id('E', 'Y', 'E', ' ');
constexpr int ID_INSG = brm_chunk_id('I', 'N', 'S', 'G');
constexpr int ID_ACEN = brm_chunk_id('A', 'C', 'E', 'N');
constexpr int ID_GLOW = brm_chunk_id('G', 'L', 'O', 'W');
constexpr int ID_SLDC = brm_chunk_id('S', 'L', 'D', 'C');
constexpr int ID_SLC2 = brm_chunk_id('S', 'L', 'C', '2');
constexpr int ID_PINF = brm_chunk_id('P', 'I', 'N', 'F');
constexpr int ID_GRID = brm_chunk_id('G', 'R', 'I', 'D');

// BSP block types.
constexpr int OP_EOF = 0;
constexpr int OP_DEFPOINTS = 1;
constexpr int OP_FLATPOLY = 2;
constexpr int OP_TMAPPOLY = 3;
constexpr int OP_SORTNORM = 4;
constexpr int OP_BOUNDBOX = 5;
constexpr int OP_TMAP2POLY = 6;
constexpr int OP_SORTNORM2 = 7;

// The file being read, where its current chunk ends, and what the read collects on the way.
struct brm_reader {
	CFILE* fp = nullptr;
	const char* filename = "";
	int version = 0;
	// Bytes from the start of the file: the end of the current chunk and of the file.
	int chunk_end = 0;
	int file_length = 0;
	model_read_results* results = nullptr;
	// Names of $look_at targets and of docking bays' $parent_submodel, by position.
	ZRK_vector<ZRK_string> look_at_names;
	ZRK_vector<ZRK_string> dock_parent_names;
	// Texture names the "TXTR" chunk gave, above the ones kept.
	int raw_texture_count = 0;

	// Bytes of the current chunk still to be read (never beyond the end of the file).
	int bytes_left() const;
};

// Reads one model, virtual or from its file: 1 read from a .brm file, 2 built as a virtual
// model, 0 failed.
int brm_read_model(polymodel* pm, const char* filename, int error_type, model_read_results& results,
	virtual_brm_depth depth = {});
// Reads the .brm file: 1 on success, 0 on failure.
int brm_read_file(polymodel* pm, const char* filename, int error_type, model_read_results& results);

// A count of records: negative is 0 and more than max is max, each with a warning; the raw
// (non-negative) count is stored when asked. A count whose records of record_bytes each cannot fit
// in the bytes left is cut to what fits, with a warning, so that a bogus count cannot make a
// bogus allocation.
int brm_read_count(CFILE* fp, const char* filename, const char* word, int max = INT_MAX, int* raw = nullptr,
	int record_bytes = 0, int bytes_left = INT_MAX);
// A string field: an int length and that many bytes, of which the first size - 1 are kept.
void brm_read_string(CFILE* fp, char* buffer, int size);
// The value after a property key: white space, '=' and ':' skipped, up to the end of the line,
// trailing white space removed, cut to fit.
void brm_copy_property_value(const char* text, char* out, size_t out_size);
// Replaces a position or normal with a NaN or infinite part by zero and such a radius by 1.
bool brm_sanitize_point(glow_point* point);
// Swaps the components where max < min; true when it swapped any.
bool fix_inverted_box(vec3d* min, vec3d* max);

// Finds a name of the list among the submodel names (any case); a number names an index.
void brm_match_submodel_name(const polymodel* pm, const char* owner_name, const char* word,
	const ZRK_vector<ZRK_string>& names, int* index);
void brm_link_submodel_tree(polymodel* pm);
void do_movement_sanity_checks(polymodel* pm, bsp_info* sm, bool rotation, bool turret_barrel);
void brm_parse_movement_properties(bool rotation, const char* filename, bsp_info* sm, const char* props,
	ZRK_vector<ZRK_string>& look_at_names);
bool brm_parse_vector_property(const char* text, vec3d* out, bool bracketed, const char* submodel_name,
	const char* filename);

// The "OBJ2" and "SOBJ" chunks.
void brm_read_submodel(brm_reader& reader, polymodel* pm, bool old_layout);

// Packed BSP data of old files made 4-byte aligned; the new size (equal to the old one when
// nothing changed, and then the data is untouched).
int brm_align_bsp_data(shared_array<ubyte>& data, int size, const char* filename, const char* submodel_name);
// A packed shield collision tree in the aligned layout; false (and nothing stored) when the tree
// does not hold together.
bool brm_convert_sldc_tree(const ubyte* data, int size, shared_array<ubyte>& out, int* out_size,
	const char* filename);

// Virtual models: no value when the name is not a virtual model, else 2 built or 0 failed.
std::optional<int> virtual_brm_build(polymodel* pm, const char* filename, int error_type,
	model_read_results& results, virtual_brm_depth depth);
void virtual_brm_clear_cache();

// ---------------------------------------------------------------------------------------------
// Texture maps

void model_load_texture_map(polymodel* pm, int texture_num, const char* base_name);
int model_load_texture_file(const char* name, texture_slot* slot, const char* model_filename);

// ---------------------------------------------------------------------------------------------
// Subsystems

// Clears the once-per-load messages of the subsystem linking.
void model_subsystem_reset_messages();
// Closes the list of unmatched subsystems, when one was opened for this load.
void model_subsystem_close_dump();
// Links the read's engine-wash banks and turrets to the class's subsystem records.
void model_link_engine_wash_and_turrets(polymodel* pm, int n_subsystems, subsystem_info* subsystems,
	const model_read_results& results);

// ---------------------------------------------------------------------------------------------
// Submodel polygon data

struct bsp_vertex {
	vec3d position = vm_zero_vector;
	vec3d normal = vm_zero_vector;
	float u = 0.0f;
	float v = 0.0f;
	ubyte r = 0;
	ubyte g = 0;
	ubyte b = 0;
	ubyte a = 0;
};

struct bsp_polygon {
	int Start_index = 0;
	int Num_verts = 0;
	// -1 for an untextured polygon.
	int texture = -1;
};

// The points, normals and polygons of one submodel's BSP data, gathered for its vertex buffer.
class submodel_polygon_data {
  public:
	submodel_polygon_data(const ubyte* bsp_data, int bsp_data_size);

	// Triangles the fans of a texture's polygons give; a negative texture means untextured.
	int get_num_triangles(int texture) const;
	int get_num_lines() const { return n_flat_verts; }
	void generate_triangles(int texture, vertex* vert_ptr, vec3d* norm_ptr) const;
	void generate_lines(vertex* vert_ptr) const;

	ZRK_vector<vec3d> points;
	ZRK_vector<vec3d> normals;
	ZRK_vector<bsp_vertex> vertices;
	ZRK_vector<bsp_polygon> polygons;
	int polygon_counts[MAX_MODEL_TEXTURES] = {};
	int vertex_counts[MAX_MODEL_TEXTURES] = {};
	int n_flat_polygons = 0;
	int n_flat_verts = 0;
	int bsp_data_size = 0;
	// Whether the walk met data it could not use (a block outside the data, an index outside the
	// points or normals read, or nesting too deep); what was read up to there is kept.
	bool damaged = false;

  private:
	void process_bsp(int offset, int depth);
	void process_defpoints(int offset);
	void process_flat(int offset);
	void process_tmap(int offset, bool tmap2);

	const ubyte* m_data;
	// Offsets of the lists walked so far: a list is never walked twice.
	std::set<int>* m_visited = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Vertex buffers, in the order model loading runs them

void model_build_submodel_buffer(polymodel* pm, int mn, const ZRK_unordered_map<int, ZRK_map<int, int>>& remap);
void model_build_transparent_ranges(polymodel* pm, int mn);
void model_build_detail_buffer(polymodel* pm, int detail_num);
bool model_assign_buffer_space(indexed_vertex_source* vert_src, vertex_buffer* vb, bool shares_vertices);
void model_set_interp_vertex_layout(vertex_layout* layout);
bool model_pack_vertex_buffer(indexed_vertex_source* vert_src, vertex_buffer* vb);
void model_pack_submodel_buffers(polymodel* pm, int mn);
void model_upload_buffers(indexed_vertex_source* vert_src, size_t stride);
void model_build_shield_buffer(polymodel* pm);
// Every step above for a model just read.
void model_build_vertex_buffers(polymodel* pm, const model_read_results& results);
// Gives back what the model holds in the renderer and its vertex heaps.
void model_free_vertex_buffers(polymodel* pm);
