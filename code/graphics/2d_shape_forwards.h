#pragma once
// The two 2D shapes that 3D drawing and batching end in: a line and a filled circle in the active
// colour, in pixels before resize scaling. They belong to the vector path renderer; until it is
// part of the program, 2d_shape_forwards.cpp holds weak do-nothing definitions that its own ones
// replace at link time, so this header and that file go once the shapes are declared in 2d.h.

// A line from (x1, y1) to (x2, y2); equal end points draw a dot.
void gr_line(float x1, float y1, float x2, float y2, int resize_mode);
// A filled circle of the given diameter around (x, y).
void gr_circle(int x, int y, int diameter, int resize_mode);
