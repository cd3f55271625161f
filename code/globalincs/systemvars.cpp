#include "globalincs/systemvars.h"

bool Mivrel_running = false;
bool Is_standalone = false;
