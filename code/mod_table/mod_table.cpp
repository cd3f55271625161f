// The reading machinery of the game settings table: passes over each table until every key has been
// read, the start-up sequence, the version queries, the settings log and rich presence.

#include "mod_table/mod_table.h"

#include "mod_table/mod_table_internal.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "network/discord.h"
#include "options/Option.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cstdarg>
#include <cstring>

namespace mod_table {

namespace {

// Every key of every section in the order each pass tries them. Built on first use, so that no
// file's static initialisation has to come first.
const ZRK_vector<key_row>& all_keys()
{
	static const ZRK_vector<key_row> keys = [] {
		ZRK_vector<key_row> list;
		add_general_keys(list);
		add_graphics_keys(list);
		add_other_keys(list);
		return list;
	}();
	return keys;
}

void try_key(const key_row& row)
{
	if (row.key == nullptr) {
		row.read();
		return;
	}
	const bool found = row.alternate != nullptr ? optional_string_either(row.key, row.alternate, true) >= 0
												: optional_string(row.key) != 0;
	if (found && row.read != nullptr) {
		row.read();
	}
}

// Each pass tries every key once, so keys may stand in any order and under any header. A pass that
// reads nothing stands at a key nobody knows: it is logged and skipped up to the next line that
// starts a key or a section.
void read_passes(const char* table_name)
{
	bool first_pass = true;
	const char* pass_start = Mp;
	for (;;) {
		skip_white_space();
		if (token_at_cursor("#END")) {
			break;
		}
		for (const key_row& row : all_keys()) {
			try_key(row);
		}
		if (!first_pass && Mp == pass_start && *Mp != '\0') {
			char unknown[60] = {};
			strncpy(unknown, Mp, sizeof(unknown) - 1);
			outwnd_log("WARNING: Unrecognized parameter in %s: %s\n", table_name, unknown);
			++Mp;
		}

		skip_white_space();
		while (*Mp != '\0' && *Mp != '$' && *Mp != '#') {
			advance_to_eoln();
			skip_white_space();
		}
		if (*Mp == '\0') {
			break;
		}
		pass_start = Mp;
		first_pass = false;
	}
	required_string("#END");
}

const auto Discord_option =
	options::OptionSetup<bool>("Game.Discord", {"Discord Presence", 1754}, {"Toggle Discord Rich Presence", 1755})
		.category({"Game", 1824})
		.importance(55)
		.defaultValue(false)
		.changeListener([](const bool& value, bool) { return mod_table_set_discord_presence(value); })
		.finish();

} // namespace

void log_setting(const char* format, ...)
{
	va_list args;
	va_start(args, format);
	ZRK_string text;
	vsprintf(text, format, args);
	va_end(args);
	outwnd_log("Game Settings Table: %s", text.c_str());
}

const char* yes_no(bool value)
{
	return value ? "yes" : "no";
}

void log_choice(bool value, const char* when_true, const char* when_false)
{
	const char* text = value ? when_true : when_false;
	if (text != nullptr) {
		log_setting("%s", text);
	}
}

void read_bool(bool& value)
{
	stuff_boolean(&value);
}

void read_line(ZRK_string& value)
{
	stuff_string(value, F_NAME);
}

void read_raw_lower(ZRK_string& value)
{
	stuff_string(value, F_RAW);
	string_tolower(value);
}

void read_name(char (&value)[NAME_LENGTH])
{
	stuff_string(value, F_NAME, NAME_LENGTH);
}

size_t read_int_list(int* values, size_t max)
{
	for (size_t i = 0; i < max; ++i) {
		values[i] = 0;
	}
	const int count = stuff_int_list(values, max, ParseLookupType::INTEGER_LIST);
	return count > 0 ? static_cast<size_t>(count) : 0;
}

bool read_checked_rgb(int (&rgb)[3], const char* message)
{
	// A list of fewer than three values has no colour to check: the colour stays as it is.
	if (read_int_list(rgb, 3) < 3) {
		return false;
	}
	for (int component : rgb) {
		if (component < 0 || component > 255) {
			error_display(0, message, rgb[0], rgb[1], rgb[2]);
			return false;
		}
	}
	return true;
}

} // namespace mod_table

