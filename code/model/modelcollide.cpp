// Model collision queries: a segment, a ray or a swept sphere against a model's polygons (through
// the collision trees built at load time), its shield mesh, or only its bounding volumes. The
// working state of a query is per thread, so queries on different threads do not interfere; the
// trees and models must not change while a query runs.

#include "model/model_internal.h"

#include "math/fvi.h"
#include "model/modelrender.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "tracing/tracing.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

std::atomic<int> Num_model_collide_calls{0};

namespace {

// Polygons have at most this many corners (the tree build refuses more).
constexpr int MAX_POLY_VERTS = 25;
// A direction whose components are all this small is no direction: nothing can be hit.
constexpr float MIN_DIRECTION = 1.1920929e-7f;
// Submodel trees nest no deeper than this in any real model; deeper chains are not followed, so
// that a crafted file cannot exhaust the stack.
constexpr int MAX_SUBMODEL_DEPTH = 256;

struct collide_state {
	mc_info* mc = nullptr;
	polymodel* pm = nullptr;
	const polymodel_instance* pmi = nullptr;
	int submodel = -1;
	// World units.
	float mag = 0.0f;
	// In the current submodel's frame.
	vec3d p0 = vm_zero_vector;
	vec3d p1 = vm_zero_vector;
	vec3d direction = vm_zero_vector;
	// The current submodel's frame in the world.
	vec3d base_pos = vm_zero_vector;
	matrix base_orient = vm_identity_matrix;
};

thread_local collide_state Mc;

void grow_box(vec3d* min, vec3d* max, float by)
{
	for (int i = 0; i < 3; ++i) {
		min->a1d[i] -= by;
		max->a1d[i] += by;
	}
}

// Records a polygon or edge hit; the caller has decided that it counts.
void record_hit(float dist, const vec3d& point, const vec3d& normal)
{
	mc_info* mc = Mc.mc;
	mc->hit_dist = dist;
	mc->hit_point = point;
	mc->hit_submodel = Mc.submodel;
	mc->hit_normal = normal;
	if ((mc->flags & MC_ALL_HITS) != 0) {
		mc->hit_points_all.push_back(point);
		mc->hit_submodels_all.push_back(Mc.submodel);
	}
}

// The bitmap of a textured polygon's base texture; -1 for untextured.
int polygon_bitmap(int tmap)
{
	if (tmap < 0 || tmap >= MAX_MODEL_TEXTURES) {
		return -1;
	}
	return Mc.pm->maps[tmap].textures[TM_BASE].GetTexture();
}

// A ray or segment against one polygon.
void ray_polygon(int nv, const vec3d* const* verts, const vec3d& normal, const float (*uvls)[2], int tmap,
	const bsp_collision_leaf* leaf)
{
	mc_info* mc = Mc.mc;
	const float along = vm_dot(&normal, &Mc.direction);
	if ((mc->flags & MC_ALL_HITS) == 0 && along > 0.0f) {
		return;
	}
	const float k = -along;
	if (k == 0.0f) {
		return;
	}
	vec3d from_first;
	vm_difference(&from_first, &Mc.p0, verts[0]);
	const float t = vm_dot(&normal, &from_first) / k;
	if (!(t >= 0.0f) || ((mc->flags & MC_INFINITE_RAY) == 0 && t > 1.0f)) {
		return;
	}
	if ((mc->flags & MC_ALL_HITS) == 0 && mc->num_hits > 0 && !(t < mc->hit_dist)) {
		return;
	}
	vec3d hit;
	vm_sum_scaled(&hit, &Mc.p0, &Mc.direction, t);
	float u = 0.0f;
	float v = 0.0f;
	if (!fvi_point_in_face(&hit, nv, verts, &normal, &u, &v, uvls)) {
		return;
	}
	record_hit(t, hit, normal);
	if (uvls != nullptr) {
		mc->hit_u = u;
		mc->hit_v = v;
		mc->hit_bitmap = polygon_bitmap(tmap);
	}
	mc->f_poly = nullptr;
	mc->t_poly = nullptr;
	mc->bsp_leaf = leaf;
	++mc->num_hits;
}

// A sphere of the query's radius swept along the segment against one polygon; true when it
// recorded a hit.
bool sphere_polygon(int nv, const vec3d* const* verts, const vec3d& normal, const float (*uvls)[2], int tmap,
	const bsp_collision_leaf* leaf)
{
	mc_info* mc = Mc.mc;
	const float r = mc->radius;
	const vec3d& d = Mc.direction;
	const float h = vm_dot(&normal, &d);
	if ((mc->flags & MC_ALL_HITS) == 0 && h > 0.0f) {
		return false;
	}
	if (std::fabs(h) <= 1e-30f) {
		return false;
	}
	vec3d to_first;
	vm_difference(&to_first, verts[0], &Mc.p0);
	const float e = vm_dot(&normal, &to_first);
	float t1 = (r + e) / h;
	float t2 = (e - r) / h;
	if (t1 > t2) {
		std::swap(t1, t2);
	}

	bool have_face_point = false;
	vec3d face_point;
	if (t1 > 0.0f && t1 < 1.0f) {
		vec3d centre;
		vm_sum_scaled(&centre, &Mc.p0, &d, t1);
		vm_project_point_onto_plane(&face_point, &centre, &normal, verts[0]);
		have_face_point = true;
	}
	if (!(t1 < 1.0f && t2 > 0.0f)) {
		return false;
	}
	float u = 0.0f;
	float v = 0.0f;
	if (have_face_point && fvi_point_in_face(&face_point, nv, verts, &normal, &u, &v, uvls) && t1 >= 0.0f &&
		((mc->flags & MC_ALL_HITS) != 0 || mc->num_hits == 0 || t1 < mc->hit_dist)) {
		record_hit(t1, face_point, normal);
		mc->edge_hit = false;
		if (uvls != nullptr) {
			mc->hit_u = u;
			mc->hit_v = v;
			mc->hit_bitmap = polygon_bitmap(tmap);
		}
		mc->f_poly = nullptr;
		mc->t_poly = nullptr;
		mc->bsp_leaf = leaf;
		++mc->num_hits;
		return true;
	}
	if (t1 < 0.0f && t2 < 0.0f) {
		return false;
	}
	vec3d contact;
	float sphere_time = 0.0f;
	if (!fvi_moving_sphere_edges(&contact, &Mc.p0, &d, r, nv, verts, &sphere_time)) {
		return false;
	}
	HCO_ASSERT(sphere_time >= 0.0f);
	bool recorded = false;
	if ((mc->flags & MC_ALL_HITS) != 0 || mc->num_hits == 0 || sphere_time < mc->hit_dist) {
		record_hit(sphere_time, contact, normal);
		mc->edge_hit = true;
		if (uvls != nullptr) {
			mc->hit_bitmap = polygon_bitmap(tmap);
		}
		mc->f_poly = nullptr;
		mc->t_poly = nullptr;
		recorded = true;
	} else {
		HCO_ASSERT(mc->num_hits > 0);
	}
	++mc->num_hits;
	return recorded;
}

void test_leaf_chain(const bsp_collision_tree* tree, int first_leaf)
{
	mc_info* mc = Mc.mc;
	const bsp_info& sm = Mc.pm->submodel[Mc.submodel];
	const bool see_invisible =
		(mc->flags & MC_INCLUDE_INVISIBLE) != 0 || sm.flags[Model::Submodel_flags::Collide_invisible];
	const vec3d* points[MAX_POLY_VERTS];
	float uvls[MAX_POLY_VERTS][2];
	// A chain never holds more leaves than the tree; the budget also keeps a bad link from looping.
	size_t budget = tree->leaf_list.size();
	for (int l = first_leaf; l >= 0 && static_cast<size_t>(l) < tree->leaf_list.size() && budget-- > 0;) {
		const bsp_collision_leaf& leaf = tree->leaf_list[static_cast<size_t>(l)];
		l = leaf.next;
		const bool textured = leaf.tmap_num != 255;
		// An invisible polygon hides the rest of its chain from the query.
		if (textured && !see_invisible && polygon_bitmap(leaf.tmap_num) < 0) {
			return;
		}
		const int nv = leaf.num_verts;
		if (nv < 3 || nv > MAX_POLY_VERTS || leaf.vert_start < 0 ||
			static_cast<size_t>(leaf.vert_start) + static_cast<size_t>(nv) > tree->vert_list.size()) {
			continue;
		}
		bool usable = true;
		for (int i = 0; i < nv; ++i) {
			const model_tmap_vert& tv = tree->vert_list[static_cast<size_t>(leaf.vert_start + i)];
			if (tv.vertnum < 0 || static_cast<size_t>(tv.vertnum) >= tree->point_list.size()) {
				usable = false;
				break;
			}
			points[i] = &tree->point_list[static_cast<size_t>(tv.vertnum)];
			uvls[i][0] = tv.u;
			uvls[i][1] = tv.v;
		}
		if (!usable) {
			continue;
		}
		if ((mc->flags & MC_SPHERE_SWEEP) != 0) {
			sphere_polygon(nv, points, leaf.plane_norm, textured ? uvls : nullptr, leaf.tmap_num, &leaf);
		} else {
			ray_polygon(nv, points, leaf.plane_norm, textured ? uvls : nullptr, leaf.tmap_num, &leaf);
		}
	}
}

bool node_hit(const bsp_collision_node& node)
{
	vec3d min = node.min;
	vec3d max = node.max;
	if ((Mc.mc->flags & MC_SPHERE_SWEEP) != 0) {
		grow_box(&min, &max, Mc.mc->radius);
	}
	vec3d hit;
	if (!fvi_ray_box(&min, &max, &Mc.p0, &Mc.direction, &hit)) {
		return false;
	}
	if ((Mc.mc->flags & MC_INFINITE_RAY) == 0 && vm_point_distance(&hit, &Mc.p0) > Mc.mag) {
		return false;
	}
	return true;
}

// Back child before front child, depth first, without recursion: children always have higher
// indices than their parents, but a deep tree must not exhaust the stack.
void walk_tree(const bsp_collision_tree* tree)
{
	if (tree == nullptr || tree->node_list.empty() || tree->point_list.empty()) {
		return;
	}
	const size_t n_nodes = tree->node_list.size();
	ZRK_vector<int> pending{0};
	size_t budget = n_nodes;
	while (!pending.empty() && budget-- > 0) {
		const int index = pending.back();
		pending.pop_back();
		if (index < 0 || static_cast<size_t>(index) >= n_nodes) {
			continue;
		}
		const bsp_collision_node& node = tree->node_list[static_cast<size_t>(index)];
		if (!node_hit(node)) {
			continue;
		}
		if (node.leaf >= 0) {
			test_leaf_chain(tree, node.leaf);
			continue;
		}
		// Pushed front first so that the back child is walked first.
		if (node.front_child > index) {
			pending.push_back(node.front_child);
		}
		if (node.back_child > index) {
			pending.push_back(node.back_child);
		}
	}
}

// One shield triangle.
void test_shield_triangle(int tri_index)
{
	mc_info* mc = Mc.mc;
	const model_shield& shield = Mc.pm->shield;
	if (tri_index < 0 || tri_index >= shield.n_tris) {
		return;
	}
	const shield_tri& tri = shield.tris[static_cast<size_t>(tri_index)];
	const vec3d* points[3];
	for (int k = 0; k < 3; ++k) {
		if (tri.verts[k] < 0 || tri.verts[k] >= shield.n_verts) {
			return;
		}
		points[k] = &shield.verts[static_cast<size_t>(tri.verts[k])].pos;
	}
	if (vm_dot(&tri.norm, &Mc.direction) > 0.0f) {
		return;
	}
	if ((mc->flags & MC_SPHERE_SWEEP) != 0) {
		if (sphere_polygon(3, points, tri.norm, nullptr, -1, nullptr) && mc->hit_dist < FLT_MAX) {
			mc->shield_hit_tri = tri_index;
			mc->hit_submodel = -1;
			++mc->num_hits;
		}
		return;
	}
	const float k = -vm_dot(&tri.norm, &Mc.direction);
	if (k == 0.0f) {
		return;
	}
	vec3d from_first;
	vm_difference(&from_first, &Mc.p0, points[0]);
	const float t = vm_dot(&tri.norm, &from_first) / k;
	if (!(t >= 0.0f) || ((mc->flags & MC_INFINITE_RAY) == 0 && t > 1.0f)) {
		return;
	}
	vec3d hit;
	vm_sum_scaled(&hit, &Mc.p0, &Mc.direction, t);
	if (!fvi_point_in_face(&hit, 3, points, &tri.norm, nullptr, nullptr, nullptr)) {
		return;
	}
	mc->hit_dist = t;
	mc->shield_hit_tri = tri_index;
	mc->hit_point = hit;
	mc->hit_normal = tri.norm;
	mc->hit_submodel = -1;
	++mc->num_hits;
}

uint32_t tree_uint(const ubyte* data, size_t offset)
{
	uint32_t value;
	memcpy(&value, data + offset, sizeof(value));
	return value;
}

// The shield collision tree comes from the model file as it was stored: every node field and
// triangle index is checked before use, child offsets must point forward, and the walk visits no
// more nodes than the tree can hold.
void walk_shield_tree()
{
	const polymodel* pm = Mc.pm;
	const ubyte* data = pm->shield_collision_tree.get();
	const size_t size = pm->shield_collision_tree_size > 0 ? static_cast<size_t>(pm->shield_collision_tree_size) : 0;
	constexpr size_t NODE_HEADER = 40;
	ZRK_vector<size_t> pending{0};
	size_t budget = size / 36 + 1;
	while (!pending.empty() && budget-- > 0) {
		const size_t pos = pending.back();
		pending.pop_back();
		if (pos + 36 > size) {
			continue;
		}
		const uint32_t type = tree_uint(data, pos);
		const uint32_t node_size = tree_uint(data, pos + 4);
		vec3d min;
		vec3d max;
		memcpy(&min, data + pos + 8, 12);
		memcpy(&max, data + pos + 20, 12);
		vec3d hit;
		if (!fvi_ray_box(&min, &max, &Mc.p0, &Mc.direction, &hit)) {
			continue;
		}
		if (type == 1) {
			const uint32_t count = tree_uint(data, pos + 32);
			// The triangle list must lie inside both the node and the tree.
			const uint64_t end = pos + 36 + 4 * static_cast<uint64_t>(count);
			if (end > size || end > pos + static_cast<uint64_t>(node_size)) {
				continue;
			}
			for (uint32_t i = 0; i < count; ++i) {
				test_shield_triangle(static_cast<int>(tree_uint(data, pos + 36 + 4 * i)));
			}
			continue;
		}
		if (type != 0 || pos + NODE_HEADER > size) {
			continue;
		}
		const uint32_t first = tree_uint(data, pos + 32);
		const uint32_t second = tree_uint(data, pos + 36);
		// Second pushed first: the first child is tested first.
		for (uint32_t offset : {second, first}) {
			const int32_t relative = static_cast<int32_t>(offset);
			if (relative > 0 && pos + static_cast<size_t>(relative) < size) {
				pending.push_back(pos + static_cast<size_t>(relative));
			}
		}
	}
}

void test_shield()
{
	if (Mc.pm->shield_collision_tree && Mc.pm->shield_collision_tree_size > 0) {
		walk_shield_tree();
		return;
	}
	for (int i = 0; i < Mc.pm->shield.n_tris; ++i) {
		test_shield_triangle(i);
	}
}

// The world point in the current submodel's frame.
void to_submodel_frame(vec3d* out, const vec3d* world)
{
	vec3d rel;
	vm_difference(&rel, world, &Mc.base_pos);
	vm_world_to_local_dir(out, &rel, &Mc.base_orient);
}

void test_submodel(int mn, int depth);

void test_own_geometry(int mn, bool* stop_all)
{
	mc_info* mc = Mc.mc;
	polymodel* pm = Mc.pm;
	const bsp_info& sm = pm->submodel[mn];

	if ((mc->flags & MC_RENDERED_ONLY) != 0) {
		vec3d eye;
		to_submodel_frame(&eye, &Eye_position);
		if (!model_render_check_detail_box(&eye, pm, mn, 0)) {
			return;
		}
	}
	to_submodel_frame(&Mc.p0, mc->p0);
	to_submodel_frame(&Mc.p1, mc->p1);
	vm_difference(&Mc.direction, &Mc.p1, &Mc.p0);
	if (std::fabs(Mc.direction.x) <= MIN_DIRECTION && std::fabs(Mc.direction.y) <= MIN_DIRECTION &&
		std::fabs(Mc.direction.z) <= MIN_DIRECTION) {
		*stop_all = true;
		return;
	}

	const float grow = (mc->flags & MC_SPHERE_SWEEP) != 0 ? mc->radius : 0.0f;
	if (mn == pm->detail[0]) {
		vec3d min = pm->mins;
		vec3d max = pm->maxs;
		grow_box(&min, &max, grow);
		vec3d hit;
		if (!fvi_ray_box(&min, &max, &Mc.p0, &Mc.direction, &hit)) {
			*stop_all = true;
			return;
		}
		if ((mc->flags & MC_TEST_SHIELD) != 0 && pm->shield.n_tris > 0) {
			test_shield();
			*stop_all = true;
			return;
		}
	}
	if ((mc->flags & MC_TEST_MODEL) == 0) {
		*stop_all = true;
		return;
	}
	Mc.submodel = mn;
	vec3d min = sm.min;
	vec3d max = sm.max;
	grow_box(&min, &max, grow);
	vec3d entry;
	// A child's geometry lies outside its parent's box as often as not, so a miss here only
	// spares this submodel's polygons.
	if (!fvi_ray_box(&min, &max, &Mc.p0, &Mc.direction, &entry)) {
		return;
	}
	if ((mc->flags & MC_BOX_ONLY) != 0) {
		const float d = vm_point_distance(&entry, &Mc.p0);
		if ((mc->flags & MC_INFINITE_RAY) != 0 || d <= Mc.mag) {
			if (mc->num_hits == 0 || d < mc->hit_dist) {
				mc->hit_dist = d;
				mc->hit_point = entry;
				mc->hit_submodel = mn;
				mc->hit_bitmap = -1;
				++mc->num_hits;
			}
		}
		return;
	}
	int tree_owner = mn;
	if (mc->lod > 0 && sm.num_details > 0) {
		const int i = std::min(mc->lod, sm.num_details) - 1;
		const int lower = sm.details[i];
		if (lower >= 0 && lower < pm->n_models) {
			tree_owner = lower;
		}
	}
	const int tree_index = pm->submodel[tree_owner].collision_tree_index;
	if (tree_index >= 0 && static_cast<size_t>(tree_index) < Bsp_collision_tree_list.size()) {
		walk_tree(&Bsp_collision_tree_list[static_cast<size_t>(tree_index)]);
	}
}

void test_submodel(int mn, int depth)
{
	polymodel* pm = Mc.pm;
	mc_info* mc = Mc.mc;
	if (mn < 0 || mn >= pm->n_models) {
		HCO_ASSERT(mn >= 0 && mn < pm->n_models);
		return;
	}
	const bsp_info& sm = pm->submodel[mn];
	if (sm.flags[Model::Submodel_flags::No_collisions]) {
		return;
	}
	if (!sm.flags[Model::Submodel_flags::Nocollide_this_only]) {
		bool stop_all = false;
		test_own_geometry(mn, &stop_all);
		if (stop_all) {
			return;
		}
	}
	if ((mc->flags & MC_SUBMODEL_ONLY) != 0 || depth >= MAX_SUBMODEL_DEPTH) {
		return;
	}

	const polymodel_instance* pmi = Mc.pmi;
	int guard = pm->n_models;
	for (int c = sm.first_child; c >= 0 && c < pm->n_models && guard-- > 0; c = pm->submodel[c].next_sibling) {
		const bsp_info& child = pm->submodel[c];
		if (pmi != nullptr && pmi->submodel[static_cast<size_t>(c)].blown_off) {
			continue;
		}
		if (static_cast<size_t>(c) < mc->collision_checked.size() && mc->collision_checked[static_cast<size_t>(c)]) {
			continue;
		}
		if (child.flags[Model::Submodel_flags::No_collisions]) {
			continue;
		}
		const vec3d saved_pos = Mc.base_pos;
		const matrix saved_orient = Mc.base_orient;
		vec3d offset = child.offset;
		if (pmi != nullptr) {
			const submodel_instance& smi = pmi->submodel[static_cast<size_t>(c)];
			vm_add_to(&offset, &smi.offset);
			vec3d world_offset;
			vm_local_to_world_dir(&world_offset, &offset, &saved_orient);
			vm_add_to(&Mc.base_pos, &world_offset);
			vm_matrix_multiply(&Mc.base_orient, &smi.canonical_orient, &saved_orient);
		} else {
			vec3d world_offset;
			vm_local_to_world_dir(&world_offset, &offset, &saved_orient);
			vm_add_to(&Mc.base_pos, &world_offset);
		}
		test_submodel(c, depth + 1);
		Mc.base_pos = saved_pos;
		Mc.base_orient = saved_orient;
	}
}

} // namespace

