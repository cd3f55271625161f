// The asteroid table over tables the test writes: the readers' complaints, the ordering of sizes
// and debris, split binding, modular tables and the lookups.

#include "asteroid/asteroid.h"

#include "model/model_fixture.h"

#include "particle/ParticleEffect.h"
#include "particle/ParticleManager.h"
#include "ship/damage_types.h"
#include "species_defs/species_defs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class AsteroidTable : public test::ModelTest {
  protected:
	void SetUp() override
	{
		ModelTest::SetUp();
		asteroid_tables_reset();
		damage_types_reset();
		species_reset();
		particle::ParticleManager::create();
		particle::ParticleManager::get()->addEffect(particle::ParticleEffect("Hit"));
	}

	void TearDown() override
	{
		asteroid_tables_reset();
		damage_types_reset();
		species_reset();
		particle::ParticleManager::shutdown();
		ModelTest::TearDown();
	}

	void write_table(const std::string& name, const std::string& text) { write_game("data/tables/" + name, text); }

	void read_tables()
	{
		start();
		asteroid_init();
	}

	// A report, whether shown as a box or only logged.
	bool reported(const std::string& text) { return warned(text) || model_logged(text); }

	static std::vector<std::string> type_names()
	{
		std::vector<std::string> names;
		for (const asteroid_info& info : Asteroid_info) {
			names.emplace_back(info.name);
		}
		return names;
	}
};

// An entry with a model, for tables that only need the sizes to be there.
std::string rock(const std::string& name, int type, const std::string& extra = "")
{
	return "$Name: " + name + "\n$Type: " + std::to_string(type) + "\n$Subtype: Grey\n+BRM file: grey.brm\n" + extra;
}

const std::string Impact = "#End\n$Impact Explosion Effect: Hit\n";

TEST_F(AsteroidTable, BadInputsAreReportedWithTheirMessages)
{
	struct Case {
		const char* what;
		std::string table;
		const char* message;
	};
	const std::vector<Case> cases = {
		{"unknown type", "#Asteroid Types\n$Name: Odd\n$Type: 7\n$BRM file1: a.brm\n" + Impact,
			"Unknown asteroid type [7] found for asteroid Odd. Assuming debris"},
		{"duplicate name", "#Asteroid Types\n" + rock("Rock", 0) + "$Name: ROCK\n" + Impact,
			"Error:  Asteroid ROCK already exists.  All asteroid names must be unique."},
		{"nocreate in the base table", "#Asteroid Types\n$Name: Rock\n+nocreate\n$Type: 0\n$BRM file1: a.brm\n" + Impact,
			"+nocreate flag used for asteroid in non-modular table"},
		{"duplicate subtype", "#Asteroid Types\n" + rock("Rock", 0, "$Subtype: Grey\n+BRM file: b.brm\n") + Impact,
			"Asteroid subtype Grey already exists for asteroid Rock"},
		{"effect without delay", "#Asteroid Types\n" + rock("Rock", 0, "$Explosion Effect: Hit\n") + Impact,
			"Asteroid Rock has an explosion effect but no breakup delay!"},
		{"split number out of range", "#Asteroid Types\n" + rock("Rock", 0, "$Split: 9\n") + Impact,
			"Invalid asteroid reference 9 used for $Split in asteroids table, ignoring."},
		{"unknown split name", "#Asteroid Types\n" + rock("Rock", 0, "$Split name: Nope\n") + Impact,
			"Unknown asteroid Nope defined as split type for asteroid Rock, removing!"},
		{"spawn weight zero", "#Asteroid Types\n$Name: Plate\n$BRM file1: a.brm\n$Spawn Weight: 0\n" + Impact,
			"Spawn weight for asteroid 'Plate' must be greater than 0"},
		{"spawn weight on a size", "#Asteroid Types\n" + rock("Rock", 0, "$Spawn Weight: 3\n") + Impact,
			"Spawn weight defined for non-debris type asteroid 'Rock', but can only be defined for debris types."},
		{"second entry of one size", "#Asteroid Types\n" + rock("Pebble", 0) + rock("Rock", 1) + rock("Stone", 1) +
				 rock("Boulder", 2) + Impact,
			"Additional Medium asteroid type found with name Stone. Setting as debris type instead!"},
		{"no subtype", "#Asteroid Types\n$Name: Rock\n$Type: 0\n" + Impact, "Asteroid Rock needs at least one subtype!"},
		{"no impact effect", "#Asteroid Types\n" + rock("Rock", 0) + "#End\n",
			"Missing valid asteroid impact explosion definition in asteroid.tbl!"},
		{"stray line between entries", "#Asteroid Types\n" + rock("Rock", 0) + "Junk here\n" + Impact,
			"Required token = [#End] or [$Name:], found [Junk"},
		{"missing header", "$Name: Rock\n" + Impact, "Missing required token: [#Asteroid Types]"},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		asteroid_tables_reset();
		presenter->boxes.clear();
		write_table("asteroid.tbl", c.table);
		read_tables();
		EXPECT_TRUE(reported(c.message)) << c.message;
		cfile_close();
	}
}

