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

} // namespace
