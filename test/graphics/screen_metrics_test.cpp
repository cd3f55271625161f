// Screen metrics: the geometry and scale factors of an output size, screen scales, and the forward
// and reverse mapping of base coordinates by resize mode.

#include "graphics/2d.h"

#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Factors {
	float full_x, full_y;
	float center_x, center_y;
	float menu_x, menu_y;
	float menu_offset_x, menu_offset_y;
};

Factors current_factors()
{
	return {full_scale_x, full_scale_y, center_scale_x, center_scale_y, menu_scale_x, menu_scale_y, menu_offset_x,
		menu_offset_y};
}

void expect_factors(const Factors& want, const std::string& label)
{
	const Factors got = current_factors();
	EXPECT_NEAR(got.full_x, want.full_x, 1e-4) << label;
	EXPECT_NEAR(got.full_y, want.full_y, 1e-4) << label;
	EXPECT_NEAR(got.center_x, want.center_x, 1e-4) << label;
	EXPECT_NEAR(got.center_y, want.center_y, 1e-4) << label;
	EXPECT_NEAR(got.menu_x, want.menu_x, 1e-4) << label;
	EXPECT_NEAR(got.menu_y, want.menu_y, 1e-4) << label;
	EXPECT_NEAR(got.menu_offset_x, want.menu_offset_x, 1e-3) << label;
	EXPECT_NEAR(got.menu_offset_y, want.menu_offset_y, 1e-3) << label;
}

class ScreenMetrics : public ::testing::Test {
  protected:
	void SetUp() override { gr_screen.current_render_target = -1; }

	// The screen as the renderer's start-up leaves it for that output.
	static void setup(int w, int h, float center_aspect) { gr_setup_screen_geometry(w, h, center_aspect); }

	test::ScopedScreen m_screen;
	test::ScopedValue<bool> m_editor{Mivrel_running, false};
	test::ScopedValue<bool> m_stretch{Cmdline_stretch_menu, false};
	test::ScopedValue<float> m_scales[10] = {{full_scale_x, full_scale_x}, {full_scale_y, full_scale_y},
		{center_scale_x, center_scale_x}, {center_scale_y, center_scale_y}, {menu_scale_x, menu_scale_x},
		{menu_scale_y, menu_scale_y}, {menu_offset_x, menu_offset_x}, {menu_offset_y, menu_offset_y},
		{zoomed_menu_offset_x, zoomed_menu_offset_x}, {zoomed_menu_offset_y, zoomed_menu_offset_y}};
};

