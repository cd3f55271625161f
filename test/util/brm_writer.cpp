#include "util/brm_writer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

namespace test {
namespace brm {

// ---------------------------------------------------------------------------------------------
// Bytes

Bytes& Bytes::u32(uint32_t value)
{
	for (int i = 0; i < 4; ++i) {
		m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
	}
	return *this;
}

Bytes& Bytes::i32(int32_t value)
{
	return u32(static_cast<uint32_t>(value));
}

Bytes& Bytes::u16(uint16_t value)
{
	m_bytes.push_back(static_cast<char>(value & 0xFF));
	m_bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
	return *this;
}

Bytes& Bytes::i16(int16_t value)
{
	return u16(static_cast<uint16_t>(value));
}

Bytes& Bytes::u8(uint8_t value)
{
	m_bytes.push_back(static_cast<char>(value));
	return *this;
}

Bytes& Bytes::f32(float value)
{
	uint32_t bits;
	memcpy(&bits, &value, sizeof(bits));
	return u32(bits);
}

Bytes& Bytes::vec(const vec3d& value)
{
	return f32(value.x).f32(value.y).f32(value.z);
}

Bytes& Bytes::str(const std::string& text)
{
	i32(static_cast<int32_t>(text.size()));
	m_bytes += text;
	return *this;
}

Bytes& Bytes::raw(const std::string& bytes)
{
	m_bytes += bytes;
	return *this;
}

Bytes& Bytes::pad_to(size_t multiple)
{
	while (m_bytes.size() % multiple != 0) {
		m_bytes.push_back('\0');
	}
	return *this;
}

void Bytes::patch_i32(size_t offset, int32_t value)
{
	for (int i = 0; i < 4; ++i) {
		m_bytes[offset + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
	}
}

// ---------------------------------------------------------------------------------------------
// Geometry

int Geometry::normal_count() const
{
	int count = 0;
	for (const Point& p : points) {
		count += static_cast<int>(p.normals.size());
	}
	return count;
}

void Geometry::bounds(vec3d* min, vec3d* max) const
{
	if (points.empty()) {
		*min = v3(0, 0, 0);
		*max = v3(0, 0, 0);
		return;
	}
	*min = points[0].position;
	*max = points[0].position;
	for (const Point& p : points) {
		for (int i = 0; i < 3; ++i) {
			min->a1d[i] = std::min(min->a1d[i], p.position.a1d[i]);
			max->a1d[i] = std::max(max->a1d[i], p.position.a1d[i]);
		}
	}
}

namespace {

vec3d sub(const vec3d& a, const vec3d& b)
{
	return v3(a.x - b.x, a.y - b.y, a.z - b.z);
}

vec3d cross(const vec3d& a, const vec3d& b)
{
	return v3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

vec3d unit(const vec3d& v)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	return length > 0.0f ? v3(v.x / length, v.y / length, v.z / length) : v3(0, 0, 1);
}

// A solid from its corner positions and faces (corner lists, counter-clockwise seen from outside
// in this model space's winding); every corner of a face gets the face's normal.
Geometry solid(const std::vector<vec3d>& positions, const std::vector<std::vector<int>>& faces, int texture)
{
	Geometry g;
	g.points.resize(positions.size());
	for (size_t i = 0; i < positions.size(); ++i) {
		g.points[i].position = positions[i];
	}
	// Normals are numbered point by point, so they are given their places first.
	std::vector<std::vector<std::pair<size_t, size_t>>> corner_normal(faces.size());
	std::vector<vec3d> face_normals;
	for (const auto& face : faces) {
		face_normals.push_back(
			unit(cross(sub(positions[static_cast<size_t>(face[1])], positions[static_cast<size_t>(face[0])]),
				sub(positions[static_cast<size_t>(face[2])], positions[static_cast<size_t>(face[1])]))));
	}
	for (size_t f = 0; f < faces.size(); ++f) {
		for (int p : faces[f]) {
			Point& point = g.points[static_cast<size_t>(p)];
			corner_normal[f].emplace_back(static_cast<size_t>(p), point.normals.size());
			point.normals.push_back(face_normals[f]);
		}
	}
	std::vector<int> first_normal(positions.size());
	int running = 0;
	for (size_t i = 0; i < g.points.size(); ++i) {
		first_normal[i] = running;
		running += static_cast<int>(g.points[i].normals.size());
	}
	const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	for (size_t f = 0; f < faces.size(); ++f) {
		Polygon poly;
		poly.texture = texture;
		poly.normal = face_normals[f];
		for (size_t k = 0; k < faces[f].size(); ++k) {
			const auto& cn = corner_normal[f][k];
			Corner c;
			c.point = static_cast<int>(cn.first);
			c.normal = first_normal[cn.first] + static_cast<int>(cn.second);
			c.u = uv[k % 4][0];
			c.v = uv[k % 4][1];
			poly.corners.push_back(c);
		}
		g.polygons.push_back(poly);
	}
	return g;
}

std::vector<vec3d> box_corners(const vec3d& a, const vec3d& b)
{
	return {v3(a.x, a.y, a.z), v3(b.x, a.y, a.z), v3(b.x, b.y, a.z), v3(a.x, b.y, a.z), v3(a.x, a.y, b.z),
		v3(b.x, a.y, b.z), v3(b.x, b.y, b.z), v3(a.x, b.y, b.z)};
}

// Faces of a box over box_corners, each with an outward normal for the cross product
// (p1 - p0) x (p2 - p1).
const std::vector<std::vector<int>> BOX_FACES = {
	{0, 3, 2, 1}, // back (-z)
	{4, 5, 6, 7}, // front (+z)
	{0, 4, 7, 3}, // left (-x)
	{1, 2, 6, 5}, // right (+x)
	{0, 1, 5, 4}, // bottom (-y)
	{3, 7, 6, 2}, // top (+y)
};

vec3d centre_of(const Geometry& g, const Polygon& poly)
{
	vec3d c = v3(0, 0, 0);
	for (const Corner& corner : poly.corners) {
		const vec3d& p = g.points[static_cast<size_t>(corner.point)].position;
		c.x += p.x;
		c.y += p.y;
		c.z += p.z;
	}
	const float n = static_cast<float>(std::max<size_t>(poly.corners.size(), 1));
	return v3(c.x / n, c.y / n, c.z / n);
}

void polygon_bounds(const Geometry& g, const std::vector<const Polygon*>& polys, vec3d* min, vec3d* max)
{
	bool first = true;
	for (const Polygon* poly : polys) {
		for (const Corner& corner : poly->corners) {
			const vec3d& p = g.points[static_cast<size_t>(corner.point)].position;
			if (first) {
				*min = p;
				*max = p;
				first = false;
			}
			for (int i = 0; i < 3; ++i) {
				min->a1d[i] = std::min(min->a1d[i], p.a1d[i]);
				max->a1d[i] = std::max(max->a1d[i], p.a1d[i]);
			}
		}
	}
	if (first) {
		*min = v3(0, 0, 0);
		*max = v3(0, 0, 0);
	}
}

std::string defpoints(const Geometry& g, bool packed)
{
	Bytes b;
	const int n = static_cast<int>(g.points.size());
	b.i32(1).i32(0).i32(n).i32(g.normal_count()).i32(0);
	for (const Point& p : g.points) {
		b.u8(static_cast<uint8_t>(p.normals.size()));
	}
	if (!packed) {
		b.pad_to(4);
	}
	b.patch_i32(16, static_cast<int32_t>(b.size()));
	for (const Point& p : g.points) {
		b.vec(p.position);
		for (const vec3d& normal : p.normals) {
			b.vec(normal);
		}
	}
	b.patch_i32(4, static_cast<int32_t>(b.size()));
	return b.data();
}

std::string tmap2_block(const Geometry& g, const Polygon& poly)
{
	vec3d min;
	vec3d max;
	polygon_bounds(g, {&poly}, &min, &max);
	Bytes b;
	b.i32(6).i32(static_cast<int32_t>(52 + 16 * poly.corners.size())).vec(min).vec(max).vec(poly.normal);
	b.i32(poly.texture).i32(static_cast<int32_t>(poly.corners.size()));
	for (const Corner& c : poly.corners) {
		b.i32(c.point).i32(c.normal).f32(c.u).f32(c.v);
	}
	return b.data();
}

std::string tmap_or_flat_block(const Geometry& g, const Polygon& poly)
{
	const vec3d centre = centre_of(g, poly);
	float radius = 0.0f;
	for (const Corner& c : poly.corners) {
		const vec3d d = sub(g.points[static_cast<size_t>(c.point)].position, centre);
		radius = std::max(radius, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
	}
	Bytes b;
	const auto n = static_cast<int32_t>(poly.corners.size());
	if (poly.texture < 0) {
		b.i32(2).i32(44 + 4 * n).vec(poly.normal).vec(centre).f32(radius).i32(n);
		b.u8(poly.r).u8(poly.g).u8(poly.b).u8(0);
		for (const Corner& c : poly.corners) {
			b.i16(static_cast<int16_t>(c.point)).i16(static_cast<int16_t>(c.normal));
		}
	} else {
		b.i32(3).i32(44 + 12 * n).vec(poly.normal).vec(centre).f32(radius).i32(n).i32(poly.texture);
		for (const Corner& c : poly.corners) {
			b.u16(static_cast<uint16_t>(c.point)).u16(static_cast<uint16_t>(c.normal)).f32(c.u).f32(c.v);
		}
	}
	return b.data();
}

std::string bounds_list(const Geometry& g, const std::vector<const Polygon*>& polys)
{
	vec3d min;
	vec3d max;
	polygon_bounds(g, polys, &min, &max);
	Bytes b;
	b.i32(5).i32(32).vec(min).vec(max);
	for (const Polygon* poly : polys) {
		b.raw(tmap_or_flat_block(g, *poly));
	}
	b.i32(0);
	return b.data();
}

std::string tmap2_tree(const Geometry& g, const std::vector<const Polygon*>& polys)
{
	if (polys.size() == 1) {
		return tmap2_block(g, *polys[0]);
	}
	const size_t half = polys.size() / 2;
	const std::vector<const Polygon*> front(polys.begin(), polys.begin() + static_cast<std::ptrdiff_t>(half));
	const std::vector<const Polygon*> back(polys.begin() + static_cast<std::ptrdiff_t>(half), polys.end());
	const std::string front_bytes = tmap2_tree(g, front);
	const std::string back_bytes = tmap2_tree(g, back);
	vec3d min;
	vec3d max;
	polygon_bounds(g, polys, &min, &max);
	Bytes b;
	b.i32(7).i32(40).i32(40).i32(static_cast<int32_t>(40 + front_bytes.size())).vec(min).vec(max);
	b.raw(front_bytes).raw(back_bytes);
	return b.data();
}

} // namespace

Geometry box(const vec3d& min, const vec3d& max, int texture)
{
	return solid(box_corners(min, max), BOX_FACES, texture);
}

Geometry wedge(const vec3d& min, const vec3d& max, int texture)
{
	const float mid_y = 0.5f * (min.y + max.y);
	const std::vector<vec3d> positions = {v3(min.x, min.y, min.z), v3(max.x, min.y, min.z), v3(max.x, max.y, min.z),
		v3(min.x, max.y, min.z), v3(min.x, mid_y, max.z), v3(max.x, mid_y, max.z)};
	const std::vector<std::vector<int>> faces = {
		{0, 3, 2, 1}, // back
		{0, 1, 5, 4}, // bottom slope
		{3, 4, 5, 2}, // top slope
		{0, 4, 3},    // left
		{1, 2, 5},    // right
	};
	return solid(positions, faces, texture);
}

Geometry flat_box(const vec3d& min, const vec3d& max, uint8_t r, uint8_t g, uint8_t b)
{
	Geometry geometry = box(min, max, -1);
	for (Polygon& poly : geometry.polygons) {
		poly.r = r;
		poly.g = g;
		poly.b = b;
	}
	return geometry;
}

std::string bsp_data(const Geometry& geometry, BspLayout layout, bool packed)
{
	std::vector<const Polygon*> polys;
	for (const Polygon& poly : geometry.polygons) {
		polys.push_back(&poly);
	}
	Bytes b;
	b.raw(defpoints(geometry, packed));
	if (polys.empty()) {
		b.i32(0);
		return b.data();
	}
	switch (layout) {
	case BspLayout::Tmap2Tree:
		b.raw(tmap2_tree(geometry, polys));
		b.i32(0);
		break;
	case BspLayout::BoundsList:
		b.raw(bounds_list(geometry, polys));
		break;
	case BspLayout::SortnormTree: {
		const size_t half = (polys.size() + 1) / 2;
		const std::vector<const Polygon*> front(polys.begin(), polys.begin() + static_cast<std::ptrdiff_t>(half));
		const std::vector<const Polygon*> back(polys.begin() + static_cast<std::ptrdiff_t>(half), polys.end());
		const std::string front_list = bounds_list(geometry, front);
		const std::string back_list = back.empty() ? std::string() : bounds_list(geometry, back);
		vec3d min;
		vec3d max;
		polygon_bounds(geometry, polys, &min, &max);
		const int32_t front_offset = 80 + 4;
		const int32_t back_offset = back.empty() ? 0 : static_cast<int32_t>(front_offset + front_list.size());
		b.i32(4).i32(80).vec(v3(0, 0, 1)).vec(v3(0, 0, 0)).i32(0);
		b.i32(front_offset).i32(back_offset).i32(0).i32(0).i32(0).vec(min).vec(max);
		b.i32(0);
		b.raw(front_list).raw(back_list);
		break;
	}
	}
	return b.data();
}

// ---------------------------------------------------------------------------------------------
// Chunks

std::string chunk(const std::string& id, const std::string& body)
{
	Bytes b;
	b.raw(id.substr(0, 4));
	b.i32(static_cast<int32_t>(body.size()));
	b.raw(body);
	return b.data();
}

std::string Model::header_body() const
{
	Bytes b;
	const int count = submodel_count >= 0 ? submodel_count : static_cast<int>(submodels.size());
	if (old_header) {
		b.i32(count).f32(radius).i32(flags);
	} else {
		b.f32(radius).i32(flags).i32(count);
	}
	b.vec(mins).vec(maxs);
	b.i32(static_cast<int32_t>(detail_levels.size()));
	for (int d : detail_levels) {
		b.i32(d);
	}
	b.i32(static_cast<int32_t>(debris.size()));
	for (int d : debris) {
		b.i32(d);
	}
	if (version >= 1903) {
		b.f32(mass).vec(center_of_mass).vec(moment[0]).vec(moment[1]).vec(moment[2]);
	}
	if (version >= 2014) {
		b.i32(static_cast<int32_t>(cross_sections.size()));
		for (const auto& xc : cross_sections) {
			b.f32(xc.first).f32(xc.second);
		}
	}
	if (version >= 2007) {
		b.i32(static_cast<int32_t>(lights.size()));
		for (const auto& light : lights) {
			b.vec(light.first).i32(light.second);
		}
	}
	return b.data();
}

std::string Model::submodel_body(const Submodel& sm) const
{
	Bytes b;
	b.i32(sm.number);
	if (sm.old_layout) {
		b.f32(sm.radius);
	}
	b.i32(sm.parent).vec(sm.offset);
	if (!sm.old_layout) {
		b.f32(sm.radius);
	}
	b.vec(sm.center).vec(sm.min).vec(sm.max).str(sm.name).str(sm.props);
	b.i32(sm.rotation_type).i32(sm.rotation_axis);
	if (version >= 2301) {
		b.i32(sm.translation_type).i32(sm.translation_axis);
	}
	b.i32(sm.chunk_count).i32(static_cast<int32_t>(sm.bsp.size())).raw(sm.bsp);
	return b.data();
}

std::string Model::bytes() const
{
	Bytes file;
	file.raw("RBMO").i32(version);
	file.raw(chunk(old_header ? "OHDR" : "HDR2", header_body()));
	for (const Chunk& c : early_chunks) {
		file.raw(chunk(c.id, c.body));
	}

	if (!textures.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(textures.size()));
		for (const std::string& t : textures) {
			b.str(t);
		}
		file.raw(chunk("TXTR", b.data()));
	}
	for (const Submodel& sm : submodels) {
		file.raw(chunk(sm.old_layout ? "OBJ2" : "SOBJ", submodel_body(sm)));
	}
	if (!specials.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(specials.size()));
		for (const Special& s : specials) {
			b.str(s.name).str(s.props).vec(s.position).f32(s.radius);
		}
		file.raw(chunk("SPCL", b.data()));
	}
	if (!paths.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(paths.size()));
		for (const Path& p : paths) {
			b.str(p.name);
			if (version >= 2002) {
				b.str(p.parent);
			}
			b.i32(static_cast<int32_t>(p.vertices.size()));
			for (const PathVertex& v : p.vertices) {
				b.vec(v.position).f32(v.radius).i32(static_cast<int32_t>(v.turrets.size()));
				for (int t : v.turrets) {
					b.i32(t);
				}
			}
		}
		file.raw(chunk("PATH", b.data()));
	}
	const bool bank_angles = (version >= 2118 && version < 2200) || version >= 2201;
	auto banks = [&](const char* id, const std::vector<std::vector<FiringPoint>>& list) {
		if (list.empty()) {
			return;
		}
		Bytes b;
		b.i32(static_cast<int32_t>(list.size()));
		for (const auto& bank : list) {
			b.i32(static_cast<int32_t>(bank.size()));
			for (const FiringPoint& p : bank) {
				b.vec(p.position).vec(p.normal);
				if (bank_angles) {
					b.f32(p.angle);
				}
			}
		}
		file.raw(chunk(id, b.data()));
	};
	banks("GPNT", gun_banks);
	banks("MPNT", missile_banks);
	auto turrets = [&](const char* id, const std::vector<Turret>& list) {
		if (list.empty()) {
			return;
		}
		Bytes b;
		b.i32(static_cast<int32_t>(list.size()));
		for (const Turret& t : list) {
			b.i32(t.base).i32(t.gun).vec(t.normal).i32(static_cast<int32_t>(t.firing_points.size()));
			for (const vec3d& p : t.firing_points) {
				b.vec(p);
			}
		}
		file.raw(chunk(id, b.data()));
	};
	turrets("TGUN", gun_turrets);
	turrets("TMIS", missile_turrets);
	if (!docks.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(docks.size()));
		for (const Dock& d : docks) {
			b.str(d.props).i32(static_cast<int32_t>(d.paths.size()));
			for (int p : d.paths) {
				b.i32(p);
			}
			b.i32(static_cast<int32_t>(d.slots.size()));
			for (const DockSlot& s : d.slots) {
				b.vec(s.position).vec(s.normal);
			}
		}
		file.raw(chunk("DOCK", b.data()));
	}
	if (!thrusters.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(thrusters.size()));
		for (const Thruster& t : thrusters) {
			b.i32(static_cast<int32_t>(t.points.size()));
			if (version >= 2117) {
				b.str(t.props);
			}
			for (const GlowPoint& p : t.points) {
				b.vec(p.position).vec(p.normal);
				if (version >= 2005) {
					b.f32(p.radius);
				}
			}
		}
		file.raw(chunk("FUEL", b.data()));
	}
	if (has_shield) {
		Bytes b;
		b.i32(static_cast<int32_t>(shield.vertices.size()));
		for (const vec3d& v : shield.vertices) {
			b.vec(v);
		}
		b.i32(static_cast<int32_t>(shield.triangles.size()));
		for (const ShieldTriangle& t : shield.triangles) {
			b.vec(t.normal).i32(t.verts[0]).i32(t.verts[1]).i32(t.verts[2]);
			b.i32(t.neighbors[0]).i32(t.neighbors[1]).i32(t.neighbors[2]);
		}
		file.raw(chunk("SHLD", b.data()));
	}
	if (!eyes.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(eyes.size()));
		for (const Eye& e : eyes) {
			b.i32(e.parent).vec(e.position).vec(e.normal);
		}
		file.raw(chunk("EYE ", b.data()));
	}
	if (!insignias.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(insignias.size()));
		for (const Insignia& ins : insignias) {
			b.i32(ins.detail_level).i32(static_cast<int32_t>(ins.faces.size()));
			b.i32(static_cast<int32_t>(ins.vertices.size()));
			for (const vec3d& v : ins.vertices) {
				b.vec(v);
			}
			b.vec(ins.offset);
			for (const auto& face : ins.faces) {
				for (const InsigniaCorner& c : face) {
					b.i32(c.vertex).f32(c.u).f32(c.v);
				}
			}
		}
		file.raw(chunk("INSG", b.data()));
	}
	if (has_autocenter) {
		Bytes b;
		b.vec(autocenter);
		file.raw(chunk("ACEN", b.data()));
	}
	if (!glow_banks.empty()) {
		Bytes b;
		b.i32(static_cast<int32_t>(glow_banks.size()));
		for (const GlowBank& g : glow_banks) {
			b.i32(g.disp_time).i32(g.on_time).i32(g.off_time).i32(g.parent).i32(g.lod).i32(g.type);
			b.i32(static_cast<int32_t>(g.points.size())).str(g.props);
			for (const GlowPoint& p : g.points) {
				b.vec(p.position).vec(p.normal).f32(p.radius);
			}
		}
		file.raw(chunk("GLOW", b.data()));
	}
	if (!shield_tree.empty()) {
		Bytes b;
		const std::string tree = version >= 2200 ? shield_tree : pack_shield_tree(shield_tree);
		b.i32(static_cast<int32_t>(tree.size())).raw(tree);
		file.raw(chunk(version >= 2200 ? "SLC2" : "SLDC", b.data()));
	}
	if (!info_text.empty()) {
		file.raw(chunk("PINF", info_text));
	}
	for (const Chunk& c : extra_chunks) {
		file.raw(chunk(c.id, c.body));
	}
	return file.data();
}

