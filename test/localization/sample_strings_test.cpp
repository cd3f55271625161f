// The sample mod's string table: its languages, and texts in the language in force with the
// fallback to the written text for ids a language lacks.

#include "localization/locale_fixture.h"

#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

class SampleStrings : public test::LocaleTest {
  protected:
	// The file system over the sample game folder with the sample mod, as scripts/run starts it.
	void init_sample()
	{
		ASSERT_EQ(chdir(HCO_SAMPLE_DATA_DIR), 0);
		ASSERT_EQ(cfile_init(HCO_SAMPLE_DATA_DIR "\\qtmivrel.exe"), 0);
	}

	test::ScopedValue<const char*> m_mods{Cmdline_mod, "sample_mod\0"};
	test::ScopedValue<bool> m_ready{Xstr_inited, true};
};

TEST_F(SampleStrings, TextsResolveInTheLanguageInForce)
{
	init_sample();
	lcl_initialize();
	ASSERT_EQ(language_summary(), (std::vector<std::string>{"English//1888/127,0,176,0,0", "German/gr/1889/164,0,176"}));

	struct Case {
		int lang;
		int id;
		const char* written;
		const char* shown;
	};
	const Case cases[] = {
		// The start-up leaves texts as written.
		{LCL_UNTRANSLATED, 4001, "Sample campaign (as written)", "Sample campaign (as written)"},
		{0, 4001, "Sample campaign (as written)", "Sample Campaign"},
		{1, 4001, "Sample campaign (as written)", "Beispielkampagne"},
		{1, 1889, "German", "Deutsch"},
		// German lacks this id: the written text stands.
		{1, 4003, "Scavengers sighted", "Scavengers sighted"},
		{1, 4999, "Nowhere", "Nowhere"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.lang << " " << c.id);
		Lcl_xstr_table.clear();
		lcl_select_language(c.lang);
		lcl_read_xstr_table("strings.tbl");
		EXPECT_STREQ(lcl_get_xstr(c.written, c.id), c.shown);
	}

	lcl_select_language(1);
	EXPECT_EQ(Lcl_is_german, 1);
	EXPECT_EQ(Lcl_xstr_table[4002].str, "Willkommen an Bord, Pilot.\nMelden Sie sich im Besprechungsraum.");
	EXPECT_EQ(lcl_get_xstr_offsets(4002, false), 10);
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

} // namespace
