// The "#Wing Formations" and "#Engine Wash Info" sections of the ship tables, read entry by entry as
// the ship table reader reads them: refused formations, repeated names in base and modular tables,
// engine wash defaults, "+nocreate", degrees to radians, and records that keep their place.

#include "ship/engine_wash.h"
#include "ship/wing_formation.h"

#include "parse/parse_fixture.h"
#include "ship/ship.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::parse_error;
using test::parse_warning;
using test::Report;
using Reports = std::vector<Report>;

const std::string Five = "((1, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0) (5, 0, 0))";

class ShipTableSections : public test::ParseTest {
  protected:
	ShipTableSections()
	{
		wing_formations_reset();
		engine_washes_reset();
	}
	~ShipTableSections() override
	{
		wing_formations_reset();
		engine_washes_reset();
	}

	// Reads the entries of one section up to "#End", as the ship table reader does.
	void read_formations(const std::string& text, bool modular, const char* file = "test.tbl")
	{
		parse_text(text + "#End\n", file);
		while (required_string_either("#End", "$Name:") == 1) {
			parse_wing_formation_entry(modular);
		}
		EXPECT_TRUE(optional_string("#End")) << rest();
	}
	void read_washes(const std::string& text, bool modular, const char* file = "test.tbl")
	{
		parse_text(text + "#End\n", file);
		while (required_string_either("#End", "$Name:") == 1) {
			parse_engine_wash_entry(modular);
		}
		EXPECT_TRUE(optional_string("#End")) << rest();
	}

	static std::vector<std::string> formation_names()
	{
		std::vector<std::string> names;
		for (const wing_formation& formation : Wing_formations) {
			names.emplace_back(formation.name);
		}
		return names;
	}
};

