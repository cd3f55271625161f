// String drawing: bitmap glyph quads with kerning, line breaks, tabs, clipping, batching and the
// resize modes; TrueType text through the path renderer with special characters from its bitmap
// font; outlined text; and the formatted-drawing helpers.

#include "graphics/software/font_fixture.h"

#include "debugconsole/console.h"
#include "globalincs/systemvars.h"
#include "graphics/material.h"
#include "graphics/render.h"
#include "options/OptionRegistry.h"
#include "util/scoped_value.h"

#include <jansson.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

using font::FontManager;

struct Glyph {
	float x1, y1, x2, y2;
	float u1, v1, u2, v2;
};

struct TextDraw {
	int count = 0;
	int texture = -1;
	int texture_type = -1;
	int blend = -1;
	std::array<float, 4> color{};
	std::vector<std::pair<int, size_t>> components;
	size_t stride = 0;
	std::vector<float> floats;

	// The quads in drawing order, from the six vertices of each.
	std::vector<Glyph> glyphs() const
	{
		std::vector<Glyph> out;
		for (size_t q = 0; q + 24 <= floats.size(); q += 24) {
			const float* v = &floats[q];
			out.push_back({v[0], v[1], v[20], v[21], v[2], v[3], v[22], v[23]});
		}
		return out;
	}
};

class StringDraw : public test::FontTest {
  protected:
	void SetUp() override
	{
		FontTest::SetUp();
		gr_screen.nonstandard_size = false;
		gr_screen.offset_x = gr_screen.offset_y = gr_screen.offset_x_unscaled = gr_screen.offset_y_unscaled = 0;
		gr_screen.clip_left = gr_screen.clip_top = gr_screen.clip_left_unscaled = gr_screen.clip_top_unscaled = 0;
		gr_screen.clip_right = gr_screen.clip_right_unscaled = 1023;
		gr_screen.clip_bottom = gr_screen.clip_bottom_unscaled = 767;
		gr_screen.clip_width = gr_screen.clip_width_unscaled = 1024;
		gr_screen.clip_height = gr_screen.clip_height_unscaled = 768;
		gr_init_alpha_color(&gr_screen.current_color, 10, 20, 30, 200);
		gr_immediate_buffer_handle = gr_buffer_handle::invalid();
		immediate_buffer_offset = immediate_buffer_size = 0;
		renderer().on_call = [this](const test::RecordedCall& call) { capture(call); };
	}

	void TearDown() override
	{
		renderer().on_call = nullptr;
		gr_immediate_buffer_handle = gr_buffer_handle::invalid();
		immediate_buffer_offset = immediate_buffer_size = 0;
		FontTest::TearDown();
	}

	// The small test font ('A' 5, 'B' 6, 'C' 7 wide spacings, height 4, 'A' kerns -2 before 'B'),
	// made current.
	font::CFNTFont* use_small_font()
	{
		write_font("small.kfn", test::small_font().bytes());
		EXPECT_EQ(init(), 0);
		auto loaded = FontManager::loadCFNTFont("small.kfn");
		if (loaded.first != nullptr) {
			loaded.first->updateMetrics();
			FontManager::setCurrentFontIndex(loaded.second);
		}
		renderer().clear_calls();
		return loaded.first;
	}

	font::NVGFont* use_dejavu()
	{
		write_dejavu("DejaVuSans.ttf");
		EXPECT_EQ(init(), 0);
		auto loaded = FontManager::loadNVGFontFromFile("DejaVuSans.ttf", 12.0f);
		if (loaded.first != nullptr) {
			loaded.first->updateMetrics();
			FontManager::setCurrentFontIndex(loaded.second);
		}
		renderer().clear_calls();
		return loaded.first;
	}

	std::vector<std::string> groups()
	{
		std::vector<std::string> out;
		for (const auto& call : renderer().calls_of("push_debug_group")) {
			out.push_back(call.args);
		}
		return out;
	}

	// Draw calls and the path renderer's flushes, by name, in order.
	std::vector<std::string> draw_order()
	{
		std::vector<std::string> out;
		for (const auto& call : renderer().calls) {
			if (call.name == "render_primitives" || call.name == "render_nanovg") {
				out.push_back(call.name);
			}
		}
		return out;
	}

