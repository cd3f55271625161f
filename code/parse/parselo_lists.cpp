// Parenthesised lists, loadout lists, flag-name lists, the "+Val:" map and name look-ups.

#include "parse/parselo.h"

#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo_internal.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// More spawned weapons than this over a weapon's lifetime can flood a multiplayer game.
constexpr int MAX_SPAWNED_WEAPONS_FOR_MULTIPLAYER = 300;

// Size of the names read by the look-up helpers, with the terminator.
constexpr int LOOKUP_NAME_LENGTH = 128;

// The items of a vector into a fixed array, with the truncation warning.
template <typename T, typename Copy>
int copy_to_array(const char* list_name, ZRK_vector<T>& items, size_t max, Copy copy)
{
	if (items.size() > max) {
		error_display(0, "Too many items in %s list.  Found %zu; max is %zu.  List has been truncated.", list_name,
			items.size(), max);
		items.resize(max);
	}
	size_t i = 0;
	for (; i < items.size(); ++i) {
		copy(i, items[i]);
	}
	HCO_ASSERT(i == items.size());
	return static_cast<int>(i);
}

// A quoted name at the cursor: the text up to the next double quote (or the end); the cursor moves
// past the closing quote.
ZRK_string read_quoted_name()
{
	ZRK_string name;
	read_quoted_string(name);
	return name;
}

void int_list_item(ZRK_vector<int>& list, ParseLookupType lookup_type)
{
	if (*Mp != '"') {
		int value = 0;
		if (stuff_int(&value) == STUFF_VALUE_READ) {
			list.push_back(value);
		}
		return;
	}

	const ZRK_string name = read_quoted_name();
	int value = -1;
	bool found = true;
	switch (lookup_type) {
	case ParseLookupType::INTEGER_LIST:
		value = atoi(name.c_str());
		break;
	case ParseLookupType::SHIP_NAME_LIST:
		value = ship_name_lookup_or_alternate(name.c_str());
		if (value < 0) {
			error_display(0, "Unable to find ship %s in stuff_int_list!", name.c_str());
			found = false;
		}
		break;
	case ParseLookupType::SHIP_CLASS_LIST:
		value = ship_info_lookup(name.c_str());
		if (value < 0) {
			error_display(0, "Unable to find ship class %s in stuff_int_list!", name.c_str());
			found = false;
		}
		break;
	case ParseLookupType::WEAPON_CLASS_LIST:
	case ParseLookupType::WEAPON_POOL_LIST:
		value = weapon_info_lookup(name.c_str());
		// An empty name stands for "no weapon" in a weapon-class list.
		if (value < 0 && !(lookup_type == ParseLookupType::WEAPON_CLASS_LIST && name.empty())) {
			error_display(0, "Unable to find weapon class %s in stuff_int_list!", name.c_str());
			found = false;
		}
		break;
	case ParseLookupType::FIREBALL_TYPE_LIST:
		value = fireball_info_find(name.c_str());
		if (value < 0) {
			error_display(0, "Unable to find fireball type %s in stuff_int_list!", name.c_str());
			found = false;
		}
		break;
	default:
		dialogs_report_error(LOCATION, "Unsupported lookup_type %d in stuff_int_list", static_cast<int>(lookup_type));
		value = 0;
		break;
	}
	if (found) {
		list.push_back(value);
	}
}

// The class of a loadout entry: a quoted name, or '@' and a mission variable holding the name.
void loadout_class_name(ZRK_string& class_name, loadout_row& row, ParseLookupType lookup_type)
{
	char* item_start = Mp;
	ZRK_string variable_name;
	if (*Mp == '"') {
		class_name = read_quoted_name();
		return;
	}
	if (*Mp == '@') {
		++Mp;
		skip_white_space();
		read_token(variable_name);
		if (sexp_variable_lookup(variable_name) < 0) {
			Mp = item_start;
			read_token(variable_name);
			error_display(1, "Expected \"%s\" to be a variable", variable_name.c_str());
		}
	} else {
		// Taken as if its first character were the opening quote.
		if (*Mp != '\0') {
			++Mp;
		}
		parse_read_to_quote(variable_name);
		error_display(1,
			"Invalid entry \"%s\" found in get_string_or_variable. Must be a quoted string or a string variable name.",
			variable_name.c_str());
	}

	HCO_ASSERT(lookup_type != ParseLookupType::CAMPAIGN_LOADOUT_SHIP_LIST);
	row.ship_class_variable = sexp_variable_lookup(variable_name);
	if (row.ship_class_variable < 0) {
		error_display(1, "Invalid SEXP variable name \"%s\" found in stuff_loadout_list.", variable_name.c_str());
		class_name.clear();
		return;
	}
	class_name = Sexp_variables[row.ship_class_variable].text;
}