TEST_F(AsteroidTable, SizesComeFirstWithFixedWeightsAndMissingSizesAreFilledInOrder)
{
	// No Small: Medium stands in for it, Large becomes Medium, and nothing is left for Large.
	write_table("asteroid.tbl",
		"#Asteroid Types\n" + rock("Mid", 1) + rock("Big", 2, "$Spawn Weight: 5\n") + Impact);
	read_tables();
	EXPECT_EQ(type_names(), (std::vector<std::string>{"Mid", "Big"}));
	EXPECT_EQ(Asteroid_info[0].type, ASTEROID_TYPE_SMALL);
	EXPECT_EQ(Asteroid_info[1].type, ASTEROID_TYPE_MEDIUM);
	EXPECT_FLOAT_EQ(Asteroid_info[0].spawn_weight, 8.0f);
	EXPECT_FLOAT_EQ(Asteroid_info[1].spawn_weight, 4.0f);
	EXPECT_TRUE(model_logged("Small asteroid not found. Using asteroid Mid\n"));
	EXPECT_TRUE(model_logged("Large asteroid not found and no fallback available in asteroid_list.\n"));
	EXPECT_EQ(Asteroid_briefing_closeup_model[0], '\0') << "no Large entry, so no default close-up model";
}

TEST_F(AsteroidTable, SplitNumbersBindByTheNameOfTheirFilePosition)
{
	// File order: Plate(0), Big(1), Small(2), Mid(3). Mid ends at position 1 after ordering.
	write_table("asteroid.tbl", "#Asteroid Types\n$Name: Plate\n$BRM file2: plate.brm\n$Spawn Weight: 3\n" +
									rock("Big", 2) + rock("Small", 0) + rock("Mid", 1) +
									"$Name: Big\n$Split: 3\n+Min: 1\n+Max: 2\n$Split name: small\n" + Impact);
	read_tables();
	EXPECT_EQ(type_names(), (std::vector<std::string>{"Small", "Mid", "Big", "Plate"}));
	const asteroid_info& big = Asteroid_info[2];
	ASSERT_EQ(big.splits.size(), 2u);
	EXPECT_EQ(big.splits[0].asteroid_type, 1);
	EXPECT_EQ(big.splits[0].min, 1);
	EXPECT_EQ(big.splits[0].max, 2);
	EXPECT_EQ(big.splits[1].asteroid_type, 0) << "split names ignore letter case";
	const asteroid_info& plate = Asteroid_info[3];
	EXPECT_FLOAT_EQ(plate.spawn_weight, 3.0f);
	ASSERT_EQ(plate.subtypes.size(), 1u);
	EXPECT_EQ(plate.subtypes[0].subtype_name, "Debris");
	EXPECT_STREQ(plate.subtypes[0].model_filename, "plate.brm");
	EXPECT_STREQ(Asteroid_briefing_closeup_model, "grey.brm");
}