// ---------------------------------------------------------------------------------------------
// Shields

Shield box_shield(const vec3d& min, const vec3d& max)
{
	Shield shield;
	shield.vertices = box_corners(min, max);
	for (const auto& face : BOX_FACES) {
		const int quad[4] = {face[0], face[1], face[2], face[3]};
		for (int half = 0; half < 2; ++half) {
			ShieldTriangle t;
			t.verts[0] = quad[0];
			t.verts[1] = quad[half + 1];
			t.verts[2] = quad[half + 2];
			const vec3d& p0 = shield.vertices[static_cast<size_t>(t.verts[0])];
			const vec3d& p1 = shield.vertices[static_cast<size_t>(t.verts[1])];
			const vec3d& p2 = shield.vertices[static_cast<size_t>(t.verts[2])];
			t.normal = unit(cross(sub(p1, p0), sub(p2, p1)));
			shield.triangles.push_back(t);
		}
	}
	// Neighbours: the triangle sharing each edge.
	const auto n = shield.triangles.size();
	for (size_t i = 0; i < n; ++i) {
		ShieldTriangle& t = shield.triangles[i];
		for (int e = 0; e < 3; ++e) {
			const int a = t.verts[e];
			const int b = t.verts[(e + 1) % 3];
			t.neighbors[e] = static_cast<int>(i);
			for (size_t j = 0; j < n; ++j) {
				if (j == i) {
					continue;
				}
				const ShieldTriangle& o = shield.triangles[j];
				for (int f = 0; f < 3; ++f) {
					if (o.verts[f] == b && o.verts[(f + 1) % 3] == a) {
						t.neighbors[e] = static_cast<int>(j);
					}
				}
			}
		}
	}
	return shield;
}

