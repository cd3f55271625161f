// Adding single parts of another model to a virtual model without copying submodels: turret data
// onto existing submodels, an engine (thruster bank), a glow bank, a weapon bank, a dock point
// with its paths, and a path.

#include "model/modelvirtual.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <algorithm>
#include <strings.h>

namespace {

// Appends count default records to a shared array whose length is held in n; returns the first
// new index (the old count).
template <typename T>
int array_grow(shared_array<T>& array, int& n, int count)
{
	const int old_count = std::max(n, 0);
	auto grown = shared_array<T>::make(static_cast<size_t>(old_count + count));
	for (int i = 0; i < old_count; ++i) {
		grown[i] = array[i];
	}
	array = grown;
	n = old_count + count;
	return old_count;
}

// A new array of count records, copies of the source's (default records where it has none).
template <typename T>
shared_array<T> copy_array(const shared_array<T>& source, int count)
{
	auto copy = shared_array<T>::make(static_cast<size_t>(std::max(count, 0)));
	for (int i = 0; i < count && source; ++i) {
		copy[i] = source[i];
	}
	return copy;
}

int find_path(const polymodel* pm, const char* name)
{
	for (int i = 0; i < pm->n_paths; ++i) {
		if (strcasecmp(pm->paths[i].name, name) == 0) {
			return i;
		}
	}
	return -1;
}

// A path of another model as the model being built keeps it: its own points, each point's turret
// list still shared.
model_path copy_path(const model_path& source)
{
	model_path path = source;
	path.verts = copy_array(source.verts, source.nverts);
	return path;
}

} // namespace

void VirtualBRMOperationAddTurret::apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const int base = model_find_submodel_index(holder->model.get(), source_turret.c_str());
	const int destination = model_find_submodel_index(pm, destination_turret.c_str());
	const auto record = holder->results.turrets.find(base);
	if (base < 0 || destination < 0 || record == holder->results.turrets.end()) {
		dialogs_report_warning(LOCATION,
			"Failed to find turret base %s of BRM %s for virtual BRM %s. Returning original BRM.", source_turret.c_str(),
			source_model.c_str(), definition.name.c_str());
		return;
	}

	turret_source turret = record->second;
	if (turret.gun_submodel == base) {
		turret.gun_submodel = destination;
	} else {
		const int barrel =
			destination_barrel ? model_find_submodel_index(pm, destination_barrel->c_str()) : -1;
		if (barrel < 0) {
			dialogs_report_warning(LOCATION,
				"Failed to find turret barrel of turret %s of BRM %s for virtual BRM %s. Returning original BRM.",
				destination_turret.c_str(), pm->filename, definition.name.c_str());
			return;
		}
		turret.gun_submodel = barrel;
		pm->submodel[barrel].rotation_type = MOVEMENT_TYPE_TURRET;
	}
	pm->submodel[destination].rotation_type = MOVEMENT_TYPE_TURRET;
	results.turrets.emplace(destination, std::move(turret));
}

void VirtualBRMOperationAddEngine::apply(polymodel* pm, model_read_results& results, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const polymodel* src = holder->model.get();

	int bank_index = source_index;
	const ZRK_string* engine_subsystem = nullptr;
	if (source_subsystem) {
		for (const auto& wash : holder->results.engine_wash) {
			if (stricmp_plural(wash.second.c_str(), source_subsystem->c_str()) != 0) {
				continue;
			}
			if (engine_subsystem != nullptr) {
				dialogs_report_warning(LOCATION,
					"Engine subsystem %s of BRM %s for virtual BRM %s is ambiguous. Use engine number instead. "
					"Returning original BRM.",
					source_subsystem->c_str(), source_model.c_str(), definition.name.c_str());
				return;
			}
			engine_subsystem = &wash.second;
			bank_index = wash.first;
		}
		if (engine_subsystem == nullptr) {
			dialogs_report_warning(LOCATION,
				"Failed to find engine subsystem %s of BRM %s for virtual BRM %s. Returning original BRM.",
				source_subsystem->c_str(), source_model.c_str(), definition.name.c_str());
			return;
		}
	} else {
		const auto wash = holder->results.engine_wash.find(bank_index);
		if (wash != holder->results.engine_wash.end()) {
			engine_subsystem = &wash->second;
		}
	}
	// The number comes from the table and the bank index from the source's data: neither may
	// reach outside the source's banks.
	if (bank_index < 0 || bank_index >= src->n_thrusters) {
		dialogs_report_warning(LOCATION,
			"Engine %d of BRM %s for virtual BRM %s does not exist. Returning original BRM.", bank_index + 1,
			source_model.c_str(), definition.name.c_str());
		return;
	}

	const thruster_bank& source_bank = src->thrusters[bank_index];
	const int n = array_grow(pm->thrusters, pm->n_thrusters, 1);
	thruster_bank& bank = pm->thrusters[n];
	bank = source_bank;
	bank.points = copy_array(source_bank.points, source_bank.num_points);
	if (move) {
		for (int i = 0; i < bank.num_points; ++i) {
			vm_add_to(&bank.points[i].position, &*move);
		}
	}
	if (engine_subsystem != nullptr) {
		results.engine_wash.emplace(n, destination_subsystem ? *destination_subsystem : *engine_subsystem);
	}
}

