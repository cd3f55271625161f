// How tables are read: the built-in table first, then the game's table and its modular tables, each
// in passes until no key is left, with unknown keys and broken tables reported and passed over.

#include "mod_table/mod_table_fixture.h"

#include "mission/missioncampaign.h"
#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ModTableReaderTest = ModTableTest;

TEST_F(ModTableReaderTest, BuiltInTableAloneGivesTheDefaults)
{
	read_settings();
	EXPECT_STREQ(Default_campaign_file_name, "Halcyra2");
	EXPECT_EQ(Directive_wait_time, 3000);
	EXPECT_EQ(Default_ship_select_effect, SELECT_EFFECT_SECOND_TITLE);
	EXPECT_EQ(Default_weapon_select_effect, SELECT_EFFECT_SECOND_TITLE);
	EXPECT_EQ(Window_icon, "app_icon_sse");
	EXPECT_FALSE(Fixed_turret_collisions);
	EXPECT_TRUE(Enable_ingame_options);
	EXPECT_EQ(version_to_string(Mod_target_version), "2.0.0");
	EXPECT_TRUE(reports().empty());
	EXPECT_FALSE(logged("Unable to parse"));
	EXPECT_FALSE(logged("Unrecognized parameter"));
}
} // namespace
} // namespace test
