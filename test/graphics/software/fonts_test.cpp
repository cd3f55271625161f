// The font classes and the font manager: text measurement in both kinds (bitmap fonts from test
// files, TrueType from DejaVu), the scale option, runs and special characters, family names from the
// 'name' table, the current font per drawing context, font references in tables and the text helpers.

#include "graphics/software/font_fixture.h"

#include "globalincs/systemvars.h"
#include "options/Option.h"
#include "options/OptionRegistry.h"
#include "parse/parselo.h"
#include "scripting/api/libs/graphics.h"
#include "util/scoped_value.h"

#include <jansson.h>

#include <cstring>

namespace {

using font::FontManager;

class FontMeasure : public test::FontTest {
  protected:
	font::CFNTFont* small()
	{
		write_font("small.kfn", test::small_font().bytes());
		EXPECT_EQ(init(), 0);
		auto* f = FontManager::loadCFNTFont("small.kfn").first;
		if (f != nullptr) {
			f->updateMetrics();
		}
		return f;
	}

	font::NVGFont* dejavu(float size)
	{
		write_dejavu("DejaVuSans.ttf");
		EXPECT_EQ(init(), 0);
		auto* f = FontManager::loadNVGFontFromFile("DejaVuSans.ttf", size).first;
		if (f != nullptr) {
			f->updateMetrics();
		}
		return f;
	}

	static std::pair<float, float> measure(const font::HCFont* f, const char* text, int length = -1, float scale = 1.0f)
	{
		float w = -1.0f;
		float h = -1.0f;
		f->measureString(text, length, font::MEASURE_NO_RESIZE, &w, &h, scale);
		return {w, h};
	}
};

TEST_F(FontMeasure, ABitmapFontCountsLinesAndKerning)
{
	font::CFNTFont* f = small();
	ASSERT_NE(f, nullptr);
	EXPECT_FLOAT_EQ(f->getHeight(), 4.0f);
	EXPECT_FLOAT_EQ(f->getAscender(), 4.0f);
	EXPECT_FLOAT_EQ(f->getDescender(), 0.0f);

	EXPECT_EQ(measure(f, "A"), std::make_pair(5.0f, 4.0f));
	EXPECT_EQ(measure(f, "A\n"), std::make_pair(5.0f, 4.0f)) << "a trailing newline adds no line";
	EXPECT_EQ(measure(f, "A\nB"), std::make_pair(6.0f, 8.0f));
	EXPECT_EQ(measure(f, "AB"), std::make_pair(3.0f + 6.0f, 4.0f)) << "kerned by -2";
	EXPECT_EQ(measure(f, "AC"), std::make_pair(12.0f, 4.0f));
	EXPECT_EQ(measure(f, "A?"), std::make_pair(8.0f, 4.0f)) << "no glyph: the default spacing";
	EXPECT_EQ(measure(f, ""), std::make_pair(0.0f, 4.0f));
	EXPECT_EQ(measure(f, "ABC", 0), std::make_pair(0.0f, 4.0f));
	// Length 3 on "AB\nX": the newline is consumed, X is not counted.
	EXPECT_EQ(measure(f, "AB\nC", 3), std::make_pair(9.0f, 4.0f));
	// The byte past the length takes no part in kerning.
	EXPECT_EQ(measure(f, "AB", 1), std::make_pair(5.0f, 4.0f));

	f->setTabWidth(20.7f);
	EXPECT_EQ(measure(f, "\t"), std::make_pair(20.0f, 4.0f));
	EXPECT_EQ(measure(f, "A", -1, 2.0f), std::make_pair(10.0f, 8.0f));

	float w = 1.0f;
	float h = 1.0f;
	f->measureString(nullptr, -1, 0, &w, &h);
	EXPECT_EQ(w, 0.0f);
	EXPECT_EQ(h, 0.0f);
}

TEST_F(FontMeasure, TheScaleFactorAppliesToScalableFontsOutsideTheEditor)
{
	font::CFNTFont* f = small();
	ASSERT_NE(f, nullptr);
	auto& registry = options::OptionRegistry::instance();
	registry.setPendingChange("Game.FontScaleFactor", json_real(2.0));
	EXPECT_FLOAT_EQ(font::get_font_scale_factor(), 2.0f);

	EXPECT_EQ(measure(f, "A").first, 5.0f) << "the font does not allow scaling";
	f->setScaleBehavior(true);
	EXPECT_EQ(measure(f, "A").first, 10.0f);
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		EXPECT_EQ(measure(f, "A").first, 5.0f) << "the editor never scales fonts";
	}
	registry.discardChanges();
	EXPECT_FLOAT_EQ(font::get_font_scale_factor(), 1.0f);
}

