// The armour tables read by the headless start-up and dumped as JSON: the sample mod's, which
// must start without a warning, and a game folder whose tables the test writes.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> texts(json_t* array)
{
	std::vector<std::string> result;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		json_t* item = json_array_get(array, i);
		result.push_back(json_is_string(item) ? json_string_value(item)
											  : json_string_value(json_object_get(item, "name")));
	}
	return result;
}

std::vector<long long> integers(json_t* array)
{
	std::vector<long long> result;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		result.push_back(json_integer_value(json_array_get(array, i)));
	}
	return result;
}

TEST(ArmorProbe, TheSampleModStartsWithItsArmourAndNoWarning)
{
	const test::ProbeResult result = test::run_probe(
		{"-mod", "sample_mod", "--dump", "armor"}, HCO_SAMPLE_DATA_DIR, test::make_temp_folder("armor-probe-prefs"));
	ASSERT_EQ(result.exit_status, 0) << result.err;
	EXPECT_EQ(result.err.find("WARNING"), std::string::npos) << result.err;
	EXPECT_EQ(result.err.find("ERROR"), std::string::npos) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* armor = json_object_get(root, "armor");
	// The armour table comes before the asteroid table, which names "Rock" again.
	EXPECT_EQ(texts(json_object_get(armor, "Damage_type_list")),
		(std::vector<std::string>{"Laser", "Missile", "Rock", "Collision"}));
	json_t* armors = json_object_get(armor, "Armor_type_list");
	EXPECT_EQ(texts(armors), (std::vector<std::string>{"Light Hull", "Heavy Plating"}));

	// Light hull: the blocks for rocks and collisions only name their damage types.
	EXPECT_EQ(json_array_size(json_object_get(json_array_get(armors, 0), "damage_type_entries")), 2u);
	json_t* heavy = json_array_get(armors, 1);
	EXPECT_EQ(json_integer_value(json_object_get(heavy, "flags")), 1);
	json_t* rules = json_object_get(heavy, "damage_type_entries");
	ASSERT_EQ(json_array_size(rules), 3u);
	json_t* laser = json_array_get(rules, 0);
	EXPECT_EQ(integers(json_object_get(laser, "calculations")), (std::vector<long long>{0, 1}));
	EXPECT_EQ(integers(json_object_get(laser, "argument_sources")), (std::vector<long long>{-1, -1}));
	json_t* missile = json_array_get(rules, 1);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(missile, "piercing_start_pct")), 0.25);
	EXPECT_EQ(json_integer_value(json_object_get(missile, "piercing_type")), 1);
	json_t* rock = json_array_get(rules, 2);
	EXPECT_EQ(json_integer_value(json_object_get(rock, "damage_type_index")), 2);
	EXPECT_EQ(json_integer_value(json_object_get(rock, "difficulty_scale_type")), 1);
	json_decref(root);
}

TEST(ArmorProbe, AGameFoldersTablesAndModularFiles)
{
	const std::string game = test::make_temp_folder("armor-probe-game");
	test::write_file(game + "/data/tables/armor.tbl",
		"#Armor Type\n$Name: Shell\n$Damage Type: Flak\n+Calculation: load\n+Value: 2\n"
		"+Calculation: additive\n+Constant: pi\n+Calculation: store\n+Value: 2\n+Shield Piercing Percentage: 0.5\n"
		"$Flags: ( \"ignore subsystem armor\" )\n#End\n");
	test::write_file(game + "/data/tables/more-amr.tbm",
		"#Armor Type\n$Name: Gel\n$Damage Type: Acid\n+Calculation: instant cap\n+Stored Value: 4\n"
		"$Damage Type: Flak\n+Difficulty Scale Type: manual\n#End\n");

	const test::ProbeResult result =
		test::run_probe({"--dump", "armor"}, game, test::make_temp_folder("armor-probe-game-prefs"));
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* armor = json_object_get(root, "armor");
	EXPECT_EQ(texts(json_object_get(armor, "Damage_type_list")), (std::vector<std::string>{"Flak", "Acid"}));
	json_t* armors = json_object_get(armor, "Armor_type_list");
	EXPECT_EQ(texts(armors), (std::vector<std::string>{"Shell", "Gel"}));

	json_t* shell = json_array_get(armors, 0);
	EXPECT_EQ(json_integer_value(json_object_get(shell, "flags")), 1);
	json_t* flak = json_array_get(json_object_get(shell, "damage_type_entries"), 0);
	EXPECT_EQ(integers(json_object_get(flak, "calculations")), (std::vector<long long>{11, 0, 12}));
	EXPECT_EQ(integers(json_object_get(flak, "argument_sources")), (std::vector<long long>{-1, -7, -1}));
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(flak, "shield_pierce_pct")), 0.5);
	// Without a game setting the piercing start is the default threshold.
	EXPECT_NEAR(json_real_value(json_object_get(flak, "piercing_start_pct")), 0.1, 1e-6);

	json_t* gel_rules = json_object_get(json_array_get(armors, 1), "damage_type_entries");
	ASSERT_EQ(json_array_size(gel_rules), 2u);
	EXPECT_EQ(integers(json_object_get(json_array_get(gel_rules, 0), "argument_sources")),
		(std::vector<long long>{4}));
	EXPECT_EQ(json_integer_value(json_object_get(json_array_get(gel_rules, 1), "damage_type_index")), 0);
	EXPECT_EQ(json_integer_value(json_object_get(json_array_get(gel_rules, 1), "difficulty_scale_type")), 2);
	json_decref(root);
}

} // namespace