std::string shield_tree(const Shield& shield)
{
	auto leaf = [&](size_t first, size_t last) {
		vec3d min = v3(0, 0, 0);
		vec3d max = v3(0, 0, 0);
		bool any = false;
		for (size_t i = first; i < last; ++i) {
			for (int k : shield.triangles[i].verts) {
				const vec3d& p = shield.vertices[static_cast<size_t>(k)];
				if (!any) {
					min = p;
					max = p;
					any = true;
				}
				for (int c = 0; c < 3; ++c) {
					min.a1d[c] = std::min(min.a1d[c], p.a1d[c]);
					max.a1d[c] = std::max(max.a1d[c], p.a1d[c]);
				}
			}
		}
		Bytes b;
		b.u32(1).u32(static_cast<uint32_t>(36 + 4 * (last - first))).vec(min).vec(max);
		b.u32(static_cast<uint32_t>(last - first));
		for (size_t i = first; i < last; ++i) {
			b.u32(static_cast<uint32_t>(i));
		}
		return b.data();
	};
	const size_t n = shield.triangles.size();
	if (n < 2) {
		return leaf(0, n);
	}
	const std::string front = leaf(0, n / 2);
	const std::string back = leaf(n / 2, n);
	vec3d min = shield.vertices.empty() ? v3(0, 0, 0) : shield.vertices[0];
	vec3d max = min;
	for (const vec3d& p : shield.vertices) {
		for (int c = 0; c < 3; ++c) {
			min.a1d[c] = std::min(min.a1d[c], p.a1d[c]);
			max.a1d[c] = std::max(max.a1d[c], p.a1d[c]);
		}
	}
	Bytes b;
	b.u32(0).u32(40).vec(min).vec(max).u32(40).u32(static_cast<uint32_t>(40 + front.size()));
	b.raw(front).raw(back);
	return b.data();
}

