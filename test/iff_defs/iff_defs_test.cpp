// The IFF table: the built-in teams, base and modular tables, reports with file and line, the
// resolution of names into masks and colour maps, and the colour and mask queries.

#include "iff_defs/iff_defs.h"

#include "cfile/cfile_fixture.h"
#include "object/object.h"
#include "options/OptionRegistry.h"
#include "parse/parse_fixture.h"
#include "ship/ship.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

namespace {

using test::Report;
using Reports = std::vector<Report>;
using Mission::Parse_Object_Flags;

int mask_of(std::initializer_list<int> teams)
{
	int mask = 0;
	for (int team : teams) {
		mask |= iff_team_mask(team);
	}
	return mask;
}

std::array<int, 3> rgb_of(int color_index)
{
	return Iff_color_triples.at(static_cast<size_t>(color_index));
}

class IffTable : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		iff_reset();
	}
	void TearDown() override
	{
		iff_reset();
		The_mission.flags.reset();
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }
	Reports reports() { return test::reports_of(presenter.get()); }

	// Reads the tables written so far as the start-up does.
	void initialize()
	{
		ASSERT_EQ(init(), 0);
		iff_initialize();
	}

	int team(const char* name)
	{
		const int index = iff_lookup(name);
		EXPECT_GE(index, 0) << name;
		return index;
	}
	const iff_entry& entry(const char* name) { return Iff_info.at(static_cast<size_t>(team(name))); }
};

