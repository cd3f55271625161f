#include "iff_defs/iff_defs.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "object/object.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"
#include "ship/ship.h"

#include <cstring>
#include <strings.h>

ZRK_vector<iff_entry> Iff_info;
ZRK_vector<const char*> Iff_names;
ZRK_vector<iff_color_pair> Iff_colors;
ZRK_vector<std::array<int, 3>> Iff_color_triples;

int Iff_dim_brightness = 0;
int Iff_selection_color = 0;
int Iff_message_color = 0;
int Iff_tagged_color = 0;

char Iff_traitor_name[NAME_LENGTH] = "Traitor";
int Iff_traitor = 0;

bool Iff_accessibility_supported = false;
bool Iff_accessibility_enabled = false;

int Radar_blip_colors[NUM_RADAR_BLIP_CATEGORIES][2][4];
int Radar_target_id_flags = 0;

namespace {

// The dim brightness a table gets when it does not name one.
constexpr int DEFAULT_DIM_BRIGHTNESS = 4;
// Alphas of the two colours of a pair, and of radar blips without alternate colouring.
constexpr int BRIGHT_ALPHA = 240;
constexpr int OPAQUE_ALPHA = 255;

// Observed names stop short of the "As:" that follows them (the name buffer holds 32 characters).
constexpr size_t MAX_OBSERVED_NAME = NAME_LENGTH - 4;

const flag_def_list Iff_flag_names[] = {
	{"support allowed", IFFF_SUPPORT_ALLOWED, 0},
	{"exempt from all teams at war", IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR, 0},
	{"orders hidden", IFFF_ORDERS_HIDDEN, 0},
	{"orders shown", IFFF_ORDERS_SHOWN, 0},
	{"wing name hidden", IFFF_WING_NAME_HIDDEN, 0},
};

const flag_def_list Radar_target_id_flag_names[] = {
	{"crosshairs", RTIF_CROSSHAIRS, 0},
	{"blink", RTIF_BLINK, 0},
	{"pulsate", RTIF_PULSATE, 0},
	{"enlarge", RTIF_ENLARGE, 0},
};

// Parse-object flags that only make sense for a ship placed by hand.
const Mission::Parse_Object_Flags Forbidden_default_flags[] = {
	Mission::Parse_Object_Flags::OF_Player_start,
	Mission::Parse_Object_Flags::AIF_No_dynamic,
	Mission::Parse_Object_Flags::SF_Red_alert_store_status,
	Mission::Parse_Object_Flags::OF_Special_warp,
};

// A team named by an entry ("+Sees Hostile As:"), resolved once every table is read.
struct observed_color {
	char iff_name[NAME_LENGTH];
	int color_index;
};

// Kept beside Iff_info (same index) while the tables are read.
ZRK_vector<ZRK_vector<ZRK_string>> Iff_attack_names;
ZRK_vector<ZRK_vector<observed_color>> Iff_observed_colors;
ZRK_vector<ZRK_vector<observed_color>> Iff_accessibility_observed_colors;

const auto Accessibility_option =
	options::OptionSetup<bool>("Game.IffAccessibility", options::TextSource("Accessibility IFF Colors", 1855),
		options::TextSource("Enables or disables IFF Accessibility color overrides", 1856))
		.category({"Game", 1824})
		.importance(60)
		.defaultValue(false)
		.bindTo(&Iff_accessibility_enabled)
		.finish();

template <typename T>
bool ZRK_vector_inbounds(const ZRK_vector<T>& vector, int index)
{
	return index >= 0 && index < static_cast<int>(vector.size());
}

// Three components: "r, g, b", or the same in parentheses.
void stuff_rgb(int rgb[3])
{
	skip_white_space();
	if (*Mp == '(') {
		rgb[0] = rgb[1] = rgb[2] = 0;
		stuff_int_list(rgb, 3);
		return;
	}
	for (int i = 0; i < 3; ++i) {
		stuff_int(&rgb[i]);
	}
}

// A colour key in either spelling; the colour index of what it holds.
bool optional_color_key(const char* color_key, const char* colour_key, int* color_index)
{
	if (optional_string_either(color_key, colour_key, true) < 0) {
		return false;
	}
	int rgb[3];
	stuff_rgb(rgb);
	*color_index = iff_add_color(rgb[0], rgb[1], rgb[2]);
	return true;
}

void reset_radar_blip_colors()
{
	for (auto& category : Radar_blip_colors) {
		for (auto& shade : category) {
			shade[0] = shade[1] = shade[2] = -1;
			shade[3] = 0;
		}
	}
}

void parse_blip_colors()
{
	bool alternate = false;
	if (optional_string_either("$Use Alternate Blip Coloring:", "$Use Alternate Blip Colouring:", true) >= 0) {
		stuff_boolean(&alternate);
	}

	struct blip_key {
		const char* color;
		const char* colour;
	};
	static const blip_key keys[NUM_RADAR_BLIP_CATEGORIES] = {
		{"$Missile Blip Color:", "$Missile Blip Colour:"},
		{"$Navbuoy Blip Color:", "$Navbuoy Blip Colour:"},
		{"$Warping Blip Color:", "$Warping Blip Colour:"},
		{"$Node Blip Color:", "$Node Blip Colour:"},
		{"$Tagged Blip Color:", "$Tagged Blip Colour:"},
	};
	for (int category = 0; category < NUM_RADAR_BLIP_CATEGORIES; ++category) {
		if (optional_string_either(keys[category].color, keys[category].colour, true) < 0) {
			continue;
		}
		int rgb[3];
		stuff_rgb(rgb);
		int* bright = Radar_blip_colors[category][IFF_BRIGHT];
		int* dim = Radar_blip_colors[category][IFF_DIM];
		for (int i = 0; i < 3; ++i) {
			HCO_ASSERT(rgb[i] >= 0 && rgb[i] <= 255);
			bright[i] = rgb[i];
			dim[i] = rgb[i] / 2;
		}
		if (alternate) {
			for (int i = 0; i < 3; ++i) {
				dim[i] = bright[i];
			}
			bright[3] = BRIGHT_ALPHA;
			dim[3] = iff_color_alpha(false);
		} else {
			bright[3] = dim[3] = OPAQUE_ALPHA;
		}
	}
}

// "+Sees <team> As: r, g, b": the team's name runs up to the "As:".
observed_color parse_observed_color()
{
	while (*Mp == ' ' || *Mp == '\t') {
		++Mp;
	}
	const char* as = stristr(Mp, "As:");
	if (as == nullptr) {
		error_display(1, "Looking for [%s], but never found it.\n", "As:");
		throw parse::ParseException("End string not found");
	}
	ZRK_string name(Mp, static_cast<size_t>(as - Mp));
	string_trim_trailing_white(name);
	if (name.size() > MAX_OBSERVED_NAME) {
		error_display(1, "Too much text (%zu chars, %i allowed) before %s\n", name.size() + 3, NAME_LENGTH, "As:");
		throw parse::ParseException("Too much text found");
	}
	Mp = const_cast<char*>(as);
	required_string("As:");

	observed_color observed;
	strcpy(observed.iff_name, name.c_str());
	int rgb[3];
	stuff_rgb(rgb);
	observed.color_index = iff_add_color(rgb[0], rgb[1], rgb[2]);
	return observed;
}

void parse_default_ship_flags(const char* key, iff_entry& iff)
{
	if (!optional_string(key)) {
		return;
	}
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	for (const auto& name : names) {
		if (const parse_object_flag_name* flag = parse_object_flag_lookup(name.c_str())) {
			iff.default_parse_flags.set(flag->def);
		} else if (strcasecmp(name.c_str(), "no-collide") == 0) {
			iff.default_parse_flags.set(Mission::Parse_Object_Flags::OF_No_collide);
		} else if (strcasecmp(name.c_str(), "cannot-perform-scan") == 0) {
			iff.default_parse_flags.set(Mission::Parse_Object_Flags::SF_Cannot_perform_scan_hide_cargo);
		} else {
			error_display(0, "Unknown default ship flag for IFF %s: %s\n", iff.iff_name, name.c_str());
		}
	}
}

void parse_hotkey_team(iff_entry& iff)
{
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	if (strcasecmp(name, "Friendly") == 0) {
		iff.hotkey_team = IFF_HOTKEY_FRIENDLY;
	} else if (strcasecmp(name, "Hostile") == 0 || strcasecmp(name, "Enemy") == 0) {
		iff.hotkey_team = IFF_HOTKEY_HOSTILE;
	} else if (strcasecmp(name, "None") == 0) {
		iff.hotkey_team = IFF_HOTKEY_NONE;
	} else {
		dialogs_report_warning(LOCATION, "Unrecognized +Hotkey Team: %s\n", name);
	}
}

void parse_iff_flags(iff_entry& iff)
{
	ZRK_vector<ZRK_string> names;
	stuff_string_list(names);
	iff.flags = 0;
	for (const auto& name : names) {
		bool known = false;
		for (const auto& flag : Iff_flag_names) {
			if (strcasecmp(name.c_str(), flag.name) == 0) {
				iff.flags |= flag.def;
				known = true;
			}
		}
		if (!known) {
			dialogs_report_warning(LOCATION, "Bogus string in iff flags: %s\n", name.c_str());
		}
	}
}

int new_iff(const char* name)
{
	iff_entry iff;
	strcpy(iff.iff_name, name);
	iff.color_index = iff_add_color(255, 255, 255);
	Iff_info.push_back(std::move(iff));
	Iff_attack_names.emplace_back();
	Iff_observed_colors.emplace_back();
	Iff_accessibility_observed_colors.emplace_back();
	return static_cast<int>(Iff_info.size()) - 1;
}

// One "$IFF Name:" entry; false when the text ran out while skipping an entry.
bool parse_iff_entry()
{
	required_string("$IFF Name:");
	char name[NAME_LENGTH];
	stuff_string(name, F_NAME, NAME_LENGTH);
	outwnd_log("IFFs got to name %s\n", name);

	bool no_create = optional_string("+nocreate") != 0;
	if (no_create && !Parsing_modular_table) {
		error_display(0, "+nocreate flag used for iff in non-modular table\n");
		no_create = false;
	}

	int index = iff_lookup(name);
	if (index >= 0) {
		if (!Parsing_modular_table) {
			error_display(1, "Error:  IFF %s already exists.  All IFF names must be unique.", name);
		}
	} else if (no_create) {
		if (!skip_to_start_of_string_either("$IFF Name:", "#End")) {
			error_display(1, "Missing [#End] or [$IFF Name] after IFF %s", name);
			return false;
		}
		return true;
	} else {
		index = new_iff(name);
	}
	const auto slot = static_cast<size_t>(index);

	optional_color_key("$Colour:", "$Color:", &Iff_info[slot].color_index);
	optional_color_key("$Accessibility Colour:", "$Accessibility Color:", &Iff_info[slot].accessibility_color_index);

	if (optional_string("$Attacks:")) {
		Iff_attack_names[slot].clear();
		stuff_string_list(Iff_attack_names[slot]);
	}
	while (optional_string("+Sees")) {
		Iff_observed_colors[slot].push_back(parse_observed_color());
	}
	while (optional_string("+Accessibility Sees")) {
		Iff_accessibility_observed_colors[slot].push_back(parse_observed_color());
	}

	iff_entry& iff = Iff_info[slot];
	if (optional_string("+Hotkey Team:")) {
		parse_hotkey_team(iff);
	}
	if (optional_string("$Flags:")) {
		parse_iff_flags(iff);
	}
	parse_default_ship_flags("$Default Ship Flags:", iff);
	parse_default_ship_flags("$Default Ship Flags2:", iff);

	for (const auto flag : Forbidden_default_flags) {
		if (!iff.default_parse_flags[flag]) {
			continue;
		}
		const char* flag_name = "";
		for (size_t i = 0; i < Num_parse_object_flags; ++i) {
			if (Parse_object_flags[i].def == flag) {
				flag_name = Parse_object_flags[i].name;
			}
		}
		error_display(0, "The \"%s\" flag cannot be a default ship flag; ignoring it for IFF %s\n", flag_name,
			iff.iff_name);
		iff.default_parse_flags.remove(flag);
	}

	iff.ai_rearm_timestamp_good = game_timestamp::invalid();
	iff.ai_rearm_timestamp_bad = game_timestamp::invalid();
	return true;
}

void iff_resolve_references()
{
	Iff_traitor = iff_lookup(Iff_traitor_name);
	if (Iff_traitor < 0) {
		Iff_traitor = 0;
		dialogs_report_warning(LOCATION, "Traitor IFF %s not found in iff_defs.tbl!  Defaulting to %s.\n",
			Iff_traitor_name, Iff_info.empty() ? "" : Iff_info[0].iff_name);
	}

	Iff_names.clear();
	for (const auto& iff : Iff_info) {
		Iff_names.push_back(iff.iff_name);
	}

	auto resolve_observed = [](const ZRK_vector<observed_color>& list, ZRK_map<int, int>& map, const char* observer) {
		for (const auto& observed : list) {
			const int team = iff_lookup(observed.iff_name);
			if (team < 0) {
				dialogs_report_warning(LOCATION, "Observed color IFF %s not found for IFF %s in iff_defs.tbl!\n",
					observed.iff_name, observer);
				continue;
			}
			map[team] = observed.color_index;
		}
	};

	for (size_t j = 0; j < Iff_info.size(); ++j) {
		iff_entry& iff = Iff_info[j];
		iff.attackee_bitmask = 0;
		iff.attackee_bitmask_all_teams_at_war = 0;
		iff.observed_color_map.clear();
		iff.accessibility_observed_color_map.clear();

		for (const auto& target : Iff_attack_names[j]) {
			const int team = iff_lookup(target.c_str());
			if (team < 0) {
				dialogs_report_warning(LOCATION, "Attack target IFF %s not found for IFF %s in iff_defs.tbl!\n",
					target.c_str(), iff.iff_name);
				continue;
			}
			iff.attackee_bitmask |= iff_team_mask(team);
		}
		resolve_observed(Iff_observed_colors[j], iff.observed_color_map, iff.iff_name);
		resolve_observed(Iff_accessibility_observed_colors[j], iff.accessibility_observed_color_map, iff.iff_name);

		// Without a palette of its own the team is shown in its normal colours.
		if (iff.accessibility_color_index < 0) {
			iff.accessibility_color_index = iff.color_index;
			for (const auto& entry : iff.observed_color_map) {
				iff.accessibility_observed_color_map.emplace(entry.first, entry.second);
			}
		}
	}

	for (size_t j = 0; j < Iff_info.size(); ++j) {
		iff_entry& iff = Iff_info[j];
		if (iff.flags & IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR) {
			iff.attackee_bitmask_all_teams_at_war = iff.attackee_bitmask;
			continue;
		}
		for (size_t l = 0; l < Iff_info.size(); ++l) {
			if (Iff_info[l].flags & IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR) {
				continue;
			}
			// A team is only at war with itself when it already attacks itself.
			if (l != j || iff_mask_has_team(static_cast<int>(j), iff.attackee_bitmask)) {
				iff.attackee_bitmask_all_teams_at_war |= iff_team_mask(static_cast<int>(l));
			}
		}
	}
}

} // namespace