	std::vector<TextDraw> draws;

  private:
	void capture(const test::RecordedCall& call)
	{
		if (call.name != "render_primitives") {
			return;
		}
		const auto* mat = static_cast<const material*>(call.pointers[0]);
		const auto* layout = static_cast<const vertex_layout*>(call.pointers[1]);
		TextDraw d;
		d.texture = mat->get_texture_map(TM_BASE);
		d.texture_type = mat->get_texture_type();
		d.blend = mat->get_blend_mode();
		d.color = mat->get_color();
		for (size_t i = 0; i < layout->get_num_vertex_components(); ++i) {
			d.components.emplace_back(layout->get_vertex_component(i)->format, layout->get_vertex_component(i)->offset);
		}
		d.stride = layout->get_vertex_stride();
		// Arguments: material, prim, layout, first, count, buffer, offset.
		int prim = 0;
		int first = 0;
		int buffer = 0;
		size_t offset = 0;
		sscanf(call.args.c_str(), "ptr, %d, ptr, %d, %d, %d, %zu", &prim, &first, &d.count, &buffer, &offset);
		EXPECT_EQ(prim, PRIM_TYPE_TRIS);
		const auto& contents = renderer().buffers.at(static_cast<size_t>(buffer)).contents;
		const size_t bytes = static_cast<size_t>(d.count) * 16;
		if (offset + bytes <= contents.size()) {
			d.floats.resize(bytes / sizeof(float));
			memcpy(d.floats.data(), contents.data() + offset, bytes);
		}
		draws.push_back(d);
	}
};