TEST_F(IffTable, BuiltInTeamsWhenTheGameDataHasNone)
{
	initialize();

	ASSERT_EQ(Iff_names.size(), 5u);
	EXPECT_STREQ(Iff_names[0], "Friendly");
	EXPECT_STREQ(Iff_names[4], "Traitor");
	EXPECT_EQ(Iff_traitor, 4);
	EXPECT_TRUE(Iff_accessibility_supported);
	EXPECT_EQ(Iff_dim_brightness, 4);

	const int friendly = 0, hostile = 1, neutral = 2, unknown = 3, traitor = 4;
	struct Case {
		int team;
		std::array<int, 3> color;
		std::array<int, 3> accessibility;
		int attacks;
		int at_war;
		int flags;
	};
	const Case cases[] = {
		{friendly, {0, 255, 0}, {86, 180, 233}, mask_of({hostile, neutral, traitor}),
			mask_of({hostile, neutral, traitor}), IFFF_SUPPORT_ALLOWED},
		{hostile, {255, 0, 0}, {230, 159, 0}, mask_of({friendly, neutral, traitor}),
			mask_of({friendly, neutral, traitor}), 0},
		{neutral, {255, 0, 0}, {230, 159, 0}, mask_of({friendly, traitor}), mask_of({friendly, hostile, traitor}),
			0},
		// Exempt from a war of all teams: it keeps its own targets, and nobody else targets it then.
		{unknown, {255, 0, 255}, {204, 121, 167}, mask_of({hostile}), mask_of({hostile}),
			IFFF_EXEMPT_FROM_ALL_TEAMS_AT_WAR},
		// The traitors attack themselves, so they stay at war with themselves.
		{traitor, {255, 0, 0}, {230, 159, 0}, mask_of({friendly, hostile, neutral, traitor}),
			mask_of({friendly, hostile, neutral, traitor}), 0},
	};
	for (const auto& c : cases) {
		const iff_entry& iff = Iff_info[static_cast<size_t>(c.team)];
		SCOPED_TRACE(iff.iff_name);
		EXPECT_EQ(rgb_of(iff.color_index), c.color);
		EXPECT_EQ(rgb_of(iff.accessibility_color_index), c.accessibility);
		EXPECT_EQ(iff.attackee_bitmask, c.attacks);
		EXPECT_EQ(iff.attackee_bitmask_all_teams_at_war, c.at_war);
		EXPECT_EQ(iff.flags, c.flags);
		EXPECT_EQ(iff.hotkey_team, -1);
		EXPECT_FALSE(iff.ai_rearm_timestamp_good.isValid());
	}
	EXPECT_TRUE(Iff_info[friendly].default_parse_flags[Parse_Object_Flags::OF_Cargo_known]);
	EXPECT_EQ(Iff_info[friendly].default_parse_flags.count(), 1u);

	// How the enemy sees the others, in both palettes.
	const iff_entry& seen_by_neutral = Iff_info[neutral];
	EXPECT_EQ(rgb_of(seen_by_neutral.observed_color_map.at(friendly)), (std::array<int, 3>{255, 0, 0}));
	EXPECT_EQ(rgb_of(seen_by_neutral.observed_color_map.at(neutral)), (std::array<int, 3>{0, 255, 0}));
	EXPECT_EQ(rgb_of(seen_by_neutral.accessibility_observed_color_map.at(hostile)), (std::array<int, 3>{86, 180, 233}));
	EXPECT_EQ(Iff_info[unknown].observed_color_map.size(), 2u);

	EXPECT_EQ(rgb_of(Iff_selection_color), (std::array<int, 3>{255, 255, 255}));
	EXPECT_EQ(rgb_of(Iff_message_color), (std::array<int, 3>{127, 127, 127}));
	EXPECT_EQ(rgb_of(Iff_tagged_color), (std::array<int, 3>{255, 255, 0}));
	for (const auto& category : Radar_blip_colors) {
		EXPECT_EQ(category[IFF_BRIGHT][0], -1);
	}
	EXPECT_NE(options::OptionRegistry::instance().findOption("Game.IffAccessibility"), nullptr);
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(IffTable, MalformedEntriesAreReportedWithFileAndLine)
{
	struct Case {
		const char* what;
		const char* entries;
		Reports expected;
		size_t teams; // teams read
	};
	const Case cases[] = {
		{"duplicate name", "$IFF Name: Blue\n$IFF Name: blue\n$Color: 1, 2, 3\n",
			{test::parse_error(4, "Error:  IFF blue already exists.  All IFF names must be unique.", "iff_defs.tbl")},
			1},
		{"+nocreate in a base table", "$IFF Name: Blue\n+nocreate\n",
			{test::parse_warning(3, "+nocreate flag used for iff in non-modular table\n", "iff_defs.tbl")}, 1},
		{"unknown flag", "$IFF Name: Blue\n$Flags: ( \"orders hidden\" \"glows\" )\n",
			{{"Warning", "Bogus string in iff flags: glows\n"}}, 1},
		{"unknown default ship flag", "$IFF Name: Blue\n$Default Ship Flags: ( \"escort\" \"sparkly\" )\n",
			{test::parse_warning(3, "Unknown default ship flag for IFF Blue: sparkly\n", "iff_defs.tbl")}, 1},
		{"flag that cannot be a default", "$IFF Name: Blue\n$Default Ship Flags2: ( \"player-start\" )\n",
			{test::parse_warning(3, "The \"player-start\" flag cannot be a default ship flag; ignoring it for IFF Blue\n",
				"iff_defs.tbl")},
			1},
		{"unknown hotkey team", "$IFF Name: Blue\n+Hotkey Team: Maybe\n",
			{{"Warning", "Unrecognized +Hotkey Team: Maybe\n"}}, 1},
		{"observed team without As:", "$IFF Name: Blue\n+Sees Red 1, 2, 3\n$IFF Name: Red\n",
			{test::parse_error(3, "Looking for [As:], but never found it.\n", "iff_defs.tbl")}, 1},
		{"observed name too long",
			"$IFF Name: Blue\n+Sees A name longer than twenty-eight As: 1, 2, 3\n$IFF Name: Red\n",
			{test::parse_error(3, "Too much text (34 chars, 32 allowed) before As:\n", "iff_defs.tbl")}, 1},
		{"unknown key", "$IFF Name: Blue\n$Colour: 1, 2, 3\n$Sparkle: yes\n$IFF Name: Red\n",
			{test::parse_error(4, "Required token = [#End] or [$IFF Name:], found [$Sparkle: yes].\n",
				"iff_defs.tbl")},
			2},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		iff_reset();
		presenter->boxes.clear();
		cfile_close();
		table("iff_defs.tbl", std::string("#IFFs\n") + c.entries + "#End\n");
		ASSERT_EQ(init(), 0);

		iff_parse_table("iff_defs.tbl");

		EXPECT_EQ(Iff_info.size(), c.teams);
		const Reports got = reports();
		ASSERT_GE(got.size(), c.expected.size());
		EXPECT_EQ(Reports(got.begin(), got.begin() + static_cast<long>(c.expected.size())), c.expected);
	}
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'iff_defs.tbl'!  Error message = End string not found.\n"),
		std::string::npos);
}

