// The graphics options after the editor's whole start-up, run as its own process: stored values and
// command-line overrides reach them, the listing is sorted by importance, and the options of
// features the (stub) renderer lacks are withdrawn.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(GraphicsStartup, OptionsAfterTheEditorsStartUp)
{
	const std::string game = test::make_temp_folder("probe-game");
	const std::string preferences = test::make_temp_folder("probe-prefs");
	test::write_file(preferences + "hc2_open.ini", "[Graphics]\nVSync=false\nAAMode=5\nShadowRenderMethod=1\n");

	const test::ProbeResult result = test::run_probe(
		{"-shadow_quality", "3", "--dump", "graphics_options", "--dump", "shader_types"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* options = json_object_get(root, "graphics_options");
	ASSERT_TRUE(json_is_array(options));

	std::map<std::string, std::string> display;
	std::vector<int> importance;
	for (size_t i = 0; i < json_array_size(options); ++i) {
		json_t* entry = json_array_get(options, i);
		display[json_string_value(json_object_get(entry, "key"))] =
			json_string_value(json_object_get(entry, "display"));
		importance.push_back(static_cast<int>(json_integer_value(json_object_get(entry, "importance"))));
	}
	EXPECT_TRUE(std::is_sorted(importance.rbegin(), importance.rend()));
	EXPECT_EQ(display["Graphics.VSync"], "Off");
	EXPECT_EQ(display["Graphics.AAMode"], "SMAA Medium");
	EXPECT_EQ(display["Graphics.Shadows"], "High");
	// Without a headset the start-up drops the headset's resolution; HDR output is Vulkan's alone.
	EXPECT_EQ(display.count("Graphics.Resolution"), 1u);
	for (const char* withdrawn : {"Graphics.ShadowRenderMethod", "Graphics.MaxRtShadowLights", "Graphics.RtShadowBiasMin",
			 "Graphics.ShadowContactHardening", "Graphics.ResolutionVR", "Graphics.HDR", "Graphics.HDRPaperWhite",
			 "Graphics.HDRPeakLuminance"}) {
		EXPECT_EQ(display.count(withdrawn), 0u) << withdrawn;
	}

	json_t* shaders = json_object_get(root, "shader_types");
	ASSERT_EQ(json_array_size(shaders), 35u);
	json_t* copy = json_array_get(shaders, 23);
	EXPECT_STREQ(json_string_value(json_object_get(copy, "frag")), "copy-f.sdr");
	json_t* copy_flags = json_object_get(copy, "flags");
	ASSERT_EQ(json_array_size(copy_flags), 1u);
	EXPECT_STREQ(json_string_value(json_object_get(json_array_get(copy_flags, 0), "define")), "CLAMP01");
	json_decref(root);
}

// The editor's graphics start-up as a whole, over the stub that stands in for its OpenGL renderer:
// the size comes from the command line and the centred area follows it.
TEST(GraphicsStartup, TheScreenAfterTheEditorsStartUp)
{
	const std::string game = test::make_temp_folder("probe-screen-game");
	const std::string preferences = test::make_temp_folder("probe-screen-prefs");
	const test::ProbeResult result = test::run_probe(
		{"-render_res", "1600x900", "-center_res", "1200x900", "--dump", "screen"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* screen = json_object_get(root, "screen");
	EXPECT_TRUE(json_is_true(json_object_get(screen, "initialised")));
	EXPECT_STREQ(json_string_value(json_object_get(screen, "api")), "stub");
	EXPECT_EQ(json_integer_value(json_object_get(screen, "width")), 1600);
	EXPECT_EQ(json_integer_value(json_object_get(screen, "height")), 900);
	EXPECT_EQ(json_integer_value(json_object_get(screen, "bits_per_pixel")), 32);
	EXPECT_EQ(json_integer_value(json_object_get(screen, "center_width")), 1200);
	EXPECT_EQ(json_integer_value(json_object_get(screen, "center_height")), 900);
	EXPECT_TRUE(json_is_true(json_object_get(screen, "path_renderer")));
	EXPECT_TRUE(json_is_true(json_object_get(screen, "cursor_manager")));
	json_decref(root);
}

} // namespace
