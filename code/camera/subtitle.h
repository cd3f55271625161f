#pragma once
// Cutscene subtitles: a block of text and/or an image shown for a while with a fade in and out.
// The text is expanded, wrapped and laid out with the image in screen pixels once, when the
// subtitle is made; the mission-logic operators keep and draw them.

#include "globalincs/types.h"
#include "graphics/2d.h"

class subtitle {
  public:
	// At most this many wrapped lines are kept.
	static constexpr int MAX_LINES = 64;
	// Wrapping width in pixels when none is given.
	static constexpr int DEFAULT_WIDTH = 200;

	// An empty subtitle: no lines, times -1.
	subtitle() = default;
	// Negative x or y count from the right or bottom edge unless centred; width and height of 0 or
	// less keep the text's default wrap and the image's own size. With both text and image empty
	// the subtitle is empty.
	subtitle(int x, int y, const char* text, const char* image_name, float display_time, float fade_time,
		const color* text_color, int font, bool center_x, bool center_y, int width, int height,
		bool post_shaded, int line_height_adjust, bool adjust_to_resolution);
	// A copy loads the image again so that each subtitle releases its own load.
	subtitle(const subtitle& other);
	subtitle& operator=(const subtitle& other);
	~subtitle();

	ZRK_vector<ZRK_string> text_lines;
	int text_pos[2] = {0, 0};
	float display_time = -1.0f;
	float fade_time = -1.0f;
	color text_color{};
	// -1: the current font.
	int text_fontnum = -1;
	// 0 = the font's own line height; pixels or a percentage of it per the game settings.
	int line_height_modifier = 0;
	char image_filename[32] = "";
	int image_id = -1;
	int image_pos[2] = {0, 0};
	int image_width = 0;
	int image_height = 0;
	// Advanced by the drawing code; -1 in an empty subtitle.
	float time_displayed = -1.0f;
	float time_displayed_end = -1.0f;
	bool post_shaded = false;
	bool do_screen_scaling = false;

  private:
	void release_image();
	void copy_from(const subtitle& other);
};
