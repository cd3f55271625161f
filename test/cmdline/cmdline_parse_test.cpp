#include "cmdline/cmdline.h"
#include "cmdline/cmdline_fixture.h"

#include "osapi/dialogs.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> tokenize(std::string line)
{
	const std::string original = line;
	const int count = cmdline_tokenize(&line[0], nullptr);
	EXPECT_EQ(line, original) << "the counting pass changed the line";
	std::vector<char*> tokens(static_cast<size_t>(count));
	EXPECT_EQ(cmdline_tokenize(&line[0], tokens.data()), count);
	return std::vector<std::string>(tokens.begin(), tokens.end());
}

TEST(CmdlineTokenize, SplitsAtBlanksAndGroupsQuotes)
{
	using Tokens = std::vector<std::string>;
	const std::pair<std::string, Tokens> cases[] = {
		{"", {}},
		{" \t\r\n", {}},
		{"-a -b", {"-a", "-b"}},
		{"\t -window\r\n", {"-window"}},
		{"-mod \"My Mod\" -nosound", {"-mod", "My Mod", "-nosound"}},
		// A quote opened inside a token stays in it; the closing one ends the token.
		{"-mod ab\"c d\"e", {"-mod", "ab\"c d", "e"}},
		// A quote as the very first character is plain text.
		{"\"-quoted first\" x", {"\"-quoted", "first\" x"}},
		{"-a \"\" -b", {"-a", "-b"}},
		// A line that ends inside an open quote keeps its last token.
		{"-mod \"open quote", {"-mod", "open quote"}},
		{"-mod \"open quote ", {"-mod", "open quote "}},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(tokenize(c.first), c.second) << "[" << c.first << "]";
	}
}

class CmdlineParse : public test::CmdlineTest {};

// Option file plus arguments: which options end up found, with which arguments, and which
// elements are reported as unrecognised.
TEST_F(CmdlineParse, OptionFileAndArgumentsMerge)
{
	const struct {
		const char* file; // null: no option file
		std::vector<std::string> arguments;
		const char* passed;
		std::vector<std::string> reported;
	} cases[] = {
		{nullptr, {}, "", {}},
		{nullptr, {"-nosound"}, " -nosound", {}},
		{nullptr, {"-MOD", "x", "-NoSound"}, " -nosound -mod x", {}},
		// An option without argument still takes the next word; that word is not reported.
		{nullptr, {"-nosound", "word"}, " -nosound word", {}},
		{nullptr, {"-pilot", "one", "-pilot", "two"}, " -pilot two", {}},
		{nullptr, {"-mod", "a,b", "-mod", "c"}, " -mod a,b,c", {}},
		{nullptr, {"-mod", "My Mod"}, " -mod My Mod", {}},
		// A negative number is never an argument.
		{nullptr, {"-cap_object_update", "-1"}, " -cap_object_update", {"-1"}},
		{nullptr, {"-psn_0_1234", "-window"}, " -window", {}},
		{nullptr, {"-window", "-psn_0_1234"}, " -window", {"-psn_0_1234"}},
		{nullptr, {"-bogus", "-window", "-clientdamage"}, " -window", {"-bogus", "-clientdamage"}},
		{"-mod a", {"-mod", "b"}, " -mod a,b", {}},
		{"-fov 0.5 -window", {"-fov", "0.8"}, " -fov 0.8 -window", {}},
		{"-mod \"My Mod\" -nosound", {}, " -nosound -mod My Mod", {}},
		{"-mod \"open quote", {}, " -mod open quote ", {}},
		{"-nosound\r\n-nomusic\n", {}, " -nosound", {}},
		{"", {"-window"}, " -window", {}},
		{"-fromfile", {"-fromargs"}, "", {"-fromfile", "-fromargs"}},
		// Only the exact blockers keep the option file from being read.
		{"-nosound", {"-parse_cmdline_only"}, " -parse_cmdline_only", {}},
		{"-nosound", {"-get_flags", "json_v1"}, " -get_flags json_v1", {}},
		{"-nosound", {"-Get_flags"}, " -nosound -get_flags", {}},
	};
	for (const auto& c : cases) {
		SetUp();
		presenter->boxes.clear();
		if (c.file != nullptr) {
			writeOptionFile(c.file);
		}
		test::Arguments arguments(c.arguments);
		cmdline_parse(arguments.argc(), arguments.argv());

		const std::string where = std::string("file [") + (c.file != nullptr ? c.file : "none") + "], " +
								  std::to_string(c.arguments.size()) + " arguments";
		EXPECT_EQ(cmdline_passed_options(), c.passed) << where;
		std::vector<std::string> expected_boxes;
		for (const auto& element : c.reported) {
			expected_boxes.push_back("Unrecognized command line parameter " + element + ".");
		}
		EXPECT_EQ(boxMessages(), expected_boxes) << where;
		for (const auto& box : presenter->boxes) {
			EXPECT_EQ(box.type, os::dialogs::BoxType::Information);
			EXPECT_EQ(box.title, "Information");
		}
	}
}

TEST_F(CmdlineParse, ParsingAgainStartsFromAClearedTable)
{
	parse({"-mod", "a", "-window"});
	parse({"-mod", "b"});
	EXPECT_EQ(cmdline_passed_options(), " -mod b");
}

