// The defaults: what the program starts with, what a reset gives back, and the built-in table that
// restates them.

#include "mod_table/mod_table_fixture.h"

#include "tools/engine_probe/dump_game_settings.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>

namespace test {
namespace {

std::string dump_text(json_t* dump)
{
	char* text = json_dumps(dump, JSON_SORT_KEYS | JSON_INDENT(1));
	std::string result = text != nullptr ? text : "";
	free(text);
	json_decref(dump);
	return result;
}

// The settings as the program starts, taken before the first test can change them.
class StartValues : public ::testing::Environment {
  public:
	void SetUp() override { text = dump_text(probe::dump_game_settings()); }
	static std::string text;
};
std::string StartValues::text;
::testing::Environment* const Start_values = ::testing::AddGlobalTestEnvironment(new StartValues);

using ModTableDefaultsTest = ModTableTest;

TEST_F(ModTableDefaultsTest, ResetGivesBackWhatTheProgramStartsWith)
{
	settings("$Window title: Changed\n"
			 "$Target Version:\n+Major: 26\n+Minor: 2\n+Build: 0\n"
			 "$EMP Arc Color:\n+Primary Color Option 1: (1, 2, 3)\n"
			 "$Requires Rendering Feature: (\"SHADOWS\")\n"
			 "$Shadow Cascade Distances: (1, 2)\n"
			 "$HC2 effect grid color: (9, 9, 9)\n"
			 "$AI use framerate independent turning: NO\n"
			 "$Enable in-game options: NO\n");
	read_settings();
	ASSERT_NE(dump_text(probe::dump_game_settings()), StartValues::text);

	reset_game_settings();
	EXPECT_EQ(dump_text(probe::dump_game_settings()), StartValues::text);
}

TEST_F(ModTableDefaultsTest, BuiltInTableRestatesTheDefaults)
{
	read_settings();
	json_t* after = probe::dump_game_settings();
	json_error_t error;
	json_t* start = json_loads(StartValues::text.c_str(), 0, &error);
	ASSERT_NE(start, nullptr);

	EXPECT_STREQ(json_string_value(json_object_get(after, "Default_campaign_file_name")), "Halcyra2");
	// What the start-up itself changes: the campaign name the built-in table gives, and the cascade
	// lists merged into one.
	for (const char* key : {"Default_campaign_file_name", "Shadow_cascade_distances", "Shadow_cascade_distances_cockpit"}) {
		json_object_del(after, key);
		json_object_del(start, key);
	}
	EXPECT_EQ(dump_text(after), dump_text(start));
}

} // namespace
} // namespace test
