#pragma once
// Animations and bitmaps named in tables and played by the generic animation player: the records
// the tables fill in (names), which the player loads and steps later.

#include "globalincs/types.h"

// A file name in these records: 31 characters and the terminator.
constexpr int GENERIC_NAME_LENGTH = 32;

struct generic_anim {
	char filename[GENERIC_NAME_LENGTH] = "";
	// Bitmap handle of the first frame; -1 while not loaded.
	int first_frame = -1;
	int num_frames = 0;
	int keyframe = 0;
	int keyoffset = 0;
	int current_frame = 0;
	int previous_frame = 0;
	float total_time = 0.0f;
	float anim_time = 0.0f;
	int direction = 0;
	int width = 0;
	int height = 0;
	int bitmap_id = -1;
	ubyte type = 0;
	// Set while the frames are streamed from the file rather than held in memory.
	ubyte streaming = 0;
	int use_hud_color = 0;
};

// A still image named in a table.
struct generic_bitmap {
	char filename[GENERIC_NAME_LENGTH] = "";
	// -1 while not loaded.
	int bitmap_id = -1;
};

// Empties the record and, when a name is given, sets it (cut to 31 characters).
void generic_anim_init(generic_anim* ga, const char* filename = nullptr);
void generic_bitmap_init(generic_bitmap* gb, const char* filename = nullptr);
