// Armour types: every calculation code, the argument sources, difficulty scaling, beams, the
// save/restore slots with their warnings, non-finite results, and the armour table over tables the
// test writes (fatal load-time errors answered, modular files, the once guard).

#include "ship/armor.h"

#include "cfile/cfile_fixture.h"
#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "object/collideweaponweapon.h"
#include "parse/parse_fixture.h"
#include "ship/damage_types.h"
#include "utils/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using test::Report;

struct Step {
	int code;
	float value;
	int source = ARMOR_ARGUMENT_VALUE;
};

// An armour with one rule, for damage type 0, made of the steps.
armor_type armor_of(const std::vector<Step>& steps, int scale = ARMOR_DIFFICULTY_SCALE_FIRST)
{
	armor_type armor("Test");
	armor_damage_rule rule;
	rule.damage_type_index = 0;
	rule.difficulty_scale_type = scale;
	for (const Step& step : steps) {
		rule.calculations.push_back(step.code);
		rule.arguments.push_back(step.value);
		rule.argument_sources.push_back(step.source);
	}
	armor.damage_type_entries.push_back(rule);
	return armor;
}

bool any_report_contains(const std::vector<Report>& reports, const std::string& kind, const std::string& text)
{
	for (const Report& report : reports) {
		if (report.kind == kind && report.message.find(text) != std::string::npos) {
			return true;
		}
	}
	return false;
}

class ArmorCalculation : public ::testing::Test {
  protected:
	void SetUp() override
	{
		presenter->setDefaultAnswer(0);
		m_saved_frametime = Frametime;
	}
	void TearDown() override { Frametime = m_saved_frametime; }

	std::vector<Report> reports() { return test::reports_of(presenter.get()); }

	test::ScopedPresenter presenter;

  private:
	float m_saved_frametime = 0.0f;
};

TEST_F(ArmorCalculation, EveryCodeChangesTheDamageAsNamed)
{
	// Each program ends in "additive 7", which shows whether an instant code stopped the rest.
	struct Case {
		const char* what;
		std::vector<Step> steps;
		float damage;
		float expected;
	};
	const std::vector<Case> cases = {
		{"additive", {{ARMOR_CALC_ADDITIVE, 5.0f}}, 10.0f, 22.0f},
		{"multiplicative", {{ARMOR_CALC_MULTIPLICATIVE, 0.5f}}, 10.0f, 12.0f},
		{"exponential: d to the power v", {{ARMOR_CALC_EXPONENTIAL, 2.0f}}, 3.0f, 16.0f},
		{"exponential base: v to the power d", {{ARMOR_CALC_EXPONENTIAL_BASE, 2.0f}}, 3.0f, 15.0f},
		{"cutoff fires below the value", {{ARMOR_CALC_CUTOFF, 50.0f}}, 40.0f, 7.0f},
		{"cutoff keeps damage above the value", {{ARMOR_CALC_CUTOFF, 30.0f}}, 40.0f, 47.0f},
		{"reverse cutoff fires above the value", {{ARMOR_CALC_REVERSE_CUTOFF, 30.0f}}, 40.0f, 7.0f},
		{"reverse cutoff keeps damage below the value", {{ARMOR_CALC_REVERSE_CUTOFF, 50.0f}}, 40.0f, 47.0f},
		{"instant cutoff stops the rest", {{ARMOR_CALC_INSTANT_CUTOFF, 50.0f}}, 40.0f, 0.0f},
		{"instant cutoff that does not fire goes on", {{ARMOR_CALC_INSTANT_CUTOFF, 30.0f}}, 40.0f, 47.0f},
		{"instant reverse cutoff stops the rest", {{ARMOR_CALC_INSTANT_REVERSE_CUTOFF, 30.0f}}, 40.0f, 0.0f},
		{"instant reverse cutoff that does not fire goes on", {{ARMOR_CALC_INSTANT_REVERSE_CUTOFF, 50.0f}}, 40.0f,
			47.0f},
		{"cap", {{ARMOR_CALC_CAP, 20.0f}}, 40.0f, 27.0f},
		{"cap above the damage", {{ARMOR_CALC_CAP, 50.0f}}, 40.0f, 47.0f},
		{"instant cap stops the rest", {{ARMOR_CALC_INSTANT_CAP, 20.0f}}, 40.0f, 20.0f},
		{"instant cap that does not fire goes on", {{ARMOR_CALC_INSTANT_CAP, 50.0f}}, 40.0f, 47.0f},
		{"set", {{ARMOR_CALC_SET, 12.0f}}, 40.0f, 19.0f},
		{"load saves and store brings back",
			{{ARMOR_CALC_LOAD, 3.0f}, {ARMOR_CALC_SET, 1.0f}, {ARMOR_CALC_STORE, 3.0f}}, 40.0f, 47.0f},
		{"a fractional slot value is floored", {{ARMOR_CALC_LOAD, 7.9f}, {ARMOR_CALC_SET, 1.0f}, {ARMOR_CALC_STORE, 7.0f}},
			40.0f, 47.0f},
		{"an unsaved slot is 0", {{ARMOR_CALC_STORE, 5.0f}}, 40.0f, 7.0f},
		{"a saved slot as a value", {{ARMOR_CALC_LOAD, 2.0f}, {ARMOR_CALC_ADDITIVE, 0.0f, 2}}, 40.0f, 87.0f},
		{"an unknown code leaves the damage", {{99, 5.0f}}, 40.0f, 47.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		std::vector<Step> steps = c.steps;
		steps.push_back({ARMOR_CALC_ADDITIVE, 7.0f});
		EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of(steps), c.damage, 0, 1.0f, false), c.expected);
	}
	EXPECT_TRUE(reports().empty());
}