TEST_F(ShipTableSections, FormationsNeedFivePositionsAndAFreeName)
{
	struct Case {
		const char* what;
		std::string entry;
		std::vector<std::string> kept;
		Reports reported;
	};
	const std::vector<Case> cases = {
		{"five positions", "$Name: Vic\n" + Five + "\n", {"Vic"}, {}},
		{"four positions", "$Name: Short\n((1, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0))\n", {},
			{parse_warning(2, "Wing formation Short did not have 5 positions.  Ignoring.")}},
		{"six positions", "$Name: Long\n((1, 0, 0) (2, 0, 0) (3, 0, 0) (4, 0, 0) (5, 0, 0) (6, 0, 0))\n", {},
			{parse_warning(2, "Wing formation Long did not have 5 positions.  Ignoring.")}},
		{"no positions", "$Name: Empty\n()\n", {},
			{parse_warning(2, "Wing formation Empty did not have 5 positions.  Ignoring.")}},
		{"named Default", "$Name: default\n" + Five + "\n", {},
			{parse_warning(2, "A wing formation cannot be named \"Retail\" or \"Default\".  Overriding the default "
							  "formation is not currently supported.")}},
		{"named Retail", "$Name: RETAIL\n" + Five + "\n", {},
			{parse_warning(2, "A wing formation cannot be named \"Retail\" or \"Default\".  Overriding the default "
							  "formation is not currently supported.")}},
		// A refused entry leaves the next one readable.
		{"refused then valid", "$Name: Short\n((1, 0, 0))\n$Name: Wall\n" + Five + "\n", {"Wall"},
			{parse_warning(2, "Wing formation Short did not have 5 positions.  Ignoring.")}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		wing_formations_reset();
		clear_reports();
		read_formations(c.entry, false);
		EXPECT_EQ(formation_names(), c.kept);
		EXPECT_EQ(reports(), c.reported);
	}
}

TEST_F(ShipTableSections, FormationPositionsAndLookUp)
{
	read_formations("$Name: Vic\n((1, 2, 3) (-1, 2, 3) (4, 5, 6) (-4, 5, 6) (0, 0, -7.5))\n"
					"$Name: Wall\n" +
						Five + "\n",
		false);
	ASSERT_EQ(Wing_formations.size(), 2u);
	const wing_formation& vic = Wing_formations[0];
	EXPECT_EQ(vic.positions[0].x, 1.0f);
	EXPECT_EQ(vic.positions[1].x, -1.0f);
	EXPECT_EQ(vic.positions[3].y, 5.0f);
	EXPECT_EQ(vic.positions[4].z, -7.5f);

	EXPECT_EQ(wing_formation_lookup("vic"), 0);
	EXPECT_EQ(wing_formation_lookup("WALL"), 1);
	EXPECT_EQ(wing_formation_lookup("Wal"), -1);
	EXPECT_EQ(wing_formation_lookup("Default"), -1);
}

TEST_F(ShipTableSections, RepeatedFormationRewritesTheFirstInPlace)
{
	const std::string first = "$Name: Vic\n" + Five + "\n$Name: Wall\n" + Five + "\n";
	const std::string again = "$Name: VIC\n((9, 9, 9) (8, 8, 8) (7, 7, 7) (6, 6, 6) (5, 5, 5))\n";
	struct Case {
		const char* what;
		bool modular;
		Reports reported;
	};
	const Case cases[] = {
		{"twice in the base table", false,
			{parse_warning(6, "Formation VIC already exists.  All formation names must be unique.")}},
		{"again in a modular table", true, {}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		wing_formations_reset();
		clear_reports();
		if (c.modular) {
			read_formations(first, false);
			read_formations(again, true, "test-shp.tbm");
		} else {
			read_formations(first + again, false);
		}
		EXPECT_EQ(reports(), c.reported);
		ASSERT_EQ(formation_names(), (std::vector<std::string>{"VIC", "Wall"}));
		EXPECT_EQ(Wing_formations[0].positions[0].x, 9.0f);
		EXPECT_EQ(Wing_formations[0].positions[4].z, 5.0f);
		EXPECT_EQ(Wing_formations[1].positions[0].x, 1.0f);
	}
}

TEST_F(ShipTableSections, EngineWashKeysAndDefaults)
{
	read_washes("$Name: Plain\n"
				"$Name: Full\n$Angle: 90\n$Radius Mult: 2.5\n$Length: 800\n$Intensity: 0.5\n"
				"$Name: Narrow\n$Length: 10\n",
		false);
	EXPECT_TRUE(reports().empty());
	ASSERT_EQ(Engine_washes.size(), 3u);
	EXPECT_EQ(Num_engine_washes, 3);

	struct Case {
		const char* name;
		float angle;
		float radius_mult;
		float length;
		float intensity;
	};
	const Case cases[] = {
		{"Plain", VM_PI / 10.0f, 1.0f, 500.0f, 1.0f},
		{"Full", VM_HALF_PI, 2.5f, 800.0f, 0.5f},
		{"Narrow", VM_PI / 10.0f, 1.0f, 10.0f, 1.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const engine_wash_info* wash = engine_wash_lookup(c.name);
		ASSERT_NE(wash, nullptr);
		EXPECT_STREQ(wash->name, c.name);
		EXPECT_FLOAT_EQ(wash->angle, c.angle);
		EXPECT_EQ(wash->radius_mult, c.radius_mult);
		EXPECT_EQ(wash->length, c.length);
		EXPECT_EQ(wash->intensity, c.intensity);
	}
	EXPECT_EQ(engine_wash_lookup("FULL"), &Engine_washes[1]);
	EXPECT_EQ(engine_wash_lookup("Ful"), nullptr);
}

TEST_F(ShipTableSections, EngineWashRepeatsAndNocreate)
{
	const std::string base = "$Name: Hot\n$Angle: 30\n$Length: 100\n";
	struct Case {
		const char* what;
		bool modular;
		std::string entries;
		std::vector<std::string> names;
		// Hot after the entries.
		float length;
		float intensity;
		Reports reported;
	};
	const std::vector<Case> cases = {
		{"repeat in a modular table changes the given keys", true, "$Name: HOT\n$Intensity: 3\n", {"Hot"}, 100.0f,
			3.0f, {}},
		{"nocreate on a known name changes it", true, "$Name: hot\n+nocreate\n$Length: 7\n", {"Hot"}, 7.0f, 1.0f,
			{}},
		{"nocreate on an unknown name skips to the next entry", true,
			"$Name: Ghost\n+nocreate\n$Length: 9\n$Intensity: 9\n$Name: Cold\n$Length: 2\n", {"Hot", "Cold"},
			100.0f, 1.0f, {}},
		{"new name in a modular table", true, "$Name: Cold\n", {"Hot", "Cold"}, 100.0f, 1.0f, {}},
		{"repeat in the base table is an error and still changes it", false, "$Name: Hot\n$Length: 50\n", {"Hot"},
			50.0f, 1.0f,
			{parse_error(2, "Error:  Engine wash Hot already exists.  All engine wash names must be unique.")}},
		{"nocreate in the base table creates", false, "$Name: Cold\n+nocreate\n", {"Hot", "Cold"}, 100.0f, 1.0f,
			{{"Warning", "+nocreate flag used for engine wash in non-modular table"}}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		engine_washes_reset();
		read_washes(base, false);
		clear_reports();
		read_washes(c.entries, c.modular, c.modular ? "test-shp.tbm" : "test.tbl");
		EXPECT_EQ(reports(), c.reported);
		std::vector<std::string> names;
		for (const engine_wash_info& wash : Engine_washes) {
			names.emplace_back(wash.name);
		}
		EXPECT_EQ(names, c.names);
		EXPECT_EQ(Num_engine_washes, static_cast<int>(Engine_washes.size()));
		// The angle of the first reading stays unless a later entry gives one.
		EXPECT_FLOAT_EQ(Engine_washes[0].angle, VM_PI / 6.0f);
		EXPECT_EQ(Engine_washes[0].length, c.length);
		EXPECT_EQ(Engine_washes[0].intensity, c.intensity);
	}
}

TEST_F(ShipTableSections, NocreateOnAnUnknownWashAtTheEndOfTheText)
{
	read_washes("$Name: Hot\n", false);
	clear_reports();
	parse_text("$Name: Ghost\n+nocreate\n$Length: 9\n", "test-shp.tbm");
	parse_engine_wash_entry(true);
	EXPECT_TRUE(Engine_washes.size() == 1u && engine_wash_lookup("Ghost") == nullptr);
	EXPECT_EQ(reports(), (Reports{parse_error(4, "Missing [#End] or [$Name] after engine wash Ghost", "test-shp.tbm")}));
}

// Subsystems keep pointers to their engine wash while later modular tables add washes.
TEST_F(ShipTableSections, EngineWashRecordsKeepTheirPlaceAsTablesAppend)
{
	read_washes("$Name: First\n$Length: 123\n", false);
	subsystem_info engine;
	engine.engine_wash_pointer = engine_wash_lookup("First");
	ASSERT_NE(engine.engine_wash_pointer, nullptr);

	std::string more;
	for (int i = 0; i < 200; ++i) {
		more += "$Name: Wash" + std::to_string(i) + "\n$Length: " + std::to_string(i) + "\n";
	}
	read_washes(more, true, "more-shp.tbm");
	read_washes("$Name: first\n$Intensity: 4\n", true, "last-shp.tbm");

	ASSERT_EQ(Num_engine_washes, 201);
	EXPECT_EQ(engine.engine_wash_pointer, engine_wash_lookup("First"));
	EXPECT_STREQ(engine.engine_wash_pointer->name, "First");
	EXPECT_EQ(engine.engine_wash_pointer->length, 123.0f);
	EXPECT_EQ(engine.engine_wash_pointer->intensity, 4.0f);
}

} // namespace