TEST_F(ScreenMetrics, GeometryOfAnOutput)
{
	const struct {
		const char* label;
		int w, h;
		float aspect;
		bool editor;
		bool stretch;
		bool nonstandard;
		int res;
		int center_w, center_h, center_offset_x, center_offset_y;
		int base_w, base_h;
		Factors factors;
	} cases[] = {
		// Wide screen outside the editor: menus pillarboxed by (1920 - 1440) / 2.
		{"1920x1080", 1920, 1080, 16.0f / 9.0f, false, false, true, 1, 1920, 1080, 0, 0, 1024, 768,
			{1.875f, 1.40625f, 1.875f, 1.40625f, 1.40625f, 1.40625f, 240.0f, 0.0f}},
		{"1920x1080 stretched", 1920, 1080, 16.0f / 9.0f, false, true, true, 1, 1920, 1080, 0, 0, 1024, 768,
			{1.875f, 1.40625f, 1.875f, 1.40625f, 1.875f, 1.40625f, 0.0f, 0.0f}},
		// Exactly a base resolution: no scaling at all.
		{"1024x768", 1024, 768, 4.0f / 3.0f, false, false, false, 1, 1024, 768, 0, 0, 1024, 768,
			{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f}},
		{"800x600", 800, 600, 4.0f / 3.0f, false, false, true, 0, 800, 600, 0, 0, 640, 480,
			{1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 1.25f, 0.0f, 0.0f}},
		// Three monitors: the centred area is the middle one.
		{"5760x1080 at 1.6", 5760, 1080, 1.6f, false, false, true, 1, 1728, 1080, 2016, 0, 1024, 768,
			{5.625f, 1.40625f, 1.6875f, 1.40625f, 1.40625f, 1.40625f, 2160.0f, 0.0f}},
		// A centre aspect wider than the output: letterboxed centred area.
		{"1280x1024 at 16:9", 1280, 1024, 16.0f / 9.0f, false, false, true, 1, 1280, 720, 0, 152, 1024, 768,
			{1.25f, 1.3333334f, 1.25f, 0.9375f, 0.9375f, 0.9375f, 160.0f, 152.0f}},
		// A centre aspect narrower than 4:3: menus letterboxed inside it.
		{"1600x1200 at 5:4", 1600, 1200, 1.25f, false, false, true, 1, 1500, 1200, 50, 0, 1024, 768,
			{1.5625f, 1.5625f, 1.4648438f, 1.5625f, 1.4648438f, 1.4648438f, 50.0f, 37.5f}},
		// The editor: never a custom size, always the 640x480 base.
		{"1920x1080 in the editor", 1920, 1080, 16.0f / 9.0f, true, false, false, 0, 1920, 1080, 0, 0, 1920, 1080,
			{3.0f, 2.25f, 3.0f, 2.25f, 3.0f, 2.25f, 0.0f, 0.0f}},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> editor(Mivrel_running, c.editor);
		test::ScopedValue<bool> stretch(Cmdline_stretch_menu, c.stretch);
		setup(c.w, c.h, c.aspect);

		EXPECT_EQ(gr_screen.nonstandard_size, c.nonstandard) << c.label;
		EXPECT_EQ(gr_screen.res, c.res) << c.label;
		EXPECT_EQ(gr_screen.max_w, c.w) << c.label;
		EXPECT_EQ(gr_screen.max_h, c.h) << c.label;
		EXPECT_EQ(gr_screen.center_w, c.center_w) << c.label;
		EXPECT_EQ(gr_screen.center_h, c.center_h) << c.label;
		EXPECT_EQ(gr_screen.center_offset_x, c.center_offset_x) << c.label;
		EXPECT_EQ(gr_screen.center_offset_y, c.center_offset_y) << c.label;
		EXPECT_EQ(gr_screen.base_w, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.base_h, c.base_h) << c.label;
		EXPECT_EQ(gr_screen.base_zoomed_w, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.saved_geometry.base_w, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.saved_geometry.center_offset_x, c.center_offset_x) << c.label;
		expect_factors(c.factors, c.label);
		EXPECT_EQ(zoomed_menu_offset_x, menu_offset_x) << c.label;
		EXPECT_EQ(zoomed_menu_offset_y, menu_offset_y) << c.label;
	}
}

TEST_F(ScreenMetrics, GeometryResetsTheClipToTheWholeOutput)
{
	gr_screen.offset_x = 30;
	gr_screen.clip_left = 5;
	setup(1920, 1080, 16.0f / 9.0f);

	EXPECT_EQ(gr_screen.offset_x, 0);
	EXPECT_EQ(gr_screen.clip_left, 0);
	EXPECT_EQ(gr_screen.clip_right, 1919);
	EXPECT_EQ(gr_screen.clip_bottom, 1079);
	EXPECT_EQ(gr_screen.clip_width, 1920);
	EXPECT_EQ(gr_screen.clip_height, 1080);
	EXPECT_FLOAT_EQ(gr_screen.clip_center_x, 959.5f);
	EXPECT_FLOAT_EQ(gr_screen.clip_center_y, 539.5f);
	EXPECT_FLOAT_EQ(gr_screen.clip_aspect, 1920.0f / 1080.0f);
	// In base units: 1919 / 1.875 = 1023.47 and 1079 / 1.40625 = 767.29.
	EXPECT_EQ(gr_screen.clip_width_unscaled, 1024);
	EXPECT_EQ(gr_screen.clip_height_unscaled, 768);
	EXPECT_EQ(gr_screen.clip_right_unscaled, 1023);
	EXPECT_EQ(gr_screen.clip_bottom_unscaled, 767);
}

