#pragma once
// JPEG images through libjpeg for the bitmap manager: the header (size and depth) and the pixels,
// always as 24-bit blue, green, red. The decoder state is program-wide: reads must not overlap.

#include "cfile/cfile.h"
#include "globalincs/types.h"

// The module's error code of the last read: 0 none, 1 a read error.
extern int jpg_last_error;

// With img_cfp the header is read from its current position and the file stays open; otherwise
// the file (the name's part before its first '.', plus ".jpg") is opened in any path type and
// closed. bpp: colour components x 8. 0 on success, 1 on failure.
int jpg_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
	int* bpp = nullptr);

// Decodes into image_data, which holds width x height x 3 bytes whatever the header's depth:
// blue, green, red per pixel, rows top to bottom. 0 on success, 1 on failure.
int jpg_read_bitmap(const char* real_filename, ubyte* image_data, int cf_type = CF_TYPE_ANY);
