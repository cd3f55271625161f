// The object types table: "objecttypes.tbl" (or the program's built-in copy) and its modular
// "*-obt.tbm" files. It defines the ship types, the target priority groups and the weapon classes'
// target priorities; the ship table reads it first and refers to its records by index.

#include "ship/ship.h"

#include "ai/aigoals.h"
#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "fireball/fireballs.h"
#include "globalincs/memory.h"
#include "hud/hudsquadmsg.h"
#include "model/model.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "weapon/weapon_flag_names.h"

#include <strings.h>
#include <algorithm>
#include <functional>
#include <cstring>

ZRK_vector<target_priority_group> Target_priority_groups;
ship_type_pseudo_info Fighter_bomber_pseudo_type;

namespace {

const char* const Builtin_table_name = "built-in objecttypes.tbl";

struct name_value {
	const char* name;
	int value;
};

const name_value Dock_type_names[] = {
	{"cargo", DOCK_TYPE_CARGO},
	{"rearm", DOCK_TYPE_REARM},
	{"generic", DOCK_TYPE_GENERIC},
};

// Object type codes a group may require.
const name_value Group_object_types[] = {
	{"ship", OBJ_SHIP},
	{"asteroid", OBJ_ASTEROID},
	{"weapon", OBJ_WEAPON},
	{"debris", OBJ_DEBRIS},
};

template <typename Flag>
struct flag_name {
	const char* name;
	Flag flag;
};

const flag_name<Object::Object_Flags> Object_flag_names[] = {
	{"no shields", Object::Object_Flags::No_shields},
	{"targetable as bomb", Object::Object_Flags::Targetable_as_bomb},
	{"renders", Object::Object_Flags::Renders},
	{"collides", Object::Object_Flags::Collides},
	{"physics", Object::Object_Flags::Physics},
	{"invulnerable", Object::Object_Flags::Invulnerable},
	{"player ship", Object::Object_Flags::Player_ship},
	{"special warpin", Object::Object_Flags::Special_warpin},
	{"immobile", Object::Object_Flags::Immobile},
	{"don't-change-position", Object::Object_Flags::Dont_change_position},
	{"don't-change-orientation", Object::Object_Flags::Dont_change_orientation},
};

const flag_name<Ship::Info_Flags> Ship_class_flag_names[] = {
	{"afterburners", Ship::Info_Flags::Afterburner},
	{"big damage", Ship::Info_Flags::Big_damage},
	{"has awacs", Ship::Info_Flags::Has_awacs},
	{"no collide", Ship::Info_Flags::No_collide},
	{"player ship", Ship::Info_Flags::Player_ship},
	{"default player ship", Ship::Info_Flags::Default_player_ship},
	{"path fixup", Ship::Info_Flags::Path_fixup},
	{"support", Ship::Info_Flags::Support},
	{"cargo", Ship::Info_Flags::Cargo},
	{"fighter", Ship::Info_Flags::Fighter},
	{"bomber", Ship::Info_Flags::Bomber},
	{"cruiser", Ship::Info_Flags::Cruiser},
	{"freighter", Ship::Info_Flags::Freighter},
	{"capital", Ship::Info_Flags::Capital},
	{"transport", Ship::Info_Flags::Transport},
	{"navbuoy", Ship::Info_Flags::Navbuoy},
	{"sentrygun", Ship::Info_Flags::Sentrygun},
	{"escapepod", Ship::Info_Flags::Escapepod},
	{"no type", Ship::Info_Flags::No_ship_type},
	{"ship copy", Ship::Info_Flags::Ship_copy},
	{"in tech database", Ship::Info_Flags::In_tech_database},
	{"in tech database multi", Ship::Info_Flags::In_tech_database_m},
	{"stealth", Ship::Info_Flags::Stealth},
	{"supercap", Ship::Info_Flags::Supercap},
	{"drydock", Ship::Info_Flags::Drydock},
	{"dont collide invisible", Ship::Info_Flags::Dont_collide_invis},
	{"corvette", Ship::Info_Flags::Corvette},
	{"gas miner", Ship::Info_Flags::Gas_miner},
	{"awacs", Ship::Info_Flags::Awacs},
	{"vortessa", Ship::Info_Flags::Vortessa},
	{"no mivrel", Ship::Info_Flags::No_mivrel},
	{"default in tech database", Ship::Info_Flags::Default_in_tech_database},
	{"default in tech database multi", Ship::Info_Flags::Default_in_tech_database_m},
	{"flash", Ship::Info_Flags::Flash},
	{"show ship", Ship::Info_Flags::Show_ship},
	{"surface shields", Ship::Info_Flags::Surface_shields},
	{"generate icon", Ship::Info_Flags::Generate_icon},
	{"no weapon damage scaling", Ship::Info_Flags::No_weapon_damage_scaling},
	{"gun convergence", Ship::Info_Flags::Gun_convergence},
	{"no thruster geometry noise", Ship::Info_Flags::No_thruster_geo_noise},
	{"intrinsic no shields", Ship::Info_Flags::Intrinsic_no_shields},
	{"no primary linking", Ship::Info_Flags::No_primary_linking},
	{"no pain flash", Ship::Info_Flags::No_pain_flash},
	{"allow landings", Ship::Info_Flags::Allow_landings},
	{"no ets", Ship::Info_Flags::No_ets},
	{"no lighting", Ship::Info_Flags::No_lighting},
	{"dyn primary linking", Ship::Info_Flags::Dyn_primary_linking},
	{"auto spread shields", Ship::Info_Flags::Auto_spread_shields},
	{"draw weapon models", Ship::Info_Flags::Draw_weapon_models},
	{"model point shields", Ship::Info_Flags::Model_point_shields},
	{"repair disabled subsystems", Ship::Info_Flags::Repair_disabled_subsystems},
};

template <typename Flag, size_t N>
bool find_flag(const flag_name<Flag> (&names)[N], const char* name, Flag* flag)
{
	for (const auto& entry : names) {
		if (strcasecmp(entry.name, name) == 0) {
			*flag = entry.flag;
			return true;
		}
	}
	return false;
}

// The ship type's yes/no keys outside "$AI:", in table order.
struct flag_key {
	const char* key;
	Ship::Type_Info_Flags flag;
};

void parse_flag_key(ship_type_info& type, const char* key, Ship::Type_Info_Flags flag)
{
	if (optional_string(key)) {
		bool value = false;
		stuff_boolean(&value);
		type.flags.set(flag, value);
	}
}

void parse_float_key(const char* key, float& value)
{
	if (optional_string(key)) {
		stuff_float(&value);
	}
}

bool is_large_type_name(const char* name)
{
	static const char* const names[] = {"cruiser", "freighter", "transport", "corvette", "gas miner", "awacs"};
	return std::any_of(std::begin(names), std::end(names), [name](const char* n) { return strcasecmp(n, name) == 0; });
}

bool is_huge_type_name(const char* name)
{
	static const char* const names[] = {"capital", "super cap", "vortessa device", "drydock"};
	return std::any_of(std::begin(names), std::end(names), [name](const char* n) { return strcasecmp(n, name) == 0; });
}

void warn_old_spelling(const ship_type_info& type, const char* filename)
{
	static const std::pair<const char*, const char*> old_names[] = {
		{"sentrygun", "sentry gun"},
		{"escapepod", "escape pod"},
		{"repair_rearm", "support"},
		{"supercap", "super cap"},
		{"vortessa", "vortessa device"},
	};
	for (const auto& old_name : old_names) {
		if (strcasecmp(type.name, old_name.first) == 0) {
			dialogs_report_warning(LOCATION,
				"Bad ship type name in %s\n\nUsed ship type is redirected to another ship type.\nReplace \"%s\" with "
				"\"%s\"\nin %s to fix this.\n",
				filename, old_name.first, old_name.second, filename);
			return;
		}
	}
}

void parse_dock_bits(int& bits)
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	for (const ZRK_string& name : names) {
		for (const name_value& dock : Dock_type_names) {
			if (strcasecmp(dock.name, name.c_str()) == 0) {
				bits |= dock.value;
			}
		}
	}
}

