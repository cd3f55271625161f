#include "osapi/dialogs.h"

#include "cmdline/cmdline.h"
#include "util/recording_presenter.h"
#include "util/scoped_value.h"
#include "util/test_environment.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <sstream>

namespace {

constexpr int DEBUG_BUTTON = 0;
constexpr int CONTINUE_BUTTON = 1;

std::string numbered_lines(int count)
{
	std::string text;
	for (int i = 1; i <= count; ++i) {
		text += "line " + std::to_string(i) + "\n";
	}
	return text;
}

std::string trim(const std::string& text)
{
	std::istringstream stream(text);
	return dialogs_trim_stack_text(stream);
}

TEST(DialogsText, TrimKeepsThirtyLines)
{
	EXPECT_EQ(trim(numbered_lines(29)), numbered_lines(29));
	EXPECT_EQ(trim(numbered_lines(30)), numbered_lines(30) + "[...]");
	EXPECT_EQ(trim(numbered_lines(45)), numbered_lines(30) + "[...]");
	// The empty line after a final extra line end counts as a line.
	EXPECT_EQ(trim(numbered_lines(29) + "\n"), numbered_lines(29) + "\n" + "[...]");
	EXPECT_EQ(trim("no line end"), "no line end\n");
	EXPECT_EQ(trim(""), "");
}

TEST(DialogsText, FilePart)
{
	const std::pair<const char*, const char*> cases[] = {
		{"C:\\src\\code\\osapi\\dialogs.cpp", "dialogs.cpp"},
		{"/home/dev/code/osapi/dialogs.cpp", "dialogs.cpp"},
		{"code/globalincs/memory/memory", "memory"},
		{"C:dialogs.cpp", "dialogs.cpp"},
		{"dialogs.cpp", "dialogs.cpp"},
		{"", ""},
	};
	for (const auto& c : cases) {
		EXPECT_STREQ(dialogs_file_part(c.first), c.second) << c.first;
	}
}

class Dialogs : public ::testing::Test {
  protected:
	test::ScopedPresenter presenter;
	test::ScopedLog log;
};

TEST_F(Dialogs, WarningShowsItsBoxAndContinues)
{
	const int before = Warning_count;
	const int line = __LINE__ + 1;
	dialogs_report_warning("C:\\code\\ship\\ship.cpp", line, "Ship %s has %d turrets", "Alpha 1", 3);
	EXPECT_EQ(Warning_count, before + 1);

	const std::string text = "Warning: Ship Alpha 1 has 3 turrets\nFile: ship.cpp\nLine: " + std::to_string(line) + "\n";
	ASSERT_EQ(presenter->clipboard.size(), 1u);
	EXPECT_EQ(presenter->clipboard[0], text);

	ASSERT_EQ(presenter->boxes.size(), 1u);
	const auto& box = presenter->boxes[0];
	EXPECT_EQ(box.type, os::dialogs::BoxType::Warning);
	EXPECT_EQ(box.title, "Warning!");
	EXPECT_EQ(box.message, text + "\n" + "\n[ This info is in the clipboard so you can paste it somewhere now ]\n" +
							   "\n\nUse Debug to break into Debugger\n");
	ASSERT_EQ(box.buttons.size(), 3u);
	EXPECT_STREQ(box.buttons[0].text, "Exit");
	EXPECT_EQ(box.buttons[0].id, 2);
	EXPECT_TRUE(box.buttons[0].return_default);
	EXPECT_STREQ(box.buttons[1].text, "Continue");
	EXPECT_EQ(box.buttons[1].id, 1);
	EXPECT_TRUE(box.buttons[1].escape_default);
	EXPECT_STREQ(box.buttons[2].text, "Debug");
	EXPECT_EQ(box.buttons[2].id, 0);

	EXPECT_NE(log.contents().find("WARNING: \"Ship Alpha 1 has 3 turrets\" at ship.cpp:" + std::to_string(line) + "\n"),
		std::string::npos);
}

TEST_F(Dialogs, WarningBoxClosedOrNotShownContinues)
{
	presenter->queueAnswer(test::RecordingPresenter::CLOSED);
	presenter->queueAnswer(test::RecordingPresenter::NOT_SHOWN);
	dialogs_report_warning(LOCATION, "first");
	dialogs_report_release_warning(LOCATION, "second");
	EXPECT_EQ(presenter->boxes.size(), 2u);
}

TEST_F(Dialogs, LongWarningBoxIsTrimmedButClipboardIsWhole)
{
	const std::string long_text = numbered_lines(40);
	dialogs_report_warning(LOCATION, "%s", long_text.c_str());
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_NE(presenter->clipboard[0].find("line 40\n"), std::string::npos);
	EXPECT_EQ(presenter->boxes[0].message.find("line 40"), std::string::npos);
	EXPECT_NE(presenter->boxes[0].message.find("\nline 30\n[...]"), std::string::npos);
}

TEST_F(Dialogs, NonInteractiveWarningOnlyLogs)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	testing::internal::CaptureStderr();
	dialogs_report_warning("file.cpp", 12, "quiet");
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(err, "WARNING: \"quiet\" at file.cpp:12\n");
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_TRUE(presenter->clipboard.empty());
	EXPECT_NE(log.contents().find("WARNING: \"quiet\" at file.cpp:12\n"), std::string::npos);
}

