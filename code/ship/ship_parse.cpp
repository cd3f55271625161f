// The ship class entry reader: the frame, the key-group order and the identity, model and display
// keys. The other groups are filled in by the class-entry work that follows.

#include "ship/ship_parse.h"

#include "cfile/cfile.h"
#include "globalincs/alphacolors.h"
#include "model/animation/modelanimation_driver.h"
#include "model/modelvirtual.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

ZRK_vector<std::pair<ZRK_string, ZRK_string>> Ship_hud_gauge_configs;

namespace {

// Bounded copy into a name field; the result is always terminated.
void copy_name(char (&field)[NAME_LENGTH], const char* text)
{
	std::snprintf(field, sizeof(field), "%s", text);
}

// A name that can only mean a file in the models (or maps) folder itself: no folder part, no drive
// and no way up.
bool is_bare_file_name(const char* name)
{
	if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strstr(name, "..") != nullptr) {
		return false;
	}
	return std::strpbrk(name, "/\\:") == nullptr;
}

bool names_a_model(const char* name)
{
	return name[0] != '\0' && strcasecmp(name, "none") != 0 && strcasecmp(name, "<none>") != 0;
}

bool model_file_exists(const char* name, bool virtual_models_count)
{
	if (!is_bare_file_name(name)) {
		return false;
	}
	if (virtual_models_count && virtual_brm_find_definitions(name) != nullptr) {
		return true;
	}
	return cf_exists(name, CF_TYPE_MODELS);
}

// Reads a model-file value into field. A modular entry keeps a valid current model when the new
// one cannot be found; a name with a folder part never reaches the field.
void read_model_file(const ship_entry_context& context, char (&field)[NAME_LENGTH], bool virtual_models_count,
	const char* invalid_format)
{
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	if (!is_bare_file_name(name)) {
		dialogs_report_warning(LOCATION, "%s '%s': model file \"%s\" must be a plain file name; it is ignored.\n",
			context.kind_word(), context.sip->name, name);
		return;
	}
	if (context.replace && names_a_model(field) && !model_file_exists(name, virtual_models_count)) {
		dialogs_report_extra_warning(LOCATION, invalid_format, context.sip->name, name);
		return;
	}
	copy_name(field, name);
}

void read_rgb(color* target)
{
	int rgb[3] = {0, 0, 0};
	stuff_int_list(rgb, 3);
	for (int& value : rgb) {
		value = std::max(0, std::min(value, 255));
	}
	gr_init_alpha_color(target, rgb[0], rgb[1], rgb[2], 255);
}

void read_display_name(ship_info* sip)
{
	if (optional_string_either("$Alt name:", "$Display Name:", true) < 0) {
		return;
	}
	ZRK_string text;
	stuff_string(text, F_NAME);
	while (!text.empty() && text.back() == ' ') {
		text.pop_back();
	}
	ZRK_string collapsed;
	for (size_t i = 0; i < text.size(); ++i) {
		collapsed.push_back(text[i]);
		if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '#') {
			++i;
		}
	}
	sip->display_name = collapsed;
	sip->flags.set(Ship::Info_Flags::Has_display_name);
}

void read_short_name(const ship_entry_context& context)
{
	ship_info* sip = context.sip;
	if (optional_string("$Short name:")) {
		stuff_string(sip->short_name, F_NAME, NAME_LENGTH);
	} else if (context.first_time) {
		char compact[NAME_LENGTH] = "";
		size_t length = 0;
		for (const char* c = sip->name; *c != '\0' && length + 1 < sizeof(compact); ++c) {
			if (*c != ' ' && *c != '\t') {
				compact[length++] = *c;
			}
		}
		compact[length] = '\0';
		copy_name(sip->short_name, compact);
	}
	parse_diag_print("Ship short name -- %s\n", sip->short_name);
}

void read_species(ship_info* sip)
{
	if (!optional_string("$Species:")) {
		return;
	}
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	bool found = false;
	for (size_t i = 0; i < Species_info.size(); ++i) {
		if (strcasecmp(name, Species_info[i].species_name) == 0) {
			sip->species = static_cast<int>(i);
			found = true;
			break;
		}
	}
	if (!found) {
		dialogs_report_warning(LOCATION, "Invalid Species %s defined in table entry for ship %s.\n", name, sip->name);
	}
	if (sip->species >= 0 && sip->species < static_cast<int>(Species_info.size())) {
		parse_diag_print("Ship species -- %s\n", Species_info[sip->species].species_name);
	}
}

