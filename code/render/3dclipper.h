#pragma once
// Clipping of 3D lines against the four side planes of the view pyramid (|x| <= z, |y| <= z in
// view space). New end points come from a small pool of temporary vertices that lives for one 3D
// frame. There is no near or far plane: a point behind the eye is known by CC_BEHIND alone.

#include "render/3d.h"

// Records in the temporary pool; one clipped line holds at most two at a time.
constexpr int TMAP_MAX_TEMP_POINTS = 25;

// The next free record, flagged PF_TEMP_POINT; null, after an assertion, when the pool is used up.
vertex* g3_get_temp_point();
// Returns a record to the pool; it must carry PF_TEMP_POINT.
void g3_free_temp_point(vertex* p);
// Every record free again (the 3D frame's start and end).
void g3_init_free_points();
// Records taken from the pool and not yet returned.
int g3_temp_points_in_use();

// The intersection of the segment on-off with one plane (a CC_OFF_ code), on inside and off
// outside it, as a new temporary record with its codes; null when the pool is used up.
vertex* g3_clip_edge(int plane_flag, vertex* on, vertex* off);
// Clips the line in place against the planes in codes_or; replaced temporary ends go back to the
// pool. The caller draws it when the two codes share no bit and neither has CC_BEHIND.
void g3_clip_line(vertex** p0, vertex** p1, ubyte codes_or);
