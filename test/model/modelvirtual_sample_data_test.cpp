// The sample mod's virtual models: the headless probe builds them from the sample models at load.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <memory>
#include <string>

namespace {

struct JsonDeleter {
	void operator()(json_t* value) const { json_decref(value); }
};

const char* name_of(json_t* list, size_t index)
{
	return json_string_value(json_object_get(json_array_get(list, index), "name"));
}

TEST(VirtualSampleModels, TheProbeBuildsTheSampleModsVirtualModels)
{
	const std::string preferences = test::make_temp_folder("virtual-model-probe-prefs");
	const test::ProbeResult result = test::run_probe(
		{"-mod", "sample_mod", "--load-model", "sample_gunship.brm", "--load-model", "Sample_Marker.brm"},
		HCO_SAMPLE_DATA_DIR, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	EXPECT_EQ(result.err.find("WARNING"), std::string::npos) << result.err;
	json_error_t error;
	std::unique_ptr<json_t, JsonDeleter> root(json_loads(result.out.c_str(), 0, &error));
	ASSERT_NE(root, nullptr) << result.out;
	json_t* models = json_object_get(root.get(), "load_model");

	json_t* gunship = json_object_get(models, "sample_gunship.brm");
	ASSERT_NE(gunship, nullptr);
	EXPECT_STREQ(json_string_value(json_object_get(gunship, "filename")), "sample_gunship.brm");
	json_t* submodels = json_object_get(gunship, "submodels");
	ASSERT_EQ(json_array_size(submodels), 15u) << "the freighter's 12 and the fighter's turret with its barrels";
	EXPECT_STREQ(name_of(submodels, 12), "turret02");
	EXPECT_EQ(json_array_size(json_object_get(gunship, "gun_bank_slots")), 3u);
	EXPECT_EQ(json_array_size(json_object_get(gunship, "glow_point_banks")), 2u);
	json_t* paths = json_object_get(gunship, "paths");
	ASSERT_EQ(json_array_size(paths), 5u);
	EXPECT_STREQ(name_of(paths, 4), "$path-turret02");
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(paths, 4), "parent_name")), "turret02");
	// The turret's texture follows the freighter's two.
	json_t* third = json_array_get(json_object_get(gunship, "maps"), 2);
	EXPECT_STREQ(json_string_value(json_array_get(json_object_get(third, "textures"), 0)), "sample-hull.tga");

	json_t* marker = json_object_get(models, "Sample_Marker.brm");
	ASSERT_NE(marker, nullptr);
	EXPECT_EQ(json_array_size(json_object_get(marker, "submodels")), 2u);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(marker, "rad")), 14.5);
}

} // namespace
