// The mod's target version: what it switches on, when it is too new for this engine, and the
// version queries that scripts' deprecations rely on.

#include "mod_table/mod_table_fixture.h"

#include "mod_table/mod_table.h"

#include <gtest/gtest.h>

namespace test {
namespace {

using ModTableVersionTest = ModTableTest;

std::string target(int major, int minor, int build, int revision = 0)
{
	std::string text = "$Target Version:\n+Major: " + std::to_string(major) + "\n+Minor: " + std::to_string(minor) +
					   "\n+Build: " + std::to_string(build) + "\n";
	if (revision != 0) {
		text += "+Revision: " + std::to_string(revision) + "\n";
	}
	return text;
}

// One switch of each threshold, by the version that switches it on.
struct Switches {
	bool density_moi;       // 21.0
	bool turret_collisions; // 22.0
	bool inherit_damage;    // 23.0
	bool hitpoints;         // 24.0
	bool scripted_velocity; // 24.2
	bool skybox_depth;      // 25.0
	bool insignia_decals;   // 26.0
	bool collision_moi;     // 26.2
};

Switches current_switches()
{
	return {Fix_density_moi, Fixed_turret_collisions, Shockwaves_inherit_damage_type, Subsystem_hitpoints_after_parsing,
		Fix_scripted_velocity, Skybox_internal_depth_consistency, Render_insignias_as_decals, Fix_collision_moi};
}

TEST_F(ModTableVersionTest, TargetVersionSwitchesOnWhatItReaches)
{
	struct Case {
		const char* name;
		std::string body;
		Switches expected;
	};
	const Case cases[] = {
		{"older than every switch", target(20, 9, 99), {false, false, false, false, false, false, false, false}},
		{"22.0", target(22, 0, 0), {true, true, false, false, false, false, false, false}},
		{"own key after the version", target(22, 0, 0) + "$Fixed Turret Collisions: NO\n",
			{true, false, false, false, false, false, false, false}},
		{"own key before the version is overruled", "$Fixed Turret Collisions: NO\n" + target(22, 0, 0),
			{true, true, false, false, false, false, false, false}},
		{"24.1 reaches 24.0 only", target(24, 1, 0), {true, true, true, true, false, false, false, false}},
		{"24.2", target(24, 2, 0), {true, true, true, true, true, false, false, false}},
		{"revision plays no part", target(25, 0, 0, 1), {true, true, true, true, true, true, false, false}},
		{"26.2", target(26, 2, 0), {true, true, true, true, true, true, true, true}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		reset_game_settings();
		settings(c.body);
		read_settings();
		cfile_close();
		const Switches found = current_switches();
		EXPECT_EQ(found.density_moi, c.expected.density_moi);
		EXPECT_EQ(found.turret_collisions, c.expected.turret_collisions);
		EXPECT_EQ(found.inherit_damage, c.expected.inherit_damage);
		EXPECT_EQ(found.hitpoints, c.expected.hitpoints);
		EXPECT_EQ(found.scripted_velocity, c.expected.scripted_velocity);
		EXPECT_EQ(found.skybox_depth, c.expected.skybox_depth);
		EXPECT_EQ(found.insignia_decals, c.expected.insignia_decals);
		EXPECT_EQ(found.collision_moi, c.expected.collision_moi);
		// Always on by default; a target version never switches it off.
		EXPECT_TRUE(Ai_framerate_independent_turning);
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(ModTableVersionTest, OlderTargetInALaterTableUndoesNoSwitch)
{
	settings(target(25, 0, 0));
	settings(target(21, 0, 0), "older-mod.tbm");
	read_settings();
	EXPECT_EQ(version_to_string(Mod_target_version), "21.0.0");
	EXPECT_TRUE(Skybox_internal_depth_consistency);
	EXPECT_TRUE(Fix_scripted_velocity);
	EXPECT_TRUE(logged("Game Settings Table: Parsed target version of 25.0.0\n"));
	EXPECT_TRUE(logged("Game Settings Table: Parsed target version of 21.0.0\n"));
}

TEST_F(ModTableVersionTest, TargetNewerThanTheEngineIsFatal)
{
	struct Case {
		int revision;
		bool fatal;
	};
	for (const Case& c : {Case{20261207, true}, Case{20261206, false}, Case{0, false}}) {
		SCOPED_TRACE(c.revision);
		presenter->boxes.clear();
		settings(target(26, 3, 0, c.revision));
		read_settings();
		cfile_close();
		if (c.fatal) {
			ASSERT_EQ(reports().size(), 1u);
			EXPECT_EQ(reports()[0],
				(Report{"Error", "This modification needs at least version 26.3.0.20261207 of Halcyra Open. However, "
								 "the current is only 26.3.0.20261206!"}));
		} else {
			EXPECT_TRUE(reports().empty());
		}
	}
	settings(target(27, 0, 0));
	presenter->boxes.clear();
	read_settings();
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Error");
}

TEST_F(ModTableVersionTest, IncompleteVersionBlockEndsTheTable)
{
	settings("$Window title: Before\n"
			 "$Target Version:\n"
			 "+Major: 23\n"
			 "+Minor: 1\n"
			 "$Mod title: Never read\n");
	read_settings();
	EXPECT_EQ(Window_title, "Before");
	EXPECT_TRUE(Mod_title.empty());
	EXPECT_TRUE(logged("TABLES: Unable to parse 'game_settings.tbl'!  Error message = Required string not found.\n"));
	ASSERT_FALSE(reports().empty());
	EXPECT_EQ(reports()[0],
		parse_error(5, "Missing required token: [+Build:]. Found [$Mod title: Never read] instead.\n", "game_settings.tbl"));
}

TEST(ModSupportsVersion, RevisionCountsOnlyWhenBothSidesGiveOne)
{
	struct Case {
		game_version target;
		game_version asked;
		bool supported;
	};
	const Case cases[] = {
		{version_make(23, 0, 0, 0), version_make(23, 0, 0, 5), true},
		{version_make(23, 0, 0, 4), version_make(23, 0, 0, 5), false},
		{version_make(23, 0, 0, 5), version_make(23, 0, 0, 5), true},
		{version_make(23, 0, 0, 4), version_make(23, 0, 0, 0), true},
		{version_make(23, 1, 0, 0), version_make(23, 0, 9, 9), true},
		{version_make(23, 0, 1, 1), version_make(23, 0, 2, 0), false},
		{version_make(22, 9, 9, 9), version_make(23, 0, 0, 0), false},
	};
	const game_version saved = Mod_target_version;
	for (const Case& c : cases) {
		Mod_target_version = c.target;
		EXPECT_EQ(mod_supports_version(c.asked), c.supported)
			<< version_to_string(c.target) << " for " << version_to_string(c.asked);
	}
	Mod_target_version = version_make(24, 1, 0, 7);
	EXPECT_TRUE(mod_supports_version(24, 1, 0));
	EXPECT_TRUE(mod_supports_version(24, 0, 5));
	EXPECT_FALSE(mod_supports_version(24, 2, 0));
	EXPECT_FALSE(mod_supports_version(24, 1, 1));
	Mod_target_version = saved;
}

} // namespace
} // namespace test
