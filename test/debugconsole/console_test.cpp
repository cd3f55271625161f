// The debug console's command table, its argument readers and the built-in "help" and "debug":
// sorted registration, refused duplicates, the number grammars with their base prefixes and limits,
// the word and boolean readers, and the paged command listing.

#include "debugconsole/console.h"

#include "io/input_fixture.h"
#include "io/key.h"
#include "util/recording_presenter.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <strings.h>
#include <vector>

namespace {

void nothing() {}

// Registered at start-up like any module's commands, out of order.
dc_command Test_gamma("zz_test_gamma", "third", nothing);
dc_command Test_alpha("zz_test_alpha", "first", nothing);
dc_command Test_beta("zz_test_Beta", "second", nothing);

int position_of(const char* name)
{
	for (int i = 0; i < Dc_command_count; ++i) {
		if (strcmp(Dc_command_table[i]->name, name) == 0) {
			return i;
		}
	}
	return -1;
}

TEST(DebugConsoleCommands, TableIsSortedWithoutRegardToCase)
{
	const int alpha = position_of("zz_test_alpha");
	ASSERT_GE(alpha, 0);
	EXPECT_EQ(position_of("zz_test_Beta"), alpha + 1);
	EXPECT_EQ(position_of("zz_test_gamma"), alpha + 2);
	for (int i = 1; i < Dc_command_count; ++i) {
		EXPECT_LT(strcasecmp(Dc_command_table[i - 1]->name, Dc_command_table[i]->name), 0)
			<< Dc_command_table[i - 1]->name << " / " << Dc_command_table[i]->name;
	}
	EXPECT_EQ(dc_find_command("ZZ_TEST_BETA"), Dc_command_table[alpha + 1]);
	EXPECT_EQ(dc_find_command("no such command"), nullptr);
}

TEST(DebugConsoleCommands, ANameTakenInAnyCaseIsRefused)
{
	test::ScopedPresenter presenter;
	// Debug: the fatal box returns, so the registration can be looked at afterwards.
	presenter->queueAnswer(0);
	const int count = Dc_command_count;
	{
		const dc_command duplicate("ZZ_TEST_ALPHA", "again", nothing);
	}
	EXPECT_EQ(Dc_command_count, count);
	EXPECT_EQ(Dc_command_table[position_of("zz_test_alpha")], &Test_alpha);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find(
				  "Debug Command ZZ_TEST_ALPHA already exists! Please inform a coder immediately."),
		std::string::npos);
}

TEST(DebugConsoleCommands, AFullTableRefusesMore)
{
	test::ScopedPresenter presenter;
	presenter->queueAnswer(0);
	const int count = Dc_command_count;
	// The table looks full; the command is refused before the table is walked.
	Dc_command_count = DC_MAX_COMMANDS;
	{
		const dc_command extra("zz_test_extra", "one too many", nothing);
	}
	const int after = Dc_command_count;
	Dc_command_count = count;
	EXPECT_EQ(after, DC_MAX_COMMANDS);
	EXPECT_EQ(dc_find_command("zz_test_extra"), nullptr);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find(
				  "Too many debug console commands! Please inform a coder to increase DC_MAX_COMMANDS."),
		std::string::npos);
}

TEST(DebugConsoleReaders, UnsignedBytes)
{
	const struct {
		const char* line;
		int value; // -1: throws
	} cases[] = {
		{"255", 255},
		{"  0xFF", 255},
		{"0b101", 5},
		{"017", 17},
		{"0o17", 15},
		{"0", 0},
		{"0x", 0},
		{"7\t", 7},
		{"256", -1},
		{"-1", -1},
		{"+1", -1},
		{"12abc", -1},
		{"0b102", -1},
		{"0x1G", -1},
		{"99999999999999999999999", -1},
		{"", -1},
		{"   ", -1},
	};
	for (const auto& c : cases) {
		Cp = c.line;
		ubyte value = 77;
		if (c.value < 0) {
			EXPECT_THROW(dc_read_ubyte(&value), errParse) << c.line;
			EXPECT_EQ(value, 77) << c.line;
		} else {
			EXPECT_NO_THROW(dc_read_ubyte(&value)) << c.line;
			EXPECT_EQ(value, c.value) << c.line;
		}
	}
}

