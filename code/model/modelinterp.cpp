// Submodel polygon data: the walk of a submodel's BSP data into points, normals and polygons for
// its vertex buffer, with per-texture counts, fan triangulation and outline segments, and the
// polygon count and texture set of a submodel. The data comes from model files, so every field is
// read only after checking that it lies inside the data, every point and normal index is checked
// against the lists read, and the walk never follows an offset backwards or twice.

#include "model/model_internal.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <cmath>
#include <cstring>
#include <set>

const ubyte* Macro_ubyte_bounds = nullptr;
int Num_normals_replaced = 0;

namespace {

// Split blocks nest no deeper than this; real models stay far below it.
constexpr int MAX_BSP_DEPTH = 512;

// Vertices are sorted and merged by their values when the buffers are built, which needs every
// value to compare: a position or texture coordinate that is not a finite number becomes 0.
float finite_or_zero(float value)
{
	return std::isfinite(value) ? value : 0.0f;
}

vec3d finite_point(vec3d p)
{
	for (float& c : p.a1d) {
		c = finite_or_zero(c);
	}
	return p;
}

// Whether bytes [offset, offset + length) lie inside the data.
bool inside(int size, int64_t offset, int64_t length)
{
	return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}

// The start of a sub-list named by an offset in the block at `block`: only forward, inside the data.
bool child_offset(int size, int block, int32_t relative, int* child)
{
	if (relative <= 0) {
		return false;
	}
	const int64_t target = static_cast<int64_t>(block) + relative;
	if (target >= size) {
		return false;
	}
	*child = static_cast<int>(target);
	return true;
}

int count_polys(const ubyte* data, int size, int offset, int depth, std::set<int>& visited)
{
	if (depth > MAX_BSP_DEPTH || !visited.insert(offset).second) {
		return 0;
	}
	int count = 0;
	while (inside(size, offset, 4)) {
		const int id = get_int(data, offset);
		if (id == OP_EOF) {
			return count;
		}
		if (!inside(size, offset, 8)) {
			return count;
		}
		const int chunk_size = get_int(data, offset + 4);
		auto sublist = [&](int field) {
			if (!inside(size, offset, field + 4)) {
				return 0;
			}
			int child = 0;
			return child_offset(size, offset, get_int(data, offset + field), &child)
					   ? count_polys(data, size, child, depth + 1, visited)
					   : 0;
		};
		switch (id) {
		case OP_DEFPOINTS:
		case OP_BOUNDBOX:
			break;
		case OP_FLATPOLY:
		case OP_TMAPPOLY:
			++count;
			break;
		case OP_SORTNORM:
			for (int field : {36, 40, 44, 48, 52}) {
				count += sublist(field);
			}
			break;
		case OP_TMAP2POLY:
			return count + 1;
		case OP_SORTNORM2:
			return count + sublist(8) + sublist(12);
		default:
			outwnd_log("Bad chunk type %d, len=%d in submodel_get_num_polys\n", id, chunk_size);
			return 0;
		}
		if (chunk_size < 1) {
			return count;
		}
		offset += chunk_size;
		if (offset < 0) {
			return count;
		}
	}
	return count;
}

} // namespace

// ---------------------------------------------------------------------------------------------

submodel_polygon_data::submodel_polygon_data(const ubyte* bsp_data, int size) : bsp_data_size(size), m_data(bsp_data)
{
	Macro_ubyte_bounds = bsp_data != nullptr ? bsp_data + size : nullptr;
	if (bsp_data != nullptr && size > 0) {
		std::set<int> visited;
		m_visited = &visited;
		process_bsp(0, 0);
		m_visited = nullptr;
	}
	Macro_ubyte_bounds = nullptr;
}

void submodel_polygon_data::process_bsp(int offset, int depth)
{
	if (depth > MAX_BSP_DEPTH || !m_visited->insert(offset).second) {
		damaged = true;
		return;
	}
	while (inside(bsp_data_size, offset, 4)) {
		const int id = get_int(m_data, offset);
		if (id == OP_EOF) {
			return;
		}
		if (!inside(bsp_data_size, offset, 8)) {
			damaged = true;
			return;
		}
		const int chunk_size = get_int(m_data, offset + 4);
		auto walk = [&](int field) {
			if (!inside(bsp_data_size, offset, field + 4)) {
				damaged = true;
				return;
			}
			const int32_t relative = get_int(m_data, offset + field);
			if (relative == 0) {
				return;
			}
			int child = 0;
			if (!child_offset(bsp_data_size, offset, relative, &child)) {
				// Backwards, onto itself or outside the data: following it could loop.
				damaged = true;
				return;
			}
			process_bsp(child, depth + 1);
		};

		switch (id) {
		case OP_DEFPOINTS:
			process_defpoints(offset);
			break;
		case OP_FLATPOLY:
			process_flat(offset);
			break;
		case OP_TMAPPOLY:
			process_tmap(offset, false);
			break;
		case OP_TMAP2POLY:
			process_tmap(offset, true);
			return;
		case OP_SORTNORM:
			for (int field : {44, 40, 52, 36, 48}) {
				walk(field);
			}
			break;
		case OP_BOUNDBOX:
			break;
		case OP_SORTNORM2:
			walk(12);
			walk(8);
			return;
		default:
			return;
		}

		if (chunk_size < 1) {
			return;
		}
		offset += chunk_size;
		if (offset < 0) {
			return;
		}
	}
}