TEST_F(Dialogs, ExtraWarningNeedsItsSwitch)
{
	const int before = Warning_count;
	dialogs_report_extra_warning(LOCATION, "extra");
	EXPECT_EQ(Warning_count, before);
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_EQ(log.contents().find("extra"), std::string::npos);

	test::ScopedValue<bool> extra(Cmdline_extra_warn, true);
	dialogs_report_extra_warning(LOCATION, "extra %d", 2);
	EXPECT_EQ(Warning_count, before + 1);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].message.rfind("Warning: extra 2\n", 0), 0u);
}

TEST_F(Dialogs, FatalErrorReturnsOnlyAfterDebug)
{
	presenter->queueAnswer(DEBUG_BUTTON);
	dialogs_report_error("code/parse/parselo.cpp", 77, "Bad %s", "table");

	ASSERT_EQ(presenter->boxes.size(), 1u);
	const auto& box = presenter->boxes[0];
	EXPECT_EQ(box.type, os::dialogs::BoxType::Error);
	EXPECT_EQ(box.title, "Error!");
	ASSERT_EQ(box.buttons.size(), 2u);
	EXPECT_STREQ(box.buttons[0].text, "Exit");
	EXPECT_EQ(box.buttons[0].id, 1);
	EXPECT_STREQ(box.buttons[1].text, "Debug");
	EXPECT_EQ(box.buttons[1].id, 0);
	EXPECT_EQ(box.message.rfind("Error: Bad table\nFile: parselo.cpp\nLine: 77\n\n", 0), 0u);
	EXPECT_NE(box.message.find("\n[ This info is in the clipboard so you can paste it somewhere now ]\n\n\nUse Debug to "
							   "break into Debugger, Exit will close the application.\n"),
		std::string::npos);

	// The clipboard has the call stack behind the text; the log has the text and the trap.
	EXPECT_NE(presenter->clipboard[0].find("unittests! "), std::string::npos);
	const std::string contents = log.contents();
	EXPECT_NE(contents.find("\nError: Bad table\nFile: parselo.cpp\nLine: 77\n\n"), std::string::npos);
	EXPECT_NE(contents.find("Int3(): From "), std::string::npos);
}

TEST_F(Dialogs, AssertionShowsItsTextTwiceNoted)
{
	presenter->setDefaultAnswer(DEBUG_BUTTON);
	dialogs_report_assertion("count > 0", "code/ai/ai.cpp", 9, "count was %d", -1);
	dialogs_report_assertion("ptr != nullptr", "code/ai/ai.cpp", 10, nullptr);

	const std::string contents = log.contents();
	EXPECT_NE(contents.find("ASSERTION: \"count > 0\" at ai.cpp:9\n count was -1\n"), std::string::npos);
	EXPECT_NE(contents.find("ASSERTION: \"ptr != nullptr\" at ai.cpp:10\n"), std::string::npos);

	ASSERT_EQ(presenter->boxes.size(), 2u);
	const std::string& message = presenter->boxes[0].message;
	EXPECT_EQ(message.rfind("Assert: \"count > 0\"\nFile: ai.cpp\nLine: 9\ncount was -1\n", 0), 0u);
	const std::string note = "[ This info is in the clipboard so you can paste it somewhere now ]";
	const size_t first = message.find(note);
	ASSERT_NE(first, std::string::npos);
	EXPECT_NE(message.find(note, first + 1), std::string::npos);
}