TEST(DebugConsoleReaders, EachReaderTakesOneWord)
{
	Cp = " 10 0x14\t30";
	ubyte values[3] = {};
	for (auto& value : values) {
		dc_read_ubyte(&value);
	}
	EXPECT_EQ(values[0], 10);
	EXPECT_EQ(values[1], 20);
	EXPECT_EQ(values[2], 30);
	EXPECT_STREQ(Cp, "");

	Cp = "300";
	ubyte value = 0;
	try {
		dc_read_ubyte(&value);
		ADD_FAILURE() << "no exception";
	} catch (const errParse& e) {
		EXPECT_EQ(e.found, "300");
		EXPECT_EQ(e.expected, dc_value_kind::UnsignedByte);
	}
}

TEST(DebugConsoleReaders, Integers)
{
	struct Case {
		const char* text;
		bool valid;
		int value;
	};
	const Case cases[] = {
		{"42", true, 42},
		{"-0x1F", true, -31},
		{"0b101", true, 5},
		{"017", true, 17},
		{"0o17", true, 15},
		{"0", true, 0},
		{"0x", true, 0},
		{"+7", true, 7},
		{"12abc", false, 0},
		{"-", false, 0},
		{"", false, 0},
		{"0b102", false, 0},
		{"2147483647", false, 0},
		{"-2147483648", false, 0},
		{"99999999999", false, 0},
	};
	for (const Case& c : cases) {
		Cp = c.text;
		int value = -1;
		if (c.valid) {
			EXPECT_NO_THROW(dc_read_int(&value)) << c.text;
			EXPECT_EQ(value, c.value) << c.text;
		} else {
			try {
				dc_read_int(&value);
				ADD_FAILURE() << c.text << " gave " << value;
			} catch (const errParse& e) {
				EXPECT_EQ(e.expected, dc_value_kind::Integer) << c.text;
				EXPECT_EQ(value, -1) << c.text;
			}
		}
	}
}

TEST(DebugConsoleReaders, WordsAreTakenFromTheParsePosition)
{
	Cp = "  ram 64 more";
	EXPECT_FALSE(dc_optional_string("flush"));
	EXPECT_TRUE(dc_optional_string_either("rom", "ram"));
	int value = 0;
	dc_read_int(&value);
	EXPECT_EQ(value, 64);
	EXPECT_STREQ(Cp, " more");

	Dc_output_lines.clear();
	Dc_verbose = true;
	Cp = "help";
	EXPECT_TRUE(dc_optional_string("help"));
	Dc_verbose = false;
	ASSERT_FALSE(Dc_output_lines.empty());
	EXPECT_EQ(Dc_output_lines.front(), "<debug> Found optional string [help]");
}

TEST(DebugConsoleReaders, Floats)
{
	const struct {
		const char* text;
		bool valid;
		float value;
	} cases[] = {
		{"1e3", true, 1000.0f},
		{".5", true, 0.5f},
		{"5.", true, 5.0f},
		{"-2.25", true, -2.25f},
		{"+1.5e-2", true, 0.015f},
		{"\t3.0e+1", true, 30.0f},
		// Zero and what a float cannot hold are refused.
		{"0", false, 0},
		{"0.0", false, 0},
		{"1e39", false, 0},
		{"1e-39", false, 0},
		{".", false, 0},
		{"-", false, 0},
		{"1e", false, 0},
		{"1e+", false, 0},
		{"1.5x", false, 0},
		{"abc", false, 0},
		{"", false, 0},
	};
	for (const auto& c : cases) {
		Cp = c.text;
		float value = -7.0f;
		if (c.valid) {
			EXPECT_NO_THROW(dc_read_float(&value)) << c.text;
			EXPECT_FLOAT_EQ(value, c.value) << c.text;
		} else {
			try {
				dc_read_float(&value);
				ADD_FAILURE() << c.text << " gave " << value;
			} catch (const errParse& e) {
				EXPECT_EQ(e.expected, dc_value_kind::Float) << c.text;
				EXPECT_EQ(value, -7.0f) << c.text;
			}
		}
	}
	// A lone point converts to 0 in the grammar; only the float reader refuses it.
	EXPECT_EQ(parse_double("."), 0.0);
}

