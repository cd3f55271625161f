// Bitmap font files: the atlas side and packing, intensities, glyph lookup with kerning, the cache,
// the built-in fonts made from DejaVu, and the refusal of short or hostile files.

#include "graphics/software/font_fixture.h"

#include "def_files/def_files.h"

#include <cstring>
#include <random>

namespace {

using test::Kfn;
using test::KfnGlyph;

cfnt_font* parse(const std::string& bytes, const char* name = "test.kfn")
{
	return cfnt_parse(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class CfntFont : public test::FontTest {};

TEST(CfntAtlas, TheSideFollowsFourTimesThePixelBytes)
{
	EXPECT_EQ(cfnt_atlas_side(0), 64);
	EXPECT_EQ(cfnt_atlas_side(1023), 64);
	EXPECT_EQ(cfnt_atlas_side(1024), 128) << "4 x 1024 = 4096 is not below 4096";
	EXPECT_EQ(cfnt_atlas_side(4095), 128);
	EXPECT_EQ(cfnt_atlas_side(4096), 256);
	EXPECT_EQ(cfnt_atlas_side(65535), 512);
	EXPECT_EQ(cfnt_atlas_side(65536), 1024);
	EXPECT_EQ(cfnt_atlas_side(1 << 24), 1024);
}

TEST_F(CfntFont, GlyphsArePackedInRowsWithTwoPixelGaps)
{
	Kfn f;
	f.height = 2;
	// The second glyph would end exactly at the edge (32 + 32 = 64): it starts the next row.
	f.glyphs = {KfnGlyph{31, 30, {}}, KfnGlyph{33, 32, {}}, KfnGlyph{2, 1, {1, 0}}};
	f.glyphs[0].pixels.assign(60, 15);
	f.glyphs[0].pixels[1] = 14;
	f.glyphs[0].pixels[2] = 1;
	f.glyphs[0].pixels[3] = 0;
	std::unique_ptr<cfnt_font> font(parse(f.bytes()));
	ASSERT_NE(font, nullptr);
	EXPECT_EQ(font->atlas_width, 64);
	EXPECT_EQ(font->atlas_height, 64);
	EXPECT_EQ(font->atlas_u[0], 0);
	EXPECT_EQ(font->atlas_v[0], 0);
	EXPECT_EQ(font->atlas_u[1], 0);
	EXPECT_EQ(font->atlas_v[1], 4);
	EXPECT_EQ(font->atlas_u[2], 34);
	EXPECT_EQ(font->atlas_v[2], 4);

	const uint8_t* atlas = font->atlas_pixels;
	EXPECT_EQ(atlas[0], 238) << "15 is drawn as 14";
	EXPECT_EQ(atlas[1], 238);
	EXPECT_EQ(atlas[2], 17);
	EXPECT_EQ(atlas[3], 0);
	EXPECT_EQ(atlas[30], 0) << "the gap after a glyph";
	EXPECT_EQ(atlas[2 * 64], 0) << "the gap between rows";
	EXPECT_EQ(atlas[4 * 64 + 34], 17);
	EXPECT_EQ(atlas[5 * 64 + 34], 0);
	EXPECT_EQ(font->bitmap, -1) << "the bitmap is the font manager's to make";
}

TEST_F(CfntFont, KerningAppliesBetweenThePairsGlyphsOnly)
{
	Kfn f;
	f.first_char = 'A';
	f.glyphs.resize(26);
	f.glyphs[0].kern_entry = 0; // A
	f.glyphs['V' - 'A'].kern_entry = 1;
	f.kerns = {{0, 'V' - 'A', -2}, {0, 'W' - 'A', -1}};
	std::unique_ptr<cfnt_font> font(parse(f.bytes()));
	ASSERT_NE(font, nullptr);
	int width = 0;
	int spacing = 0;
	EXPECT_EQ(cfnt_get_char_info(font.get(), 'A', 'V', &width, &spacing), 0);
	EXPECT_EQ(width, 3);
	EXPECT_EQ(spacing, 3);
	cfnt_get_char_info(font.get(), 'A', 'W', nullptr, &spacing);
	EXPECT_EQ(spacing, 4);
	for (const int next : {0, int('\n'), int('A'), int('B'), int('!')}) {
		cfnt_get_char_info(font.get(), 'A', next, nullptr, &spacing);
		EXPECT_EQ(spacing, 5) << next;
	}
	// The scan stops at the first pair that is not the glyph's own: a pair that names the right
	// glyph there applies, whatever its left glyph (the file's order is trusted).
	cfnt_get_char_info(font.get(), 'V', 'W', nullptr, &spacing);
	EXPECT_EQ(spacing, 4);
	cfnt_get_char_info(font.get(), 'B', 'V', nullptr, &spacing);
	EXPECT_EQ(spacing, 5);
}

TEST_F(CfntFont, CharactersOutsideTheFontUseTheDefaultSpacing)
{
	std::unique_ptr<cfnt_font> font(parse(test::small_font().bytes()));
	ASSERT_NE(font, nullptr);
	int width = 9;
	int spacing = 0;
	EXPECT_EQ(cfnt_get_char_info(font.get(), '@', 0, &width, &spacing), -1);
	EXPECT_EQ(width, 0);
	EXPECT_EQ(spacing, 3);
	EXPECT_EQ(cfnt_get_char_info(font.get(), 'D', 0, &width, &spacing), -1);
	EXPECT_EQ(cfnt_get_char_info(font.get(), 'C', 0, &width, &spacing), 2);
	EXPECT_EQ(cfnt_get_char_info(font.get(), '\xC1', 0, &width, &spacing), -1) << "bytes are unsigned";
}

TEST_F(CfntFont, AFileLoadsOnceAndItsAtlasBecomesAnAlphaBitmap)
{
	write_font("small.kfn", test::small_font().bytes());
	start();
	cfnt_font* first = font::FontManager::loadCFNTFontData("small.kfn");
	ASSERT_NE(first, nullptr);
	EXPECT_STREQ(first->file_name, "small.kfn");
	EXPECT_EQ(font::FontManager::loadCFNTFontData("small.kfn"), first);
	ASSERT_TRUE(bm_is_valid(first->bitmap));
	int w = 0;
	ubyte flags = 0;
	bm_get_info(first->bitmap, &w, nullptr, &flags);
	EXPECT_EQ(w, 64);
	EXPECT_NE(flags & BMP_AABITMAP, 0);

	EXPECT_EQ(font::FontManager::loadCFNTFontData("missing.kfn"), nullptr);
	EXPECT_TRUE(logged("Unable to find font file \"missing.kfn\""));

	const auto loaded = font::FontManager::loadCFNTFont("small.kfn");
	ASSERT_NE(loaded.first, nullptr);
	EXPECT_EQ(loaded.second, 0);
	EXPECT_EQ(loaded.first->getFontData(), first);
	EXPECT_EQ(loaded.first->getName(), "small.kfn");
	EXPECT_EQ(loaded.first->getFamilyName(), "Cindervale Font");
}

TEST_F(CfntFont, TheBuiltInFontsAreMadeFromDejaVu)
{
	start();
	int heights[3] = {0, 0, 0};
	const char* names[3] = {"font01.kfn", "font02.kfn", "font03.kfn"};
	for (int i = 0; i < 3; ++i) {
		const default_file file = def_files_get(names[i]);
		EXPECT_STREQ(file.path, "data\\fonts");
		cfnt_font* font = font::FontManager::loadCFNTFontData(names[i]);
		ASSERT_NE(font, nullptr) << names[i];
		EXPECT_EQ(font->first_char, 32);
		EXPECT_EQ(font->char_count, 224) << "32 to 255";
		EXPECT_GT(font->kern_pair_count, 0);
		heights[i] = font->height;
		int wide = 0;
		int narrow = 0;
		cfnt_get_char_info(font, 'W', 0, nullptr, &wide);
		cfnt_get_char_info(font, 'i', 0, nullptr, &narrow);
		EXPECT_GT(wide, narrow) << names[i] << ": a proportional font";
	}
	EXPECT_LT(heights[0], heights[1]);
	EXPECT_LT(heights[1], heights[2]);
}

TEST_F(CfntFont, AFontTooBigForItsAtlasIsReported)
{
	// Seven 60 x 40 glyphs that share their pixels: a 128 x 128 atlas holds two per row, three rows.
	Kfn f;
	f.height = 40;
	f.glyphs.assign(7, KfnGlyph{61, 60, {}});
	for (size_t i = 1; i < f.glyphs.size(); ++i) {
		f.glyphs[i].pixel_offset = 0;
	}
	EXPECT_EQ(parse(f.bytes(), "big.kfn"), nullptr);
	EXPECT_EQ(boxes_with("Font big.kfn too big!"), 1u);

	f.glyphs.resize(6);
	std::unique_ptr<cfnt_font> fits(parse(f.bytes(), "big.kfn"));
	EXPECT_NE(fits, nullptr);
}

// Each hostile header is refused with a log line before anything is read out of bounds.
TEST_F(CfntFont, ShortOrHostileFilesAreRefused)
{
	const std::string good = test::small_font().bytes();
	std::unique_ptr<cfnt_font> fine(parse(good));
	ASSERT_NE(fine, nullptr);

	struct Case {
		const char* what;
		std::string bytes;
	};
	std::vector<Case> cases;
	cases.push_back({"empty", ""});
	cases.push_back({"short header", good.substr(0, 39)});
	cases.push_back({"short blocks", good.substr(0, good.size() - 1)});
	auto with = [&](size_t offset, int32_t value) {
		std::string bytes = good;
		test::poke32(bytes, offset, value);
		return bytes;
	};
	cases.push_back({"negative glyph count", with(8, -1)});
	cases.push_back({"glyph count past its block", with(8, 4)});
	cases.push_back({"negative height", with(20, -4)});
	cases.push_back({"tall glyphs past the pixels", with(20, 400)});
	cases.push_back({"negative pair count", with(24, -2)});
	cases.push_back({"pair count past its block", with(24, 2)});
	cases.push_back({"negative kerning block", with(28, -3)});
	cases.push_back({"huge glyph block", with(32, 0x7FFFFFF0)});
	cases.push_back({"huge pixel block", with(36, 0x7FFFFFF0)});
	cases.push_back({"negative pixel block", with(36, -1)});
	const size_t glyph0 = 40 + 3;
	cases.push_back({"pixel offset past the block", with(glyph0 + 8, 1000)});
	cases.push_back({"negative pixel offset", with(glyph0 + 8, -16)});
	cases.push_back({"glyph wider than the atlas", with(glyph0 + 4, 65)});
	cases.push_back({"negative width", with(glyph0 + 4, -5)});

	for (const auto& c : cases) {
		EXPECT_EQ(parse(c.bytes), nullptr) << c.what;
	}
	EXPECT_TRUE(logged("Font file \"test.kfn\" refused: the file is shorter than its header"));
	EXPECT_TRUE(logged("Font file \"test.kfn\" refused: the glyph block is smaller than its glyph count needs"));
	EXPECT_TRUE(logged("Font file \"test.kfn\" refused: the kerning block is smaller than its pair count needs"));
	EXPECT_TRUE(logged("Font file \"test.kfn\" refused: a glyph's pixels lie outside the pixel block"));
	EXPECT_TRUE(logged("Font file \"test.kfn\" refused: a glyph is wider than the atlas"));
	EXPECT_TRUE(presenter->boxes.empty()) << "refusals only log";

	// A kern entry past the pairs is harmless: the lookup checks it.
	std::unique_ptr<cfnt_font> odd(parse(with(glyph0 + 12, 0x00007FFF)));
	ASSERT_NE(odd, nullptr);
	int spacing = 0;
	cfnt_get_char_info(odd.get(), 'A', 'B', nullptr, &spacing);
	EXPECT_EQ(spacing, 5);
}

TEST_F(CfntFont, EveryTruncationAndRandomDamageOfARealFontIsSafe)
{
	start();
	const default_file file = def_files_get("font01.kfn");
	ASSERT_GT(file.size, 40u);
	const std::string whole(static_cast<const char*>(file.contents), file.size);
	for (size_t length = 0; length < whole.size(); length += 97) {
		EXPECT_EQ(parse(whole.substr(0, length)), nullptr) << length;
	}
	std::unique_ptr<cfnt_font> complete(parse(whole));
	EXPECT_NE(complete, nullptr);

	// Damage in the header and the glyph block: whatever the result, nothing is read out of bounds
	// (the sanitizer build checks that) and an accepted font's glyphs lie inside its pixels.
	std::mt19937 random(20);
	for (int round = 0; round < 300; ++round) {
		std::string bytes = whole;
		for (int k = 0; k < 4; ++k) {
			const size_t at = random() % (40 + 16 * 224);
			bytes[at] = static_cast<char>(random() & 0xFF);
		}
		std::unique_ptr<cfnt_font> font(parse(bytes));
		if (font == nullptr) {
			continue;
		}
		for (int i = 0; i < font->char_count; ++i) {
			const cfnt_char& ch = font->chars[i];
			ASSERT_LE(static_cast<int64_t>(ch.pixel_offset) + static_cast<int64_t>(font->height) * ch.byte_width,
				font->pixel_bytes);
		}
	}
	presenter->boxes.clear();
}

} // namespace