// The count of a mission loadout entry: a number, or '@' and a number variable.
void loadout_count(loadout_row& row)
{
	skip_white_space();
	if (*Mp != '@') {
		int count = 0;
		stuff_int(&count);
		row.count = count;
		return;
	}

	char* at = Mp;
	++Mp;
	char name[PARSE_BUF_SIZE];
	stuff_string(name, F_NAME, sizeof(name));
	const int index = sexp_variable_lookup(name);
	row.count_variable = index;
	if (index < 0 || index >= MAX_SEXP_VARIABLES) {
		char* after = Mp;
		Mp = at;
		char whole[PARSE_BUF_SIZE];
		copy_to_eoln(whole, nullptr, sizeof(whole));
		Mp = after;
		error_display(1, "Invalid variable name \"%s\" found.", whole);
		row.count = 0;
		return;
	}
	if ((Sexp_variables[index].type & SEXP_VARIABLE_NUMBER) == 0) {
		error_display(1, "Invalid variable type \"%s\" found in mission. Variable must be a number variable!", name);
		row.count = 0;
		return;
	}
	const int value = atoi(Sexp_variables[index].text);
	row.count = value > 0 ? value : 0;
}

void loadout_item(ZRK_vector<loadout_row>& list, ParseLookupType lookup_type)
{
	loadout_row row;
	skip_white_space();

	ZRK_string class_name;
	loadout_class_name(class_name, row, lookup_type);
	bool accepted = true;

	const bool ship_list = lookup_type == ParseLookupType::MISSION_LOADOUT_SHIP_LIST ||
		lookup_type == ParseLookupType::CAMPAIGN_LOADOUT_SHIP_LIST;
	const bool weapon_list = lookup_type == ParseLookupType::MISSION_LOADOUT_WEAPON_LIST ||
		lookup_type == ParseLookupType::CAMPAIGN_LOADOUT_WEAPON_LIST;
	const bool mission_list = lookup_type == ParseLookupType::MISSION_LOADOUT_SHIP_LIST ||
		lookup_type == ParseLookupType::MISSION_LOADOUT_WEAPON_LIST;

	if (accepted) {
		if (ship_list) {
			row.ship_class = ship_info_lookup(class_name.c_str());
		} else if (weapon_list) {
			row.ship_class = weapon_info_lookup(class_name.c_str());
		} else {
			dialogs_report_error(LOCATION, "Unsupported lookup_type %d in stuff_loadout_list",
				static_cast<int>(lookup_type));
			accepted = false;
		}
	}

	if (accepted && row.ship_class < 0 && mission_list) {
		error_display(0, "Invalid type \"%s\" found in loadout of mission file...skipping", class_name.c_str());
		++Num_unknown_loadout_classes;
		accepted = false;
	}

	if (accepted && lookup_type == ParseLookupType::MISSION_LOADOUT_WEAPON_LIST && (Game_mode & GM_MULTIPLAYER) != 0 &&
		Weapon_info[static_cast<size_t>(row.ship_class)].maximum_children_spawned > MAX_SPAWNED_WEAPONS_FOR_MULTIPLAYER) {
		dialogs_report_warning(LOCATION,
			"Weapon '%s' has more than 300 possible spawned weapons over its lifetime! This can cause issues for "
			"Multiplayer.",
			Weapon_info[static_cast<size_t>(row.ship_class)].name);
	}

	if (accepted && lookup_type == ParseLookupType::MISSION_LOADOUT_SHIP_LIST &&
		!Ship_info[static_cast<size_t>(row.ship_class)].flags[Ship::Info_Flags::Player_ship]) {
		error_display(0,
			"Ship type \"%s\" found in loadout of mission file. This class is not marked as a player ship...skipping",
			Ship_info[static_cast<size_t>(row.ship_class)].name);
		accepted = false;
	} else if (accepted && lookup_type == ParseLookupType::MISSION_LOADOUT_WEAPON_LIST &&
		!Weapon_info[static_cast<size_t>(row.ship_class)].wi_flags[Weapon::Info_Flags::Player_allowed]) {
		const char* name = Weapon_info[static_cast<size_t>(row.ship_class)].name;
		outwnd_log_category("Warning",
			"Warning: Weapon type %s found in loadout of mission file. This class is not marked as a player allowed "
			"weapon...skipping\n",
			name);
		if (!Is_standalone) {
			error_display(0,
				"Weapon type \"%s\" found in loadout of mission file. This class is not marked as a player allowed "
				"weapon...skipping",
				name);
		}
		accepted = false;
	}

	if (mission_list) {
		loadout_count(row);
	}
	if (accepted) {
		list.push_back(row);
	}
}

} // namespace