std::string pack_shield_tree(const std::string& aligned)
{
	auto get = [&](size_t at) {
		uint32_t v = 0;
		for (int i = 0; i < 4; ++i) {
			v |= static_cast<uint32_t>(static_cast<uint8_t>(aligned[at + static_cast<size_t>(i)])) << (8 * i);
		}
		return v;
	};
	std::vector<size_t> offsets;
	for (size_t at = 0; at + 8 <= aligned.size(); at += get(at + 4)) {
		offsets.push_back(at);
		if (get(at + 4) == 0) {
			break;
		}
	}
	std::map<size_t, size_t> packed_offset;
	for (size_t i = 0; i < offsets.size(); ++i) {
		packed_offset[offsets[i]] = offsets[i] - 3 * i;
	}
	Bytes b;
	for (size_t i = 0; i < offsets.size(); ++i) {
		const size_t at = offsets[i];
		const uint32_t type = get(at);
		const uint32_t size = get(at + 4);
		b.u8(static_cast<uint8_t>(type)).u32(size - 3);
		b.raw(aligned.substr(at + 8, 24));
		if (type == 0) {
			const size_t back_target = at + get(at + 36);
			b.u32(size - 3);
			b.u32(static_cast<uint32_t>(packed_offset[back_target] - packed_offset[at]));
		} else {
			b.raw(aligned.substr(at + 32, size - 32));
		}
	}
	return b.data();
}

