#include "parse/parse_fixture.h"

#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "object/object.h"
#include "parse/sexp.h"
#include "ship/ship.h"
#include "util/scoped_value.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using test::parse_error;
using test::parse_warning;
using test::ParseTest;
using test::Report;
using Reports = std::vector<Report>;

ship_info ship_class(const char* name, bool player)
{
	ship_info info;
	strcpy(info.name, name);
	if (player) {
		info.flags.set(Ship::Info_Flags::Player_ship);
	}
	return info;
}

weapon_info weapon_class(const char* name, bool player, int spawned = 0)
{
	weapon_info info;
	strcpy(info.name, name);
	if (player) {
		info.wi_flags.set(Weapon::Info_Flags::Player_allowed);
	}
	info.maximum_children_spawned = spawned;
	return info;
}

void add_variable(int index, const char* name, const char* value, int kind)
{
	Sexp_variables[index].type = SEXP_VARIABLE_SET | kind;
	strcpy(Sexp_variables[index].variable_name, name);
	strcpy(Sexp_variables[index].text, value);
}

// Classes, ships and variables that the look-ups of the list readers find.
class Lists : public ParseTest {
  protected:
	Lists()
	{
		Ship_info = {ship_class("Fighter", true), ship_class("Freighter", false), ship_class("Falcon (Mk2)", true)};
		Weapon_info = {weapon_class("Laser", true), weapon_class("Cannon", false), weapon_class("Swarm", true, 400)};
		strcpy(Ships[4].ship_name, "Alpha 1");
		Ships[4].objnum = 10;
		Objects[10].type = OBJ_SHIP;
		strcpy(Ships[6].ship_name, "Beta#Escort 2");
		Ships[6].objnum = 11;
		Objects[11].type = OBJ_SHIP;
		Fireball_info.resize(2);
		strcpy(Fireball_info[1].unique_id, "Big Boom");
		add_variable(2, "ship_var", "Fighter", SEXP_VARIABLE_STRING);
		add_variable(5, "count_var", "3", SEXP_VARIABLE_NUMBER);
		add_variable(6, "text_var", "abc", SEXP_VARIABLE_STRING);
		Num_unknown_loadout_classes = 0;
		Num_cargo = 0;
	}
	~Lists() override
	{
		ship_reset_all();
		obj_init();
		weapon_reset_all();
		Fireball_info.clear();
		sexp_variables_reset();
	}
};

TEST_F(Lists, SeparatorsAndLines)
{
	ZRK_vector<int> list;
	parse_text("()");
	stuff_int_list(list);
	EXPECT_TRUE(list.empty());
	parse_text("( \n\t )x");
	stuff_int_list(list);
	EXPECT_TRUE(list.empty());
	EXPECT_EQ(rest(), "x");
	parse_text("(1, 2\n 3 ,4 \"5\")");
	stuff_int_list(list);
	EXPECT_EQ(list, (ZRK_vector<int>{1, 2, 3, 4, 5}));
	EXPECT_TRUE(at_end_of_text());
	EXPECT_TRUE(reports().empty());
}

