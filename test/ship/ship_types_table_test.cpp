// The object types table over tables the test writes: the built-in ship types, modular changes
// with old spellings, target priority groups and their "+Override", the weapon target priorities,
// the complaints, and the index fix-ups after a removal.

#include "ship/ship.h"

#include "cfile/cfile_fixture.h"
#include "hud/hudsquadmsg.h"
#include "model/model.h"
#include "parse/parselo.h"
#include "weapon/weapon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using F = Ship::Type_Info_Flags;

class ShipTypesTable : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		ship_types_reset();
		Ship_info.clear();
		Weapon_info.clear();
		Player_orders.clear();
	}
	void TearDown() override
	{
		ship_types_reset();
		Ship_info.clear();
		Weapon_info.clear();
		Player_orders.clear();
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }

	void initialize()
	{
		ASSERT_EQ(init(), 0);
		presenter->boxes.clear();
		ship_types_init();
	}

	static std::vector<std::string> type_names()
	{
		std::vector<std::string> names;
		for (const ship_type_info& type : Ship_types) {
			names.emplace_back(type.name);
		}
		return names;
	}

	static const ship_type_info& type(const char* name)
	{
		const int index = ship_type_name_lookup(name);
		EXPECT_GE(index, 0) << name;
		return Ship_types.at(static_cast<size_t>(index < 0 ? 0 : index));
	}

	static const target_priority_group& group(const char* name)
	{
		for (const target_priority_group& g : Target_priority_groups) {
			if (strcmp(g.name, name) == 0) {
				return g;
			}
		}
		ADD_FAILURE() << "no group " << name;
		return Target_priority_groups.at(0);
	}
};

const std::vector<std::string> Builtin_names = {"Navbuoy", "Sentry Gun", "Escape Pod", "Cargo", "Support", "Fighter",
	"Bomber", "Transport", "Freighter", "AWACS", "Gas Miner", "Cruiser", "Corvette", "Capital", "Super Cap", "Drydock",
	"Vortessa Device"};