// ---------------------------------------------------------------------------------------------
// Sample models

namespace {

Submodel submodel_of(int number, const std::string& name, int parent, const vec3d& offset, const Geometry& geometry,
	BspLayout layout, bool packed)
{
	Submodel sm;
	sm.number = number;
	sm.name = name;
	sm.parent = parent;
	sm.offset = offset;
	geometry.bounds(&sm.min, &sm.max);
	sm.center = v3(0.5f * (sm.min.x + sm.max.x), 0.5f * (sm.min.y + sm.max.y), 0.5f * (sm.min.z + sm.max.z));
	float radius = 0.0f;
	for (const Point& p : geometry.points) {
		radius = std::max(radius, std::sqrt(p.position.x * p.position.x + p.position.y * p.position.y +
											p.position.z * p.position.z));
	}
	sm.radius = radius > 0.0f ? radius : 1.0f;
	sm.bsp = bsp_data(geometry, layout, packed);
	return sm;
}

Geometry merged(const std::vector<Geometry>& parts)
{
	Geometry all;
	for (const Geometry& part : parts) {
		const int point_base = static_cast<int>(all.points.size());
		const int normal_base = all.normal_count();
		all.points.insert(all.points.end(), part.points.begin(), part.points.end());
		for (Polygon poly : part.polygons) {
			for (Corner& c : poly.corners) {
				c.point += point_base;
				c.normal += normal_base;
			}
			all.polygons.push_back(poly);
		}
	}
	return all;
}

} // namespace

