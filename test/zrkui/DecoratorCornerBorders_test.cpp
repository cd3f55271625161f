// The corner-border decorator's line quads: their corners around the line, the indices of their two
// triangles and the index base that runs on from quad to quad.

#include "zrkui/DecoratorCornerBorders.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zrkui::decorators;

TEST(CornerBorders, AQuadLiesAroundItsLine)
{
	const DecoratorCornerBorders decorator({10, 20, 30, 40});
	ui_geometry geometry;
	decorator.add_line_quad(geometry, {0, 0}, {10, 0}, 2.0f);

	ASSERT_EQ(geometry.vertices.size(), 4u);
	const float expected[4][2] = {{0, -2}, {0, 2}, {10, -2}, {10, 2}};
	for (int i = 0; i < 4; ++i) {
		EXPECT_FLOAT_EQ(geometry.vertices[i].position.x, expected[i][0]) << i;
		EXPECT_FLOAT_EQ(geometry.vertices[i].position.y, expected[i][1]) << i;
		EXPECT_EQ(geometry.vertices[i].colour.green, 20) << i;
		EXPECT_EQ(geometry.vertices[i].colour.alpha, 40) << i;
	}
	EXPECT_EQ(geometry.indices, (std::vector<int>{0, 1, 2, 1, 3, 2}));
	EXPECT_EQ(geometry.index_base, 4);

	// A diagonal line: offset along the unit normal.
	decorator.add_line_quad(geometry, {0, 0}, {3, 4}, 5.0f);
	EXPECT_FLOAT_EQ(geometry.vertices[4].position.x, 4.0f);
	EXPECT_FLOAT_EQ(geometry.vertices[4].position.y, -3.0f);
	EXPECT_EQ(std::vector<int>(geometry.indices.begin() + 6, geometry.indices.end()),
		(std::vector<int>{4, 5, 6, 5, 7, 6}));
}

TEST(CornerBorders, APointGivesAFlatQuadThatStillCounts)
{
	const DecoratorCornerBorders decorator({1, 2, 3, 4});
	ui_geometry geometry;
	for (int i = 0; i < 8; ++i) {
		decorator.add_line_quad(geometry, {5, 6}, {5, 6}, 3.0f);
	}
	for (const auto& v : geometry.vertices) {
		EXPECT_FLOAT_EQ(v.position.x, 5.0f);
		EXPECT_FLOAT_EQ(v.position.y, 6.0f);
	}
	EXPECT_EQ(geometry.indices.size(), 48u);
	EXPECT_EQ(geometry.index_base, 32);
}

} // namespace