void parse_mod_table(const char* filename)
{
	const char* table_name = filename != nullptr ? filename : "<default game_settings.tbl>";
	try {
		if (filename == nullptr) {
			read_default_file_text(def_files_get("game_settings.tbl"));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		rewind_parse();
		mod_table::read_passes(table_name);
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", table_name, e.what());
	}
}

void mod_table_init()
{
	mod_table_reset();
	parse_mod_table(nullptr);
	// Only a table in the game data: the built-in copy in the memory root has just been read.
	if (cf_find_file_location("game_settings.tbl", CF_TYPE_TABLES, CF_LOCATION_ROOT_GAME | CF_LOCATION_ROOT_USER)
			.found) {
		parse_mod_table("game_settings.tbl");
	}
	parse_modular_table("*-mod.tbm", parse_mod_table);

	mod_table::apply_ingame_options_override();
	mod_table::check_shadow_settings();
	mod_table_log_settings();
}

void mod_table_reset()
{
	mod_table::reset_general();
	mod_table::reset_graphics();
	mod_table::reset_other();
}

void mod_table_set_version_flags()
{
	// A target version only ever switches behaviour on: a later table with an older target, or a
	// key of the setting's own after the version key, is how a mod switches one off again.
	if (mod_supports_version(21, 0, 0)) {
		Fix_density_moi = true;
	}
	if (mod_supports_version(22, 0, 0)) {
		Fixed_turret_collisions = true;
		Fixed_missile_detonation = true;
		Shockwaves_damage_all_types_once = true;
		Ai_framerate_independent_turning = true;
		Camera_facing_uses_host_orientation = true;
	}
	if (mod_supports_version(23, 0, 0)) {
		Shockwaves_inherit_damage_type = true;
		Fixed_chaining_to_repeating_events = true;
	}
	if (mod_supports_version(24, 0, 0)) {
		Subsystem_hitpoints_after_parsing = true;
	}
	if (mod_supports_version(24, 2, 0)) {
		Fix_scripted_velocity = true;
	}
	if (mod_supports_version(25, 0, 0)) {
		Camera_host_uses_model_eyepoint = true;
		Use_model_eyepoint_normals = true;
		Fix_field_bounding_box_checks = true;
		Disable_expensive_turret_target_check = true;
		Skybox_internal_depth_consistency = true;
	}
	if (mod_supports_version(26, 0, 0)) {
		Zero_radius_explosions_skip_fireballs = true;
		Render_insignias_as_decals = true;
	}
	if (mod_supports_version(26, 2, 0)) {
		Fix_collision_moi = true;
	}
}

bool mod_supports_version(const game_version& version)
{
	const game_version& target = Mod_target_version;
	if (target.major != version.major) {
		return target.major > version.major;
	}
	if (target.minor != version.minor) {
		return target.minor > version.minor;
	}
	if (target.build != version.build) {
		return target.build > version.build;
	}
	return target.revision == 0 || version.revision == 0 || target.revision >= version.revision;
}

bool mod_supports_version(int major, int minor, int build)
{
	return mod_supports_version(version_make(major, minor, build, 0));
}

void mod_table_log_settings()
{
	for (const mod_table::key_row& row : mod_table::all_keys()) {
		if (row.log != nullptr) {
			row.log();
		}
	}
}

bool mod_table_set_discord_presence(bool presence)
{
	if (Discord_presence && !presence) {
		Discord_presence = false;
		discord_rpc_shutdown();
	} else if (!Discord_presence && presence) {
		Discord_presence = true;
		discord_rpc_start();
	}
	return true;
}