void parse_ai_keys(ship_type_info& type, bool first_definition, bool large_or_huge)
{
	if (optional_string("+Valid goals:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		for (const ZRK_string& name : names) {
			for (size_t i = 0; i < Num_ai_goal_names; ++i) {
				if (strcasecmp(Ai_goal_names[i].name, name.c_str()) == 0) {
					type.ai_valid_goals.insert(static_cast<ubyte>(Ai_goal_names[i].def));
				}
			}
		}
	}
	parse_flag_key(type, "+Accept Player Orders:", Ship::Type_Info_Flags::AI_accept_player_orders);
	if (optional_string("+Player Orders:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		for (size_t i = 0; i < Player_orders.size(); ++i) {
			if (std::find(names.begin(), names.end(), Player_orders[i].parse_name) != names.end()) {
				type.ai_player_orders.insert(i);
			}
		}
	}
	parse_flag_key(type, "+Auto attacks:", Ship::Type_Info_Flags::AI_auto_attacks);
	parse_flag_key(type, "+Attempt broadside:", Ship::Type_Info_Flags::AI_attempt_broadside);
	if (optional_string("+Actively Pursues:")) {
		type.ai_actively_pursues_names.clear();
		stuff_string_list(type.ai_actively_pursues_names);
	}
	parse_flag_key(type, "+Guards attack this:", Ship::Type_Info_Flags::AI_guards_attack);
	parse_flag_key(type, "+Turrets attack this:", Ship::Type_Info_Flags::AI_turrets_attack);
	parse_flag_key(type, "+Can form wing:", Ship::Type_Info_Flags::AI_can_form_wing);
	if (optional_string("+Active docks:")) {
		parse_dock_bits(type.ai_active_dock);
	}
	if (optional_string("+Passive docks:")) {
		parse_dock_bits(type.ai_passive_dock);
	}
	if (optional_string("+Ignored on cripple by:")) {
		type.ai_cripple_ignores_names.clear();
		stuff_string_list(type.ai_cripple_ignores_names);
	}
	if (optional_string("+Targeted by 'Huge' weapons and Ignored by 'small only' weapons:")) {
		bool value = false;
		stuff_boolean(&value);
		type.flags.set(Ship::Type_Info_Flags::Targeted_by_huge_ignored_by_small_only, value);
	} else if (first_definition && large_or_huge) {
		type.flags.set(Ship::Type_Info_Flags::Targeted_by_huge_ignored_by_small_only);
	}
}

