#include "globalincs/alphacolors.h"

#include "cfile/cfile.h"
#include "mission/missionbriefcommon.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

color Color_blue, Color_bright_blue, Color_green, Color_bright_green, Color_black, Color_grey, Color_silver,
	Color_white, Color_bright_white, Color_violet_gray, Color_violet, Color_dim_red, Color_red, Color_bright_red,
	Color_pink, Color_light_pink, Color_yellow, Color_bright_yellow, Color_orange, Color_ui_light_green,
	Color_ui_green, Color_ui_light_pink, Color_ui_pink;

color Color_text_normal, Color_text_subselected, Color_text_selected, Color_text_error, Color_text_error_hi,
	Color_text_active, Color_text_active_hi, Color_text_heading, Color_more_indicator, Color_bright_more_indicator,
	Color_bright, Color_normal, Color_briefing_grid;

// The table order is the order the colour table must list them in.
const base_color_def Base_colors[TOTAL_COLORS] = {
	{"$Blue:", "Blue", &Color_blue, 93, 93, 128, 255},
	{"$Bright Blue:", "Bright Blue", &Color_bright_blue, 185, 185, 255, 255},
	{"$Green:", "Green", &Color_green, 0, 120, 0, 255},
	{"$Bright Green:", "Bright Green", &Color_bright_green, 50, 190, 50, 255},
	{"$Black:", "Black", &Color_black, 0, 0, 0, 255},
	{"$Grey:", "Grey", &Color_grey, 65, 65, 65, 255},
	{"$Silver:", "Silver", &Color_silver, 160, 160, 160, 255},
	// "White" has always been a mid grey; true white is "Bright White".
	{"$White:", "White", &Color_white, 105, 105, 105, 255},
	{"$Bright White:", "Bright White", &Color_bright_white, 255, 255, 255, 255},
	{"$Violet Gray:", "Violet Gray", &Color_violet_gray, 160, 144, 160, 255},
	{"$Violet:", "Violet", &Color_violet, 192, 104, 192, 255},
	{"$Dim Red:", "Dim Red", &Color_dim_red, 80, 6, 6, 255},
	{"$Red:", "Red", &Color_red, 126, 6, 6, 255},
	{"$Bright Red:", "Bright Red", &Color_bright_red, 200, 0, 0, 255},
	{"$Pink:", "Pink", &Color_pink, 185, 150, 150, 255},
	{"$Light Pink:", "Light Pink", &Color_light_pink, 230, 190, 190, 255},
	{"$Yellow:", "Yellow", &Color_yellow, 255, 255, 122, 255},
	{"$Bright Yellow:", "Bright Yellow", &Color_bright_yellow, 255, 255, 0, 255},
	{"$Orange:", "Orange", &Color_orange, 255, 127, 0, 255},
	{"$UI Light Green:", "UI Light Green", &Color_ui_light_green, 161, 184, 161, 255},
	{"$UI Green:", "UI Green", &Color_ui_green, 190, 228, 190, 255},
	{"$UI Light Pink:", "UI Light Pink", &Color_ui_light_pink, 184, 161, 161, 255},
	{"$UI Pink:", "UI Pink", &Color_ui_pink, 228, 190, 190, 255},
};

namespace {
enum BaseIndex {
	BLUE,
	BRIGHT_BLUE,
	GREEN,
	BRIGHT_GREEN,
	BLACK,
	GREY,
	SILVER,
	WHITE,
	BRIGHT_WHITE,
	VIOLET_GRAY,
	VIOLET,
	DIM_RED,
	RED,
	BRIGHT_RED,
	PINK,
	LIGHT_PINK,
	YELLOW,
	BRIGHT_YELLOW,
	ORANGE,
};
} // namespace