TEST_F(ShipTypesTable, WithoutATableTheBuiltInTypesAreReadInOrder)
{
	initialize();
	EXPECT_TRUE(presenter->boxes.empty()) << presenter->boxes[0].message;
	ASSERT_EQ(type_names(), Builtin_names);
	EXPECT_EQ(Fighter_bomber_pseudo_type.pseudo_index, 18);
	EXPECT_EQ(Fighter_bomber_pseudo_type.fighter_index, 5);
	EXPECT_EQ(Fighter_bomber_pseudo_type.bomber_index, 6);
	EXPECT_TRUE(Fighter_bomber_pseudo_type.in_use);
	EXPECT_TRUE(Target_priority_groups.empty());

	struct Case {
		const char* name;
		float debris, ff, emp, complete, warp_sound;
		std::vector<F> set;
		std::vector<F> clear;
	};
	const std::vector<Case> cases = {
		{"Navbuoy", 200, 1.0f, 10.0f, 500, 1.0f, {F::AI_turrets_attack},
			{F::Counts_for_alone, F::AI_auto_attacks, F::AI_guards_attack, F::AI_protected_on_cripple}},
		{"Sentry Gun", 200, 0.1f, 10.0f, 500, 1.0f, {F::Counts_for_alone, F::Target_as_threat, F::AI_protected_on_cripple},
			{F::AI_accept_player_orders, F::Praise_destruction}},
		{"Escape Pod", 200, 1.0f, 10.0f, 600, 1.0f, {F::Warp_pushable, F::Turret_tgt_ship_tgt, F::Praise_destruction},
			{F::AI_auto_attacks, F::Counts_for_alone}},
		{"Cargo", 200, 0.1f, 10.0f, 500, 1.0f, {F::Scannable, F::Scannable_by_default, F::Beams_easily_hit},
			{F::AI_turrets_attack, F::AI_guards_attack}},
		{"Support", 200, 1.0f, 3.5f, 500, 1.0f, {F::AI_accept_player_orders, F::Warp_pushable},
			{F::AI_can_form_wing, F::Beams_easily_hit}},
		{"Fighter", 200, 1.0f, 4.0f, 500, 1.0f, {F::AI_can_form_wing, F::Warp_pushable, F::Show_attack_direction},
			{F::AI_attempt_broadside, F::Targeted_by_huge_ignored_by_small_only}},
		{"Bomber", 200, 1.0f, 4.0f, 500, 1.0f, {F::AI_can_form_wing, F::Turret_tgt_ship_tgt}, {F::Beams_easily_hit}},
		{"Transport", 150, 1.0f, 2.0f, 500, 6.0f,
			{F::Scannable, F::AI_attempt_broadside, F::Targeted_by_huge_ignored_by_small_only}, {F::Warp_pushable}},
		{"Freighter", 150, 1.0f, 1.75f, 600, 6.0f, {F::Beams_easily_hit}, {F::Scannable}},
		{"AWACS", 150, 1.0f, 0.8f, 600, 6.0f, {F::AI_can_form_wing}, {F::Warp_pushes}},
		{"Gas Miner", 150, 1.0f, 1.0f, 600, 6.0f, {F::AI_accept_player_orders}, {}},
		{"Cruiser", 150, 1.0f, 0.9f, 600, 6.0f, {F::Targeted_by_huge_ignored_by_small_only}, {}},
		{"Corvette", 150, 1.0f, 0.3333f, 600, 6.0f, {F::AI_protected_on_cripple}, {}},
		{"Capital", 100, 1.0f, 0.2f, 750, 1.0f, {F::Warp_pushes, F::AI_can_form_wing},
			{F::AI_protected_on_cripple}},
		{"Super Cap", 100, 1.0f, 0.075f, 1000, 1.0f, {F::Warp_pushes, F::AI_can_form_wing},
			{F::AI_accept_player_orders}},
		{"Drydock", 100, 1.0f, 0.5f, 750, 1.0f, {F::AI_accept_player_orders}, {F::AI_can_form_wing, F::Warp_pushes}},
		{"Vortessa Device", 100, 1.0f, 0.1f, 1000, 1.0f, {F::Targeted_by_huge_ignored_by_small_only},
			{F::Beams_easily_hit, F::AI_accept_player_orders}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const ship_type_info& t = type(c.name);
		EXPECT_FLOAT_EQ(t.debris_max_speed, c.debris);
		EXPECT_FLOAT_EQ(t.ff_multiplier, c.ff);
		EXPECT_FLOAT_EQ(t.emp_multiplier, c.emp);
		EXPECT_FLOAT_EQ(t.fog_start_dist, 10.0f);
		EXPECT_FLOAT_EQ(t.fog_complete_dist, c.complete);
		EXPECT_FLOAT_EQ(t.warp_sound_range_multiplier, c.warp_sound);
		EXPECT_FLOAT_EQ(t.skip_deathroll_chance, 0.0f);
		for (F flag : c.set) {
			EXPECT_TRUE(t.flags[flag]) << static_cast<int>(flag);
		}
		for (F flag : c.clear) {
			EXPECT_FALSE(t.flags[flag]) << static_cast<int>(flag);
		}
		EXPECT_TRUE(t.ai_actively_pursues_names.empty());
		EXPECT_TRUE(t.ai_cripple_ignores_names.empty());
	}

	// "support" is no dock type, so only the cargo docks leave a bit.
	EXPECT_EQ(type("Support").ai_active_dock, 0);
	EXPECT_EQ(type("Freighter").ai_active_dock, DOCK_TYPE_CARGO);
	EXPECT_EQ(type("Cargo").ai_passive_dock, DOCK_TYPE_CARGO);
	EXPECT_EQ(type("Fighter").ai_passive_dock, 0);

	const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	const std::vector<int> big = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	EXPECT_EQ(type("Navbuoy").ai_actively_pursues, all);
	EXPECT_EQ(type("Bomber").ai_actively_pursues, all);
	EXPECT_EQ(type("Transport").ai_actively_pursues, big);
	EXPECT_TRUE(type("Cargo").ai_actively_pursues.empty());
	EXPECT_EQ(type("Drydock").ai_cripple_ignores, all);
	EXPECT_TRUE(type("Cargo").ai_cripple_ignores.empty());

	// Goal codes: dock 3, undock 9, rearm ship 20, form on wing 8.
	EXPECT_EQ(type("Support").ai_valid_goals, (ZRK_set<ubyte>{3, 4, 5, 9, 18, 19, 20, 21, 22, 24, 28}));
	EXPECT_EQ(type("Cruiser").ai_valid_goals, (ZRK_set<ubyte>{2, 3, 4, 5, 6, 9, 10, 18, 21, 22, 24, 28}));
	EXPECT_EQ(type("Capital").ai_valid_goals, (ZRK_set<ubyte>{2, 4, 5, 6, 10, 18, 21, 22, 24, 28}));
	EXPECT_EQ(type("Fighter").ai_valid_goals.count(8), 1u);
	EXPECT_TRUE(type("Navbuoy").ai_valid_goals.empty());
}

TEST_F(ShipTypesTable, PlayerOrdersAreMatchedExactlyAgainstTheOrderList)
{
	for (const char* name : {"attack ship", "Depart", "depart", "cover me"}) {
		Player_orders.push_back({name});
	}
	initialize();
	EXPECT_EQ(type("Capital").ai_player_orders, (ZRK_set<size_t>{2})) << "\"Depart\" differs in case";
	EXPECT_EQ(type("Fighter").ai_player_orders, (ZRK_set<size_t>{0, 2, 3}));
	EXPECT_TRUE(type("Navbuoy").ai_player_orders.empty());
}

const char* const Base_table = R"(
#Target Priorities
$Name: Big
+Object Type: ship
$Name: Small
+Object Type: Asteroid
#End
#Ship Types
$Name: Fighter
$Target Priority Groups: ( "Big" "Small" )
$Name: Escape Pod
$Target Priority Groups: ( "Small" )
$Name: Transport
$AI:
	+Auto attacks: YES
#End
)";

