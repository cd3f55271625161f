// Colours: the two initialisers, the current colour of the engine and of the scripting context, and
// the pixel formats.

#include "graphics/2d.h"
#include "scripting/api/libs/graphics.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

struct Rgba {
	int red;
	int green;
	int blue;
	int alpha;
};

Rgba rgba(const color& c)
{
	return {c.red, c.green, c.blue, c.alpha};
}

bool operator==(const Rgba& a, const Rgba& b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool operator!=(const Rgba& a, const Rgba& b)
{
	return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
	return out << "(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

TEST(GraphicsColor, InitialisersClampAndMarkTheRecord)
{
	const struct {
		Rgba given;
		Rgba opaque;
		Rgba translucent;
	} cases[] = {
		{{300, -5, 128, 999}, {255, 0, 128, 255}, {255, 0, 128, 255}},
		{{10, 20, 30, -1}, {10, 20, 30, 255}, {10, 20, 30, 0}},
		{{0, 255, 256, 255}, {0, 255, 255, 255}, {0, 255, 255, 255}},
	};
	for (const auto& c : cases) {
		color opaque;
		opaque.palette_value = 9;
		gr_init_color(&opaque, c.given.red, c.given.green, c.given.blue);
		EXPECT_EQ(rgba(opaque), c.opaque);
		EXPECT_EQ(opaque.is_alpha_color, 0);
		EXPECT_EQ(opaque.alpha_color_index, -1);
		EXPECT_EQ(opaque.magic, 0xAC01u);
		EXPECT_EQ(opaque.blend_type, AC_TYPE_NONE);
		EXPECT_EQ(opaque.palette_value, 0);

		color translucent;
		translucent.palette_value = 9;
		gr_init_alpha_color(&translucent, c.given.red, c.given.green, c.given.blue, c.given.alpha, 2);
		EXPECT_EQ(rgba(translucent), c.translucent);
		EXPECT_EQ(translucent.is_alpha_color, 1);
		EXPECT_EQ(translucent.alpha_color_index, -1);
		EXPECT_EQ(translucent.magic, 0xAC01u);
		EXPECT_EQ(translucent.blend_type, 2);
		EXPECT_EQ(translucent.palette_value, 0);
	}
}

// A component outside 0..255 is a programming error; when the run carries on, it is clamped.
TEST(GraphicsColor, SetColorAssertsItsRange)
{
	test::ScopedScreen saved;
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);

	gr_set_color(10, 20, 30);
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(rgba(gr_screen.current_color), (Rgba{10, 20, 30, 255}));

	gr_set_color(0, 256, -1);
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_NE(presenter->boxes[0].message.find("(g >= 0) && (g < 256)"), std::string::npos);
	EXPECT_NE(presenter->boxes[1].message.find("(b >= 0) && (b < 256)"), std::string::npos);
	EXPECT_EQ(rgba(gr_screen.current_color), (Rgba{0, 255, 0, 255}));
	EXPECT_EQ(gr_screen.current_color.magic, 0xAC01u);
}

// The record goes whole into the engine's current colour, or into the scripting context's while a
// script draws in its own context.
TEST(GraphicsColor, SetColorRecordFollowsTheDrawingContext)
{
	const struct {
		bool drawing;
		bool engine_context;
		bool to_script;
	} cases[] = {
		{false, false, false},
		{false, true, false},
		{true, true, false},
		{true, false, true},
	};
	color given;
	gr_init_alpha_color(&given, 1, 2, 3, 4, 2);
	given.palette_value = 7;

	for (const auto& c : cases) {
		test::ScopedScreen saved;
		test::ScopedValue<bool> drawing(lua_graphics_drawing, c.drawing);
		test::ScopedValue<bool> engine(lua_graphics_engine_context, c.engine_context);
		test::ScopedValue<color> script_color(lua_graphics_color, color());
		gr_init_color(&gr_screen.current_color, 200, 200, 200);

		gr_set_color_record(&given);

		const color& target = c.to_script ? lua_graphics_color : gr_screen.current_color;
		const color& other = c.to_script ? gr_screen.current_color : lua_graphics_color;
		EXPECT_EQ(rgba(target), (Rgba{1, 2, 3, 4})) << c.drawing << c.engine_context;
		EXPECT_EQ(target.blend_type, 2);
		EXPECT_EQ(target.is_alpha_color, 1);
		EXPECT_EQ(target.palette_value, 7);
		EXPECT_NE(rgba(other), (Rgba{1, 2, 3, 4})) << c.drawing << c.engine_context;
	}
}

std::string channel_text(const pixel_channel& c)
{
	char text[64];
	snprintf(text, sizeof(text), "%d, %d, %d, 0x%X", c.bits, c.shift, c.scale, static_cast<unsigned>(c.mask));
	return text;
}

TEST(GraphicsPixelFormats, ScreenAndTextureLayouts)
{
	const struct {
		int bpp;
		const pixel_format& format;
		const char* red;
		const char* green;
		const char* blue;
		const char* alpha;
	} cases[] = {
		{16, Gr_screen_format, "5, 11, 8, 0xF800", "6, 5, 4, 0x7E0", "5, 0, 8, 0x1F", "1, 2, 3, 0x4"},
		{32, Gr_screen_format, "8, 16, 1, 0xFF0000", "8, 8, 1, 0xFF00", "8, 0, 1, 0xFF", "8, 24, 1, 0xFF000000"},
		{16, Gr_texture_format, "5, 10, 8, 0x7C00", "5, 5, 8, 0x3E0", "5, 0, 8, 0x1F", "1, 15, 255, 0x8000"},
		{32, Gr_texture_format, "5, 10, 8, 0x7C00", "5, 5, 8, 0x3E0", "5, 0, 8, 0x1F", "1, 15, 255, 0x8000"},
		{32, Gr_alpha_texture_format, "4, 8, 17, 0xF00", "4, 4, 17, 0xF0", "4, 0, 17, 0xF", "4, 12, 17, 0xF000"},
	};
	for (const auto& c : cases) {
		// 16 bits have no alpha channel: the screen keeps whatever it had.
		Gr_screen_format.alpha = {1, 2, 3, 4};
		gr_set_pixel_formats(c.bpp);
		EXPECT_EQ(channel_text(c.format.red), c.red) << c.bpp;
		EXPECT_EQ(channel_text(c.format.green), c.green) << c.bpp;
		EXPECT_EQ(channel_text(c.format.blue), c.blue) << c.bpp;
		EXPECT_EQ(channel_text(c.format.alpha), c.alpha) << c.bpp;
	}
	gr_set_pixel_formats(32);
}

TEST(GraphicsPixelFormats, AnyOtherDepthLeavesTheScreenFormat)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	gr_set_pixel_formats(16);
	Gr_texture_format = pixel_format();

	gr_set_pixel_formats(24);

	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Invalid bits-per-pixel value 24!"), std::string::npos);
	EXPECT_EQ(channel_text(Gr_screen_format.green), "6, 5, 4, 0x7E0");
	EXPECT_EQ(channel_text(Gr_texture_format.alpha), "1, 15, 255, 0x8000");
	gr_set_pixel_formats(32);
}

} // namespace
