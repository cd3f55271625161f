#include "util/model_walk.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "model/model.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace test {

namespace {

bool in_range(int value, int low, int count)
{
	return value >= low && value < count;
}

// The indices a loaded model hands to its users, each inside the list it names.
std::string check_model(const polymodel* pm)
{
	const int n = pm->n_models;
	if (n < 0 || pm->n_textures < 0 || pm->n_textures > MAX_MODEL_TEXTURES) {
		return "bad counts";
	}
	for (int i = 0; i < pm->n_detail_levels; ++i) {
		if (!in_range(pm->detail[i], 0, n)) {
			return "a detail root outside the submodels";
		}
	}
	for (int i = 0; i < pm->n_debris; ++i) {
		if (!in_range(pm->debris_objects[i], 0, n)) {
			return "a debris object outside the submodels";
		}
	}
	for (int i = 0; i < n; ++i) {
		const bsp_info& sm = pm->submodel[i];
		if (!in_range(sm.parent, -1, n) || !in_range(sm.first_child, -1, n) || !in_range(sm.next_sibling, -1, n) ||
			!in_range(sm.look_at_submodel, -1, n) || !in_range(sm.destroyed_replacement, -1, n)) {
			return "submodel " + std::to_string(i) + " links outside the submodels";
		}
		for (int d = 0; d < sm.num_details; ++d) {
			if (!in_range(sm.details[d], 0, n)) {
				return "a lower detail outside the submodels";
			}
		}
		const vertex_buffer& vb = sm.buffer;
		const size_t vertices = vb.model_list != nullptr ? static_cast<size_t>(vb.model_list->vertex_count) : 0;
		if (vb.vertex_offset + vertices * sizeof(interp_vertex) > pm->vert_source.Vertex_list_size) {
			return "a submodel's vertices outside the vertex data";
		}
		for (const buffer_index_range& range : vb.index_ranges) {
			const size_t bytes = range.n_verts * ((range.flags & VB_LARGE_INDEX) != 0 ? 4 : 2);
			if (range.index_offset + bytes > pm->vert_source.Index_list_size ||
				(range.n_verts > 0 && range.max_index >= vertices)) {
				return "an index range outside the index or vertex data";
			}
		}
	}
	// A model without submodels still has one submodel record, which an eye's parent 0 names.
	for (int i = 0; i < pm->n_eyes; ++i) {
		if (!in_range(pm->eyes[i].parent, 0, std::max(n, 1))) {
			return "an eye on a submodel that does not exist";
		}
	}
	for (int i = 0; i < pm->n_glow_point_banks; ++i) {
		if (!in_range(pm->glow_point_banks[i].submodel_parent, -1, n)) {
			return "a glow bank on a submodel that does not exist";
		}
	}
	for (int i = 0; i < pm->n_paths; ++i) {
		if (!in_range(pm->paths[i].parent_submodel, -1, n)) {
			return "a path on a submodel that does not exist";
		}
	}
	for (int i = 0; i < pm->n_docks; ++i) {
		const dock_bay& bay = pm->docking_bays[i];
		if (!in_range(bay.parent_submodel, -1, n) || bay.num_slots < 0 || bay.num_slots > MAX_DOCK_SLOTS) {
			return "a dock on a submodel that does not exist";
		}
		for (int j = 0; j < bay.num_spline_paths; ++j) {
			if (!in_range(bay.splines[j], -1, pm->n_paths)) {
				return "a dock path that does not exist";
			}
		}
	}
	for (int i = 0; i < pm->shield.n_tris; ++i) {
		for (int k = 0; k < 3; ++k) {
			if (!in_range(pm->shield.tris[i].verts[k], 0, pm->shield.n_verts) ||
				!in_range(pm->shield.tris[i].neighbors[k], 0, pm->shield.n_tris)) {
				return "a shield triangle outside the shield";
			}
		}
	}
	for (int i = 0; i < pm->n_insignias; ++i) {
		const insignia& ins = pm->insignias[i];
		for (int f = 0; f < ins.num_faces; ++f) {
			for (int k = 0; k < 3; ++k) {
				if (!in_range(ins.faces[f][k], 0, MAX_INSIGNIA_VERTICES)) {
					return "an insignia face outside its vertices";
				}
			}
		}
	}
	for (int i = 0; i < n; ++i) {
		const int index = pm->submodel[i].collision_tree_index;
		if (index < 0) {
			continue;
		}
		const bsp_collision_tree* tree = model_get_bsp_collision_tree(index);
		if (tree == nullptr) {
			return "a submodel's collision tree is missing";
		}
		for (size_t k = 0; k < tree->node_list.size(); ++k) {
			const bsp_collision_node& node = tree->node_list[k];
			for (int child : {node.front_child, node.back_child}) {
				if (child != -1 && (child <= static_cast<int>(k) || static_cast<size_t>(child) >= tree->node_list.size())) {
					return "a collision node's child outside the tree or before it";
				}
			}
			if (!in_range(node.leaf, -1, static_cast<int>(tree->leaf_list.size()))) {
				return "a collision node's leaf outside the tree";
			}
		}
		for (const bsp_collision_leaf& leaf : tree->leaf_list) {
			if (leaf.vert_start < 0 || leaf.num_verts < 3 ||
				static_cast<size_t>(leaf.vert_start) + leaf.num_verts > tree->vert_list.size() ||
				!in_range(leaf.next, -1, static_cast<int>(tree->leaf_list.size()))) {
				return "a collision leaf outside the tree";
			}
		}
		for (const model_tmap_vert& vert : tree->vert_list) {
			if (!in_range(vert.vertnum, 0, static_cast<int>(tree->point_list.size()))) {
				return "a collision polygon's point outside the points";
			}
		}
	}
	return "";
}

// Rays, segments and swept spheres through the model from several sides, with every kind of test
// the queries offer; the results are not checked, only that every walk stays inside the model.
void collide_walk(const polymodel* pm, int instance)
{
	const float reach = std::isfinite(pm->rad) && pm->rad > 0.0f && pm->rad < 1e6f ? pm->rad * 2.0f + 1.0f : 100.0f;
	const vec3d ends[][2] = {
		{vm_make_vec(0, 0, -reach), vm_make_vec(0, 0, reach)},
		{vm_make_vec(reach, 0.1f, 0.2f), vm_make_vec(-reach, 0.1f, 0.2f)},
		{vm_make_vec(0.3f, reach, -0.2f), vm_make_vec(-0.1f, -reach, 0.4f)},
		{vm_make_vec(-reach, -reach, -reach), vm_make_vec(reach, reach, reach)},
	};
	const int flag_sets[] = {MC_TEST_MODEL, MC_TEST_MODEL | MC_ALL_HITS | MC_INCLUDE_INVISIBLE,
		MC_TEST_MODEL | MC_SPHERE_SWEEP, MC_TEST_MODEL | MC_BOX_ONLY | MC_INFINITE_RAY, MC_TEST_SHIELD,
		MC_TEST_SHIELD | MC_SPHERE_SWEEP | MC_ALL_HITS, MC_TEST_MODEL | MC_RENDERED_ONLY};
	for (const auto& end : ends) {
		for (int flags : flag_sets) {
			for (int use_instance = 0; use_instance < 2; ++use_instance) {
				mc_info mc;
				mc.model_num = pm->id;
				mc.model_instance_num = use_instance != 0 ? instance : -1;
				mc.orient = &vm_identity_matrix;
				mc.pos = &vm_zero_vector;
				mc.p0 = &end[0];
				mc.p1 = &end[1];
				mc.flags = flags;
				mc.radius = 1.5f;
				mc.lod = use_instance != 0 ? 2 : 0;
				model_collide(&mc);
			}
		}
	}
	for (int i = 0; i < std::min(pm->n_models, 16); ++i) {
		mc_info mc;
		mc.model_num = pm->id;
		mc.model_instance_num = instance;
		mc.submodel_num = i;
		mc.orient = &vm_identity_matrix;
		mc.pos = &vm_zero_vector;
		mc.p0 = &ends[0][0];
		mc.p1 = &ends[0][1];
		mc.flags = MC_TEST_MODEL | (i % 2 == 0 ? MC_SUBMODEL_TREE : MC_SUBMODEL_ONLY);
		model_collide(&mc);
	}
}

} // namespace