void submodel_polygon_data::process_defpoints(int offset)
{
	points.clear();
	normals.clear();
	if (!inside(bsp_data_size, offset, 20)) {
		damaged = true;
		return;
	}
	const int n_points = get_int(m_data, offset + 8);
	const uint32_t data_offset = get_uint(m_data, offset + 16);
	if (n_points < 0 || !inside(bsp_data_size, static_cast<int64_t>(offset) + 20, n_points)) {
		damaged = true;
		return;
	}
	int64_t p = static_cast<int64_t>(offset) + data_offset;
	// Each point takes at least its position: the lists can never be larger than the data allows.
	if (!inside(bsp_data_size, p, static_cast<int64_t>(n_points) * 12)) {
		damaged = true;
		return;
	}
	points.reserve(static_cast<size_t>(n_points));
	for (int i = 0; i < n_points; ++i) {
		const int n_norms = m_data[offset + 20 + i];
		if (!inside(bsp_data_size, p, 12 + static_cast<int64_t>(n_norms) * 12)) {
			damaged = true;
			return;
		}
		points.push_back(finite_point(get_vector(m_data, static_cast<int>(p))));
		p += 12;
		for (int k = 0; k < n_norms; ++k) {
			normals.push_back(get_vector(m_data, static_cast<int>(p)));
			p += 12;
		}
	}
}

void submodel_polygon_data::process_flat(int offset)
{
	if (!inside(bsp_data_size, offset, 44)) {
		damaged = true;
		return;
	}
	const int n_verts = get_int(m_data, offset + 36);
	if (n_verts < 3) {
		return;
	}
	if (!inside(bsp_data_size, static_cast<int64_t>(offset) + 44, static_cast<int64_t>(n_verts) * 4)) {
		damaged = true;
		return;
	}
	for (int i = 0; i < n_verts; ++i) {
		const int point = get_short(m_data, offset + 44 + i * 4);
		const int normal = get_short(m_data, offset + 46 + i * 4);
		if (point < 0 || static_cast<size_t>(point) >= points.size() || normal < 0 ||
			static_cast<size_t>(normal) >= normals.size()) {
			damaged = true;
			return;
		}
	}

	const ubyte r = m_data[offset + 40];
	const ubyte g = m_data[offset + 41];
	const ubyte b = m_data[offset + 42];
	polygons.push_back({static_cast<int>(vertices.size()), n_verts, -1});
	++n_flat_polygons;
	n_flat_verts += n_verts;
	for (int i = 0; i < n_verts; ++i) {
		bsp_vertex vert;
		vert.position = points[static_cast<size_t>(get_short(m_data, offset + 44 + i * 4))];
		vert.normal = normals[static_cast<size_t>(get_short(m_data, offset + 46 + i * 4))];
		vert.r = r;
		vert.g = g;
		vert.b = b;
		vert.a = 255;
		vertices.push_back(vert);
	}
}

