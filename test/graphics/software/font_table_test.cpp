// The font table: the built-in default, bitmap and TrueType entries with their keys, default names,
// duplicates, Unicode text mode, the per-language special-character lists and their update rules,
// modular tables, and the start-up's fatal check for three fonts.

#include "graphics/software/font_fixture.h"

#include "globalincs/systemvars.h"
#include "util/scoped_value.h"

namespace {

using font::FontManager;
using Bytes = std::vector<ubyte>;

class FontTable : public test::FontTest {
  protected:
	void SetUp() override
	{
		FontTest::SetUp();
		write_font("small.kfn", test::small_font().bytes());
	}

	void start_files() { ASSERT_EQ(init(), 0); }

	static Bytes list(size_t language = 0) { return Lcl_languages.at(language).special_char_indexes; }
	static ZRK_string name(int font) { return FontManager::getFont(font) ? FontManager::getFont(font)->getName() : "-"; }
};

TEST_F(FontTable, WithoutATableTheBuiltInOneLoadsTheThreeDefaultFonts)
{
	start_files();
	font::init();
	ASSERT_EQ(FontManager::numberOfFonts(), 3);
	EXPECT_EQ(name(0), "font01.kfn");
	EXPECT_EQ(name(1), "font02.kfn");
	EXPECT_EQ(name(2), "font03.kfn");
	EXPECT_EQ(FontManager::getFont(2)->getFilename(), "font03.kfn");
	EXPECT_EQ(FontManager::getCurrentFontIndex(), 0);
	EXPECT_TRUE(FontManager::isInitialized());
	EXPECT_EQ(gr_get_font_height(), 11);
	// The built-in English list already has entries for these fonts; 0 leaves them alone.
	EXPECT_EQ(list(), (Bytes{127, 0, 176, 0, 0}));
	EXPECT_TRUE(presenter->boxes.empty());

	font::init();
	EXPECT_EQ(FontManager::numberOfFonts(), 3) << "loads once";
	font::close();
	EXPECT_EQ(FontManager::numberOfFonts(), 0);
	EXPECT_EQ(gr_get_font_height(), 16);
}

TEST_F(FontTable, BitmapEntriesTakeTheirKeysInOrder)
{
	write_table("fonts.tbl", "#Fonts\n"
							 "$Font: small.kfn\n"
							 "+Name: Tiny\n"
							 "+Auto Size: YES\n"
							 "+Can Scale: yes\n"
							 "+Top offset: 1.5\n"
							 "+Bottom offset: 0.5\n"
							 "+Tab width: 12\n"
							 "$Font: small.kfn\n"
							 "+Auto Size no\n"
							 "+Tab width: -3\n"
							 "#End\n");
	start_files();
	font::parse_font_table("fonts.tbl");
	ASSERT_EQ(FontManager::numberOfFonts(), 2);
	const font::HCFont* tiny = FontManager::getFont(0);
	EXPECT_EQ(tiny->getName(), "Tiny");
	EXPECT_EQ(tiny->getFilename(), "small.kfn");
	EXPECT_EQ(tiny->getFamilyName(), "Cindervale Font");
	EXPECT_TRUE(tiny->getAutoScaleBehavior());
	EXPECT_TRUE(tiny->getScaleBehavior());
	EXPECT_FLOAT_EQ(tiny->getHeight(), 6.0f) << "4 and the offsets";
	EXPECT_FLOAT_EQ(tiny->getTabWidth(), 12.0f);
	const font::HCFont* second = FontManager::getFont(1);
	EXPECT_EQ(second->getName(), "small.kfn");
	EXPECT_FALSE(second->getAutoScaleBehavior());
	EXPECT_FLOAT_EQ(second->getTabWidth(), 20.0f);
	EXPECT_TRUE(box_has("Invalid tab width -3.000000! Has to be greater than or equal to zero."));
	EXPECT_EQ(static_cast<const font::CFNTFont*>(tiny)->getFontData(),
		static_cast<const font::CFNTFont*>(second)->getFontData())
		<< "one record for both";
}

TEST_F(FontTable, TrueTypeNamesDefaultToTheFileAndTheSize)
{
	write_dejavu("a.ttf");
	write_table("fonts.tbl", "#Fonts\n"
							 "$TrueType: a.ttf\n+Size: 10\n"
							 "$TrueType: a.ttf\n+Size: 10\n"
							 "$TrueType: a.ttf\n+Size: 0\n"
							 "$TrueType: a.ttf\n+Size: 12.5\n+Tab width: 30\n+Letter spacing: 1.5\n"
							 "$TrueType: a.ttf\n+Name: Body\n+Size: 9\n+Letter spacing: -1\n"
							 "$TrueType: a.ttf\n+Name: body\n"
							 "$TrueType: gone.ttf\n"
							 "#End\n");
	start_files();
	font::parse_font_table("fonts.tbl");
	ASSERT_EQ(FontManager::numberOfFonts(), 4);
	EXPECT_EQ(name(0), "a.ttf-10");
	EXPECT_EQ(name(1), "a.ttf-8");
	EXPECT_EQ(name(2), "a.ttf-12.5");
	EXPECT_EQ(name(3), "Body");
	EXPECT_TRUE(box_has("Found font with same default name (\"a.ttf-10\"). This is most likely a duplicate."));
	EXPECT_TRUE(box_has("+Size has to be bigger than 0 for font \"a.ttf\"."));
	EXPECT_TRUE(box_has("Invalid letter spacing -1.000000! Has to be greater than or equal to zero."));
	EXPECT_TRUE(box_has("Font with name \"body\" is already present! Font names have to be unique!"));
	EXPECT_TRUE(box_has("Couldn't load font \"gone.ttf\"."));

	const auto* spaced = static_cast<const font::NVGFont*>(FontManager::getFont(2));
	EXPECT_FLOAT_EQ(spaced->getLetterSpacing(), 1.5f);
	EXPECT_FLOAT_EQ(spaced->getTabWidth(), 30.0f);
	EXPECT_FLOAT_EQ(spaced->getSize(), 12.5f);
	EXPECT_EQ(spaced->getFamilyName(), "DejaVu Sans");
	EXPECT_GT(spaced->getHeight(), 12.5f);
	// No special font named: the default one, index 0 in every list.
	ASSERT_NE(spaced->getSpecialCharacterFont(), nullptr);
	EXPECT_STREQ(spaced->getSpecialCharacterFont()->file_name, "font01.kfn");
	EXPECT_EQ(list(), (Bytes{127, 0, 176, 0, 0}));
}

TEST_F(FontTable, AutoSizeFollowsTheScreenOutsideTheEditor)
{
	write_dejavu("a.ttf");
	write_table("fonts.tbl", "#Fonts\n$TrueType: a.ttf\n+Size: 10\n+Auto Size: yes\n#End\n");
	write_table("x-fnt.tbm", "#Fonts\n$TrueType: a.ttf\n+Name: Editor\n+Size: 10\n+Auto Size: yes\n#End\n");
	start_files();
	font::parse_font_table("fonts.tbl");
	ASSERT_EQ(FontManager::numberOfFonts(), 1);
	// 10 / 1080 x 768.
	EXPECT_FLOAT_EQ(static_cast<const font::NVGFont*>(FontManager::getFont(0))->getSize(), 7.0f);
	EXPECT_EQ(name(0), "a.ttf-7");
	EXPECT_TRUE(FontManager::getFont(0)->getAutoScaleBehavior());
	test::ScopedValue<bool> editor(Mivrel_running, true);
	font::parse_font_table("x-fnt.tbm");
	EXPECT_FLOAT_EQ(static_cast<const font::NVGFont*>(FontManager::getFont(1))->getSize(), 10.0f);
}

TEST_F(FontTable, SpecialCharacterFontsAndIndexes)
{
	write_dejavu("a.ttf");
	write_table("fonts.tbl", "#Fonts\n"
							 "$Font: small.kfn\n"
							 "+Default Special Character Index: 30\n"
							 "+Language: English\n+Special Character Index: 42\n"
							 "$TrueType: a.ttf\n+Size: 10\n+Special Character Font: small.kfn\n"
							 "$TrueType: a.ttf\n+Size: 11\n+Special Character Font: small.kfn\n+Special Character Index: 7\n"
							 "$TrueType: a.ttf\n+Size: 12\n+Special Character Font: font02.kfn\n"
							 "$TrueType: a.ttf\n+Size: 13\n+Special Character Font: small.kfn\n+Special Character Index: 300\n"
							 "$TrueType: a.ttf\n+Size: 14\n+Special Character Font: nope.kfn\n+Special Character Index: 3\n"
							 "#End\n");
	Lcl_languages.push_back(Lcl_builtin_languages[1]);
	start_files();
	font::parse_font_table("fonts.tbl");
	ASSERT_EQ(FontManager::numberOfFonts(), 6);
	// Font 0: default 30 for every language, then 42 for English. Fonts 1-5 are TrueType: 1 takes the
	// index of the earlier font of that file (English's 42), 2 its own 7, 3 has no earlier font02.kfn
	// (warning, 0), 4 an invalid index (warning, 0), 5 a font that fails to load (table warning).
	EXPECT_EQ(list(0), (Bytes{42, 42, 7, 0, 0, 3}));
	EXPECT_EQ(list(1), (Bytes{30, 42, 7, 0, 0, 3}));
	EXPECT_TRUE(box_has("A \"+Special Character Index:\" was not specified after the \"+Special Character Font:\" "
						"entry for the a.ttf-12 font."));
	EXPECT_TRUE(box_has("Special character index (300) for font (small.kfn) is invalid, must be 0 - 249. Defaulting to 0."));
	EXPECT_TRUE(box_has("Failed to load font \"nope.kfn\" for special characters of font \"a.ttf\"!"));
	EXPECT_STREQ(static_cast<const font::NVGFont*>(FontManager::getFont(1))->getSpecialCharacterFont()->file_name,
		"small.kfn");
	EXPECT_EQ(static_cast<const font::NVGFont*>(FontManager::getFont(5))->getSpecialCharacterFont(), nullptr);
}

TEST_F(FontTable, TheListsGrowByTheirOwnRules)
{
	Lcl_languages.clear();
	Lcl_languages.resize(1);
	font::update_special_char_lists(0, 0, false);
	EXPECT_EQ(list(), (Bytes{0, 0}));
	Lcl_languages[0].special_char_indexes.clear();
	font::update_special_char_lists(2, 0, false);
	EXPECT_EQ(list(), (Bytes{0, 176, 0}));
	Lcl_languages[0].special_char_indexes = {4, 5, 6};
	font::update_special_char_lists(2, 30, false);
	EXPECT_EQ(list(), (Bytes{4, 5, 30}));
	font::update_special_char_lists(1, 0, false);
	EXPECT_EQ(list(), (Bytes{4, 5, 30})) << "0 leaves an existing entry";
	Lcl_languages[0].special_char_indexes = {5, 7, 9};
	font::update_special_char_lists(3, 12, true);
	EXPECT_EQ(list(), (Bytes{5, 7, 9, 12}));
	Lcl_languages[0].special_char_indexes = {5};
	font::update_special_char_lists(3, 12, true);
	EXPECT_EQ(list(), (Bytes{5, 5, 5, 12})) << "TrueType pads with entry 0";
	Lcl_languages[0].special_char_indexes = {5};
	font::update_special_char_lists(3, 12, false);
	EXPECT_EQ(list(), (Bytes{5, 176, 5, 0})) << "a bitmap font pads with 176 first, then entry 0";
}

TEST_F(FontTable, BadIndexesAndLanguages)
{
	write_dejavu("b.ttf");
	write_table("fonts.tbl", "#Fonts\n"
							 "$Font: small.kfn\n"
							 "+Default Special Character Index: 300\n"
							 "$Font: small.kfn\n"
							 "+Name: Second\n"
							 "+Language: Klingon\n+Special Character Index: 5\n"
							 "$TrueType: b.ttf\n+Size: 10\n"
							 "$Font: missing.kfn\n+Name: Never\n"
							 "#End\n");
	start_files();
	font::parse_font_table("fonts.tbl");
	ASSERT_EQ(FontManager::numberOfFonts(), 3);
	EXPECT_EQ(name(2), "b.ttf-10") << "the TrueType entry after the bad language loads";
	EXPECT_TRUE(box_has("Default special character index (300) for font (small.kfn), must be 0 - 249.  Defaulting to 0."));
	EXPECT_TRUE(box_has("Ignoring invalid language (Klingon) specified by font (Second); not built-in or in strings.tbl"));
	EXPECT_TRUE(box_has("Couldn't load font\"missing.kfn\"."));
	EXPECT_EQ(list(), (Bytes{127, 0, 176, 0, 0})) << "nothing stored for the existing entries";
}

TEST_F(FontTable, AnInvalidLanguageIndexIsFatal)
{
	write_table("fonts.tbl", "#Fonts\n$Font: small.kfn\n+Language: English\n+Special Character Index: 249\n#End\n");
	start_files();
	font::parse_font_table("fonts.tbl");
	EXPECT_TRUE(box_has("Special character index (249) for font (small.kfn), language (English) is invalid, must be 0 - 249"));
}

TEST_F(FontTable, UnicodeModeSkipsBitmapFontsAndNeedsThreeFonts)
{
	write_dejavu("u.ttf");
	write_table("fonts.tbl", "#Fonts\n"
							 "$Font: font01.kfn\n$Font: font02.kfn\n+Name: Two\n$Font: font03.kfn\n"
							 "$TrueType: u.ttf\n+Size: 10\n"
							 "#End\n");
	Unicode_text_mode = true;
	start_files();
	font::init();
	EXPECT_EQ(FontManager::numberOfFonts(), 1);
	EXPECT_TRUE(box_has("One or more bitmap fonts were skipped because they are not supported in Unicode text mode. "
						"The list of fonts is in the debug log."));
	EXPECT_TRUE(logged("Warning: Skipped bitmap font: font01.kfn"));
	EXPECT_TRUE(logged("Warning: Skipped bitmap font: font02.kfn"));
	EXPECT_TRUE(logged("Warning: Skipped bitmap font: font03.kfn"));
	EXPECT_TRUE(box_has("At least three fonts have to be loaded but only 1 valid entries were found!"));
	EXPECT_EQ(static_cast<const font::NVGFont*>(FontManager::getFont(0))->getSpecialCharacterFont(), nullptr)
		<< "no special characters in Unicode mode";
}

TEST_F(FontTable, ModularTablesFollowTheMainTable)
{
	write_table("fonts.tbl", "#Fonts\n$Font: font01.kfn\n$Font: font02.kfn\n$Font: font03.kfn\n#End\n");
	write_table("extra-fnt.tbm", "#Fonts\n$Font: small.kfn\n+Name: Extra\n#End\n");
	write_table("broken-fnt.tbm", "#Fonts\n$Font: small.kfn\n+Name: Half\n");
	start_files();
	font::init();
	ASSERT_EQ(FontManager::numberOfFonts(), 5);
	// In the order of the modular-table walk.
	EXPECT_EQ(name(3), "Extra");
	EXPECT_EQ(name(4), "Half");
	EXPECT_TRUE(logged("TABLES: Unable to parse 'broken-fnt.tbm'!"));
	EXPECT_FALSE(box_has("At least three fonts"));
}

} // namespace