TEST_F(Dialogs, MessageBoxesShowEvenWhenNonInteractive)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	dialogs_show_message(2, "Saved.");
	dialogs_show_message(0, "Failed.");
	ASSERT_EQ(presenter->boxes.size(), 2u);
	EXPECT_EQ(presenter->boxes[0].title, "Information");
	EXPECT_EQ(presenter->boxes[0].type, os::dialogs::BoxType::Information);
	EXPECT_EQ(presenter->boxes[0].message, "Saved.");
	ASSERT_EQ(presenter->boxes[0].buttons.size(), 1u);
	EXPECT_STREQ(presenter->boxes[0].buttons[0].text, "OK");
	EXPECT_EQ(presenter->boxes[1].title, "Error");
}

TEST_F(Dialogs, LuaErrorWithoutFormatUsesTheTopValue)
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	lua_newtable(L);
	dialogs_report_lua_error(L, nullptr);
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].title, "Error!");
	EXPECT_EQ(presenter->clipboard[0].rfind("LUA ERROR: <UNABLE TO CONVERT TO STRING>\n\n" + std::string(66, '-') + "\n\n"
										   "stack traceback:",
				  0),
		0u);
	EXPECT_NE(log.contents().find("Lua Error: LUA ERROR: <UNABLE TO CONVERT TO STRING>"), std::string::npos);
	lua_close(L);
}

TEST_F(Dialogs, LuaErrorShowsTheStackDump)
{
	lua_State* L = luaL_newstate();
	luaL_openlibs(L);
	lua_pushnumber(L, 2.5);
	lua_pushstring(L, "text");
	dialogs_report_lua_error(L, "Script %s failed", "init");
	ASSERT_EQ(presenter->clipboard.size(), 1u);
	EXPECT_NE(presenter->clipboard[0].find("\r\n1: Number [2.500000]\r\n2: String [text]\n"), std::string::npos);
	EXPECT_EQ(presenter->clipboard[0].rfind("Script init failed\n\n", 0), 0u);
	lua_close(L);
}

TEST_F(Dialogs, LuaErrorInDevModeOnlyLogs)
{
	test::ScopedValue<bool> luadev(Cmdline_luadev, true);
	lua_State* L = luaL_newstate();
	dialogs_report_lua_error(L, "quiet %d", 1);
	EXPECT_TRUE(presenter->boxes.empty());
	EXPECT_TRUE(presenter->clipboard.empty());
	EXPECT_NE(log.contents().find("Lua Error: quiet 1\n"), std::string::npos);
	lua_close(L);
}

TEST_F(Dialogs, NonInteractiveLuaErrorThrows)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	lua_State* L = luaL_newstate();
	try {
		dialogs_report_lua_error(L, "broken %s", "hook");
		FAIL() << "no exception";
	} catch (const os::dialogs::LuaErrorException& e) {
		EXPECT_EQ(std::string(e.what()).rfind("broken hook\n", 0), 0u);
	}
	EXPECT_TRUE(presenter->boxes.empty());
	lua_close(L);
}

TEST_F(Dialogs, LuaErrorBoxContinues)
{
	presenter->queueAnswer(CONTINUE_BUTTON);
	lua_State* L = luaL_newstate();
	dialogs_report_lua_error(L, "recoverable");
	ASSERT_EQ(presenter->boxes.size(), 1u);
	EXPECT_EQ(presenter->boxes[0].buttons.size(), 3u);
	lua_close(L);
}

using DialogsDeathTest = Dialogs;

TEST_F(DialogsDeathTest, NonInteractiveFatalErrorEndsAfterItsLines)
{
	test::ScopedValue<bool> noninteractive(Cmdline_noninteractive, true);
	EXPECT_DEATH(dialogs_report_error("a/b.cpp", 5, "gone"), "\nError: gone\nFile: b.cpp\nLine: 5\n");
}

TEST_F(DialogsDeathTest, ClosedFatalErrorBoxEndsTheProgram)
{
	presenter->setDefaultAnswer(test::RecordingPresenter::CLOSED);
	EXPECT_DEATH(dialogs_report_error(LOCATION, "closed"), "Error: closed");
}

TEST_F(DialogsDeathTest, WarningExitEndsTheProgram)
{
	presenter->setDefaultAnswer(2);
	EXPECT_DEATH(dialogs_report_warning(LOCATION, "leave"), "WARNING: \"leave\"");
}

} // namespace
