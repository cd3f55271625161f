#include "gamesequence/gamesequence.h"

int Game_mode = 0;
