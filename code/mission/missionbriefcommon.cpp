#include "mission/missionbriefcommon.h"

#include "globalincs/alphacolors.h"
#include "osapi/dialogs.h"

color Brief_color_friendly;
color Brief_color_hostile;
color Brief_color_neutral;

void brief_init_colors(int color_level)
{
	gr_init_alpha_color(&Brief_color_friendly, 50, 100, 50, 255);
	gr_init_alpha_color(&Brief_color_hostile, 140, 20, 20, 255);
	gr_init_alpha_color(&Brief_color_neutral, 255, 0, 0, 16 * (15 - color_level));
}

bool brief_check_color_tag(char tag, const char* mission_name)
{
	if (Tagged_Colors.find(tag) != Tagged_Colors.end()) {
		return true;
	}
	dialogs_report_warning(LOCATION, "Invalid text color tag '$%c' used in mission: '%s'.\n", tag,
		mission_name != nullptr ? mission_name : "");
	return false;
}

char brief_starting_color_tag(char default_tag)
{
	if (Tagged_Colors.find(default_tag) != Tagged_Colors.end()) {
		return default_tag;
	}
	return Color_Tags.empty() ? '\0' : Color_Tags.front();
}
