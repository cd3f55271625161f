#pragma once
// What a shockwave is made from: a weapon's or a ship class's death blast. The shockwave runtime
// and the weapon tables that fill the rest come with the weapons issue.

#include "gamesnd/gamesnd.h"
#include "globalincs/types.h"

struct shockwave_settings {
	char name[NAME_LENGTH] = "";
	char model_name[NAME_LENGTH] = "";
	float inner_rad = 0.0f;
	float outer_rad = 0.0f;
	float damage = 0.0f;
	float blast = 0.0f;
	// Metres per second.
	float speed = 0.0f;
	// Damage types, -1 none: the one the blast deals and the one it was read with.
	int damage_type_idx = -1;
	int damage_type_idx_sav = -1;
	gamesnd_id blast_sound_id;
};
