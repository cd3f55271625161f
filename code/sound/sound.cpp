#include "sound/sound.h"

float Default_sound_volume = 1.0f;
float Default_voice_volume = 0.7f;

int snd_play_3d(const game_snd* /*gs*/, const vec3d* /*source_pos*/, const vec3d* /*listen_pos*/, float /*radius*/,
	const vec3d* /*source_vel*/, int /*looping*/, float /*vol_scale*/, int /*priority*/, float /*range_factor*/)
{
	return -1;
}

size_t snd_buffer_bytes()
{
	return 0;
}
