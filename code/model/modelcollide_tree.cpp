// Collision trees: each submodel's BSP data is parsed once, when its model loads, into a compact
// tree of boxes whose leaves are the submodel's polygons, so that collision queries never read the
// BSP data again. The data comes from model files: every field is read only after checking that it
// lies inside the data, every polygon's point indices are checked against the points read, a
// sub-list offset must point forward, and no block becomes a node or a leaf twice, so a crafted
// file can neither read outside its data nor make the build loop or grow without bound.

#include "model/model_internal.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

// A polygon of more corners than this is refused (the vertex lists of the queries are this long).
constexpr int TMAP_MAX_VERTS = 25;

class tree_builder {
  public:
	tree_builder(const ubyte* data, int size, int version, const char* filename)
		: m_data(data), m_size(size), m_version(version), m_filename(filename != nullptr ? filename : "")
	{
	}

	void build(bsp_collision_tree* tree);

  private:
	// Whether bytes [offset, offset + length) lie inside the data.
	bool inside(int64_t offset, int64_t length) const
	{
		return offset >= 0 && length >= 0 && offset <= m_size && length <= m_size - offset;
	}
	int block_type(int offset) const { return get_int(m_data, offset); }
	// The size of the block at offset when it is at least min_size and ends inside the data, else 0.
	int block_size(int offset, int min_size) const;

	bool read_points();
	void add_child(int node, int block, int field, bool front);
	void process_node(int node, int block);
	void add_leaf_chain(int node, int first_block);
	// Appends the polygon block as a leaf; false when it was refused.
	bool add_leaf(int block);
	void fit_old_split_boxes();
	// A warning naming the model file; the file name is an argument, never part of the format.
	void warn(const char* format, ...) const HCO_PRINTF_FORMAT(2, 3);

	const ubyte* m_data;
	int m_size;
	int m_version;
	const char* m_filename;

	ZRK_vector<bsp_collision_node> m_nodes;
	// The block each node was made from, by node.
	ZRK_vector<int> m_node_blocks;
	ZRK_vector<bsp_collision_leaf> m_leaves;
	ZRK_vector<model_tmap_vert> m_verts;
	ZRK_vector<vec3d> m_points;
	ZRK_vector<vec3d> m_centers;
	// Nodes whose box the points below them give (split nodes of old files carry none).
	ZRK_vector<int> m_unboxed;
	std::unordered_set<int> m_node_seen;
	std::unordered_set<int> m_leaf_seen;
	int m_first_block = 0;
};

void tree_builder::warn(const char* format, ...) const
{
	char detail[512];
	va_list args;
	va_start(args, format);
	vsnprintf(detail, sizeof(detail), format, args);
	va_end(args);
	dialogs_report_warning(LOCATION, "Model '%s': %s", m_filename, detail);
}

int tree_builder::block_size(int offset, int min_size) const
{
	if (!inside(offset, 8)) {
		return 0;
	}
	const int size = get_int(m_data, offset + 4);
	if (size < min_size || !inside(offset, size)) {
		return 0;
	}
	return size;
}

bool tree_builder::read_points()
{
	const int size = block_size(0, 20);
	if (size == 0) {
		warn("the collision data of a submodel has a point block of a bad size (%d bytes of data); the submodel "
			 "cannot be hit.",
			m_size);
		return false;
	}
	const int n_verts = get_int(m_data, 8);
	const int data_offset = get_int(m_data, 16);
	if (n_verts < 0 || !inside(20, n_verts) || 20 + n_verts > size || data_offset < 0) {
		warn("the collision data of a submodel names %d points that its point block cannot hold; the submodel "
			 "cannot be hit.",
			n_verts);
		return false;
	}
	int64_t at = data_offset;
	m_points.reserve(static_cast<size_t>(n_verts));
	for (int i = 0; i < n_verts; ++i) {
		const int n_norms = m_data[20 + i];
		if (at + 12 > size) {
			warn("the points of a submodel's collision data run past their block at point %d; the submodel cannot be "
				 "hit.",
				i);
			m_points.clear();
			return false;
		}
		m_points.push_back(get_vector(m_data, static_cast<int>(at)));
		at += 12 + 12 * static_cast<int64_t>(n_norms);
	}
	m_first_block = size;
	return true;
}

