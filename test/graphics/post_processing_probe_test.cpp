// The post-processing table end to end through the headless start-up: a game folder's own table
// wins over the built-in copy.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <filesystem>
#include <string>

namespace {

TEST(PostProcessingProbe, TheGamesOwnTableReplacesTheBuiltInOne)
{
	const std::string game = test::make_temp_folder("pp-probe-game");
	const std::string preferences = test::make_temp_folder("pp-probe-prefs");
	std::filesystem::create_directories(game + "data/tables");
	test::write_file(game + "data/tables/post_processing.tbl",
		"#Effects\n$Name: wash\n$Uniform: Saturation\n$Define: FLAG_WASH\n$AlwaysOn: yes\n$Default: 80\n"
		"$Div: 100\n$Add: 0\n$RGB: 0.5 0.25 1\n#Ship Effects\n$Name: Flicker\n$Shader Effect: 4\n"
		"$Disables Rendering: no\n$Invert timer: yes\n#Light Shafts\n$AlwaysOn: no\n$Density: 0.25\n"
		"$Falloff: 0.5\n$Weight: 0.02\n$Intensity: 0.75\n$Sample Number: 3\n#End\n");

	const test::ProbeResult result = test::run_probe({"--dump", "post_processing"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* dump = json_object_get(root, "post_processing");
	EXPECT_TRUE(json_is_true(json_object_get(dump, "read")));

	json_t* effects = json_object_get(dump, "effects");
	ASSERT_EQ(json_array_size(effects), 1u);
	json_t* wash = json_array_get(effects, 0);
	EXPECT_STREQ(json_string_value(json_object_get(wash, "name")), "wash");
	EXPECT_EQ(json_integer_value(json_object_get(wash, "uniform_type")), 2);
	EXPECT_TRUE(json_is_true(json_object_get(wash, "always_on")));
	EXPECT_DOUBLE_EQ(json_real_value(json_array_get(json_object_get(wash, "rgb"), 1)), 0.25);

	json_t* ships = json_object_get(dump, "ship_effects");
	ASSERT_EQ(json_array_size(ships), 2u);
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(ships, 0), "name")), "HC1 Ship select");
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(ships, 1), "name")), "Flicker");
	EXPECT_TRUE(json_is_true(json_object_get(json_array_get(ships, 1), "invert_timer")));

	json_t* shafts = json_object_get(dump, "lightshafts");
	EXPECT_TRUE(json_is_false(json_object_get(shafts, "on")));
	EXPECT_NEAR(json_real_value(json_object_get(shafts, "weight_sum")), 0.035, 1e-6);
	json_decref(root);
}

} // namespace
