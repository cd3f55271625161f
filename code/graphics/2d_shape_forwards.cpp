// Weak stand-ins for the shapes of the vector path renderer (see the header): they draw nothing,
// and the path renderer's own definitions take their place when it is linked in.

#include "graphics/2d_shape_forwards.h"

__attribute__((weak)) void gr_line(float, float, float, float, int) {}

__attribute__((weak)) void gr_circle(int, int, int, int) {}
