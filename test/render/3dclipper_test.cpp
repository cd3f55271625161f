// The line clipper: new end points exactly on the planes, lines behind the eye, the temporary pool
// and what happens when it runs out.

#include "render/3dclipper.h"

#include "graphics/2d.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

vertex view_point(float x, float y, float z)
{
	vertex v{};
	v.view_pos = vm_make_vec(x, y, z);
	g3_code_vertex(&v);
	return v;
}

class LineClipper : public testing::Test {
  protected:
	LineClipper()
	{
		presenter->setDefaultAnswer(0);
		gr_screen.clip_width = 800;
		gr_screen.clip_height = 600;
		gr_screen.aspect = 1.0f;
		g3_start_frame(0);
	}
	~LineClipper() override { g3_end_frame(); }

	bool reported(const std::string& text)
	{
		for (const auto& box : presenter->boxes) {
			if (box.message.find(text) != std::string::npos) {
				return true;
			}
		}
		return false;
	}

	// Clips a line and returns its ends' view positions; the temporary ends are freed.
	std::vector<vec3d> clip(vertex a, vertex b, ubyte* codes_and = nullptr)
	{
		vertex* p0 = &a;
		vertex* p1 = &b;
		g3_clip_line(&p0, &p1, a.codes | b.codes);
		if (codes_and != nullptr) {
			*codes_and = p0->codes & p1->codes;
		}
		std::vector<vec3d> ends{p0->view_pos, p1->view_pos};
		for (vertex* p : {p0, p1}) {
			if (p->flags & PF_TEMP_POINT) {
				g3_free_temp_point(p);
			}
		}
		return ends;
	}

	test::ScopedRecordingRenderer renderer;
	test::ScopedPresenter presenter;
};

TEST_F(LineClipper, EdgesLandExactlyOnThePlanes)
{
	struct Case {
		int plane;
		vertex on;
		vertex off;
		vec3d expected;
	};
	const Case cases[] = {
		// From (0, 0, 4) to (8, 0, 4): x = z at x = 4.
		{CC_OFF_RIGHT, view_point(0, 0, 4), view_point(8, 0, 4), {4, 0, 4}},
		{CC_OFF_LEFT, view_point(0, 1, 4), view_point(-8, 1, 4), {-4, 1, 4}},
		{CC_OFF_TOP, view_point(1, 0, 2), view_point(1, 6, 2), {1, 2, 2}},
		// Half way, where y = -z.
		{CC_OFF_BOT, view_point(0, 0, 2), view_point(0, -6, 4), {0, -3, 3}},
	};
	for (const auto& c : cases) {
		vertex on = c.on;
		vertex off = c.off;
		vertex* p = g3_clip_edge(c.plane, &on, &off);
		ASSERT_NE(p, nullptr);
		EXPECT_NEAR(p->view_pos.x, c.expected.x, 1e-5f) << c.plane;
		EXPECT_NEAR(p->view_pos.y, c.expected.y, 1e-5f) << c.plane;
		// z is set on the plane, not interpolated.
		switch (c.plane) {
		case CC_OFF_RIGHT:
			EXPECT_EQ(p->view_pos.z, p->view_pos.x);
			break;
		case CC_OFF_LEFT:
			EXPECT_EQ(p->view_pos.z, -p->view_pos.x);
			break;
		case CC_OFF_TOP:
			EXPECT_EQ(p->view_pos.z, p->view_pos.y);
			break;
		default:
			EXPECT_EQ(p->view_pos.z, -p->view_pos.y);
			break;
		}
		EXPECT_EQ(p->codes, 0) << c.plane;
		EXPECT_EQ(p->flags, PF_TEMP_POINT);
		g3_free_temp_point(p);
		EXPECT_EQ(p->flags, 0);
	}
	EXPECT_EQ(g3_temp_points_in_use(), 0);
}

