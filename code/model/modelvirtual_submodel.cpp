// Adding submodels to a virtual model: a submodel of another model, by default with everything
// below it, is copied under a submodel of the model being built, bringing its geometry (shared),
// the texture maps its polygons use (renumbered into free texture slots), its subsystems and,
// when asked, its turrets and glow banks.

#include "model/modelvirtual.h"

#include "bmpman/bmpman.h"
#include "osapi/dialogs.h"

#include <algorithm>

namespace {

// A source submodel number through the map; numbers without an entry stay as they are.
int renumber(const ZRK_map<int, int>& submodel_map, int number)
{
	const auto it = submodel_map.find(number);
	return it != submodel_map.end() ? it->second : number;
}

// Loads every bitmap of the map once more, so that the map holds loads of its own.
void load_texture_map_again(texture_map& map, const char* model_filename)
{
	for (texture_info& texture : map.textures) {
		const int handle = texture.GetOriginalTexture();
		if (handle < 0) {
			continue;
		}
		char name[MAX_FILENAME_LEN] = "";
		bm_get_filename(handle, name);
		texture_info again;
		const int loaded = again.LoadTexture(name, model_filename);
		if (loaded >= 0 && loaded != handle) {
			// Not the same bitmap: the map keeps the one it copied and gives this load back.
			bm_release(loaded);
		}
	}
}

} // namespace

