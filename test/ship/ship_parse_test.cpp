// The ship class entry reader over small entry texts: the identity, model and display keys, the
// fixed key order, the first-time defaults, the model-file check of modular entries, cockpit
// displays, texture replacements and the collision detail-level clamp.

#include "ship/ship_parse.h"

#include "cfile/cfile_fixture.h"
#include "cmdline/cmdline.h"
#include "globalincs/alphacolors.h"
#include "parse/parse_fixture.h"
#include "parse/parselo.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class ShipEntryParse : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		Species_info.clear();
		for (const char* name : {"Rodade", "Sorvane"}) {
			species_info species;
			std::snprintf(species.species_name, sizeof(species.species_name), "%s", name);
			Species_info.push_back(species);
		}
		Team_Colors.clear();
		Team_Colors["Blue"] = team_color{};
		Ship_hud_gauge_configs.clear();
	}
	void TearDown() override
	{
		Species_info.clear();
		Team_Colors.clear();
		Ship_hud_gauge_configs.clear();
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	void parse_text(const std::string& raw)
	{
		reserve_parse_buffers(raw.size() + 1);
		std::memcpy(Parse_raw_text, raw.data(), raw.size());
		std::strcpy(Parse_file_name, "ships.tbl");
		build_processed_text();
		rewind_parse();
	}

	// Reads the entry text (the lines after the name line) into sip.
	void read(ship_info& sip, const std::string& entry, bool first_time = true, bool replace = false,
		bool is_template = false)
	{
		presenter->boxes.clear();
		parse_text(entry + "\n#End\n");
		ship_info_parse_entry(&sip, is_template, first_time, replace);
	}

	static ship_info named(const char* name)
	{
		ship_info sip;
		std::snprintf(sip.name, sizeof(sip.name), "%s", name);
		return sip;
	}

	std::vector<std::string> warnings()
	{
		std::vector<std::string> result;
		for (const test::Report& report : test::reports_of(presenter.get())) {
			result.push_back(report.message);
		}
		return result;
	}

	// The text from the cursor on, without the white space the cursor may still stand before.
	std::string rest() const
	{
		const std::string text = Mp != nullptr ? std::string(Mp) : std::string();
		const size_t start = text.find_first_not_of(" \t\r\n");
		return start == std::string::npos ? std::string() : text.substr(start);
	}
};

bool same_rgba(const color& c, int r, int g, int b)
{
	return c.red == r && c.green == g && c.blue == b && c.alpha == 255;
}

struct KeyCase {
	const char* what;
	const char* entry;
	std::function<bool(const ship_info&)> holds;
};

