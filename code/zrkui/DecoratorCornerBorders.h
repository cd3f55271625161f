#pragma once
// The document interface's corner-border decorator: short border strokes at the corners of an
// element, each built as a thick line (a quad of four vertices and six indices) appended to the
// geometry the decorator generates for the element.

#include "globalincs/types.h"

namespace zrkui {
namespace decorators {

struct ui_vector2 {
	float x = 0.0f;
	float y = 0.0f;
};

struct ui_colour {
	ubyte red = 255;
	ubyte green = 255;
	ubyte blue = 255;
	ubyte alpha = 255;
};

// A vertex of interface geometry; the strokes leave the texture coordinates at 0.
struct ui_vertex {
	ui_vector2 position;
	ui_colour colour;
	ui_vector2 tex_coord;
};

// The geometry generated for one element: every stroke appends to it.
struct ui_geometry {
	ZRK_vector<ui_vertex> vertices;
	ZRK_vector<int> indices;
	// Vertices appended so far; the next quad's indices start here.
	int index_base = 0;
};

class DecoratorCornerBorders {
  public:
	explicit DecoratorCornerBorders(const ui_colour& colour) : m_colour(colour) {}

	const ui_colour& colour() const { return m_colour; }

	// The quad of the line from p0 to p1, width to each side of it, in the decorator's colour:
	// vertices p0 - d, p0 + d, p1 - d, p1 + d for the offset d along the line's normal, and the
	// triangles (0, 1, 2) and (1, 3, 2) of them.
	void add_line_quad(ui_geometry& geometry, const ui_vector2& p0, const ui_vector2& p1, float width) const;

  private:
	ui_colour m_colour;
};

} // namespace decorators
} // namespace zrkui