TEST_F(ShipTypesTable, AModularTableRedefinesAGroupAndFindsTypesByTheirOldSpelling)
{
	table("objecttypes.tbl", Base_table);
	table("mod-obt.tbm", R"(
#Target Priorities
$Name: BIG
+Object Type: debris
#End
#Ship Types
$Name: escapepod
$Target Priority Groups: ( "Nowhere" "Small" "Big" )
+Override
$Warp Pushable: YES
$Name: Ghost
+nocreate
$Warp Pushable: YES
$Name: Cruiser
$AI:
	+Auto attacks: YES
$Name: Transport
$AI:
	+Targeted by 'Huge' weapons and Ignored by 'small only' weapons: NO
$Name: Cruiser
$AI:
	+Auto attacks: NO
#End
)");
	initialize();

	EXPECT_EQ(type_names(), (std::vector<std::string>{"Fighter", "Escape Pod", "Transport", "Cruiser"}))
		<< "\"escapepod\" changes \"Escape Pod\"; \"Ghost\" is not created";
	EXPECT_TRUE(type("Escape Pod").flags[F::Warp_pushable]);

	// Redefined: Fighter's earlier assignment is gone, and the group keeps its place and old name.
	ASSERT_EQ(Target_priority_groups.size(), 2u);
	EXPECT_STREQ(Target_priority_groups[0].name, "BIG");
	EXPECT_EQ(Target_priority_groups[0].obj_type, OBJ_DEBRIS);
	EXPECT_EQ(Target_priority_groups[0].ship_type, (ZRK_vector<int>{1}));
	// "+Override" empties the first group found, "Small", and nothing else.
	EXPECT_EQ(group("Small").ship_type, (ZRK_vector<int>{1}));
	EXPECT_EQ(group("Small").obj_type, OBJ_ASTEROID);
	EXPECT_TRUE(box_contains("Unidentified priority group 'Nowhere' set for ship type 'escapepod' in mod-obt.tbm"));

	// The "Huge" default: only for a large type's first definition with "$AI:"; a later change keeps
	// the bit, and the table may clear it.
	EXPECT_TRUE(type("Cruiser").flags[F::Targeted_by_huge_ignored_by_small_only]);
	EXPECT_FALSE(type("Cruiser").flags[F::AI_auto_attacks]);
	EXPECT_FALSE(type("Transport").flags[F::Targeted_by_huge_ignored_by_small_only]);
	EXPECT_FALSE(type("Fighter").flags[F::Targeted_by_huge_ignored_by_small_only]);
}

