// Building virtual models when they are read: the declarations of a name are used one after the
// other along a chain of reads, each on top of its base model, and the source models that the
// operations take parts from are read once per top-level build and shared.

#include "model/modelvirtual.h"

#include "osapi/dialogs.h"

#include <cstdio>

virtual_name_map<std::shared_ptr<polymodel_holder>> VirtualBRMBuildCache;

polymodel_holder::polymodel_holder() : model(std::make_unique<polymodel>()) {}

polymodel_holder::~polymodel_holder()
{
	polymodel* pm = model.get();
	if (pm == nullptr) {
		return;
	}
	// What the built model took stays with it: the geometry of the copied submodels and the
	// bitmaps of the copied texture maps and glow banks.
	for (const int submodel : taken_submodels) {
		if (submodel >= 0 && submodel < pm->n_models) {
			pm->submodel[submodel].bsp_data.reset();
		}
	}
	model_page_out_textures(pm, true, taken_textures, taken_glow_banks);
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		sm.buffer.clear();
		sm.trans_buffer.clear();
		if (sm.collision_tree_index >= 0) {
			model_remove_bsp_collision_tree(sm.collision_tree_index);
			sm.collision_tree_index = -1;
		}
	}
	model_free_vertex_buffers(pm);
}

std::optional<int> virtual_brm_build(polymodel* pm, const char* filename, int error_type,
	model_read_results& results, virtual_brm_depth depth)
{
	const ZRK_vector<VirtualBRMDefinition>* definitions = virtual_brm_find_definitions(filename);
	if (definitions == nullptr) {
		return std::nullopt;
	}
	// Every declaration of the name used on this chain of reads: the name is read from its file.
	// Counts only grow, so chains of names that refer to each other end.
	int& used = depth[virtual_brm_depth_key(filename)];
	if (used < 0 || static_cast<size_t>(used) >= definitions->size()) {
		return std::nullopt;
	}
	const VirtualBRMDefinition& definition = (*definitions)[static_cast<size_t>(used)];
	++used;

	if (brm_read_model(pm, definition.base.c_str(), error_type, results, depth) == 0) {
		return 0;
	}
	for (const auto& operation : definition.operations) {
		operation->apply(pm, results, depth, definition);
	}
	return 2;
}

void virtual_brm_clear_cache()
{
	// Holders still used by an operation live on until it lets go.
	VirtualBRMBuildCache.clear();
}

std::shared_ptr<polymodel_holder> virtual_brm_get_source(const ZRK_string& name, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition)
{
	const ZRK_vector<VirtualBRMDefinition>* definitions = virtual_brm_find_definitions(name.c_str());
	const int used = depth[virtual_brm_depth_key(name.c_str())];
	const bool built_from_file = definitions == nullptr || used < 0 || static_cast<size_t>(used) >= definitions->size();
	if (built_from_file) {
		const auto cached = VirtualBRMBuildCache.find(name);
		if (cached != VirtualBRMBuildCache.end()) {
			return cached->second;
		}
	}

	auto holder = std::make_shared<polymodel_holder>();
	polymodel* pm = holder->model.get();
	// Messages about the source name it like the model being built names itself.
	snprintf(pm->filename, sizeof(pm->filename), "%s", name.c_str());
	const int result = brm_read_model(pm, name.c_str(), 1, holder->results, depth);
	brm_link_submodel_tree(pm);
	holder->cacheable = result == 1;
	holder->loaded = result != 0;
	if (holder->cacheable) {
		VirtualBRMBuildCache.emplace(name, holder);
	}
	if (!holder->loaded) {
		dialogs_report_warning(LOCATION, "Could not load BRM %s for virtual BRM %s. Returning original BRM.",
			name.c_str(), definition.name.c_str());
		return nullptr;
	}
	return holder;
}
