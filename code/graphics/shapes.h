#pragma once
// The 2D shapes: lines, rectangles, circles, arcs, quarter-circle curves, gradient lines
// and the screen tint, drawn through the path renderer in screen pixels relative to the clip area,
// scaled by a resize mode, in the active colour and line width. Every shape but gr_line returns at
// once while the stub renderer is installed; each one is flushed before it returns.

#include "graphics/2d.h"

struct vertex;

// A stroked line; equal end points draw a filled dot of radius 1.5.
void gr_line(float x1, float y1, float x2, float y2, int resize_mode = GR_RESIZE_FULL);
void gr_line_int(int x1, int y1, int x2, int y2, int resize_mode = GR_RESIZE_FULL);
void gr_pixel(int x, int y, int resize_mode = GR_RESIZE_FULL);
// Between the projected positions, in pixels.
void gr_line_between_vertices(const vertex* a, const vertex* b);
// A line fading from the active colour to transparent; a plain line for an opaque colour.
void gr_gradient(int x1, int y1, int x2, int y2, int resize_mode = GR_RESIZE_FULL);
// A filled rectangle, rotated about its centre by angle (radians) when not 0.
void gr_rect(int x, int y, int w, int h, int resize_mode = GR_RESIZE_FULL, float angle = 0.0f);
// The rectangle (0, 0, w, h) of the clip area in the screen tint.
void gr_tint_rect(int w, int h);
void gr_circle(int xc, int yc, int d, int resize_mode = GR_RESIZE_FULL);
void gr_unfilled_circle(int xc, int yc, int d, int resize_mode = GR_RESIZE_FULL);
// Angles in degrees, drawn clockwise from the smaller to the larger; filled as a pie slice. The
// resize mode is the one chosen for scripted drawing.
void gr_arc(int xc, int yc, float r, float angle_start, float angle_end, bool fill);
// A quarter circle, direction 0 to 3 (any other draws nothing).
void gr_curve(int x, int y, int r, int direction, int resize_mode = GR_RESIZE_FULL);