TEST_F(ArmorCalculation, DifficultyFactorAndNoRule)
{
	struct Case {
		const char* what;
		std::vector<Step> steps;
		int scale;
		float damage;
		float factor;
		float expected;
	};
	const std::vector<Case> cases = {
		{"first: scaled before the cap", {{ARMOR_CALC_MULTIPLICATIVE, 0.5f}, {ARMOR_CALC_CAP, 20.0f}},
			ARMOR_DIFFICULTY_SCALE_FIRST, 100.0f, 2.0f, 20.0f},
		{"first: scaled below the cap", {{ARMOR_CALC_MULTIPLICATIVE, 0.5f}, {ARMOR_CALC_CAP, 20.0f}},
			ARMOR_DIFFICULTY_SCALE_FIRST, 15.0f, 2.0f, 15.0f},
		{"last: negative result is 0", {{ARMOR_CALC_ADDITIVE, -30.0f}}, ARMOR_DIFFICULTY_SCALE_LAST, 20.0f, 2.0f,
			0.0f},
		{"last: scaled after the calculations", {{ARMOR_CALC_ADDITIVE, -5.0f}}, ARMOR_DIFFICULTY_SCALE_LAST, 20.0f,
			2.0f, 30.0f},
		{"last: an instant cutoff still gets the factor", {{ARMOR_CALC_INSTANT_CUTOFF, 50.0f}, {ARMOR_CALC_SET, 9.0f}},
			ARMOR_DIFFICULTY_SCALE_LAST, 40.0f, 2.0f, 0.0f},
		{"manual: not scaled", {{ARMOR_CALC_ADDITIVE, 1.0f}}, ARMOR_DIFFICULTY_SCALE_MANUAL, 20.0f, 3.0f, 21.0f},
		{"manual: through the constant",
			{{ARMOR_CALC_MULTIPLICATIVE, 0.0f, ARMOR_CONSTANT_DIFFICULTY_FACTOR}}, ARMOR_DIFFICULTY_SCALE_MANUAL,
			20.0f, 3.0f, 60.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of(c.steps, c.scale), c.damage, 0, c.factor, false), c.expected);
	}

	// Without a rule for the damage type, or without a damage type, only the factor applies.
	const armor_type armor = armor_of({{ARMOR_CALC_SET, 99.0f}});
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor, 10.0f, 1, 0.5f, false), 5.0f);
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor, 10.0f, -1, 0.5f, false), 5.0f);
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor_type("Bare"), 10.0f, 0, 0.5f, false), 5.0f);
}

