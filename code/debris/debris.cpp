#include "debris/debris.h"

ZRK_vector<debris> Debris;