TEST_F(AsteroidTable, RefusedKeysDoNotSpoilTheKeysAfterThem)
{
	// A bad split reference still takes its range, and a weight on a size still takes its number,
	// so the entry's later keys are read and the section goes on.
	write_table("asteroid.tbl", "#Asteroid Types\n" +
									rock("Rock", 0, "$Split: 42\n+Min: 1\n+Max: 3\n$Spawn Weight: 2\n$Gravity Const: 0.25\n") +
									rock("Next", 1) + Impact);
	read_tables();
	EXPECT_FALSE(reported("Required token")) << presenter->boxes.size();
	EXPECT_EQ(type_names(), (std::vector<std::string>{"Rock", "Next"}));
	EXPECT_TRUE(Asteroid_info[0].splits.empty());
	EXPECT_FLOAT_EQ(Asteroid_info[0].gravity_const, 0.25f);
	EXPECT_FLOAT_EQ(Asteroid_info[0].spawn_weight, 8.0f);
}

TEST_F(AsteroidTable, ModularTablesChangeOnlyWhatTheyStateAndNocreateSkips)
{
	write_table("asteroid.tbl", "#Asteroid Types\n" +
									rock("Rock", 0, "$Max Speed: 30\n$Damage Type: Kinetic\n$Hitpoints: 10\n") +
									"$Name: Stone\n$Type: 2\n$BRM file1: stone.brm\n" +
									Impact + "$Briefing Icon Closeup Zoom: 0.8\n");
	write_table("more-ast.tbm", "#Asteroid Types\n$Name: rock\n$Subtype: Rust\n+BRM file: rust.brm\n$Hitpoints: 25\n"
								"$Name: Ghost\n+nocreate\n$Type: 1\n$Hitpoints: 99\n"
								"$Name: Stone\n$BRM file1: stone2.brm\n"
								"#End\n$Briefing Icon Closeup Zoom: 0.3\n");
	read_tables();
	EXPECT_FALSE(reported("already exists")) << "a modular table updates silently";
	EXPECT_EQ(type_names(), (std::vector<std::string>{"Rock", "Stone"}));
	const asteroid_info& rock_info = Asteroid_info[0];
	EXPECT_FLOAT_EQ(rock_info.hitpoints, 25.0f);
	EXPECT_FLOAT_EQ(rock_info.max_speed, 30.0f);
	EXPECT_EQ(rock_info.table_damage_type_index, 0);
	EXPECT_EQ(rock_info.damage_type_index, 0);
	EXPECT_EQ(rock_info.display_name, "Asteroid");
	ASSERT_EQ(rock_info.subtypes.size(), 2u);
	// The legacy key replaces the model of the subtype it names instead of adding another.
	ASSERT_EQ(Asteroid_info[1].subtypes.size(), 1u);
	EXPECT_STREQ(Asteroid_info[1].subtypes[0].model_filename, "stone2.brm");
	EXPECT_EQ(Asteroid_info[1].subtypes[0].subtype_name, "Brown");
	EXPECT_FLOAT_EQ(Asteroid_briefing_closeup_zoom, 0.3f);
	EXPECT_TRUE(Asteroid_impact_effect.isValid());
}

TEST_F(AsteroidTable, LookupsAndTheSubtypeNameList)
{
	write_table("asteroid.tbl", "#Asteroid Types\n" + rock("Small", 0, "$Subtype: Rust\n+BRM file: r.brm\n") +
									rock("Mid", 1, "$Subtype: rust\n+BRM file: r.brm\n") + rock("Big", 2) +
									"$Name: Plate\n$BRM file1: p.brm\n" + Impact);
	read_tables();
	EXPECT_EQ(asteroid_info_lookup("MID"), 1);
	EXPECT_EQ(asteroid_info_lookup("Nothing"), -1);
	EXPECT_EQ(asteroid_subtype_lookup("Rust", 0), 1);
	EXPECT_EQ(asteroid_subtype_lookup("RUST", 0), -1) << "subtype names keep their letter case";
	EXPECT_EQ(asteroid_subtype_lookup("Grey", 7), -1);
	const ZRK_vector<ZRK_string> expected = {"Grey", "Rust", "rust"};
	EXPECT_EQ(asteroid_get_subtype_names(), expected) << "debris subtypes are not listed";
}