void parse_priority_group_names(const char* entry_name, const char* filename)
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	bool override_first = optional_string("+Override") != 0;
	const int type_index = ship_type_name_lookup_compat(entry_name);
	for (const ZRK_string& name : names) {
		auto group = std::find_if(Target_priority_groups.begin(), Target_priority_groups.end(),
			[&name](const target_priority_group& g) { return strcasecmp(g.name, name.c_str()) == 0; });
		if (group == Target_priority_groups.end()) {
			dialogs_report_warning(LOCATION, "Unidentified priority group '%s' set for ship type '%s' in %s\n",
				name.c_str(), entry_name, filename);
			continue;
		}
		// "+Override" replaces what earlier tables put in the first group named, not in the others.
		if (override_first) {
			group->ship_type.clear();
			override_first = false;
		}
		group->ship_type.push_back(type_index);
	}
}

void parse_skip_deathroll(ship_type_info& type)
{
	const char* const key = "$Skip Death Roll Percent Chance:";
	const char* const old_key = "$Vaporize Percent Chance:";
	const char* read_key = nullptr;
	if (optional_string(key)) {
		read_key = key;
	} else if (optional_string(old_key)) {
		outwnd_log("Found %s for ship type '%s'.  This has been deprecated; use %s instead.\n", old_key, type.name, key);
		read_key = old_key;
	} else {
		return;
	}
	float percent = 0.0f;
	stuff_float(&percent);
	if (percent < 0.0f || percent > 100.0f) {
		dialogs_report_warning(LOCATION, "%s should be between 0 and 100.0 (read %f) for ship type '%s'. Setting to 0.",
			read_key, static_cast<double>(percent), type.name);
		percent = 0.0f;
	}
	type.skip_deathroll_chance = percent / 100.0f;
}

