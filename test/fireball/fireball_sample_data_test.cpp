// The sample mod's fireball types, read by the headless start-up and dumped as JSON.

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
		result.push_back(json_string_value(json_array_get(array, i)));
	}
	return result;
}

std::vector<double> reals(json_t* array)
{
	std::vector<double> result;
	for (size_t i = 0; i < json_array_size(array); ++i) {
		result.push_back(json_number_value(json_array_get(array, i)));
	}
	return result;
}

TEST(SampleFireballs, StartUpReadsTheFireballAndDecalTables)
{
	const std::string preferences = test::make_temp_folder("sample-fireball-prefs");
	const test::ProbeResult result =
		test::run_probe({"-mod", "sample_mod", "--dump", "fireballs"}, HCO_SAMPLE_DATA_DIR, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* types = json_object_get(json_object_get(root, "fireballs"), "Fireball_info");
	ASSERT_EQ(json_array_size(types), 7u);
	auto type = [&](size_t index) { return json_array_get(types, index); };
	auto field = [&](size_t index, const char* key) { return json_object_get(type(index), key); };

	const std::vector<std::string> ids = {"Medium Explosion", "Warp Effect", "Vortessa Effect",
		"Asteroid Explosion", "Large Explosion 1", "Large Explosion 2", "Scavenger Flash"};
	for (size_t i = 0; i < ids.size(); ++i) {
		EXPECT_EQ(json_string_value(field(i, "unique_id")), ids[i]) << i;
	}

	// Level-of-detail names derived from level 0; "$LOD: 4" gives all four.
	EXPECT_EQ(texts(field(0, "lod")),
		(std::vector<std::string>{"sample_exp_med", "sample_exp_med_1", "sample_exp_med_2"}));
	EXPECT_EQ(texts(field(4, "lod")).back(), "sample_exp_large_a_3");
	EXPECT_EQ(texts(field(1, "lod")), (std::vector<std::string>{"sample_warp"}));

	// The marker entry of the modular table changed the medium explosion's light and nothing else.
	const std::vector<double> light = reals(field(0, "light_color"));
	ASSERT_EQ(light.size(), 3u);
	EXPECT_NEAR(light[1], 160.0 / 255.0, 1e-6);
	EXPECT_EQ(json_integer_value(field(0, "lod_count")), 3);

	// Built-in warp types keep their default warp bitmaps and model.
	EXPECT_STREQ(json_string_value(field(1, "warp_glow")), "warpglow01");
	EXPECT_STREQ(json_string_value(field(2, "warp_model")), "warp.brm");
	EXPECT_EQ(json_integer_value(field(1, "warp_flare_style")), 1);
	EXPECT_NEAR(json_number_value(field(1, "flare_size_ratio")), 2.5, 1e-6);

	// The cinematic model style with its animation lists and the default warp size.
	EXPECT_EQ(json_integer_value(field(2, "warp_model_style")), 2);
	const std::vector<double> rot = reals(field(2, "rot_anim"));
	EXPECT_NEAR(rot[1], 0.1, 1e-6);
	EXPECT_NEAR(json_number_value(field(2, "warp_size_ratio")), 1.6, 1e-6);

	// The custom type: a 3D warp model gives the small warp size; the modular table found it by its
	// unique ID and changed its flicker.
	EXPECT_TRUE(json_is_true(field(6, "use_3d_warp")));
	EXPECT_NEAR(json_number_value(field(6, "warp_size_ratio")), 0.04, 1e-6);
	EXPECT_NEAR(json_number_value(field(6, "flicker_magnitude")), 0.3, 1e-6);
	json_decref(root);

	// The sample data is clean: the fireball and decal tables raised nothing.
	const std::string log = test::read_file(preferences + "data/mivrel2_open.log");
	EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
	EXPECT_EQ(log.find("TABLES: Unable to parse"), std::string::npos) << log;
	// The decal table was read too; the stub renderer cannot draw decals, so they are switched off.
	EXPECT_NE(log.find("Note: Decal system has been disabled due to lack of deferred lighting."), std::string::npos)
		<< log;
}

} // namespace
