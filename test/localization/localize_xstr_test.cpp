// XSTR lookups: the translation of an id, the XSTR form, text tags, the editor's escaping,
// deferred lookups and renames.

#include "localization/localize.h"

#include "globalincs/systemvars.h"
#include "localization/locale_fixture.h"
#include "parse/parse_fixture.h"
#include "playerman/player.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DeferredXstr, QueuedUntilLookupsAreReady)
{
	test::ScopedValue<bool> not_ready(Xstr_inited, false);
	ZRK_string first = "unset";
	ZRK_string second = "unset";
	lcl_defer_xstr(&first, "First", 10);
	lcl_defer_xstr(&second, "Second", -1);
	EXPECT_EQ(first, "unset");
	EXPECT_EQ(second, "unset");

	Xstr_inited = true;
	lcl_deferred_xstr();
	EXPECT_EQ(first, "First");
	EXPECT_EQ(second, "Second");

	// Once ready, a request is resolved at once and nothing stays queued.
	ZRK_string third;
	lcl_defer_xstr(&third, "Third", 11);
	EXPECT_EQ(third, "Third");
	first = "changed";
	lcl_deferred_xstr();
	EXPECT_EQ(first, "changed");
}

TEST(DeferredXstr, ResolvingBeforeLookupsAreReadyIsAnAssertion)
{
	test::ScopedValue<bool> not_ready(Xstr_inited, false);
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	lcl_deferred_xstr();
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Tried to resolve delayed XSTR before XSTR init!"), std::string::npos);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Lookups, the XSTR form and text tags.

namespace {

class Xstr : public ::testing::Test {
  protected:
	Xstr()
	{
		test::reset_localization();
		Lcl_languages = {Lcl_builtin_languages[0], Lcl_builtin_languages[1]};
		Lcl_xstr_table[3].str = "drei";
		Lcl_xstr_table[4].str = "vier";
		Lcl_external_tables[0][20] = "external default";
		Lcl_external_tables[1][20] = "external other";
		presenter->setDefaultAnswer(0);
	}
	~Xstr() override
	{
		test::reset_localization();
		Mp = nullptr;
		rewind_parse(nullptr);
	}

	std::vector<test::Report> reports() { return test::reports_of(presenter.get()); }
	bool log_has(const std::string& line) const { return log.contents().find(line) != std::string::npos; }

	test::ScopedPresenter presenter;
	test::ScopedLog log;
	test::ScopedValue<bool> ready{Xstr_inited, true};
	test::ScopedValue<bool> game{Mivrel_running, false};
};

TEST_F(Xstr, LookupFollowsTheLanguageInForce)
{
	lcl_select_language(LCL_UNTRANSLATED);
	EXPECT_STREQ(lcl_get_xstr("three", 3), "three");
	EXPECT_STREQ(lcl_get_xstr("three", 3, true), "drei");

	// Only the untranslated mode stops the lookup; the hybrid mode looks ids up.
	for (int lang : {LCL_RETAIL_HYBRID, 0, 1}) {
		SCOPED_TRACE(lang);
		lcl_select_language(lang);
		EXPECT_STREQ(lcl_get_xstr("four", 4), "vier");
		EXPECT_STREQ(lcl_get_xstr("untranslated", -1), "untranslated");
	}
}

TEST_F(Xstr, MissingIdIsLoggedOnce)
{
	lcl_select_language(LCL_UNTRANSLATED);
	EXPECT_STREQ(lcl_get_xstr("absent", 777001, true), "absent");
	EXPECT_STREQ(lcl_get_xstr("absent", 777001, true), "absent");
	const std::string text = log.contents();
	const std::string line = "No XSTR entry in strings.tbl for index 777001\n";
	const size_t first = text.find(line);
	ASSERT_NE(first, std::string::npos);
	EXPECT_EQ(text.find(line, first + 1), std::string::npos);
}

TEST_F(Xstr, LookupBeforeInitTrapsAndGivesTheText)
{
	Xstr_inited = false;
	EXPECT_STREQ(lcl_get_xstr("early", 3, true), "early");
	EXPECT_TRUE(log_has("Int3(): From "));
}

TEST_F(Xstr, FormReader)
{
	struct Case {
		const char* input;
		bool ok;
		int id;
		const char* result;
		const char* text; // what stands between the quotes, when it is read
		const char* report; // the start of the report, or null
	};
	const Case cases[] = {
		{"XSTR(\"Alpha\", 12)", true, 12, "Alpha", "Alpha", nullptr},
		{"xstr ( \"Alpha beta\" ,\n -1 ) trailing", true, -1, "Alpha beta", "Alpha beta", nullptr},
		{"XSTR(\"Minus\", -7)", true, -7, "Minus", "Minus", nullptr},
		{"XSTR(\"Seven\", 1234567)", true, 1234567, "Seven", "Seven", nullptr},
		{"Plain text", false, -2, "Plain text", "", nullptr},
		{"XSTRING(\"x\", 1)", false, -2, "XSTRING(\"x\", 1)", "", nullptr},
		{"XSTR(\"x\", 1", false, -2, "XSTR(\"x\", 1", "", "Malformed XSTR detected:\n\nXSTR(\"x\", 1\n"},
		{"XSTR(x, 1)", false, -2, "XSTR(x, 1)", "", "Malformed XSTR detected"},
		{"XSTR(\"x\" 1)", false, -2, "XSTR(\"x\" 1)", "", "Malformed XSTR detected"},
		{"XSTR(\"x\", -)", false, -2, "XSTR(\"x\", -)", "", "Malformed XSTR detected"},
		{"XSTR(\"x", false, -2, "XSTR(\"x", "", "Malformed XSTR detected"},
		{"XSTR(\"Eight\", 12345678)", false, -1, "XSTR(\"Eight\", 12345678)", "Eight",
			"Number cannot fit within XSTR buffer!\n\n12345678)\n"},
	};
	lcl_select_language(LCL_UNTRANSLATED);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.input);
		presenter->boxes.clear();
		ZRK_string text;
		ZRK_string result;
		int id = 99;
		EXPECT_EQ(lcl_parse_xstr_form(c.input, text, result, &id, false), c.ok);
		EXPECT_EQ(id, c.id);
		EXPECT_EQ(result, c.result);
		EXPECT_EQ(text, c.text);

		char text_buffer[LCL_TEXT_BUFFER_SIZE] = "";
		char result_buffer[64];
		int buffer_id = 99;
		EXPECT_EQ(lcl_parse_xstr_form_buffer(c.input, text_buffer, result_buffer, sizeof(result_buffer) - 1,
					  &buffer_id, false),
			c.ok);
		EXPECT_EQ(buffer_id, c.id);
		EXPECT_STREQ(result_buffer, c.result);
		EXPECT_STREQ(text_buffer, c.text);

		if (c.report == nullptr) {
			EXPECT_TRUE(reports().empty()) << reports()[0];
		} else {
			ASSERT_EQ(reports().size(), 2u);
			EXPECT_EQ(reports()[0].kind, "Warning");
			EXPECT_NE(reports()[0].message.find(c.report), std::string::npos) << reports()[0];
			EXPECT_EQ(reports()[0], reports()[1]);
		}
	}
}