void tree_builder::add_child(int node, int block, int field, bool front)
{
	const int32_t relative = get_int(m_data, block + field);
	if (relative == 0) {
		return;
	}
	const int64_t target = static_cast<int64_t>(block) + relative;
	// Offsets only ever point forward: one that points back or to its own block could loop.
	if (relative < 0 || !inside(target, 4)) {
		warn("a split block of a submodel's collision data has a sub-list offset (%d) that does not point forward "
			 "inside the data; that branch is left out.",
			relative);
		return;
	}
	const int child_block = static_cast<int>(target);
	if (block_type(child_block) == OP_EOF) {
		return;
	}
	if (!m_node_seen.insert(child_block).second) {
		warn("two branches of a submodel's collision data lead to the same block (at byte %d); the second is left "
			 "out.",
			child_block);
		return;
	}
	const int child = static_cast<int>(m_nodes.size());
	m_nodes.emplace_back();
	m_node_blocks.push_back(child_block);
	if (front) {
		m_nodes[static_cast<size_t>(node)].front_child = child;
	} else {
		m_nodes[static_cast<size_t>(node)].back_child = child;
	}
}

bool tree_builder::add_leaf(int block)
{
	if (!m_leaf_seen.insert(block).second) {
		warn("a polygon of a submodel's collision data (at byte %d) is reached twice; it is used once.", block);
		return false;
	}
	const int type = block_type(block);
	int normal_at = 0;
	int count_at = 0;
	int tmap_at = -1;
	int first_vert_at = 0;
	int vert_bytes = 0;
	const char* kind = "";
	switch (type) {
	case OP_FLATPOLY:
		normal_at = 8, count_at = 36, first_vert_at = 44, vert_bytes = 4, kind = "FLAT";
		break;
	case OP_TMAPPOLY:
		normal_at = 8, count_at = 36, tmap_at = 40, first_vert_at = 44, vert_bytes = 12, kind = "TMAP";
		break;
	case OP_TMAP2POLY:
		normal_at = 32, count_at = 48, tmap_at = 44, first_vert_at = 52, vert_bytes = 16, kind = "TMAP2";
		break;
	default:
		return false;
	}
	if (block_size(block, first_vert_at) == 0) {
		warn("a polygon of a submodel's collision data (at byte %d) does not fit in the data; it is left out.", block);
		return false;
	}
	const int n_verts = get_int(m_data, block + count_at);
	if (n_verts > TMAP_MAX_VERTS) {
		dialogs_report_warning(LOCATION, "Model contains %s chunk with more than %d vertices!", kind, TMAP_MAX_VERTS);
		return false;
	}
	if (n_verts < 3) {
		warn("a polygon of a submodel's collision data has %d corners; it is left out.", n_verts);
		return false;
	}
	if (!inside(static_cast<int64_t>(block) + first_vert_at, static_cast<int64_t>(n_verts) * vert_bytes)) {
		warn("the corners of a polygon of a submodel's collision data (at byte %d) run past the data; it is left "
			 "out.",
			block);
		return false;
	}
	int tmap = 255;
	if (tmap_at >= 0) {
		tmap = get_int(m_data, block + tmap_at);
		// A negative number would turn into another texture's (or the untextured) slot.
		if (tmap < 0 || tmap >= MAX_MODEL_TEXTURES) {
			dialogs_report_warning(LOCATION, "Model contains TMAP2 chunk with invalid texture id (%d)!", tmap);
			return false;
		}
	}

	bsp_collision_leaf leaf;
	leaf.plane_norm = get_vector(m_data, block + normal_at);
	leaf.vert_start = static_cast<int>(m_verts.size());
	leaf.num_verts = static_cast<ubyte>(n_verts);
	leaf.tmap_num = static_cast<ubyte>(tmap);
	vec3d center = vm_zero_vector;
	for (int i = 0; i < n_verts; ++i) {
		const int at = block + first_vert_at + i * vert_bytes;
		model_tmap_vert vert;
		if (type == OP_TMAP2POLY) {
			vert.vertnum = get_int(m_data, at);
			vert.normnum = get_int(m_data, at + 4);
			vert.u = get_float(m_data, at + 8);
			vert.v = get_float(m_data, at + 12);
		} else {
			vert.vertnum = get_ushort(m_data, at);
			vert.normnum = get_ushort(m_data, at + 2);
			if (type == OP_TMAPPOLY) {
				vert.u = get_float(m_data, at + 4);
				vert.v = get_float(m_data, at + 8);
			}
		}
		if (vert.vertnum < 0 || static_cast<size_t>(vert.vertnum) >= m_points.size()) {
			m_verts.resize(static_cast<size_t>(leaf.vert_start));
			warn("a polygon of a submodel's collision data names point %d, which the submodel does not have; it is "
				 "left out.",
				vert.vertnum);
			return false;
		}
		vm_add_to(&center, &m_points[static_cast<size_t>(vert.vertnum)]);
		m_verts.push_back(vert);
	}
	vm_scale_in_place(&center, 1.0f / static_cast<float>(n_verts));
	m_centers.push_back(center);
	m_leaves.push_back(leaf);
	return true;
}