void read_next_line_text(const char* key, ZRK_string& field)
{
	if (optional_string(key)) {
		stuff_string(field, F_NAME_NEXT_LINE);
	}
}

void read_descriptions(ship_info* sip)
{
	read_next_line_text("+Type:", sip->type_text);
	read_next_line_text("+Maneuverability:", sip->maneuverability_text);
	read_next_line_text("+Armor:", sip->armor_text);
	read_next_line_text("+Manufacturer:", sip->manufacturer_text);
	if (optional_string("+Description:")) {
		stuff_string(sip->description, F_MULTITEXT);
	}
	if (optional_string("+Tech Title:")) {
		stuff_string(sip->tech_title, F_NAME, NAME_LENGTH);
	}
	if (optional_string("+Tech Description:")) {
		stuff_string(sip->tech_description, F_MULTITEXT);
	}
	read_next_line_text("+Length:", sip->length_text);
	read_next_line_text("+Gun Mounts:", sip->gun_mounts_text);
	read_next_line_text("+Missile Banks:", sip->missile_banks_text);
}

void read_selection_effect(ship_info* sip)
{
	if (optional_string("$Selection Effect:")) {
		char name[NAME_LENGTH];
		stuff_string(name, F_NAME, NAME_LENGTH);
		if (strcasecmp(name, "HC2") == 0) {
			sip->selection_effect = 2;
		} else if (strcasecmp(name, "HC1") == 0) {
			sip->selection_effect = 1;
		} else if (strcasecmp(name, "off") == 0) {
			sip->selection_effect = 0;
		}
	}
	if (optional_string("$HC2 effect grid color:")) {
		read_rgb(&sip->grid_color);
	}
	if (optional_string("$HC2 effect scanline color:")) {
		read_rgb(&sip->scanline_color);
	}
	if (optional_string("$HC2 effect grid density:")) {
		int density = 0;
		stuff_int(&density);
		if (density > 0) {
			sip->grid_density = density;
		} else {
			dialogs_report_warning(LOCATION, "The $HC2 effect grid density must be above 0.\n");
		}
	}
	if (optional_string("$HC2 effect wireframe color:")) {
		read_rgb(&sip->wireframe_color);
	}
	if (optional_string("$HUD Gauge Configs:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		for (const ZRK_string& name : names) {
			Ship_hud_gauge_configs.emplace_back(name, sip->name);
		}
	}
}

void read_cockpit_display(ship_info* sip)
{
	cockpit_display_info display;
	required_string("+Texture:");
	stuff_string(display.texture_file, F_NAME, NAME_LENGTH);
	if (optional_string("+Offsets:")) {
		stuff_int_list(display.offset, 2);
	}
	required_string("+Size:");
	stuff_int_list(display.size, 2);
	if (optional_string("+Background:")) {
		stuff_string(display.background, F_NAME, NAME_LENGTH);
	}
	if (optional_string("+Foreground:")) {
		stuff_string(display.foreground, F_NAME, NAME_LENGTH);
	}
	required_string("+Display Name:");
	stuff_string(display.name, F_NAME, NAME_LENGTH);

	// The offsets are judged first: a display with both faults reports its offsets.
	if (display.offset[0] < 0 || display.offset[1] < 0) {
		dialogs_report_warning(LOCATION, "Negative display offsets given for cockpit display on %s, skipping entry",
			sip->name);
		return;
	}
	if (display.size[0] <= 0 || display.size[1] <= 0) {
		dialogs_report_warning(LOCATION,
			"Negative or zero display size given for cockpit display on %s, skipping entry", sip->name);
		return;
	}
	sip->cockpit_displays.push_back(display);
}

