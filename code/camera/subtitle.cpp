#include "camera/subtitle.h"

#include "bmpman/bmpman.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/font.h"
#include "mod_table/mod_table.h"
#include "parse/parselo.h"
#include "parse/sexp_text_refs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool empty_text(const char* text)
{
	return text == nullptr || *text == '\0';
}

void copy_name(char (&dest)[32], const char* name)
{
	std::strncpy(dest, name, sizeof(dest) - 1);
	dest[sizeof(dest) - 1] = '\0';
}

// The height a line adds to the text block.
int line_block_height(int line_height, int adjust)
{
	if (adjust == 0) {
		return line_height;
	}
	return Show_subtitle_uses_pixels ? adjust : adjust * line_height / 100;
}

} // namespace

subtitle::subtitle(int x, int y, const char* text, const char* image_name, float in_display_time,
	float in_fade_time, const color* in_text_color, int font, bool center_x, bool center_y, int width,
	int height, bool in_post_shaded, int line_height_adjust, bool adjust_to_resolution)
{
	if (empty_text(text) && empty_text(image_name)) {
		return;
	}

	int screen_w = gr_screen.max_w;
	int screen_h = gr_screen.max_h;
	if (Show_subtitle_base_res[0] >= 1 && Show_subtitle_base_res[1] >= 1) {
		do_screen_scaling = true;
		// The resolution the base is shown at; the base itself unless a second one is set.
		int adjusted_w = Show_subtitle_base_res[0];
		int adjusted_h = Show_subtitle_base_res[1];
		if (Show_subtitle_screen_base_res[0] >= 1 && Show_subtitle_screen_base_res[1] >= 1) {
			adjusted_w = Show_subtitle_screen_base_res[0];
			adjusted_h = Show_subtitle_screen_base_res[1];
		}
		screen_w = adjusted_w;
		screen_h = adjusted_h;
		if (adjust_to_resolution) {
			if (adjusted_w != Show_subtitle_base_res[0]) {
				x = x * adjusted_w / Show_subtitle_base_res[0];
				width = width * adjusted_w / Show_subtitle_base_res[0];
			}
			if (adjusted_h != Show_subtitle_base_res[1]) {
				y = y * adjusted_h / Show_subtitle_base_res[1];
				height = height * adjusted_h / Show_subtitle_base_res[1];
			}
		}
	}

	if (in_text_color != nullptr) {
		text_color = *in_text_color;
	} else {
		gr_init_alpha_color(&text_color, 255, 255, 255, 255, AC_TYPE_BLEND);
	}

	// A font number from mission data that names no font falls back to the current one, so the
	// measurement never selects a missing font.
	text_fontnum = font::FontManager::isFontNumberValid(font) ? font : -1;
	const int previous_font = font::FontManager::getCurrentFontIndex();
	const bool switch_font = text_fontnum >= 0 && text_fontnum != previous_font;
	if (switch_font) {
		font::FontManager::setCurrentFontIndex(text_fontnum);
	}

	if (!empty_text(text)) {
		ZRK_string expanded = text;
		sexp_replace_variable_refs_in_text(expanded);
		sexp_container_replace_refs_in_text(expanded);
		int n_chars[MAX_LINES];
		const char* p_str[MAX_LINES];
		const int lines =
			split_str(expanded.c_str(), width < 1 ? DEFAULT_WIDTH : width, n_chars, p_str, MAX_LINES);
		for (int i = 0; i < lines; ++i) {
			text_lines.emplace_back(p_str[i], static_cast<size_t>(n_chars[i]));
		}
	}

	line_height_modifier = line_height_adjust;
	display_time = std::fabs(in_display_time);
	fade_time = std::fabs(in_fade_time);

	if (!empty_text(image_name)) {
		image_id = bm_load(image_name);
		if (image_id >= 0) {
			copy_name(image_filename, image_name);
		}
	}

	int image_w = 0;
	if (center_x || center_y) {
		int block_w = 0;
		int block_h = 0;
		for (const ZRK_string& line : text_lines) {
			int w = 0;
			int h = 0;
			gr_get_string_size(&w, &h, line.c_str(), 1.0f);
			block_w = std::max(block_w, w);
			block_h += line_block_height(h, line_height_modifier);
		}
		if (image_id >= 0) {
			int bitmap_w = 0;
			int bitmap_h = 0;
			bm_get_info(image_id, &bitmap_w, &bitmap_h);
			image_w = width < 1 ? bitmap_w : width;
			const int image_h = height < 1 ? bitmap_h : height;
			block_w += image_w;
			block_h = std::max(block_h, image_h);
		}
		if (center_x) {
			image_pos[0] = (screen_w - block_w) / 2;
		}
		if (center_y) {
			image_pos[1] = (screen_h - block_h) / 2;
		}
	} else if (image_id >= 0) {
		int bitmap_w = 0;
		bm_get_info(image_id, &bitmap_w, nullptr);
		image_w = width < 1 ? bitmap_w : width;
	}
	if (switch_font) {
		font::FontManager::setCurrentFontIndex(previous_font);
	}

	if (!center_x) {
		image_pos[0] = x < 0 ? screen_w + x : x;
	}
	if (!center_y) {
		image_pos[1] = y < 0 ? screen_h + y : y;
	}

	image_width = width;
	image_height = height;
	text_pos[0] = image_pos[0] + (image_id >= 0 ? image_w : 0);
	text_pos[1] = image_pos[1];
	time_displayed = 0.0f;
	time_displayed_end = display_time + 2.0f * fade_time;
	post_shaded = in_post_shaded;
}

subtitle::subtitle(const subtitle& other)
{
	copy_from(other);
}

subtitle& subtitle::operator=(const subtitle& other)
{
	if (this != &other) {
		release_image();
		copy_from(other);
	}
	return *this;
}

subtitle::~subtitle()
{
	release_image();
}

void subtitle::release_image()
{
	if (image_id >= 0) {
		bm_release(image_id);
	}
	image_id = -1;
}

void subtitle::copy_from(const subtitle& other)
{
	text_lines = other.text_lines;
	text_pos[0] = other.text_pos[0];
	text_pos[1] = other.text_pos[1];
	display_time = other.display_time;
	fade_time = other.fade_time;
	text_color = other.text_color;
	text_fontnum = other.text_fontnum;
	line_height_modifier = other.line_height_modifier;
	std::memcpy(image_filename, other.image_filename, sizeof(image_filename));
	image_id = image_filename[0] != '\0' ? bm_load(image_filename) : -1;
	image_pos[0] = other.image_pos[0];
	image_pos[1] = other.image_pos[1];
	image_width = other.image_width;
	image_height = other.image_height;
	time_displayed = other.time_displayed;
	time_displayed_end = other.time_displayed_end;
	post_shaded = other.post_shaded;
	do_screen_scaling = other.do_screen_scaling;
}