void tree_builder::add_leaf_chain(int node, int first_block)
{
	int first = -1;
	int previous = -1;
	int block = first_block;
	while (inside(block, 4)) {
		const int type = block_type(block);
		if (type == OP_EOF) {
			break;
		}
		if (type != OP_FLATPOLY && type != OP_TMAPPOLY) {
			warn("a bounding box of a submodel's collision data is followed by a block of type %d where polygons or "
				 "the end of the list belong; the rest of the list is left out.",
				type);
			break;
		}
		const int size = block_size(block, 8);
		if (size == 0) {
			warn("a polygon of a submodel's collision data (at byte %d) does not fit in the data; the rest of the "
				 "list is left out.",
				block);
			break;
		}
		if (add_leaf(block)) {
			const int index = static_cast<int>(m_leaves.size()) - 1;
			if (first < 0) {
				first = index;
			} else {
				m_leaves[static_cast<size_t>(previous)].next = index;
			}
			previous = index;
		}
		block += size;
	}
	m_nodes[static_cast<size_t>(node)].leaf = first;
}

void tree_builder::process_node(int node, int block)
{
	bsp_collision_node& n = m_nodes[static_cast<size_t>(node)];
	n.back_child = -1;
	n.front_child = -1;
	n.leaf = -1;
	const int type = block_type(block);
	switch (type) {
	case OP_SORTNORM:
		if (block_size(block, 80) == 0) {
			break;
		}
		if (m_version >= 2000) {
			n.min = get_vector(m_data, block + 56);
			n.max = get_vector(m_data, block + 68);
		} else {
			m_unboxed.push_back(node);
		}
		add_child(node, block, 36, true);
		add_child(node, block, 40, false);
		return;
	case OP_SORTNORM2:
		if (block_size(block, 40) == 0) {
			break;
		}
		n.min = get_vector(m_data, block + 16);
		n.max = get_vector(m_data, block + 28);
		add_child(node, block, 8, true);
		add_child(node, block, 12, false);
		return;
	case OP_BOUNDBOX: {
		const int size = block_size(block, 32);
		if (size == 0) {
			break;
		}
		n.min = get_vector(m_data, block + 8);
		n.max = get_vector(m_data, block + 20);
		add_leaf_chain(node, block + size);
		return;
	}
	case OP_TMAP2POLY:
		if (block_size(block, 52) == 0) {
			break;
		}
		n.min = get_vector(m_data, block + 8);
		n.max = get_vector(m_data, block + 20);
		if (add_leaf(block)) {
			n.leaf = static_cast<int>(m_leaves.size()) - 1;
		}
		return;
	default:
		warn("a submodel's collision data has a block of type %d where a node belongs; it is left out.", type);
		return;
	}
	warn("a block of a submodel's collision data (at byte %d) does not fit in the data; it is left out.", block);
}

