// Looking ship classes, templates, ships and ship types up by name: whole names in any case, the
// first match in index order, the old "<class>#<variant>" names the editor still finds, and which
// ship slots count as ships.

#include "ship/ship.h"

#include "globalincs/systemvars.h"
#include "object/object.h"
#include "parse/parse_fixture.h"
#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

ship_info named(const char* name)
{
	ship_info info;
	strcpy(info.name, name);
	return info;
}

class ShipLookup : public test::ParseTest {
  protected:
	ShipLookup()
	{
		for (const char* name : {"Alpha", "Falcon", "Falcon (Mk2)", "Trailing ", "Hawk (Mk1)", "Hawk#Mk1", "Twin",
				 "TWIN", "ABCDEFGHIJKLMNOPQRSTUVWXY (Z1)"}) {
			Ship_info.push_back(named(name));
		}
	}
	~ShipLookup() override
	{
		ship_reset_all();
		obj_init();
	}
};

TEST_F(ShipLookup, ClassNames)
{
	struct Case {
		const char* token;
		int sub;
		int in_editor;
		int in_game;
	};
	// Indices: 0 Alpha, 1 Falcon, 2 Falcon (Mk2), 3 "Trailing ", 4 Hawk (Mk1), 5 Hawk#Mk1, 6 Twin,
	// 7 TWIN, 8 the longest convertible name.
	const Case cases[] = {
		{"alpha", 0, 0, 0},
		{"ALPHA ", -1, -1, -1},
		{"Alph", -1, -1, -1},
		{"Trailing", -1, -1, -1},
		{"trailing ", 3, 3, 3},
		{"twin", 6, 6, 6},
		{"Falcon (mk2)", 2, 2, 2},
		{"Falcon#Mk2", -1, 2, -1},
		{"Falcon #Mk2", -1, 2, -1},
		{"falcon   #mk2", -1, 2, -1},
		{"Falcon# Mk2", -1, -1, -1},
		{"Falcon#Mk3", -1, -1, -1},
		{"Falcon", 1, 1, 1},
		// A class literally named with '#' is found before any conversion.
		{"hawk#mk1", 5, 5, 5},
		{"Hawk #Mk1", -1, 4, -1},
		{"Nothing", -1, -1, -1},
		{"#", -1, -1, -1},
		// The converted name must fit a class name: a token over 29 characters is not converted.
		{"ABCDEFGHIJKLMNOPQRSTUVWXY#Z1", -1, 8, -1},
		{"ABCDEFGHIJKLMNOPQRSTUVWXY #Z1", -1, 8, -1},
		{"ABCDEFGHIJKLMNOPQRSTUVWXY  #Z1", -1, -1, -1},
		{"ABCDEFGHIJKLMNOPQRSTUVWXY   #Z1", -1, -1, -1},
		{"", -1, -1, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string("\"") + c.token + "\"");
		EXPECT_EQ(ship_info_lookup_sub(c.token), c.sub);
		{
			test::ScopedValue<bool> editor(Mivrel_running, true);
			EXPECT_EQ(ship_info_lookup(c.token), c.in_editor);
		}
		test::ScopedValue<bool> game(Mivrel_running, false);
		EXPECT_EQ(ship_info_lookup(c.token), c.in_game);
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(ShipLookup, TemplateNames)
{
	Ship_template_list = {named("Base Fighter"), named("Heavy"), named("HEAVY")};
	struct Case {
		const char* token;
		int index;
	};
	const Case cases[] = {
		{"base fighter", 0}, {"HEAVY", 1}, {"Base", -1}, {"Alpha", -1}, {"Base Fighter#Mk2", -1}, {"", -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.token);
		EXPECT_EQ(ship_template_lookup(c.token), c.index);
	}
	// Templates are not classes, nor the other way round.
	EXPECT_EQ(ship_info_lookup("Heavy"), -1);
	EXPECT_EQ(ship_template_lookup("Falcon"), -1);

	ship_reset_all();
	EXPECT_EQ(ship_template_lookup("Heavy"), -1);
}

TEST_F(ShipLookup, ShipNamesCountOnlyShipsAndAskedForPlayerStarts)
{
	obj_init();
	struct Slot {
		int ship;
		const char* name;
		int objnum;
		int type;
	};
	const Slot slots[] = {
		{3, "Alpha 1", 10, OBJ_SHIP},
		{4, "Alpha 2", 11, OBJ_START},
		{5, "Alpha 3", 12, OBJ_WEAPON},
		{7, "alpha 1", 13, OBJ_SHIP},
		{9, "Gone", -1, OBJ_SHIP},
	};
	for (const Slot& s : slots) {
		strcpy(Ships[s.ship].ship_name, s.name);
		Ships[s.ship].objnum = s.objnum;
		if (s.objnum >= 0) {
			Objects[s.objnum].type = s.type;
		}
	}

	struct Case {
		const char* name;
		int ship;
		int with_players;
	};
	const Case cases[] = {
		{"ALPHA 1", 3, 3},
		{"Alpha 2", -1, 4},
		{"Alpha 3", -1, -1},
		{"Gone", -1, -1},
		{"Alpha", -1, -1},
		{"", -1, -1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(ship_name_lookup(c.name), c.ship);
		EXPECT_EQ(ship_name_lookup(c.name, true), c.with_players);
	}
}

TEST_F(ShipLookup, NullNamesAreReportedAndFindNothing)
{
	struct Case {
		const char* what;
		int (*lookup)();
		const char* message;
	};
	const Case cases[] = {
		{"class", [] { return ship_info_lookup(nullptr); }, "NULL token passed to ship_info_lookup"},
		{"class sub", [] { return ship_info_lookup_sub(nullptr); }, "NULL token passed to ship_info_lookup_sub"},
		{"template", [] { return ship_template_lookup(nullptr); }, "NULL token passed to ship_template_lookup"},
		{"ship", [] { return ship_name_lookup(nullptr); }, "NULL name passed to ship_name_lookup"},
		{"ship type", [] { return ship_type_name_lookup(nullptr); }, "NULL name passed to ship_type_name_lookup"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		clear_reports();
		EXPECT_EQ(c.lookup(), -1);
		const auto found = reports();
		ASSERT_EQ(found.size(), 1u);
		EXPECT_EQ(found[0].kind, "Assert");
		EXPECT_NE(m_presenter->boxes.back().message.find(c.message), std::string::npos);
	}
}

} // namespace
