#include "zrkui/DecoratorCornerBorders.h"

#include <cmath>

namespace zrkui {
namespace decorators {

namespace {

// Shorter than this a vector has no direction and is left as it is.
constexpr float NORMALISE_EPSILON = 0.0001f;

ui_vector2 normalised(const ui_vector2& v)
{
	const float squared = v.x * v.x + v.y * v.y;
	const float length = std::fabs(squared) < NORMALISE_EPSILON ? 0.0f : std::sqrt(squared);
	if (length < NORMALISE_EPSILON) {
		return v;
	}
	return {v.x / length, v.y / length};
}

} // namespace

void DecoratorCornerBorders::add_line_quad(ui_geometry& geometry, const ui_vector2& p0, const ui_vector2& p1,
	float width) const
{
	const ui_vector2 normal = normalised({-(p1.y - p0.y), p1.x - p0.x});
	const ui_vector2 d = {normal.x * width, normal.y * width};

	const ui_vector2 corners[4] = {
		{p0.x - d.x, p0.y - d.y},
		{p0.x + d.x, p0.y + d.y},
		{p1.x - d.x, p1.y - d.y},
		{p1.x + d.x, p1.y + d.y},
	};
	for (const auto& corner : corners) {
		ui_vertex v;
		v.position = corner;
		v.colour = m_colour;
		geometry.vertices.push_back(v);
	}

	const int b = geometry.index_base;
	for (int index : {b, b + 1, b + 2, b + 1, b + 3, b + 2}) {
		geometry.indices.push_back(index);
	}
	geometry.index_base += 4;
}

} // namespace decorators
} // namespace zrkui