TEST_F(CmdlineParse, PassedArgumentsKeepArgumentsWhole)
{
	parse({"-mod", "My Mod", "-start_mission", "a b.hc2", "-window"});
	EXPECT_EQ(cmdline_passed_arguments(),
		(std::vector<std::string>{"-mod", "My Mod", "-start_mission", "a b.hc2", "-window"}));
}

TEST_F(CmdlineParse, NonInteractiveKeepsUnrecognisedOptionsOutOfBoxes)
{
	const struct {
		const char* file;
		std::vector<std::string> arguments;
	} cases[] = {
		{nullptr, {"-noninteractive", "-bogus"}},
		{nullptr, {"-bogus", "-NONINTERACTIVE"}},
		{"-bogus", {"-noninteractive"}},
		{"-noninteractive", {"-bogus"}},
	};
	for (const auto& c : cases) {
		SetUp();
		presenter->boxes.clear();
		if (c.file != nullptr) {
			writeOptionFile(c.file);
		}
		test::Arguments arguments(c.arguments);
		test::ScopedLog log;
		testing::internal::CaptureStderr();
		cmdline_parse(arguments.argc(), arguments.argv());
		const std::string errors = testing::internal::GetCapturedStderr();

		EXPECT_TRUE(Cmdline_noninteractive);
		EXPECT_TRUE(presenter->boxes.empty());
		EXPECT_EQ(errors, "Unrecognized command line parameter -bogus.\n");
		EXPECT_NE(log.contents().find("Unrecognized command line parameter -bogus.\n"), std::string::npos);
	}
}

// A box that opens in the child process of a death test ends it with this code, so that the
// parent sees that the report did not stay out of boxes.
constexpr int BOX_OPENED = 3;

class ExitOnBox : public os::dialogs::Presenter {
  public:
	bool showBox(const os::dialogs::BoxRequest&, int&) override { _exit(BOX_OPENED); }
	void setClipboardText(const std::string&) override {}
};

TEST_F(CmdlineParse, MissingArgumentIsFatalWithoutABoxWhenNonInteractive)
{
	ExitOnBox no_boxes;
	EXPECT_EXIT(
		{
			os::dialogs::set_presenter(&no_boxes);
			parseAndApply({"-port", "-noninteractive"});
		},
		testing::KilledBySignal(SIGABRT),
		"Command line flag passed that requires an argument, but the argument is missing!\r\nThe flag is '-port', "
		"make sure that you have an argument that follows it.\r\nYou may need to close your launcher and remove the "
		"flag manually from <Halcyra directory>/data/cmdline_hco.cfg");
}

TEST_F(CmdlineParse, MissingArgumentBoxWhenInteractive)
{
	EXPECT_EXIT(parseAndApply({"-gamename"}), testing::KilledBySignal(SIGABRT), "The flag is '-gamename'");

	// Debug lets the program go on: the option then reads as empty.
	presenter->setDefaultAnswer(0);
	EXPECT_TRUE(parseAndApply({"-gamename"}));
	ASSERT_FALSE(presenter->boxes.empty());
	EXPECT_EQ(presenter->boxes[0].title, "Error!");
	EXPECT_STREQ(Cmdline_game_name, "");
}

TEST_F(CmdlineParse, OptionsWithoutUseStillNeedTheirArgument)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	for (const char* name : {"-port", "-timeout", "-deadzone", "-keyboard_layout", "-threads"}) {
		EXPECT_EXIT(parseAndApply({name}), testing::KilledBySignal(SIGABRT), std::string("The flag is '") + name + "'");
	}
	// These read their argument only when there is one.
	EXPECT_TRUE(parseAndApply({"-emissive", "-weaponspew", "-hdr", "-fxaa_preset"}));
}

TEST_F(CmdlineParse, HelpPrintsUsageAndEndsTheProgram)
{
	const struct {
		const char* file;
		std::vector<std::string> arguments;
	} cases[] = {
		{nullptr, {"-help"}},
		{nullptr, {"--HELP"}},
		{nullptr, {"-h"}},
		{nullptr, {"-?"}},
		{nullptr, {"-bogus", "-help", "-window"}},
		{"-help", {}},
	};
	for (const auto& c : cases) {
		SetUp();
		if (c.file != nullptr) {
			writeOptionFile(c.file);
		}
		test::Arguments arguments(c.arguments);
		EXPECT_EXIT(
			{
				// The usage text itself is checked elsewhere; here it would only fill the test output.
				if (freopen("/dev/null", "w", stdout) == nullptr) {
					_exit(2);
				}
				cmdline_parse(arguments.argc(), arguments.argv());
				_exit(1);
			},
			testing::ExitedWithCode(0), "");
	}
}

TEST_F(CmdlineParse, StartupReportMasksThePassword)
{
	test::ScopedLog log;
	parse({"-password", "hunter2", "-nosound", "-env", "-Glow"});
	cmdline_log_passed_options();

	const std::string report = "Passed cmdline options:\n"
							   "  -password ********\n"
							   "  -nosound\n"
							   "  -glow\n"
							   "  -env\n"
							   "Deprecated flag '-glow' found. Please remove from your cmdline.\n"
							   "Deprecated flag '-env' found. Please remove from your cmdline.\n";
	EXPECT_EQ(cmdline_passed_options_report(), report);
	const std::string contents = log.contents();
	EXPECT_NE(contents.find(report), std::string::npos);
	EXPECT_EQ(contents.find("hunter2"), std::string::npos);

	parse({});
	EXPECT_EQ(cmdline_passed_options_report(), "Passed cmdline options:\n  <none>\n");
}

} // namespace
