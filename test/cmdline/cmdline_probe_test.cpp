// The whole start-up, run as its own process: option file and arguments reach the engine.

#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <map>

namespace {

TEST(CommandLineStartup, OptionFileAndArgumentsReachTheEngine)
{
	const std::string game = test::make_temp_folder("probe-game");
	const std::string preferences = test::make_temp_folder("probe-prefs");
	test::write_file(preferences + "data/cmdline_hco.cfg", "-mod first -window -fov 0.6\n");

	const test::ProbeResult result =
		test::run_probe({"-mod", "second", "-fov", "0.8", "--dump", "cmdline"}, game, preferences);
	ASSERT_EQ(result.exit_status, 0) << result.err;

	json_error_t error;
	json_t* root = json_loads(result.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << result.out;
	json_t* options = json_object_get(root, "cmdline");
	ASSERT_TRUE(json_is_array(options));

	std::map<std::string, std::string> found;
	for (size_t i = 0; i < json_array_size(options); ++i) {
		json_t* entry = json_array_get(options, i);
		json_t* args = json_object_get(entry, "args");
		found[json_string_value(json_object_get(entry, "name"))] = json_is_string(args) ? json_string_value(args) : "";
	}
	json_decref(root);

	EXPECT_EQ(found["-mod"], "first,second");
	EXPECT_EQ(found["-fov"], "0.8");
	EXPECT_EQ(found.count("-window"), 1u);
	EXPECT_EQ(found.count("-noninteractive"), 1u);

	const std::string log = test::read_file(preferences + "data/mivrel2_open.log");
	EXPECT_NE(log.find("Passed cmdline options:\n"), std::string::npos);
	EXPECT_NE(log.find("... Log closed, "), std::string::npos);
}

TEST(CommandLineStartup, MissingArgumentIsAReportedError)
{
	const std::string game = test::make_temp_folder("probe-game");
	const std::string preferences = test::make_temp_folder("probe-prefs");
	const test::ProbeResult result = test::run_probe({"-fov"}, game, preferences);
	EXPECT_EQ(result.exit_status, 1);
	EXPECT_NE(result.err.find("Error: "), std::string::npos) << result.err;
	EXPECT_TRUE(result.out.empty());
}

} // namespace