TEST_F(ShipTypesTable, OverrideEmptiesOnlyTheFirstGroupThatMatches)
{
	table("objecttypes.tbl", R"(
#Target Priorities
$Name: A
$Name: B
#End
#Ship Types
$Name: One
$Target Priority Groups: ( "A" "B" )
$Name: Two
$Target Priority Groups: ( "B" "A" )
+Override
#End
)");
	initialize();
	EXPECT_EQ(group("A").ship_type, (ZRK_vector<int>{0, 1}));
	EXPECT_EQ(group("B").ship_type, (ZRK_vector<int>{1}));
}

TEST_F(ShipTypesTable, BadEntriesAreReportedAndHandled)
{
	struct Case {
		const char* what;
		std::string types;
		const char* message;
		std::vector<std::string> names;
	};
	const std::vector<Case> cases = {
		{"duplicate in the base table", "$Name: Fighter\n$Name: FIGHTER\n$FF Multiplier: 3\n",
			"ship type 'FIGHTER' already exists in objecttypes.tbl; ship type names must be unique.", {"Fighter"}},
		{"+nocreate outside a modular table", "$Name: Fighter\n+nocreate\n",
			"+nocreate flag used for ship type 'Fighter' in non-modular table", {"Fighter"}},
		{"an old spelling as a new name", "$Name: sentrygun\n",
			"Replace \"sentrygun\" with \"sentry gun\"\nin objecttypes.tbl to fix this.", {"sentrygun"}},
		{"a chance above 100", "$Name: Fighter\n$Skip Death Roll Percent Chance: 150\n",
			"$Skip Death Roll Percent Chance: should be between 0 and 100.0 (read 150.000000) for ship type "
			"'Fighter'. Setting to 0.",
			{"Fighter"}},
		{"a stealth type", "$Name: Fighter\n$Name: Stealth\n$Name: Bomber\n",
			"A ship type \"stealth\" was found in objecttypes.tbl or *-obt.tbm.", {"Fighter", "Bomber"}},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		ship_types_reset();
		cfile_close();
		table("objecttypes.tbl", "#Ship Types\n" + c.types + "#End\n");
		initialize();
		EXPECT_TRUE(box_contains(c.message)) << (presenter->boxes.empty() ? "" : presenter->boxes[0].message);
		EXPECT_EQ(type_names(), c.names);
		EXPECT_FLOAT_EQ(Ship_types[0].ff_multiplier, 0.0f) << "a skipped entry changes nothing";
	}
}

TEST_F(ShipTypesTable, SkipDeathRollChanceIsStoredAsAFraction)
{
	table("objecttypes.tbl", R"(
#Ship Types
$Name: Quarter
$Skip Death Roll Percent Chance: 25
$Name: Old
$Vaporize Percent Chance: 50
$Name: Too much
$Skip Death Roll Percent Chance: 150
#End
)");
	initialize();
	EXPECT_FLOAT_EQ(type("Quarter").skip_deathroll_chance, 0.25f);
	EXPECT_FLOAT_EQ(type("Old").skip_deathroll_chance, 0.5f);
	EXPECT_FLOAT_EQ(type("Too much").skip_deathroll_chance, 0.0f);
	EXPECT_NE(log_text().find("Found $Vaporize Percent Chance: for ship type 'Old'.  This has been deprecated; use "
							  "$Skip Death Roll Percent Chance: instead."),
		std::string::npos);
}

TEST_F(ShipTypesTable, AnEmptyTableReplacesTheBuiltInOne)
{
	table("objecttypes.tbl", "; nothing here\n");
	initialize();
	EXPECT_TRUE(Ship_types.empty());
	EXPECT_EQ(Fighter_bomber_pseudo_type.pseudo_index, 1);
	EXPECT_FALSE(Fighter_bomber_pseudo_type.in_use);
}

