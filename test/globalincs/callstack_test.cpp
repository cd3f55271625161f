#include "globalincs/mspdb_callstack.h"

#include "util/test_environment.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

// Functions with external linkage (the program exports its symbols), kept out of line and
// followed by work so that no call becomes a tail call.
namespace callstack_fixture {

int Depth_counter = 0;

__attribute__((noinline)) ZRK_string innermost_frame()
{
	ZRK_string text = callstack_capture_text();
	++Depth_counter;
	return text;
}

__attribute__((noinline)) ZRK_string middle_frame()
{
	ZRK_string text = innermost_frame();
	++Depth_counter;
	return text;
}

__attribute__((noinline)) ZRK_string outer_frame()
{
	ZRK_string text = middle_frame();
	++Depth_counter;
	return text;
}

__attribute__((noinline)) ZRK_string recurse(int depth)
{
	if (depth == 0) {
		return callstack_capture_text();
	}
	ZRK_string text = recurse(depth - 1);
	++Depth_counter;
	return text;
}

} // namespace callstack_fixture

namespace {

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

TEST(Callstack, ListsTheCallersInnermostFirst)
{
	const std::vector<std::string> lines = lines_of(callstack_fixture::outer_frame());
	ASSERT_GE(lines.size(), 3u);

	const std::regex frame("unittests! callstack_fixture::(\\w+)(\\[abi:cxx11\\])?\\(\\) \\+ [0-9]+ bytes");
	std::vector<std::string> names;
	for (const auto& line : lines) {
		std::smatch match;
		if (std::regex_match(line, match, frame)) {
			names.push_back(match[1]);
		}
	}
	EXPECT_EQ(names, (std::vector<std::string>{"innermost_frame", "middle_frame", "outer_frame"}));
}

TEST(Callstack, EveryLineHasModuleAndSymbol)
{
	for (const auto& line : lines_of(callstack_fixture::outer_frame())) {
		EXPECT_NE(line.find("! "), std::string::npos) << line;
	}
}

TEST(Callstack, DeepStacksAreCutAtOneHundredFrames)
{
	EXPECT_EQ(lines_of(callstack_fixture::recurse(150)).size(), static_cast<size_t>(CALLSTACK_MAX_FRAMES));
}

TEST(Callstack, NullHandler)
{
	EXPECT_EQ(callstack_capture(nullptr), CALLSTACK_E_POINTER);
}

TEST(Callstack, WithoutSymbolsTheTextIsEmptyAndLogged)
{
	test::ScopedLog log;
	callstack_shutdown();
	EXPECT_EQ(callstack_capture_text(), "");
	callstack_init();
	EXPECT_NE(log.contents().find("Symbols not initialised\n"), std::string::npos);
}

TEST(Callstack, ModulePartIsTheFileName)
{
	ZRK_DebugCallStack stack;
	stack.addFrame(1, "/usr/lib/libthing.so", "thing()");
	stack.addFrame(2, "C:\\Games\\hc2.exe", "main");
	stack.addFrame(3, nullptr, nullptr);
	EXPECT_EQ(stack.toString(), "libthing.so! thing()\nhc2.exe! main\n! \n");
}

} // namespace