std::string brm_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	const std::filesystem::path folder = std::filesystem::path(game_folder) / "data" / "models";
	std::filesystem::create_directories(folder);
	const std::filesystem::path path = folder / "fuzz.brm";
	const bool indexed = std::filesystem::exists(path);
	if (FILE* file = fopen(path.c_str(), "wb")) {
		if (size > 0) {
			fwrite(data, 1, size, file);
		}
		fclose(file);
	}
	if (!indexed) {
		cf_rebuild_index();
	}

	const bool spew = Cmdline_brm_spew;
	Cmdline_brm_spew = true;
	const int id = model_load("fuzz.brm", nullptr, 1);
	Cmdline_brm_spew = spew;
	if (id < 0) {
		return "";
	}
	const polymodel* pm = model_get(id);
	std::string problem = pm != nullptr ? check_model(pm) : "a loaded model that cannot be found";

	if (problem.empty()) {
		const int instance = model_create_instance(-1, id);
		const polymodel_instance* pmi = model_get_instance(instance);
		const vec3d point = vm_make_vec(1.0f, 2.0f, 3.0f);
		for (int i = 0; i < pm->n_models; ++i) {
			vec3d out;
			vec3d back;
			model_instance_local_to_global_point(&out, &point, pm, pmi, i, &vm_identity_matrix, &vm_zero_vector);
			model_instance_global_to_local_point(&back, &out, pm, pmi, i, &vm_identity_matrix, &vm_zero_vector);
			vec3d dir;
			model_instance_local_to_global_dir(&dir, &point, pm, pmi, i);
		}
		collide_walk(pm, instance);
		// Submodel motion and the geometry queries over the same model.
		polymodel_instance* moving = model_get_instance(instance);
		for (int i = 0; i < pm->n_models; ++i) {
			moving->submodel[static_cast<size_t>(i)].cur_angle = 7.0f * static_cast<float>(i);
			submodel_angle_to_orientation(&pm->submodel[i], &moving->submodel[static_cast<size_t>(i)]);
			moving->submodel[static_cast<size_t>(i)].blown_off = i % 2 == 1;
			model_replicate_submodel_instance(pm, moving, nullptr, i, 0);
		}
		ship_info sip;
		model_set_initial_pose(&sip, instance);
		vec3d out;
		bool inside = false;
		model_box_face_distance(&out, &point, id, &inside, 1.0f);
		model_find_closest_point(&out, id, 0, &vm_identity_matrix, &vm_zero_vector, &point);
		vec3d other;
		model_box_distance(&out, id, 0, &vm_identity_matrix, &vm_zero_vector, &other, id, 0, &vm_identity_matrix,
			&point);
		if (pm->detail[0] >= 0 && pm->detail[0] < pm->n_models &&
			!model_get_bsp_collision_tree(pm->submodel[pm->detail[0]].collision_tree_index)->point_list.empty()) {
			submodel_get_random_point(&out, id, -1, 5);
		}
		model_delete_instance(instance);
	}
	model_free_all();
	return problem;
}

} // namespace test