void ship_type_parse_entry(const char* filename, bool modular)
{
	char name[NAME_LENGTH];
	required_string("$Name:");
	stuff_string(name, F_NAME, NAME_LENGTH);

	bool nocreate = false;
	if (optional_string("+nocreate")) {
		if (!modular) {
			dialogs_report_warning(LOCATION, "+nocreate flag used for ship type '%s' in non-modular table", name);
		}
		nocreate = true;
	}

	int index = ship_type_name_lookup_compat(name);
	bool first_definition = false;
	if (index < 0) {
		if (nocreate && modular) {
			if (!skip_to_start_of_string_either("$Name:", "#End")) {
				error_display(1, "Missing [#End] or [$Name] after ship type %s", name);
			}
			return;
		}
		Ship_types.emplace_back();
		bounded_strcpy(LOCATION, Ship_types.back().name, name);
		index = static_cast<int>(Ship_types.size()) - 1;
		first_definition = true;
	} else if (!modular) {
		dialogs_report_warning(LOCATION, "ship type '%s' already exists in %s; ship type names must be unique.", name,
			filename);
		if (!skip_to_start_of_string_either("$Name:", "#End")) {
			error_display(1, "Missing [#End] or [$Name] after duplicate ship type %s", name);
		}
		return;
	}

	ship_type_info& type = Ship_types[static_cast<size_t>(index)];
	warn_old_spelling(type, filename);
	const bool large_or_huge = is_large_type_name(type.name) || is_huge_type_name(type.name);

	if (optional_string("$Target Priority Groups:")) {
		parse_priority_group_names(name, filename);
	}

	using F = Ship::Type_Info_Flags;
	parse_flag_key(type, "$Counts for Alone:", F::Counts_for_alone);
	parse_flag_key(type, "$Praise Destruction:", F::Praise_destruction);
	parse_flag_key(type, "$On Hotkey list:", F::Hotkey_on_list);
	parse_flag_key(type, "$Target as Threat:", F::Target_as_threat);
	parse_flag_key(type, "$Show Attack Direction:", F::Show_attack_direction);
	if (optional_string_either("$Scannable:", "$Targetable as unscanned:", true) >= 0) {
		bool value = false;
		stuff_boolean(&value);
		type.flags.set(F::Scannable, value);
	}
	parse_flag_key(type, "$Scannable by default:", F::Scannable_by_default);
	parse_flag_key(type, "$Warp Pushes:", F::Warp_pushes);
	parse_flag_key(type, "$Warp Pushable:", F::Warp_pushable);
	parse_flag_key(type, "$Turrets prioritize ship target:", F::Turret_tgt_ship_tgt);
	parse_float_key("$Max Debris Speed:", type.debris_max_speed);
	parse_float_key("$FF Multiplier:", type.ff_multiplier);
	parse_float_key("$EMP Multiplier:", type.emp_multiplier);
	parse_float_key("$Warp Sound Range Multiplier:", type.warp_sound_range_multiplier);
	parse_flag_key(type, "$Beams Easily Hit:", F::Beams_easily_hit);
	parse_flag_key(type, "$Protected on cripple:", F::AI_protected_on_cripple);
	parse_flag_key(type, "$No Huge Beam Impact Effects:", F::No_huge_impact_eff);
	parse_flag_key(type, "$Don't display class in briefing:", F::No_class_display);

	if (optional_string("$Fog:")) {
		parse_float_key("+Start dist:", type.fog_start_dist);
		parse_float_key("+Compl dist:", type.fog_complete_dist);
	}

	if (optional_string("$AI:")) {
		parse_ai_keys(type, first_definition, large_or_huge);
	}

	if (optional_string("$Explosion Animations:")) {
		fireball_parse_type_list(type.explosion_bitmap_anims, type.name);
	}

	parse_skip_deathroll(type);
}

void set_named_flags(ZRK_vector<ZRK_string>& names, const char* group_name, const char* what,
	const std::function<bool(const char*)>& set_flag)
{
	for (const ZRK_string& name : names) {
		if (!set_flag(name.c_str())) {
			dialogs_report_warning(LOCATION, "Unidentified %s '%s' set for target priority group '%s'\n", what,
				name.c_str(), group_name);
		}
	}
}

