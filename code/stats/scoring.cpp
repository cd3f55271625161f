#include "stats/scoring.h"

ZRK_vector<rank_stuff> Ranks;
