#pragma once
// The bitmap manager: every image the engine uses is known by an integer handle. So far the least
// of it: loading an image or animation by name finds its file and gives it a handle, reused when
// the same name is loaded again. No file is read: there are no pixels and every bitmap has one
// frame; the image readers and the slot records come with the bitmap manager itself.

#include "globalincs/types.h"

struct SDL_Surface;

// Slots per block; a handle is block * BM_BLOCK_SIZE + slot.
constexpr int BM_BLOCK_SIZE = 4096;

// The handle of the still image of that name (without extension) in the path type, or of any path
// type; negative when no image file of that name exists.
int bm_load(const char* name, int path_type);

// The name the handle was loaded under; null for a handle that names nothing.
const char* bm_get_filename(int handle);

// Forgets every image.
void bm_reset();

// The handle of the first frame of the animation (or still image) of that name, in any path type;
// its frames have the following handles. Negative when no such file exists. The frame count, rate
// and key frame are stored where given.
int bm_load_animation(const char* name, int* nframes = nullptr, int* fps = nullptr, int* keyframe = nullptr);

// Whether the handle names a loaded bitmap.
bool bm_is_valid(int handle);

// The handle when it names a loaded bitmap, else -1; the given outputs receive its size in pixels
// (0 while nothing is read), flags, frame count and frame rate.
int bm_get_info(int handle, int* w = nullptr, int* h = nullptr, ubyte* flags = nullptr, int* nframes = nullptr,
	int* fps = nullptr);

// A new ARGB8888 surface with the bitmap's pixels, owned by the caller; null when it cannot be
// made (always, until images are read).
SDL_Surface* bm_to_sdl_surface(int handle);

// Gives up one use of the bitmap; false for a handle that names nothing. With no pixels held
// nothing is freed, and the handle stays valid.
bool bm_release(int handle);

// Bytes of pixel memory held by locked bitmaps (the memory statistics show it).
size_t bm_locked_memory_total();
