#pragma once
// The 3D view: the frame, the view matrix and the projection of points. So far only the eye
// position of the current view, which the 3D frame setup will keep.

#include "math/vecmat.h"

// Where the current 3D view looks from, in world coordinates; sounds are heard from here.
extern vec3d Eye_position;
