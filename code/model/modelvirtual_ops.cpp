// The operations of a virtual model that change the model being built without taking anything
// from another model: renaming submodels and subsystems, and changing subsystem, submodel and
// header data.

#include "model/modelvirtual.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"

void virtual_brm_copy_name(char (&field)[NAME_LENGTH], const ZRK_string& name)
{
	bounded_strcpy(LOCATION, field, name.c_str());
}

ZRK_unordered_map<ZRK_string, subsystem_source>::iterator virtual_brm_find_subsystem(
	ZRK_unordered_map<ZRK_string, subsystem_source>& subsystems, const ZRK_string& name)
{
	const virtual_name_equal equal;
	for (auto it = subsystems.begin(); it != subsystems.end(); ++it) {
		if (equal(it->first, name)) {
			return it;
		}
	}
	return subsystems.end();
}

void VirtualBRMOperationRenameSubobjects::apply(polymodel* pm, model_read_results& results,
	virtual_brm_depth /*depth*/, const VirtualBRMDefinition& /*definition*/) const
{
	for (int i = 0; i < pm->n_models; ++i) {
		bsp_info& sm = pm->submodel[i];
		const auto name = replacements.find(sm.name);
		if (name != replacements.end()) {
			virtual_brm_copy_name(sm.name, name->second);
		}
		const auto lod0 = replacements.find(sm.lod0_name);
		if (lod0 != replacements.end()) {
			virtual_brm_copy_name(sm.lod0_name, lod0->second);
		}
	}

	// Two subsystems renamed to one name: the one met first is kept.
	ZRK_unordered_map<ZRK_string, subsystem_source> subsystems;
	for (const auto& entry : results.subsystems) {
		const ZRK_string name = renamed(entry.first);
		if (virtual_brm_find_subsystem(subsystems, name) == subsystems.end()) {
			subsystems.emplace(name, entry.second);
		}
	}
	results.subsystems = std::move(subsystems);

	for (auto& wash : results.engine_wash) {
		wash.second = renamed(wash.second);
	}
}

void VirtualBRMOperationChangeSubsystemData::apply(polymodel* /*pm*/, model_read_results& results,
	virtual_brm_depth /*depth*/, const VirtualBRMDefinition& definition) const
{
	const auto it = virtual_brm_find_subsystem(results.subsystems, subsystem);
	if (it == results.subsystems.end()) {
		dialogs_report_warning(LOCATION,
			"Failed to find subsystem %s to change data of in virtual BRM %s. Returning original BRM", subsystem.c_str(),
			definition.name.c_str());
		return;
	}
	subsystem_source& source = it->second;
	// A modelled subsystem takes its position and radius from its submodel; only special points
	// carry their own.
	const bool modelled = source.submodel_num >= 0;
	if (position) {
		if (modelled) {
			dialogs_report_warning(LOCATION,
				"Cannot change position of modelled subsystem %s in virtual BRM %s. Not modifying position",
				subsystem.c_str(), definition.name.c_str());
		} else {
			source.pnt = *position;
		}
	}
	if (radius) {
		if (modelled) {
			dialogs_report_warning(LOCATION,
				"Cannot change radius of modelled subsystem %s in virtual BRM %s. Not modifying radius",
				subsystem.c_str(), definition.name.c_str());
		} else {
			source.radius = *radius;
		}
	}
	if (properties) {
		if (replace_properties) {
			source.props = *properties;
		} else {
			source.props += '\n';
			source.props += *properties;
		}
	}
}

void VirtualBRMOperationChangeData::apply(polymodel* pm, model_read_results& results, virtual_brm_depth /*depth*/,
	const VirtualBRMDefinition& definition) const
{
	const int index = model_find_submodel_index(pm, submodel.c_str());
	if (index < 0) {
		dialogs_report_warning(LOCATION,
			"Failed to find submodel %s to change data of in virtual BRM %s. Returning original BRM", submodel.c_str(),
			definition.name.c_str());
		return;
	}
	if (offset) {
		pm->submodel[index].offset = *offset;
		const auto it = virtual_brm_find_subsystem(results.subsystems, submodel);
		if (it != results.subsystems.end()) {
			it->second.pnt = *offset;
		}
	}
}

void VirtualBRMOperationHeaderData::apply(polymodel* pm, model_read_results& /*results*/,
	virtual_brm_depth /*depth*/, const VirtualBRMDefinition& /*definition*/) const
{
	if (radius) {
		// Model loading computes the inner radius again after a top-level read.
		pm->rad = *radius;
		pm->inner_radius = *radius;
	}
	if (bounding_box) {
		pm->mins = bounding_box->first;
		pm->maxs = bounding_box->second;
		bounding_box_corners(pm->bounding_box, &pm->mins, &pm->maxs);
	}
}