TEST_F(AsteroidTable, DebrisIsNamedAfterTheSpeciesItsNameStartsWith)
{
	species_info species;
	strcpy(species.species_name, "Rodade");
	Species_info.push_back(species);
	write_table("asteroid.tbl", "#Asteroid Types\n" + rock("Rock", 0) + "$Name: Rodade Plate\n$BRM file1: p.brm\n" +
									"$Name: Rod\n$BRM file1: p.brm\n" + "$Name: Named\n$Display Name: Hull Bit\n$BRM file1: p.brm\n" +
									Impact);
	read_tables();
	ASSERT_EQ(Asteroid_info.size(), 4u);
	EXPECT_EQ(Asteroid_info[1].display_name, "Rodade debris");
	EXPECT_EQ(Asteroid_info[2].display_name, "Asteroid") << "a name shorter than the species does not match";
	EXPECT_EQ(Asteroid_info[3].display_name, "Hull Bit");
}

TEST_F(AsteroidTable, NoTablesLeaveAnEmptyTableAndSayWhy)
{
	read_tables();
	EXPECT_TRUE(Asteroid_info.empty());
	EXPECT_TRUE(
		model_logged("No asteroids defined in asteroid.tbl or any modular tables. Asteroid fields will not function.\n"));
	EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(AsteroidTable, ALegacyImpactAnimationBecomesAOneParticleEffectOfItsRadius)
{
	struct Case {
		const char* what;
		const char* keys;
		bool converted;
	};
	const Case cases[] = {
		{"animation with radius", "$Impact Explosion: boom\n$Impact Explosion Radius: 4.5\n", true},
		{"animation without radius", "$Impact Explosion: boom\n", true},
		{"none in any case", "$Impact Explosion: <NONE>\n$Impact Explosion Radius: 4.5\n", false},
		{"an animation that does not load", "$Impact Explosion: nothere\n", false},
	};
	write_game("data/maps/boom.eff", "$Type: tga\n$Frames: 2\n$FPS: 10\n");
	write_game("data/maps/boom_0000.tga", test::fake_image(4, 4, 32));
	write_game("data/maps/boom_0001.tga", test::fake_image(4, 4, 32));
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		asteroid_tables_reset();
		presenter->boxes.clear();
		write_table("asteroid.tbl", "#Asteroid Types\n" + rock("Rock", 0) + "#End\n" + c.keys);
		read_tables();
		EXPECT_EQ(Asteroid_impact_effect.isValid(), c.converted);
		EXPECT_EQ(reported("Missing valid asteroid impact explosion definition in asteroid.tbl!"), !c.converted);
		if (c.converted) {
			const auto& effect = particle::ParticleManager::get()->getEffect(Asteroid_impact_effect);
			ASSERT_EQ(effect.size(), 1u);
			ASSERT_EQ(effect[0].m_bitmap_list.size(), 1u);
			EXPECT_GE(effect[0].m_bitmap_list[0], 0);
			EXPECT_TRUE(effect[0].m_particleNum.is_constant());
			EXPECT_FLOAT_EQ(effect[0].m_particleNum.min_value(), 1.0f);
			const float radius = std::strstr(c.keys, "Radius") != nullptr ? 4.5f : 0.0f;
			EXPECT_TRUE(effect[0].m_radius.is_constant());
			EXPECT_FLOAT_EQ(effect[0].m_radius.min_value(), radius);
			EXPECT_FALSE(effect[0].m_hasLifetime) << "the animation's own length";
		}
		cfile_close();
	}
}

} // namespace
