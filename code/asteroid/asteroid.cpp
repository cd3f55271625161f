#include "asteroid/asteroid.h"

ZRK_vector<asteroid_info> Asteroid_info;
asteroid Asteroids[MAX_ASTEROIDS];
