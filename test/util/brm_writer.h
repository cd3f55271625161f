#pragma once
// Writes .brm model files byte by byte from their format, for the model tests' fixtures and for
// the sample models of data/: submodel geometry as BSP data blocks (box and wedge hulls, in the
// aligned and the packed layouts), every chunk the reader knows, and a complete sample ship with
// detail levels, subsystems, a turret with its barrel, docks, paths, thrusters, glow banks, eyes,
// a shield mesh and its collision tree. Nothing here reads engine state.
//
//	test::brm::Model model = test::brm::sample_ship({});
//	model.submodels[0].props = "$special=subsystem";
//	write_file(path, model.bytes());

#include "math/vecmat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {
namespace brm {

inline vec3d v3(float x, float y, float z)
{
	vec3d v;
	v.x = x;
	v.y = y;
	v.z = z;
	return v;
}

// Little-endian bytes.
class Bytes {
  public:
	Bytes& i32(int32_t value);
	Bytes& u32(uint32_t value);
	Bytes& u16(uint16_t value);
	Bytes& i16(int16_t value);
	Bytes& u8(uint8_t value);
	Bytes& f32(float value);
	Bytes& vec(const vec3d& value);
	// A length-prefixed string, without terminator.
	Bytes& str(const std::string& text);
	Bytes& raw(const std::string& bytes);
	Bytes& pad_to(size_t multiple);
	// Overwrites 4 bytes at the offset.
	void patch_i32(size_t offset, int32_t value);

	size_t size() const { return m_bytes.size(); }
	const std::string& data() const { return m_bytes; }

  private:
	std::string m_bytes;
};

// ---------------------------------------------------------------------------------------------
// Submodel geometry

struct Corner {
	int point = 0;
	int normal = 0;
	float u = 0.0f;
	float v = 0.0f;
};

struct Polygon {
	// -1 for an untextured (flat) polygon.
	int texture = 0;
	vec3d normal = v3(0, 0, 1);
	std::vector<Corner> corners;
	// Flat polygons only.
	uint8_t r = 255, g = 255, b = 255;
};

struct Point {
	vec3d position = v3(0, 0, 0);
	std::vector<vec3d> normals;
};

struct Geometry {
	std::vector<Point> points;
	std::vector<Polygon> polygons;

	int normal_count() const;
	void bounds(vec3d* min, vec3d* max) const;
};

// A box with one quad per face, every corner with the face's outward normal.
Geometry box(const vec3d& min, const vec3d& max, int texture);
// A wedge: a box's back face narrowing to an edge at the front (+z), five faces.
Geometry wedge(const vec3d& min, const vec3d& max, int texture);
// The same box, every face an untextured polygon.
Geometry flat_box(const vec3d& min, const vec3d& max, uint8_t r, uint8_t g, uint8_t b);

enum class BspLayout {
	// Polygons as TMAP2 blocks under a tree of SORTNORM2 nodes.
	Tmap2Tree,
	// A BOUNDBOX block followed by TMAP and FLAT polygons and an EOF.
	BoundsList,
	// A SORTNORM node whose front and back lists are BOUNDBOX lists of half the polygons each.
	SortnormTree,
};

// The BSP data of the geometry. Packed data has its DEFPOINTS block as old files store it, not a
// multiple of 4 bytes long.
std::string bsp_data(const Geometry& geometry, BspLayout layout, bool packed = false);

// ---------------------------------------------------------------------------------------------
// Chunks

struct Submodel {
	int number = 0;
	float radius = 1.0f;
	int parent = -1;
	vec3d offset = v3(0, 0, 0);
	vec3d center = v3(0, 0, 0);
	vec3d min = v3(-1, -1, -1);
	vec3d max = v3(1, 1, 1);
	std::string name;
	std::string props;
	int rotation_type = -1;
	int rotation_axis = -1;
	int translation_type = -1;
	int translation_axis = -1;
	int chunk_count = 0;
	std::string bsp;
	// "OBJ2" (radius before the parent) instead of "SOBJ".
	bool old_layout = false;
};

struct Special {
	std::string name;
	std::string props;
	vec3d position = v3(0, 0, 0);
	float radius = 1.0f;
};

struct PathVertex {
	vec3d position = v3(0, 0, 0);
	float radius = 1.0f;
	std::vector<int> turrets;
};

struct Path {
	std::string name;
	std::string parent;
	std::vector<PathVertex> vertices;
};

struct FiringPoint {
	vec3d position = v3(0, 0, 0);
	vec3d normal = v3(0, 0, 1);
	float angle = 0.0f;
};

struct Turret {
	int base = 0;
	int gun = 0;
	vec3d normal = v3(0, 1, 0);
	std::vector<vec3d> firing_points;
};

struct DockSlot {
	vec3d position = v3(0, 0, 0);
	vec3d normal = v3(0, 0, 1);
};

struct Dock {
	std::string props;
	std::vector<int> paths;
	std::vector<DockSlot> slots;
};

struct GlowPoint {
	vec3d position = v3(0, 0, 0);
	vec3d normal = v3(0, 0, 1);
	float radius = 1.0f;
};

struct Thruster {
	std::string props;
	std::vector<GlowPoint> points;
};

struct GlowBank {
	int disp_time = 0;
	int on_time = 1000;
	int off_time = 500;
	int parent = -1;
	int lod = 0;
	int type = 0;
	std::string props;
	std::vector<GlowPoint> points;
};

struct ShieldTriangle {
	vec3d normal = v3(0, 0, 1);
	int verts[3] = {0, 0, 0};
	int neighbors[3] = {0, 0, 0};
};

struct Shield {
	std::vector<vec3d> vertices;
	std::vector<ShieldTriangle> triangles;
};

struct Eye {
	int parent = 0;
	vec3d position = v3(0, 0, 0);
	vec3d normal = v3(0, 0, 1);
};

struct InsigniaCorner {
	int vertex = 0;
	float u = 0.0f;
	float v = 0.0f;
};

struct Insignia {
	int detail_level = 0;
	std::vector<vec3d> vertices;
	vec3d offset = v3(0, 0, 0);
	std::vector<std::vector<InsigniaCorner>> faces;
};

struct Chunk {
	std::string id;
	std::string body;
};

struct Model {
	int version = 2301;
	bool old_header = false;
	float radius = 10.0f;
	int32_t flags = 0;
	// Written as the submodel count unless set (to write a count that disagrees with the list).
	int submodel_count = -1;
	vec3d mins = v3(-10, -10, -10);
	vec3d maxs = v3(10, 10, 10);
	std::vector<int> detail_levels;
	std::vector<int> debris;
	float mass = 100.0f;
	vec3d center_of_mass = v3(0, 0, 0);
	vec3d moment[3] = {v3(1, 0, 0), v3(0, 1, 0), v3(0, 0, 1)};
	std::vector<std::pair<float, float>> cross_sections;
	std::vector<std::pair<vec3d, int>> lights;

