// The debug console's output buffer: line feeds, wrapping at the last blank, blank-less words,
// tabs, the 80-line limit with the view following the newest line, typed text and the cursor bar.

#include "debugconsole/console.h"

#include "graphics/2d.h"
#include "io/input_fixture.h"
#include "util/recording_renderer.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> output()
{
	return std::vector<std::string>(Dc_output_lines.begin(), Dc_output_lines.end());
}

class ConsoleOutput : public ::testing::Test {
  protected:
	void SetUp() override { dc_output_reset(); }
	void TearDown() override { dc_output_reset(); }
};

TEST_F(ConsoleOutput, LinesWrapAtTheLastBlank)
{
	const std::string letters(75, 'x');
	const struct {
		std::string text;
		std::vector<std::string> lines;
	} cases[] = {
		{"one\ntwo halves\n", {"one", "two halves", ""}},
		// The word that does not fit moves down with the letters after it; the blank stays behind.
		{"one two" + letters, {"one ", "two" + letters}},
		// A line of 79 characters is full: the 80th goes down with its word.
		{std::string(75, 'a') + " bcde", {std::string(75, 'a') + " ", "bcde"}},
		{std::string(74, 'a') + " bcde", {std::string(74, 'a') + " bcde"}},
		// A blank that does not fit ends the line and is dropped.
		{std::string(79, 'c') + " d", {std::string(79, 'c'), "d"}},
		// A word without any blank breaks at the character that does not fit, every 79 characters,
		// and never leaves empty lines behind.
		{std::string(200, 'z'), {std::string(79, 'z'), std::string(79, 'z'), std::string(42, 'z')}},
		{"ab " + std::string(160, 'q'), {"ab ", std::string(79, 'q'), std::string(79, 'q'), "qq"}},
	};
	for (const auto& c : cases) {
		dc_output_reset();
		dc_print("%s", c.text.c_str());
		EXPECT_EQ(output(), c.lines) << c.text;
	}
}

TEST_F(ConsoleOutput, TabsReachTheNextMultipleOfFour)
{
	const struct {
		const char* text;
		const char* line;
	} cases[] = {
		{"\tx", "    x"},
		{"abcde\tx", "abcde   x"},
		{"abcdefgh\tx", "abcdefgh    x"},
		{"a\t\tb", "a       b"},
	};
	for (const auto& c : cases) {
		dc_output_reset();
		dc_print("%s", c.text);
		EXPECT_EQ(output(), (std::vector<std::string>{c.line})) << c.text;
	}
}

TEST_F(ConsoleOutput, TheBufferKeeps80LinesAndTheViewFollowsTheNewest)
{
	for (int i = 1; i <= 81; ++i) {
		dc_print(i < 81 ? "%d\n" : "%d", i);
	}
	ASSERT_EQ(Dc_output_lines.size(), 80u);
	EXPECT_EQ(Dc_output_lines.front(), "2");
	EXPECT_EQ(Dc_output_lines.back(), "81");
	EXPECT_EQ(Dc_scroll_y, 55);
	EXPECT_EQ(Dc_lines_added, 80u);
	EXPECT_EQ(Dc_output_lines[static_cast<size_t>(Dc_scroll_y)], "57");
	EXPECT_EQ(Dc_output_lines[static_cast<size_t>(Dc_scroll_y + Dc_visible_rows - 1)], "81");

	// Until the buffer holds more lines than the view, the view stays at the top.
	dc_output_reset();
	for (int i = 0; i < 24; ++i) {
		dc_print("line\n");
	}
	EXPECT_EQ(Dc_scroll_y, 0);
	dc_print("line\n");
	EXPECT_EQ(Dc_scroll_y, 1);
}

TEST_F(ConsoleOutput, WrappingMeasuresThePixelWidth)
{
	// Without a font every text measures 16 pixels: a screen narrower than that cannot take a
	// second character, so each character stands on a line of its own.
	const int saved_w = gr_screen.max_w;
	const int saved_clip = gr_screen.clip_width;
	gr_screen.max_w = 10;
	gr_screen.clip_width = 10;
	dc_print("abc");
	gr_screen.max_w = saved_w;
	gr_screen.clip_width = saved_clip;
	EXPECT_EQ(output(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ConsoleOutput, TypedTextStopsAtControlAndHighCharacters)
{
	const struct {
		const char* typed;
		const char* line;
	} cases[] = {
		{"help me", "help me"},
		{"ab\x01" "cd", "ab"},
		{"\x01" "x", ""},
		{"caf\xc3\xa9", "caf"},
	};
	for (const auto& c : cases) {
		Dc_input_line.clear();
		SDL_Event event{};
		event.type = SDL_EVENT_TEXT_INPUT;
		std::strncpy(event.text.text, c.typed, sizeof(event.text.text) - 1);
		EXPECT_TRUE(dc_add_typed_text(event));
		EXPECT_EQ(Dc_input_line, c.line) << c.typed;
	}

	// The line holds at most 512 characters.
	Dc_input_line.assign(510, 'k');
	SDL_Event event{};
	event.type = SDL_EVENT_TEXT_INPUT;
	std::strncpy(event.text.text, "abcd", sizeof(event.text.text) - 1);
	dc_add_typed_text(event);
	EXPECT_EQ(Dc_input_line, std::string(510, 'k') + "ab");
}

TEST_F(ConsoleOutput, DrawingClampsTheViewToTheBuffer)
{
	test::ScopedRecordingRenderer renderer;
	for (int i = 0; i < 30; ++i) {
		dc_print("%d\n", i);
	}
	Dc_scroll_y = 50;
	dc_draw_lines();
	EXPECT_EQ(Dc_scroll_y, 31 - Dc_visible_rows);

	dc_output_reset();
	Dc_scroll_y = 3;
	dc_draw_lines();
	EXPECT_EQ(Dc_scroll_y, 0);

	// The whole console: clear, then the frame ends.
	renderer->calls.clear();
	dc_draw_console();
	ASSERT_FALSE(renderer->calls.empty());
	EXPECT_EQ(renderer->calls.front().name, "clear");
}

TEST_F(ConsoleOutput, TheCursorBarBlinksInThirdsOfASecond)
{
	test::FakeClock clock;
	test::ScopedRecordingRenderer renderer;
	const struct {
		uint64_t ms;
		bool shown;
	} steps[] = {{0, false}, {340, true}, {330, false}, {340, true}};
	for (const auto& step : steps) {
		clock.advance_ms(step.ms);
		EXPECT_EQ(dc_input_cursor_visible(), step.shown) << step.ms;
		dc_draw_input_cursor("typed", 40);
	}
}

} // namespace
