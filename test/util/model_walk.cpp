#include "util/model_walk.h"

#include "cfile/cfile.h"
#include "cmdline/cmdline.h"
#include "model/model.h"

#include <algorithm>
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
	return "";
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
		model_delete_instance(instance);
	}
	model_free_all();
	return problem;
}

} // namespace test
