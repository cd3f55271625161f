#include "gamesnd/eventmusic.h"

float Default_music_volume = 0.5f;