const char* lookup_type_name(ParseLookupType type)
{
	switch (type) {
	case ParseLookupType::INTEGER_LIST:
		return "Untyped integer list";
	case ParseLookupType::SHIP_NAME_LIST:
		return "Ships";
	case ParseLookupType::SHIP_CLASS_LIST:
		return "Ship Classes";
	case ParseLookupType::WEAPON_CLASS_LIST:
		return "Weapon Types";
	case ParseLookupType::WEAPON_POOL_LIST:
		return "Weapon Pool";
	case ParseLookupType::FIREBALL_TYPE_LIST:
		return "Fireball Types";
	case ParseLookupType::MISSION_LOADOUT_SHIP_LIST:
		return "Mission Loadout Ships";
	case ParseLookupType::MISSION_LOADOUT_WEAPON_LIST:
		return "Mission Loadout Weapons";
	case ParseLookupType::CAMPAIGN_LOADOUT_SHIP_LIST:
		return "Campaign Loadout Ships";
	case ParseLookupType::CAMPAIGN_LOADOUT_WEAPON_LIST:
		return "Campaign Loadout Weapons";
	}
	return "Unknown lookup type, tell a coder!";
}

void stuff_int_list(ZRK_vector<int>& list, ParseLookupType lookup_type)
{
	list.clear();
	parse_list_items(lookup_type_name(lookup_type), [&]() { int_list_item(list, lookup_type); });
}

int stuff_int_list(int* list, size_t max_ints, ParseLookupType lookup_type)
{
	ZRK_vector<int> items;
	stuff_int_list(items, lookup_type);
	return copy_to_array(lookup_type_name(lookup_type), items, max_ints,
		[&](size_t i, int value) { list[i] = value; });
}

void stuff_float_list(ZRK_vector<float>& list)
{
	list.clear();
	parse_list_items("float", [&]() {
		float value = 0.0f;
		if (stuff_float(&value) == STUFF_VALUE_READ) {
			list.push_back(value);
		}
	});
}

int stuff_float_list(float* list, size_t max_floats)
{
	ZRK_vector<float> items;
	stuff_float_list(items);
	return copy_to_array("float", items, max_floats, [&](size_t i, float value) { list[i] = value; });
}

int stuff_bool_list(bool* list, size_t max_bools)
{
	ZRK_vector<bool> items;
	parse_list_items("bool", [&]() {
		bool value = false;
		parse_boolean_item(&value, false, true);
		items.push_back(value);
	});
	return copy_to_array("bool", items, max_bools, [&](size_t i, bool value) { list[i] = value; });
}

void stuff_string_list(ZRK_vector<ZRK_string>& list)
{
	list.clear();
	parse_list_items("string", [&]() {
		if (*Mp != '"') {
			error_display(0, "Missing quotation marks in string list.");
			advance_to_eoln(",)");
			return;
		}
		list.push_back(read_quoted_name());
	});
}

int stuff_string_list(char (*list)[NAME_LENGTH], size_t max_strings)
{
	ZRK_vector<ZRK_string> items;
	stuff_string_list(items);
	return copy_to_array("string", items, max_strings, [&](size_t i, ZRK_string& text) {
		if (text.size() >= NAME_LENGTH) {
			dialogs_report_warning(LOCATION, "'%s' is too long and will be truncated.  Max length is %d.", text.c_str(),
				NAME_LENGTH - 1);
			text.resize(NAME_LENGTH - 1);
		}
		bounded_strcpy(LOCATION, list[i], text.c_str());
	});
}