Model sample_ship(const SampleShip& options)
{
	Model m;
	m.version = options.version;
	const bool packed = m.version < 2200;
	const float l = options.length;
	const float w = l / 4.0f;
	const float h = l / 8.0f;
	const vec3d hull_min = v3(-w, -h, -l / 2.0f);
	const vec3d hull_max = v3(w, h, l / 2.0f);
	auto hull = [&](int texture) { return options.wedge ? wedge(hull_min, hull_max, texture) : box(hull_min, hull_max, texture); };
	const std::string& p = options.name_prefix;

	m.textures = {options.texture, "sample-thruster"};
	m.mins = hull_min;
	m.maxs = v3(w, h + 2.0f, l / 2.0f);
	m.radius = std::sqrt(w * w + (h + 2.0f) * (h + 2.0f) + l * l / 4.0f);
	m.detail_levels = {0, 1, 2};
	m.debris = {8};
	m.mass = 40.0f * l;
	m.cross_sections = {{-l / 2.0f, w}, {l / 2.0f, w / 2.0f}};
	m.lights = {{v3(0, h, 0), 1}};

	const BspLayout layout = packed ? BspLayout::SortnormTree : BspLayout::Tmap2Tree;
	m.submodels.push_back(submodel_of(0, p + "detail0", -1, v3(0, 0, 0), hull(0), layout, packed));
	m.submodels.push_back(submodel_of(1, p + "detail1", -1, v3(0, 0, 0), hull(0), layout, packed));
	m.submodels.push_back(submodel_of(2, p + "detail2", -1, v3(0, 0, 0),
		flat_box(hull_min, hull_max, 128, 128, 128), BspLayout::BoundsList, packed));

	Submodel radar = submodel_of(3, "radar", 0, v3(0, h + 0.5f, -l / 4.0f),
		box(v3(-0.5f, -0.5f, -0.5f), v3(0.5f, 0.5f, 0.5f), 0), layout, packed);
	radar.props = "$special=subsystem\n$rotate=5\n";
	radar.rotation_type = 1;
	radar.rotation_axis = 2;
	m.submodels.push_back(radar);

	Submodel turret = submodel_of(4, "turret01", 0, v3(0, h + 0.5f, l / 4.0f),
		box(v3(-1, -0.5f, -1), v3(1, 0.5f, 1), 0), layout, packed);
	turret.props = "$special=subsystem\n$name=Forward Turret\n$fov=180\n$max_fov=80\n";
	turret.rotation_type = 2;
	turret.rotation_axis = 2;
	m.submodels.push_back(turret);

	Submodel barrel = submodel_of(5, "turret01a", 4, v3(0, 0.5f, 0.5f),
		box(v3(-0.2f, -0.2f, 0), v3(0.2f, 0.2f, 2.0f), 0), layout, packed);
	barrel.rotation_type = 2;
	barrel.rotation_axis = 0;
	m.submodels.push_back(barrel);

	Submodel engine = submodel_of(6, "engine01", 0, v3(0, 0, -l / 2.0f),
		box(v3(-1, -1, -1), v3(1, 1, 0), 0), layout, packed);
	engine.props = "$special=subsystem\n";
	m.submodels.push_back(engine);

	Submodel thruster = submodel_of(7, "thruster01", 6, v3(0, 0, -1),
		box(v3(-0.8f, -0.8f, -0.2f), v3(0.8f, 0.8f, 0), 1), layout, packed);
	m.submodels.push_back(thruster);

	m.submodels.push_back(submodel_of(8, "debris01", -1, v3(0, 0, 0),
		box(v3(-1, -1, -1), v3(1, 1, 1), 0), layout, packed));
	m.submodels.push_back(submodel_of(9, "debris-radar", 3, v3(0, 0, 0),
		box(v3(-0.3f, -0.3f, -0.3f), v3(0.3f, 0.3f, 0.3f), 0), layout, packed));
	m.submodels.push_back(submodel_of(10, "radar-destroyed", 0, v3(0, h + 0.2f, -l / 4.0f),
		box(v3(-0.5f, -0.2f, -0.5f), v3(0.5f, 0.2f, 0.5f), 0), layout, packed));

	Submodel barrel_low = submodel_of(11, "turret01b", 4, v3(0, 0.5f, 0.5f),
		box(v3(-0.2f, -0.2f, 0), v3(0.2f, 0.2f, 2.0f), 0), layout, packed);
	barrel_low.rotation_type = 2;
	barrel_low.rotation_axis = 0;
	m.submodels.push_back(barrel_low);

	m.specials = {
		{"$shieldpoint01", "$special=shieldpoint", v3(0, 0, l / 2.0f), 1.0f},
		{"$split01", "", v3(0, 0, 0), 1.0f},
		{"$enginelarge01", "$special=subsystem\n", v3(0, 0, -l / 2.0f), 2.0f},
	};

	auto path = [](const std::string& name, const std::string& parent, std::vector<vec3d> points) {
		Path result;
		result.name = name;
		result.parent = parent;
		for (const vec3d& point : points) {
			PathVertex v;
			v.position = point;
			v.radius = 2.0f;
			result.vertices.push_back(v);
		}
		return result;
	};
	m.paths = {
		path("$path-turret01", "$turret01", {v3(0, h + 4.0f, l / 4.0f), v3(0, h + 1.0f, l / 4.0f)}),
		path("$bay01", "", {v3(0, -h - 2.0f, 0), v3(0, -h - 40.0f, 0)}),
		path("$bay02", "", {v3(0, -h - 2.0f, 2.0f), v3(0, -h - 40.0f, 2.0f)}),
		path("$dock-cargo", "detail0", {v3(0, 0, l / 2.0f + 10.0f), v3(0, 0, l / 2.0f + 1.0f)}),
	};
	m.paths[0].vertices[0].turrets = {4};

	m.gun_banks = {{{v3(-w, 0, l / 2.0f), v3(0, 0, 1), 0.0f}, {v3(w, 0, l / 2.0f), v3(0, 0, 1), 0.0f}},
		{{v3(0, -h, l / 2.0f), v3(0, 0, 1), 5.0f}}};
	m.missile_banks = {{{v3(-w / 2.0f, -h, l / 4.0f), v3(0, 0, 1), 0.0f}, {v3(w / 2.0f, -h, l / 4.0f), v3(0, 0, 1), 0.0f}}};

	Turret t;
	t.base = 4;
	t.gun = 5;
	t.normal = v3(0, 1, 0);
	t.firing_points = {v3(-0.1f, h + 1.0f, l / 4.0f + 2.5f), v3(0.1f, h + 1.0f, l / 4.0f + 2.5f)};
	m.gun_turrets = {t};

	Dock cargo;
	cargo.props = "$name=Cargo Port\n$parent_submodel=" + p + "detail0\n";
	cargo.paths = {3};
	cargo.slots = {{v3(-1, 0, l / 2.0f), v3(0, 0, 1)}, {v3(1, 0, l / 2.0f), v3(0, 0, 1)}};
	Dock rearm;
	rearm.props = "$name=Service Port\n";
	rearm.slots = {{v3(0, -h, -1), v3(0, -1, 0)}, {v3(0, -h, 1), v3(0, -1, 0)}};
	m.docks = {cargo, rearm};

	Thruster th;
	th.props = "$engine_subsystem=engine01";
	th.points = {{v3(-1, 0, -l / 2.0f - 1.0f), v3(0, 0, -1), 1.5f}, {v3(1, 0, -l / 2.0f - 1.0f), v3(0, 0, -1), 1.5f}};
	m.thrusters = {th};

	GlowBank glow;
	glow.parent = 0;
	glow.props = "$glow_texture=sample-glow";
	glow.points = {{v3(-w, h, 0), v3(0, 1, 0), 0.5f}, {v3(w, h, 0), v3(0, 1, 0), 0.5f}, {v3(0, h, l / 2.0f), v3(0, 1, 0), 0.5f}};
	m.glow_banks = {glow};

	m.has_shield = true;
	m.shield = box_shield(v3(-w - 1.0f, -h - 1.0f, -l / 2.0f - 1.0f), v3(w + 1.0f, h + 3.0f, l / 2.0f + 1.0f));
	m.shield_tree = shield_tree(m.shield);

	m.eyes = {{0, v3(0, h, l / 2.0f - 1.0f), v3(0, 0, 1)}};

	Insignia ins;
	ins.detail_level = 0;
	ins.vertices = {v3(w, -1, -1), v3(w, 1, -1), v3(w, 1, 1), v3(w, -1, 1)};
	ins.faces = {{{0, 0, 0}, {1, 1, 0}, {2, 1, 1}}, {{0, 0, 0}, {2, 1, 1}, {3, 0, 1}}};
	m.insignias = {ins};

	m.info_text = "Sample ship written by the model writer";
	return m;
}

