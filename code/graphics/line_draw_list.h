#pragma once
// Many short coloured screen lines (the HUD's corner brackets around targets) collected while the
// HUD draws and submitted as one line primitive when flushed, instead of one renderer call each.

#include "globalincs/types.h"

struct color;

class line_draw_list {
  public:
	// A segment in the active colour, both ends in full-screen base coordinates.
	void add_line(int x1, int y1, int x2, int y2);
	// A segment from the active colour at (x1, y1) to the same colour with alpha 0 at (x2, y2), both
	// ends in pixels.
	void add_gradient(int x1, int y1, int x2, int y2);
	// Draws the segments and empties the list (also with the stub renderer, which draws nothing).
	void flush();

	// Points held, two per segment.
	size_t size() const { return m_points.size(); }

	// A point as the renderer takes it: screen pixels including the clip origin, colour 0 to 1.
	struct point {
		float x;
		float y;
		float r;
		float g;
		float b;
		float a;
	};
	const ZRK_vector<point>& points() const { return m_points; }

  private:
	void add_point(int x, int y, int resize_mode, const color& clr);

	ZRK_vector<point> m_points;
};
