// The glow point presets read at start-up, in the game's order, and dumped by the probe.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

namespace {

TEST(GlowpointProbe, StartUpReadsTheTableThenTheModularTables)
{
	const std::string game = test::make_temp_folder("glowpoint-probe-game");
	const std::string preferences = test::make_temp_folder("glowpoint-probe-prefs");
	test::write_file(game + "/data/tables/glowpoints.tbl",
		"#Glowpoint overrides\n$Name: Beacon\n$On time: 700\n$Off time: 300\n$Name: Strobe\n$Type: 1\n#End\n");
	test::write_file(game + "/data/tables/extra-gpo.tbm",
		"#Glowpoint overrides\n$Name: Beacon\n+nocreate\n$On time: 50\n$Pulse type: sine\n#End\n");

	const test::ProbeResult result = test::run_probe({"--dump", "glowpoints"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* presets = json_object_get(json_object_get(root, "glowpoints"), "Glowpoint_presets");
	ASSERT_EQ(json_array_size(presets), 2u);
	json_t* strobe = json_array_get(presets, 0);
	json_t* beacon = json_array_get(presets, 1);
	EXPECT_STREQ(json_string_value(json_object_get(strobe, "name")), "Strobe");
	EXPECT_EQ(json_integer_value(json_object_get(strobe, "type")), 1);
	EXPECT_STREQ(json_string_value(json_object_get(beacon, "name")), "Beacon") << "redefined: moved to the end";
	EXPECT_EQ(json_integer_value(json_object_get(beacon, "on_time")), 50);
	EXPECT_EQ(json_integer_value(json_object_get(beacon, "off_time")), 0) << "a redefinition starts afresh";
	EXPECT_EQ(json_integer_value(json_object_get(beacon, "pulse_type")), 1);
	EXPECT_DOUBLE_EQ(json_real_value(json_object_get(beacon, "cone_cos_outer")), 90.0);
	json_decref(root);
}

} // namespace