const interface_color_def Interface_colors[INTERFACE_COLORS] = {
	{"$Text Normal:", &Color_text_normal, WHITE},
	{"$Text Subselected:", &Color_text_subselected, BLUE},
	{"$Text Selected:", &Color_text_selected, BRIGHT_BLUE},
	{"$Text Error:", &Color_text_error, RED},
	{"$Text Error Highlighted:", &Color_text_error_hi, BRIGHT_RED},
	{"$Text Active:", &Color_text_active, BRIGHT_WHITE},
	{"$Text Active Highlighted:", &Color_text_active_hi, BRIGHT_WHITE},
	{"$Text Heading:", &Color_text_heading, VIOLET_GRAY},
	{"$More Indicator:", &Color_more_indicator, RED},
	{"$Bright More Indicator:", &Color_bright_more_indicator, BRIGHT_RED},
	{"$Bright:", &Color_bright, BRIGHT_BLUE},
	{"$Normal:", &Color_normal, WHITE},
	{"$Briefing Grid:", &Color_briefing_grid, GREY},
};

ZRK_map<char, color*> Tagged_Colors;
ZRK_vector<char> Color_Tags;
ZRK_map<char, color> Custom_Tag_Colors;

const char* const Default_text_color_entries[DEFAULT_TEXT_COLOR_KINDS] = {"$Fiction Viewer:",
	"$Command Briefing:", "$Briefing:", "$Redalert Briefing:", "$Debriefing:", "$Recommendation:",
	"$Loop Briefing:"};
char Default_text_color_tags[DEFAULT_TEXT_COLOR_KINDS];

ZRK_map<ZRK_string, team_color> Team_Colors;
ZRK_vector<ZRK_string> Team_Names;

namespace {

struct default_tag {
	char tag;
	color* record;
};

// The tags every text may use without a colour table, in definition order.
const default_tag Default_tags[] = {
	{'w', &Color_white},
	{'W', &Color_bright_white},
	{'r', &Color_red},
	{'o', &Color_orange},
	{'g', &Color_green},
	{'y', &Color_yellow},
	{'b', &Color_blue},
	{'f', &Brief_color_friendly},
	{'h', &Brief_color_hostile},
	{'n', &Brief_color_neutral},
	{'B', &Color_bright_blue},
	{'G', &Color_bright_green},
	{'R', &Color_bright_red},
	{'Y', &Color_bright_yellow},
	{'k', &Color_black},
	{'e', &Color_grey},
	{'E', &Color_silver},
	{'v', &Color_violet_gray},
	{'V', &Color_violet},
	{'p', &Color_pink},
	{'P', &Color_light_pink},
};

const char Default_text_color_defaults[DEFAULT_TEXT_COLOR_KINDS] = {'w', 'w', 'w', 'w', 'w', 'r', 'w'};

} // namespace

void alpha_colors_init()
{
	Tagged_Colors.clear();
	Color_Tags.clear();
	Custom_Tag_Colors.clear();
	Team_Colors.clear();
	Team_Names.clear();
	for (int i = 0; i < DEFAULT_TEXT_COLOR_KINDS; ++i) {
		Default_text_color_tags[i] = Default_text_color_defaults[i];
	}

	for (const base_color_def& base : Base_colors) {
		gr_init_alpha_color(base.record, base.red, base.green, base.blue, base.alpha, AC_TYPE_BLEND);
	}

	const bool has_table = cf_find_file_location("colors.tbl", CF_TYPE_TABLES).found;
	if (has_table) {
		outwnd_log("TABLES => Starting parse of 'colors.tbl' (checking '#Start Colors' section only)...\n");
		parse_colors("colors.tbl");
	}
	parse_modular_table("*-clr.tbm", parse_colors);

	// Copied after the base colours are final, so a redefined base colour carries over.
	for (const interface_color_def& ui : Interface_colors) {
		*ui.record = *Base_colors[ui.default_base].record;
	}

	for (const default_tag& tag : Default_tags) {
		Tagged_Colors[tag.tag] = tag.record;
		Color_Tags.push_back(tag.tag);
	}

	if (has_table) {
		outwnd_log("TABLES => Starting parse of 'colors.tbl' (skipping '#Start Colors' section)...\n");
		parse_everything_else("colors.tbl");
	}
	parse_modular_table("*-clr.tbm", parse_everything_else);
}
