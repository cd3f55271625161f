#include "parse/table_walk.h"

#include "cmdline/cmdline.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/parselo_internal.h"
#include "parse/sexp.h"
#include "math/vecmat.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace test {

namespace {

const char* const Ai_classes[] = {"Coward", "Captain", "General"};

const flag_def_list Flag_names[] = {{"one", 0x1, 0}, {"two", 0x2, 0}, {"four", 0x4, 0}};

// The last integer read: later keys use it as a width, a lookup type or a count.
int Last_int = 0;

// One key and its value, as table readers read them. Returns false when no key matched.
bool walk_key()
{
	char name[NAME_LENGTH];
	ZRK_string text;
	int& i = Last_int;
	float f = 0.0f;
	bool b = false;

	if (optional_string("$Name:")) {
		stuff_string(name, F_NAME, sizeof(name));
		// The text helpers on what was read.
		ZRK_string copy = name;
		string_trim_set(copy);
		coerce_to_utf8(text, name);
		str_wrap_to_width(name, 40);
		std::vector<int> lengths;
		std::vector<const char*> starts;
		split_str(name, 30, lengths, starts, 8, '$');
		char cut[NAME_LENGTH];
		strcpy(cut, name);
		split_str_once(cut, 25);
		replace_all(cut, "a", "aa", sizeof(cut) - 1);
		end_at_first_hash(cut, true);
	} else if (optional_string("$Raw:")) {
		stuff_string(text, F_RAW);
	} else if (optional_string("$File:")) {
		stuff_string(name, F_FILESPEC, sizeof(name), ",");
	} else if (optional_string("$Next:")) {
		stuff_string(text, F_NAME_NEXT_LINE);
	} else if (optional_string("$Int:")) {
		stuff_int(&i);
		stuff_int_optional(&i);
	} else if (optional_string("$Float:")) {
		stuff_float(&f);
		stuff_float_optional(&f);
	} else if (optional_string("$Big:")) {
		uint64_t big = 0;
		stuff_uint64(&big);
	} else if (optional_string("$Array:")) {
		int values[3];
		stuff_int_array(values, 3);
	} else if (optional_string("$Bool:")) {
		stuff_boolean(&b);
	} else if (optional_string("$Notes:")) {
		char notes[PARSE_BUF_SIZE];
		stuff_string(notes, F_NOTES, sizeof(notes));
	} else if (optional_string("$Multi:")) {
		stuff_string(text, F_MULTITEXT);
		// Long texts at any width, including widths wider than a line buffer holds.
		std::vector<int> lengths;
		std::vector<const char*> starts;
		split_str(text.c_str(), 1 + (i & 0xFFFFF), lengths, starts);
		str_wrap_to_width(text.c_str(), i);
		int n_chars[4];
		const char* p_str[4];
		split_str(text.c_str(), 1 + (i & 0xFFF), n_chars, p_str, 4, 1 + (i & 0xFF));
	} else if (optional_string("$Ints:")) {
		ZRK_vector<int> list;
		stuff_int_list(list, static_cast<ParseLookupType>(i & 7));
	} else if (optional_string("$Fixed:")) {
		int values[4];
		stuff_int_list(values, 4, ParseLookupType::SHIP_CLASS_LIST);
	} else if (optional_string("$Floats:")) {
		float values[2];
		stuff_float_list(values, 2);
	} else if (optional_string("$Bools:")) {
		bool values[2];
		stuff_bool_list(values, 2);
	} else if (optional_string("$Strings:")) {
		char names[2][NAME_LENGTH];
		stuff_string_list(names, 2);
	} else if (optional_string("$Flags:")) {
		int flags = 0;
		stuff_flag_names(&flags, Flag_names, 3);
	} else if (optional_string("$Ships:")) {
		ZRK_vector<loadout_row> rows;
		stuff_loadout_list(rows, ParseLookupType::MISSION_LOADOUT_SHIP_LIST);
	} else if (optional_string("$Weapons:")) {
		ZRK_vector<loadout_row> rows;
		stuff_loadout_list(rows, ParseLookupType::MISSION_LOADOUT_WEAPON_LIST);
	} else if (optional_string("$Campaign:")) {
		ZRK_vector<loadout_row> rows;
		stuff_loadout_list(rows, ParseLookupType::CAMPAIGN_LOADOUT_WEAPON_LIST);
	} else if (optional_string("$Map:")) {
		ZRK_map<ZRK_string, ZRK_string> map;
		parse_string_map(map, "$End Map");
	} else if (token_follows("$Class:") || token_follows("$Team:")) {
		find_key_and_lookup(token_at_cursor("$Class:") ? "$Class:" : "$Team:", &i, Ai_classes, 3, "walk");
	} else if (token_follows("$Cargo 1:")) {
		find_key_lookup_or_add(&i);
	} else if (find_optional_key_and_lookup(&i, Ai_classes, 3)) {
	} else if (optional_string("$Var:")) {
		get_string_or_variable(text);
		get_string_or_variable(name, sizeof(name));
	} else if (optional_string("$Quoted:")) {
		skip_white_space();
		read_quoted_string(name, sizeof(name));
	} else if (token_follows("[[")) {
		char* block = read_nested_block("[[", "]]", 2);
		free(block);
	} else if (optional_string("$Either:")) {
		required_string_either("+A:", "+B:", true);
		required_string_one_of(3, "+A:", "+B:", "+C:");
		optional_string_one_of(2, "+A:", "+C:");
	} else if (optional_string("$Until:")) {
		stuff_string_until_marker(name, "$Stop", sizeof(name));
	} else if (optional_string("$Skip:")) {
		skip_to_string("$Target:", "#End");
		skip_to_start_of_string_either("$Int:", "$Float:", "#End");
	} else if (optional_string("$Editor:")) {
		Mivrel_parse_flag = 0;
		required_string_mivrel("$Target:", "#End");
		optional_string_mivrel("$Other:", "$Int:", "#End");
		required_string_either_mivrel("$A:", "$B:");
		required_string_one_of_mivrel(2, "$C:", "$D:");
		Mivrel_parse_flag = 0;
	} else if (optional_string("$Vec:")) {
		vec3d v{};
		stuff_parenthesized_vec3d(&v);
		stuff_vec3d(&v);
		matrix m{};
		stuff_matrix(&m);
		pbh_angles a{};
		stuff_angles_degrees(&a);
	} else if (optional_string("$Vecs:")) {
		ZRK_vector<vec3d> list;
		stuff_vec3d_list(list);
	} else if (optional_string("$Token:")) {
		read_token(name);
		read_token(text);
	} else {
		return false;
	}
	return true;
}

} // namespace

