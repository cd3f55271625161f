#include "cmdline/cmdline.h"
#include "cmdline/cmdline_fixture.h"
#include "cmdline/launcher_flags.h"

#include "util/scoped_value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

std::vector<const cmdline_parm*> all_options()
{
	std::vector<const cmdline_parm*> options;
	for (const cmdline_parm* parm = Parm_list.next; parm != &Parm_list; parm = parm->next) {
		options.push_back(parm);
	}
	return options;
}

std::vector<std::string> lines_of(const std::string& text)
{
	std::vector<std::string> lines;
	std::istringstream stream(text);
	std::string line;
	while (std::getline(stream, line)) {
		lines.push_back(line);
	}
	return lines;
}

TEST(CmdlineOptionTable, EveryOptionRegisteredInOrder)
{
	const auto options = all_options();
	ASSERT_EQ(options.size(), 168u);

	const struct {
		size_t position;
		const char* name;
		cmdline_arg_type type;
	} spots[] = {
		{1, "-connect", AT_STRING},
		{13, "-port", AT_INT},
		{20, "-fov", AT_FLOAT},
		{64, "-mod", AT_STRING},
		{106, "-window", AT_NONE},
		{121, "-noninteractive", AT_NONE},
		{137, "-get_flags", AT_STRING},
		{163, "-bloom_intensity", AT_INT},
		{168, "-3dshockwave", AT_NONE},
	};
	for (const auto& spot : spots) {
		const cmdline_parm* parm = options[spot.position - 1];
		EXPECT_STREQ(parm->name, spot.name) << "position " << spot.position;
		EXPECT_EQ(parm->arg_type, spot.type) << spot.name;
	}

	std::set<std::string> names;
	for (const cmdline_parm* parm : options) {
		ASSERT_NE(parm->name, nullptr);
		EXPECT_EQ(parm->name[0], '-') << parm->name;
		std::string lower = parm->name;
		for (char& c : lower) {
			c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
		}
		EXPECT_TRUE(names.insert(lower).second) << "two options named " << parm->name;
		EXPECT_EQ(parm->stacks, strcmp(parm->name, "-mod") == 0) << parm->name;
		EXPECT_NE(parm->help, nullptr) << parm->name;
	}
}

TEST(CmdlineOptionTable, HelpComesFromTheOptionThenTheCatalogue)
{
	const std::pair<const char*, const char*> cases[] = {
		{"-connect", "Automatically connect to multiplayer IP:PORT"},
		// Own text, although the catalogue describes the flag differently.
		{"-no_post_process", "Disables post-processing"},
		{"-nosound", "Disable all sound"},
		{"-log_multi_packet", "Log multi packet types "},
		// A catalogue entry with an empty description.
		{"-multilog", ""},
		{"-fxaa", "UNKNOWN - FIXME!"},
		{"-opengl", "UNKNOWN - FIXME!"},
		{"-32bit", "Deprecated"},
	};
	for (const auto& c : cases) {
		const cmdline_parm* parm = cmdline_find_option(c.first);
		ASSERT_NE(parm, nullptr) << c.first;
		EXPECT_STREQ(parm->help, c.second) << c.first;
	}
}

TEST(CmdlineOptionTable, CatalogueLookupIsExact)
{
	EXPECT_EQ(Num_launcher_flags, 98);
	const std::pair<const char*, const char*> cases[] = {
		{"-vulkan", "Use vulkan render backend"},
		{"-nospec", "Disable specular"},
		{"-clientdamage", ""},
		{"-NOSPEC", "UNKNOWN - FIXME!"},
		{"-nospe", "UNKNOWN - FIXME!"},
		{nullptr, "UNKNOWN - FIXME!"},
	};
	for (const auto& c : cases) {
		EXPECT_STREQ(launcher_flag_description(c.first), c.second) << (c.first != nullptr ? c.first : "null");
	}
	// Flags of the catalogue that the command line does not accept.
	for (const char* name : {"-clientdamage", "-tablecrcs", "-missioncrcs"}) {
		EXPECT_EQ(cmdline_find_option(name), nullptr) << name;
	}
}