void VirtualBRMOperationAddGlowpoint::apply(polymodel* pm, model_read_results& /*results*/, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const polymodel* src = holder->model.get();
	const int destination = model_find_submodel_index(pm, destination_submodel.c_str());
	if (destination < 0) {
		dialogs_report_warning(LOCATION, "Failed to find submodel %s on virtual BRM %s. Returning original BRM",
			destination_submodel.c_str(), definition.name.c_str());
		return;
	}
	// The number comes from the table: it may not reach outside the source's banks.
	if (source_bank < 0 || source_bank >= src->n_glow_point_banks) {
		dialogs_report_warning(LOCATION,
			"Glowpoint bank %d of BRM %s for virtual BRM %s does not exist. Returning original BRM", source_bank + 1,
			source_model.c_str(), definition.name.c_str());
		return;
	}

	const glow_point_bank& source = src->glow_point_banks[source_bank];
	const int n = array_grow(pm->glow_point_banks, pm->n_glow_point_banks, 1);
	glow_point_bank& bank = pm->glow_point_banks[n];
	bank = source;
	bank.points = copy_array(source.points, source.num_points);
	bank.submodel_parent = destination;
	// Its bitmaps are the built model's now.
	holder->taken_glow_banks.insert(source_bank);
	if (move) {
		for (int i = 0; i < bank.num_points; ++i) {
			vm_add_to(&bank.points[i].position, &*move);
		}
	}
}

void VirtualBRMOperationAddWeapons::apply(polymodel* pm, model_read_results& /*results*/, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const polymodel* src = holder->model.get();
	const int source_count = primary ? src->n_guns : src->n_missiles;
	if (source_bank < 0 || source_bank >= source_count) {
		dialogs_report_warning(LOCATION, "Source bank %d on BRM %s for virtual BRM %s does not exist. Returning original BRM",
			source_bank, source_model.c_str(), definition.name.c_str());
		return;
	}

	shared_array<w_bank>& banks = primary ? pm->gun_banks : pm->missile_banks;
	int& count = primary ? pm->n_guns : pm->n_missiles;
	int destination = destination_bank;
	if (destination < 0) {
		if (count >= (primary ? MAX_MODEL_GUN_BANKS : MAX_MODEL_MISSILE_BANKS)) {
			dialogs_report_warning(LOCATION,
				"No space for additional destination bank on BRM %s for virtual BRM %s. Returning original BRM",
				pm->filename, definition.name.c_str());
			return;
		}
		destination = array_grow(banks, count, 1);
	} else if (destination >= count) {
		dialogs_report_warning(LOCATION,
			"Destination bank %d on BRM %s for virtual BRM %s does not exist. Returning original BRM", destination,
			pm->filename, definition.name.c_str());
		return;
	}
	// w_bank holds its points in vectors: assigning copies them.
	banks[destination] = (primary ? src->gun_banks : src->missile_banks)[source_bank];
}

