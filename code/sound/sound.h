#pragma once
// The sound layer: loading and playing sounds through OpenAL. So far the default volumes that the
// game settings table may change before the sound layer starts, and the request to play a sound in
// 3D, which plays nothing while there is no sound device.

#include <cstddef>

struct game_snd;
struct vec3d;

// How a sound competes for a channel: this one plays unless the same sound already does.
constexpr int SND_PRIORITY_SINGLE_INSTANCE = 1;

// Volumes from 0 (silent) to 1 (full), used until the player's own settings are known.
extern float Default_sound_volume; // in-game effects
extern float Default_voice_volume; // voice messages

// Plays the sound at a world position as heard from the listener's position: in 3D when enabled,
// else as volume and pan. A radius of 0 means a point source. Returns the handle of the playing
// sound, or -1 when nothing plays (as always, until the sound device exists).
int snd_play_3d(const game_snd* gs, const vec3d* source_pos, const vec3d* listen_pos, float radius = 0.0f,
	const vec3d* source_vel = nullptr, int looping = 0, float vol_scale = 1.0f,
	int priority = SND_PRIORITY_SINGLE_INSTANCE, float range_factor = 1.0f);

// Plays the sound once without position; returns the handle of the playing sound, or -1 when
// nothing plays (as always, until the sound device exists).
int snd_play(const game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f, int priority = SND_PRIORITY_SINGLE_INSTANCE,
	bool is_voice_msg = false);
// Plays the sound looping without position; the handle, or -1.
int snd_play_looping(const game_snd* gs, float pan = 0.0f, float vol_scale = 1.0f);
// Stops a playing sound; -1 and handles that no longer play are ignored.
void snd_stop(int handle);
// Whether the sound of the handle still plays; false for -1.
bool snd_is_playing(int handle);

// The sound layer has started (never, until the sound device exists).
extern bool Sound_enabled;
// Where the listener is this frame, in world space.
extern vec3d Listener_position;

// The bytes of sound data held in loaded sound buffers; none are loaded while there is no sound
// device, so 0 until sounds load.
size_t snd_buffer_bytes();