TEST_F(ShipTypesTable, AFighterBomberTypeOfTheTableTurnsThePseudoTypeOff)
{
	table("objecttypes.tbl", "#Ship Types\n$Name: Fighter\n$Name: Bomber\n$Name: Fighter/Bomber\n#End\n");
	initialize();
	EXPECT_EQ(Fighter_bomber_pseudo_type.pseudo_index, -1);
	EXPECT_FALSE(Fighter_bomber_pseudo_type.in_use);
}

TEST_F(ShipTypesTable, ABrokenTableKeepsWhatWasReadBeforeTheFault)
{
	table("objecttypes.tbl", "#Ship Types\n$Name: Fighter\n$Name: Bomber\n$FF Multiplier: 2\n");
	initialize();
	EXPECT_EQ(type_names(), (std::vector<std::string>{"Fighter", "Bomber"}));
	EXPECT_FLOAT_EQ(type("Bomber").ff_multiplier, 2.0f);
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'objecttypes.tbl'!"), std::string::npos);
}

TEST_F(ShipTypesTable, GroupsReadTheirRulesAndWarnAboutUnknownNames)
{
	Weapon_info.resize(2);
	strcpy(Weapon_info[0].name, "Laser");
	strcpy(Weapon_info[1].name, "Torpedo");
	table("objecttypes.tbl", R"(
#Target Priorities
$Name: Rules
+Object Type: Weapon
+Weapon Class: ( "torpedo" "Phantom" "Laser" )
+Object Flags: ( "targetable as bomb" "Immobile" "glowing" )
+Ship Class Flags: ( "big damage" "Stealth" "wobbly" )
+Weapon Class Flags: ( "Bomb" "Cycle" "shiny" )
$Name: Anything
+Object Type: Planet
#End
#Weapon Targeting Priorities
$Name: Torpedo
+Target Priority: ( "Anything" "Missing" "Rules" )
$Name: Laser
$Name: Phantom
+Target Priority: ( "Rules" )
#End
)");
	Weapon_info[1].num_targeting_priorities = 7;
	Weapon_info[0].num_targeting_priorities = 3;
	initialize();

	const target_priority_group& rules = group("Rules");
	EXPECT_EQ(rules.obj_type, OBJ_WEAPON);
	EXPECT_EQ(rules.weapon_class, (ZRK_vector<int>{1, 0}));
	EXPECT_EQ(rules.obj_flags, (flagset<Object::Object_Flags>{Object::Object_Flags::Targetable_as_bomb,
								   Object::Object_Flags::Immobile}));
	EXPECT_EQ(rules.sif_flags, (flagset<Ship::Info_Flags>{Ship::Info_Flags::Big_damage, Ship::Info_Flags::Stealth}));
	EXPECT_EQ(rules.wif_flags, (flagset<Weapon::Info_Flags>{Weapon::Info_Flags::Bomb}));
	EXPECT_EQ(group("Anything").obj_type, -1);

	const char* const messages[] = {
		"Unidentified weapon class 'Phantom' set for target priority group 'Rules'",
		"Unidentified object flag 'glowing' set for target priority group 'Rules'",
		"Unidentified ship class flag 'wobbly' set for target priority group 'Rules'",
		"Unidentified weapon class flag 'shiny' set for target priority group 'Rules'",
		"Unrecognized target priority 'Missing' for weapon 'Torpedo'.",
		"Unrecognized weapon 'Phantom' found when setting weapon targeting priorities.",
	};
	for (const char* message : messages) {
		EXPECT_TRUE(box_contains(message)) << message;
	}
	EXPECT_FALSE(box_contains("'Cycle'"));
	EXPECT_NE(log_text().find("Weapon flag \"Cycle\" is deprecated for target priorities in ships.tbl."),
		std::string::npos);

	ASSERT_EQ(Weapon_info[1].num_targeting_priorities, 2);
	EXPECT_EQ(Weapon_info[1].target_priorities[0], 1);
	EXPECT_EQ(Weapon_info[1].target_priorities[1], 0);
	EXPECT_EQ(Weapon_info[0].num_targeting_priorities, 0) << "named without a list: no priorities";
}