Model sample_jump_node()
{
	Model m;
	m.textures = {"sample-node"};
	m.detail_levels = {0};
	m.mins = v3(-30, -30, -5);
	m.maxs = v3(30, 30, 5);
	m.radius = 43.0f;
	m.mass = 1.0f;
	m.submodels.push_back(submodel_of(0, "node", -1, v3(0, 0, 0), box(v3(-4, -4, -4), v3(4, 4, 4), 0),
		BspLayout::Tmap2Tree, false));
	const Geometry ring = merged({box(v3(-30, 25, -5), v3(30, 30, 5), 0), box(v3(-30, -30, -5), v3(30, -25, 5), 0),
		box(v3(-30, -25, -5), v3(-25, 25, 5), 0), box(v3(25, -25, -5), v3(30, 25, 5), 0)});
	Submodel ring_sm = submodel_of(1, "ring", 0, v3(0, 0, 0), ring, BspLayout::Tmap2Tree, false);
	ring_sm.props = "$dumb_rotate:0.5\n";
	ring_sm.rotation_type = 1;
	ring_sm.rotation_axis = 1;
	m.submodels.push_back(ring_sm);
	m.info_text = "Sample jump node written by the model writer";
	return m;
}

Model sample_prop(bool tall)
{
	Model m;
	m.textures = {"sample-crate"};
	m.detail_levels = {0};
	const vec3d min = tall ? v3(-1, 0, -1) : v3(-2, -2, -2);
	const vec3d max = tall ? v3(1, 12, 1) : v3(2, 2, 2);
	m.mins = min;
	m.maxs = max;
	m.radius = tall ? 12.1f : 3.5f;
	m.mass = 10.0f;
	m.submodels.push_back(submodel_of(0, tall ? "beacon" : "crate", -1, v3(0, 0, 0), box(min, max, 0),
		BspLayout::Tmap2Tree, false));
	m.info_text = tall ? "Sample beacon written by the model writer" : "Sample crate written by the model writer";
	return m;
}

} // namespace brm
} // namespace test