TEST(DebugConsoleReaders, BooleansCompareExactly)
{
	const struct {
		const char* text;
		int value; // -1: throws
	} cases[] = {
		{"yes", 1}, {"true", 1}, {"ja", 1}, {"Oui", 1}, {"si", 1}, {"HIja", 1}, {"HISLaH", 1}, {"1", 1},
		{"no", 0}, {"false", 0}, {"nein", 0}, {"Non", 0}, {"ghobe'", 0}, {"0", 0},
		{"YES", -1}, {"oui", -1}, {"True", -1}, {"2", -1}, {"", -1},
	};
	for (const auto& c : cases) {
		Cp = c.text;
		bool value = true;
		if (c.value < 0) {
			EXPECT_THROW(dc_read_bool(&value), errParse) << c.text;
		} else {
			EXPECT_NO_THROW(dc_read_bool(&value)) << c.text;
			EXPECT_EQ(value, c.value == 1) << c.text;
		}
	}

	Cp = " ja nein";
	EXPECT_TRUE(dc_read_bool_out());
	bool value = true;
	EXPECT_TRUE(dc_maybe_read_bool(&value));
	EXPECT_FALSE(value);
	value = true;
	EXPECT_FALSE(dc_maybe_read_bool(&value));
	EXPECT_FALSE(value);
}

TEST(DebugConsoleReaders, WordReaders)
{
	ZRK_string word;
	Cp = "   say hello world";
	dc_require_word(word);
	EXPECT_EQ(word, "say hello world");
	EXPECT_STREQ(Cp, "");
	EXPECT_THROW(dc_require_word(word), errParse);
	word = "kept";
	EXPECT_FALSE(dc_read_rest(word));
	EXPECT_EQ(word, "kept");
	EXPECT_FALSE(dc_maybe_read_word(word));
	EXPECT_EQ(word, "");
	int number = 5;
	EXPECT_FALSE(dc_maybe_read_int(&number));
	EXPECT_EQ(number, 0);

	Cp = "\tfirst  second";
	dc_read_word(word);
	EXPECT_EQ(word, "first");
	EXPECT_TRUE(dc_read_rest(word));
	EXPECT_EQ(word, "second");
	try {
		dc_read_word(word);
		ADD_FAILURE() << "no exception";
	} catch (const errParse& e) {
		EXPECT_EQ(e.found, "Nothing!");
		EXPECT_EQ(e.expected, dc_value_kind::Word);
	}

	// The limited reader takes words of up to 31 characters, and never more than its buffer holds.
	const std::string longest(31, 'a');
	char buffer[32];
	Cp = longest.c_str();
	dc_read_word_limited(buffer);
	EXPECT_EQ(std::string(buffer), longest);
	const std::string too_long(32, 'b');
	Cp = too_long.c_str();
	std::memset(buffer, 'x', sizeof(buffer));
	EXPECT_THROW(dc_read_word_limited(buffer), errParse);
	EXPECT_EQ(buffer[0], 'x');
	char small[4];
	Cp = "abcd";
	EXPECT_THROW(dc_read_word_limited(small), errParse);
	Cp = "abc";
	dc_read_word_limited(small);
	EXPECT_STREQ(small, "abc");

	// The line reader cuts a word at 255 characters and leaves the rest.
	const std::string huge = std::string(300, 'w') + " next";
	Cp = huge.c_str();
	dc_read_line_word(word);
	EXPECT_EQ(word, std::string(255, 'w'));
	EXPECT_EQ(std::string(Cp), std::string(45, 'w') + " next");
	Cp = "   ";
	word = "old";
	dc_read_line_word(word);
	EXPECT_EQ(word, "");
}

