#pragma once
// The sound layer: loading and playing sounds through OpenAL. So far only the default volumes that
// the game settings table may change before the sound layer starts.

// Volumes from 0 (silent) to 1 (full), used until the player's own settings are known.
extern float Default_sound_volume; // in-game effects
extern float Default_voice_volume; // voice messages
