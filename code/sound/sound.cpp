#include "sound/sound.h"

#include "math/vecmat.h"

float Default_sound_volume = 1.0f;
float Default_voice_volume = 0.7f;

int snd_play_3d(const game_snd* /*gs*/, const vec3d* /*source_pos*/, const vec3d* /*listen_pos*/, float /*radius*/,
	const vec3d* /*source_vel*/, int /*looping*/, float /*vol_scale*/, int /*priority*/, float /*range_factor*/)
{
	return -1;
}

bool Sound_enabled = false;
vec3d Listener_position = vm_zero_vector;

int snd_play(const game_snd* /*gs*/, float /*pan*/, float /*vol_scale*/, int /*priority*/, bool /*is_voice_msg*/)
{
	return -1;
}

int snd_play_looping(const game_snd* /*gs*/, float /*pan*/, float /*vol_scale*/)
{
	return -1;
}

void snd_stop(int /*handle*/) {}

bool snd_is_playing(int /*handle*/)
{
	return false;
}

size_t snd_buffer_bytes()
{
	return 0;
}