TEST_F(ShipEntryParse, EveryIdentityModelAndDisplayKeyFillsItsField)
{
	const KeyCase cases[] = {
		{"alt name: trailing spaces cut, ## becomes #", "$Alt name: Kestrel ##1 Ace   ",
			[](const ship_info& s) { return s.display_name == "Kestrel #1 Ace" && s.has_display_name(); }},
		{"display name", "$Display Name: Shown", [](const ship_info& s) { return s.display_name == "Shown"; }},
		{"short name", "$Short name: KSTm", [](const ship_info& s) { return std::string(s.short_name) == "KSTm"; }},
		{"species in any case", "$Species: sorvane", [](const ship_info& s) { return s.species == 1; }},
		{"type on the next line", "+Type:\nSpace Superiority",
			[](const ship_info& s) { return s.type_text == "Space Superiority"; }},
		{"maneuverability", "+Maneuverability: High", [](const ship_info& s) { return s.maneuverability_text == "High"; }},
		{"armor text", "+Armor: Light", [](const ship_info& s) { return s.armor_text == "Light"; }},
		{"manufacturer", "+Manufacturer: Works", [](const ship_info& s) { return s.manufacturer_text == "Works"; }},
		{"description", "+Description: Two\nlines\n$end_multi_text",
			[](const ship_info& s) { return s.description.find("lines") != ZRK_string::npos; }},
		{"tech title", "+Tech Title: Fighter", [](const ship_info& s) { return std::string(s.tech_title) == "Fighter"; }},
		{"tech description", "+Tech Description: Long text\n$end_multi_text",
			[](const ship_info& s) { return s.tech_description.find("Long text") != ZRK_string::npos; }},
		{"length", "+Length: 20 m", [](const ship_info& s) { return s.length_text == "20 m"; }},
		{"gun mounts", "+Gun Mounts: 4", [](const ship_info& s) { return s.gun_mounts_text == "4"; }},
		{"missile banks", "+Missile Banks: 2", [](const ship_info& s) { return s.missile_banks_text == "2"; }},
		{"selection effect HC1", "$Selection Effect: HC1", [](const ship_info& s) { return s.selection_effect == 1; }},
		{"selection effect hc2", "$Selection Effect: hc2", [](const ship_info& s) { return s.selection_effect == 2; }},
		{"grid colour clamped", "$HC2 effect grid color: (300, -5, 40)",
			[](const ship_info& s) { return same_rgba(s.grid_color, 255, 0, 40); }},
		{"scanline colour", "$HC2 effect scanline color: (1, 2, 3)",
			[](const ship_info& s) { return same_rgba(s.scanline_color, 1, 2, 3); }},
		{"grid density", "$HC2 effect grid density: 12", [](const ship_info& s) { return s.grid_density == 12; }},
		{"wireframe colour", "$HC2 effect wireframe color: (9, 8, 7)",
			[](const ship_info& s) { return same_rgba(s.wireframe_color, 9, 8, 7); }},
		{"cockpit model", "$Cockpit BRM file: cockpit.brm",
			[](const ship_info& s) { return std::string(s.cockpit_brm_file) == "cockpit.brm"; }},
		{"cockpit offset", "+Cockpit offset: 1, 2, 3",
			[](const ship_info& s) { return s.cockpit_offset.x == 1.0f && s.cockpit_offset.z == 3.0f; }},
		{"cockpit sway", "+Cockpit Sway Multiplier: 0.5",
			[](const ship_info& s) { return s.cockpit_sway_multiplier == 0.5f; }},
		{"model", "$BRM file: fighter.brm", [](const ship_info& s) { return std::string(s.brm_file) == "fighter.brm"; }},
		{"techroom model", "$BRM file Techroom: tech.brm",
			[](const ship_info& s) { return std::string(s.brm_file_techroom) == "tech.brm"; }},
		{"target model", "$BRM target file: target.brm",
			[](const ship_info& s) { return std::string(s.brm_target_file) == "target.brm"; }},
		{"target LOD", "$BRM target LOD: 2", [](const ship_info& s) { return s.brm_target_lod == 2; }},
		{"detail distances", "$Detail distance: (0, 100, 400)",
			[](const ship_info& s) {
				return s.detail_level_count == 3 && s.detail_distance[0] == 0 && s.detail_distance[2] == 400;
			}},
		{"collision LOD above the levels", "$Detail distance: (0, 100, 400)\n$Collision LOD: 9",
			[](const ship_info& s) { return s.collision_lod == 2; }},
		{"negative collision LOD", "$Detail distance: (0, 100)\n$Collision LOD: -3",
			[](const ship_info& s) { return s.collision_lod == 0; }},
		{"collision LOD inside the levels", "$Detail distance: (0, 100, 400)\n$Collision LOD: 1",
			[](const ship_info& s) { return s.collision_lod == 1; }},
		{"$ND: lines are read past", "$ND: 1 2 3\n$ND: 4 5 6\n$Enable Team Colors: YES",
			[](const ship_info& s) { return s.team_colors_enabled; }},
		{"team colours on, default team None", "$Enable Team Colors: YES",
			[](const ship_info& s) { return s.team_colors_enabled && s.default_team == "None"; }},
		{"default team none keeps the name", "$Default Team: none",
			[](const ship_info& s) { return s.team_colors_enabled && s.default_team.empty(); }},
		{"default team from the colour table", "$Default Team: Blue",
			[](const ship_info& s) { return s.team_colors_enabled && s.default_team == "Blue"; }},
		{"show damage is read past", "$Show damage: YES\n$Damage Lightning Type: None",
			[](const ship_info& s) { return s.damage_lightning_type == SHIP_DAMAGE_LIGHTNING_NONE; }},
		{"damage lightning", "$Damage Lightning Type: default",
			[](const ship_info& s) { return s.damage_lightning_type == SHIP_DAMAGE_LIGHTNING_DEFAULT; }},
	};
	for (const KeyCase& c : cases) {
		SCOPED_TRACE(c.what);
		ship_info sip = named("Rodade Kestrel");
		sip.damage_lightning_type = 5;
		read(sip, c.entry);
		EXPECT_TRUE(c.holds(sip));
		EXPECT_TRUE(warnings().empty());
		EXPECT_EQ(rest().rfind("#End", 0), 0u) << rest();
	}
}

