#include "camera/subtitle.h"

#include "bmpman/bmpman_fixture.h"
#include "graphics/software/FontManager.h"
#include "mod_table/mod_table.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Every byte is ten pixels wide and lines are ten pixels high.
class TenPixelFont : public font::HCFont {
  public:
	font::FontType getKind() const override { return font::CFNT_FONT; }
	float getBaseHeight() const override { return 10.0f; }
	void measureString(const char* text, int length, int, float* width, float* height, float scale) const override
	{
		const size_t bytes = length < 0 ? strlen(text) : strnlen(text, static_cast<size_t>(length));
		if (width != nullptr) {
			*width = static_cast<float>(bytes) * 10.0f * scale;
		}
		if (height != nullptr) {
			*height = 10.0f * scale;
		}
	}
};

class Subtitles : public test::BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		font::FontManager::addFont(std::make_unique<TenPixelFont>());
		font::FontManager::setCurrentFontIndex(0);
	}
	void TearDown() override
	{
		font::FontManager::reset();
		BitmapTest::TearDown();
	}

	static subtitle text_at(int x, int y, const char* text, int width = 0, bool center_x = false,
		bool center_y = false, int line_adjust = 0)
	{
		return subtitle(x, y, text, nullptr, 3.0f, 0.5f, nullptr, -1, center_x, center_y, width, 0, false,
			line_adjust, false);
	}

	test::ScopedValue<int> screen_w{gr_screen.max_w, 1024};
	test::ScopedValue<int> screen_h{gr_screen.max_h, 768};
};

TEST_F(Subtitles, WithNeitherTextNorImageTheSubtitleIsEmpty)
{
	for (const char* text : {static_cast<const char*>(nullptr), ""}) {
		const subtitle empty(10, 10, text, "", 5.0f, 1.0f, nullptr, -1, false, false, 0, 0, false, 0, false);
		EXPECT_TRUE(empty.text_lines.empty());
		EXPECT_EQ(empty.display_time, -1.0f);
		EXPECT_EQ(empty.fade_time, -1.0f);
		EXPECT_EQ(empty.time_displayed_end, -1.0f);
		EXPECT_EQ(empty.image_id, -1);
	}
}

TEST_F(Subtitles, TextWrapsToTheWidthOrTwoHundredPixels)
{
	// 30 characters are 300 pixels: with no width they wrap at 200.
	const subtitle wide = text_at(0, 0, "aaaa bbbb cccc dddd eeee ffff");
	ASSERT_EQ(wide.text_lines.size(), 2u);
	EXPECT_EQ(wide.text_lines[0], "aaaa bbbb cccc dddd");
	EXPECT_EQ(wide.text_lines[1], "eeee ffff");

	const subtitle narrow = text_at(0, 0, "aaaa bbbb cccc", 100);
	EXPECT_EQ(narrow.text_lines, (ZRK_vector<ZRK_string>{"aaaa bbbb", "cccc"}));

	// Beyond 64 lines the rest is dropped.
	ZRK_string many;
	for (int i = 0; i < 70; ++i) {
		many += "line\n";
	}
	EXPECT_EQ(text_at(0, 0, many.c_str()).text_lines.size(), 64u);
}

TEST_F(Subtitles, TimesAndColour)
{
	const subtitle s(0, 0, "hi", nullptr, -3.0f, -0.5f, nullptr, -1, false, false, 0, 0, true, 0, false);
	EXPECT_EQ(s.display_time, 3.0f);
	EXPECT_EQ(s.fade_time, 0.5f);
	EXPECT_EQ(s.time_displayed, 0.0f);
	EXPECT_EQ(s.time_displayed_end, 4.0f);
	EXPECT_TRUE(s.post_shaded);
	EXPECT_EQ(s.text_color.red, 255);
	EXPECT_EQ(s.text_color.alpha, 255);
	EXPECT_EQ(s.text_color.blend_type, AC_TYPE_BLEND);

	color red;
	gr_init_color(&red, 255, 0, 0);
	const subtitle coloured(0, 0, "hi", nullptr, 1.0f, 0.0f, &red, -1, false, false, 0, 0, false, 0, false);
	EXPECT_EQ(coloured.text_color.green, 0);
}

