// --dump props: the prop categories and the prop classes in their final (sorted) order.

#include "probe.h"

#include "prop/prop.h"

namespace {

json_t* vec(const vec3d& v)
{
	return json_pack("[fff]", static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z));
}

json_t* dump_props()
{
	json_t* categories = json_array();
	for (const prop_category& category : Prop_categories) {
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(category.name.c_str()));
		json_object_set_new(entry, "color", json_pack("[iii]", category.list_color.red, category.list_color.green,
												category.list_color.blue));
		json_array_append_new(categories, entry);
	}

	json_t* classes = json_array();
	for (const prop_info& pip : Prop_info) {
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(pip.name.c_str()));
		json_object_set_new(entry, "category", json_integer(pip.category));
		json_object_set_new(entry, "model_file", json_string(pip.brm_file));
		json_object_set_new(entry, "closeup_pos", vec(pip.closeup_pos));
		json_object_set_new(entry, "closeup_zoom", json_real(pip.closeup_zoom));
		json_t* distances = json_array();
		for (int i = 0; i < pip.num_detail_levels; ++i) {
			json_array_append_new(distances, json_integer(pip.detail_distance[i]));
		}
		json_object_set_new(entry, "detail_distances", distances);
		json_t* flags = json_array();
		if (pip.flags[Prop::Info_Flags::No_collide]) {
			json_array_append_new(flags, json_string("no_collide"));
		}
		if (pip.flags[Prop::Info_Flags::No_mivrel]) {
			json_array_append_new(flags, json_string("no_mivrel"));
		}
		if (pip.flags[Prop::Info_Flags::No_lighting]) {
			json_array_append_new(flags, json_string("no lighting"));
		}
		json_object_set_new(entry, "flags", flags);
		json_t* custom = json_object();
		for (const auto& [key, value] : pip.custom_data) {
			json_object_set_new(custom, key.c_str(), json_string(value.c_str()));
		}
		json_object_set_new(entry, "custom_data", custom);
		json_array_append_new(classes, entry);
	}

	json_t* result = json_object();
	json_object_set_new(result, "Prop_categories", categories);
	json_object_set_new(result, "Prop_info", classes);
	return result;
}

probe::ProbeDump dump("props", dump_props);

} // namespace
