// The debug console's output: the scrolling text buffer that dc_print fills, its wrapping by
// characters and by pixels, the paging prompt, and the drawing of the buffer over the screen.

#include "debugconsole/console.h"

#include "graphics/2d.h"
#include "graphics/shapes.h"
#include "graphics/software/FontManager.h"
#include "io/key.h"
#include "io/timer.h"
#include "osapi/osapi.h"
#include "parse/parselo.h"

#include <cmath>
#include <cstdarg>

ZRK_deque<ZRK_string> Dc_output_lines{ZRK_string()};
unsigned Dc_lines_added = 0;
int Dc_scroll_y = 0;
ZRK_string Dc_input_line;
int Dc_font = -1;
int Dc_font_height = 16;
ZRK_string Dc_title;
color Dc_title_color;
color Dc_text_color;

namespace {

bool Console_open = false;

// Length of the current line right after its last space or tab; 0 when it has none yet.
size_t Last_white = 0;

// Width of a text in the console font; 16 for any text without a font, as the font layer measures.
int measure_width(const ZRK_string& text)
{
	const font::HCFont* console_font = font::FontManager::getFont(Dc_font);
	if (console_font == nullptr) {
		return 16;
	}
	float width = 0.0f;
	console_font->measureString(text.c_str(), static_cast<int>(text.size()), font::MEASURE_NO_RESIZE, &width, nullptr);
	return static_cast<int>(std::ceil(width));
}

// Whether a text of that pixel width fits a screen of the given width. Without a screen (before
// graphics start, or in tests) there is nothing to fit and only the character limit applies.
bool fits(int width, int screen_width)
{
	return screen_width <= 0 || width <= screen_width;
}

ZRK_string& current_line()
{
	if (Dc_output_lines.empty()) {
		Dc_output_lines.emplace_back();
	}
	return Dc_output_lines.back();
}

// Ends the current line and starts an empty one; the view follows the newest line.
void new_line(bool truncate)
{
	ZRK_string& line = current_line();
	if (truncate && line.size() > static_cast<size_t>(Dc_line_width)) {
		line.resize(static_cast<size_t>(Dc_line_width));
	}
	Dc_output_lines.emplace_back();
	if (Dc_output_lines.size() > static_cast<size_t>(Dc_visible_rows) && Dc_scroll_y < Dc_buffer_rows - Dc_visible_rows) {
		++Dc_scroll_y;
	}
	while (Dc_output_lines.size() > static_cast<size_t>(Dc_buffer_rows)) {
		Dc_output_lines.pop_front();
	}
	Last_white = 0;
	++Dc_lines_added;
}

void put_blank(char c)
{
	ZRK_string formed = current_line();
	if (c == '\t') {
		formed.append(4 - formed.size() % 4, ' ');
	} else {
		formed += ' ';
	}
	if (formed.size() < static_cast<size_t>(Dc_line_width) && fits(measure_width(formed), gr_screen.clip_width)) {
		current_line() = formed;
		Last_white = formed.size();
	} else {
		// The blank that did not fit is dropped with the line break.
		new_line(true);
	}
}

void put_visible(char c)
{
	ZRK_string formed = current_line();
	formed += c;
	if (formed.size() < static_cast<size_t>(Dc_line_width) && fits(measure_width(formed), gr_screen.max_w)) {
		current_line() += c;
		return;
	}
	if (Last_white == 0) {
		// A line without a blank cannot give a word to the next line: moving all of it down would
		// leave an empty line behind at every further character. It breaks before the character
		// that did not fit; a character too wide for an empty line stays on it.
		if (!current_line().empty()) {
			new_line(true);
		}
		current_line() += c;
		return;
	}
	// The word after the last blank moves to the new line, and the character follows it there.
	ZRK_string& line = current_line();
	const size_t cut = Last_white < line.size() ? Last_white : line.size();
	ZRK_string word = line.substr(cut);
	line.resize(cut);
	new_line(false);
	current_line() = word + c;
}

} // namespace

void dc_put_char(char c)
{
	switch (c) {
	case ' ':
	case '\t':
		put_blank(c);
		break;
	case '\n':
		new_line(true);
		break;
	default:
		put_visible(c);
		break;
	}
}

void dc_print(const char* format, ...)
{
	if (format == nullptr) {
		return;
	}
	va_list args;
	va_start(args, format);
	ZRK_string text;
	vsprintf(text, format, args);
	va_end(args);
	for (const char c : text) {
		dc_put_char(c);
	}
}

