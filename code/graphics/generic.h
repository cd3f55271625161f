#pragma once
// Generic animations: a named image sequence (an EFF frame list, an ANI animation or an animated
// PNG) played by elapsed time, either loaded whole into consecutive bitmap slots or streamed into
// one bitmap whose pixels are replaced when the frame changes. The same record backs the HUD's
// talking heads, menu animations and the scripts' streaming animations. A generic bitmap is the
// still-image counterpart: a name and one bitmap handle.

#include "globalincs/types.h"

struct anim;
struct anim_instance;
namespace apng {
class ApngDecoder;
}

// A file name in these records: 31 characters and the terminator.
constexpr int GENERIC_NAME_LENGTH = 32;

// generic_anim::play_flags.
constexpr ubyte GENERIC_ANIM_REVERSE = 1; // plays backwards
constexpr ubyte GENERIC_ANIM_NO_LOOP = 2; // plays once and holds the last frame
constexpr ubyte GENERIC_ANIM_PAUSED = 4;

struct generic_anim {
	// Without extension; streaming appends the extension it found.
	char filename[GENERIC_NAME_LENGTH] = "";
	// Frame 0 when loaded whole; -1 none.
	int first_frame_handle = -1;
	// 0 while nothing is loaded.
	int frame_count = 0;
	// The frame looping returns to after the first run (0 none), and its ANI data offset.
	int loop_start_frame = 0;
	int loop_start_offset = 0;
	int current_frame_index = 0;
	// The frame last loaded or drawn; -1 none.
	int shown_frame_index = -1;
	ubyte play_flags = 0;
	// Set once the end was reached.
	bool first_run_done = false;
	// Seconds.
	float duration = 0.0f;
	float elapsed = 0.0f;
	// What streaming reads from, by source_type.
	union {
		anim* ani;
		// EFF: the slot each frame file is loaded into before it is copied to the stream bitmap.
		int eff_bitmap;
		apng::ApngDecoder* png;
	} source{};
	union {
		anim_instance* ani_instance;
		// Animated PNG: when the current frame started, seconds.
		float frame_start_time;
	} decoder_state{};
	// ANI pixels: 2 gives 16-bit frames, anything else 32-bit.
	int ani_depth_kind = 0;
	// The BM_TYPE of the source (EFF, ANI or PNG); 0 before loading.
	int source_type = 0;
	bool streamed = false;
	// The frame buffer of ANI and PNG streaming, which the stream bitmap shows.
	ubyte* frame_pixels = nullptr;
	int frame_height = 0;
	int frame_width = 0;
	// -1 none.
	int stream_bitmap = -1;
	// Drawn as an 8-bit alpha bitmap in the current colour (the HUD's way).
	bool grayscale = false;
};

// A still image named in a table.
struct generic_bitmap {
	char filename[GENERIC_NAME_LENGTH] = "";
	// -1 while not loaded.
	int bitmap_id = -1;
};

// Optional drawing information for generic_anim_draw: a texture rectangle (u0, v0)-(u1, v1)
// stretched over w x h in the resize mode, at the alpha; nothing is drawn unless draw is set.
struct generic_extras {
	int w = 0;
	int h = 0;
	float u0 = 0.0f;
	float v0 = 0.0f;
	float u1 = 1.0f;
	float v1 = 1.0f;
	float alpha = 1.0f;
	bool draw = false;
	int resize_mode = 0;
};

// The empty record (nothing loaded, no name).
void generic_anim_clear(generic_anim* ga);
// The empty record named: a name of 32 characters or more is the fatal bounded-copy error.
void generic_anim_init_with_name(generic_anim* ga, const char* name);
// The empty record named by the first 31 characters of the text.
void generic_anim_init_from_string(generic_anim* ga, const ZRK_string& text);
// The empty record, named when a name is given (as generic_anim_init_with_name).
void generic_anim_init(generic_anim* ga, const char* filename = nullptr);
// The name cut to 31 characters (empty for none) and no bitmap.
void generic_bitmap_init(generic_bitmap* gb, const char* filename = nullptr);

// Whether an animation (.eff, .ani, .png) or a still image (.dds .tga .png .jpg .pcx .ktx) of the
// name exists in any path type; false for no name.
bool generic_anim_file_exists(const char* filename);
bool generic_bitmap_file_exists(const char* filename);

// Loads the whole animation into consecutive slots: 0, or -1 (also for the names "none" and
// "<none>" and an empty name).
int generic_anim_load(generic_anim* ga);
// Loads the still image: 0, or -1.
int generic_bitmap_load(generic_bitmap* gb);
// Opens the animation for streaming, with the animated-PNG reader's frame cache when asked: 0, or
// -1 when it cannot be found or read.
int generic_anim_start_streaming(generic_anim* ga, bool cache = false);
// Names the record and starts streaming; on the high-resolution screen the "2_" art is tried first.
int generic_anim_open(generic_anim* ga, const char* anim_filename, bool try_hires);

// Advances the time by frame_time seconds and selects the frame, without drawing.
void generic_anim_advance(generic_anim* ga, float frame_time);
// Advances, selects and (streaming) loads the frame, and makes it the screen's current bitmap at
// the alpha. Animated PNGs go to generic_anim_render_apng.
void generic_anim_render(generic_anim* ga, float frame_time, float alpha = 1.0f);
void generic_anim_render_apng(generic_anim* ga, float frame_time, float alpha = 1.0f);
// Advances, selects and draws the frame at (x, y) in menu or full-screen coordinates.
void generic_anim_draw(generic_anim* ga, float frame_time, int x, int y, bool menu = false,
	const generic_extras* extras = nullptr, float scale = 1.0f);

// Releases everything and returns to the empty record (keeping nothing of the name).
void generic_anim_unload(generic_anim* ga);