TEST_F(StringDraw, BitmapGlyphsAreQuadsFromTheAtlasInTheActiveColour)
{
	font::CFNTFont* f = use_small_font();
	ASSERT_NE(f, nullptr);
	const cfnt_font* data = f->getFontData();
	int bw = 0;
	int bh = 0;
	bm_get_info(data->bitmap, &bw, &bh);
	ASSERT_GT(bw, 0);

	gr_string(10.0f, 20.0f, "AB", GR_RESIZE_NONE);

	EXPECT_EQ(groups(), (std::vector<std::string>{"\"Render string\"", "\"Render CFNT string\"",
							"\"Add data to immediate buffer\""}));
	ASSERT_EQ(draws.size(), 1u);
	const TextDraw& d = draws[0];
	EXPECT_EQ(d.count, 12);
	EXPECT_EQ(d.texture, data->bitmap);
	EXPECT_EQ(d.texture_type, TEX_TYPE_AABITMAP);
	EXPECT_EQ(d.blend, ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	EXPECT_FLOAT_EQ(d.color[0], 10.0f / 255.0f);
	EXPECT_FLOAT_EQ(d.color[3], 200.0f / 255.0f);
	EXPECT_EQ(d.components, (std::vector<std::pair<int, size_t>>{{vertex_format::SCREEN_POS, 0},
								{vertex_format::TEX_COORD2, 8}}));
	EXPECT_EQ(d.stride, 16u);

	const auto g = d.glyphs();
	ASSERT_EQ(g.size(), 2u);
	// 'A' is 4 pixels wide; 'B' starts after A's spacing 5 kerned by -2.
	EXPECT_FLOAT_EQ(g[0].x1, 10.0f);
	EXPECT_FLOAT_EQ(g[0].y1, 20.0f);
	EXPECT_FLOAT_EQ(g[0].x2, 14.0f);
	EXPECT_FLOAT_EQ(g[0].y2, 24.0f);
	EXPECT_FLOAT_EQ(g[1].x1, 13.0f);
	EXPECT_FLOAT_EQ(g[1].x2, 18.0f);
	EXPECT_FLOAT_EQ(g[0].u1, static_cast<float>(data->atlas_u[0]) / static_cast<float>(bw));
	EXPECT_FLOAT_EQ(g[0].u2, static_cast<float>(data->atlas_u[0] + 4) / static_cast<float>(bw));
	EXPECT_FLOAT_EQ(g[1].u1, static_cast<float>(data->atlas_u[1]) / static_cast<float>(bw));
	EXPECT_FLOAT_EQ(g[1].v2, static_cast<float>(data->atlas_v[1] + 4) / static_cast<float>(bh));
	// The six vertices: top-left, bottom-left, top-right, bottom-left, top-right, bottom-right.
	const std::vector<float> first_quad(d.floats.begin(), d.floats.begin() + 24);
	const float ul = g[0].u1;
	const float ur = g[0].u2;
	const float vt = g[0].v1;
	const float vb = g[0].v2;
	EXPECT_EQ(first_quad, (std::vector<float>{10, 20, ul, vt, 10, 24, ul, vb, 14, 20, ur, vt, 10, 24, ul, vb, 14, 20,
							  ur, vt, 14, 24, ur, vb}));
	EXPECT_TRUE(renderer().open_debug_groups.empty());
}

TEST_F(StringDraw, PenMovesByLinesTabsKerningAndDefaultSpacing)
{
	font::CFNTFont* f = use_small_font();
	ASSERT_NE(f, nullptr);
	f->setTabWidth(9.0f);

	struct Case {
		const char* text;
		std::vector<std::pair<float, float>> corners; // top-left of each drawn glyph
	};
	const Case cases[] = {
		{"A\nB", {{0, 0}, {0, 4}}},          // a newline returns to the start and moves down one height
		{"\tA", {{9, 0}}},                   // a tab advances by the tab width
		{"A?B", {{0, 0}, {8, 0}}},           // no glyph: default spacing 3, nothing drawn
		{"BA", {{0, 0}, {6, 0}}},            // the pair 'A','B' does not kern 'B','A'
		{"AC", {{0, 0}, {5, 0}}},            // 'A' kerns only before 'B'
		{"A\nAB", {{0, 0}, {0, 4}, {3, 4}}}, // kerning on the next line too
	};
	for (const auto& c : cases) {
		draws.clear();
		gr_string(0.0f, 0.0f, c.text, GR_RESIZE_NONE);
		std::vector<std::pair<float, float>> corners;
		for (const auto& d : draws) {
			for (const auto& g : d.glyphs()) {
				corners.emplace_back(g.x1, g.y1);
			}
		}
		EXPECT_EQ(corners, c.corners) << c.text;
	}
}

TEST_F(StringDraw, LengthLimitsTheTextAndKerningStopsAtItsEnd)
{
	ASSERT_NE(use_small_font(), nullptr);
	gr_string(0.0f, 0.0f, "ABC", GR_RESIZE_NONE, 1.0f, 1);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].count, 6);

	draws.clear();
	gr_string(0.0f, 0.0f, "AB\0AB", GR_RESIZE_NONE, 1.0f, 5);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].count, 12) << "a length past the NUL ends at the NUL";
}

TEST_F(StringDraw, FiftyOneGlyphsTakeTwoDraws)
{
	ASSERT_NE(use_small_font(), nullptr);
	const std::string text(51, 'C');
	gr_string(0.0f, 0.0f, text.c_str(), GR_RESIZE_NONE);
	ASSERT_EQ(draws.size(), 2u);
	EXPECT_EQ(draws[0].count, 300);
	EXPECT_EQ(draws[1].count, 6);
	EXPECT_FLOAT_EQ(draws[1].glyphs()[0].x1, 50.0f * 7.0f);
}

