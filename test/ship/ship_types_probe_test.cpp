// The object types read by the headless start-up and dumped by the probe: the built-in types on
// the sample data, and a game folder with its own table and a modular change.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names_of(json_t* array)
{
	std::vector<std::string> names;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		names.emplace_back(json_string_value(json_object_get(json_array_get(array, i), "name")));
	}
	return names;
}

TEST(ObjectTypesProbe, TheSampleModStartsWithTheBuiltInTypesAndNoWarning)
{
	const test::ProbeResult result = test::run_probe({"-mod", "sample_mod", "--dump", "object_types"},
		HCO_SAMPLE_DATA_DIR, test::make_temp_folder("object-types-probe-prefs"));
	ASSERT_EQ(result.exit_status, 0) << result.err;
	EXPECT_EQ(result.err.find("WARNING"), std::string::npos) << result.err;
	EXPECT_EQ(result.err.find("ERROR"), std::string::npos) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* dump = json_object_get(root, "object_types");
	json_t* types = json_object_get(dump, "Ship_types");
	EXPECT_EQ(names_of(types), (std::vector<std::string>{"Navbuoy", "Sentry Gun", "Escape Pod", "Cargo", "Support",
								   "Fighter", "Bomber", "Transport", "Freighter", "AWACS", "Gas Miner", "Cruiser",
								   "Corvette", "Capital", "Super Cap", "Drydock", "Vortessa Device"}));
	json_t* pseudo = json_object_get(dump, "fighter_bomber");
	EXPECT_EQ(json_integer_value(json_object_get(pseudo, "pseudo_index")), 18);
	EXPECT_EQ(json_integer_value(json_object_get(pseudo, "fighter_index")), 5);
	EXPECT_EQ(json_integer_value(json_object_get(pseudo, "bomber_index")), 6);
	EXPECT_TRUE(json_is_true(json_object_get(pseudo, "in_use")));
	// Capital: alone, praise, hotkey, threat, attack direction, warp pushes, beams easily hit, and
	// the "$AI:" bits from accepting orders to forming wings and the "Huge" one; not protected on
	// cripple.
	json_t* capital = json_array_get(types, 13);
	EXPECT_EQ(json_integer_value(json_object_get(capital, "flags")), 1 + 2 + 4 + 8 + 16 + 256 + 2048 + 8192 + 16384 +
																		 32768 + 65536 + 131072 + 262144 + 1048576);
	EXPECT_EQ(json_array_size(json_object_get(capital, "ai_actively_pursues")), 10u);
	json_decref(root);
}

TEST(ObjectTypesProbe, AGameFolderWithItsOwnTableAndAModularChange)
{
	const std::string game = test::make_temp_folder("object-types-probe-game");
	const std::string preferences = test::make_temp_folder("object-types-probe-prefs2");
	test::write_file(game + "/data/tables/objecttypes.tbl",
		"#Target Priorities\n$Name: Guns\n+Object Type: ship\n+Ship Class Flags: ( \"fighter\" )\n#End\n"
		"#Ship Types\n$Name: Fighter\n$Target Priority Groups: ( \"Guns\" )\n$Name: Escape Pod\n"
		"$Target Priority Groups: ( \"Guns\" )\n$Name: Stealth\n#End\n");
	test::write_file(game + "/data/tables/late-obt.tbm",
		"#Ship Types\n$Name: escapepod\n+nocreate\n$Target Priority Groups: ( \"Guns\" )\n+Override\n"
		"$Skip Death Roll Percent Chance: 25\n#End\n");

	const test::ProbeResult result = test::run_probe({"--dump", "object_types"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	EXPECT_NE(result.err.find("A ship type \"stealth\" was found"), std::string::npos) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* dump = json_object_get(root, "object_types");
	json_t* types = json_object_get(dump, "Ship_types");
	EXPECT_EQ(names_of(types), (std::vector<std::string>{"Fighter", "Escape Pod"}));
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(json_array_get(types, 1), "skip_deathroll_chance")), 0.25);
	json_t* guns = json_array_get(json_object_get(dump, "Target_priority_groups"), 0);
	EXPECT_EQ(json_integer_value(json_object_get(guns, "obj_type")), 1);
	json_t* members = json_object_get(guns, "ship_type");
	ASSERT_EQ(json_array_size(members), 1u) << "the override leaves only the escape pod";
	EXPECT_EQ(json_integer_value(json_array_get(members, 0)), 1);
	json_t* pseudo = json_object_get(dump, "fighter_bomber");
	EXPECT_EQ(json_integer_value(json_object_get(pseudo, "pseudo_index")), 3) << "counted after the stealth type left";
	EXPECT_FALSE(json_is_true(json_object_get(pseudo, "in_use"))) << "there is no bomber";
	json_decref(root);
}

} // namespace
