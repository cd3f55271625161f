// The sample models of data/: they are what the model writer makes, and the headless probe loads
// them from the sample mod, the jump node first.

#include "util/probe_runner.h"
#include "util/sample_models.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <memory>
#include <string>

namespace {

TEST(SampleModels, TheFilesInTheSampleModAreTheOnesTheWriterMakes)
{
	for (const auto& file : test::sample_model_files()) {
		SCOPED_TRACE(file.first);
		const std::string path = std::string(HCO_SAMPLE_DATA_DIR) + "/sample_mod/" + file.first;
		ASSERT_TRUE(test::file_exists(path)) << "make_sample_models writes it";
		EXPECT_TRUE(test::read_file(path) == file.second) << "written by an older model writer: run make_sample_models";
	}
}

struct JsonDeleter {
	void operator()(json_t* value) const { json_decref(value); }
};

TEST(SampleModels, TheProbeLoadsTheJumpNodeAndEveryOtherSampleModel)
{
	const std::string preferences = test::make_temp_folder("model-probe-prefs");
	const test::ProbeResult result = test::run_probe({"-mod", "sample_mod", "--load-model", "subspacenode.brm",
		"--load-model", "sample_fighter.brm", "--load-model", "sample_freighter.brm", "--load-model",
		"sample_crate.brm", "--load-model", "sample_beacon.brm"}, HCO_SAMPLE_DATA_DIR, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	EXPECT_EQ(result.err.find("WARNING"), std::string::npos) << result.err;
	json_error_t error;
	std::unique_ptr<json_t, JsonDeleter> root(json_loads(result.out.c_str(), 0, &error));
	ASSERT_NE(root, nullptr) << result.out;
	json_t* models = json_object_get(root.get(), "load_model");
	ASSERT_EQ(json_object_size(models), 5u);

	json_t* node = json_object_get(models, "subspacenode.brm");
	EXPECT_EQ(json_integer_value(json_object_get(node, "id")), 300) << "the first model of the run";
	EXPECT_NE(json_integer_value(json_object_get(node, "flags")) & 0x10, 0) << "the ring turns on its own";
	EXPECT_EQ(json_integer_value(json_object_get(node, "intrinsic_motion_submodels")), 1);
	json_t* ring = json_array_get(json_object_get(node, "submodels"), 1);
	EXPECT_STREQ(json_string_value(json_object_get(ring, "name")), "ring");
	EXPECT_EQ(json_integer_value(json_object_get(ring, "rotation_type")), 4);
	EXPECT_EQ(json_integer_value(json_object_get(ring, "rotation_axis_id")), 1);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(ring, "intrinsic_rotation_rate")), 0.5);
	json_t* maps = json_object_get(node, "maps");
	EXPECT_STREQ(json_string_value(json_array_get(json_object_get(json_array_get(maps, 0), "textures"), 0)),
		"sample-node.tga");
	EXPECT_GT(json_integer_value(json_object_get(node, "vertex_bytes")), 0);

	json_t* fighter = json_object_get(models, "sample_fighter.brm");
	EXPECT_EQ(json_array_size(json_object_get(fighter, "submodels")), 12u);
	EXPECT_EQ(json_array_size(json_object_get(fighter, "docking_bays")), 2u);
	EXPECT_EQ(json_integer_value(json_object_get(json_object_get(fighter, "shield"), "collision_tree_size")), 160);
}

TEST(SampleModels, AModelThatCannotBeLoadedFailsTheProbe)
{
	const std::string preferences = test::make_temp_folder("model-probe-missing");
	const test::ProbeResult result =
		test::run_probe({"-mod", "sample_mod", "--load-model", "missing.brm"}, HCO_SAMPLE_DATA_DIR, preferences);
	EXPECT_EQ(result.exit_status, 1);
	EXPECT_NE(result.err.find("Can't open model file <missing.brm>"), std::string::npos) << result.err;
	EXPECT_NE(result.err.find("Model missing.brm could not be loaded."), std::string::npos) << result.err;
}

} // namespace
