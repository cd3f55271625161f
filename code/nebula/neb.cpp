#include "nebula/neb.h"

neb2_visibility_factors Neb2_visibility_factors;
