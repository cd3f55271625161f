// The debug console's command table and argument readers.

#include "debugconsole/console.h"

#include "util/recording_presenter.h"

#include <gtest/gtest.h>

#include <strings.h>

namespace {

void do_nothing() {}

TEST(DebugConsoleCommands, TheTableIsSortedWithoutRegardToCase)
{
	// Registered for the rest of the process, as the modules' commands are.
	static dc_command middle("BM_FIRST_TEST", "A test command", do_nothing);
	const ZRK_vector<dc_command*>& table = dc_command_table();
	ASSERT_GE(table.size(), 5u);
	for (size_t i = 1; i < table.size(); ++i) {
		EXPECT_LT(strcasecmp(table[i - 1]->name, table[i]->name), 0) << table[i - 1]->name << " " << table[i]->name;
	}
	EXPECT_EQ(dc_find_command("bm_first_test"), &middle);
	EXPECT_EQ(dc_find_command("no such command"), nullptr);
}

TEST(DebugConsoleCommands, ADuplicateNameIsRefused)
{
	test::ScopedPresenter presenter;
	presenter->setDefaultAnswer(0); // Debug: the report returns
	const size_t before = dc_command_table().size();
	dc_command duplicate("BmpMan", "Another", do_nothing);
	EXPECT_EQ(dc_command_table().size(), before);
	EXPECT_NE(dc_find_command("bmpman"), &duplicate);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->boxes[0].message.find("Debug Command BmpMan already exists! Please inform a coder immediately."),
		std::string::npos);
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
				EXPECT_EQ(e.expected_type, dc_value_kind::INTEGER) << c.text;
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
