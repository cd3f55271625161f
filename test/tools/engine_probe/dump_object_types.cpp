// --dump object_types: the ship types, the target priority groups and the fighter/bomber pseudo
// type, as start-up left them.

#include "probe.h"

#include "ship/ship.h"

namespace {

json_t* int_array(const ZRK_vector<int>& values)
{
	json_t* array = json_array();
	for (int value : values) {
		json_array_append_new(array, json_integer(value));
	}
	return array;
}

template <typename Set>
json_t* set_array(const Set& values)
{
	json_t* array = json_array();
	for (auto value : values) {
		json_array_append_new(array, json_integer(static_cast<json_int_t>(value)));
	}
	return array;
}

json_t* dump_ship_type(const ship_type_info& type)
{
	json_t* entry = json_object();
	json_object_set_new(entry, "name", json_string(type.name));
	json_object_set_new(entry, "flags", json_integer(static_cast<json_int_t>(type.flags.to_u64())));
	json_object_set_new(entry, "debris_max_speed", json_real(type.debris_max_speed));
	json_object_set_new(entry, "ff_multiplier", json_real(type.ff_multiplier));
	json_object_set_new(entry, "emp_multiplier", json_real(type.emp_multiplier));
	json_object_set_new(entry, "warp_sound_range_multiplier", json_real(type.warp_sound_range_multiplier));
	json_object_set_new(entry, "fog_start_dist", json_real(type.fog_start_dist));
	json_object_set_new(entry, "fog_complete_dist", json_real(type.fog_complete_dist));
	json_object_set_new(entry, "ai_valid_goals", set_array(type.ai_valid_goals));
	json_object_set_new(entry, "ai_player_orders", set_array(type.ai_player_orders));
	json_object_set_new(entry, "ai_active_dock", json_integer(type.ai_active_dock));
	json_object_set_new(entry, "ai_passive_dock", json_integer(type.ai_passive_dock));
	json_object_set_new(entry, "ai_actively_pursues", int_array(type.ai_actively_pursues));
	json_object_set_new(entry, "ai_cripple_ignores", int_array(type.ai_cripple_ignores));
	json_object_set_new(entry, "skip_deathroll_chance", json_real(type.skip_deathroll_chance));
	json_object_set_new(entry, "explosion_animations", int_array(type.explosion_bitmap_anims));
	return entry;
}

json_t* dump_group(const target_priority_group& group)
{
	json_t* entry = json_object();
	json_object_set_new(entry, "name", json_string(group.name));
	json_object_set_new(entry, "obj_type", json_integer(group.obj_type));
	json_object_set_new(entry, "ship_type", int_array(group.ship_type));
	json_object_set_new(entry, "ship_class", int_array(group.ship_class));
	json_object_set_new(entry, "weapon_class", int_array(group.weapon_class));
	json_object_set_new(entry, "obj_flags", json_integer(static_cast<json_int_t>(group.obj_flags.to_u64())));
	json_object_set_new(entry, "sif_flags", json_integer(static_cast<json_int_t>(group.sif_flags.to_u64())));
	json_object_set_new(entry, "wif_flags", json_integer(static_cast<json_int_t>(group.wif_flags.to_u64())));
	return entry;
}

json_t* dump_object_types()
{
	json_t* types = json_array();
	for (const ship_type_info& type : Ship_types) {
		json_array_append_new(types, dump_ship_type(type));
	}
	json_t* groups = json_array();
	for (const target_priority_group& group : Target_priority_groups) {
		json_array_append_new(groups, dump_group(group));
	}
	json_t* result = json_object();
	json_object_set_new(result, "Ship_types", types);
	json_object_set_new(result, "Target_priority_groups", groups);
	json_object_set_new(result, "fighter_bomber",
		json_pack("{s:i,s:i,s:i,s:b}", "pseudo_index", Fighter_bomber_pseudo_type.pseudo_index, "fighter_index",
			Fighter_bomber_pseudo_type.fighter_index, "bomber_index", Fighter_bomber_pseudo_type.bomber_index, "in_use",
			Fighter_bomber_pseudo_type.in_use));
	return result;
}

probe::ProbeDump dump("object_types", dump_object_types);

} // namespace