TEST_F(ArmorCalculation, ConstantsAsValues)
{
	struct Case {
		const char* what;
		std::vector<Step> steps;
		float expected;
	};
	// 20 damage, factor 2, scale "first": base is 40.
	const std::vector<Case> cases = {
		{"base damage stays the scaled start",
			{{ARMOR_CALC_ADDITIVE, 5.0f}, {ARMOR_CALC_ADDITIVE, 0.0f, ARMOR_CONSTANT_BASE_DAMAGE}}, 85.0f},
		{"current damage follows the calculations",
			{{ARMOR_CALC_ADDITIVE, 5.0f}, {ARMOR_CALC_ADDITIVE, 0.0f, ARMOR_CONSTANT_CURRENT_DAMAGE}}, 90.0f},
		{"difficulty factor", {{ARMOR_CALC_SET, 0.0f, ARMOR_CONSTANT_DIFFICULTY_FACTOR}}, 2.0f},
		{"pi", {{ARMOR_CALC_SET, 0.0f, ARMOR_CONSTANT_PI}}, 3.1415927f},
		{"an unknown source is 0", {{ARMOR_CALC_ADDITIVE, 5.0f, -2}}, 40.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of(c.steps), 20.0f, 0, 2.0f, false), c.expected);
	}
}

TEST_F(ArmorCalculation, RandomDrawsFromTheSharedGenerator)
{
	random_seed(1234);
	const float first = random_float01();
	const float second = random_float01();

	// The constant "random" is one draw.
	random_seed(1234);
	EXPECT_FLOAT_EQ(
		armor_type_get_damage(armor_of({{ARMOR_CALC_SET, 0.0f, ARMOR_CONSTANT_RANDOM}}), 20.0f, 0, 1.0f, false), first);

	// The code "random" lands between the damage and the value, whichever is larger.
	random_seed(1234);
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of({{ARMOR_CALC_RANDOM, 10.0f}}), 30.0f, 0, 1.0f, false),
		10.0f + 20.0f * first);
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of({{ARMOR_CALC_RANDOM, 50.0f}}), 30.0f, 0, 1.0f, false),
		30.0f + 20.0f * second);
}

TEST_F(ArmorCalculation, BeamValuesAreScaledByFrameTime)
{
	Frametime = 1.0f / 60.0f;
	const float per_frame = 1000.0f / 60.0f / 170.0f;
	struct Case {
		const char* what;
		Step step;
		float damage;
		float expected;
	};
	const std::vector<Case> cases = {
		{"additive", {ARMOR_CALC_ADDITIVE, 17.0f}, 10.0f, 10.0f + 17.0f * per_frame},
		{"set", {ARMOR_CALC_SET, 170.0f}, 10.0f, 170.0f * per_frame},
		{"cap", {ARMOR_CALC_CAP, 17.0f}, 10.0f, 17.0f * per_frame},
		{"cutoff compares with the scaled value", {ARMOR_CALC_CUTOFF, 17.0f}, 10.0f, 10.0f},
		{"multiplicative is not scaled", {ARMOR_CALC_MULTIPLICATIVE, 2.0f}, 10.0f, 20.0f},
		{"exponential is not scaled", {ARMOR_CALC_EXPONENTIAL, 2.0f}, 10.0f, 100.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		EXPECT_NEAR(armor_type_get_damage(armor_of({c.step}), c.damage, 0, 1.0f, true), c.expected, 1e-4f);
	}
	// Not a beam: values as written.
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of({{ARMOR_CALC_ADDITIVE, 17.0f}}), 10.0f, 0, 1.0f, false), 27.0f);
}