TEST_F(IffTable, ReferencesToUnknownTeamsAreDropped)
{
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Turncoat\n"
						  "$IFF Name: Blue\n$Attacks: ( \"Red\" \"Green\" )\n+Sees Green As: 1, 2, 3\n"
						  "+Accessibility Sees Purple As: 4, 5, 6\n"
						  "$IFF Name: Red\n$Attacks: ( \"Blue\" )\n#End\n");
	initialize();

	EXPECT_EQ(Iff_traitor, 0);
	EXPECT_EQ(entry("Blue").attackee_bitmask, mask_of({1}));
	EXPECT_TRUE(entry("Blue").observed_color_map.empty());
	const Reports expected = {
		{"Warning", "Traitor IFF Turncoat not found in iff_defs.tbl!  Defaulting to Blue.\n"},
		{"Warning", "Attack target IFF Green not found for IFF Blue in iff_defs.tbl!\n"},
		{"Warning", "Observed color IFF Green not found for IFF Blue in iff_defs.tbl!\n"},
		{"Warning", "Observed color IFF Purple not found for IFF Blue in iff_defs.tbl!\n"},
	};
	EXPECT_EQ(reports(), expected);
	// Without accessibility support the option goes away and the normal palette is used.
	EXPECT_FALSE(Iff_accessibility_supported);
	EXPECT_EQ(options::OptionRegistry::instance().findOption("Game.IffAccessibility"), nullptr);
}

TEST_F(IffTable, ModularTablesChangeAndAddTeams)
{
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Red\n$Accessibility Supported: YES\n$Dimmed IFF brightness: 10\n"
						  "$Missile Blip Color: 200, 100, 50\n"
						  "$Radar Target ID Flags: ( \"blink\" \"pulsate\" )\n"
						  "$IFF Name: Blue\n$Color: 0, 0, 255\n$Attacks: ( \"Red\" )\n"
						  "+Hotkey Team: Friendly\n$Default Ship Flags: ( \"escort\" )\n"
						  "$IFF Name: Red\n$Color: 255, 0, 0\n$Accessibility Color: 1, 1, 1\n$Attacks: ( \"Blue\" )\n"
						  "#End\n");
	table("more-iff.tbm", "#IFFs\n"
						  "$IFF Name: blue\n+nocreate\n$Attacks: ( \"Green\" )\n"
						  "$Default Ship Flags: ( \"no-collide\" \"cannot-perform-scan\" )\n"
						  "$IFF Name: Ghost\n+nocreate\n$Color: 9, 9, 9\n$Attacks: ( \"Blue\" )\n"
						  "$IFF Name: Green\n$Color: 0, 255, 0\n$Flags: ( \"wing name hidden\" )\n"
						  "#End\n");
	initialize();

	ASSERT_EQ(Iff_info.size(), 3u);
	EXPECT_STREQ(Iff_info[2].iff_name, "Green");
	EXPECT_EQ(iff_lookup("Ghost"), -1);
	EXPECT_EQ(entry("Blue").attackee_bitmask, mask_of({team("Green")}));
	EXPECT_EQ(entry("Blue").hotkey_team, IFF_HOTKEY_FRIENDLY);
	// Default flags gather over the keys and the files.
	const auto& flags = entry("Blue").default_parse_flags;
	EXPECT_TRUE(flags[Parse_Object_Flags::SF_Escort]);
	EXPECT_TRUE(flags[Parse_Object_Flags::OF_No_collide]);
	EXPECT_TRUE(flags[Parse_Object_Flags::SF_Cannot_perform_scan_hide_cargo]);
	EXPECT_EQ(entry("Green").flags, IFFF_WING_NAME_HIDDEN);

	// Every file resets the brightness and the blips, and keeps the global colours it does not set.
	EXPECT_EQ(Iff_dim_brightness, 4);
	EXPECT_EQ(Radar_blip_colors[RCOL_MISSILE][IFF_BRIGHT][0], -1);
	EXPECT_EQ(rgb_of(Iff_message_color), (std::array<int, 3>{127, 127, 127}));
	EXPECT_EQ(Radar_target_id_flags, RTIF_BLINK | RTIF_PULSATE);

	// A team without a palette of its own keeps its normal colours there, observed ones included.
	EXPECT_EQ(entry("Blue").accessibility_color_index, entry("Blue").color_index);
	EXPECT_EQ(rgb_of(entry("Red").accessibility_color_index), (std::array<int, 3>{1, 1, 1}));
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(IffTable, ColourPairsAreSharedAndKeepTheirFirstBrightness)
{
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: Red\n$Selection Color: 0, 255, 0\n$Dimmed IFF brightness: 10\n"
						  "$IFF Name: Blue\n$Colour: 0, 255, 0\n"
						  "$IFF Name: Red\n$Color: ( 255, 0, 0 )\n#End\n");
	initialize();

	EXPECT_EQ(entry("Blue").color_index, Iff_selection_color);
	EXPECT_EQ(iff_add_color(0, 255, 0), Iff_selection_color);
	// Made before the brightness was read: the dim alpha of brightness 0.
	EXPECT_EQ(iff_get_color(Iff_selection_color, 0)->alpha, 240);
	EXPECT_EQ(iff_get_color(entry("Red").color_index, 0)->alpha, (15 - 10) * 16);
	EXPECT_EQ(iff_get_color(entry("Red").color_index, 1)->alpha, 240);
	EXPECT_EQ(iff_get_color(entry("Red").color_index, 1)->red, 255);
	EXPECT_EQ(iff_get_color(entry("Red").color_index, 1)->blend_type, AC_TYPE_BLEND);
	EXPECT_EQ(iff_color_alpha(false), 80);
	EXPECT_TRUE(reports().empty()) << reports()[0];

	// Components out of range are reported and clamped by the colour record.
	const int odd = iff_add_color(300, 0, -5);
	EXPECT_EQ(reports().size(), 2u);
	EXPECT_EQ(iff_get_color(odd, 1)->red, 255);
	EXPECT_EQ(iff_get_color(odd, 1)->blue, 0);
}

