// The debug console's command table and the unsigned byte reader: sorted registration, refused
// duplicates, and the number grammar with its base prefixes and limits.

#include "debugconsole/console.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>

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

TEST(DebugConsoleOutput, LinesAreKeptUpToTheBufferSize)
{
	Dc_output_lines.clear();
	dc_print("one\ntwo");
	dc_print(" halves\n");
	EXPECT_EQ(Dc_output_lines, (ZRK_deque<ZRK_string>{"one", "two halves", ""}));
	for (int i = 0; i < 100; ++i) {
		dc_print("%d\n", i);
	}
	EXPECT_EQ(Dc_output_lines.size(), static_cast<size_t>(Dc_buffer_rows));
	EXPECT_EQ(Dc_output_lines.back(), "");
	EXPECT_EQ(Dc_output_lines.front(), "21");
	Dc_output_lines.clear();
}

} // namespace
