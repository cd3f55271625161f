// Game settings: the mod's identity and target version, splash screens, localisation and campaign
// defaults ("#GAME SETTINGS", "#LOCALIZATION SETTINGS", "#CAMPAIGN SETTINGS").

#include "mod_table/mod_table.h"

#include "mod_table/mod_table_internal.h"

#include "globalincs/memory.h"
#include "mission/missioncampaign.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <cstring>
#include <iterator>

game_version Mod_target_version{2, 0, 0, 0};
ZRK_string Window_title;
ZRK_string Window_icon = "app_icon_sse";
ZRK_string Mod_title;
ZRK_string Mod_version;
bool Unicode_mode = false;
bool& Unicode_text_mode = Unicode_mode;
ZRK_vector<splash_screen> Splash_screens;
bool Center_splash_logo = false;
bool Disable_loadout_restoration = false;
bool Lua_api_returns_nil = false;
bool Use_tabled_strings_for_default_language = false;
bool Dont_init_builtin_languages = false;
bool Dont_preempt_training_voice = false;
bool Red_alert_applies_to_delayed_ships = false;

namespace mod_table {

namespace {

// Campaign file names are kept in a fixed field of this many characters.
constexpr size_t DEFAULT_CAMPAIGN_NAME_MAX = DEFAULT_CAMPAIGN_NAME_SIZE - 1;

void read_target_version()
{
	Mod_target_version = version_parse_tokens();
	outwnd_log("Game Settings Table: Parsed target version of %s\n", version_to_string(Mod_target_version).c_str());

	const game_version engine = version_current();
	if (Mod_target_version > engine) {
		dialogs_report_error(LOCATION, "This modification needs at least version %s of Halcyra Open. However, the current is only %s!",
			version_to_string(Mod_target_version).c_str(), version_to_string(engine).c_str());
	}
	mod_table_set_version_flags();
}

void read_splash_screens()
{
	while (optional_string("+Bitmap:")) {
		splash_screen splash;
		read_line(splash.filename);
		if (drop_extension(splash.filename)) {
			outwnd_log("Game Settings Table: Removed extension on splash screen file name %s\n", splash.filename.c_str());
		}
		if (optional_string("+Aspect Ratio:")) {
			stuff_float(&splash.aspect_ratio);
		}
		if (optional_string("+Aspect Ratio Min:")) {
			stuff_float(&splash.aspect_ratio_min);
		}
		if (optional_string("+Aspect Ratio Max:")) {
			stuff_float(&splash.aspect_ratio_max);
		}
		if (splash.aspect_ratio != 0.0f && (splash.aspect_ratio_min != 0.0f || splash.aspect_ratio_max != 0.0f)) {
			dialogs_report_warning(LOCATION,
				"Game Settings Table: An exact aspect ratio and either a min or max aspect ratio were supplied for '%s'.  Only the exact value will be used.",
				splash.filename.c_str());
			splash.aspect_ratio_min = 0.0f;
			splash.aspect_ratio_max = 0.0f;
		}
		splash.any_aspect =
			splash.aspect_ratio == 0.0f && splash.aspect_ratio_min == 0.0f && splash.aspect_ratio_max == 0.0f;
		Splash_screens.push_back(splash);
	}
}

void read_splash_fade_time(const char* message)
{
	int time = 0;
	stuff_int(&time);
	if (time < 0) {
		outwnd_log(message, time);
	}
}

void read_default_campaign()
{
	char name[NAME_LENGTH];
	read_name(name);
	if (drop_extension(name)) {
		outwnd_log("Game Settings Table: Removed extension on default campaign file name %s\n", name);
	}
	const size_t length = strlen(name);
	if (length > DEFAULT_CAMPAIGN_NAME_MAX) {
		error_display(0, "Token too long: [%s].  Length = %zu.  Max is %zu.", name, length, DEFAULT_CAMPAIGN_NAME_MAX);
		name[DEFAULT_CAMPAIGN_NAME_MAX] = '\0';
	}
	bounded_strcpy(LOCATION, Default_campaign_file_name, name);
}

// "$<kind> File Name:" lines after an ignore-list header.
void read_ignored_names(const char* key, const char* kind, ZRK_vector<ZRK_string>& list)
{
	while (optional_string(key)) {
		ZRK_string name;
		read_line(name);
		if (drop_extension(name)) {
			outwnd_log("Game Settings Table: Removed extension on ignored %s file name %s\n", kind, name.c_str());
		}
		string_tolower(name);
		list.push_back(name);
	}
}

} // namespace

void add_general_keys(ZRK_vector<key_row>& keys)
{
	const key_row rows[] = {
		{"#GAME SETTINGS", nullptr, nullptr, nullptr},
		{"$Minimum version:", "$Target Version:", read_target_version, nullptr},
		{"$Window title:", nullptr, [] { read_line(Window_title); }, nullptr},
		{"$Window icon:", nullptr, [] { read_line(Window_icon); }, nullptr},
		{"$Mod title:", nullptr, [] { read_line(Mod_title); }, nullptr},
		{"$Mod version:", nullptr, [] { read_line(Mod_version); }, nullptr},
		{"$Unicode mode:", nullptr, [] { read_bool(Unicode_mode); },
			[] { log_setting("Unicode mode: %s\n", yes_no(Unicode_mode)); }},
		{"$Splash screens:", nullptr, read_splash_screens, nullptr},
		{"$Splash fade in time:", nullptr,
			[] { read_splash_fade_time("Game Settings Table: Got splash fade in time of %i. It must be >= 0! Ignoring!\n"); },
			nullptr},
		{"$Splash fade out time:", nullptr,
			[] { read_splash_fade_time("Game Settings Table: Got splash fade out time of %i. It must be >= 0! Ignoring!\n"); },
			nullptr},
		{"$Center splash logo:", nullptr, [] { read_bool(Center_splash_logo); }, nullptr},
		{"$Disable HCO Internal Loadout Restoration System:", nullptr, [] { read_bool(Disable_loadout_restoration); },
			nullptr},
		{"$Lua API returns nil instead of invalid object:", nullptr, [] { read_bool(Lua_api_returns_nil); },
			[] { log_setting("Lua API returns nil instead of invalid object: %s\n", yes_no(Lua_api_returns_nil)); }},

		{"#LOCALIZATION SETTINGS", nullptr, nullptr, nullptr},
		{"$Use tabled strings for the default language:", nullptr,
			[] { read_bool(Use_tabled_strings_for_default_language); },
			[] {
				log_setting("Use tabled strings (translations) for the default language: %s\n",
					yes_no(Use_tabled_strings_for_default_language));
			}},
		{"$Don't initalize built-in languages by default:", nullptr, [] { read_bool(Dont_init_builtin_languages); },
			[] {
				log_setting("Don't initialize built-in languages by default: %s\n", yes_no(Dont_init_builtin_languages));
			}},
		{"$Don't pre-empt training message voice:", nullptr, [] { read_bool(Dont_preempt_training_voice); },
			[] { log_setting("%sre-empting training message voice\n", Dont_preempt_training_voice ? "Not p" : "P"); }},

		{"#CAMPAIGN SETTINGS", nullptr, nullptr, nullptr},
		{"$Default Campaign File Name:", nullptr, read_default_campaign, nullptr},
		{"#Ignored Campaign File Names", nullptr,
			[] { read_ignored_names("$Campaign File Name:", "campaign", Ignored_campaigns); }, nullptr},
		{"#Ignored Mission File Names", nullptr,
			[] { read_ignored_names("$Mission File Name:", "mission", Ignored_missions); }, nullptr},
		{"$Red-alert applies to delayed ships:", nullptr, [] { read_bool(Red_alert_applies_to_delayed_ships); },
			[] {
				log_setting("%s", Red_alert_applies_to_delayed_ships
								? "Red-alert stats will be loaded for ships that arrive later in missions\n"
								: "Red-alert stats will NOT be loaded for ships that arrive later in missions (this is retail behavior)\n");
			}},
	};
	keys.insert(keys.end(), std::begin(rows), std::end(rows));
}

void reset_general()
{
	Mod_target_version = version_make(2, 0, 0, 0);
	Window_title.clear();
	Window_icon = "app_icon_sse";
	Mod_title.clear();
	Mod_version.clear();
	Unicode_mode = false;
	Center_splash_logo = false;
	Disable_loadout_restoration = false;
	Lua_api_returns_nil = false;
	Use_tabled_strings_for_default_language = false;
	Dont_init_builtin_languages = false;
	Dont_preempt_training_voice = false;
	Red_alert_applies_to_delayed_ships = false;
}

} // namespace mod_table