TEST_F(IffTable, RadarBlipsAndTargetFlags)
{
	struct Case {
		const char* keys;
		std::array<int, 4> bright;
		std::array<int, 4> dim;
		int target_flags;
	};
	const Case cases[] = {
		{"$Missile Blip Color: 200, 101, 50\n", {200, 101, 50, 255}, {100, 50, 25, 255}, 0},
		{"$Dimmed IFF brightness: 7\n$Use Alternate Blip Coloring: YES\n$Missile Blip Colour: 200, 101, 50\n",
			{200, 101, 50, 240}, {200, 101, 50, (15 - 7) * 16}, 0},
		{"$Radar Target ID Flags: ( \"crosshairs\" \"ENLARGE\" \"sparkle\" )\n", {-1, -1, -1, 0}, {-1, -1, -1, 0},
			RTIF_CROSSHAIRS | RTIF_ENLARGE},
		{"$Radar Target ID Flags: ( \"crosshairs\" )\n+reset\n", {-1, -1, -1, 0}, {-1, -1, -1, 0}, 0},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.keys);
		iff_reset();
		cfile_close();
		table("iff_defs.tbl", std::string("#IFFs\n") + c.keys + "$IFF Name: Blue\n#End\n");
		ASSERT_EQ(init(), 0);
		iff_parse_table("iff_defs.tbl");
		const auto* bright = Radar_blip_colors[RCOL_MISSILE][IFF_BRIGHT];
		const auto* dim = Radar_blip_colors[RCOL_MISSILE][IFF_DIM];
		EXPECT_EQ((std::array<int, 4>{bright[0], bright[1], bright[2], bright[3]}), c.bright);
		EXPECT_EQ((std::array<int, 4>{dim[0], dim[1], dim[2], dim[3]}), c.dim);
		EXPECT_EQ(Radar_blip_colors[RCOL_TAGGED][IFF_BRIGHT][0], -1);
		EXPECT_EQ(Radar_target_id_flags, c.target_flags);
	}
	EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(IffTable, HotkeyTeams)
{
	const std::pair<const char*, int> cases[] = {
		{"Friendly", IFF_HOTKEY_FRIENDLY},
		{"hostile", IFF_HOTKEY_HOSTILE},
		{"enemy", IFF_HOTKEY_HOSTILE},
		{"NONE", IFF_HOTKEY_NONE},
		{"Allies", -1},
	};
	std::string entries;
	for (const auto& c : cases) {
		entries += std::string("$IFF Name: ") + c.first + "\n+Hotkey Team: " + c.first + "\n";
	}
	table("iff_defs.tbl", "#IFFs\n" + entries + "#End\n");
	initialize();
	for (const auto& c : cases) {
		EXPECT_EQ(entry(c.first).hotkey_team, c.second) << c.first;
	}
}

TEST_F(IffTable, TeamsPastThirtyTwoShareMaskBits)
{
	std::string entries;
	for (int i = 0; i < 34; ++i) {
		entries += "$IFF Name: T" + std::to_string(i) + "\n";
	}
	entries += "$IFF Name: Last\n$Attacks: ( \"T32\" )\n";
	table("iff_defs.tbl", "#IFFs\n$Traitor IFF: T0\n" + entries + "#End\n");
	initialize();

	EXPECT_EQ(iff_team_mask(32), iff_team_mask(0));
	EXPECT_EQ(iff_team_mask(31), static_cast<int>(0x80000000u));
	const int last = team("Last");
	EXPECT_TRUE(iff_team_attacks(last, 32));
	EXPECT_TRUE(iff_team_attacks(last, 0)) << "team 0 shares the bit of team 32";
	EXPECT_FALSE(iff_team_attacks(last, 1));
	EXPECT_EQ(iff_get_attacker_mask(0), iff_team_mask(last));
}

