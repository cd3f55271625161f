#pragma once
// Fonts as the rest of the program uses them: the font table ("fonts.tbl" and "*-fnt.tbm"), the
// user option "Game.FontScaleFactor", reading a font reference from a table, and the text helpers
// that measure with the current font. Drawing strings comes with the string drawing code.

#include "globalincs/types.h"
#include "graphics/software/FontManager.h"

namespace font {

// Valid special-character indexes are 0 to 248.
constexpr int MAX_SPECIAL_CHAR_IDX = 249;

// Loads all fonts once (the start-up step "Initializing Fonts"): "fonts.tbl" (the built-in copy when
// the game data has none), then every "*-fnt.tbm". Fewer than three fonts is fatal. Makes font 0
// current.
void init();
// Reads one table file and loads its entries.
void parse_font_table(const char* filename);
// The font manager's close (graphics shutdown).
void close();

// The current value of "Game.FontScaleFactor" (0.2 to 4.0, default 1).
float get_font_scale_factor();

// Reads a font given by number or name at the parse cursor: its number, or -1 after a table warning.
int parse_font_reference();

// Special-character lists of the languages: the update rules of the font table, exposed for tests.
// The bitmap rule pads with 176 at position 1, the TrueType rule with entry 0; see font.cpp.
void update_special_char_lists(int font_number, int value, bool truetype);

} // namespace font

// The height of the active font in whole pixels; 16 without a valid font.
int gr_get_font_height();
// The size of the text in the active font at the scale, each rounded up; 16 and 16 without a valid
// font. length -1 measures up to the NUL. Either output may be null.
void gr_get_string_size(int* w, int* h, const char* text, float scale = 1.0f, int length = -1);
// Cuts a writable text to max_length bytes and, when it is wider than max_width, ends it with "..."
// moved left until it fits; returns the width of the result (0 when emptied).
int gr_force_fit_string(char* str, int max_length, int max_width, float scale = 1.0f);

// Formatted drawing with the current font (font_printf.cpp). The format is the caller's own text,
// never one read from data: pass data through "%s". Nothing is drawn without a valid engine font.
// The output is cut to 2047 bytes; drawn with gr_string in GR_RESIZE_NONE, GR_RESIZE_FULL and
// GR_RESIZE_MENU respectively, at scale 1.
void gr_printf_no_resize(int x, int y, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
void gr_printf_full(int x, int y, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
void gr_printf_menu(int x, int y, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
// The whole formatted text (any length) at (x, y) in GR_RESIZE_NONE; returns the y of the next line,
// y + the active font's height (16 and nothing drawn without a valid font).
float gr_printf_line(float x, float y, const char* format, ...) HCO_PRINTF_FORMAT(3, 4);