TEST_F(StringDraw, GlyphsOutsideTheClipAreaAreNotEmitted)
{
	ASSERT_NE(use_small_font(), nullptr);
	gr_screen.clip_left = 10;
	gr_screen.clip_right = 20;
	gr_screen.clip_top = 5;
	gr_screen.clip_bottom = 10;
	gr_screen.offset_x = 100;
	gr_screen.offset_y = 50;

	// Pen positions 0, 7, 14, 21 in clip coordinates: the first (0 + 6 < 10) and the last (21 > 20)
	// are outside. Drawn corners are moved by the clip origin.
	gr_string(0.0f, 5.0f, "CCCC", GR_RESIZE_NONE);
	ASSERT_EQ(draws.size(), 1u);
	const auto g = draws[0].glyphs();
	ASSERT_EQ(g.size(), 2u);
	EXPECT_FLOAT_EQ(g[0].x1, 107.0f);
	EXPECT_FLOAT_EQ(g[1].x1, 114.0f);
	EXPECT_FLOAT_EQ(g[0].y1, 55.0f);

	// The glyphs are 4 high and the clip area spans rows 5 to 10.
	const std::pair<float, bool> rows[] = {{11.0f, false}, {10.0f, true}, {1.0f, true}, {0.0f, false}};
	for (const auto& row : rows) {
		draws.clear();
		gr_string(7.0f, row.first, "C", GR_RESIZE_NONE);
		EXPECT_EQ(!draws.empty(), row.second) << "y " << row.first;
	}
}

TEST_F(StringDraw, ResizedTextUsesTheUnscaledClipAndScalesTheCorners)
{
	ASSERT_NE(use_small_font(), nullptr);
	gr_screen.nonstandard_size = true;
	test::ScopedValue<float> sx(full_scale_x, 2.0f);
	test::ScopedValue<float> sy(full_scale_y, 3.0f);
	gr_screen.clip_right_unscaled = 511;
	gr_screen.clip_bottom_unscaled = 255;

	gr_string(10.0f, 10.0f, "A", GR_RESIZE_FULL);
	ASSERT_EQ(draws.size(), 1u);
	const Glyph g = draws[0].glyphs()[0];
	EXPECT_FLOAT_EQ(g.x1, 20.0f);
	EXPECT_FLOAT_EQ(g.y1, 30.0f);
	EXPECT_FLOAT_EQ(g.x2, 28.0f);
	EXPECT_FLOAT_EQ(g.y2, 42.0f);

	draws.clear();
	gr_string(600.0f, 10.0f, "A", GR_RESIZE_FULL);
	EXPECT_TRUE(draws.empty()) << "600 lies past the unscaled right edge 511";
	gr_string(600.0f, 10.0f, "A", GR_RESIZE_NONE);
	EXPECT_EQ(draws.size(), 1u) << "in pixels the scaled edge 1023 applies";
}

TEST_F(StringDraw, TheEditorNeverScalesText)
{
	font::CFNTFont* f = use_small_font();
	ASSERT_NE(f, nullptr);
	f->setScaleBehavior(true);
	f->setAutoScaleBehavior(true);
	auto& registry = options::OptionRegistry::instance();
	registry.setPendingChange("Game.FontScaleFactor", json_real(2.0));

	const auto width_of_a = [this](float scale) {
		draws.clear();
		gr_string(0.0f, 0.0f, "A", GR_RESIZE_NONE, scale);
		const Glyph g = draws.at(0).glyphs().at(0);
		return g.x2 - g.x1;
	};
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		EXPECT_FLOAT_EQ(width_of_a(1.0f), 4.0f);
		EXPECT_FLOAT_EQ(width_of_a(2.0f), 8.0f) << "the caller's scale still applies";
	}
	{
		test::ScopedValue<bool> game(Mivrel_running, false);
		// Option factor 2, then the size that follows the screen: round(768 * 4 / 1080) / 4 = 3 / 4.
		EXPECT_FLOAT_EQ(width_of_a(1.0f), 4.0f * 2.0f * 0.75f);
	}
	registry.discardChanges();
}

TEST_F(StringDraw, NothingIsDrawnWithoutAFontTextOrRenderer)
{
	ASSERT_NE(use_small_font(), nullptr);
	gr_string(0.0f, 0.0f, "", GR_RESIZE_NONE);
	EXPECT_TRUE(draws.empty());

	gr_string(0.0f, 0.0f, nullptr, GR_RESIZE_NONE);
	EXPECT_TRUE(draws.empty());
	EXPECT_TRUE(box_has("NULL pointer passed to gr_string!"));

	gr_screen.mode = GraphicsAPI::Stub;
	renderer().clear_calls();
	gr_string(0.0f, 0.0f, "A", GR_RESIZE_NONE);
	EXPECT_TRUE(renderer().calls.empty()) << "the stub draws nothing, not even a debug group";
	gr_screen.mode = GraphicsAPI::OpenGL;

	FontManager::reset();
	gr_string(0.0f, 0.0f, "A", GR_RESIZE_NONE);
	EXPECT_TRUE(draws.empty());
}