void target_priority_group_parse()
{
	target_priority_group group;
	required_string("$Name:");
	stuff_string(group.name, F_NAME, NAME_LENGTH);

	int existing = -1;
	for (size_t i = 0; i < Target_priority_groups.size(); ++i) {
		if (strncasecmp(Target_priority_groups[i].name, group.name, NAME_LENGTH) == 0) {
			existing = static_cast<int>(i);
		}
	}

	if (optional_string("+Object Type:")) {
		char type_name[NAME_LENGTH];
		stuff_string(type_name, F_NAME, NAME_LENGTH);
		for (const name_value& type : Group_object_types) {
			if (strcasecmp(type.name, type_name) == 0) {
				group.obj_type = type.value;
			}
		}
	}

	if (optional_string("+Weapon Class:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		for (const ZRK_string& name : names) {
			const int weapon_class = weapon_info_lookup(name.c_str());
			if (weapon_class >= 0) {
				group.weapon_class.push_back(weapon_class);
			} else {
				dialogs_report_warning(LOCATION, "Unidentified weapon class '%s' set for target priority group '%s'\n",
					name.c_str(), group.name);
			}
		}
	}

	if (optional_string("+Object Flags:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		set_named_flags(names, group.name, "object flag", [&group](const char* name) {
			Object::Object_Flags flag;
			return find_flag(Object_flag_names, name, &flag) && (group.obj_flags.set(flag), true);
		});
	}

	if (optional_string("+Ship Class Flags:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		set_named_flags(names, group.name, "ship class flag", [&group](const char* name) {
			Ship::Info_Flags flag;
			return find_flag(Ship_class_flag_names, name, &flag) && (group.sif_flags.set(flag), true);
		});
	}

	if (optional_string("+Weapon Class Flags:")) {
		ZRK_vector<ZRK_string> names;
		stuff_string_list(names);
		for (const ZRK_string& name : names) {
			Weapon::Info_Flags flag;
			if (weapon_info_flag_lookup(name.c_str(), &flag)) {
				group.wif_flags.set(flag);
			} else if (strcasecmp(name.c_str(), "Cycle") == 0) {
				outwnd_log("Weapon flag \"Cycle\" is deprecated for target priorities in ships.tbl.\n");
			} else {
				dialogs_report_warning(LOCATION,
					"Unidentified weapon class flag '%s' set for target priority group '%s'\n", name.c_str(),
					group.name);
			}
		}
	}

	// A redefined group starts over: the types and classes that earlier tables put in it are lost.
	if (existing >= 0) {
		Target_priority_groups[static_cast<size_t>(existing)] = std::move(group);
	} else {
		Target_priority_groups.push_back(std::move(group));
	}
}

void weapon_target_priorities_parse()
{
	if (!optional_string("$Name:")) {
		return;
	}
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	const int weapon_class = weapon_info_lookup(name);
	if (weapon_class < 0) {
		error_display(0, "Unrecognized weapon '%s' found when setting weapon targeting priorities.\n", name);
		if (optional_string("+Target Priority:")) {
			ZRK_vector<ZRK_string> discarded;
			stuff_string_list(discarded);
		}
		return;
	}
	weapon_info& wip = Weapon_info[static_cast<size_t>(weapon_class)];
	wip.num_targeting_priorities = 0;
	if (optional_string("+Target Priority:")) {
		char context[NAME_LENGTH + 16];
		snprintf(context, sizeof(context), "weapon '%s'", wip.name);
		ship_info_parse_target_priorities(wip.target_priorities, &wip.num_targeting_priorities, context);
	}
}

// Drops the references to a removed index from the list and moves the later ones down.
void remove_index(ZRK_vector<int>& list, int index)
{
	list.erase(std::remove(list.begin(), list.end(), index), list.end());
	for (int& value : list) {
		if (value > index) {
			--value;
		}
	}
}

void resolve_type_names(ZRK_vector<ZRK_string>& names, ZRK_vector<int>& indices)
{
	for (const ZRK_string& name : names) {
		const int index = ship_type_name_lookup_compat(name.c_str());
		if (index >= 0) {
			indices.push_back(index);
		}
	}
	names.clear();
}

} // namespace

void ship_info_parse_target_priorities(int* priorities, int* count, const char* context)
{
	*count = 0;
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	for (const ZRK_string& name : names) {
		if (*count >= NUM_TARGET_PRIORITIES) {
			break;
		}
		auto group = std::find_if(Target_priority_groups.begin(), Target_priority_groups.end(),
			[&name](const target_priority_group& g) { return strcasecmp(g.name, name.c_str()) == 0; });
		if (group == Target_priority_groups.end()) {
			error_display(0, "Unrecognized target priority '%s' for %s.", name.c_str(), context);
			continue;
		}
		priorities[(*count)++] = static_cast<int>(group - Target_priority_groups.begin());
	}
}

void ship_type_table_parse_file(const char* filename)
{
	const char* const shown_name = filename != nullptr ? filename : Builtin_table_name;
	try {
		if (filename != nullptr) {
			read_file_text(filename, CF_TYPE_TABLES);
		} else {
			read_default_file_text(def_files_get("objecttypes.tbl"));
		}
		rewind_parse();

		if (optional_string("#Target Priorities")) {
			while (required_string_either("#End", "$Name:") == 1) {
				target_priority_group_parse();
			}
			required_string("#End");
		}
		if (optional_string("#Weapon Targeting Priorities")) {
			while (required_string_either("#End", "$Name:") == 1) {
				weapon_target_priorities_parse();
			}
			required_string("#End");
		}
		if (optional_string("#Ship Types")) {
			while (required_string_either("#End", "$Name:") == 1) {
				ship_type_parse_entry(shown_name, Parsing_modular_table);
			}
			required_string("#End");
		}
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", shown_name, e.what());
	}
}

