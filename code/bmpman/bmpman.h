#pragma once
// The bitmap manager: every image the engine uses is known by an integer handle. So far the least
// of it: loading an image by name finds its file and gives it a handle, reused when the same name
// is loaded again; the image readers and the slot records come with the bitmap manager itself.

#include "globalincs/types.h"

// Slots per block; a handle is block * BM_BLOCK_SIZE + slot.
constexpr int BM_BLOCK_SIZE = 4096;

// The handle of the still image of that name (without extension) in the path type, or of any path
// type; negative when no image file of that name exists.
int bm_load(const char* name, int path_type);

// The name the handle was loaded under; null for a handle that names nothing.
const char* bm_get_filename(int handle);

// Forgets every image.
void bm_reset();