void table_walk_setup()
{
	Ship_info.resize(2);
	strcpy(Ship_info[0].name, "Fighter");
	Ship_info[0].flags.set(Ship::Info_Flags::Player_ship);
	strcpy(Ship_info[1].name, "Falcon (Mk2)");
	Weapon_info.resize(2);
	strcpy(Weapon_info[0].name, "Laser");
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Player_allowed);
	strcpy(Weapon_info[1].name, "Swarm");
	Weapon_info[1].maximum_children_spawned = 500;
	Sexp_variables[0].type = SEXP_VARIABLE_SET | SEXP_VARIABLE_STRING;
	strcpy(Sexp_variables[0].variable_name, "cls");
	strcpy(Sexp_variables[0].text, "Fighter");
	Sexp_variables[1].type = SEXP_VARIABLE_SET | SEXP_VARIABLE_NUMBER;
	strcpy(Sexp_variables[1].variable_name, "num");
	strcpy(Sexp_variables[1].text, "-5");
}

void table_walk(const uint8_t* data, size_t size, const std::string& file_path)
{
	if (size == 0) {
		return;
	}
	// The first byte chooses how the engine runs; the rest is the file.
	const uint8_t modes = data[0];
	Unicode_text_mode = (modes & 1) != 0;
	Mivrel_running = (modes & 2) != 0;
	Game_mode = (modes & 4) != 0 ? GM_MULTIPLAYER : 0;
	Num_cargo = (modes & 8) != 0 ? MAX_CARGO - 1 : 0;
	Last_int = 0;

	FILE* file = fopen(file_path.c_str(), "wb");
	if (file == nullptr) {
		return;
	}
	fwrite(data + 1, 1, size - 1, file);
	fclose(file);

	try {
		read_file_text(file_path.c_str(), CF_TYPE_ANY);
	} catch (const parse::ParseException&) {
		return;
	}
	rewind_parse();

	try {
		while (!at_end_of_text()) {
			char* before = Mp;
			if (optional_string("#End")) {
				break;
			}
			if (!walk_key()) {
				// Whatever is not a key is passed over a line at a time.
				advance_to_eoln(nullptr);
				skip_line_end();
			}
			if (Mp == before && !at_end_of_text()) {
				++Mp;
			}
			current_line_number();
		}
	} catch (const parse::ParseException&) {
		// A reader gave up on the file, as table readers do.
	}
	log_parse_totals();
}

} // namespace test