TEST(FontScaleOption, IsARangeInTheGameCategory)
{
	const auto& options = options::OptionRegistry::instance().getOptions();
	const options::OptionBase* found = nullptr;
	for (const auto& option : options) {
		if (option->getConfigKey() == "Game.FontScaleFactor") {
			found = option.get();
		}
	}
	ASSERT_NE(found, nullptr);
	EXPECT_EQ(found->getType(), options::OptionType::Range);
	EXPECT_EQ(found->getRange(), std::make_pair(0.2f, 4.0f));
	EXPECT_EQ(found->getTitle(), "Font Scale Factor");
	EXPECT_EQ(found->getDescription(),
		"Sets a multipler to scale fonts by. Only works on fonts the mod has explicitely allowed");
	EXPECT_EQ(found->getImportance(), 55);
}

TEST_F(FontMeasure, ATrueTypeFontAddsALinePerNewline)
{
	font::NVGFont* f = dejavu(10.0f);
	ASSERT_NE(f, nullptr);
	// DejaVu's ascender 1901 and descender 483 in an em of 2048, no line gap.
	EXPECT_NEAR(f->getLineHeight(), 10.0f * (1901.0f + 483.0f) / 2048.0f, 0.01f);
	EXPECT_FLOAT_EQ(f->getHeight(), f->getLineHeight());
	const float line = f->getHeight();

	const auto a = measure(f, "A");
	EXPECT_GT(a.first, 5.0f);
	EXPECT_LT(a.first, 8.0f);
	EXPECT_FLOAT_EQ(a.second, line);
	EXPECT_FLOAT_EQ(measure(f, "A\n").second, 2.0f * line) << "every newline adds a line";
	EXPECT_FLOAT_EQ(measure(f, "").second, line);
	EXPECT_FLOAT_EQ(measure(f, "").first, 0.0f);
	EXPECT_FLOAT_EQ(measure(f, "A\nA").first, a.first);
	EXPECT_FLOAT_EQ(measure(f, "\t").first, 20.0f);
	EXPECT_GT(measure(f, "AVA").first, measure(f, "AV").first);
	EXPECT_NEAR(measure(f, "A", -1, 2.0f).first, 2.0f * a.first, 0.2f);

	f->setTopOffset(2.0f);
	f->setBottomOffset(1.0f);
	f->updateMetrics();
	EXPECT_FLOAT_EQ(f->getHeight(), line + 3.0f);
	EXPECT_EQ(f->getFamilyName(), "DejaVu Sans");
}