void VirtualBRMOperationAddDockPoint::apply(polymodel* pm, model_read_results& /*results*/, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const polymodel* src = holder->model.get();
	const int source_index = model_find_dock_index(src, source_dock.c_str());
	if (source_index < 0) {
		dialogs_report_warning(LOCATION, "Could not find dockpoint %s on BRM %s for virtual BRM %s. Returning original BRM",
			source_dock.c_str(), source_model.c_str(), definition.name.c_str());
		return;
	}
	const dock_bay& source = src->docking_bays[source_index];

	const ZRK_string name = new_name ? *new_name : source_dock;
	if (model_find_dock_index(pm, name.c_str()) >= 0) {
		dialogs_report_warning(LOCATION, "Dockpoint %s already exists on BRM %s for virtual BRM %s. Returning original BRM",
			name.c_str(), pm->filename, definition.name.c_str());
		return;
	}
	if (source.parent_submodel >= 0 && !parent_submodel) {
		dialogs_report_warning(LOCATION,
			"Dockpoint %s must have a parent submodel specified for virtual BRM %s. Returning original BRM",
			source_dock.c_str(), definition.name.c_str());
		return;
	}
	int parent = -1;
	if (parent_submodel) {
		parent = model_find_submodel_index(pm, parent_submodel->c_str());
		if (parent < 0) {
			dialogs_report_warning(LOCATION, "Submodel %s does not exist on BRM %s for virtual BRM %s. Returning original BRM",
				parent_submodel->c_str(), pm->filename, definition.name.c_str());
			return;
		}
	}

	const int n_splines = std::max(source.num_spline_paths, 0);
	ZRK_vector<ZRK_string> path_names;
	for (int k = 0; k < n_splines; ++k) {
		const int path = source.splines[k];
		// The reader keeps dock path numbers inside the path list; a source built by other
		// operations is checked all the same before its paths are read.
		if (path < 0 || path >= src->n_paths) {
			dialogs_report_warning(LOCATION,
				"Could not find path %d of dockpoint %s on BRM %s for virtual BRM %s. Returning original BRM", path,
				source_dock.c_str(), source_model.c_str(), definition.name.c_str());
			return;
		}
		const auto rename = path_renames.find(src->paths[path].name);
		path_names.push_back(rename != path_renames.end() ? rename->second : ZRK_string(src->paths[path].name));
		if (find_path(pm, path_names.back().c_str()) >= 0) {
			dialogs_report_warning(LOCATION, "Path %s already exists on BRM %s for virtual BRM %s. Returning original BRM",
				path_names.back().c_str(), pm->filename, definition.name.c_str());
			return;
		}
	}

	const int g = array_grow(pm->docking_bays, pm->n_docks, 1);
	dock_bay& dock = pm->docking_bays[g];
	dock = source;
	dock.splines = copy_array(source.splines, n_splines);

	const int first_path = array_grow(pm->paths, pm->n_paths, n_splines);
	for (int k = 0; k < n_splines; ++k) {
		model_path& path = pm->paths[first_path + k];
		path = copy_path(src->paths[source.splines[k]]);
		if (parent_submodel) {
			virtual_brm_copy_name(path.parent_name, *parent_submodel);
			path.parent_submodel = parent;
		} else {
			path.parent_name[0] = '\0';
		}
		virtual_brm_copy_name(path.name, path_names[static_cast<size_t>(k)]);
		dock.splines[k] = first_path + k;
	}
	if (parent_submodel) {
		dock.parent_submodel = parent;
	}
	if (new_name) {
		virtual_brm_copy_name(dock.name, *new_name);
		dock.type_flags = strncasecmp(new_name->c_str(), "cargo", 5) == 0 ? DOCK_TYPE_CARGO
																		   : DOCK_TYPE_REARM | DOCK_TYPE_GENERIC;
	}
}

void VirtualBRMOperationAddPath::apply(polymodel* pm, model_read_results& /*results*/, virtual_brm_depth depth,
	const VirtualBRMDefinition& definition) const
{
	const std::shared_ptr<polymodel_holder> holder = virtual_brm_get_source(source_model, depth, definition);
	if (holder == nullptr) {
		return;
	}
	const polymodel* src = holder->model.get();
	const int source_index = find_path(src, source_path.c_str());
	const ZRK_string name = new_name ? *new_name : source_path;
	if (find_path(pm, name.c_str()) >= 0) {
		dialogs_report_warning(LOCATION, "Path %s already exists on BRM %s for virtual BRM %s. Returning original BRM",
			name.c_str(), pm->filename, definition.name.c_str());
		return;
	}
	if (source_index < 0) {
		dialogs_report_warning(LOCATION, "Could not find path %s on BRM %s for virtual BRM %s. Returning original BRM",
			source_path.c_str(), source_model.c_str(), definition.name.c_str());
		return;
	}

	const bool no_parent = parent_submodel && strcasecmp(parent_submodel->c_str(), "<none>") == 0;
	const int parent =
		parent_submodel && !no_parent ? model_find_submodel_index(pm, parent_submodel->c_str()) : -1;
	const model_path& source = src->paths[source_index];
	if (source.parent_submodel >= 0 && parent < 0) {
		dialogs_report_warning(LOCATION,
			"Path %s must have a parent submodel specified for virtual BRM %s. Returning original BRM",
			source_path.c_str(), definition.name.c_str());
		return;
	}

	const int n = array_grow(pm->paths, pm->n_paths, 1);
	model_path& path = pm->paths[n];
	path = copy_path(source);
	if (no_parent) {
		path.parent_name[0] = '\0';
		path.parent_submodel = -1;
	} else if (parent_submodel) {
		virtual_brm_copy_name(path.parent_name, *parent_submodel);
		path.parent_submodel = parent;
	}
	if (new_name) {
		virtual_brm_copy_name(path.name, *new_name);
	}
}