TEST_F(ShipEntryParse, UnknownValuesWarnAndKeepOrFallBack)
{
	const struct {
		const char* what;
		const char* entry;
		const char* warning;
		std::function<bool(const ship_info&)> holds;
	} cases[] = {
		{"species", "$Species: Martian", "Invalid Species Martian defined in table entry for ship Hermes.\n",
			[](const ship_info& s) { return s.species == 1; }},
		{"grid density", "$HC2 effect grid density: 0", "The $HC2 effect grid density must be above 0.\n",
			[](const ship_info& s) { return s.grid_density == 7; }},
		{"team", "$Default Team: Purple", "Team name Purple is invalid. Teams must be defined in colors.tbl.\n",
			[](const ship_info& s) { return !s.team_colors_enabled && s.default_team == "Old"; }},
		{"lightning", "$Damage Lightning Type: Sparkly", "Invalid lightning type 'Sparkly' specified for ship 'Hermes'",
			[](const ship_info& s) { return s.damage_lightning_type == SHIP_DAMAGE_LIGHTNING_DEFAULT; }},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		ship_info sip = named("Hermes");
		sip.species = 1;
		sip.grid_density = 7;
		sip.default_team = "Old";
		sip.damage_lightning_type = SHIP_DAMAGE_LIGHTNING_NONE;
		read(sip, c.entry);
		EXPECT_TRUE(c.holds(sip));
		const std::vector<std::string> said = warnings();
		ASSERT_EQ(said.size(), 1u);
		EXPECT_NE(said[0].find(c.warning), std::string::npos) << said[0];
	}
}

TEST_F(ShipEntryParse, SelectionEffectOtherThanTheThreeNamesKeepsTheEffect)
{
	ship_info sip = named("Hermes");
	sip.selection_effect = 1;
	read(sip, "$Selection Effect: Sparkle");
	EXPECT_EQ(sip.selection_effect, 1);
	read(sip, "$Selection Effect: OFF");
	EXPECT_EQ(sip.selection_effect, 0);
}

TEST_F(ShipEntryParse, ShortNameDefaultsOnlyForAFreshRecord)
{
	ship_info fresh = named("Heavy Gunboat Mk 2");
	read(fresh, "", true);
	EXPECT_STREQ(fresh.short_name, "HeavyGunboatMk2");

	ship_info copied = named("Heavy Gunboat Mk 2");
	std::snprintf(copied.short_name, sizeof(copied.short_name), "%s", "FromTemplate");
	read(copied, "", false);
	EXPECT_STREQ(copied.short_name, "FromTemplate");
}