TEST_F(FontMeasure, ASpecialCharacterAdvancesByItsBitmapGlyph)
{
	font::NVGFont* f = dejavu(12.0f);
	ASSERT_NE(f, nullptr);
	cfnt_font* special = FontManager::loadCFNTFontData("font01.kfn");
	ASSERT_NE(special, nullptr);
	f->setSpecialCharacterFont(special);
	const int spacing = special->chars['\x80' + 256 - special->first_char].spacing;
	EXPECT_FLOAT_EQ(measure(f, "\x80").first, static_cast<float>(spacing));
	EXPECT_FLOAT_EQ(measure(f, "\x80", -1, 2.0f).first, static_cast<float>(spacing)) << "not scaled";
	EXPECT_NEAR(measure(f, "A\x80" "A").first, 2.0f * measure(f, "A").first + static_cast<float>(spacing), 0.01f);

	// With the language's threshold at 100, 'd' and beyond are special too.
	Lcl_special_char_base = 100;
	const int d_spacing = special->chars['d' - special->first_char].spacing;
	EXPECT_FLOAT_EQ(measure(f, "d").first, static_cast<float>(d_spacing));

	// In Unicode text mode no byte is special.
	Unicode_text_mode = true;
	EXPECT_GT(measure(f, "\xC3\xA9").first, 0.0f);
	EXPECT_NE(measure(f, "\xC3\xA9").first, 2.0f * static_cast<float>(spacing));
}

TEST_F(FontMeasure, ASpecialCharacterWithoutASpecialFontIsFatal)
{
	font::NVGFont* f = dejavu(12.0f);
	ASSERT_NE(f, nullptr);
	measure(f, "\x90");
	EXPECT_TRUE(box_has("Font <Invalid> has no special characters font! This is usually caused by ignoring a font "
						"table parsing warning."));
}

TEST_F(FontMeasure, ATrueTypeFileIsReadOnceForEverySize)
{
	write_dejavu("DejaVuSans.ttf");
	ASSERT_EQ(init(), 0);
	const auto ten = FontManager::loadNVGFontFromFile("DejaVuSans.ttf", 10.0f);
	const auto* bytes = FontManager::getTTFData("DejaVuSans.ttf");
	const auto fourteen = FontManager::loadNVGFontFromFile("DejaVuSans.ttf", 14.0f);
	ASSERT_NE(ten.first, nullptr);
	ASSERT_NE(fourteen.first, nullptr);
	EXPECT_EQ(ten.second, 0);
	EXPECT_EQ(fourteen.second, 1);
	EXPECT_EQ(FontManager::getTTFData("DejaVuSans.ttf"), bytes);
	EXPECT_EQ(ten.first->getFamilyName(), "DejaVu Sans");
	EXPECT_EQ(fourteen.first->getFamilyName(), "DejaVu Sans");
	EXPECT_FLOAT_EQ(fourteen.first->getSize(), 14.0f);
	EXPECT_NE(ten.first->getHandle(), fourteen.first->getHandle());

	EXPECT_EQ(FontManager::loadNVGFontFromFile("nothere.ttf", 10.0f).second, -1);
	EXPECT_TRUE(logged("Couldn't open font file \"nothere.ttf\""));

	write_font("junk.ttf", "this is no font at all");
	cfile_close();
	ASSERT_EQ(init(), 0);
	EXPECT_EQ(FontManager::loadNVGFontFromFile("junk.ttf", 10.0f).second, -1);
	EXPECT_TRUE(logged("Couldn't create font for file \"junk.ttf\""));
	EXPECT_NE(FontManager::getTTFData("junk.ttf"), nullptr) << "the bytes stay cached";
}

// A minimal font file whose 'name' table holds the given records and strings.
struct NameRecord {
	int platform;
	int encoding;
	int name_id;
	std::string text;
};

void put16be(std::string& out, int value)
{
	out += static_cast<char>((value >> 8) & 0xFF);
	out += static_cast<char>(value & 0xFF);
}

void put32be(std::string& out, uint32_t value)
{
	put16be(out, static_cast<int>(value >> 16));
	put16be(out, static_cast<int>(value & 0xFFFF));
}