void submodel_polygon_data::process_tmap(int offset, bool tmap2)
{
	const int header = tmap2 ? 52 : 44;
	const int entry_size = tmap2 ? 16 : 12;
	if (!inside(bsp_data_size, offset, header)) {
		damaged = true;
		return;
	}
	const uint32_t n_verts = get_uint(m_data, offset + (tmap2 ? 48 : 36));
	const uint32_t texture = get_uint(m_data, offset + (tmap2 ? 44 : 40));
	const vec3d poly_normal = get_vector(m_data, offset + (tmap2 ? 32 : 8));

	if (tmap2 && n_verts < 3) {
		// A damaged polygon of a model file is dropped with a report; the rest of the model is drawn.
		dialogs_report_warning(LOCATION, "Model contains TMAP2 chunk with less than 3 vertices!");
		return;
	}
	if (!tmap2 && n_verts <= 2) {
		return;
	}
	if (texture >= MAX_MODEL_TEXTURES) {
		dialogs_report_warning(LOCATION,
			tmap2 ? "Model contains TMAP2 chunk with invalid texture id (%d)!" : "Model contains TMAP chunk with invalid "
																				 "texture id (%d)!",
			static_cast<int>(texture));
		return;
	}
	if (!inside(bsp_data_size, static_cast<int64_t>(offset) + header, static_cast<int64_t>(n_verts) * entry_size)) {
		damaged = true;
		return;
	}

	auto point_index = [&](uint32_t i) -> int64_t {
		const int at = offset + header + static_cast<int>(i) * entry_size;
		return tmap2 ? static_cast<int64_t>(get_uint(m_data, at)) : get_ushort(m_data, at);
	};
	auto normal_index = [&](uint32_t i) -> int64_t {
		const int at = offset + header + static_cast<int>(i) * entry_size + (tmap2 ? 4 : 2);
		return tmap2 ? static_cast<int64_t>(get_uint(m_data, at)) : get_ushort(m_data, at);
	};
	for (uint32_t i = 0; i < n_verts; ++i) {
		if (point_index(i) >= static_cast<int64_t>(points.size()) ||
			normal_index(i) >= static_cast<int64_t>(normals.size())) {
			damaged = true;
			return;
		}
	}

	++polygon_counts[texture];
	vertex_counts[texture] += static_cast<int>(n_verts);
	const int first = static_cast<int>(vertices.size());
	int replaced = 0;
	for (uint32_t i = 0; i < n_verts; ++i) {
		const int at = offset + header + static_cast<int>(i) * entry_size;
		bsp_vertex vert;
		vert.position = points[static_cast<size_t>(point_index(i))];
		vec3d normal = normals[static_cast<size_t>(normal_index(i))];
		vert.u = finite_or_zero(get_float(m_data, at + (tmap2 ? 8 : 4)));
		vert.v = finite_or_zero(get_float(m_data, at + (tmap2 ? 12 : 8)));

		if (std::fabs(normal.x) < VM_NULL_LIMIT && std::fabs(normal.y) < VM_NULL_LIMIT &&
			std::fabs(normal.z) < VM_NULL_LIMIT) {
			normal = poly_normal;
		}
		if (!vm_vec_all_finite(&normal)) {
			normal = vm_x_axis;
			++replaced;
		}
		const float length_squared = vm_length_squared(&normal);
		const float length = length_squared > 0.0f ? std::sqrt(length_squared) : 0.0f;
		if (length_squared <= 0.0f || std::fabs(length) < VM_NULL_LIMIT) {
			normal = vm_x_axis;
		} else {
			vm_scale_in_place(&normal, 1.0f / length);
		}
		vert.normal = normal;
		vertices.push_back(vert);
	}
	polygons.push_back({first, static_cast<int>(n_verts), static_cast<int>(texture)});
	Num_normals_replaced += replaced;
}

int submodel_polygon_data::get_num_triangles(int texture) const
{
	int triangles = 0;
	if (texture < 0) {
		triangles = n_flat_verts - 2 * n_flat_polygons;
	} else if (texture < MAX_MODEL_TEXTURES) {
		triangles = vertex_counts[texture] - 2 * polygon_counts[texture];
	}
	return triangles > 0 ? triangles : 0;
}

void submodel_polygon_data::generate_triangles(int texture, vertex* vert_ptr, vec3d* norm_ptr) const
{
	int n = 0;
	auto put = [&](const bsp_vertex& v) {
		vertex& out = vert_ptr[n];
		out = vertex();
		out.view_pos = v.position;
		out.u = v.u;
		out.v = v.v;
		norm_ptr[n] = v.normal;
		++n;
	};
	for (const bsp_polygon& poly : polygons) {
		if (poly.texture != texture) {
			continue;
		}
		for (int k = 1; k + 1 < poly.Num_verts; ++k) {
			put(vertices[static_cast<size_t>(poly.Start_index)]);
			put(vertices[static_cast<size_t>(poly.Start_index + k)]);
			put(vertices[static_cast<size_t>(poly.Start_index + k + 1)]);
		}
	}
}

void submodel_polygon_data::generate_lines(vertex* vert_ptr) const
{
	int n = 0;
	auto put = [&](const bsp_vertex& v) {
		vertex& out = vert_ptr[n++];
		out = vertex();
		out.view_pos = v.position;
		out.r = v.r;
		out.g = v.g;
		out.b = v.b;
		out.a = v.a;
	};
	for (const bsp_polygon& poly : polygons) {
		if (poly.texture != -1) {
			continue;
		}
		for (int k = 0; k < poly.Num_verts; ++k) {
			put(vertices[static_cast<size_t>(poly.Start_index + k)]);
			put(vertices[static_cast<size_t>(poly.Start_index + (k + 1) % poly.Num_verts)]);
		}
	}
}

int submodel_get_num_polys(const ubyte* bsp_data)
{
	if (bsp_data == nullptr || Macro_ubyte_bounds == nullptr || Macro_ubyte_bounds <= bsp_data) {
		return 0;
	}
	const int64_t size = Macro_ubyte_bounds - bsp_data;
	if (size > INT32_MAX) {
		return 0;
	}
	std::set<int> visited;
	return count_polys(bsp_data, static_cast<int>(size), 0, 0, visited);
}

ZRK_set<int> model_get_submodel_textures(const polymodel* pm, int submodel)
{
	ZRK_set<int> textures;
	if (pm == nullptr || submodel < 0 || submodel >= pm->n_models) {
		return textures;
	}
	const bsp_info& sm = pm->submodel[submodel];
	const submodel_polygon_data data(sm.bsp_data.get(), sm.bsp_data_size);
	for (const bsp_polygon& poly : data.polygons) {
		textures.insert(poly.texture);
	}
	return textures;
}
