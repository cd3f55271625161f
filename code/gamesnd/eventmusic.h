#pragma once
// Event music: the soundtrack patterns that follow what happens in a mission. So far only the
// default music volume that the game settings table may change.

// From 0 (silent) to 1 (full), used until the player's own setting is known.
extern float Default_music_volume;
