#pragma once
// The program's named colours: 23 base colours, 13 interface colours that default to copies of
// base colours, the model team colours, and the colour tags ("$" and one character) with which
// briefing-style texts switch colour. The colour tables may redefine all of them.

#include "globalincs/types.h"
#include "graphics/2d.h"

constexpr int TOTAL_COLORS = 23;
constexpr int INTERFACE_COLORS = 13;
constexpr int DEFAULT_TEXT_COLOR_KINDS = 7;

// Base colours.
extern color Color_blue, Color_bright_blue, Color_green, Color_bright_green, Color_black, Color_grey, Color_silver,
	Color_white, Color_bright_white, Color_violet_gray, Color_violet, Color_dim_red, Color_red, Color_bright_red,
	Color_pink, Color_light_pink, Color_yellow, Color_bright_yellow, Color_orange, Color_ui_light_green,
	Color_ui_green, Color_ui_light_pink, Color_ui_pink;

// Interface colours.
extern color Color_text_normal, Color_text_subselected, Color_text_selected, Color_text_error,
	Color_text_error_hi, Color_text_active, Color_text_active_hi, Color_text_heading, Color_more_indicator,
	Color_bright_more_indicator, Color_bright, Color_normal, Color_briefing_grid;

// One base colour: its table entry, the name that other entries use for it, and its default.
struct base_color_def {
	const char* entry; // "$Blue:"
	const char* name;  // "Blue"
	color* record;
	int red, green, blue, alpha;
};
extern const base_color_def Base_colors[TOTAL_COLORS];

// One interface colour: its table entry and the base colour it starts as a copy of.
struct interface_color_def {
	const char* entry;
	color* record;
	int default_base; // index into Base_colors
};
extern const interface_color_def Interface_colors[INTERFACE_COLORS];

// Tag character → colour. Color_Tags lists the same tags in the order they were defined.
extern ZRK_map<char, color*> Tagged_Colors;
extern ZRK_vector<char> Color_Tags;
// Colours the table gives to tags as explicit values; Tagged_Colors points into it.
extern ZRK_map<char, color> Custom_Tag_Colors;

// The kinds of text that start in a colour of their own, in table order.
enum class DefaultTextColor {
	FictionViewer,
	CommandBriefing,
	Briefing,
	RedAlertBriefing,
	Debriefing,
	Recommendation,
	LoopBriefing
};
// "$Fiction Viewer:" ... "$Loop Briefing:".
extern const char* const Default_text_color_entries[DEFAULT_TEXT_COLOR_KINDS];
// The starting tag of each kind of text (indexed by DefaultTextColor).
extern char Default_text_color_tags[DEFAULT_TEXT_COLOR_KINDS];

struct team_color {
	struct {
		float r, g, b; // 0..1
	} base_color, stripe_color;
};
// Team colour name → colours; model rendering looks them up by name ("none" is no team colour).
extern ZRK_map<ZRK_string, team_color> Team_Colors;
// The names in the order of first definition.
extern ZRK_vector<ZRK_string> Team_Names;

// Builds every colour: defaults, the base colours of the colour tables, interface copies, the
// default tags, then the rest of the colour tables.
void alpha_colors_init();
// The "#Start Colors" section of one colour table.
void parse_colors(const char* filename);
// Every other section of one colour table.
void parse_everything_else(const char* filename);