TEST_F(Xstr, FormsConsultTheExternalTables)
{
	struct Case {
		int lang;
		bool force;
		const char* result;
	};
	const Case cases[] = {
		{LCL_UNTRANSLATED, false, "quoted"},
		{LCL_RETAIL_HYBRID, false, "quoted"},
		{0, false, "external default"},
		{1, false, "external default"},
		{LCL_UNTRANSLATED, true, "external default"},
		{0, true, "external default"},
		{1, true, "external other"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.lang << (c.force ? " forced" : ""));
		lcl_select_language(c.lang);
		ZRK_string text;
		ZRK_string result;
		EXPECT_TRUE(lcl_parse_xstr_form("XSTR(\"quoted\", 20)", text, result, nullptr, c.force));
		EXPECT_EQ(result, c.result);
		EXPECT_EQ(text, "quoted");
	}

	// A miss keeps the quoted text; negative ids and lookups before init never look.
	lcl_select_language(1);
	ZRK_string text;
	ZRK_string result;
	lcl_parse_xstr_form("XSTR(\"missing\", 21)", text, result, nullptr, false);
	EXPECT_EQ(result, "missing");
	EXPECT_TRUE(log_has("Could not find entry 21 in the external string table!\n"));
	Lcl_external_tables[0][0] = "zero";
	lcl_parse_xstr_form("XSTR(\"untranslated\", -1)", text, result, nullptr, true);
	EXPECT_EQ(result, "untranslated");
	Xstr_inited = false;
	lcl_parse_xstr_form("XSTR(\"early\", 20)", text, result, nullptr, true);
	EXPECT_EQ(result, "early");
}

