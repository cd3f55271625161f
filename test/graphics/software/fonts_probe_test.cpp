// The editor's start-up reads the font table: on the sample game data (which has none) the built-in
// table loads the three default bitmap fonts made from DejaVu.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

namespace {

TEST(FontsProbe, StartUpLoadsTheBuiltInFonts)
{
	const std::string preferences = test::make_temp_folder("fonts-probe-prefs");
	const test::ProbeResult result =
		test::run_probe({"-mod", "sample_mod", "--dump", "fonts"}, HCO_SAMPLE_DATA_DIR, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;
	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* dump = json_object_get(root, "fonts");
	json_t* fonts = json_object_get(dump, "fonts");
	ASSERT_EQ(json_array_size(fonts), 3u);
	const char* names[] = {"font01.kfn", "font02.kfn", "font03.kfn"};
	double previous_height = 0.0;
	for (size_t i = 0; i < 3; ++i) {
		json_t* f = json_array_get(fonts, i);
		EXPECT_STREQ(json_string_value(json_object_get(f, "name")), names[i]);
		EXPECT_STREQ(json_string_value(json_object_get(f, "kind")), "bitmap");
		EXPECT_STREQ(json_string_value(json_object_get(f, "family")), "Cindervale Font");
		EXPECT_TRUE(json_is_true(json_object_get(f, "atlas_bitmap_valid")));
		const double height = json_number_value(json_object_get(f, "height"));
		EXPECT_GT(height, previous_height);
		previous_height = height;
		EXPECT_GT(json_number_value(json_object_get(f, "sample_width")), 0.0);
	}
	EXPECT_EQ(json_integer_value(json_object_get(dump, "current_font")), 0);
	EXPECT_EQ(json_integer_value(json_object_get(dump, "font_height")), 11);
	json_decref(root);
}

} // namespace
