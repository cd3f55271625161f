#include "playerman/player.h"

player* Player = nullptr;