TEST_F(ArmorCalculation, NonFiniteResultsAreNoDamage)
{
	struct Case {
		const char* what;
		std::vector<Step> steps;
		float damage;
	};
	const std::vector<Case> cases = {
		{"negative base to a fractional power is NaN", {{ARMOR_CALC_EXPONENTIAL, 0.5f}}, -8.0f},
		{"a power that overflows", {{ARMOR_CALC_EXPONENTIAL, 40.0f}}, 1000.0f},
		{"a base that overflows", {{ARMOR_CALC_EXPONENTIAL_BASE, 10.0f}}, 100.0f},
		{"infinity times 0 is NaN", {{ARMOR_CALC_EXPONENTIAL_BASE, 10.0f}, {ARMOR_CALC_MULTIPLICATIVE, 0.0f}},
			100.0f},
		{"NaN passes an instant cap", {{ARMOR_CALC_EXPONENTIAL, 0.5f}, {ARMOR_CALC_INSTANT_CAP, 5.0f}}, -8.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const float result = armor_type_get_damage(armor_of(c.steps), c.damage, 0, 1.0f, false);
		EXPECT_TRUE(std::isfinite(result));
		EXPECT_EQ(result, 0.0f);
	}
	// A cap after an overflow still gives the cap.
	EXPECT_FLOAT_EQ(armor_type_get_damage(armor_of({{ARMOR_CALC_EXPONENTIAL_BASE, 10.0f}, {ARMOR_CALC_CAP, 30.0f}}),
						100.0f, 0, 1.0f, false),
		30.0f);
}

TEST_F(ArmorCalculation, SlotCalculationsThatCannotRunAreSkippedWithTheirWarning)
{
	struct Case {
		const char* what;
		Step step;
		const char* warning;
	};
	const std::vector<Case> cases = {
		{"load from a constant", {ARMOR_CALC_LOAD, 0.0f, ARMOR_CONSTANT_PI},
			"Cannot use +Stored Value: or +Constant: with +Store:, that would be bad. Skipping calculation."},
		{"store from a slot", {ARMOR_CALC_STORE, 0.0f, 1},
			"Cannot use +Stored Value: or +Constant: with +Load:, that would be bad. Skipping calculation."},
		{"load past the last slot", {ARMOR_CALC_LOAD, 8.0f},
			"+Value: for +Store: calculation out of range. Should be between 0 and 7. Read: 8, Skipping calculation."},
		{"store below the first slot", {ARMOR_CALC_STORE, -0.5f},
			"+Value: for +Load: calculation out of range. Should be between 0 and 7. Read: -1, Skipping calculation."},
		{"a value beyond the int range", {ARMOR_CALC_LOAD, 3.0e9f},
			"+Value: for +Store: calculation out of range. Should be between 0 and 7. Read: 2147483647, Skipping "
			"calculation."},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		presenter->boxes.clear();
		// A skipped store leaves the damage; a skipped load leaves slot 0 unsaved.
		const float result = armor_type_get_damage(
			armor_of({c.step, {ARMOR_CALC_ADDITIVE, 1.0f}, {ARMOR_CALC_LOAD, 1.0f}, {ARMOR_CALC_STORE, 1.0f}}), 40.0f,
			0, 1.0f, false);
		EXPECT_FLOAT_EQ(result, 41.0f);
		EXPECT_TRUE(any_report_contains(reports(), "Warning", c.warning)) << testing::PrintToString(reports());
	}
	// The warning comes at every evaluation.
	presenter->boxes.clear();
	const armor_type armor = armor_of({{ARMOR_CALC_LOAD, 8.0f}});
	armor_type_get_damage(armor, 1.0f, 0, 1.0f, false);
	armor_type_get_damage(armor, 1.0f, 0, 1.0f, false);
	EXPECT_EQ(reports().size(), 2u);
}

TEST_F(ArmorCalculation, NamesAreCutToThirtyOneCharacters)
{
	damage_types_reset();
	const std::string long_name(40, 'x');
	const armor_type armor(long_name.c_str());
	EXPECT_EQ(std::string(armor.name), std::string(31, 'x'));
	EXPECT_TRUE(any_report_contains(
		reports(), "Warning", "Armor name " + long_name + " is 9 characters too long, and will be truncated"));

	presenter->boxes.clear();
	const std::string long_type = std::string(31, 'y') + "tail";
	const int index = damage_type_find_or_add(long_type.c_str());
	ASSERT_EQ(index, 0);
	EXPECT_EQ(std::string(Damage_type_list[0].name), std::string(31, 'y'));
	EXPECT_TRUE(any_report_contains(reports(), "Warning",
		"Damage type name '" + long_type + "' is too long and has been truncated to '" + std::string(31, 'y') + "'"));
	// The same long name again finds the cut entry instead of adding a second one.
	EXPECT_EQ(damage_type_find_or_add(long_type.c_str()), 0);
	EXPECT_EQ(damage_type_find_or_add("YYYYYYYYYYYYYYYYYYYYYYYYYYYYYYY"), 0);
	EXPECT_EQ(Damage_type_list.size(), 1u);
	EXPECT_EQ(damage_type_lookup("missing"), -1);
	EXPECT_EQ(damage_type_lookup(nullptr), -1);
	damage_types_reset();
}

TEST(ArmorNames, LookupsIgnoreCaseAndGiveTheirFallbacks)
{
	const std::vector<std::pair<const char*, int>> calculations = {{"additive", 0}, {"MULTIPLICATIVE", 1},
		{"exponential", 2}, {"Exponential Base", 3}, {"cutoff", 4}, {"reverse cutoff", 5}, {"instant cutoff", 6},
		{"instant reverse cutoff", 7}, {"cap", 8}, {"instant cap", 9}, {"set", 10}, {"load", 11}, {"store", 12},
		{"random", 13}, {"divide", -1}};
	for (const auto& [name, code] : calculations) {
		EXPECT_EQ(armor_calculation_lookup(name), code) << name;
	}
	const std::vector<std::pair<const char*, int>> constants = {{"base damage", -3}, {"Current Damage", -4},
		{"difficulty factor", -5}, {"random", -6}, {"PI", -7}, {"e", -2}};
	for (const auto& [name, value] : constants) {
		EXPECT_EQ(armor_constant_lookup(name), value) << name;
	}
	EXPECT_EQ(armor_difficulty_scale_lookup("First"), 0);
	EXPECT_EQ(armor_difficulty_scale_lookup("last"), 1);
	EXPECT_EQ(armor_difficulty_scale_lookup("manual"), 2);
	EXPECT_EQ(armor_difficulty_scale_lookup("never"), -1);
	EXPECT_EQ(armor_piercing_type_lookup("none"), 0);
	EXPECT_EQ(armor_piercing_type_lookup("Default"), 1);
	EXPECT_EQ(armor_piercing_type_lookup("retail"), 2);
	EXPECT_EQ(armor_piercing_type_lookup("sideways"), 2);
}

class ArmorTable : public test::CFileTest {
  protected:
	void SetUp() override
	{
		CFileTest::SetUp();
		presenter->setDefaultAnswer(0);
		armor_reset();
		damage_types_reset();
		m_saved_threshold = Shield_skip_damage_threshold;
		m_saved_seam = collide_weapon_seam::armor_type_get_damage;
	}
	void TearDown() override
	{
		armor_reset();
		damage_types_reset();
		Shield_skip_damage_threshold = m_saved_threshold;
		collide_weapon_seam::armor_type_get_damage = m_saved_seam;
		Mp = nullptr;
		rewind_parse(nullptr);
		CFileTest::TearDown();
	}

	void table(const std::string& name, const std::string& contents) { write_game("data/tables/" + name, contents); }
	void read_tables()
	{
		ASSERT_EQ(init(), 0);
		armor_init();
	}
	std::vector<Report> reports() { return test::reports_of(presenter.get()); }
	static std::vector<std::string> armor_names()
	{
		std::vector<std::string> names;
		for (const armor_type& armor : Armor_type_list) {
			names.emplace_back(armor.name);
		}
		return names;
	}
	static std::vector<std::string> damage_names()
	{
		std::vector<std::string> names;
		for (const damage_type& type : Damage_type_list) {
			names.emplace_back(type.name);
		}
		return names;
	}

  private:
	float m_saved_threshold = 0.0f;
	float (*m_saved_seam)(int, float, int, float) = nullptr;
};

const char* const Full_table = R"(#Armor Type
$Name: Plate
$Damage Type: Laser
	+Calculation: multiplicative
		+Value: 0.5
	+Calculation: load
		+Value: 3
	+Calculation: additive
		+Constant: base damage
	+Calculation: store
		+Value: 3
	+Calculation: cap
		+Stored Value: 3
	+Calculation: exponential
		+Value: 1
	+Calculation: exponential base
		+Constant: pi
	+Calculation: cutoff
		+Constant: current damage
	+Calculation: reverse cutoff
		+Constant: difficulty factor
	+Calculation: instant cutoff
		+Constant: random
	+Calculation: instant reverse cutoff
		+Value: 1000
	+Calculation: instant cap
		+Value: 900
	+Calculation: set
		+Value: 4
	+Calculation: random
		+Value: 4
	+Shield Piercing Percentage: 1.5
	+Weapon Piercing Effect Start Limit: 40
	+Weapon Piercing Type: none
	+Difficulty Scale Type: manual
$Damage Type: Missile
	+Shield Piercing Percentage: -0.5
	+Weapon Piercing Effect Start Limit: 250
	+Weapon Piercing Type: sideways
$Damage Type: Shockwave
$Damage Type: Collision
	+Calculation: set
		+Value: 2
$Flags: ( "Ignore Subsystem Armor" "shiny" )
$Name: Skin
$Damage Type: Laser
	+Difficulty Scale Type: last
#End
)";

