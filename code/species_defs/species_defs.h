#pragma once
// The species of the game world: groups of ship classes that share a default team, an editor
// colour, debris, shield-hit and engine graphics, a sensor multiplier, a countermeasure, a support
// ship, flyby sounds, briefing icons and warp parameters. Read from species_defs.tbl and
// "*-sdf.tbm" after the IFF table; other tables refer to species by name.

#include "gamesnd/gamesnd.h"
#include "globalincs/types.h"
#include "graphics/generic.h"

// Briefing icons per species, one per icon type.
constexpr int MAX_BRIEF_ICONS = 35;

// A normal and an afterburner variant of a thruster graphic.
template <typename T>
struct thrust_pair {
	T normal;
	T afterburn;
};

struct species_info {
	char species_name[NAME_LENGTH] = "";
	// Index into Iff_info.
	int default_iff = 0;
	float awacs_multiplier = 1.0f;
	// Red, green, blue 0..255.
	int editor_color[3] = {0, 0, 0};
	generic_bitmap debris_texture;
	generic_anim shield_anim;
	thrust_pair<generic_anim> thrust_anims;
	thrust_pair<generic_anim> thrust_glows;
	thrust_pair<generic_bitmap> thrust_secondary_glows;
	thrust_pair<generic_bitmap> thrust_tertiary_glows;
	thrust_pair<generic_bitmap> thrust_distortions;
	// Indexes into Warp_param_pool; -1 = none.
	int warpin_params = -1;
	int warpout_params = -1;
	// Filled by the sound tables.
	game_snd flyby_sounds[2];
	// The species whose flyby sounds this one uses; -1 = its own.
	int flyby_sounds_borrowed_from = -1;
	// Filled by the briefing icon table; -1 = none.
	int briefing_icons[MAX_BRIEF_ICONS];
	int briefing_icons_borrowed_from = -1;
	char countermeasure_type_name[NAME_LENGTH] = "";
	// Resolved by its users; -1 until then.
	int countermeasure_type = -1;
	char support_ship_name[NAME_LENGTH] = "";
	int support_ship_class = -1;

	species_info();
};

// In table order; a species is referred to by its index.
extern ZRK_vector<species_info> Species_info;

// Start-up, once: species_defs.tbl (the built-in copy when the game data has none) and every
// "*-sdf.tbm". Later calls return at once.
void species_init();
// Reads one table; a null name reads the built-in table.
void parse_species_table(const char* filename);
// Empties Species_info and lets species_init run again.
void species_reset();

// Index of the first species of that name (any case), or -1.
int species_info_lookup(const char* species_name);

// The thruster flame and glow blocks of an entry; a "+nocreate" entry may leave them out.
void parse_thrust_anims(species_info* species, bool no_create);
void parse_thrust_glows(species_info* species, bool no_create);
