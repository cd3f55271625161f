// Formatted text drawn with the current font: the fixed-buffer family for the HUD and menus, and the
// line helper of statistics overlays.

#include "graphics/2d.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"

#include <cstdarg>
#include <cstdio>

namespace {

// One buffer serves every call; longer output is cut and the last byte is always the NUL.
constexpr int PRINTF_BUFFER_SIZE = 2048;
char Printf_buffer[PRINTF_BUFFER_SIZE];

void printf_draw(int x, int y, int resize_mode, const char* format, va_list args) HCO_PRINTF_FORMAT(4, 0);

void printf_draw(int x, int y, int resize_mode, const char* format, va_list args)
{
	if (!font::FontManager::isCurrentFontValid()) {
		return;
	}
	vsnprintf(Printf_buffer, sizeof(Printf_buffer), format, args);
	Printf_buffer[PRINTF_BUFFER_SIZE - 1] = '\0';
	gr_string(static_cast<float>(x), static_cast<float>(y), Printf_buffer, resize_mode, 1.0f, PRINTF_BUFFER_SIZE - 1);
}

} // namespace

void gr_printf_no_resize(int x, int y, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	printf_draw(x, y, GR_RESIZE_NONE, format, args);
	va_end(args);
}

void gr_printf_full(int x, int y, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	printf_draw(x, y, GR_RESIZE_FULL, format, args);
	va_end(args);
}

void gr_printf_menu(int x, int y, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	printf_draw(x, y, GR_RESIZE_MENU, format, args);
	va_end(args);
}

float gr_printf_line(float x, float y, const char* format, ...)
{
	const font::HCFont* current = font::FontManager::getCurrentFont();
	// Without a font there is nothing to draw with; the next line still moves down by the height
	// that text helpers assume then.
	if (current == nullptr) {
		return y + static_cast<float>(gr_get_font_height());
	}

	va_list args;
	va_start(args, format);
	va_list copy;
	va_copy(copy, args);
	const int needed = vsnprintf(nullptr, 0, format, copy);
	va_end(copy);
	ZRK_string text;
	if (needed > 0) {
		text.resize(static_cast<size_t>(needed));
		vsnprintf(&text[0], static_cast<size_t>(needed) + 1, format, args);
	}
	va_end(args);

	gr_string(x, y, text.c_str(), GR_RESIZE_NONE, 1.0f, static_cast<int>(text.size()));
	return y + current->getHeight();
}