void stuff_loadout_list(ZRK_vector<loadout_row>& list, ParseLookupType lookup_type)
{
	list.clear();
	parse_list_items(lookup_type_name(lookup_type), [&]() { loadout_item(list, lookup_type); });
}

void stuff_flag_names(int* flags, const flag_def_list* definitions, size_t count)
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	for (const auto& name : names) {
		for (size_t i = 0; i < count; ++i) {
			if (strcasecmp(name.c_str(), definitions[i].name) == 0) {
				*flags |= definitions[i].def;
			}
		}
	}
}

void parse_string_map(ZRK_map<ZRK_string, ZRK_string>& map, const char* end_marker)
{
	while (optional_string("+Val:")) {
		ZRK_string entry;
		stuff_string(entry, F_RAW);
		string_trim_both(entry);
		if (entry.empty()) {
			dialogs_report_warning(LOCATION, "Empty entry in string map.");
			continue;
		}
		const size_t space = entry.find(' ');
		ZRK_string key = entry.substr(0, space);
		ZRK_string value = space == ZRK_string::npos ? ZRK_string() : entry.substr(space + 1);
		string_trim_both(key);
		string_trim_both(value);
		map.emplace(std::move(key), std::move(value));
	}
	required_string(end_marker);
}

int lookup_in_name_list(const char* name, const char* const* list, size_t count, const char* description, bool report)
{
	const char* const* strlist = list;
	for (size_t i = 0; i < count; ++i) {
		HCO_ASSERT(strlen(strlist[i]) != 0);
		if (strcasecmp(list[i], name) == 0) {
			return static_cast<int>(i);
		}
	}
	if (report) {
		error_display(0, "Unable to find \"%s\" in %s list%s", name, description != nullptr ? description : "unnamed",
			".\n");
	}
	return -1;
}

int stuff_name_lookup(const char* const* list, size_t count)
{
	char name[LOOKUP_NAME_LENGTH];
	stuff_string(name, F_NAME, sizeof(name));
	return lookup_in_name_list(name, list, count, nullptr, false);
}

void find_key_and_lookup(const char* key, int* index, const char* const* list, size_t count, const char* description)
{
	required_string(key);
	char name[LOOKUP_NAME_LENGTH];
	stuff_string(name, F_NAME, sizeof(name));

	const bool class_key = strcasecmp(key, "$class:") == 0;
	*index = lookup_in_name_list(name, list, count, description, !class_key);
	if (!class_key || *index >= 0) {
		return;
	}
	// Class names of older data are mapped through the ship class look-up.
	const int ship_class = ship_info_lookup(name);
	*index = ship_class < 0
		? -1
		: lookup_in_name_list(Ship_info[static_cast<size_t>(ship_class)].name, list, count, description, false);
}

bool find_optional_key_and_lookup(int* index, const char* const* list, size_t count)
{
	if (!optional_string("$AI Class:")) {
		return false;
	}
	char name[LOOKUP_NAME_LENGTH];
	stuff_string(name, F_NAME, sizeof(name));
	*index = lookup_in_name_list(name, list, count, "AI class names", true);
	return true;
}

int find_key_lookup_or_add(int* index)
{
	required_string("$Cargo 1:");
	char name[LOOKUP_NAME_LENGTH];
	stuff_string(name, F_NAME, sizeof(name));

	for (int i = 0; i < Num_cargo; ++i) {
		if (strcasecmp(Cargo_names[i], name) == 0) {
			*index = i;
			return Num_cargo;
		}
	}
	// A full table refuses the name: appending would write past it.
	if (Num_cargo >= MAX_CARGO) {
		error_display(1, "Too many cargo names: \"%s\" cannot be added, at most %d are allowed.\n", name, MAX_CARGO);
		*index = -1;
		return Num_cargo;
	}
	bounded_strcpy(LOCATION, Cargo_names[Num_cargo], name);
	*index = Num_cargo++;
	return Num_cargo;
}