bool dc_add_typed_text(const SDL_Event& event)
{
	for (const char* p = event.text.text; p < event.text.text + sizeof(event.text.text); ++p) {
		const auto byte = static_cast<unsigned char>(*p);
		if (byte < 32 || byte >= 128) {
			break;
		}
		if (Dc_input_line.size() < DC_MAX_INPUT) {
			Dc_input_line += *p;
		}
	}
	return true;
}

void dc_draw_text(int x, int y, const char* text)
{
	gr_string(static_cast<float>(x), static_cast<float>(y), text, GR_RESIZE_NONE);
}

void dc_draw_lines()
{
	const int count = static_cast<int>(Dc_output_lines.size());
	if (count >= Dc_visible_rows) {
		if (Dc_scroll_y > count - Dc_visible_rows) {
			Dc_scroll_y = count - Dc_visible_rows;
		}
	} else {
		Dc_scroll_y = 0;
	}
	for (int i = 0; i < Dc_visible_rows; ++i) {
		const int index = Dc_scroll_y + i;
		if (index < 0 || index >= count) {
			continue;
		}
		dc_draw_text(gr_screen.offset_x, (i + 1) * Dc_font_height + gr_screen.offset_y,
			Dc_output_lines[static_cast<size_t>(index)].c_str());
	}
}

void dc_draw_console()
{
	gr_clear();
	if (font::FontManager::isFontNumberValid(Dc_font)) {
		font::FontManager::setCurrentFontIndex(Dc_font);
	}
	if (Dc_title_color.magic == COLOR_MAGIC) {
		gr_set_color_record(&Dc_title_color);
	}
	const int title_width = measure_width(Dc_title);
	dc_draw_text((gr_screen.max_w - title_width) / 2, 3, Dc_title.c_str());
	if (Dc_text_color.magic == COLOR_MAGIC) {
		gr_set_color_record(&Dc_text_color);
	}
	dc_draw_lines();
	gr_flip();
}

bool dc_input_cursor_visible()
{
	// A third of a second in 16.16 fixed point.
	constexpr uint32_t THIRD_SECOND = 65536 / 3;
	return ((timer_ui_now_fixed() / THIRD_SECOND) & 1u) != 0;
}

void dc_draw_input_cursor(const char* text, int y)
{
	if (!dc_input_cursor_visible()) {
		return;
	}
	int width = 16;
	int height = 16;
	const font::HCFont* console_font = font::FontManager::getFont(Dc_font);
	if (console_font != nullptr) {
		float w = 0.0f;
		float h = 0.0f;
		console_font->measureString(text != nullptr ? text : "", -1, font::MEASURE_NO_RESIZE, &w, &h);
		width = static_cast<int>(std::ceil(w));
		height = static_cast<int>(std::ceil(h));
	}
	const int font_height = console_font != nullptr ? static_cast<int>(console_font->getHeight()) : 16;
	gr_rect(gr_screen.offset_x + width + 1, gr_screen.offset_y + y + height + 1, 2, font_height, GR_RESIZE_NONE);
}

bool dc_wait_more()
{
	dc_print("More to follow. Press any key to continue. ESC halts output...");
	for (;;) {
		// Without the keyboard no key can ever come: the output goes on, as after a key, rather
		// than wait forever.
		if (!key_inited()) {
			dc_print("\n");
			return false;
		}
		os_event_pump();
		dc_draw_console();
		const int key = key_read_queue();
		switch (key) {
		case 0:
		case KEY_LEFT:
		case KEY_RIGHT:
			break;
		case KEY_PAGEUP:
			if (Dc_scroll_y > 1) {
				--Dc_scroll_y;
			}
			break;
		case KEY_PAGEDOWN:
			if (Dc_scroll_y < Dc_buffer_rows) {
				++Dc_scroll_y;
			}
			break;
		case KEY_ESC:
			return true;
		default:
			dc_print("\n");
			return false;
		}
	}
}

void dc_output_reset()
{
	Dc_output_lines.assign(1, ZRK_string());
	Dc_lines_added = 0;
	Dc_scroll_y = 0;
	Dc_input_line.clear();
	Last_white = 0;
}

bool dc_console_open()
{
	return Console_open;
}

void dc_set_console_open(bool open)
{
	Console_open = open;
}