TEST_F(ShipEntryParse, KeyOutOfGroupOrderIsNotFound)
{
	const struct {
		const char* what;
		const char* entry;
		const char* left;
	} cases[] = {
		{"short name after species", "$Species: Sorvane\n$Short name: Late", "$Short name: Late"},
		{"identity key after a later group's key", "$Density: 1\n$Alt name: Late", "$Density: 1"},
		{"model after detail distances", "$Detail distance: (0)\n$BRM file: late.brm", "$BRM file: late.brm"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		ship_info sip = named("Hermes");
		read(sip, c.entry);
		EXPECT_TRUE(sip.display_name.empty());
		EXPECT_STREQ(sip.brm_file, "");
		EXPECT_STREQ(sip.short_name, "Hermes");
		EXPECT_EQ(rest().rfind(c.left, 0), 0u) << rest();
	}
}

TEST_F(ShipEntryParse, CollisionLodWithoutDetailLevelsIsZero)
{
	ship_info sip = named("Hermes");
	sip.detail_level_count = 0;
	for (const char* lod : {"$Collision LOD: 4", "$Collision LOD: 0", "$Collision LOD: -2"}) {
		SCOPED_TRACE(lod);
		sip.collision_lod = 7;
		read(sip, lod);
		EXPECT_EQ(sip.collision_lod, 0);
	}

	ship_info emptied = named("Hermes");
	read(emptied, "$Detail distance: ()\n$Collision LOD: 3");
	EXPECT_EQ(emptied.detail_level_count, 0);
	EXPECT_EQ(emptied.collision_lod, 0);
}

TEST_F(ShipEntryParse, CockpitDisplaysReportOffsetsBeforeSize)
{
	const struct {
		const char* what;
		const char* offsets;
		const char* size;
		const char* warning; // null: the display is kept
	} cases[] = {
		{"valid", "+Offsets: (4, 8)", "+Size: (128, 64)", nullptr},
		{"no offsets given", "", "+Size: (128, 64)", nullptr},
		{"both bad", "+Offsets: (-1, 0)", "+Size: (0, 64)",
			"Negative display offsets given for cockpit display on Hermes, skipping entry"},
		{"size bad", "+Offsets: (0, 0)", "+Size: (0, 64)",
			"Negative or zero display size given for cockpit display on Hermes, skipping entry"},
		{"negative height", "+Offsets: (0, 0)", "+Size: (64, -1)",
			"Negative or zero display size given for cockpit display on Hermes, skipping entry"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		ship_info sip = named("Hermes");
		read(sip, std::string("$Cockpit Display:\n+Texture: screen\n") + c.offsets + "\n" + c.size +
						  "\n+Foreground: fg\n+Display Name: Radar");
		if (c.warning == nullptr) {
			ASSERT_EQ(sip.cockpit_displays.size(), 1u);
			EXPECT_STREQ(sip.cockpit_displays[0].texture_file, "screen");
			EXPECT_STREQ(sip.cockpit_displays[0].name, "Radar");
			EXPECT_STREQ(sip.cockpit_displays[0].foreground, "fg");
			EXPECT_STREQ(sip.cockpit_displays[0].background, "");
			EXPECT_EQ(sip.cockpit_displays[0].size[0], 128);
			EXPECT_TRUE(warnings().empty());
		} else {
			EXPECT_TRUE(sip.cockpit_displays.empty());
			const std::vector<std::string> said = warnings();
			ASSERT_EQ(said.size(), 1u);
			EXPECT_NE(said[0].find(c.warning), std::string::npos) << said[0];
		}
	}
}

TEST_F(ShipEntryParse, CockpitDisplaysRepeat)
{
	ship_info sip = named("Hermes");
	read(sip, "$Cockpit Display:\n+Texture: a\n+Size: (1, 1)\n+Display Name: A\n"
			  "$Cockpit Display:\n+Texture: b\n+Size: (2, 2)\n+Display Name: B\n");
	ASSERT_EQ(sip.cockpit_displays.size(), 2u);
	EXPECT_STREQ(sip.cockpit_displays[1].name, "B");
}

TEST_F(ShipEntryParse, TextureReplacementsDropExtensionsAndStopAtTheLimit)
{
	ship_info sip = named("Hermes");
	read(sip, "$Texture Replace:\n+old: hull01.dds\n+new: hull02.v2.png\n+old: glass\n+new: glass-b\n");
	ASSERT_EQ(sip.texture_replacements.size(), 2u);
	const ship_texture_replace& first = sip.texture_replacements[0];
	EXPECT_STREQ(first.class_name, "Hermes");
	EXPECT_STREQ(first.old_name, "hull01");
	EXPECT_STREQ(first.new_name, "hull02");
	EXPECT_EQ(first.new_bitmap, -1);
	EXPECT_TRUE(first.from_ship_table);
	EXPECT_STREQ(sip.texture_replacements[1].new_name, "glass-b");

	std::string many = "$Texture Replace:\n";
	for (int i = 0; i < SHIP_MAX_TEXTURE_REPLACEMENTS + 1; ++i) {
		many += "+old: old" + std::to_string(i) + "\n+new: new" + std::to_string(i) + "\n";
	}
	ship_info full = named("Hermes");
	read(full, many);
	ASSERT_EQ(static_cast<int>(full.texture_replacements.size()), SHIP_MAX_TEXTURE_REPLACEMENTS);
	EXPECT_STREQ(full.texture_replacements.back().new_name,
		("new" + std::to_string(SHIP_MAX_TEXTURE_REPLACEMENTS - 1)).c_str());
	EXPECT_EQ(rest().rfind("#End", 0), 0u);
}

TEST_F(ShipEntryParse, ReplacementTextureWithAFolderIsDropped)
{
	ship_info sip = named("Hermes");
	read(sip, "$Texture Replace:\n+old: hull\n+new: ..\\..\\secret\n+old: glass\n+new: maps/glass\n");
	EXPECT_TRUE(sip.texture_replacements.empty());
}

TEST_F(ShipEntryParse, ModularEntriesKeepAModelThatCannotBeFound)
{
	write_game("data/models/present.brm", "x");
	ASSERT_EQ(init(), 0);
	test::ScopedValue<bool> extra(Cmdline_extra_warn, true);
	const struct {
		const char* what;
		bool replace;
		const char* current;
		const char* written;
		const char* expected;
		bool warned;
	} cases[] = {
		{"base table takes the name unchecked", false, "old.brm", "missing.brm", "missing.brm", false},
		{"modular entry, missing model", true, "old.brm", "missing.brm", "old.brm", true},
		{"modular entry, model found", true, "old.brm", "present.brm", "present.brm", false},
		{"modular entry, new class without a model", true, "", "missing.brm", "missing.brm", false},
		{"modular entry, current model none", true, "<None>", "missing.brm", "missing.brm", false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		for (const char* key : {"$Cockpit BRM file:", "$BRM file:", "$BRM file Techroom:", "$BRM target file:"}) {
			SCOPED_TRACE(key);
			ship_info sip = named("Hermes");
			char* field = std::strcmp(key, "$BRM file:") == 0	  ? sip.brm_file
						  : std::strcmp(key, "$BRM file Techroom:") == 0 ? sip.brm_file_techroom
						  : std::strcmp(key, "$BRM target file:") == 0	  ? sip.brm_target_file
																		  : sip.cockpit_brm_file;
			std::snprintf(field, NAME_LENGTH, "%s", c.current);
			read(sip, std::string(key) + " " + c.written, false, c.replace);
			EXPECT_STREQ(field, c.expected);
			EXPECT_EQ(warnings().size(), c.warned ? 1u : 0u);
		}
	}
}

TEST_F(ShipEntryParse, ModelNamesWithAFolderAreRefused)
{
	for (const char* written : {"../../etc/passwd", "models/fighter.brm", "C:fighter.brm"}) {
		SCOPED_TRACE(written);
		ship_info sip = named("Hermes");
		std::snprintf(sip.brm_file, sizeof(sip.brm_file), "%s", "old.brm");
		read(sip, std::string("$BRM file: ") + written, true, false, true);
		EXPECT_STREQ(sip.brm_file, "old.brm");
		const std::vector<std::string> said = warnings();
		ASSERT_EQ(said.size(), 1u);
		EXPECT_NE(said[0].find("Ship Template 'Hermes'"), std::string::npos) << said[0];
	}
}

TEST_F(ShipEntryParse, HudGaugeConfigsPairNamesWithTheClass)
{
	ship_info sip = named("Hermes");
	read(sip, "$HUD Gauge Configs: ( \"Radar\" \"Lead\" )");
	const decltype(Ship_hud_gauge_configs) expected = {{"Radar", "Hermes"}, {"Lead", "Hermes"}};
	EXPECT_EQ(Ship_hud_gauge_configs, expected);
}

TEST_F(ShipEntryParse, CockpitAnimationKeysBelongToTheCockpitModel)
{
	ship_info sip = named("Hermes");
	read(sip, "$Cockpit BRM file: cockpit.brm\n$Cockpit Animations: ( \"Missing\" )\n$Cockpit Moveables: ( )");
	EXPECT_EQ(rest().rfind("#End", 0), 0u) << rest();
	const std::vector<std::string> said = warnings();
	ASSERT_EQ(said.size(), 1u);
	EXPECT_NE(said[0].find("Animation with name Missing not found!"), std::string::npos) << said[0];

	ship_info without = named("Hermes");
	read(without, "$Cockpit Animations: ( \"Missing\" )");
	EXPECT_EQ(rest().rfind("$Cockpit Animations:", 0), 0u) << rest();
	EXPECT_TRUE(warnings().empty());
}

} // namespace
