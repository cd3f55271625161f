#include "weapon/beam.h"

beam Beams[MAX_BEAMS];