int model_collide(mc_info* mc_info_obj)
{
	const int calls = ++Num_model_collide_calls;
	tracing_record_value(tracing::NumFVI, static_cast<float>(calls));

	mc_info* mc = mc_info_obj;
	mc->num_hits = 0;
	mc->shield_hit_tri = -1;
	mc->hit_bitmap = -1;
	mc->edge_hit = false;

	if ((mc->flags & MC_TEST_MODEL) != 0 && (mc->flags & MC_TEST_SHIELD) != 0) {
		dialogs_report_error(LOCATION, "Checking both shield and model!\n");
		return 0;
	}
	if (mc->orient == nullptr || mc->pos == nullptr || mc->p0 == nullptr || mc->p1 == nullptr) {
		HCO_ASSERT_MSG(false, "model_collide needs an orientation, a position and two points!");
		return 0;
	}
	polymodel* pm = model_get(mc->model_num);
	if (pm == nullptr) {
		return 0;
	}

	Mc = collide_state();
	Mc.mc = mc;
	Mc.pm = pm;
	Mc.base_orient = *mc->orient;
	Mc.base_pos = *mc->pos;
	Mc.mag = vm_point_distance(mc->p0, mc->p1);

	if (mc->model_instance_num >= 0) {
		const polymodel_instance* pmi = model_get_instance(mc->model_instance_num);
		// An instance of another model would index submodels it does not have.
		if (pmi != nullptr && pmi->model_num == pm->id &&
			pmi->submodel.size() >= static_cast<size_t>(std::max(pm->n_models, 0))) {
			Mc.pmi = pmi;
			if (mc->collision_checked.size() != static_cast<size_t>(pm->n_models)) {
				HCO_ASSERT_MSG(mc->collision_checked.empty(),
					"model_collide was called with a dirty mc_info state! Please report to the ZRK.");
				mc->collision_checked.assign(static_cast<size_t>(pm->n_models), 0);
			}
		} else {
			HCO_ASSERT_MSG(pmi == nullptr || pmi->model_num == pm->id,
				"model_collide was given instance %d, which is not an instance of model %s!", mc->model_instance_num,
				pm->filename);
		}
	}

	const bool submodel_query = (mc->flags & (MC_SUBMODEL_ONLY | MC_SUBMODEL_TREE)) != 0;
	if (submodel_query && (mc->submodel_num < 0 || mc->submodel_num >= pm->n_models)) {
		HCO_ASSERT_MSG(false, "model_collide was given submodel %d of model %s, which has %d!", mc->submodel_num,
			pm->filename, pm->n_models);
		return 0;
	}
	const int root = pm->detail[0];
	if (!submodel_query && (root < 0 || root >= pm->n_models)) {
		return 0;
	}

	const float sphere_radius = submodel_query ? pm->submodel[mc->submodel_num].rad : pm->rad;
	vec3d contact;
	int touches;
	if ((mc->flags & MC_SPHERE_SWEEP) != 0) {
		if (mc->radius <= 0.0f) {
			dialogs_report_warning(LOCATION,
				"Attempting to collide with a sphere, but the sphere's radius is <= 0.0f!\n\n(model file is %s; "
				"submodel is %d, mc_flags are %d)",
				pm->filename, mc->submodel_num, mc->flags);
			return 0;
		}
		touches = fvi_segment_sphere(&contact, mc->p0, mc->p1, mc->pos, sphere_radius + mc->radius);
	} else if ((mc->flags & MC_INFINITE_RAY) != 0) {
		touches = fvi_ray_sphere(&contact, mc->p0, mc->p1, mc->pos, sphere_radius);
	} else {
		touches = fvi_segment_sphere(&contact, mc->p0, mc->p1, mc->pos, sphere_radius);
	}
	if (!touches) {
		return 0;
	}
	mc->hit_point_world = contact;

	if ((mc->flags & MC_SPHERE_ONLY) != 0) {
		mc->hit_point = contact;
		mc->hit_submodel = submodel_query ? mc->submodel_num : root;
		++mc->num_hits;
		return 1;
	}

	int start = root;
	if (submodel_query) {
		start = mc->submodel_num;
	} else if (Mc.pmi != nullptr && Mc.pmi->submodel[static_cast<size_t>(root)].blown_off) {
		start = -1;
	}
	if (start >= 0) {
		test_submodel(start, 0);
	}

	if (mc->num_hits > 0) {
		auto to_world = [&](vec3d* out, const vec3d* local, int submodel) {
			if ((mc->flags & MC_SUBMODEL_ONLY) != 0) {
				vm_local_to_world_dir(out, local, mc->orient);
				vm_add_to(out, mc->pos);
			} else if (Mc.pmi != nullptr) {
				model_instance_local_to_global_point(out, local, pm, Mc.pmi, submodel, mc->orient, mc->pos);
			} else {
				model_local_to_global_point(out, local, pm, submodel, mc->orient, mc->pos);
			}
		};
		to_world(&mc->hit_point_world, &mc->hit_point, mc->hit_submodel);
		if ((mc->flags & MC_ALL_HITS) != 0) {
			for (size_t i = 0; i < mc->hit_points_all.size(); ++i) {
				const int submodel = i < mc->hit_submodels_all.size() ? mc->hit_submodels_all[i] : -1;
				const vec3d local = mc->hit_points_all[i];
				to_world(&mc->hit_points_all[i], &local, submodel);
			}
		}
	}
	const int hits = mc->num_hits;
	Mc = collide_state();
	return hits;
}