TEST_F(Xstr, BufferReaderCutsLongTexts)
{
	lcl_select_language(LCL_UNTRANSLATED);
	char text[LCL_TEXT_BUFFER_SIZE];
	char result[8];
	int id = 0;
	EXPECT_TRUE(lcl_parse_xstr_form_buffer("XSTR(\"Too long text\", 5)", text, result, 7, &id, false));
	EXPECT_STREQ(result, "Too lon");
	EXPECT_EQ(id, 5);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_NE(reports()[0].message.find("Token too long: [Too long text].  Length = 13.  Max is 7.\n"),
		std::string::npos);

	// A text between the quotes that the text buffer cannot hold is not read as a form.
	presenter->boxes.clear();
	const std::string huge = "XSTR(\"" + std::string(LCL_TEXT_BUFFER_SIZE, 'y') + "\", 5)";
	EXPECT_FALSE(lcl_parse_xstr_form_buffer(huge.c_str(), text, result, 7, &id, false));
	EXPECT_EQ(id, -1);
	EXPECT_STREQ(result, "XSTR(\"y");
	ASSERT_FALSE(reports().empty());
	EXPECT_NE(reports()[0].message.find("String cannot fit within XSTR buffer!"), std::string::npos);
}

TEST_F(Xstr, MismatchWatchFlagsTextsThatDifferFromTheExternalTable)
{
	struct Case {
		std::string input;
		int lang;
		bool flagged;
		const char* result;
	};
	const Case cases[] = {
		{"XSTR(\"external default\", 20)", 0, false, "external default"},
		{"XSTR(\"Changed\", 20)", 0, true, "external default"},
		{"XSTR(\"" + std::string(31, 'z') + "\", 20)", 0, true, "external default"},
		// Texts of 32 characters and more are not compared.
		{"XSTR(\"" + std::string(32, 'z') + "\", 20)", 0, false, "external default"},
		// With another language in force the unforced reading counts, from the first table.
		{"XSTR(\"Changed\", 20)", 1, true, "external default"},
		{"Plain", 1, false, "Plain"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.input);
		lcl_select_language(c.lang);
		bool mismatch = false;
		test::ScopedValue<bool*> watch(Lcl_xstr_mismatch_watch, &mismatch);
		ZRK_string result;
		int id = 0;
		lcl_resolve_xstr_text(c.input, result, &id);
		EXPECT_EQ(mismatch, c.flagged);
		EXPECT_EQ(result, c.result);

		mismatch = false;
		char buffer[64];
		lcl_resolve_xstr_text_buffer(c.input.c_str(), buffer, sizeof(buffer) - 1, &id);
		EXPECT_EQ(mismatch, c.flagged);
		EXPECT_STREQ(buffer, c.result);
	}
}

