#pragma once
// Briefing data shared by the briefing screens and the editor. So far: the team colours of
// briefing texts and the check of the colour tags those texts use.

#include "graphics/2d.h"

// Friendly, hostile and neutral: the colour tags "f", "h" and "n" point at these records.
extern color Brief_color_friendly;
extern color Brief_color_hostile;
extern color Brief_color_neutral;

// Gives the three team colours their values. The neutral colour's alpha follows the colour level
// (0..15) that the IFF code also uses for its dimmed colours: 16·(15 − level), within 0..255.
void brief_init_colors(int color_level);

// Whether the tag names a colour; an undefined one is reported as a warning naming the mission.
bool brief_check_color_tag(char tag, const char* mission_name);

// The tag a text starts in: its kind's default tag, or the first defined tag when that default is
// not defined (0 when no tag is defined at all).
char brief_starting_color_tag(char default_tag);