TEST(ShipTypeIndices, RemovalsDropTheirReferencesAndMoveLaterIndicesDown)
{
	struct Case {
		ZRK_vector<int> before;
		int removed;
		ZRK_vector<int> after;
	};
	const Case cases[] = {
		{{0, 2, 5}, 2, {0, 4}},
		{{3, 3, 1}, 3, {1}},
		{{0, 1}, 4, {0, 1}},
		{{}, 0, {}},
	};
	for (const Case& c : cases) {
		Target_priority_groups.assign(1, target_priority_group());
		Target_priority_groups[0].ship_class = c.before;
		Target_priority_groups[0].ship_type = {7};
		ship_class_removed(c.removed);
		EXPECT_EQ(Target_priority_groups[0].ship_class, c.after) << "class " << c.removed;
		EXPECT_EQ(Target_priority_groups[0].ship_type, (ZRK_vector<int>{7})) << "types are left alone";

		Target_priority_groups[0].ship_type = c.before;
		Ship_types.assign(1, ship_type_info());
		Ship_types[0].ai_actively_pursues = c.before;
		Ship_types[0].ai_cripple_ignores = c.before;
		Ship_info.assign(1, ship_info());
		Ship_info[0].ship_type = c.before.empty() ? -1 : c.before.back();
		ship_type_removed(c.removed);
		EXPECT_EQ(Target_priority_groups[0].ship_type, c.after) << "type " << c.removed;
		EXPECT_EQ(Ship_types[0].ai_actively_pursues, c.after);
		EXPECT_EQ(Ship_types[0].ai_cripple_ignores, c.after);
		const int expected_type =
			c.before.empty() ? -1 : (c.before.back() == c.removed ? -1 : c.before.back() - (c.before.back() > c.removed));
		EXPECT_EQ(Ship_info[0].ship_type, expected_type);
	}
	ship_types_reset();
	Ship_info.clear();
}

TEST(ShipClassPriority, KindFlagsRankClassesAndUntypedClassesComeLast)
{
	using I = Ship::Info_Flags;
	struct Case {
		flagset<I> flags;
		int rank;
	};
	const Case cases[] = {
		{{I::Vortessa, I::Fighter}, 1},
		{{I::Supercap}, 2},
		{{I::Drydock}, 3},
		{{I::Capital, I::Cargo}, 4},
		{{I::Corvette}, 5},
		{{I::Cruiser}, 6},
		{{I::Gas_miner}, 7},
		{{I::Awacs}, 8},
		{{I::Freighter}, 9},
		{{I::Transport}, 10},
		{{I::Bomber, I::Fighter}, 11},
		{{I::Fighter}, 12},
		{{I::Stealth}, 12},
		{{I::Escapepod}, 13},
		{{I::Sentrygun}, 14},
		{{I::Cargo}, 15},
		{{I::Navbuoy}, 16},
	};
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0);
	Ship_info.assign(3, ship_info());
	for (const Case& c : cases) {
		Ship_info[1].flags = c.flags;
		EXPECT_EQ(ship_class_get_priority(1), c.rank);
	}
	EXPECT_TRUE(presenter->boxes.empty());

	strcpy(Ship_info[2].name, "Oddity");
	Ship_info[2].flags = {I::Support, I::Player_ship};
	EXPECT_EQ(ship_class_get_priority(2), 19);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Unknown priority for ship class 'Oddity'!"), std::string::npos);

	// Sorted: typed classes by rank, then the untyped ones in index order.
	Ship_info.assign(5, ship_info());
	Ship_info[0].flags = {I::Support};
	Ship_info[1].flags = {I::Cargo};
	Ship_info[2].flags = {I::Player_ship};
	Ship_info[3].flags = {I::Capital};
	Ship_info[4].flags = {I::Navbuoy};
	std::vector<int> classes = {0, 1, 2, 3, 4};
	std::sort(classes.begin(), classes.end(), [](int a, int b) { return ship_class_compare(a, b) < 0; });
	EXPECT_EQ(classes, (std::vector<int>{3, 1, 4, 0, 2}));
	Ship_info.clear();
}

} // namespace
