// The launcher catalogue and the -get_flags step that writes it.

#include "cmdline/launcher_flags.h"

#include "cmdline/cmdline_fixture.h"
#include "globalincs/version.h"
#include "libs/jansson.h"
#include "osapi/osapi.h"
#include "util/probe_runner.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct GoldenFlag {
	std::string name, description;
	bool hco_only;
	int on_flags, off_flags;
	std::string type;
};

// The reviewed catalogue: name, description, hco_only, on_flags, off_flags and type per line.
std::vector<GoldenFlag> golden_flags()
{
	std::ifstream file(std::string(HCO_TEST_DATA_DIR) + "/cmdline/launcher_flags.golden");
	std::vector<GoldenFlag> flags;
	std::string line;
	while (std::getline(file, line)) {
		std::vector<std::string> fields;
		size_t start = 0;
		for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
			fields.push_back(line.substr(start, tab - start));
			start = tab + 1;
		}
		fields.push_back(line.substr(start));
		flags.push_back({fields[0], fields[1], fields[2] == "1", std::stoi(fields[3]), std::stoi(fields[4]), fields[5]});
	}
	return flags;
}

const std::string WIKI = "https://wiki.halcyra-open.org/wiki/index.php/Command-Line_Reference#";

TEST(LauncherCatalogue, RecordsInTableOrder)
{
	const std::vector<GoldenFlag> golden = golden_flags();
	ASSERT_EQ(golden.size(), 98u);
	ASSERT_EQ(Num_launcher_flags, 98);
	for (int i = 0; i < Num_launcher_flags; ++i) {
		const launcher_flag& flag = Launcher_flags[i];
		const GoldenFlag& expected = golden[static_cast<size_t>(i)];
		EXPECT_EQ(flag.name, expected.name) << i;
		EXPECT_EQ(flag.description, expected.description) << expected.name;
		EXPECT_EQ(flag.hco_only, expected.hco_only) << expected.name;
		EXPECT_EQ(flag.on_flags, expected.on_flags) << expected.name;
		EXPECT_EQ(flag.off_flags, expected.off_flags) << expected.name;
		EXPECT_EQ(flag.type, expected.type) << expected.name;
		// The file's fixed fields keep room for their terminators.
		EXPECT_LT(std::string(flag.name).size(), 20u) << expected.name;
		EXPECT_LT(std::string(flag.description).size(), 40u) << expected.name;
		EXPECT_LT(std::string(flag.type).size(), 16u) << expected.name;
		const std::string anchor = expected.name == "-output_script_lua" ? "-output_script_luastub" : expected.name;
		EXPECT_EQ(launcher_flag_web_url(flag), WIKI + anchor);
	}
	for (const char* name : Launcher_easy_flags) {
		EXPECT_LT(std::string(name).size(), 32u) << name;
	}
	// Options without help of their own show the catalogue's description.
	EXPECT_STREQ(cmdline_find_option("-noheight")->help, "Disable height maps");
}

class GetFlags : public test::CmdlineTest {
  protected:
	// Runs the start-up's command-line step and returns what it printed.
	std::string run(std::initializer_list<std::string> arguments)
	{
		testing::internal::CaptureStdout();
		EXPECT_FALSE(parseAndApply(arguments));
		return testing::internal::GetCapturedStdout();
	}

	static int32_t int_at(const std::string& bytes, size_t offset)
	{
		uint32_t value = 0;
		for (int i = 3; i >= 0; --i) {
			value = (value << 8) | static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)]);
		}
		return static_cast<int32_t>(value);
	}

	static std::string text_at(const std::string& bytes, size_t offset, size_t size)
	{
		const std::string field = bytes.substr(offset, size);
		EXPECT_EQ(field.find_first_not_of('\0', field.find('\0')), std::string::npos) << "not zero-filled";
		return field.substr(0, field.find('\0'));
	}

	static json_t* parse(const std::string& text)
	{
		json_error_t error;
		json_t* root = json_loads(text.c_str(), 0, &error);
		EXPECT_NE(root, nullptr) << error.text << "\n" << text;
		return root;
	}

	static std::set<std::string> keys(json_t* object)
	{
		std::set<std::string> names;
		const char* key;
		json_t* value;
		json_object_foreach(object, key, value)
		{
			names.insert(key);
		}
		return names;
	}
};