void VirtualBRMOperationAddSubmodel::apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const polymodel* src = holder->model.get();

	const int source_index = model_find_submodel_index(src, source_submodel.c_str());
	const int destination_index = model_find_submodel_index(pm, destination_submodel.c_str());
	if (source_index < 0 || destination_index < 0) {
		dialogs_report_warning(LOCATION,
			"Failed to add submodel %s of BRM %s to virtual BRM %s, specified subobject was not found. Returning "
			"original BRM",
			source_submodel.c_str(), source_model.c_str(), definition.name.c_str());
		return;
	}

	brm_link_submodel_tree(pm);

	auto renamed = [this](const char* name) { return rename != nullptr ? rename->renamed(name) : ZRK_string(name); };

	ZRK_vector<int> copy_list;
	bool clash = false;
	auto visit = [&](int mn, int) {
		copy_list.push_back(mn);
		if (model_find_submodel_index(pm, renamed(src->submodel[mn].name).c_str()) >= 0) {
			clash = true;
		}
	};
	if (copy_children) {
		model_iterate_submodel_tree(src, source_index, visit);
	} else {
		visit(source_index, 0);
	}
	if (clash) {
		dialogs_report_warning(LOCATION,
			"Failed to add submodel %s of BRM %s to virtual BRM %s, original BRM already has a subsystem with the same "
			"name as was supposed to be added.",
			source_submodel.c_str(), source_model.c_str(), definition.name.c_str());
		return;
	}

	// A submodel that the source itself took from another model draws its polygons' texture numbers
	// through the source's renumbering: the texture map it shows is the renumbered one. Sources read
	// from files have no renumbering.
	auto source_texture = [&holder](int s, int j) {
		const auto submodel = holder->results.texture_replacements.find(s);
		if (submodel != holder->results.texture_replacements.end()) {
			const auto it = submodel->second.find(j);
			if (it != submodel->second.end()) {
				return it->second;
			}
		}
		return j;
	};

	// The copied submodels' textures go into the free slots after the model's own, in order of use.
	int n_textures = pm->n_textures;
	ZRK_map<int, int> texture_map;
	ZRK_vector<ZRK_set<int>> textures_used;
	for (const int s : copy_list) {
		textures_used.push_back(model_get_submodel_textures(src, s));
		for (const int j : textures_used.back()) {
			const int t = source_texture(s, j);
			if (t >= 0 && t < MAX_MODEL_TEXTURES && texture_map.count(t) == 0) {
				texture_map[t] = n_textures++;
			}
		}
	}
	if (n_textures > MAX_MODEL_TEXTURES) {
		dialogs_report_warning(LOCATION,
			"Failed to add submodel %s of BRM %s to virtual BRM %s, combined BRM has too many (over %d) textures.",
			source_submodel.c_str(), source_model.c_str(), definition.name.c_str(), MAX_MODEL_TEXTURES);
		return;
	}
	pm->n_textures = n_textures;

	const int first_new = pm->n_models;
	const int count = static_cast<int>(copy_list.size());
	auto submodels = shared_array<bsp_info>::make(static_cast<size_t>(first_new + count));
	for (int i = 0; i < first_new; ++i) {
		submodels[i] = pm->submodel[i];
	}
	pm->submodel = submodels;
	pm->n_models = first_new + count;

	ZRK_map<int, int> submodel_map;
	for (int k = 0; k < count; ++k) {
		submodel_map[copy_list[k]] = first_new + k;
	}

	for (const int s : copy_list) {
		const auto it = virtual_brm_find_subsystem(holder->results.subsystems, src->submodel[s].name);
		if (it == holder->results.subsystems.end()) {
			continue;
		}
		subsystem_source copy = it->second;
		copy.submodel_num = renumber(submodel_map, copy.submodel_num);
		const ZRK_string name = renamed(it->first.c_str());
		if (virtual_brm_find_subsystem(results.subsystems, name) == results.subsystems.end()) {
			results.subsystems.emplace(name, std::move(copy));
		}
	}

	const int depth_shift = pm->submodel[destination_index].depth - src->submodel[source_index].depth + 1;
	for (int k = 0; k < count; ++k) {
		const int s = copy_list[k];
		// The copy shares the source's geometry.
		bsp_info sm = src->submodel[s];
		for (int& detail : sm.details) {
			detail = renumber(submodel_map, detail);
		}
		sm.first_child = renumber(submodel_map, sm.first_child);
		sm.replaces_submodel = renumber(submodel_map, sm.replaces_submodel);
		for (int& debris : sm.live_debris) {
			debris = renumber(submodel_map, debris);
		}
		if (sm.look_at_submodel >= 0) {
			if (submodel_map.count(sm.look_at_submodel) != 0) {
				sm.look_at_submodel = submodel_map.at(sm.look_at_submodel);
			} else {
				// A target left behind would name a submodel the built model does not have, or the
				// wrong one: the copy stops looking at anything, as an unmatched target does.
				sm.look_at_submodel = -1;
				sm.rotation_type = MOVEMENT_TYPE_NONE;
			}
		}
		sm.destroyed_replacement = renumber(submodel_map, sm.destroyed_replacement);
		sm.next_sibling = renumber(submodel_map, sm.next_sibling);
		sm.parent = renumber(submodel_map, sm.parent);
		virtual_brm_copy_name(sm.name, renamed(src->submodel[s].name));
		virtual_brm_copy_name(sm.lod0_name, renamed(src->submodel[s].lod0_name));
		sm.depth += depth_shift;
		pm->submodel[first_new + k] = sm;

		ZRK_map<int, int>& replacements = results.texture_replacements[first_new + k];
		for (const int j : textures_used[static_cast<size_t>(k)]) {
			const auto it = texture_map.find(source_texture(s, j));
			if (j >= 0 && it != texture_map.end()) {
				replacements[j] = it->second;
			}
		}
		holder->taken_submodels.insert(s);
	}

	// The copy becomes the destination's last child.
	bsp_info& destination = pm->submodel[destination_index];
	++destination.num_children;
	if (destination.first_child < 0) {
		destination.first_child = first_new;
	} else {
		int last = destination.first_child;
		for (int guard = pm->n_models; pm->submodel[last].next_sibling >= 0 && guard > 0; --guard) {
			last = pm->submodel[last].next_sibling;
		}
		pm->submodel[last].next_sibling = first_new;
	}
	bsp_info& root = pm->submodel[first_new];
	root.next_sibling = -1;
	root.parent = destination_index;
	if (!copy_children) {
		root.num_children = 0;
		root.first_child = -1;
	}

	for (const auto& entry : texture_map) {
		pm->maps[entry.second] = src->maps[entry.first];
		// Each texture map of the built model releases its bitmaps when the model goes. A map that
		// an earlier operation of this build took already needs loads of its own, or the second
		// release would take the load of another user of the same bitmaps.
		if (!holder->taken_textures.insert(entry.first).second) {
			load_texture_map_again(pm->maps[entry.second], pm->filename);
		}
	}

	if (copy_turrets) {
		for (const auto& entry : holder->results.turrets) {
			const int base = entry.first;
			const int gun = entry.second.gun_submodel;
			if (submodel_map.count(base) == 0 || (gun != base && submodel_map.count(gun) == 0)) {
				continue;
			}
			turret_source turret = entry.second;
			turret.gun_submodel = submodel_map.at(gun);
			results.turrets.emplace(submodel_map.at(base), std::move(turret));
		}
	}

	if (copy_glowpoints) {
		ZRK_vector<int> banks;
		for (int i = 0; i < src->n_glow_point_banks; ++i) {
			if (submodel_map.count(src->glow_point_banks[i].submodel_parent) != 0) {
				banks.push_back(i);
				holder->taken_glow_banks.insert(i);
			}
		}
		if (!banks.empty()) {
			const int old_count = pm->n_glow_point_banks;
			auto grown = shared_array<glow_point_bank>::make(static_cast<size_t>(old_count) + banks.size());
			for (int i = 0; i < old_count; ++i) {
				grown[i] = pm->glow_point_banks[i];
			}
			for (size_t b = 0; b < banks.size(); ++b) {
				const glow_point_bank& source_bank = src->glow_point_banks[banks[b]];
				glow_point_bank bank = source_bank;
				bank.points = shared_array<glow_point>::make(static_cast<size_t>(std::max(source_bank.num_points, 0)));
				for (int p = 0; p < source_bank.num_points; ++p) {
					bank.points[p] = source_bank.points[p];
				}
				bank.submodel_parent = submodel_map.at(source_bank.submodel_parent);
				grown[static_cast<size_t>(old_count) + b] = bank;
			}
			pm->glow_point_banks = grown;
			pm->n_glow_point_banks = old_count + static_cast<int>(banks.size());
		}
	}
}