TEST_F(IffTable, AttackMasksFollowTheMissionsWarFlag)
{
	initialize();
	const int friendly = team("Friendly");
	const int unknown = team("Unknown");
	EXPECT_FALSE(iff_team_attacks(friendly, friendly));
	EXPECT_EQ(iff_get_attacker_mask(unknown), 0);
	EXPECT_EQ(iff_get_attacker_mask(friendly), mask_of({team("Hostile"), team("Neutral"), team("Traitor")}));

	The_mission.flags.set(Mission::Mission_Flags::All_attack);
	EXPECT_TRUE(iff_team_attacks(team("Neutral"), team("Hostile")));
	EXPECT_FALSE(iff_team_attacks(friendly, friendly));
	EXPECT_FALSE(iff_team_attacks(friendly, unknown));
	EXPECT_TRUE(iff_team_attacks(unknown, team("Hostile")));
	EXPECT_TRUE(reports().empty());

	EXPECT_EQ(iff_get_attackee_mask(5), 0);
	ASSERT_EQ(reports().size(), 1u);
	EXPECT_EQ(reports()[0].kind, "Assert");
}

TEST_F(IffTable, ColoursAsSeenByTeamsAndOverriddenByShips)
{
	initialize();
	const int friendly = team("Friendly");
	const int hostile = team("Hostile");
	const int neutral = team("Neutral");
	auto rgb = [](const color* c) { return std::array<int, 3>{c->red, c->green, c->blue}; };

	EXPECT_EQ(rgb(iff_get_team_color(friendly, -1, 1)), (std::array<int, 3>{0, 255, 0}));
	EXPECT_EQ(rgb(iff_get_team_color(friendly, hostile, 1)), (std::array<int, 3>{255, 0, 0}));
	EXPECT_EQ(rgb(iff_get_team_color(friendly, friendly, 1)), (std::array<int, 3>{0, 255, 0}));
	{
		test::ScopedValue<bool> accessible(Iff_accessibility_enabled, true);
		EXPECT_EQ(rgb(iff_get_team_color(friendly, -1, 1)), (std::array<int, 3>{86, 180, 233}));
		EXPECT_EQ(rgb(iff_get_team_color(friendly, hostile, 1)), (std::array<int, 3>{230, 159, 0}));
	}

	// A ship's own override wins over its class's; a negative one keeps the team's colour.
	const int purple = iff_add_color(128, 0, 128);
	const int orange = iff_add_color(255, 128, 0);
	test::ScopedValue<ZRK_vector<ship_info>> classes(Ship_info, ZRK_vector<ship_info>(1));
	Ship_info[0].ship_iff_colors[{hostile, friendly}] = purple;
	Ship_info[0].ship_iff_colors[{neutral, friendly}] = purple;
	Ships[7].ship_info_index = 0;
	Ships[7].ship_iff_info[{neutral, friendly}] = -1;
	Ships[7].ship_iff_info[{friendly, friendly}] = orange;
	object shipobj;
	shipobj.type = OBJ_SHIP;
	shipobj.instance = 7;

	EXPECT_EQ(rgb(iff_get_object_color(friendly, hostile, 1, &shipobj)), (std::array<int, 3>{128, 0, 128}));
	EXPECT_EQ(rgb(iff_get_object_color(friendly, neutral, 1, &shipobj)), (std::array<int, 3>{255, 0, 0}));
	EXPECT_EQ(rgb(iff_get_object_color(friendly, friendly, 1, &shipobj)), (std::array<int, 3>{255, 128, 0}));
	EXPECT_EQ(rgb(iff_get_object_color(friendly, -1, 1, &shipobj)), (std::array<int, 3>{0, 255, 0}));
	shipobj.type = OBJ_WEAPON;
	EXPECT_EQ(rgb(iff_get_object_color(friendly, hostile, 1, &shipobj)), (std::array<int, 3>{255, 0, 0}));
	Ships[7] = ship();
	EXPECT_TRUE(reports().empty()) << reports()[0];

	// Bad teams are reported and still give a colour to draw with.
	EXPECT_NE(iff_get_team_color(99, -1, 1), nullptr);
	EXPECT_EQ(rgb(iff_get_team_color(friendly, 99, 0)), (std::array<int, 3>{0, 255, 0}));
	EXPECT_GE(reports().size(), 2u);
}

} // namespace
