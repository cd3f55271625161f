// The species with their default team, editor colour, graphics and warp parameters.

#include "probe.h"

#include "iff_defs/iff_defs.h"
#include "ship/ship.h"
#include "species_defs/species_defs.h"

namespace {

json_t* pair_of(const char* normal, const char* afterburn)
{
	return json_pack("{s:s,s:s}", "normal", normal, "afterburn", afterburn);
}

json_t* warp(int index)
{
	if (index < 0 || index >= static_cast<int>(Warp_param_pool.size())) {
		return json_null();
	}
	const warp_params& params = Warp_param_pool[static_cast<size_t>(index)];
	return json_pack("{s:i,s:i,s:f,s:f,s:s,s:i}", "warp_type", params.warp_type, "time", params.time, "speed",
		static_cast<double>(params.speed), "radius", static_cast<double>(params.radius), "anim", params.anim,
		"warpout_engage_time", params.warpout_engage_time);
}

json_t* dump_species()
{
	json_t* species = json_array();
	for (const auto& s : Species_info) {
		json_t* entry = json_object();
		json_object_set_new(entry, "species_name", json_string(s.species_name));
		json_object_set_new(entry, "default_iff", json_integer(s.default_iff));
		json_object_set_new(entry, "awacs_multiplier", json_real(s.awacs_multiplier));
		json_object_set_new(
			entry, "editor_color", json_pack("[iii]", s.editor_color[0], s.editor_color[1], s.editor_color[2]));
		json_object_set_new(entry, "debris_texture", json_string(s.debris_texture.filename));
		json_object_set_new(entry, "shield_anim", json_string(s.shield_anim.filename));
		json_object_set_new(
			entry, "thrust_anims", pair_of(s.thrust_anims.normal.filename, s.thrust_anims.afterburn.filename));
		json_object_set_new(
			entry, "thrust_glows", pair_of(s.thrust_glows.normal.filename, s.thrust_glows.afterburn.filename));
		json_object_set_new(entry, "thrust_secondary_glows",
			pair_of(s.thrust_secondary_glows.normal.filename, s.thrust_secondary_glows.afterburn.filename));
		json_object_set_new(entry, "thrust_tertiary_glows",
			pair_of(s.thrust_tertiary_glows.normal.filename, s.thrust_tertiary_glows.afterburn.filename));
		json_object_set_new(entry, "thrust_distortions",
			pair_of(s.thrust_distortions.normal.filename, s.thrust_distortions.afterburn.filename));
		json_object_set_new(entry, "warpin_params", warp(s.warpin_params));
		json_object_set_new(entry, "warpout_params", warp(s.warpout_params));
		json_object_set_new(entry, "countermeasure_type_name", json_string(s.countermeasure_type_name));
		json_object_set_new(entry, "support_ship_name", json_string(s.support_ship_name));
		json_object_set_new(entry, "briefing_icons_borrowed_from", json_integer(s.briefing_icons_borrowed_from));
		json_object_set_new(entry, "flyby_sounds_borrowed_from", json_integer(s.flyby_sounds_borrowed_from));
		json_array_append_new(species, entry);
	}

	json_t* result = json_object();
	json_object_set_new(result, "Species_info", species);
	return result;
}

probe::ProbeDump dump("species", dump_species);

} // namespace
