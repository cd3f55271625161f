#include "sound/sound.h"

float Default_sound_volume = 1.0f;
float Default_voice_volume = 0.7f;
