// Vertex layouts, and the model vertex lists that model loading folds into indexed geometry.

#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "render/3d.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// Vertex layouts

namespace {

constexpr uint64_t FNV_OFFSET_BASIS = 0xCBF29CE484222325ull;
constexpr uint64_t FNV_PRIME = 0x100000001B3ull;

template <typename T>
uint64_t fnv1a(const T& value)
{
	uint64_t hash = FNV_OFFSET_BASIS;
	const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
	for (size_t i = 0; i < sizeof(T); ++i) {
		hash ^= bytes[i];
		hash *= FNV_PRIME;
	}
	return hash;
}

template <typename T>
void hash_combine(uint64_t& seed, const T& value)
{
	seed ^= fnv1a(value) + 0x9E3779B9ull + (seed << 6) + (seed >> 2);
}

} // namespace

void vertex_layout::add_vertex_component(int format, size_t stride, size_t offset)
{
	HCO_ASSERT_MSG(stride != 0, "The stride of a vertex component may not be zero!");
	// The mask has one bit per kind; a kind outside the table has no bit and no shader input.
	HCO_ASSERT_MSG(format >= 0 && format < vertex_format::NUM_KINDS, "Invalid vertex component kind %d!", format);
	if (format < 0 || format >= vertex_format::NUM_KINDS) {
		return;
	}

	if (resident_vertex_format(format)) {
		return;
	}

	auto stored = m_vertex_stride.find(0);
	if (stored == m_vertex_stride.end()) {
		m_vertex_stride.emplace(0, stride);
	} else {
		HCO_ASSERT_MSG(stored->second == stride, "The strides of all elements must be the same in a vertex layout!");
	}

	m_component_mask |= 1u << format;
	m_components.push_back({format, stride, offset, 0, 0});
}

bool vertex_layout::resident_vertex_format(int format) const
{
	if (format < 0 || format >= 32) {
		return false;
	}
	return (m_component_mask & (1u << format)) != 0;
}

size_t vertex_layout::get_vertex_stride(size_t buffer_number) const
{
	auto stored = m_vertex_stride.find(buffer_number);
	return stored == m_vertex_stride.end() ? 0 : stored->second;
}

size_t vertex_layout::hash() const
{
	uint64_t seed = 0;
	hash_combine(seed, m_component_mask);
	for (const auto& component : m_components) {
		hash_combine(seed, component.format);
		hash_combine(seed, component.offset);
		hash_combine(seed, component.stride);
	}
	return static_cast<size_t>(seed);
}

