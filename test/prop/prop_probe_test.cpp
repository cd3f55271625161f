// The prop tables read by the headless start-up and dumped as JSON: the sample mod's, and a
// game folder whose tables the test writes.

#include "util/brm_writer.h"
#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> names(json_t* classes)
{
	std::vector<std::string> result;
	for (size_t i = 0; i < json_array_size(classes); ++i) {
		result.push_back(json_string_value(json_object_get(json_array_get(classes, i), "name")));
	}
	return result;
}

json_t* run(const std::vector<std::string>& args, const std::string& game, const std::string& preferences)
{
	const test::ProbeResult result = test::run_probe(args, game, preferences);
	EXPECT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	EXPECT_NE(root, nullptr) << result.out;
	return root;
}

TEST(PropProbe, TheSampleModsPropsAreSortedByCategory)
{
	json_t* root = run({"-mod", "sample_mod", "--dump", "props"}, HCO_SAMPLE_DATA_DIR,
		test::make_temp_folder("prop-probe-sample-prefs"));
	ASSERT_NE(root, nullptr);
	json_t* props = json_object_get(root, "props");
	json_t* classes = json_object_get(props, "Prop_info");
	// The beacon comes first in the table but its category second.
	EXPECT_EQ(names(classes), (std::vector<std::string>{"Cargo Crate", "Drifting Crate", "Nav Beacon"}));
	json_t* categories = json_object_get(props, "Prop_categories");
	ASSERT_EQ(json_array_size(categories), 2u);
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(categories, 1), "name")), "Navigation");
	json_t* drifting = json_array_get(classes, 1);
	EXPECT_EQ(json_integer_value(json_object_get(drifting, "category")), 0);
	EXPECT_STREQ(json_string_value(json_array_get(json_object_get(drifting, "flags"), 0)), "no_collide");
	json_t* beacon = json_array_get(classes, 2);
	EXPECT_STREQ(json_string_value(json_object_get(beacon, "model_file")), "sample_beacon.brm");
	EXPECT_STREQ(json_string_value(json_array_get(json_object_get(beacon, "flags"), 0)), "no lighting");
	json_decref(root);
}

TEST(PropProbe, ModularTablesRemoveAndAddClasses)
{
	const std::string game = test::make_temp_folder("prop-probe-game");
	test::write_file(game + "/data/models/box.brm", test::brm::sample_prop(false).bytes());
	test::write_file(game + "/data/tables/props.tbl",
		"#PROP CATEGORIES\n$Name: Rocks\n+Color: ( 1 2 3 )\n#PROPS\n"
		"$Name: Boulder\n$BRM file: box.brm\n$Closeup_pos: 0, 0, -5\n$Category: Rocks\n"
		"$Name: Pebble\n$BRM file: box.brm\n$Closeup_pos: 0, 0, -5\n"
		"$Name: Loose\n$BRM file: box.brm\n#END\n");
	test::write_file(game + "/data/tables/more-prp.tbm",
		"#PROPS\n$Name: Pebble\n+remove\n$Name: Gravel\n$BRM file: box.brm\n$Closeup_pos: 0, 0, -5\n"
		"$Category: Rocks\n$Custom data:\n+Val: grain fine\n$end_custom_data\n#END\n");

	json_t* root = run({"--dump", "props"}, game, test::make_temp_folder("prop-probe-prefs"));
	ASSERT_NE(root, nullptr);
	json_t* classes = json_object_get(json_object_get(root, "props"), "Prop_info");
	EXPECT_EQ(names(classes), (std::vector<std::string>{"Boulder", "Gravel", "Loose"}));
	json_t* categories = json_object_get(json_object_get(root, "props"), "Prop_categories");
	ASSERT_EQ(json_array_size(categories), 2u);
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(categories, 1), "name")), "Unknown Category");
	// Without a close-up position the model's depth gives one behind it.
	json_t* loose = json_array_get(classes, 2);
	EXPECT_LT(json_real_value(json_array_get(json_object_get(loose, "closeup_pos"), 2)), 0.0);
	EXPECT_STREQ(json_string_value(json_object_get(json_object_get(json_array_get(classes, 1), "custom_data"), "grain")),
		"fine");
	json_decref(root);
}

} // namespace