TEST_F(Lists, MissingParenthesisIsASyntaxError)
{
	parse_text("  1 2 3)");
	ZRK_vector<float> list;
	EXPECT_THROW(stuff_float_list(list), parse::ParseException);
	const Reports expected = {parse_error(1, "Reading float list.  Found [1].  Expected '('.\n")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Lists, UnterminatedListEndsAtTheEndOfTheText)
{
	parse_text("(1 2");
	ZRK_vector<int> list;
	stuff_int_list(list);
	EXPECT_EQ(list, (ZRK_vector<int>{1, 2}));
	EXPECT_TRUE(at_end_of_text());

	parse_text("(\"a\" \"b");
	ZRK_vector<ZRK_string> strings;
	stuff_string_list(strings);
	EXPECT_EQ(strings, (ZRK_vector<ZRK_string>{"a", "b"}));

	parse_text("(1 ");
	stuff_int_list(list);
	EXPECT_EQ(list, (ZRK_vector<int>{1}));
	EXPECT_EQ(reports().back(), parse_error(1, "Expected int, found [].\n"));
}

TEST_F(Lists, QuotedNamesAreLookedUpByType)
{
	struct LookupCase {
		ParseLookupType type;
		const char* text;
		ZRK_vector<int> items;
		Reports reports;
	};
	const LookupCase cases[] = {
		{ParseLookupType::SHIP_NAME_LIST, "(\"alpha 1\" \"Gamma\" \"Beta 2#Escort\")", {4, 6},
			{parse_warning(1, "Unable to find ship Gamma in stuff_int_list!")}},
		{ParseLookupType::SHIP_CLASS_LIST, "(\"FIGHTER\" \"Nope\" 7)", {0, 7},
			{parse_warning(1, "Unable to find ship class Nope in stuff_int_list!")}},
		{ParseLookupType::WEAPON_CLASS_LIST, "(\"Cannon\" \"\")", {1, -1}, {}},
		{ParseLookupType::WEAPON_POOL_LIST, "(\"\")", {},
			{parse_warning(1, "Unable to find weapon class  in stuff_int_list!")}},
		{ParseLookupType::FIREBALL_TYPE_LIST, "(\"big boom\")", {1}, {}},
		{ParseLookupType::INTEGER_LIST, "(\"12\")", {12}, {}},
		{ParseLookupType::MISSION_LOADOUT_SHIP_LIST, "(\"Fighter\")", {0},
			{{"Error", "Unsupported lookup_type 6 in stuff_int_list"}}},
	};
	for (const auto& c : cases) {
		clear_reports();
		parse_text(c.text);
		ZRK_vector<int> list;
		stuff_int_list(list, c.type);
		EXPECT_EQ(list, c.items) << c.text;
		EXPECT_EQ(reports(), c.reports) << c.text;
	}
}

TEST_F(Lists, FixedArraysAreTruncated)
{
	parse_text("(1.5 2 3 4 5)");
	float floats[4] = {};
	EXPECT_EQ(stuff_float_list(floats, 4), 4);
	EXPECT_EQ(floats[3], 4.0f);
	const Reports expected = {
		parse_warning(1, "Too many items in float list.  Found 5; max is 4.  List has been truncated.")};
	EXPECT_EQ(reports(), expected);

	parse_text("(\"Fighter\" \"Laser\")");
	int ints[1] = {};
	EXPECT_EQ(stuff_int_list(ints, 1, ParseLookupType::SHIP_CLASS_LIST), 1);
	EXPECT_EQ(reports().back(), parse_warning(1, "Unable to find ship class Laser in stuff_int_list!"));

	parse_text("(yes, no 1)");
	bool bools[3] = {};
	EXPECT_EQ(stuff_bool_list(bools, 3), 3);
	EXPECT_TRUE(bools[0]);
	EXPECT_FALSE(bools[1]);
	EXPECT_TRUE(bools[2]);
}

TEST_F(Lists, StringLists)
{
	parse_text("(\"one\" two, \"three\"\n\"four\")");
	ZRK_vector<ZRK_string> list;
	stuff_string_list(list);
	EXPECT_EQ(list, (ZRK_vector<ZRK_string>{"one", "three", "four"}));
	const Reports expected = {parse_warning(1, "Missing quotation marks in string list.")};
	EXPECT_EQ(reports(), expected);

	clear_reports();
	const std::string long_name(40, 'n');
	parse_text("(\"short\" \"" + long_name + "\")");
	char names[2][NAME_LENGTH];
	EXPECT_EQ(stuff_string_list(names, 2), 2);
	EXPECT_STREQ(names[0], "short");
	EXPECT_EQ(std::string(names[1]), std::string(31, 'n'));
	const Reports too_long = {{"Warning", "'" + long_name + "' is too long and will be truncated.  Max length is 31."}};
	EXPECT_EQ(reports(), too_long);
}

TEST_F(Lists, MissionLoadouts)
{
	parse_text("(\n\"Fighter\" 4\n@ship_var @count_var\n\"Freighter\" 2\n\"Unknown\" 1\n\"Falcon#Mk2\" 0\n)");
	ZRK_vector<loadout_row> rows;
	{
		test::ScopedValue<bool> editor(Mivrel_running, true);
		stuff_loadout_list(rows, ParseLookupType::MISSION_LOADOUT_SHIP_LIST);
	}
	ASSERT_EQ(rows.size(), 3u);
	EXPECT_EQ(rows[0].ship_class, 0);
	EXPECT_EQ(rows[0].ship_class_variable, -1);
	EXPECT_EQ(rows[0].count, 4);
	EXPECT_EQ(rows[0].count_variable, -1);
	EXPECT_EQ(rows[1].ship_class, 0);
	EXPECT_EQ(rows[1].ship_class_variable, 2);
	EXPECT_EQ(rows[1].count, 3);
	EXPECT_EQ(rows[1].count_variable, 5);
	EXPECT_EQ(rows[2].ship_class, 2);
	EXPECT_EQ(Num_unknown_loadout_classes, 1);
	EXPECT_TRUE(at_end_of_text());
	const Reports expected = {parse_warning(4,
								  "Ship type \"Freighter\" found in loadout of mission file. This class is not marked "
								  "as a player ship...skipping"),
		parse_warning(5, "Invalid type \"Unknown\" found in loadout of mission file...skipping")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Lists, LoadoutVariablesThatDoNotFit)
{
	parse_text("(\"Laser\" @text_var\n\"Laser\" @missing\n)");
	ZRK_vector<loadout_row> rows;
	stuff_loadout_list(rows, ParseLookupType::MISSION_LOADOUT_WEAPON_LIST);
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[0].count, 0);
	EXPECT_EQ(rows[0].count_variable, 6);
	EXPECT_EQ(rows[1].count, 0);
	EXPECT_EQ(rows[1].count_variable, -1);
	const Reports expected = {
		parse_error(1, "Invalid variable type \"text_var\" found in mission. Variable must be a number variable!"),
		parse_error(2, "Invalid variable name \"@missing\" found.")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Lists, WeaponLoadoutChecks)
{
	test::ScopedValue<int> multiplayer(Game_mode, GM_MULTIPLAYER);
	parse_text("(\"Laser\" 10 \"Cannon\" 5 \"Swarm\" 2)");
	ZRK_vector<loadout_row> rows;
	stuff_loadout_list(rows, ParseLookupType::MISSION_LOADOUT_WEAPON_LIST);
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(rows[0].ship_class, 0);
	EXPECT_EQ(rows[1].ship_class, 2);
	EXPECT_EQ(rows[1].count, 2);
	const Reports expected = {parse_warning(1,
								  "Weapon type \"Cannon\" found in loadout of mission file. This class is not marked as "
								  "a player allowed weapon...skipping"),
		{"Warning",
			"Weapon 'Swarm' has more than 300 possible spawned weapons over its lifetime! This can cause issues for "
			"Multiplayer."}};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Lists, CampaignLoadoutsKeepUnknownClasses)
{
	parse_text("(\"Laser\" \"Unknown\" Laser\")");
	ZRK_vector<loadout_row> rows;
	stuff_loadout_list(rows, ParseLookupType::CAMPAIGN_LOADOUT_WEAPON_LIST);
	ASSERT_EQ(rows.size(), 3u);
	EXPECT_EQ(rows[0].ship_class, 0);
	EXPECT_EQ(rows[0].count, -1);
	EXPECT_EQ(rows[1].ship_class, -1);
	EXPECT_EQ(rows[2].ship_class, -1);
	EXPECT_EQ(Num_unknown_loadout_classes, 0);
	const Reports expected = {
		parse_error(1,
			"Invalid entry \"aser\" found in get_string_or_variable. Must be a quoted string or a string variable name."),
		parse_error(1, "Invalid SEXP variable name \"aser\" found in stuff_loadout_list.")};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Lists, FlagNamesAndStringMaps)
{
	const flag_def_list definitions[] = {{"no-arrival", 0x1, 0}, {"hidden", 0x4, 0}, {"locked", 0x8, 0}};
	parse_text("(\"HIDDEN\" \"unknown\" \"no-arrival\")");
	int flags = 0x10;
	stuff_flag_names(&flags, definitions, 3);
	EXPECT_EQ(flags, 0x15);
	EXPECT_TRUE(reports().empty());

	parse_text("+Val: color red\n+Val:  color blue \n+Val: alone\n+Val:\n+Val: shape  round  square \n$End\n");
	ZRK_map<ZRK_string, ZRK_string> map;
	parse_string_map(map, "$End");
	const ZRK_map<ZRK_string, ZRK_string> expected_map = {{"color", "red"}, {"alone", ""}, {"shape", "round  square"}};
	EXPECT_EQ(map, expected_map);
	EXPECT_EQ(rest(), "\n");
	const Reports expected = {{"Warning", "Empty entry in string map."}};
	EXPECT_EQ(reports(), expected);
}

TEST_F(Lists, NameLookups)
{
	const char* const ai_classes[] = {"Coward", "Captain", "Falcon (Mk2)"};
	parse_text("$AI Class: Coward\n$Name: Nobody\n$Class: Falcon#Mk2\n$class: Ghost\n$AI Class: Rookie\n");
	EXPECT_EQ(lookup_in_name_list("captain", ai_classes, 3, nullptr, false), 1);
	EXPECT_EQ(lookup_in_name_list("General", ai_classes, 3, nullptr, true), -1);

	int index = -2;
	EXPECT_TRUE(find_optional_key_and_lookup(&index, ai_classes, 3));
	EXPECT_EQ(index, 0);
	find_key_and_lookup("$Name:", &index, ai_classes, 3, "AI");
	EXPECT_EQ(index, -1);
	{
		// Old class names reach the list through the ship class look-up.
		test::ScopedValue<bool> editor(Mivrel_running, true);
		find_key_and_lookup("$Class:", &index, ai_classes, 3, "ship class");
		EXPECT_EQ(index, 2);
	}
	find_key_and_lookup("$class:", &index, ai_classes, 3, "ship class");
	EXPECT_EQ(index, -1);
	EXPECT_TRUE(find_optional_key_and_lookup(&index, ai_classes, 3));
	EXPECT_EQ(index, -1);
	EXPECT_FALSE(find_optional_key_and_lookup(&index, ai_classes, 3));

	const Reports expected = {parse_warning(1, "Unable to find \"General\" in unnamed list.\n"),
		parse_warning(2, "Unable to find \"Nobody\" in AI list.\n"),
		parse_warning(5, "Unable to find \"Rookie\" in AI class names list.\n")};
	EXPECT_EQ(reports(), expected);

	parse_text("Captain\n");
	EXPECT_EQ(stuff_name_lookup(ai_classes, 3), 1);
}

TEST_F(Lists, CargoNamesAreAddedUntilTheTableIsFull)
{
	parse_text("$Cargo 1: Nothing\n$Cargo 1: nothing\n$Cargo 1: Parts\n");
	int index = -2;
	EXPECT_EQ(find_key_lookup_or_add(&index), 1);
	EXPECT_EQ(index, 0);
	EXPECT_EQ(find_key_lookup_or_add(&index), 1);
	EXPECT_EQ(index, 0);
	EXPECT_EQ(find_key_lookup_or_add(&index), 2);
	EXPECT_EQ(index, 1);
	EXPECT_STREQ(Cargo_names[1], "Parts");

	// A full table refuses a new name instead of writing past its end.
	Num_cargo = MAX_CARGO;
	parse_text("$Cargo 1: One more\n");
	EXPECT_EQ(find_key_lookup_or_add(&index), MAX_CARGO);
	EXPECT_EQ(index, -1);
	EXPECT_EQ(Num_cargo, MAX_CARGO);
	const Reports expected = {
		parse_error(1, "Too many cargo names: \"One more\" cannot be added, at most 60 are allowed.\n")};
	EXPECT_EQ(reports(), expected);
}

} // namespace