TEST_F(Xstr, TagsInTheGameAndInTheEditor)
{
	player pilot;
	strcpy(pilot.callsign, "Maverick");
	pilot.stats.rank = 9;
	test::ScopedValue<ZRK_vector<rank_stuff>> ranks(Ranks, {{"Ensign", "", "Ens."}, {"Captain", "Capt", "Cpt."}});
	const char* input = "$rank $callsign ($rtitle): $quote$semicolon$slash$backslash$QUOTE $callsign";

	struct Case {
		bool editor;
		bool with_player;
		bool editor_escapes;
		const char* result;
	};
	const Case cases[] = {
		{false, true, false, "Capt Maverick (Cpt.): \";/\\$QUOTE Maverick"},
		{false, false, false, "$rank $callsign ($rtitle): \";/\\$QUOTE $callsign"},
		{true, true, false, input},
		{true, true, true, "$rank $callsign ($rtitle): \";/\\$QUOTE $callsign"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(testing::Message() << c.editor << c.with_player << c.editor_escapes);
		test::ScopedValue<bool> editor(Mivrel_running, c.editor);
		test::ScopedValue<player*> current(Player, c.with_player ? &pilot : nullptr);
		ZRK_string text = input;
		lcl_replace_tags(text, c.editor_escapes);
		EXPECT_EQ(text, c.result);
	}

	// An inserted text is not scanned again for the same tag.
	test::ScopedValue<player*> current(Player, &pilot);
	strcpy(pilot.callsign, "$callsign");
	ZRK_string text = "$callsign!";
	lcl_replace_tags(text, false);
	EXPECT_EQ(text, "$callsign!");

	// The buffer form keeps to its length.
	char buffer[16] = "$quote$quote";
	lcl_replace_tags_buffer(buffer, 1);
	EXPECT_STREQ(buffer, "\"");
}

TEST_F(Xstr, EditorEscapesForSaving)
{
	ZRK_string typed = "He said \"a;b/c\\d\"";
	{
		ZRK_string unchanged = typed;
		lcl_escape_for_save(unchanged);
		EXPECT_EQ(unchanged, typed) << "the game never escapes";
	}
	test::ScopedValue<bool> editor(Mivrel_running, true);
	ZRK_string saved = typed;
	lcl_escape_for_save(saved);
	EXPECT_EQ(saved, "He said $quotea$semicolonb$slashc$backslashd$quote");
	lcl_replace_tags(saved, true);
	EXPECT_EQ(saved, typed);

	char buffer[16] = "a;b";
	lcl_escape_for_save_buffer(buffer, 12);
	EXPECT_STREQ(buffer, "a$semicolonb");
	char short_buffer[8] = "a;b";
	lcl_escape_for_save_buffer(short_buffer, 7);
	EXPECT_STREQ(short_buffer, "a$semic");
}

TEST_F(Xstr, RenamesApplyTheFirstMatchingRow)
{
	test::ScopedValue<ZRK_vector<lcl_rename_row>> labels(Lcl_target_label_renames_german,
		{{"Cargo", "Fracht", false}, {"Ship", "Schiff", false}, {"unknown", "unbekannt", true}});
	struct Case {
		const char* label;
		const char* result;
	};
	const Case cases[] = {
		{"Old Cargo 7", "Fracht 7"},     // the text before the word is dropped
		{"Ship Cargo", "Fracht"},        // rows are tried in order
		{"cargo", "cargo"},              // words match with their case
		{"UNKNOWN", "unbekannt"},        // whole labels match in any case
		{"unknown ship", "unknown ship"}, // whole labels match whole
	};
	for (const auto& c : cases) {
		char label[128];
		strcpy(label, c.label);
		lcl_rename_target_label_german(label, sizeof(label));
		EXPECT_STREQ(label, c.result) << c.label;
	}

	test::ScopedValue<ZRK_vector<lcl_rename_row>> medals(Lcl_medal_renames_polish, {{"Medal", "Medal PL", true}});
	char medal[32] = "medal";
	lcl_rename_medal_polish(medal, sizeof(medal));
	EXPECT_STREQ(medal, "medal") << "medals match exactly";
	strcpy(medal, "Medal");
	lcl_rename_medal_polish(medal, sizeof(medal));
	EXPECT_STREQ(medal, "Medal PL");

	test::ScopedValue<ZRK_vector<lcl_rename_row>> ships(Lcl_ship_class_renames, {{"Long Class", "Short", true}});
	ZRK_string ship_class = "Long Class";
	lcl_rename_ship_class(ship_class);
	EXPECT_EQ(ship_class, "Short");
	EXPECT_TRUE(reports().empty());

	// A word rename that would not fit its buffer is an error, and the label stays.
	static const std::string too_long(130, 'y');
	test::ScopedValue<ZRK_vector<lcl_rename_row>> long_rows(Lcl_target_label_renames_polish,
		{{"x", too_long.c_str(), false}});
	char label[128] = "x";
	lcl_rename_target_label_polish(label, sizeof(label));
	EXPECT_STREQ(label, "x");
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Error");
}

} // namespace