TEST(DebugConsoleReaders, VerboseTraceOfAnInvalidCharacter)
{
	dc_output_reset();
	Dc_verbose = true;
	Cp = "12z";
	int value = 0;
	EXPECT_THROW(dc_read_int(&value), errParse);
	Cp = "1.5q";
	float number = 0.0f;
	EXPECT_THROW(dc_read_float(&number), errParse);
	Dc_verbose = false;
	EXPECT_EQ(Dc_output_lines[0], "<debug> [parse_long] Invalid character 'z' found in si_numeral");
	EXPECT_EQ(Dc_output_lines[1], "<debug> [parse_double] Invalid character 'q' found in sf_faction");

	// Without the flag nothing is traced.
	dc_output_reset();
	Cp = "12z";
	EXPECT_THROW(dc_read_int(&value), errParse);
	EXPECT_EQ(Dc_output_lines, (ZRK_deque<ZRK_string>{""}));
}

// The console's output as lines, the line being written included.
std::vector<std::string> output()
{
	return std::vector<std::string>(Dc_output_lines.begin(), Dc_output_lines.end());
}

void run_command(const char* name, const char* arguments)
{
	dc_command* command = dc_find_command(name);
	ASSERT_NE(command, nullptr) << name;
	Cp = arguments;
	command->function();
}

int Zz_runs = 0;
void count_run()
{
	++Zz_runs;
	int value = 0;
	dc_read_int(&value);
}
dc_command Test_counted("zz_test_run", "counts its runs", count_run);

TEST(DebugConsoleBuiltins, HelpForOneCommand)
{
	const struct {
		const char* argument;
		const char* line;
	} cases[] = {
		{" help", "UCSA Command: Sorry pilot. You're on your own."},
		{"man", "UCSA Command: Sorry pilot. You're on your own."},
		{"ZZ_TEST_RUN", "counts its runs"},
		{"nonesuch", "Command not found: 'nonesuch'"},
	};
	for (const auto& c : cases) {
		dc_output_reset();
		run_command("help", c.argument);
		EXPECT_EQ(output(), (std::vector<std::string>{c.line, ""})) << c.argument;
	}
}

// Fillers that make the listing several screens long, registered once for the whole program as
// any module's commands are.
void register_fillers()
{
	static std::deque<std::string> names;
	static std::deque<dc_command> commands;
	if (!commands.empty()) {
		return;
	}
	for (int i = 0; i < 70; ++i) {
		names.push_back("zz_page_" + std::to_string(i));
		commands.emplace_back(names.back().c_str(), "paging filler", nothing);
	}
}

class HelpListing : public ::testing::Test {
  protected:
	void SetUp() override
	{
		register_fillers();
		key_close();
		key_init();
		dc_output_reset();
	}
	void TearDown() override { key_close(); }

	static void press(int key)
	{
		key_record_event(key, true);
		key_record_event(key, false);
	}

	static const char* const PROMPT;
	test::FakeClock m_clock;
	test::ScopedRecordingRenderer m_renderer;
};
const char* const HelpListing::PROMPT = "More to follow. Press any key to continue. ESC halts output...";

TEST_F(HelpListing, StopsAtEveryTwentyFifthLineUntilEscape)
{
	// Escape at the first prompt: the header and the first entries fill 25 lines, and the prompt
	// stands on the 26th.
	press(KEY_ESC);
	run_command("help", "");
	EXPECT_EQ(Dc_lines_added, 25u);
	ASSERT_EQ(Dc_output_lines.size(), 26u);
	EXPECT_EQ(Dc_output_lines[0], "Halcyra Open Debug Console");
	EXPECT_EQ(Dc_output_lines.back(), PROMPT);
	EXPECT_EQ(std::count(Dc_output_lines.begin(), Dc_output_lines.end(),
				  std::string(" ") + Dc_command_table[0]->name + " - " + Dc_command_table[0]->help),
		1);
	EXPECT_FALSE(key_has_queued());

	// Two keys go on past two prompts; Escape stops at the third, again at a multiple of 25 lines.
	dc_output_reset();
	press(KEY_SPACEBAR);
	press(KEY_A);
	press(KEY_ESC);
	run_command("help", "");
	EXPECT_EQ(Dc_lines_added % 25, 0u);
	EXPECT_GE(Dc_lines_added, 75u);
	EXPECT_EQ(Dc_output_lines.back(), PROMPT);
	EXPECT_EQ(std::count(Dc_output_lines.begin(), Dc_output_lines.end(), PROMPT), 3);
	EXPECT_FALSE(key_has_queued());
}