bool vertex_layout::operator==(const vertex_layout& other) const
{
	if (m_component_mask != other.m_component_mask || m_components.size() != other.m_components.size()) {
		return false;
	}
	for (size_t i = 0; i < m_components.size(); ++i) {
		const auto& a = m_components[i];
		const auto& b = other.m_components[i];
		if (a.format != b.format || a.stride != b.stride || a.offset != b.offset) {
			return false;
		}
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// Model vertex lists

namespace {

// The scratch list that make_index_buffer compacts through.
poly_vertex_list buffer_list_internal;

bool normal_mapping_enabled()
{
	return Cmdline_normal;
}

template <typename T>
T* allocate_array(int count)
{
	return static_cast<T*>(mem_allocate_checked(sizeof(T) * static_cast<size_t>(count)));
}

// The eight values that decide the order of vertices, in comparison order.
struct vertex_key {
	float values[8];
};

vertex_key key_of(const vertex& v, const vec3d& normal)
{
	return {{normal.x, normal.y, normal.z, v.view_pos.x, v.view_pos.y, v.view_pos.z, v.u, v.v}};
}

// -1, 0 or 1 with exact float comparison: the first differing value decides.
int compare_keys(const vertex_key& a, const vertex_key& b)
{
	for (int i = 0; i < 8; ++i) {
		if (a.values[i] < b.values[i]) {
			return -1;
		}
		if (b.values[i] < a.values[i]) {
			return 1;
		}
	}
	return 0;
}

} // namespace

poly_vertex_list::poly_vertex_list(const poly_vertex_list& other)
{
	*this = other;
}

poly_vertex_list::~poly_vertex_list()
{
	release();
}

void poly_vertex_list::release()
{
	free(vertices);
	free(normals);
	free(tangents);
	free(submodel_numbers);
	free(sorted_indices);
	vertices = nullptr;
	normals = nullptr;
	tangents = nullptr;
	submodel_numbers = nullptr;
	sorted_indices = nullptr;
}

poly_vertex_list& poly_vertex_list::operator=(const poly_vertex_list& other)
{
	if (this == &other) {
		return *this;
	}
	allocate(other.vertex_count);
	const size_t n = static_cast<size_t>(other.vertex_count);
	if (n > 0) {
		memcpy(normals, other.normals, sizeof(vec3d) * n);
		memcpy(vertices, other.vertices, sizeof(vertex) * n);
		if (tangents != nullptr && other.tangents != nullptr) {
			memcpy(tangents, other.tangents, sizeof(tangent_frame) * n);
		}
		memcpy(submodel_numbers, other.submodel_numbers, sizeof(int) * n);
		memcpy(sorted_indices, other.sorted_indices, sizeof(unsigned int) * n);
	}
	vertex_count = other.vertex_count;
	return *this;
}

void poly_vertex_list::allocate(int size)
{
	if (size <= capacity) {
		return;
	}
	release();
	vertices = allocate_array<vertex>(size);
	normals = allocate_array<vec3d>(size);
	if (normal_mapping_enabled()) {
		tangents = allocate_array<tangent_frame>(size);
	}
	submodel_numbers = allocate_array<int>(size);
	sorted_indices = allocate_array<unsigned int>(size);
	vertex_count = 0;
	capacity = size;
}

void poly_vertex_list::calculate_tangents()
{
	if (!normal_mapping_enabled() || tangents == nullptr) {
		return;
	}
	const int n_verts = vertex_count;
	HCO_ASSERT(!(n_verts % 3));

	for (int i = 0; i + 2 < n_verts; i += 3) {
		const vertex& p = vertices[i];
		const vertex& q = vertices[i + 1];
		const vertex& r = vertices[i + 2];

		vec3d e1;
		vec3d e2;
		vm_difference(&e1, &q.view_pos, &p.view_pos);
		vm_difference(&e2, &r.view_pos, &p.view_pos);
		const float s1 = q.u - p.u;
		const float t1 = q.v - p.v;
		const float s2 = r.u - p.u;
		const float t2 = r.v - p.v;

		vec3d tangent;
		vec3d bitangent;
		const float d = s1 * t2 - s2 * t1;
		if (d != 0.0f) {
			const float inverse = 1.0f / d;
			tangent = vm_make_vec((e1.x * t2 - e2.x * t1) * inverse, (e1.y * t2 - e2.y * t1) * inverse,
				(e1.z * t2 - e2.z * t1) * inverse);
			bitangent = vm_make_vec((e1.x * s2 - e2.x * s1) * inverse, (e1.y * s2 - e2.y * s1) * inverse,
				(e1.z * s2 - e2.z * s1) * inverse);
		} else {
			// Texture coordinates without area give no direction; any frame will do.
			tangent = vm_x_axis;
			bitangent = vm_y_axis;
		}

		for (int j = 0; j < 3; ++j) {
			const vec3d& normal = normals[i + j];
			vec3d orthogonal;
			vm_difference_scaled(&orthogonal, &tangent, &normal, vm_dot(&normal, &tangent));
			vm_normalize_into(&tangents[i + j].tangent, &orthogonal);

			vec3d cross;
			vm_cross(&cross, &normal, &tangent);
			tangents[i + j].handedness = vm_dot(&cross, &bitangent) < 0.0f ? -1.0f : 1.0f;
		}
	}
}

void poly_vertex_list::sort_indices()
{
	for (int i = 0; i < vertex_count; ++i) {
		sorted_indices[i] = static_cast<unsigned int>(i);
	}
	std::sort(sorted_indices, sorted_indices + vertex_count, [this](unsigned int a, unsigned int b) {
		const int order = compare_keys(key_of(vertices[a], normals[a]), key_of(vertices[b], normals[b]));
		return order != 0 ? order < 0 : a < b;
	});
}

namespace {

// The position in the sorted indices of the first vertex not ordered before the key.
int lower_bound_position(const poly_vertex_list& list, const vertex_key& key)
{
	const unsigned int* first = list.sorted_indices;
	const unsigned int* last = list.sorted_indices + list.vertex_count;
	const unsigned int* found = std::lower_bound(first, last, key, [&list](unsigned int index, const vertex_key& k) {
		return compare_keys(key_of(list.vertices[index], list.normals[index]), k) < 0;
	});
	return static_cast<int>(found - first);
}

} // namespace

int poly_vertex_list::find_index(const poly_vertex_list& other, int i) const
{
	const vertex_key key = key_of(other.vertices[i], other.normals[i]);
	const int position = lower_bound_position(*this, key);
	if (position >= vertex_count) {
		return -1;
	}
	const unsigned int index = sorted_indices[position];
	// The search lands on the first vertex not before the key, which need not be equal to it.
	if (compare_keys(key_of(vertices[index], normals[index]), key) != 0) {
		return -1;
	}
	return static_cast<int>(index);
}

int poly_vertex_list::find_first_vertex(int i) const
{
	const vertex_key key = key_of(vertices[i], normals[i]);
	const int position = lower_bound_position(*this, key);
	if (position >= vertex_count) {
		return -1;
	}
	const unsigned int index = sorted_indices[position];
	if (compare_keys(key_of(vertices[index], normals[index]), key) != 0) {
		return -1;
	}
	return static_cast<int>(index);
}

void poly_vertex_list::make_index_buffer(ZRK_vector<int>& vertex_list)
{
	calculate_tangents();

	// One flag per vertex: set for the first of each group of equal vertices.
	const size_t flag_bytes = static_cast<size_t>(vertex_count > 0 ? vertex_count : 1);
	auto* nverts_good = static_cast<ubyte*>(mem_allocate_checked(flag_bytes));
	HCO_ASSERT(nverts_good != NULL);
	if (nverts_good == nullptr) {
		return;
	}
	memset(nverts_good, 0, flag_bytes);

	vertex_list.reserve(vertex_list.size() + static_cast<size_t>(vertex_count));
	sort_indices();

	int nverts = 0;
	for (int i = 0; i < vertex_count; ++i) {
		const int first = find_first_vertex(i);
		if (first < 0) {
			outwnd_log("Sorted index list missing index %d!\n", i);
			Int3(LOCATION);
			continue;
		}
		if (first == i) {
			nverts_good[i] = 1;
			vertex_list.push_back(i);
			++nverts;
		}
	}

	if (nverts == vertex_count) {
		free(nverts_good);
		return;
	}

	poly_vertex_list& scratch = buffer_list_internal;
	scratch.vertex_count = 0;
	scratch.allocate(nverts);
	for (int i = 0; i < vertex_count; ++i) {
		if (!nverts_good[i]) {
			continue;
		}
		const int to = scratch.vertex_count++;
		scratch.vertices[to] = vertices[i];
		scratch.normals[to] = normals[i];
		if (scratch.tangents != nullptr && tangents != nullptr) {
			scratch.tangents[to] = tangents[i];
		}
		scratch.submodel_numbers[to] = submodel_numbers[i];
	}
	HCO_ASSERT(nverts == buffer_list_internal.vertex_count);
	free(nverts_good);

	scratch.sort_indices();

	// The kept vertices are fewer than before, so the arrays keep their capacity.
	allocate(nverts);
	const size_t n = static_cast<size_t>(nverts);
	memcpy(normals, scratch.normals, sizeof(vec3d) * n);
	memcpy(vertices, scratch.vertices, sizeof(vertex) * n);
	if (tangents != nullptr && scratch.tangents != nullptr) {
		memcpy(tangents, scratch.tangents, sizeof(tangent_frame) * n);
	}
	memcpy(submodel_numbers, scratch.submodel_numbers, sizeof(int) * n);
	memcpy(sorted_indices, scratch.sorted_indices, sizeof(unsigned int) * n);
	vertex_count = nverts;
}