TEST_F(ScreenMetrics, ResizeByMode)
{
	setup(5760, 1080, 1.6f);
	// Distinct from the menu offsets, so that the zoomed mode shows which ones it takes.
	zoomed_menu_offset_x = 1000.0f;
	zoomed_menu_offset_y = 50.0f;

	const struct {
		int mode;
		int x, y, w, h;
	} cases[] = {
		{GR_RESIZE_FULL, 563, 141, 56, 14},
		{GR_RESIZE_FULL_CENTER, 2185, 141, 17, 14},
		{GR_RESIZE_MENU, 2301, 141, 14, 14},
		{GR_RESIZE_MENU_ZOOMED, 1141, 191, 14, 14},
		{GR_RESIZE_MENU_NO_OFFSET, 141, 141, 14, 14},
		// No caller passes another mode; every value becomes 0.
		{9, 0, 0, 0, 0},
	};
	for (const auto& c : cases) {
		int x = 100;
		int y = 100;
		int w = 10;
		int h = 10;
		EXPECT_TRUE(gr_resize_screen_pos(&x, &y, &w, &h, c.mode)) << c.mode;
		EXPECT_EQ(x, c.x) << c.mode;
		EXPECT_EQ(y, c.y) << c.mode;
		EXPECT_EQ(w, c.w) << c.mode;
		EXPECT_EQ(h, c.h) << c.mode;

		float fx = 100.0f;
		float fh = 10.0f;
		EXPECT_TRUE(gr_resize_screen_pos_float(&fx, nullptr, nullptr, &fh, c.mode)) << c.mode;
		EXPECT_NEAR(fx, static_cast<float>(c.x), 0.5f) << c.mode;
		EXPECT_NEAR(fh, static_cast<float>(c.h), 0.5f) << c.mode;
	}

	// Float results keep their fraction; absent values are skipped.
	float fx = 100.0f;
	float fw = 10.0f;
	EXPECT_TRUE(gr_resize_screen_pos_float(&fx, nullptr, &fw, nullptr, GR_RESIZE_MENU));
	EXPECT_FLOAT_EQ(fx, 2300.625f);
	EXPECT_FLOAT_EQ(fw, 14.0625f);
	int y = 100;
	EXPECT_TRUE(gr_resize_screen_pos(nullptr, &y, nullptr, nullptr, GR_RESIZE_FULL));
	EXPECT_EQ(y, 141);
}

// Rounding goes half away from zero, for negative coordinates too.
TEST_F(ScreenMetrics, ResizeRoundsHalfAwayFromZero)
{
	gr_screen.nonstandard_size = true;
	const struct {
		int value;
		float scale;
		int result;
	} cases[] = {
		{1, 1.5f, 2},
		{-1, 1.5f, -2},
		{3, 0.5f, 2},
		{-3, 0.5f, -2},
		{1, 1.25f, 1},
		{-1, 1.25f, -1},
		{-5, 0.3f, -2},
	};
	for (const auto& c : cases) {
		full_scale_x = c.scale;
		int x = c.value;
		gr_resize_screen_pos(&x, nullptr, nullptr, nullptr, GR_RESIZE_FULL);
		EXPECT_EQ(x, c.result) << c.value << " * " << c.scale;
	}
}

// Coordinates are mapped only for a custom-size output or while drawing into a render target.
TEST_F(ScreenMetrics, WhenResizingApplies)
{
	const struct {
		const char* label;
		int w, h;
		bool editor;
		int render_target;
		int mode;
		bool applies;
	} cases[] = {
		{"1920x1080, FULL", 1920, 1080, false, -1, GR_RESIZE_FULL, true},
		{"1920x1080, NONE", 1920, 1080, false, -1, GR_RESIZE_NONE, false},
		{"1024x768", 1024, 768, false, -1, GR_RESIZE_FULL, false},
		{"1024x768 into a render target", 1024, 768, false, 7, GR_RESIZE_FULL, true},
		{"editor", 1920, 1080, true, -1, GR_RESIZE_MENU, false},
		{"editor into a render target", 1920, 1080, true, 7, GR_RESIZE_MENU, true},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> editor(Mivrel_running, c.editor);
		setup(c.w, c.h, static_cast<float>(c.w) / static_cast<float>(c.h));
		gr_screen.current_render_target = c.render_target;

		int x = 10;
		int y = 10;
		int w = 10;
		int h = 10;
		float fx = 10.0f;
		float fw = 10.0f;
		EXPECT_EQ(gr_resize_screen_pos(&x, &y, &w, &h, c.mode), c.applies) << c.label;
		EXPECT_EQ(gr_resize_screen_pos_float(&fx, nullptr, &fw, nullptr, c.mode), c.applies) << c.label;
		if (!c.applies) {
			EXPECT_EQ(x, 10) << c.label;
			EXPECT_EQ(w, 10) << c.label;
			EXPECT_EQ(fx, 10.0f) << c.label;
		}
		x = 10;
		fx = 10.0f;
		EXPECT_EQ(gr_restore_base_pos(&x, nullptr, nullptr, nullptr, c.mode), c.applies) << c.label;
		EXPECT_EQ(gr_restore_base_pos_float(&fx, nullptr, nullptr, nullptr, c.mode), c.applies) << c.label;
		if (!c.applies) {
			EXPECT_EQ(x, 10) << c.label;
			EXPECT_EQ(fx, 10.0f) << c.label;
		}
	}
}