TEST_F(GetFlags, OutputForms)
{
	struct Case {
		std::vector<std::string> arguments;
		const char* printed_first; // "" when nothing is printed before the JSON (or at all)
		bool json;
		bool file;
	};
	const Case cases[] = {
		{{"-get_flags"}, "", false, true},
		{{"-get_flags", "binary"}, "", false, true},
		{{"-get_flags", "json_v1"}, "", true, false},
		{{"-get_flags", "json_v2"}, "", true, false},
		{{"-get_flags", "json_v3"}, "OUTPUT TYPE NOT SUPPORTED!\n", true, false},
		{{"-get_flags", "JSON_V2"}, "OUTPUT TYPE NOT SUPPORTED!\n", true, false},
	};
	setenv("ALSOFT_DRIVERS", "null", 1);
	for (const auto& c : cases) {
		std::filesystem::remove("flags.lch");
		test::Arguments arguments(c.arguments);
		testing::internal::CaptureStdout();
		cmdline_parse(arguments.argc(), arguments.argv());
		EXPECT_FALSE(cmdline_apply()) << c.arguments.back();
		const std::string printed = testing::internal::GetCapturedStdout();

		EXPECT_EQ(std::filesystem::exists("flags.lch"), c.file) << c.arguments.back();
		EXPECT_EQ(printed.rfind(c.printed_first, 0), 0u) << c.arguments.back();
		if (c.json) {
			const std::string text = printed.substr(strlen(c.printed_first));
			// Four-space indentation and no line end after the object.
			EXPECT_EQ(text.substr(0, 6), "{\n    ") << c.arguments.back();
			EXPECT_EQ(text.back(), '}') << c.arguments.back();
			json_t* root = parse(text);
			EXPECT_EQ(json_object_get(root, "caps") != nullptr, c.arguments.back() != "json_v2") << c.arguments.back();
			json_decref(root);
		} else {
			EXPECT_EQ(printed, "") << c.arguments.back();
		}
	}
}

TEST_F(GetFlags, BinaryFileLayout)
{
	run({"-get_flags", "-nosound"});
	EXPECT_FALSE(Cmdline_no_sound) << "no other option is applied";
	const std::string bytes = test::read_file("flags.lch");
	ASSERT_EQ(bytes.size(), 33889u);

	EXPECT_EQ(bytes.substr(0, 12), std::string("\x20\0\0\0\x58\x01\0\0\x05\0\0\0", 12));
	const char* easy[] = {"Custom", "Default HC2 (All features off)", "All features on", "High memory usage features on",
		"High memory usage features off"};
	for (size_t i = 0; i < 5; ++i) {
		EXPECT_EQ(text_at(bytes, 12 + 32 * i, 32), easy[i]);
	}
	EXPECT_EQ(int_at(bytes, 172), 98);

	const std::vector<GoldenFlag> golden = golden_flags();
	for (size_t i = 0; i < golden.size(); ++i) {
		const size_t record = 176 + 344 * i;
		EXPECT_EQ(text_at(bytes, record, 20), golden[i].name);
		EXPECT_EQ(text_at(bytes, record + 20, 40), golden[i].description);
		EXPECT_EQ(bytes.substr(record + 60, 4), std::string(golden[i].hco_only ? "\x01\0\0\0" : "\0\0\0\0", 4));
		EXPECT_EQ(int_at(bytes, record + 64), golden[i].on_flags);
		EXPECT_EQ(int_at(bytes, record + 68), golden[i].off_flags);
		EXPECT_EQ(text_at(bytes, record + 72, 16), golden[i].type);
		EXPECT_EQ(text_at(bytes, record + 88, 256).rfind(WIKI, 0), 0u);
	}
	EXPECT_EQ(static_cast<uint8_t>(bytes.back()), 0x0F);
	EXPECT_EQ(bytes.find('\n'), std::string::npos);
}

TEST_F(GetFlags, FileThatCannotBeCreatedIsAnErrorBox)
{
	std::filesystem::create_directory("flags.lch");
	const std::string printed = run({"-get_flags"});
	EXPECT_EQ(printed, "");
	EXPECT_EQ(boxMessages(), std::vector<std::string>{"Error creating flag list for launcher"});
}

