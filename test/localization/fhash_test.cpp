// The editor's record of the XSTR id each text was read with, and the table reader that fills it.

#include "localization/fhash.h"
#include "localization/localize.h"

#include "globalincs/systemvars.h"
#include "parse/parse_fixture.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

// The record is process-wide and only grows: each test empties it and switches it on.
class StringRecord : public test::ParseTest {
  protected:
	StringRecord()
	{
		fhash_free_all();
		fhash_activate();
	}
	~StringRecord() override { fhash_free_all(); }
};

TEST(StringRecordHash, AddsSignedBytes)
{
	const std::string minus_300 = std::string(2, static_cast<char>(-128)) + static_cast<char>(-44);
	const std::pair<std::string, int> cases[] = {
		{"", 0},
		{"a", 97},
		{"ab", (97 + 98) % FHASH_BUCKETS},
		{"ba", (97 + 98) % FHASH_BUCKETS},
		{minus_300, 47},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(fhash_hash(c.first.c_str()), c.second) << c.first;
	}
}

TEST_F(StringRecord, OldestRecordOfATextAnswers)
{
	fhash_add("Alpha", 5);
	fhash_add("Alpha", 9);
	// Anagrams share a bucket but not a record.
	fhash_add("ahplA", 7);
	fhash_add("Untranslated", -1);
	EXPECT_EQ(fhash_find("Alpha"), 5);
	EXPECT_EQ(fhash_find("ahplA"), 7);
	EXPECT_EQ(fhash_find("alpha"), -2);
	EXPECT_EQ(fhash_find("Untranslated"), -1);
	EXPECT_EQ(fhash_find("Never added"), -2);
	EXPECT_EQ(fhash_find(nullptr), -2);

	fhash_free_all();
	EXPECT_TRUE(fhash_is_active());
	EXPECT_EQ(fhash_find("Alpha"), -2);
}

TEST(StringRecordDeathTest, RefusesAdditionsBeforeActivation)
{
	// The record cannot be switched off again, so a fresh process shows it as the program starts.
	::testing::GTEST_FLAG(death_test_style) = "threadsafe";
	EXPECT_EXIT(
		{
			test::ScopedPresenter presenter;
			presenter->setDefaultAnswer(0);
			fhash_add("Early", 4);
			fhash_activate();
			const bool refused = fhash_find("Early") == -2 && presenter->boxes.size() == 1;
			exit(refused ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(StringRecord, TableTextsAreRecordedWithTheirIds)
{
	test::ScopedValue<bool> editor(Mivrel_running, true);
	test::ScopedValue<bool> ready(Xstr_inited, true);
	parse_text("$Name: XSTR(\"Alpha Wing\", 3001)\n"
			   "$Other: XSTR(\"Beta\", -1)\n"
			   "$Plain: Gamma\n"
			   "$Raw: XSTR(\"Delta\", 3002)\n"
			   "$Long: XSTR(\"Epsilon\", 3003)\n");
	char name[NAME_LENGTH];
	ZRK_string other;
	ZRK_string plain;
	ZRK_string raw;
	required_string("$Name:");
	stuff_string(name, F_NAME, NAME_LENGTH);
	required_string("$Other:");
	stuff_string(other, F_NAME);
	required_string("$Plain:");
	stuff_string(plain, F_NAME);
	required_string("$Raw:");
	stuff_string(raw, F_RAW);
	required_string("$Long:");
	char short_buffer[4];
	stuff_string(short_buffer, F_NAME, sizeof(short_buffer));

	EXPECT_STREQ(name, "Alpha Wing");
	EXPECT_EQ(other, "Beta");
	EXPECT_EQ(plain, "Gamma");
	EXPECT_EQ(raw, "XSTR(\"Delta\", 3002)");
	EXPECT_STREQ(short_buffer, "Eps");

	EXPECT_EQ(fhash_find("Alpha Wing"), 3001);
	EXPECT_EQ(fhash_find("Beta"), -1);
	EXPECT_EQ(fhash_find("Gamma"), -2) << "a text that is not in the XSTR form is not recorded";
	EXPECT_EQ(fhash_find("Delta"), -2) << "raw texts are not localised";
	EXPECT_EQ(fhash_find("Eps"), 3003);
}

} // namespace