TEST_F(ScreenMetrics, RestoreBaseByMode)
{
	setup(5760, 1080, 1.6f);
	zoomed_menu_offset_x = 1000.0f;
	zoomed_menu_offset_y = 50.0f;

	const struct {
		int mode;
		float x, y, w, h;
		int ix, iy;
	} cases[] = {
		{GR_RESIZE_FULL, 408.8889f, 142.2222f, 17.7778f, 71.1111f, 409, 142},
		{GR_RESIZE_FULL_CENTER, 168.2963f, 142.2222f, 59.2593f, 71.1111f, 168, 142},
		{GR_RESIZE_MENU, 99.5556f, 142.2222f, 71.1111f, 71.1111f, 100, 142},
		{GR_RESIZE_MENU_ZOOMED, 924.4444f, 106.6667f, 71.1111f, 71.1111f, 924, 107},
		{GR_RESIZE_MENU_NO_OFFSET, 1635.5556f, 142.2222f, 71.1111f, 71.1111f, 1636, 142},
	};
	for (const auto& c : cases) {
		float x = 2300.0f;
		float y = 200.0f;
		float w = 100.0f;
		float h = 100.0f;
		EXPECT_TRUE(gr_restore_base_pos_float(&x, &y, &w, &h, c.mode)) << c.mode;
		EXPECT_NEAR(x, c.x, 1e-3) << c.mode;
		EXPECT_NEAR(y, c.y, 1e-3) << c.mode;
		EXPECT_NEAR(w, c.w, 1e-3) << c.mode;
		EXPECT_NEAR(h, c.h, 1e-3) << c.mode;

		// The integer form rounds x and y and leaves the sizes alone.
		int ix = 2300;
		int iy = 200;
		int iw = 7;
		int ih = 9;
		EXPECT_TRUE(gr_restore_base_pos(&ix, &iy, &iw, &ih, c.mode)) << c.mode;
		EXPECT_EQ(ix, c.ix) << c.mode;
		EXPECT_EQ(iy, c.iy) << c.mode;
		EXPECT_EQ(iw, 7) << c.mode;
		EXPECT_EQ(ih, 9) << c.mode;
	}

	// Left of the menu area: a negative base coordinate, rounded away from zero.
	int x = 2000;
	EXPECT_TRUE(gr_restore_base_pos(&x, nullptr, nullptr, nullptr, GR_RESIZE_MENU));
	EXPECT_EQ(x, -114);
}

TEST_F(ScreenMetrics, ReverseUndoesForward)
{
	setup(1920, 1080, 16.0f / 9.0f);
	for (int mode = GR_RESIZE_FULL; mode <= GR_RESIZE_MENU_NO_OFFSET; ++mode) {
		float x = 123.25f;
		float y = -40.5f;
		float w = 17.0f;
		float h = 3.75f;
		gr_resize_screen_pos_float(&x, &y, &w, &h, mode);
		gr_restore_base_pos_float(&x, &y, &w, &h, mode);
		EXPECT_NEAR(x, 123.25f, 1e-3) << mode;
		EXPECT_NEAR(y, -40.5f, 1e-3) << mode;
		EXPECT_NEAR(w, 17.0f, 1e-4) << mode;
		EXPECT_NEAR(h, 3.75f, 1e-4) << mode;

		int ix = 1000;
		int iy = 700;
		gr_resize_screen_pos(&ix, &iy, nullptr, nullptr, mode);
		gr_restore_base_pos(&ix, &iy, nullptr, nullptr, mode);
		EXPECT_EQ(ix, 1000) << mode;
		EXPECT_EQ(iy, 700) << mode;
	}
}