TEST_F(HelpListing, PagingKeysScrollWhileWaiting)
{
	// Page Up, Page Down and the arrows keep the prompt waiting; the listing then runs to its end
	// in table order, one key per further prompt.
	press(KEY_PAGEUP);
	press(KEY_PAGEUP);
	press(KEY_PAGEDOWN);
	press(KEY_LEFT);
	press(KEY_RIGHT);
	for (int i = 0; i < Dc_command_count; ++i) {
		press(KEY_ENTER);
	}
	run_command("help", "");
	EXPECT_TRUE(key_has_queued());
	const dc_command* last = Dc_command_table[Dc_command_count - 1];
	EXPECT_EQ(Dc_output_lines[Dc_output_lines.size() - 2], std::string(" ") + last->name + " - " + last->help);
	EXPECT_EQ(Dc_output_lines.back(), "");
}

TEST_F(HelpListing, WithoutAKeyboardTheListingDoesNotWait)
{
	// No key can ever arrive, so every prompt lets the listing go on instead of waiting forever.
	key_close();
	run_command("help", "");
	const dc_command* last = Dc_command_table[Dc_command_count - 1];
	EXPECT_EQ(Dc_output_lines[Dc_output_lines.size() - 2], std::string(" ") + last->name + " - " + last->help);
	EXPECT_GT(std::count(Dc_output_lines.begin(), Dc_output_lines.end(), PROMPT), 0);
}

TEST(DebugConsoleOutputPaging, PageUpStopsAtOneAndPageDownAtTheBufferSize)
{
	test::FakeClock clock;
	key_close();
	key_init();
	test::ScopedRecordingRenderer renderer;
	const struct {
		int scroll;
		int key;
		int expected;
	} cases[] = {
		{1, KEY_PAGEUP, 1},
		{0, KEY_PAGEUP, 0},
		{2, KEY_PAGEUP, 1},
		{10, KEY_PAGEDOWN, 11},
		{Dc_buffer_rows, KEY_PAGEDOWN, Dc_buffer_rows},
	};
	for (const auto& c : cases) {
		dc_output_reset();
		// Enough lines that drawing does not clamp the offset.
		for (int i = 0; i < Dc_buffer_rows + 5; ++i) {
			dc_print("%d\n", i);
		}
		Dc_scroll_y = c.scroll;
		key_record_event(c.key, true);
		key_record_event(KEY_ESC, true);
		// The prompt redraws, which clamps the offset to what the buffer can show.
		const int limit = static_cast<int>(Dc_output_lines.size()) - Dc_visible_rows;
		EXPECT_TRUE(dc_wait_more());
		EXPECT_EQ(Dc_scroll_y, std::min(c.expected, limit)) << c.scroll << " " << c.key;
		key_flush();
	}
	key_close();
}

TEST(DebugConsoleBuiltins, DebugRunsACommandVerbosely)
{
	dc_output_reset();
	Zz_runs = 0;
	run_command("debug", " zz_test_run 0x10");
	EXPECT_EQ(Zz_runs, 1);
	EXPECT_FALSE(Dc_verbose);
	EXPECT_EQ(output(), (std::vector<std::string>{"<debug> Executing command: 'zz_test_run'", ""}));

	// A command that throws leaves the flag set; so does an unknown name.
	dc_output_reset();
	EXPECT_THROW(run_command("debug", "zz_test_run nope"), errParse);
	EXPECT_TRUE(Dc_verbose);
	Dc_verbose = false;
	dc_output_reset();
	run_command("debug", "nonesuch");
	EXPECT_TRUE(Dc_verbose);
	Dc_verbose = false;
	EXPECT_EQ(output(), (std::vector<std::string>{"<debug> Command not found: 'nonesuch'", ""}));
}

} // namespace