TEST_F(GetFlags, JsonV2)
{
	json_t* root = parse(run({"-get_flags", "json_v2"}));
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(keys(root), (std::set<std::string>{"version", "easy_flags", "flags", "pref_path"}));

	json_t* version = json_object_get(root, "version");
	EXPECT_STREQ(json_string_value(json_object_get(version, "full")), version_full_text());
	EXPECT_EQ(json_integer_value(json_object_get(version, "major")), 26);
	EXPECT_EQ(json_integer_value(json_object_get(version, "minor")), 3);
	EXPECT_EQ(json_integer_value(json_object_get(version, "build")), 0);
	EXPECT_TRUE(json_is_true(json_object_get(version, "has_revision")));
	EXPECT_EQ(json_integer_value(json_object_get(version, "revision")), 20261206);
	EXPECT_EQ(std::string(version_full_text()), "26.3.0." + std::string(json_string_value(json_object_get(version, "revision_str"))));

	EXPECT_EQ(json_array_size(json_object_get(root, "easy_flags")), 5u);
	json_t* flags = json_object_get(root, "flags");
	ASSERT_EQ(json_array_size(flags), 98u);
	json_t* mipmap = json_array_get(flags, 53);
	EXPECT_STREQ(json_string_value(json_object_get(mipmap, "name")), "-mipmap");
	EXPECT_STREQ(json_string_value(json_object_get(mipmap, "description")), "Enable mipmapping");
	EXPECT_TRUE(json_is_true(json_object_get(mipmap, "hco_only")));
	EXPECT_EQ(json_integer_value(json_object_get(mipmap, "on_flags")), 0);
	EXPECT_EQ(json_integer_value(json_object_get(mipmap, "off_flags")), 18);
	EXPECT_STREQ(json_string_value(json_object_get(mipmap, "type")), "Troubleshoot");
	EXPECT_EQ(json_string_value(json_object_get(mipmap, "web_url")), WIKI + "-mipmap");
	EXPECT_TRUE(json_is_false(json_object_get(json_array_get(flags, 40), "hco_only"))); // -multilog

	// The preferences folder in the operating system's form.
	EXPECT_EQ(json_string_value(json_object_get(root, "pref_path")), test::preferences_folder());
	json_decref(root);

	// Portable mode names no folder.
	root = parse(run({"-portable_mode", "-get_flags", "json_v2"}));
	EXPECT_STREQ(json_string_value(json_object_get(root, "pref_path")), "");
	json_decref(root);
}

TEST_F(GetFlags, JsonV1AddsTheMachine)
{
	setenv("ALSOFT_DRIVERS", "null", 1);
	json_t* root = parse(run({"-get_flags", "json_v1"}));
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(keys(root), (std::set<std::string>{"version", "easy_flags", "flags", "pref_path", "caps", "voices",
							  "displays", "openal", "joysticks"}));
	EXPECT_EQ(json_dump_to_string(json_object_get(root, "caps"), JSON_COMPACT), R"(["OpenAL","No D3D","New Sound","SDL","Multijoy"])");
	EXPECT_EQ(json_array_size(json_object_get(root, "voices")), 0u);
	EXPECT_EQ(json_array_size(json_object_get(root, "joysticks")), 0u);

	// SDL's dummy video driver has one display with one mode.
	json_t* displays = json_object_get(root, "displays");
	ASSERT_EQ(json_array_size(displays), 1u);
	json_t* display = json_array_get(displays, 0);
	EXPECT_EQ(keys(display), (std::set<std::string>{"index", "name", "x", "y", "width", "height", "modes"}));
	EXPECT_EQ(json_integer_value(json_object_get(display, "index")), 0);
	ASSERT_GE(json_array_size(json_object_get(display, "modes")), 1u);
	json_t* mode = json_array_get(json_object_get(display, "modes"), 0);
	EXPECT_EQ(keys(mode), (std::set<std::string>{"x", "y", "bits"}));
	EXPECT_EQ(json_integer_value(json_object_get(mode, "x")), json_integer_value(json_object_get(display, "width")));

	// OpenAL Soft's null output: one playback device, with EFX.
	json_t* openal = json_object_get(root, "openal");
	EXPECT_EQ(keys(openal), (std::set<std::string>{"version_major", "version_minor", "default_playback",
								"default_capture", "playback_devices", "capture_devices", "efx_support"}));
	EXPECT_EQ(json_integer_value(json_object_get(openal, "version_major")), 1);
	EXPECT_EQ(json_integer_value(json_object_get(openal, "version_minor")), 1);
	const char* playback = json_string_value(json_object_get(openal, "default_playback"));
	ASSERT_NE(playback, nullptr);
	EXPECT_TRUE(json_is_true(json_object_get(json_object_get(openal, "efx_support"), playback)));
	json_decref(root);
}

TEST(GetFlagsStartup, EditorStartupWritesTheCatalogue)
{
	const std::string game = test::make_temp_folder("get-flags-game");
	const std::string preferences = test::make_temp_folder("get-flags-prefs");

	const test::ProbeResult binary = test::run_probe({"-get_flags"}, game, preferences);
	EXPECT_EQ(binary.out, "");
	EXPECT_EQ(std::filesystem::file_size(game + "flags.lch"), 33889u);

	const test::ProbeResult json = test::run_probe({"-get_flags", "json_v2"}, game, preferences);
	json_error_t error;
	json_t* root = json_loads(json.out.c_str(), 0, &error);
	ASSERT_NE(root, nullptr) << error.text << "\n" << json.out;
	EXPECT_EQ(json_array_size(json_object_get(root, "flags")), 98u);
	EXPECT_EQ(json_string_value(json_object_get(root, "pref_path")), preferences);
	json_decref(root);
}

} // namespace