TEST_F(ScreenMetrics, NewScreenSize)
{
	const struct {
		const char* label;
		bool editor;
		int base_w, base_h, clip_right_unscaled;
	} cases[] = {
		// Custom size: the base size follows from the factors of the start-up (1.875, 1.40625).
		{"game", false, 683, 512, 682},
		{"editor", true, 1280, 720, 1279},
	};
	for (const auto& c : cases) {
		test::ScopedValue<bool> editor(Mivrel_running, c.editor);
		setup(1920, 1080, 16.0f / 9.0f);
		gr_screen.offset_x = 12;

		gr_set_screen_size(1280, 720);

		EXPECT_EQ(gr_screen.max_w, 1280) << c.label;
		EXPECT_EQ(gr_screen.max_h, 720) << c.label;
		EXPECT_EQ(gr_screen.center_w, 1280) << c.label;
		EXPECT_EQ(gr_screen.saved_geometry.max_w, 1280) << c.label;
		EXPECT_EQ(gr_screen.saved_geometry.center_h, 720) << c.label;
		EXPECT_EQ(gr_screen.offset_x, 0) << c.label;
		EXPECT_EQ(gr_screen.clip_right, 1279) << c.label;
		EXPECT_EQ(gr_screen.clip_bottom, 719) << c.label;
		EXPECT_EQ(gr_screen.clip_width, 1280) << c.label;
		EXPECT_FLOAT_EQ(gr_screen.clip_aspect, 1280.0f / 720.0f) << c.label;
		EXPECT_EQ(gr_screen.base_w, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.base_h, c.base_h) << c.label;
		EXPECT_EQ(gr_screen.base_zoomed_w, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.clip_width_unscaled, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.clip_right_unscaled, c.clip_right_unscaled) << c.label;
		EXPECT_EQ(gr_screen.saved_geometry.base_w, c.base_w) << c.label;
		EXPECT_EQ(gr_screen.saved_geometry.base_zoomed_h, c.base_h) << c.label;
	}
}

TEST_F(ScreenMetrics, ScreenScales)
{
	const struct {
		const char* label;
		int w, h, zoom_w, zoom_h;
		bool force_stretch;
		Factors factors;
		float zoomed_offset_x, zoomed_offset_y;
		int base_zoomed_w, base_zoomed_h;
	} cases[] = {
		{"1024x768", 1024, 768, -1, -1, false, {1.875f, 1.40625f, 1.875f, 1.40625f, 1.40625f, 1.40625f, 240.0f, 0.0f},
			240.0f, 0.0f, 1024, 768},
		{"1024x768 stretched", 1024, 768, -1, -1, true,
			{1.875f, 1.40625f, 1.875f, 1.40625f, 1.875f, 1.40625f, 0.0f, 0.0f}, 0.0f, 0.0f, 1024, 768},
		// Zoomed to 800x600: the menu overflows vertically, so the zoomed offset falls back to the
		// centre's and the zoomed height shrinks to what shows (768 - trunc(151.2 * 2 / 1.8), the
		// quotient just below 168 in floats).
		{"1024x768 zoomed to 800x600", 1024, 768, 800, 600, false,
			{1.875f, 1.40625f, 1.875f, 1.40625f, 1.8f, 1.8f, 38.4f, -151.2f}, 38.4f, 0.0f, 1024, 601},
		// Stretching takes the centre factor on the axis whose centre offset is below the menu's.
		{"1024x768 zoomed to 800x600, stretched", 1024, 768, 800, 600, true,
			{1.875f, 1.40625f, 1.875f, 1.40625f, 1.875f, 1.8f, 0.0f, -151.2f}, 0.0f, 0.0f, 1024, 601},
	};
	for (const auto& c : cases) {
		setup(1920, 1080, 16.0f / 9.0f);
		gr_set_screen_scale(c.w, c.h, c.zoom_w, c.zoom_h, 1920, 1080, 1920, 1080, c.force_stretch);

		expect_factors(c.factors, c.label);
		EXPECT_NEAR(zoomed_menu_offset_x, c.zoomed_offset_x, 1e-3) << c.label;
		EXPECT_NEAR(zoomed_menu_offset_y, c.zoomed_offset_y, 1e-3) << c.label;
		EXPECT_TRUE(gr_screen.nonstandard_size) << c.label;
		EXPECT_EQ(gr_screen.base_w, c.w) << c.label;
		EXPECT_EQ(gr_screen.base_h, c.h) << c.label;
		EXPECT_EQ(gr_screen.base_zoomed_w, c.base_zoomed_w) << c.label;
		EXPECT_EQ(gr_screen.base_zoomed_h, c.base_zoomed_h) << c.label;
	}

	// A scale equal to the output is no custom size.
	gr_set_screen_scale(1920, 1080);
	EXPECT_FALSE(gr_screen.nonstandard_size);
	EXPECT_FLOAT_EQ(full_scale_x, 1.0f);
}