void ship_types_reset()
{
	Ship_types.clear();
	Target_priority_groups.clear();
	Fighter_bomber_pseudo_type = ship_type_pseudo_info();
}

void ship_types_init()
{
	ship_types_reset();

	// The built-in table stands in only for a missing file, not for an empty one.
	if (cf_exists("objecttypes.tbl", CF_TYPE_TABLES)) {
		ship_type_table_parse_file("objecttypes.tbl");
	} else {
		ship_type_table_parse_file(nullptr);
	}
	parse_modular_table("*-obt.tbm", ship_type_table_parse_file);

	// A "stealth" type would be confused with the class flag of that name.
	const int stealth = ship_type_name_lookup_compat("stealth");
	if (stealth >= 0) {
		dialogs_report_warning(LOCATION,
			"A ship type \"stealth\" was found in objecttypes.tbl or *-obt.tbm.  This ship type will be removed "
			"since it will conflict with the \"stealth\" ship class flag.  Please update your mod files.");
		Ship_types.erase(Ship_types.begin() + stealth);
		ship_type_removed(stealth);
	}

	if (ship_type_name_lookup("fighter/bomber") < 0) {
		Fighter_bomber_pseudo_type.pseudo_index = static_cast<int>(Ship_types.size()) + 1;
		Fighter_bomber_pseudo_type.fighter_index = ship_type_name_lookup("fighter");
		Fighter_bomber_pseudo_type.bomber_index = ship_type_name_lookup("bomber");
		Fighter_bomber_pseudo_type.in_use =
			Fighter_bomber_pseudo_type.fighter_index >= 0 && Fighter_bomber_pseudo_type.bomber_index >= 0;
	}

	for (ship_type_info& type : Ship_types) {
		resolve_type_names(type.ai_actively_pursues_names, type.ai_actively_pursues);
		resolve_type_names(type.ai_cripple_ignores_names, type.ai_cripple_ignores);
	}
}

void ship_class_removed(int index)
{
	for (target_priority_group& group : Target_priority_groups) {
		remove_index(group.ship_class, index);
	}
}

void ship_type_removed(int index)
{
	for (target_priority_group& group : Target_priority_groups) {
		remove_index(group.ship_type, index);
	}
	for (ship_type_info& type : Ship_types) {
		remove_index(type.ai_actively_pursues, index);
		remove_index(type.ai_cripple_ignores, index);
	}
	for (ship_info& sip : Ship_info) {
		if (sip.ship_type == index) {
			sip.ship_type = -1;
		} else if (sip.ship_type > index) {
			--sip.ship_type;
		}
	}
}

int ship_class_get_priority(int ship_class)
{
	HCO_ASSERT_MSG(ship_class >= 0 && ship_class < static_cast<int>(Ship_info.size()),
		"ship_class_get_priority: class index out of range");
	if (ship_class < 0 || ship_class >= static_cast<int>(Ship_info.size())) {
		return 17 + ship_class;
	}
	const ship_info& sip = Ship_info[static_cast<size_t>(ship_class)];
	using F = Ship::Info_Flags;
	static const std::pair<F, int> ranks[] = {
		{F::Vortessa, 1},
		{F::Supercap, 2},
		{F::Drydock, 3},
		{F::Capital, 4},
		{F::Corvette, 5},
		{F::Cruiser, 6},
		{F::Gas_miner, 7},
		{F::Awacs, 8},
		{F::Freighter, 9},
		{F::Transport, 10},
		{F::Bomber, 11},
		{F::Fighter, 12},
		{F::Stealth, 12},
		{F::Escapepod, 13},
		{F::Sentrygun, 14},
		{F::Cargo, 15},
		{F::Navbuoy, 16},
	};
	for (const auto& rank : ranks) {
		if (sip.flags[rank.first]) {
			return rank.second;
		}
	}
	dialogs_report_warning(LOCATION, "Unknown priority for ship class '%s'!", sip.name);
	return 17 + ship_class;
}

int ship_class_compare(int ship_class_1, int ship_class_2)
{
	return ship_class_get_priority(ship_class_1) - ship_class_get_priority(ship_class_2);
}