TEST_F(ArmorTable, EveryKeyIsStoredAsRead)
{
	Shield_skip_damage_threshold = 0.25f;
	table("armor.tbl", Full_table);
	read_tables();
	EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());

	EXPECT_EQ(armor_names(), (std::vector<std::string>{"Plate", "Skin"}));
	// A block with nothing in it still names its damage type.
	EXPECT_EQ(damage_names(), (std::vector<std::string>{"Laser", "Missile", "Shockwave", "Collision"}));

	const armor_type& plate = Armor_type_list[0];
	EXPECT_EQ(plate.flags, ARMOR_FLAG_IGNORE_SUBSYSTEM_ARMOR);
	ASSERT_EQ(plate.damage_type_entries.size(), 3u);
	const armor_damage_rule& laser = plate.damage_type_entries[0];
	EXPECT_EQ(laser.damage_type_index, 0);
	EXPECT_EQ(laser.calculations, (ZRK_vector<int>{1, 11, 0, 12, 8, 2, 3, 4, 5, 6, 7, 9, 10, 13}));
	EXPECT_EQ(laser.argument_sources, (ZRK_vector<int>{-1, -1, -3, -1, 3, -1, -7, -4, -5, -6, -1, -1, -1, -1}));
	EXPECT_EQ(laser.arguments, (ZRK_vector<float>{0.5f, 3.0f, 0.0f, 3.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
								   1000.0f, 900.0f, 4.0f, 4.0f}));
	EXPECT_FLOAT_EQ(laser.shield_pierce_pct, 1.0f);
	EXPECT_FLOAT_EQ(laser.piercing_start_pct, 0.4f);
	EXPECT_EQ(laser.piercing_type, ARMOR_PIERCING_NONE);
	EXPECT_EQ(laser.difficulty_scale_type, ARMOR_DIFFICULTY_SCALE_MANUAL);

	const armor_damage_rule& missile = plate.damage_type_entries[1];
	EXPECT_EQ(missile.damage_type_index, 1);
	EXPECT_TRUE(missile.calculations.empty());
	EXPECT_FLOAT_EQ(missile.shield_pierce_pct, 0.0f);
	EXPECT_FLOAT_EQ(missile.piercing_start_pct, 1.0f);
	EXPECT_EQ(missile.piercing_type, ARMOR_PIERCING_RETAIL);
	EXPECT_EQ(plate.damage_type_entries[2].damage_type_index, 3);
	// Untouched settings keep their defaults: the piercing start follows the game setting.
	EXPECT_FLOAT_EQ(plate.damage_type_entries[2].piercing_start_pct, 0.25f);
	EXPECT_EQ(plate.damage_type_entries[2].piercing_type, -1);
	EXPECT_EQ(Armor_type_list[1].flags, 0);

	// The getters read the entry, and give 0 without one.
	EXPECT_FLOAT_EQ(armor_type_get_shield_pierce_pct(plate, 0), 1.0f);
	EXPECT_FLOAT_EQ(armor_type_get_piercing_limit(plate, 0), 0.4f);
	EXPECT_EQ(armor_type_get_piercing_type(plate, 1), ARMOR_PIERCING_RETAIL);
	for (int type : {-1, 2, 7}) {
		SCOPED_TRACE(type);
		EXPECT_EQ(armor_type_get_shield_pierce_pct(plate, type), 0.0f);
		EXPECT_EQ(armor_type_get_piercing_type(plate, type), 0);
		EXPECT_EQ(armor_type_get_piercing_limit(plate, type), 0.0f);
	}
	EXPECT_FLOAT_EQ(armor_type_get_damage(plate, 7.0f, 3, 0.5f, false), 2.0f);
	EXPECT_FLOAT_EQ(armor_type_get_damage(plate, 7.0f, 2, 0.5f, false), 3.5f);
}

