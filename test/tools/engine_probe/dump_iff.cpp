// The IFFs (teams) with their masks, colours and flags, and the table's global colours.

#include "probe.h"

#include "iff_defs/iff_defs.h"

namespace {

json_t* rgb(int color_index)
{
	if (color_index < 0 || color_index >= static_cast<int>(Iff_color_triples.size())) {
		return json_null();
	}
	const auto& triple = Iff_color_triples[static_cast<size_t>(color_index)];
	return json_pack("[iii]", triple[0], triple[1], triple[2]);
}

json_t* observed(const ZRK_map<int, int>& map)
{
	json_t* result = json_object();
	for (const auto& entry : map) {
		json_object_set_new(result, Iff_info[static_cast<size_t>(entry.first)].iff_name, rgb(entry.second));
	}
	return result;
}

json_t* iff_flag_names(int flags)
{
	const std::pair<int, const char*> names[] = {
		{IFFF_SUPPORT_ALLOWED, "support allowed"},
		{IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR, "exempt from all teams at war"},
		{IFFF_ORDERS_HIDDEN, "orders hidden"},
		{IFFF_ORDERS_SHOWN, "orders shown"},
		{IFFF_WING_NAME_HIDDEN, "wing name hidden"},
	};
	json_t* result = json_array();
	for (const auto& name : names) {
		if (flags & name.first) {
			json_array_append_new(result, json_string(name.second));
		}
	}
	return result;
}

json_t* default_ship_flag_names(const parse_object_flagset& flags)
{
	json_t* result = json_array();
	for (size_t i = 0; i < Num_parse_object_flags; ++i) {
		if (flags[Parse_object_flags[i].def]) {
			json_array_append_new(result, json_string(Parse_object_flags[i].name));
		}
	}
	return result;
}

json_t* blip_colors()
{
	const char* const categories[NUM_RADAR_BLIP_CATEGORIES] = {"missile", "navbuoy", "warping", "node", "tagged"};
	json_t* result = json_object();
	for (int i = 0; i < NUM_RADAR_BLIP_CATEGORIES; ++i) {
		const auto& dim = Radar_blip_colors[i][IFF_DIM];
		const auto& bright = Radar_blip_colors[i][IFF_BRIGHT];
		json_object_set_new(result, categories[i],
			json_pack("{s:[iiii],s:[iiii]}", "dim", dim[0], dim[1], dim[2], dim[3], "bright", bright[0], bright[1],
				bright[2], bright[3]));
	}
	return result;
}

json_t* dump_iff()
{
	json_t* iffs = json_array();
	for (const auto& iff : Iff_info) {
		json_t* entry = json_object();
		json_object_set_new(entry, "iff_name", json_string(iff.iff_name));
		json_object_set_new(entry, "color", rgb(iff.color_index));
		json_object_set_new(entry, "accessibility_color", rgb(iff.accessibility_color_index));
		json_object_set_new(entry, "attackee_bitmask", json_integer(iff.attackee_bitmask));
		json_object_set_new(
			entry, "attackee_bitmask_all_teams_at_war", json_integer(iff.attackee_bitmask_all_teams_at_war));
		json_object_set_new(entry, "observed_colors", observed(iff.observed_color_map));
		json_object_set_new(entry, "accessibility_observed_colors", observed(iff.accessibility_observed_color_map));
		json_object_set_new(entry, "hotkey_team", json_integer(iff.hotkey_team));
		json_object_set_new(entry, "flags", iff_flag_names(iff.flags));
		json_object_set_new(entry, "default_ship_flags", default_ship_flag_names(iff.default_parse_flags));
		json_array_append_new(iffs, entry);
	}

	json_t* result = json_object();
	json_object_set_new(result, "Iff_info", iffs);
	json_object_set_new(result, "Iff_traitor", json_integer(Iff_traitor));
	json_object_set_new(result, "Iff_dim_brightness", json_integer(Iff_dim_brightness));
	json_object_set_new(result, "Iff_selection_color", rgb(Iff_selection_color));
	json_object_set_new(result, "Iff_message_color", rgb(Iff_message_color));
	json_object_set_new(result, "Iff_tagged_color", rgb(Iff_tagged_color));
	json_object_set_new(result, "Iff_accessibility_supported", json_boolean(Iff_accessibility_supported));
	json_object_set_new(result, "Radar_blip_colors", blip_colors());
	json_object_set_new(result, "Radar_target_id_flags", json_integer(Radar_target_id_flags));
	return result;
}

probe::ProbeDump dump("iff", dump_iff);

} // namespace