TEST_F(LineClipper, ClipsAgainstEverySidePlaneCrossed)
{
	// From beyond the left edge to beyond the top right corner: cut at the left and the top.
	ubyte shared = 0xFF;
	const auto ends = clip(view_point(-10, 0, 5), view_point(10, 10, 5), &shared);
	EXPECT_EQ(shared, 0);
	for (const auto& end : ends) {
		EXPECT_LE(end.x, end.z + 1e-5f);
		EXPECT_GE(end.x, -end.z - 1e-5f);
		EXPECT_LE(end.y, end.z + 1e-5f);
		EXPECT_GE(end.y, -end.z - 1e-5f);
	}
	EXPECT_NEAR(ends[0].x, -5.0f, 1e-4f);
	EXPECT_NEAR(ends[0].y, 2.5f, 1e-4f);
	EXPECT_NEAR(ends[1].x, 0.0f, 1e-4f);
	EXPECT_NEAR(ends[1].y, 5.0f, 1e-4f);
	EXPECT_EQ(g3_temp_points_in_use(), 0);
}

TEST_F(LineClipper, SidePlanesAloneCutALineThatGoesBehindTheEye)
{
	// The end behind the eye is outside a side plane of each pair; the cut at x = z (where the line
	// leaves the view) puts the new end in front of the eye, with no near plane involved.
	vertex a = view_point(0, 0, 5);
	vertex b = view_point(0.5f, 0.5f, -5);
	ASSERT_EQ(b.codes, CC_BEHIND | CC_OFF_LEFT | CC_OFF_RIGHT | CC_OFF_BOT | CC_OFF_TOP);
	vertex* p0 = &a;
	vertex* p1 = &b;
	g3_clip_line(&p0, &p1, a.codes | b.codes);

	EXPECT_EQ(p0, &a);
	const float crossing = 0.5f * 5.0f / 10.5f; // x = 0.5 s meets z = 5 - 10 s
	EXPECT_NEAR(p1->view_pos.x, crossing, 1e-5f);
	EXPECT_NEAR(p1->view_pos.y, crossing, 1e-5f);
	EXPECT_EQ(p1->view_pos.z, p1->view_pos.x);
	const bool drawable = !(p0->codes & p1->codes) && !((p0->codes | p1->codes) & CC_BEHIND);
	EXPECT_TRUE(drawable);
	g3_free_temp_point(p1);
	EXPECT_EQ(g3_temp_points_in_use(), 0);

	// A line whose ends are both behind the eye keeps CC_BEHIND: not drawable.
	vertex c = view_point(-1, 0, -2);
	vertex d = view_point(1, 0, -3);
	EXPECT_TRUE(c.codes & d.codes & CC_BEHIND);
}

TEST_F(LineClipper, APoolThatRunsOutIsReportedAndNeverOverrun)
{
	std::vector<vertex*> taken;
	for (int i = 0; i < TMAP_MAX_TEMP_POINTS; ++i) {
		taken.push_back(g3_get_temp_point());
		ASSERT_NE(taken.back(), nullptr);
	}
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(g3_get_temp_point(), nullptr);
	EXPECT_TRUE(reported("The pool of temporary points is used up!"));

	// Clipping has no point to make: the line stays as it was.
	vertex a = view_point(0, 0, 4);
	vertex b = view_point(8, 0, 4);
	vertex* p0 = &a;
	vertex* p1 = &b;
	g3_clip_line(&p0, &p1, a.codes | b.codes);
	EXPECT_EQ(p0, &a);
	EXPECT_EQ(p1, &b);
	EXPECT_EQ(b.view_pos.x, 8.0f);

	for (vertex* p : taken) {
		g3_free_temp_point(p);
	}
	EXPECT_EQ(g3_temp_points_in_use(), 0);
	EXPECT_NE(g3_get_temp_point(), nullptr);
}

TEST_F(LineClipper, OnlyTemporaryPointsGoBackToThePool)
{
	vertex own = view_point(0, 0, 1);
	g3_free_temp_point(&own);
	EXPECT_TRUE(reported("Assert: \"p->flags & PF_TEMP_POINT\""));
	EXPECT_EQ(g3_temp_points_in_use(), 0);

	// The frame's end empties the pool whatever is still held.
	g3_get_temp_point();
	g3_get_temp_point();
	EXPECT_EQ(g3_temp_points_in_use(), 2);
	g3_end_frame();
	EXPECT_EQ(g3_temp_points_in_use(), 0);
	g3_start_frame(0);
}

} // namespace