TEST_F(Subtitles, PlacementOnTheScreen)
{
	struct Case {
		int x, y;
		bool center_x, center_y;
		int line_adjust;
		bool pixels;
		int want_x, want_y;
	};
	// "abcd efgh" is 90 pixels wide; with width 50 it is two lines of 40 pixels, ten high each.
	const Case cases[] = {
		{-100, -50, false, false, 0, false, 924, 718}, // from the right and bottom edges
		{30, 40, false, false, 0, false, 30, 40},
		{0, 0, true, true, 0, false, (1024 - 40) / 2, (768 - 20) / 2},
		{0, 7, true, false, 0, false, (1024 - 40) / 2, 7},
		{0, 0, false, true, 50, false, 0, (768 - 10) / 2}, // lines count half their height
		{0, 0, false, true, 30, true, 0, (768 - 60) / 2},  // lines count 30 pixels each
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " adjust " << c.line_adjust);
		test::ScopedValue<bool> pixels(Show_subtitle_uses_pixels, c.pixels);
		const subtitle s = text_at(c.x, c.y, "abcd efgh", 50, c.center_x, c.center_y, c.line_adjust);
		EXPECT_EQ(s.text_pos[0], c.want_x);
		EXPECT_EQ(s.text_pos[1], c.want_y);
		EXPECT_EQ(s.image_pos[0], c.want_x);
	}
}

TEST_F(Subtitles, BaseResolutionScalesAdjustedCoordinates)
{
	test::ScopedValue<int> base_w(Show_subtitle_base_res[0], 640);
	test::ScopedValue<int> base_h(Show_subtitle_base_res[1], 480);
	test::ScopedValue<int> shown_w(Show_subtitle_screen_base_res[0], 1280);
	test::ScopedValue<int> shown_h(Show_subtitle_screen_base_res[1], 960);

	const subtitle adjusted(100, -10, "x", nullptr, 1.0f, 0.0f, nullptr, -1, false, false, 0, 0, false, 0, true);
	EXPECT_TRUE(adjusted.do_screen_scaling);
	EXPECT_EQ(adjusted.text_pos[0], 200);
	EXPECT_EQ(adjusted.text_pos[1], 960 - 20);

	const subtitle plain(100, -10, "x", nullptr, 1.0f, 0.0f, nullptr, -1, false, false, 0, 0, false, 0, false);
	EXPECT_EQ(plain.text_pos[0], 100);
	EXPECT_EQ(plain.text_pos[1], 950);
}

TEST_F(Subtitles, AFontThatDoesNotExistMeasuresWithTheCurrentOne)
{
	const subtitle s(0, 0, "abcd", nullptr, 1.0f, 0.0f, nullptr, 7, true, false, 0, 0, false, 0, false);
	EXPECT_EQ(s.text_fontnum, -1);
	EXPECT_EQ(s.text_pos[0], (1024 - 40) / 2);
	EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 0);
}

TEST_F(Subtitles, ImagesAreLoadedPlacedAndReleasedPerCopy)
{
	write_game("data/maps/face.tga", test::fake_image(64, 32, 32));
	start();

	int handle = -1;
	{
		const subtitle s(-200, 10, "abcd", "face", 2.0f, 1.0f, nullptr, -1, false, false, 0, 0, false, 0, false);
		ASSERT_GE(s.image_id, 0);
		handle = s.image_id;
		EXPECT_STREQ(s.image_filename, "face");
		EXPECT_EQ(s.image_pos[0], 824);
		// The text sits right of the image at its own width when no width is asked for.
		EXPECT_EQ(s.text_pos[0], 824 + 64);
		EXPECT_EQ(s.image_width, 0);

		const subtitle centred(0, 0, "ab", "face", 2.0f, 1.0f, nullptr, -1, true, true, 0, 0, false, 0, false);
		EXPECT_EQ(centred.image_pos[0], (1024 - 20 - 64) / 2);
		EXPECT_EQ(centred.image_pos[1], (768 - 32) / 2);

		subtitle copy(s);
		EXPECT_GE(copy.image_id, 0);
		subtitle assigned;
		assigned = copy;
		EXPECT_GE(assigned.image_id, 0);
		EXPECT_EQ(assigned.text_pos[0], s.text_pos[0]);
		EXPECT_TRUE(bm_is_valid(s.image_id));
	}
	// Every load was given back, so the image's slot was freed.
	EXPECT_FALSE(bm_is_valid(handle));

	const subtitle missing(0, 0, nullptr, "nothing_here", 1.0f, 0.0f, nullptr, -1, false, false, 0, 0, false, 0, false);
	EXPECT_EQ(missing.image_id, -1);
	EXPECT_STREQ(missing.image_filename, "");
}

} // namespace
