#include "graphics/shadows.h"

shadow_cascade_counts Shadow_cascade_counts;
