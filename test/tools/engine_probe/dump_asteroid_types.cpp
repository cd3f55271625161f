// --dump asteroid_types: the asteroid types in their final order, with the table's global values.

#include "probe.h"

#include "asteroid/asteroid.h"

namespace {

json_t* dump_asteroid_types()
{
	json_t* types = json_array();
	for (const asteroid_info& info : Asteroid_info) {
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(info.name));
		json_object_set_new(entry, "display_name", json_string(info.display_name.c_str()));
		json_object_set_new(entry, "type", json_integer(info.type));
		json_object_set_new(entry, "spawn_weight", json_real(info.spawn_weight));
		json_object_set_new(entry, "hitpoints", json_real(info.hitpoints));
		json_object_set_new(entry, "damage_type_index", json_integer(info.table_damage_type_index));
		json_t* subtypes = json_array();
		for (const asteroid_subtype_info& subtype : info.subtypes) {
			json_array_append_new(subtypes,
				json_pack("{s:s,s:s}", "name", subtype.subtype_name.c_str(), "model_file", subtype.model_filename));
		}
		json_object_set_new(entry, "subtypes", subtypes);
		json_t* splits = json_array();
		for (const asteroid_split_info& split : info.splits) {
			json_array_append_new(splits,
				json_pack("{s:i,s:i,s:i}", "asteroid_type", split.asteroid_type, "min", split.min, "max", split.max));
		}
		json_object_set_new(entry, "splits", splits);
		json_t* explosions = json_array();
		for (int index : info.explosion_bitmap_anims) {
			json_array_append_new(explosions, json_integer(index));
		}
		json_object_set_new(entry, "explosion_types", explosions);
		json_array_append_new(types, entry);
	}

	json_t* result = json_object();
	json_object_set_new(result, "Asteroid_info", types);
	json_object_set_new(result, "impact_effect", json_integer(Asteroid_impact_effect.value()));
	json_object_set_new(result, "closeup_model", json_string(Asteroid_briefing_closeup_model));
	json_object_set_new(result, "closeup_pos",
		json_pack("[fff]", static_cast<double>(Asteroid_briefing_closeup_pos.x),
			static_cast<double>(Asteroid_briefing_closeup_pos.y), static_cast<double>(Asteroid_briefing_closeup_pos.z)));
	json_object_set_new(result, "closeup_zoom", json_real(Asteroid_briefing_closeup_zoom));
	return result;
}

probe::ProbeDump dump("asteroid_types", dump_asteroid_types);

} // namespace