TEST(CmdlineOptionTable, UsageText)
{
	testing::internal::CaptureStdout();
	cmdline_print_usage();
	const auto lines = lines_of(testing::internal::GetCapturedStdout());

	ASSERT_GE(lines.size(), 6u);
	EXPECT_EQ(lines[0].rfind("Halcyra 2 Open, version 26.3.0.", 0), 0u) << lines[0];
	EXPECT_EQ(lines[1].rfind("Website: ", 0), 0u);
	EXPECT_EQ(lines[3], "");
	EXPECT_EQ(lines[4], "Usage: hc2_open [options]");
	EXPECT_EQ(lines.back(), "");

	std::vector<std::string> option_lines(lines.begin() + 5, lines.end() - 1);
	std::vector<std::string> listed;
	for (const cmdline_parm* parm : all_options()) {
		if (strcasecmp(parm->help, "deprecated") != 0) {
			listed.push_back(parm->name);
		}
	}
	ASSERT_EQ(option_lines.size(), listed.size());
	for (size_t i = 0; i < listed.size(); ++i) {
		EXPECT_EQ(option_lines[i].rfind("    [ " + listed[i] + " ]", 0), 0u) << option_lines[i];
	}

	const auto line_of = [&](const std::string& name) {
		for (const auto& line : option_lines) {
			if (line.rfind("    [ " + name + " ]", 0) == 0) {
				return line;
			}
		}
		return std::string();
	};
	EXPECT_EQ(line_of("-port"), "    [ -port ]                   [ INT ]     - Multiplayer network port");
	EXPECT_EQ(line_of("-nosound"), "    [ -nosound ]                            - Disable all sound");
	EXPECT_EQ(line_of("-anisotropic_filter"), "    [ -anisotropic_filter ]     [ INT ]     - UNKNOWN - FIXME!");
	EXPECT_EQ(line_of("-fov"), "    [ -fov ]                    [ FLOAT ]   - Vertical field-of-view factor");
	EXPECT_EQ(line_of("-hdr").rfind("    [ -hdr ]                    [ STRING ]  - Forces HDR output on", 0), 0u);
	EXPECT_EQ(line_of("-res"), "    [ -res ]                    [ STRING ]  - Deprecated, resolution, formatted like 1600x900");
	EXPECT_EQ(line_of("-tbp"), "");
	EXPECT_EQ(line_of("-bloom_intensity"), "");
}

TEST(CmdlineOptionTable, MalformedOptionIsACodingError)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	EXPECT_DEATH(cmdline_parm("nodash", "help"), "Coding error! cmdline_parm's must start with a '-'");
	EXPECT_DEATH(cmdline_parm(nullptr, "help"), "Coding error! cmdline_parm's must have a non-NULL name");
}

TEST(CmdlineOptionTable, ALaterOptionJoinsAndLeavesTheList)
{
	{
		cmdline_parm extra("-extra_test_option", nullptr, AT_INT);
		EXPECT_EQ(Parm_list.prev, &extra);
		EXPECT_STREQ(extra.help, "UNKNOWN - FIXME!");
		EXPECT_EQ(cmdline_find_option("-EXTRA_TEST_OPTION"), &extra);
	}
	EXPECT_EQ(cmdline_find_option("-extra_test_option"), nullptr);
	EXPECT_EQ(all_options().size(), 168u);
}

class CmdlineAccessors : public test::CmdlineTest {};

TEST_F(CmdlineAccessors, NumbersAreReadLikeTheCLibraryDoes)
{
	cmdline_parm* port = cmdline_find_option("-port");
	cmdline_parm* fov = cmdline_find_option("-fov");
	const std::pair<const char*, int> ints[] = {
		{"42", 42}, {"  42", 42}, {"+7", 7}, {"-7", -7}, {"12abc", 12}, {"abc", 0}, {"", 0},
		{"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
	};
	for (const auto& c : ints) {
		port->add_argument(c.first);
		EXPECT_EQ(port->get_int(), c.second) << "'" << c.first << "'";
	}
	const std::pair<const char*, float> floats[] = {{"0.5", 0.5f}, {" 1.25x", 1.25f}, {"x", 0.0f}, {"2", 2.0f}};
	for (const auto& c : floats) {
		fov->add_argument(c.first);
		EXPECT_FLOAT_EQ(fov->get_float(), c.second) << "'" << c.first << "'";
	}
}

TEST_F(CmdlineAccessors, WrongAccessorIsACodingError)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	cmdline_parm* port = cmdline_find_option("-port");
	port->add_argument("1");
	EXPECT_DEATH(port->str(),
		"Coding error! Cmdline arg \\(-port\\) called cmdline_parm::str\\(\\) with invalid arg_type \\(INT\\)");
}

} // namespace