void iff_reset()
{
	Iff_info.clear();
	Iff_names.clear();
	Iff_colors.clear();
	Iff_color_triples.clear();
	Iff_attack_names.clear();
	Iff_observed_colors.clear();
	Iff_accessibility_observed_colors.clear();
	Iff_dim_brightness = 0;
	Iff_selection_color = Iff_message_color = Iff_tagged_color = 0;
	strcpy(Iff_traitor_name, "Traitor");
	Iff_traitor = 0;
	// Iff_accessibility_enabled is the user's choice and stays.
	Iff_accessibility_supported = false;
	reset_radar_blip_colors();
	Radar_target_id_flags = 0;
}

void iff_parse_table(const char* filename)
{
	try {
		if (Parsing_modular_table || cf_exists(filename, CF_TYPE_TABLES)) {
			read_file_text(filename, CF_TYPE_TABLES);
		} else {
			read_default_file_text(def_files_get("iff_defs.tbl"));
		}
		rewind_parse();

		required_string("#IFFs");

		if (optional_string("$Traitor IFF:")) {
			stuff_string(Iff_traitor_name, F_NAME, NAME_LENGTH);
		}
		if (optional_string("$Accessibility Supported:")) {
			stuff_boolean(&Iff_accessibility_supported);
		}

		const bool base = !Parsing_modular_table;
		if (!optional_color_key("$Selection Color:", "$Selection Colour:", &Iff_selection_color) && base) {
			Iff_selection_color = iff_add_color(255, 255, 255);
		}
		if (!optional_color_key("$Message Color:", "$Message Colour:", &Iff_message_color) && base) {
			Iff_message_color = iff_add_color(127, 127, 127);
		}
		if (!optional_color_key("$Tagged Color:", "$Tagged Colour:", &Iff_tagged_color) && base) {
			Iff_tagged_color = iff_add_color(255, 255, 0);
		}

		// Every file sets the blip colours afresh.
		reset_radar_blip_colors();

		int dim_iff_brightness = DEFAULT_DIM_BRIGHTNESS;
		if (optional_string("$Dimmed IFF brightness:")) {
			stuff_int(&dim_iff_brightness);
			// Reported, but used as given.
			HCO_ASSERT(dim_iff_brightness >= 0 && dim_iff_brightness <= HUD_COLOR_ALPHA_MAX);
		}
		Iff_dim_brightness = dim_iff_brightness;

		parse_blip_colors();

		if (optional_string("$Radar Target ID Flags:")) {
			stuff_flag_names(&Radar_target_id_flags, Radar_target_id_flag_names,
				sizeof(Radar_target_id_flag_names) / sizeof(Radar_target_id_flag_names[0]));
			if (optional_string("+reset")) {
				Radar_target_id_flags = 0;
			}
		}

		while (required_string_either("#End", "$IFF Name:") == 1) {
			if (!parse_iff_entry()) {
				return;
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void iff_initialize()
{
	iff_reset();
	iff_parse_table("iff_defs.tbl");
	parse_modular_table("*-iff.tbm", iff_parse_table, CF_TYPE_TABLES);

	if (!Iff_accessibility_supported) {
		options::OptionRegistry::instance().removeOption(Accessibility_option);
		Iff_accessibility_enabled = false;
	}

	iff_resolve_references();
}

int iff_lookup(const char* iff_name)
{
	HCO_ASSERT(iff_name);
	if (iff_name == nullptr) {
		return -1;
	}
	return iff_find_index(iff_name);
}

int iff_find_index(const char* iff_name)
{
	if (iff_name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Iff_info.size(); ++i) {
		if (strcasecmp(Iff_info[i].iff_name, iff_name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

iff_entry* iff_find_entry(const char* iff_name)
{
	const int index = iff_find_index(iff_name);
	return index >= 0 ? &Iff_info[static_cast<size_t>(index)] : nullptr;
}

int iff_add_color(int r, int g, int b)
{
	HCO_ASSERT(r >= 0 && r <= 255);
	HCO_ASSERT(g >= 0 && g <= 255);
	HCO_ASSERT(b >= 0 && b <= 255);

	const std::array<int, 3> triple{r, g, b};
	for (size_t i = 0; i < Iff_color_triples.size(); ++i) {
		if (Iff_color_triples[i] == triple) {
			return static_cast<int>(i);
		}
	}
	Iff_color_triples.push_back(triple);
	iff_color_pair pair;
	gr_init_alpha_color(&pair[IFF_DIM], r, g, b, iff_color_alpha(false), AC_TYPE_BLEND);
	gr_init_alpha_color(&pair[IFF_BRIGHT], r, g, b, iff_color_alpha(true), AC_TYPE_BLEND);
	Iff_colors.push_back(pair);
	return static_cast<int>(Iff_colors.size()) - 1;
}

color* iff_get_color(int color_index, int is_bright)
{
	HCO_ASSERT(ZRK_vector_inbounds(Iff_colors, color_index));
	HCO_ASSERT(is_bright == 0 || is_bright == 1);
	// A bad index from a caller still gets a colour to draw with.
	static color fallback;
	if (!ZRK_vector_inbounds(Iff_colors, color_index)) {
		gr_init_alpha_color(&fallback, 255, 255, 255, BRIGHT_ALPHA, AC_TYPE_BLEND);
		return &fallback;
	}
	return &Iff_colors[static_cast<size_t>(color_index)][is_bright != 0 ? IFF_BRIGHT : IFF_DIM];
}

int iff_color_alpha(bool is_bright)
{
	return is_bright ? BRIGHT_ALPHA : (HUD_COLOR_ALPHA_MAX - Iff_dim_brightness) * 16;
}

namespace {

// The team's colour index as the seen-from team sees it; -1 for a team outside the list.
int team_color_index(int team, int seen_from_team, int is_bright)
{
	HCO_ASSERT_MSG(ZRK_vector_inbounds(Iff_info, team),
		"Cannot get color by team because team is invalid. Get a coder!");
	HCO_ASSERT_MSG((is_bright == 0 || is_bright == 1),
		"Error with brightness selection when getting color. Get a coder!");
	if (!ZRK_vector_inbounds(Iff_info, team)) {
		return -1;
	}
	const iff_entry& iff = Iff_info[static_cast<size_t>(team)];
	int color_index = Iff_accessibility_enabled ? iff.accessibility_color_index : iff.color_index;

	if (seen_from_team >= 0) {
		HCO_ASSERT_MSG(ZRK_vector_inbounds(Iff_info, seen_from_team),
			"Cannot get color because seen_from_team is invalid. Get a coder!");
		if (ZRK_vector_inbounds(Iff_info, seen_from_team)) {
			const iff_entry& observer = Iff_info[static_cast<size_t>(seen_from_team)];
			const auto& map =
				Iff_accessibility_enabled ? observer.accessibility_observed_color_map : observer.observed_color_map;
			const auto entry = map.find(team);
			if (entry != map.end()) {
				color_index = entry->second;
			}
		}
	}
	return color_index;
}

} // namespace

color* iff_get_team_color(int team, int seen_from_team, int is_bright)
{
	return iff_get_color(team_color_index(team, seen_from_team, is_bright), is_bright);
}

color* iff_get_object_color(int team, int seen_from_team, int is_bright, const object* objp)
{
	int color_index = team_color_index(team, seen_from_team, is_bright);
	if (seen_from_team >= 0 && objp != nullptr && objp->type == OBJ_SHIP && objp->instance >= 0 &&
		objp->instance < MAX_SHIPS) {
		const ship& shipp = Ships[objp->instance];
		const auto key = std::make_pair(seen_from_team, team);
		const auto own = shipp.ship_iff_info.find(key);
		if (own != shipp.ship_iff_info.end()) {
			// A negative override keeps the team's colour and also hides the class's.
			if (own->second >= 0) {
				color_index = own->second;
			}
		} else if (ZRK_vector_inbounds(Ship_info, shipp.ship_info_index)) {
			const auto& class_map = Ship_info[static_cast<size_t>(shipp.ship_info_index)].ship_iff_colors;
			const auto inherited = class_map.find(key);
			if (inherited != class_map.end() && inherited->second >= 0) {
				color_index = inherited->second;
			}
		}
	}
	return iff_get_color(color_index, is_bright);
}

int iff_get_attackee_mask(int attacker_team)
{
	HCO_ASSERT_MSG(ZRK_vector_inbounds(Iff_info, attacker_team),
		"Attempted to get the attackee mask of an attacker team that is out of bounds");
	if (!ZRK_vector_inbounds(Iff_info, attacker_team)) {
		return 0;
	}
	const iff_entry& iff = Iff_info[static_cast<size_t>(attacker_team)];
	if (The_mission.flags[Mission::Mission_Flags::All_attack]) {
		return iff.attackee_bitmask_all_teams_at_war;
	}
	return iff.attackee_bitmask;
}

int iff_get_attacker_mask(int attackee_team)
{
	if (Iff_info.empty()) {
		return 0;
	}
	HCO_ASSERT(attackee_team >= 0 && attackee_team < (int)Iff_info.size());
	int mask = 0;
	for (size_t i = 0; i < Iff_info.size(); ++i) {
		if (iff_get_attackee_mask(static_cast<int>(i)) & iff_team_mask(attackee_team)) {
			mask |= iff_team_mask(static_cast<int>(i));
		}
	}
	return mask;
}

int iff_team_attacks(int team_x, int team_y)
{
	return iff_mask_has_team(team_y, iff_get_attackee_mask(team_x)) ? 1 : 0;
}

int iff_team_mask(int team)
{
	return static_cast<int>(1u << (static_cast<unsigned>(team) % 32u));
}

bool iff_mask_has_team(int team, int mask)
{
	return (mask & iff_team_mask(team)) != 0;
}