class OddFont : public font::HCFont {
  public:
	font::FontType getKind() const override { return static_cast<font::FontType>(7); }
	float getBaseHeight() const override { return 10.0f; }
	void measureString(const char*, int, int, float*, float*, float) const override {}
};

TEST_F(StringDraw, AnUnknownFontKindIsReported)
{
	ASSERT_EQ(init(), 0);
	auto odd = std::make_unique<OddFont>();
	odd->setName("odd");
	FontManager::setCurrentFontIndex(FontManager::addFont(std::move(odd)));
	gr_string(0.0f, 0.0f, "A", GR_RESIZE_NONE);
	EXPECT_TRUE(box_has("Invalid type enumeration for font \"odd\". Get a coder!"));
	EXPECT_TRUE(draws.empty());
}

TEST_F(StringDraw, TrueTypeTextGoesThroughThePathRendererInOnePass)
{
	ASSERT_NE(use_dejavu(), nullptr);
	gr_string(5.0f, 6.0f, "Hello", GR_RESIZE_NONE);
	const auto g = groups();
	ASSERT_GE(g.size(), 2u);
	EXPECT_EQ(g[0], "\"Render string\"");
	EXPECT_EQ(g[1], "\"Render TTF string\"");
	EXPECT_EQ(std::count(g.begin(), g.end(), "\"Render CFNT string\""), 0);
	EXPECT_EQ(draw_order(), (std::vector<std::string>{"render_nanovg"}));
	EXPECT_TRUE(renderer().open_debug_groups.empty());
}

TEST_F(StringDraw, TrueTypeSpecialCharactersComeFromTheBitmapFontAfterTheText)
{
	write_font("special.kfn", [] {
		test::Kfn k;
		k.first_char = 0x80;
		k.height = 6;
		k.glyphs = {test::KfnGlyph{9, 8}};
		return k.bytes();
	}());
	font::NVGFont* f = use_dejavu();
	ASSERT_NE(f, nullptr);
	cfnt_font* special = FontManager::loadCFNTFontData("special.kfn");
	ASSERT_NE(special, nullptr);
	f->setSpecialCharacterFont(special);
	renderer().clear_calls();

	gr_string(100.0f, 50.0f, "A\x80" "B", GR_RESIZE_NONE);
	// Each TrueType run is one fill of the path renderer; the bitmap glyph comes after all of them.
	EXPECT_EQ(draw_order(), (std::vector<std::string>{"render_nanovg", "render_nanovg", "render_primitives"}));
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].texture, special->bitmap);
	const Glyph g = draws[0].glyphs().at(0);
	float a_width = 0.0f;
	graphics::paths::PathRenderer* path = graphics::paths::PathRenderer::instance();
	path->saveState();
	path->resetState();
	path->setFont(f->getHandle());
	path->setFontSize(f->getSize());
	a_width = path->measureText(0.0f, 0.0f, "A");
	path->restoreState();
	EXPECT_NEAR(g.x1, 100.0f + a_width, 0.01f);
	EXPECT_NEAR(g.y1, 50.0f + f->getAscender() - 6.0f + f->getTopOffset(), 0.01f);
	EXPECT_FLOAT_EQ(g.x2 - g.x1, 8.0f) << "special glyphs keep their bitmap size";
}