void read_cockpit(const ship_entry_context& context)
{
	ship_info* sip = context.sip;
	if (optional_string("$Cockpit BRM file:")) {
		read_model_file(context, sip->cockpit_brm_file, true, "Ship %s\nCockpit BRM file \"%s\" invalid!");
		if (optional_string("$Cockpit Animations:")) {
			sip->cockpit_animations.setShipClassName(sip->name);
			sip->cockpit_animations.attachAnimations('c', sip->name);
		}
		if (optional_string("$Driven Cockpit Animations:")) {
			sip->cockpit_animations.setShipClassName(sip->name);
			sip->cockpit_animations.parseDriverSets('c', sip->name, animation::parseShipDriverSource);
		}
		if (optional_string("$Cockpit Moveables:")) {
			sip->cockpit_animations.attachMoveables();
		}
	}
	if (optional_string("+Cockpit offset:")) {
		stuff_vec3d(&sip->cockpit_offset);
	}
	if (optional_string("+Cockpit Sway Multiplier:")) {
		stuff_float(&sip->cockpit_sway_multiplier);
	}
	while (optional_string("$Cockpit Display:")) {
		read_cockpit_display(sip);
	}
}

// Cuts a replacement texture name at its first ".", which the model's texture names never carry.
void drop_texture_extension(char (&name)[NAME_LENGTH])
{
	char* dot = std::strchr(name, '.');
	if (dot != nullptr) {
		outwnd_log("Extraneous extension found on replacement texture %s!\n", name);
		*dot = '\0';
	}
}

void read_texture_replacements(ship_info* sip)
{
	if (!optional_string("$Texture Replace:")) {
		return;
	}
	while (optional_string("+old:")) {
		ship_texture_replace replacement;
		copy_name(replacement.class_name, sip->name);
		replacement.new_bitmap = -1;
		replacement.from_ship_table = true;
		stuff_string(replacement.old_name, F_NAME, NAME_LENGTH);
		required_string("+new:");
		stuff_string(replacement.new_name, F_NAME, NAME_LENGTH);
		drop_texture_extension(replacement.old_name);
		drop_texture_extension(replacement.new_name);

		if (!is_bare_file_name(replacement.new_name)) {
			outwnd_log("Replacement texture %s for ship '%s' is not a plain file name; it is ignored.\n",
				replacement.new_name, sip->name);
			continue;
		}
		if (static_cast<int>(sip->texture_replacements.size()) >= SHIP_MAX_TEXTURE_REPLACEMENTS) {
			outwnd_log("Too many replacement textures specified for ship '%s'!\n", sip->name);
			continue;
		}
		sip->texture_replacements.push_back(replacement);
	}
}

void read_detail_levels(ship_info* sip)
{
	if (optional_string("$BRM target LOD:")) {
		stuff_int(&sip->brm_target_lod);
	}
	if (optional_string("$Detail distance:")) {
		sip->detail_level_count = stuff_int_list(sip->detail_distance, MAX_SHIP_DETAIL_LEVELS);
	}
	if (optional_string("$Collision LOD:")) {
		stuff_int(&sip->collision_lod);
		// With no detail distances the top is -1, so the bottom wins: never a range with lo > hi.
		const int top = sip->detail_level_count - 1;
		if (sip->collision_lod > top) {
			sip->collision_lod = top;
		}
		if (sip->collision_lod < 0) {
			sip->collision_lod = 0;
		}
	}
	while (optional_string("$ND:")) {
		ubyte ignored = 0;
		stuff_ubyte(&ignored);
		stuff_ubyte(&ignored);
		stuff_ubyte(&ignored);
	}
}

void read_team_colors(ship_info* sip)
{
	if (optional_string("$Enable Team Colors:")) {
		stuff_boolean(&sip->team_colors_enabled);
		sip->default_team = "None";
	}
	if (optional_string("$Default Team:")) {
		char name[NAME_LENGTH];
		stuff_string(name, F_NAME, NAME_LENGTH);
		if (strcasecmp(name, "none") == 0) {
			sip->team_colors_enabled = true;
		} else if (Team_Colors.find(name) != Team_Colors.end()) {
			sip->default_team = name;
			sip->team_colors_enabled = true;
		} else {
			dialogs_report_warning(LOCATION, "Team name %s is invalid. Teams must be defined in colors.tbl.\n", name);
		}
	}
}

