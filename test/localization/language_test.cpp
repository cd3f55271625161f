// The language list read at start-up, the choice of the language in force, localised paths and
// the language option.

#include "localization/locale_fixture.h"

#include "libs/jansson.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

const std::string English_builtin = "English//1888/127,0,176,0,0";
const std::string German_builtin = "German/gr/1889/164,0,176,0,0";
const std::string French_builtin = "French/fr/1890/164,0,176,0,0";
const std::string Polish_builtin = "Polish/pl/1891/127,0,176,0,0";

std::string language_table(const std::string& definitions)
{
	return "#Supported Languages\n" + definitions + "#End\n";
}

class Languages : public test::LocaleTest {};

TEST_F(Languages, StartUpListsTheTabledAndBuiltInLanguages)
{
	struct Case {
		const char* what;
		const char* strings_tbl; // null: no file
		bool dont_init_builtin;
		bool unicode;
		Lines expected;
	};
	const Case cases[] = {
		{"no strings.tbl", nullptr, false, false, {English_builtin, German_builtin, French_builtin, Polish_builtin}},
		{"built-ins switched off", nullptr, true, false, {English_builtin}},
		{"English redefined only",
			"$Language: English\n+Extension: en\n+Special Character Index: 130\n", false, false,
			{"English/en/1888/130,0,176,0,0", German_builtin, French_builtin, Polish_builtin}},
		{"a language of its own replaces the built-ins",
			"$Language: English\n+Extension: en\n+Special Character Index: 127\n"
			"$Language: Vulcan\n+XSTR: 2000\n+Extension: vu\n+Special Character Index: 200\n",
			false, false, {"English/en/1888/127,0,176,0,0", "Vulcan/vu/2000/200,0,176"}},
		{"names merge only with exactly the same name",
			"$Language: english\n+Extension: en\n+Special Character Index: 127\n"
			"$Language: German\n+Extension: gr\n+Special Character Index: 164\n"
			"$Language: german\n+Extension: de\n+Special Character Index: 165\n",
			false, false,
			{English_builtin, "english/en/-1/127,0,176", "German/gr/-1/164,0,176", "german/de/-1/165,0,176"}},
		{"the index keeps its low eight bits",
			"$Language: Vulcan\n+Extension: vu\n+Special Character Index: 300\n", false, false,
			{English_builtin, "Vulcan/vu/-1/44,0,176"}},
		{"Unicode fonts have no special characters",
			"$Language: English\n+Extension: en\n+Special Character Index: 99\n"
			"$Language: Vulcan\n+Extension: vu\n",
			false, true, {"English/en/1888/0,0,176,0,0", "Vulcan/vu/-1/0,0,0"}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		test::reset_localization();
		cfile_close();
		std::filesystem::remove_all(game("data/tables"));
		if (c.strings_tbl != nullptr) {
			table("strings.tbl", language_table(c.strings_tbl));
		}
		ASSERT_EQ(init(), 0);
		test::ScopedValue<bool> builtin(Dont_init_builtin_languages, c.dont_init_builtin);
		test::ScopedValue<bool> unicode(Unicode_text_mode, c.unicode);
		Lcl_current_lang = 2;

		lcl_initialize();

		EXPECT_EQ(language_summary(), c.expected);
		EXPECT_EQ(Lcl_current_lang, LCL_UNTRANSLATED);
		EXPECT_EQ(lcl_get_current_lang_index(), 0);
		EXPECT_TRUE(reports().empty()) << reports()[0];
	}
	EXPECT_TRUE(log_has("Setting language to UNTRANSLATED\n"));
}

TEST_F(Languages, ModularTablesMergeAfterStringsTbl)
{
	table("strings.tbl", language_table("$Language: English\n+Extension: en\n+Special Character Index: 127\n"));
	table("b-lcl.tbm", language_table("$Language: English\n+Extension: uk\n+Special Character Index: 128\n"
									  "$Language: Vulcan\n+Extension: vu\n+Special Character Index: 200\n"));
	// A file without the section adds nothing and says nothing.
	table("a-lcl.tbm", "$Language: Romulan\n+Extension: ro\n+Special Character Index: 1\n");
	ASSERT_EQ(init(), 0);

	lcl_initialize();

	EXPECT_EQ(language_summary(), (Lines{"English/uk/1888/128,0,176,0,0", "Vulcan/vu/-1/200,0,176"}));
	EXPECT_TRUE(reports().empty());

	// Later start-ups keep the list and only go back to untranslated.
	lcl_select_language(1);
	table("c-lcl.tbm", language_table("$Language: Romulan\n+Extension: ro\n+Special Character Index: 1\n"));
	lcl_initialize();
	EXPECT_EQ(Lcl_languages.size(), 2u);
	EXPECT_EQ(Lcl_current_lang, LCL_UNTRANSLATED);
}

TEST_F(Languages, BrokenDefinitionEndsTheFileAndKeepsEarlierOnes)
{
	table("strings.tbl", language_table("$Language: Vulcan\n+Extension: vu\n+Special Character Index: 200\n"
										"$Language: Romulan\n+Special Character Index: 1\n"));
	ASSERT_EQ(init(), 0);

	lcl_initialize();

	EXPECT_EQ(language_summary(), (Lines{English_builtin, "Vulcan/vu/-1/200,0,176"}));
	ASSERT_FALSE(reports().empty());
	EXPECT_EQ(reports()[0], test::parse_error(6, "Missing required token: [+Extension:]. Found [+Special Character "
												 "Index: 1] instead.\n",
								"strings.tbl"));
	EXPECT_TRUE(log_has("WMCGUI: Unable to parse 'strings.tbl'!  Error message = Required string not found.\n"));
}

TEST_F(Languages, MissingStringsTblIsLoggedOnly)
{
	ASSERT_EQ(init(), 0);
	lcl_initialize();
	EXPECT_TRUE(log_has("WMCGUI: Unable to parse 'strings.tbl'!  Error message = Failed to open file.\n"));
	EXPECT_TRUE(reports().empty());
}

TEST_F(Languages, MoreThanAHundredLanguagesWarnButStay)
{
	std::string definitions;
	for (int i = 0; i < LCL_MAX_LANGUAGES; ++i) {
		definitions += "$Language: L" + std::to_string(i) + "\n+Extension: x\n+Special Character Index: 1\n";
	}
	table("strings.tbl", language_table(definitions));
	ASSERT_EQ(init(), 0);

	lcl_initialize();

	EXPECT_EQ(Lcl_languages.size(), static_cast<size_t>(LCL_MAX_LANGUAGES + 1));
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Warning");
	EXPECT_NE(reports()[0].message.find("Too many custom languages"), std::string::npos);
}

TEST_F(Languages, SelectionSetsTheFlagsByBuiltInName)
{
	Lcl_languages = {Lcl_builtin_languages[0], Lcl_builtin_languages[1], Lcl_builtin_languages[2],
		Lcl_builtin_languages[3]};
	lcl_language lower_german = Lcl_builtin_languages[1];
	strcpy(lower_german.lang_name, "german");
	lcl_language tabled_german;
	strcpy(tabled_german.lang_name, "German");
	tabled_german.special_char_indexes = {90};
	Lcl_languages.push_back(lower_german);
	Lcl_languages.push_back(tabled_german);

	struct Case {
		int lang;
		int index;
		int french, german, polish;
		int special_char_base;
		const char* log_line;
	};
	const Case cases[] = {
		{0, 0, 0, 0, 0, 127, "Setting language to English\n"},
		{1, 1, 0, 1, 0, 164, "Setting language to German\n"},
		{2, 2, 1, 0, 0, 164, "Setting language to French\n"},
		{3, 3, 0, 0, 1, 127, "Setting language to Polish\n"},
		{4, 4, 0, 0, 0, 164, "Setting language to german\n"},
		{5, 5, 0, 1, 0, 90, "Setting language to German\n"},
		{LCL_UNTRANSLATED, 0, 0, 0, 0, 127, "Setting language to UNTRANSLATED\n"},
		{LCL_RETAIL_HYBRID, 0, 0, 0, 0, 127, "Setting language to RETAIL HYBRID\n"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.lang);
		Lcl_is_french = Lcl_is_german = Lcl_is_polish = 1;
		lcl_select_language(c.lang);
		EXPECT_EQ(Lcl_current_lang, c.lang);
		EXPECT_EQ(lcl_get_current_lang_index(), c.index);
		EXPECT_EQ(Lcl_is_french, c.french);
		EXPECT_EQ(Lcl_is_german, c.german);
		EXPECT_EQ(Lcl_is_polish, c.polish);
		EXPECT_EQ(Lcl_special_char_base, c.special_char_base);
		EXPECT_TRUE(log_has(c.log_line));
		char name[LCL_LANG_NAME_LEN + 1];
		lcl_copy_language_name(name);
		EXPECT_STREQ(name, Lcl_languages[static_cast<size_t>(c.index)].lang_name);
	}
	EXPECT_TRUE(reports().empty());

	lcl_select_language(6);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Assert");
	EXPECT_EQ(lcl_get_current_lang_index(), 0);
}

TEST_F(Languages, SpecialCharacterIndexPerFont)
{
	Lcl_languages = {Lcl_builtin_languages[0], Lcl_builtin_languages[1]};
	lcl_select_language(1);
	EXPECT_EQ(lcl_special_char_index(0), 164);
	EXPECT_EQ(lcl_special_char_index(2), 176);
	{
		test::ScopedValue<bool> unicode(Unicode_text_mode, true);
		EXPECT_EQ(lcl_special_char_index(2), 0);
	}
	EXPECT_TRUE(reports().empty());

	EXPECT_EQ(lcl_special_char_index(5), 0);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Assert");
}

TEST_F(Languages, LocalizedPathPutsTheExtensionBeforeTheFileName)
{
	Lcl_languages = {Lcl_builtin_languages[0], Lcl_builtin_languages[2]};
	const std::pair<const char*, const char*> cases[] = {
		{"a\\b\\c.tbl", "a\\b\\fr\\c.tbl"},
		{"c.tbl", "fr\\c.tbl"},
		{"data\\", "data\\fr\\"},
	};
	lcl_select_language(1);
	for (const auto& c : cases) {
		ZRK_string path = c.first;
		EXPECT_TRUE(lcl_localized_path(path));
		EXPECT_EQ(path, c.second);
	}
	// The default language has no directory of its own.
	lcl_select_language(LCL_UNTRANSLATED);
	ZRK_string path = "a\\b.tbl";
	EXPECT_TRUE(lcl_localized_path(path));
	EXPECT_EQ(path, "a\\b.tbl");
}

TEST_F(Languages, OptionStoresNameAndExtension)
{
	Lcl_languages = {Lcl_builtin_languages[0], Lcl_builtin_languages[1], Lcl_builtin_languages[2]};
	test::ScopedValue<bool> ready(Xstr_inited, true);
	auto& registry = options::OptionRegistry::instance();
	const auto* option = dynamic_cast<const options::Option<int>*>(registry.findOption("Game.Language"));
	ASSERT_NE(option, nullptr);
	EXPECT_EQ(option->getType(), options::OptionType::Selection);
	EXPECT_TRUE(option->getFlags()[options::OptionFlags::ForceMultiValueSelection]);

	const auto values = option->getValidValues();
	ASSERT_EQ(values.size(), 3u);
	EXPECT_EQ(values[1].display, "German");
	EXPECT_EQ(values[1].serialized, R"({"name":"German","ext":"gr"})");

	struct Case {
		const char* stored;
		int value;
	};
	const Case cases[] = {
		{R"({"name":"German","ext":"GR"})", 1},
		{R"({"name":"french","ext":"fr"})", 2},
		{R"({"name":"German","ext":"fr"})", -1},
		{R"({"name":"Vulcan","ext":"vu"})", -1},
		// Without both members the stored value cannot be read: the default stands.
		{R"({"name":"German"})", 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.stored);
		json_error_t error;
		registry.setPendingChange("Game.Language", json_loads(c.stored, 0, &error));
		EXPECT_EQ(option->getValue(), c.value);
	}
	registry.discardChanges();

	// A new language takes effect only on the next start.
	// The listener borrows the value: the test releases it.
	json_t* german = json_pack("{s:s,s:s}", "name", "German", "ext", "gr");
	EXPECT_FALSE(option->valueChanged(german));
	json_decref(german);
}

} // namespace