TEST_F(ArmorTable, BadKeysAreReportedWithTheirFallbacks)
{
	struct Case {
		const char* what;
		const char* block;
		Report report;
		std::vector<int> calculations;
		std::vector<int> sources;
		int scale;
		float damage_of_50;
	};
	const std::vector<Case> cases = {
		{"unknown calculation: skipped with its value",
			"+Calculation: divide\n+Constant: pi\n+Calculation: set\n+Value: 2\n",
			{"Warning", "Armor 'Plate': Armor calculation type 'divide' is invalid, and has been skipped"}, {10}, {-1},
			0, 2.0f},
		{"stored value out of range",
			"+Calculation: set\n+Stored Value: 8\n",
			{"Error", "+Stored Value: is out of range. Should be between 0 and 7. Read: 8, Using value 0."}, {10},
			{-1}, 0, 0.0f},
		{"negative stored value",
			"+Calculation: set\n+Stored Value: -1\n",
			{"Error", "+Stored Value: is out of range. Should be between 0 and 7. Read: -1, Using value 0."}, {10},
			{-1}, 0, 0.0f},
		{"unknown constant", "+Calculation: set\n+Constant: tau\n",
			{"Error", "Invalid +Constant: name, 'tau'. Using value 0."}, {10}, {-1}, 0, 0.0f},
		{"unknown difficulty scale", "+Calculation: set\n+Value: 1\n+Difficulty Scale Type: sometimes\n",
			{"Error", "Invalid +Difficulty Scale Type: name: 'sometimes'. Reverting to default behavior."}, {10},
			{-1}, 0, 1.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		armor_reset();
		presenter->boxes.clear();
		table("armor.tbl", std::string("#Armor Type\n$Name: Plate\n$Damage Type: Laser\n") + c.block + "#End\n");
		read_tables();
		EXPECT_TRUE(any_report_contains(reports(), c.report.kind, c.report.message))
			<< testing::PrintToString(reports());
		ASSERT_EQ(Armor_type_list.size(), 1u);
		ASSERT_EQ(Armor_type_list[0].damage_type_entries.size(), 1u);
		const armor_damage_rule& rule = Armor_type_list[0].damage_type_entries[0];
		EXPECT_EQ(rule.calculations, ZRK_vector<int>(c.calculations.begin(), c.calculations.end()));
		EXPECT_EQ(rule.argument_sources, ZRK_vector<int>(c.sources.begin(), c.sources.end()));
		EXPECT_EQ(rule.difficulty_scale_type, c.scale);
		// A bad source falls back to the value 0.
		EXPECT_FLOAT_EQ(armor_type_get_damage(Armor_type_list[0], 50.0f, 0, 1.0f, false), c.damage_of_50);
		cfile_close();
	}
}

TEST_F(ArmorTable, ABlockOfOnlyUnknownCalculationsMakesNoEntry)
{
	table("armor.tbl", "#Armor Type\n$Name: Plate\n$Damage Type: Laser\n+Calculation: divide\n+Value: 2\n"
					   "$Damage Type: Missile\n+Calculation: set\n+Value: 3\n#End\n");
	read_tables();
	ASSERT_EQ(Armor_type_list.size(), 1u);
	ASSERT_EQ(Armor_type_list[0].damage_type_entries.size(), 1u);
	EXPECT_EQ(Armor_type_list[0].damage_type_entries[0].damage_type_index, 1);
	EXPECT_EQ(damage_names(), (std::vector<std::string>{"Laser", "Missile"}));
}

TEST_F(ArmorTable, ModularFilesAddArmourAfterTheBaseTable)
{
	table("armor.tbl", "#Armor Type\n$Name: Plate\n$Damage Type: Laser\n+Calculation: set\n+Value: 1\n#End\n");
	// A second "Plate" is stored too; lookups find the first. Damage types are shared by name.
	table("a-amr.tbm", "#Armor Type\n$Name: plate\n$Damage Type: LASER\n+Calculation: set\n+Value: 2\n"
					   "$Name: Mesh\n$Damage Type: Ion\n+Calculation: set\n+Value: 3\n#End\n"
					   "#Armor Type\n$Name: Foam\n$Damage Type: Ion\n+Calculation: set\n+Value: 4\n#End\n");
	// A broken file keeps the armour read before the fault.
	table("b-amr.tbm", "#Armor Type\n$Name: Half\n$Damage Type: Ion\n+Calculation: set\n+Value: 5\n"
					   "$Name: Broken\n$Damage Type: Ion\n+Calculation: set\n#End\n");
	read_tables();

	// The base table comes first; the modular files follow in the order the file system lists them.
	const std::vector<std::string> order = armor_names();
	ASSERT_EQ(order.size(), 5u);
	EXPECT_EQ(order[0], "Plate");
	const auto position = [&order](const char* name) {
		return static_cast<int>(std::find(order.begin(), order.end(), name) - order.begin());
	};
	EXPECT_LT(position("plate"), position("Mesh"));
	EXPECT_LT(position("Mesh"), position("Foam"));
	std::vector<std::string> names = order;
	std::sort(names.begin(), names.end());
	EXPECT_EQ(names, (std::vector<std::string>{"Foam", "Half", "Mesh", "Plate", "plate"}));

	EXPECT_EQ(damage_names().front(), "Laser");
	EXPECT_EQ(damage_type_lookup("ion"), 1);
	EXPECT_EQ(armor_type_lookup("PLATE"), 0);
	EXPECT_EQ(armor_type_lookup("foam"), position("Foam"));
	EXPECT_EQ(armor_type_lookup("Broken"), -1);
	EXPECT_FLOAT_EQ(armor_type_get_damage(Armor_type_list.at(static_cast<size_t>(position("plate"))), 9.0f, 0, 1.0f,
						false),
		2.0f);
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'b-amr.tbm'!"), std::string::npos);
}

TEST_F(ArmorTable, AMissingBaseTableIsLoggedAndTheModularFilesStillRead)
{
	table("only-amr.tbm", "#Armor Type\n$Name: Mesh\n$Damage Type: Ion\n#End\n");
	read_tables();
	EXPECT_EQ(armor_names(), (std::vector<std::string>{"Mesh"}));
	EXPECT_NE(log_text().find("TABLES: Unable to parse 'armor.tbl'!  Error message = "), std::string::npos);
	EXPECT_TRUE(reports().empty()) << testing::PrintToString(reports());
}

TEST_F(ArmorTable, TheTablesAreReadOncePerRun)
{
	table("armor.tbl", "#Armor Type\n$Name: Plate\n$Damage Type: Laser\n#End\n");
	read_tables();
	armor_init();
	EXPECT_EQ(armor_names(), (std::vector<std::string>{"Plate"}));
}

TEST_F(ArmorTable, WeaponCollisionsGoThroughTheArmour)
{
	table("armor.tbl", "#Armor Type\n$Name: Plate\n$Damage Type: Laser\n+Calculation: multiplicative\n+Value: 0.1\n"
					   "#End\n");
	collide_weapon_seam::armor_type_get_damage = nullptr;
	read_tables();
	ASSERT_NE(collide_weapon_seam::armor_type_get_damage, nullptr);
	EXPECT_FLOAT_EQ(collide_weapon_seam::armor_type_get_damage(0, 50.0f, 0, 1.0f), 5.0f);
	EXPECT_FLOAT_EQ(collide_weapon_seam::armor_type_get_damage(0, 50.0f, -1, 2.0f), 100.0f);
	// An armour index the table does not hold leaves the damage to the factor.
	EXPECT_FLOAT_EQ(collide_weapon_seam::armor_type_get_damage(4, 50.0f, 0, 1.0f), 50.0f);
	EXPECT_FLOAT_EQ(collide_weapon_seam::armor_type_get_damage(-3, 50.0f, 0, 1.0f), 50.0f);
}

} // namespace