TEST_F(ScreenMetrics, ResetScreenScaleRestoresTheStartUpFactors)
{
	setup(1920, 1080, 16.0f / 9.0f);
	gr_set_screen_scale(1920, 1080, 800, 600);
	ASSERT_FALSE(gr_screen.nonstandard_size);

	gr_reset_screen_scale();

	expect_factors({1.875f, 1.40625f, 1.875f, 1.40625f, 1.40625f, 1.40625f, 240.0f, 0.0f}, "reset");
	EXPECT_FLOAT_EQ(zoomed_menu_offset_x, 240.0f);
	EXPECT_TRUE(gr_screen.nonstandard_size);
	EXPECT_EQ(gr_screen.base_w, 1024);
	EXPECT_EQ(gr_screen.base_h, 768);
	EXPECT_EQ(gr_screen.base_zoomed_h, 768);

	// The low-resolution class goes back to 640x480.
	setup(800, 600, 4.0f / 3.0f);
	gr_set_screen_scale(400, 300);
	gr_reset_screen_scale();
	EXPECT_EQ(gr_screen.base_w, 640);
	EXPECT_EQ(gr_screen.base_zoomed_h, 480);
}

// A render target keeps its own size fields; only the factors change.
TEST_F(ScreenMetrics, ScalesWhileDrawingIntoARenderTarget)
{
	setup(1920, 1080, 16.0f / 9.0f);
	gr_screen.current_render_target = 7;
	gr_set_screen_scale(640, 480, -1, -1, 512, 512, 512, 512);
	EXPECT_FLOAT_EQ(full_scale_x, 0.8f);
	EXPECT_FLOAT_EQ(full_scale_y, 512.0f / 480.0f);
	EXPECT_EQ(gr_screen.base_w, 1024);
	EXPECT_EQ(gr_screen.base_h, 768);

	gr_screen.base_w = 555;
	gr_reset_screen_scale();
	EXPECT_FLOAT_EQ(full_scale_x, 1.875f);
	EXPECT_EQ(gr_screen.base_w, 555);
}

TEST_F(ScreenMetrics, WindowAndRenderCoordinates)
{
	test::ScopedValue<bool> set(window_res_set, false);
	test::ScopedValue<ushort> width(window_res_width, 0);
	test::ScopedValue<ushort> height(window_res_height, 0);
	gr_screen.max_w = 2000;
	gr_screen.max_h = 1000;

	float x = 10.0f;
	float y = 20.0f;
	gr_window_to_render_coords(&x, &y);
	gr_render_to_window_coords(&x, &y);
	EXPECT_EQ(x, 10.0f);
	EXPECT_EQ(y, 20.0f);

	gr_set_window_res(1000, 250);
	EXPECT_TRUE(window_res_set);
	gr_window_to_render_coords(&x, &y);
	EXPECT_FLOAT_EQ(x, 20.0f);
	EXPECT_FLOAT_EQ(y, 80.0f);
	gr_render_to_window_coords(&x, &y);
	EXPECT_FLOAT_EQ(x, 10.0f);
	EXPECT_FLOAT_EQ(y, 20.0f);
}

TEST(ScreenMetricsHiRes, Threshold)
{
	EXPECT_TRUE(gr_is_hi_res(1024, 600));
	EXPECT_TRUE(gr_is_hi_res(1920, 1080));
	EXPECT_FALSE(gr_is_hi_res(1023, 768));
	EXPECT_FALSE(gr_is_hi_res(1024, 599));
}

} // namespace
