// The sample mod's asteroid table read by the headless start-up: sizes first with their fixed
// weights, splits bound by name, debris last, and no warning on the way.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

namespace {

TEST(AsteroidProbe, TheSampleModStartsWithItsAsteroidsAndNoWarning)
{
	const test::ProbeResult result = test::run_probe({"-mod", "sample_mod", "--dump", "asteroid_types"},
		HCO_SAMPLE_DATA_DIR, test::make_temp_folder("asteroid-probe-prefs"));
	ASSERT_EQ(result.exit_status, 0) << result.err;
	EXPECT_EQ(result.err.find("WARNING"), std::string::npos) << result.err;
	EXPECT_EQ(result.err.find("ERROR"), std::string::npos) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* asteroids = json_object_get(root, "asteroid_types");
	json_t* types = json_object_get(asteroids, "Asteroid_info");
	ASSERT_EQ(json_array_size(types), 4u);
	const char* const names[] = {"Sample Rock Small", "Sample Rock Medium", "Sample Rock Large", "Rodade Hull Plate"};
	const double weights[] = {8.0, 4.0, 1.0, 2.0};
	for (size_t i = 0; i < 4; ++i) {
		json_t* entry = json_array_get(types, i);
		EXPECT_STREQ(json_string_value(json_object_get(entry, "name")), names[i]);
		EXPECT_DOUBLE_EQ(json_real_value(json_object_get(entry, "spawn_weight")), weights[i]) << names[i];
	}
	json_t* plate = json_array_get(types, 3);
	EXPECT_EQ(json_integer_value(json_object_get(plate, "type")), -1);
	EXPECT_STREQ(json_string_value(json_object_get(plate, "display_name")), "Rodade debris")
		<< "the species name starts the debris name";
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(json_object_get(plate, "subtypes"), 0), "name")),
		"Debris");
	json_t* large_splits = json_object_get(json_array_get(types, 2), "splits");
	ASSERT_EQ(json_array_size(large_splits), 2u);
	EXPECT_EQ(json_integer_value(json_object_get(json_array_get(large_splits, 0), "asteroid_type")), 1);
	EXPECT_EQ(json_integer_value(json_object_get(json_array_get(large_splits, 1), "asteroid_type")), 0);
	EXPECT_GE(json_integer_value(json_object_get(asteroids, "impact_effect")), 0);
	EXPECT_STREQ(json_string_value(json_object_get(asteroids, "closeup_model")), "sample_freighter.brm")
		<< "the Large asteroid's first model stands in for the close-up";
	json_decref(root);
}

} // namespace