	std::vector<Submodel> submodels;
	std::vector<std::string> textures;
	std::vector<Special> specials;
	std::vector<Path> paths;
	std::vector<std::vector<FiringPoint>> gun_banks;
	std::vector<std::vector<FiringPoint>> missile_banks;
	std::vector<Turret> gun_turrets;
	std::vector<Turret> missile_turrets;
	std::vector<Dock> docks;
	std::vector<Thruster> thrusters;
	std::vector<GlowBank> glow_banks;
	bool has_shield = false;
	Shield shield;
	std::vector<Eye> eyes;
	std::vector<Insignia> insignias;
	bool has_autocenter = false;
	vec3d autocenter = v3(0, 0, 0);
	// The shield collision tree in the aligned layout; written as "SLC2", or packed as "SLDC" for
	// versions below 2200.
	std::string shield_tree;
	std::string info_text;
	// Written after everything else, as given.
	std::vector<Chunk> extra_chunks;
	// Written right after the header, as given.
	std::vector<Chunk> early_chunks;

	// The header chunk's body, each other chunk's body, and the whole file.
	std::string header_body() const;
	std::string submodel_body(const Submodel& sm) const;
	std::string bytes() const;
};

// A chunk with its id and body length.
std::string chunk(const std::string& id, const std::string& body);

// A shield collision tree over every triangle of the shield: a split node over two leaves (or one
// leaf for fewer than two triangles), in the aligned layout.
std::string shield_tree(const Shield& shield);
// The packed layout of an aligned tree (1-byte type, every later field 3 bytes earlier).
std::string pack_shield_tree(const std::string& aligned);

// A box shield around the box: 8 vertices, 12 triangles with their neighbours.
Shield box_shield(const vec3d& min, const vec3d& max);

struct SampleShip {
	std::string name_prefix;
	// Wedge hull instead of box.
	bool wedge = false;
	float length = 20.0f;
	int version = 2301;
	std::string texture = "sample-hull";
};

// A complete ship: hull "detail0" with lower details "detail1" and "detail2", debris, a radar
// subsystem, an engine with a "thruster" glow submodel, a turret base "turret01" with its barrel
// "turret01a" (and lower-detail copies), two docks with paths, subsystem and bay paths, gun and
// missile banks, turrets, thrusters, glow banks, eyes, an insignia, a shield with its collision
// tree, cross sections, lights and model information.
Model sample_ship(const SampleShip& options);

// A jump node: a ring hull that turns on its own ($dumb_rotate) about the forward axis.
Model sample_jump_node();

// A prop: a box crate (or a beacon pole when tall is set) with a single detail level.
Model sample_prop(bool tall);

} // namespace brm
} // namespace test