void tree_builder::fit_old_split_boxes()
{
	// Children always come after their parents, so walking the nodes backwards sees every child's
	// box before its parent needs it.
	std::sort(m_unboxed.begin(), m_unboxed.end());
	ZRK_vector<bool> has_box(m_nodes.size(), true);
	for (int node : m_unboxed) {
		has_box[static_cast<size_t>(node)] = false;
	}
	for (int i = static_cast<int>(m_nodes.size()) - 1; i >= 0; --i) {
		bsp_collision_node& n = m_nodes[static_cast<size_t>(i)];
		if (has_box[static_cast<size_t>(i)]) {
			continue;
		}
		bool any = false;
		auto grow = [&](const vec3d& lo, const vec3d& hi) {
			if (!any) {
				n.min = lo;
				n.max = hi;
				any = true;
				return;
			}
			vm_component_min(&n.min, &n.min, &lo);
			vm_component_max(&n.max, &n.max, &hi);
		};
		for (int child : {n.front_child, n.back_child}) {
			if (child >= 0 && has_box[static_cast<size_t>(child)]) {
				grow(m_nodes[static_cast<size_t>(child)].min, m_nodes[static_cast<size_t>(child)].max);
			}
		}
		for (int leaf = n.leaf; leaf >= 0; leaf = m_leaves[static_cast<size_t>(leaf)].next) {
			const bsp_collision_leaf& l = m_leaves[static_cast<size_t>(leaf)];
			for (int v = 0; v < l.num_verts; ++v) {
				const vec3d& p = m_points[static_cast<size_t>(m_verts[static_cast<size_t>(l.vert_start + v)].vertnum)];
				grow(p, p);
			}
		}
		has_box[static_cast<size_t>(i)] = any;
	}
}

void tree_builder::build(bsp_collision_tree* tree)
{
	if (m_data == nullptr || m_size <= 0) {
		return;
	}
	if (!inside(0, 4) || block_type(0) != OP_DEFPOINTS) {
		warn("the collision data of a submodel does not start with its points (%d bytes of data); the submodel "
			 "cannot be hit.",
			m_size);
		return;
	}
	if (!read_points() || m_points.empty()) {
		return;
	}
	if (!inside(m_first_block, 4) || block_type(m_first_block) == OP_EOF) {
		tree->point_list = std::move(m_points);
		return;
	}

	m_nodes.emplace_back();
	m_node_blocks.push_back(m_first_block);
	m_node_seen.insert(m_first_block);
	// Nodes are processed in the order they were made; each new child is appended.
	for (size_t i = 0; i < m_nodes.size(); ++i) {
		process_node(static_cast<int>(i), m_node_blocks[i]);
	}
	if (!m_unboxed.empty()) {
		fit_old_split_boxes();
	}

	tree->node_list = std::move(m_nodes);
	tree->leaf_list = std::move(m_leaves);
	tree->vert_list = std::move(m_verts);
	tree->point_list = std::move(m_points);
	tree->poly_center = std::move(m_centers);
}

} // namespace

void model_collide_parse_bsp(bsp_collision_tree* tree, const ubyte* bsp_data, int bsp_data_size, int version,
	const char* filename)
{
	if (tree == nullptr) {
		return;
	}
	tracing_scope scope(tracing::ParseBspTree);
	tree->node_list.clear();
	tree->leaf_list.clear();
	tree->vert_list.clear();
	tree->point_list.clear();
	tree->poly_center.clear();
	tree_builder(bsp_data, bsp_data_size, version, filename).build(tree);
}