std::string name_font(const std::vector<NameRecord>& records, uint32_t table_offset = 28)
{
	std::string out;
	put32be(out, 0x00010000);
	put16be(out, 1); // one table
	put16be(out, 0);
	put16be(out, 0);
	put16be(out, 0);
	out += "name";
	put32be(out, 0);
	put32be(out, table_offset);
	put32be(out, 0);
	// The name table at 28.
	put16be(out, 0);
	put16be(out, static_cast<int>(records.size()));
	put16be(out, static_cast<int>(6 + 12 * records.size()));
	std::string strings;
	for (const auto& r : records) {
		put16be(out, r.platform);
		put16be(out, r.encoding);
		put16be(out, 0);
		put16be(out, r.name_id);
		put16be(out, static_cast<int>(r.text.size()));
		put16be(out, static_cast<int>(strings.size()));
		strings += r.text;
	}
	return out + strings;
}

std::string family(const std::string& bytes)
{
	return font::get_font_family_name(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class FamilyName : public test::FontTest {};

TEST_F(FamilyName, UnicodeAndRomanRecordsAreRead)
{
	const std::string arial("\x00\x41\x00\x72\x00\x69\x00\x61\x00\x6C", 10);
	EXPECT_EQ(family(name_font({{3, 1, 2, std::string("\x00X", 2)}, {3, 1, 1, arial}})), "Arial");
	EXPECT_EQ(family(name_font({{0, 3, 1, arial}})), "Arial");
	// A symbol record does not qualify; the Macintosh record after it does.
	EXPECT_EQ(family(name_font({{3, 0, 1, arial}, {1, 0, 1, "Mac Face"}})), "Mac Face");
	// Units become UTF-8 one by one; an odd trailing byte is ignored.
	EXPECT_EQ(family(name_font({{3, 1, 1, std::string("\x00\xE9\x20\xAC\x00", 5)}})), "\xC3\xA9\xE2\x82\xAC");

	EXPECT_EQ(family(test::read_binary(test::DEJAVU_SANS)), "DejaVu Sans");
	EXPECT_EQ(family(test::read_binary(test::DEJAVU_SANS_BOLD)), "DejaVu Sans");
	EXPECT_FALSE(logged("Failed to extract font name"));
}

TEST_F(FamilyName, DamagedTablesGiveAnEmptyNameAndALogLine)
{
	const std::string arial("\x00\x41", 2);
	struct Case {
		std::string bytes;
		const char* message;
	};
	std::string cut = name_font({{3, 1, 1, arial}});
	const Case cases[] = {
		{"short", "Font data too small for table offset"},
		{name_font({{3, 1, 1, arial}}).substr(0, 20), "Table directory extends past file size"},
		{name_font({{3, 1, 1, arial}}, 5000), "Name table offset beyond file size"},
		{name_font({{3, 1, 1, arial}}).substr(0, 31), "Name table header is missing or truncated"},
		{cut.substr(0, cut.size() - 6), "Name records extend beyond font data"},
		{name_font({{3, 1, 2, arial}}), "No suitable family name found"},
		{cut.substr(0, cut.size() - 1), "Name string extends past font data"},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(family(c.bytes), "") << c.message;
		EXPECT_TRUE(logged(std::string("Failed to extract font name: ") + c.message)) << c.message;
	}
}

TEST_F(FamilyName, AFontWhoseNameTableCannotBeReadStillLoads)
{
	std::string bytes = test::read_binary(test::DEJAVU_SANS);
	ASSERT_GT(bytes.size(), 100u);
	// Point the 'name' record's offset past the end.
	const auto tables = static_cast<size_t>((static_cast<uint8_t>(bytes[4]) << 8) | static_cast<uint8_t>(bytes[5]));
	bool patched = false;
	for (size_t i = 0; i < tables; ++i) {
		const size_t record = 12 + 16 * i;
		if (bytes.compare(record, 4, "name") == 0) {
			std::string offset;
			put32be(offset, 0x7FFFFFF0);
			bytes.replace(record + 8, 4, offset);
			patched = true;
		}
	}
	ASSERT_TRUE(patched);
	write_font("noname.ttf", bytes);
	ASSERT_EQ(init(), 0);
	const auto loaded = FontManager::loadNVGFontFromFile("noname.ttf", 10.0f);
	ASSERT_NE(loaded.first, nullptr);
	EXPECT_EQ(loaded.first->getFamilyName(), "");
	EXPECT_TRUE(logged("Failed to extract font name: Name table offset beyond file size"));
}

TEST(TextRuns, RunsEndAtControlAndSpecialBytes)
{
	test::ScopedValue<int> threshold(Lcl_special_char_base, 127);
	test::ScopedValue<bool> unicode(Unicode_text_mode, false);
	EXPECT_EQ(font::getTextRunLength("abc\tdef", 10), 3u);
	EXPECT_EQ(font::getTextRunLength("\tabc", 10), 1u);
	EXPECT_EQ(font::getTextRunLength("\nabc", 10), 1u);
	EXPECT_EQ(font::getTextRunLength("\rabc", 10), 1u);
	EXPECT_EQ(font::getTextRunLength("abc", 2), 2u);
	EXPECT_EQ(font::getTextRunLength("abc", 0), 0u);
	EXPECT_EQ(font::getTextRunLength("", 5), 0u);
	EXPECT_EQ(font::getTextRunLength("ab\x80" "c", 10), 2u);
	EXPECT_EQ(font::getTextRunLength("\x80" "c", 10), 1u);
	EXPECT_EQ(font::getTextRunLength("ab\x7F", 10), 2u) << "127 is the threshold";
	Lcl_special_char_base = 100;
	EXPECT_EQ(font::getTextRunLength("abdx", 10), 2u);
	Unicode_text_mode = true;
	EXPECT_EQ(font::getTextRunLength("\xC3\xA9x\n", 10), 3u);
	EXPECT_FALSE(font::is_special_character('\xC3'));
}

// Every byte ten pixels wide, ten high.
class TenPixelFont : public font::HCFont {
  public:
	explicit TenPixelFont(const char* font_name) { name = font_name; }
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

class FontManagerTest : public test::FontTest {
  protected:
	void add_three()
	{
		for (const char* n : {"Normal", "Big", "Small"}) {
			auto f = std::make_unique<TenPixelFont>(n);
			f->updateMetrics();
			FontManager::addFont(std::move(f));
		}
	}
};

TEST_F(FontManagerTest, WithoutAFontTheHelpersAnswerSixteen)
{
	EXPECT_EQ(gr_get_font_height(), 16);
	int w = 0;
	int h = 0;
	gr_get_string_size(&w, &h, "anything");
	EXPECT_EQ(w, 16);
	EXPECT_EQ(h, 16);
	EXPECT_EQ(FontManager::getCurrentFont(), nullptr);
	EXPECT_EQ(FontManager::getCurrentFontIndex(), -1);
}

TEST_F(FontManagerTest, FontsAreFoundByNameOrFileIgnoringCase)
{
	add_three();
	FontManager::getFont(1)->setFilename("big.kfn");
	EXPECT_EQ(FontManager::numberOfFonts(), 3);
	EXPECT_EQ(FontManager::getFontIndex("normal"), 0);
	EXPECT_EQ(FontManager::getFont("SMALL"), FontManager::getFont(2));
	EXPECT_EQ(FontManager::getFontIndex("huge"), -1);
	EXPECT_EQ(FontManager::getFontIndexByFilename("BIG.KFN"), 1);
	EXPECT_EQ(FontManager::getFont(3), nullptr);
	EXPECT_EQ(FontManager::getFont(-1), nullptr);

	FontManager::setCurrentFontIndex(1);
	EXPECT_EQ(gr_get_font_height(), 10);
	int w = 0;
	int h = 0;
	gr_get_string_size(&w, &h, "abc", 1.25f);
	EXPECT_EQ(w, 38) << "37.5 rounded up";
	EXPECT_EQ(h, 13);

	FontManager::setCurrentFontIndex(5);
	EXPECT_TRUE(box_has("New font index must be valid!"));
}

TEST_F(FontManagerTest, AScriptDrawingInItsOwnContextHasItsOwnCurrentFont)
{
	add_three();
	FontManager::setCurrentFontIndex(0);
	{
		test::ScopedValue<bool> drawing(lua_graphics_drawing, true);
		FontManager::setCurrentFontIndex(2);
		EXPECT_EQ(FontManager::getCurrentFontIndex(), 2);
		{
			test::ScopedValue<bool> engine(lua_graphics_engine_context, true);
			EXPECT_EQ(FontManager::getCurrentFontIndex(), 0);
		}
	}
	EXPECT_EQ(FontManager::getCurrentFontIndex(), 0);
	EXPECT_EQ(FontManager::getEngineFontIndex(), 0);
	EXPECT_EQ(FontManager::getScriptingFontIndex(), 2);
}

TEST_F(FontManagerTest, CloseForgetsTheFontsButNotTheScriptingSlot)
{
	add_three();
	FontManager::close();
	EXPECT_EQ(FontManager::numberOfFonts(), 3) << "only once the table was loaded";
	FontManager::markInitialized();
	FontManager::setCurrentFontIndex(1);
	{
		test::ScopedValue<bool> drawing(lua_graphics_drawing, true);
		FontManager::setCurrentFontIndex(2);
	}
	FontManager::close();
	EXPECT_EQ(FontManager::numberOfFonts(), 0);
	EXPECT_EQ(FontManager::getEngineFontIndex(), -1);
	EXPECT_EQ(FontManager::getScriptingFontIndex(), 2);
	EXPECT_FALSE(FontManager::isInitialized());
}

TEST_F(FontManagerTest, AFontReferenceIsANumberOrAName)
{
	add_three();
	write_table("refs.tbl", "$Font: 2\n$Font: 3\n$Font: -1\n$Font: normal\n$Font: Huge\n$Font: 1 and more\n");
	ASSERT_EQ(init(), 0);
	read_file_text("refs.tbl", CF_TYPE_TABLES);
	rewind_parse();
	auto next = [] {
		required_string("$Font:");
		return font::parse_font_reference();
	};
	EXPECT_EQ(next(), 2);
	EXPECT_EQ(next(), -1);
	EXPECT_TRUE(box_has("Invalid font number 3! Must be greater than or equal to zero and smaller than 3."));
	EXPECT_EQ(next(), -1);
	EXPECT_TRUE(box_has("Invalid font number -1!"));
	EXPECT_EQ(next(), 0);
	EXPECT_EQ(next(), -1);
	EXPECT_TRUE(box_has("Invalid font name \"Huge\"!"));
	EXPECT_EQ(next(), 1);
	Mp = nullptr;
}

TEST_F(FontManagerTest, ForceFitMovesTheEllipsisLeftUntilTheTextFits)
{
	add_three();
	FontManager::setCurrentFontIndex(0);
	char text[32] = "Hello world";
	EXPECT_EQ(gr_force_fit_string(text, 31, 110), 110);
	EXPECT_STREQ(text, "Hello world");
	EXPECT_EQ(gr_force_fit_string(text, 31, 100), 100);
	EXPECT_STREQ(text, "Hello w...");
	strcpy(text, "Hello world");
	EXPECT_EQ(gr_force_fit_string(text, 31, 85), 80);
	EXPECT_STREQ(text, "Hello...");
	strcpy(text, "Hello world");
	EXPECT_EQ(gr_force_fit_string(text, 5, 100), 50) << "cut to the length first";
	EXPECT_STREQ(text, "Hello");
	strcpy(text, "ab");
	EXPECT_EQ(gr_force_fit_string(text, 31, 15), 0);
	EXPECT_STREQ(text, "");
	strcpy(text, "abc");
	EXPECT_EQ(gr_force_fit_string(text, 31, 0), 0);
	EXPECT_STREQ(text, "");
}

} // namespace