void read_damage_display(ship_info* sip)
{
	if (optional_string("$Show damage:")) {
		bool ignored = false;
		stuff_boolean(&ignored);
	}
	if (optional_string("$Damage Lightning Type:")) {
		ZRK_string name;
		stuff_string(name, F_NAME);
		const int type = ship_info::damage_lightning_type_lookup(name.c_str());
		if (type < 0) {
			dialogs_report_warning(LOCATION, "Invalid lightning type '%s' specified for ship '%s'", name.c_str(),
				sip->name);
			sip->damage_lightning_type = SHIP_DAMAGE_LIGHTNING_DEFAULT;
		} else {
			sip->damage_lightning_type = type;
		}
	}
}

void read_identity_model_and_display(const ship_entry_context& context)
{
	ship_info* sip = context.sip;
	read_display_name(sip);
	read_short_name(context);
	read_species(sip);
	read_descriptions(sip);
	read_selection_effect(sip);
	read_cockpit(context);
	if (optional_string("$BRM file:")) {
		read_model_file(context, sip->brm_file, true, "Ship %s\nBRM file \"%s\" invalid!");
	}
	if (optional_string("$BRM file Techroom:")) {
		read_model_file(context, sip->brm_file_techroom, false, "Ship %s\nTechroom BRM file \"%s\" invalid!");
	}
	read_texture_replacements(sip);
	if (optional_string("$BRM target file:")) {
		read_model_file(context, sip->brm_target_file, false, "Ship \"%s\" BRM target file \"%s\" invalid!");
	}
	read_detail_levels(sip);
	read_team_colors(sip);
	read_damage_display(sip);
}

// Filled by the impact, collision physics and debris keys (issue 25).
void read_impact_collision_and_debris(const ship_entry_context&) {}
// Filled by the movement, aiming and convergence keys (issue 25).
void read_movement_aiming_and_convergence(const ship_entry_context&) {}
// Filled by the warp, explosion and death keys (issue 25).
void read_warp_explosion_and_death(const ship_entry_context&) {}
// Filled by the weapon bank keys (issue 25).
void read_weapon_banks(const ship_entry_context&) {}
// Filled by the shield, energy, hull, repair and armour keys (issue 25).
void read_shields_energy_hull_and_armour(const ship_entry_context&) {}
// Filled by the flag, AI class, afterburner and trail keys (issue 25).
void read_flags_ai_afterburner_and_trails(const ship_entry_context&) {}
// Filled by the countermeasure, scanning, sound, view, icon and score keys (issue 25).
void read_countermeasures_to_score(const ship_entry_context&) {}
// Filled by the thruster, glow, contrail and remaining class keys (issue 25).
void read_thrusters_glows_and_remaining(const ship_entry_context&) {}
// Filled by the legacy particle definitions (issue 25).
void read_legacy_particles(const ship_entry_context&) {}
// Filled by the subsystem keys and the end of the entry (issue 25).
void read_subsystems_and_entry_end(const ship_entry_context&) {}

} // namespace

const std::array<ship_entry_group, SHIP_ENTRY_GROUP_COUNT>& ship_entry_groups()
{
	static const std::array<ship_entry_group, SHIP_ENTRY_GROUP_COUNT> groups = {{
		{"identity, model and display", read_identity_model_and_display},
		{"impact, collision physics, gravity, debris", read_impact_collision_and_debris},
		{"movement, aiming, convergence", read_movement_aiming_and_convergence},
		{"warp, explosion and death", read_warp_explosion_and_death},
		{"weapon banks", read_weapon_banks},
		{"shields, energy, hull, repair, armour", read_shields_energy_hull_and_armour},
		{"flags, AI class, afterburner, trails", read_flags_ai_afterburner_and_trails},
		{"countermeasures, scanning, sounds, views, icons, score", read_countermeasures_to_score},
		{"thrusters, glows, contrails and the remaining class keys", read_thrusters_glows_and_remaining},
		{"legacy particle definitions", read_legacy_particles},
		{"subsystems, then the end of the entry", read_subsystems_and_entry_end},
	}};
	return groups;
}

void ship_info_parse_entry(ship_info* sip, bool is_template, bool first_time, bool replace)
{
	ship_entry_context context;
	context.sip = sip;
	context.is_template = is_template;
	context.first_time = first_time;
	context.replace = replace;
	for (const ship_entry_group& group : ship_entry_groups()) {
		group.read(context);
	}
}