TEST_F(StringDraw, OutlinedTextDrawsTwentyFourBlackCopiesThenWhite)
{
	ASSERT_NE(use_small_font(), nullptr);
	gr_screen.nonstandard_size = false;
	gr_string_outlined(50, 60, "A");
	ASSERT_EQ(draws.size(), 25u);
	std::vector<std::pair<float, float>> offsets;
	for (size_t i = 0; i < 24; ++i) {
		EXPECT_EQ(draws[i].color[0], 0.0f);
		EXPECT_EQ(draws[i].color[3], 1.0f);
		const Glyph g = draws[i].glyphs().at(0);
		offsets.emplace_back(g.x1 - 50.0f, g.y1 - 60.0f);
	}
	std::sort(offsets.begin(), offsets.end());
	EXPECT_EQ(std::unique(offsets.begin(), offsets.end()), offsets.end());
	EXPECT_EQ(offsets.front(), std::make_pair(-2.0f, -2.0f));
	EXPECT_EQ(offsets.back(), std::make_pair(2.0f, 2.0f));
	EXPECT_EQ(std::count(offsets.begin(), offsets.end(), std::make_pair(0.0f, 0.0f)), 0);

	EXPECT_EQ(draws[24].color[0], 1.0f);
	EXPECT_FLOAT_EQ(draws[24].glyphs().at(0).x1, 50.0f);
	EXPECT_EQ(gr_screen.current_color.red, 255) << "the text colour stays active";
}

TEST_F(StringDraw, PrintfFormatsIntoTheSharedBufferAndCutsLongOutput)
{
	ASSERT_NE(use_small_font(), nullptr);
	// Room for every glyph of the long texts below.
	gr_screen.clip_right = 1 << 20;
	gr_printf_no_resize(1, 2, "%s%d", "AB", 7);
	ASSERT_EQ(draws.size(), 1u);
	EXPECT_EQ(draws[0].count, 12) << "'7' has no glyph and only advances";

	// 3000 'C's: 2047 are drawn, in 41 draws of 50 glyphs and one of 47.
	draws.clear();
	const std::string long_text(3000, 'C');
	gr_printf_menu(0, 0, "%s", long_text.c_str());
	int glyphs = 0;
	for (const auto& d : draws) {
		glyphs += d.count / 6;
	}
	EXPECT_EQ(glyphs, 2047);

	// gr_printf_line draws the whole text and gives the next line's y.
	draws.clear();
	const float next = gr_printf_line(0.0f, 10.0f, "%s", long_text.c_str());
	glyphs = 0;
	for (const auto& d : draws) {
		glyphs += d.count / 6;
	}
	EXPECT_EQ(glyphs, 3000);
	EXPECT_FLOAT_EQ(next, 14.0f);

	// A percent sign in the argument is text, not a format.
	draws.clear();
	gr_printf_full(0, 0, "%s", "A%sB");
	EXPECT_EQ(draws.at(0).count, 12);
}

TEST_F(StringDraw, PrintfDrawsNothingWithoutAFont)
{
	ASSERT_EQ(init(), 0);
	gr_printf_no_resize(0, 0, "%s", "ABC");
	gr_printf_full(0, 0, "%s", "ABC");
	gr_printf_menu(0, 0, "%s", "ABC");
	EXPECT_FLOAT_EQ(gr_printf_line(0.0f, 5.0f, "%s", "ABC"), 21.0f) << "16, as every helper assumes without a font";
	EXPECT_TRUE(draws.empty());
}

// The debug console's visible lines reach the screen as text in its font, one line below the
// other at the console's line height.
TEST_F(StringDraw, TheConsoleDrawsItsVisibleLinesAsText)
{
	ASSERT_NE(use_small_font(), nullptr);
	test::ScopedValue<int> font(Dc_font, FontManager::getCurrentFontIndex());
	test::ScopedValue<int> height(Dc_font_height, 6);
	dc_output_reset();
	dc_print("AB\nA\n");
	draws.clear();
	dc_draw_lines();
	dc_output_reset();

	// Two lines of text; the empty line being written draws nothing.
	ASSERT_EQ(draws.size(), 2u);
	ASSERT_EQ(draws[0].glyphs().size(), 2u);
	ASSERT_EQ(draws[1].glyphs().size(), 1u);
	EXPECT_FLOAT_EQ(draws[1].glyphs()[0].y1 - draws[0].glyphs()[0].y1, 6.0f);
	EXPECT_FLOAT_EQ(draws[0].glyphs()[0].y1, 6.0f);
}

} // namespace
