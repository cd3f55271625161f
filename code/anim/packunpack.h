#pragma once
// ANI animations: the loaded-file record (anim), the decoding and playing instance (anim_instance)
// and the run-length frame encoding, unpacked into a frame buffer of 8, 16, 24 or 32 bits per pixel
// from frame data in memory or streamed from the file through the record's byte cache.

#include "cfile/cfile.h"
#include "globalincs/types.h"
#include "math/vecmat.h"

struct color;

// anim flags.
constexpr int ANF_STREAMED = 2;      // frame data is read from cfile_ptr on demand
constexpr int ANF_TRANSLATED = 4;    // palette_translation is not the identity
constexpr int ANF_ALL_KEYFRAMES = 8; // every frame is a key frame

// Streamed frame data is read through a window of this many bytes.
constexpr int ANI_STREAM_CACHE_SIZE = 4096;

// Packing methods (the first byte of every packed frame).
constexpr int PACKING_METHOD_RLE = 0;
constexpr int PACKING_METHOD_RLE_KEY = 1;
constexpr int PACKING_METHOD_STD_RLE = 2;
constexpr int PACKING_METHOD_STD_RLE_KEY = 3;

// The escape byte of methods 0 and 1, and the index that methods 0 and 2 skip.
constexpr int PACKER_CODE = 0xEE;
constexpr int TRANSPARENT_INDEX = 0xFE;

struct key_frame {
	int frame_num;
	int offset; // from the start of the frame data
};

struct anim {
	anim* next;
	char name[MAX_PATH_LEN];
	ubyte packer_code;
	int width;
	int height;
	int total_frames;
	int instance_count;
	int ref_count;
	float time;
	int num_keys;
	key_frame* keys;
	ubyte palette[768];
	ubyte palette_translation[256];
	ubyte* data;
	CFILE* cfile_ptr;
	int version;
	int fps;
	ubyte xparent_r;
	ubyte xparent_g;
	ubyte xparent_b;
	int flags;
	int file_offset;
	int cache_file_offset;
	ubyte* cache;
	// Bytes of frame data (the header's size, cut to what the file holds); no frame is read
	// beyond them.
	int data_size;
};

struct anim_instance {
	anim_instance* next;
	anim_instance* prev;
	int x;
	int y;
	int base_w;
	int base_h;
	vec3d* world_pos;
	float radius;
	int frame_num;
	int last_frame;
	anim* parent;
	ubyte* data;
	ubyte* frame;
	float time_elapsed;
	int start_at;
	int stop_at;
	int time_based;
	int skip_frames;
	int looped;
	int ping_pong;
	int paused;
	int stop_now;
	int bitmap_id;
	int screen_id;
	color* aa_color;
	int xlate_pal;
	int direction;
	int file_offset;
	int loop_count;
};

// Unpacks one frame of pixel_count pixels from data in memory; returns the address after its last
// item, or null when the method byte is unknown or the frame runs past the parent's frame data.
ubyte* unpack_frame(anim_instance* ai, ubyte* data, ubyte* frame, int pixel_count, const ubyte* translation,
	bool aabitmap, int bpp);
// The same from the streamed file at the instance's file_offset; returns the file position of the
// next frame, or -1 when the frame runs past the parent's frame data.
int unpack_frame_from_file(anim_instance* ai, ubyte* frame, int pixel_count, const ubyte* translation, bool aabitmap,
	int bpp);

// One pixel, or count equal pixels, of the palette index at bpp bits; the bytes written.
int unpack_pixel(anim_instance* ai, ubyte* dest, ubyte index, bool aabitmap, int bpp);
int unpack_pixel_run(anim_instance* ai, ubyte* dest, ubyte index, int count, bool aabitmap, int bpp);

void anim_reset_palette_translation(anim* ptr);
// Packs red, green, blue with the current 16-bit format as an opaque pixel (2 bytes at out).
void anim_pack_16(const ubyte* rgb, ubyte* out);
