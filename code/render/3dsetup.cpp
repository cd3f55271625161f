#include "render/3d.h"

vec3d Eye_position = vm_zero_vector;
