#pragma once
// Truevision TGA images for the bitmap manager: the header (size and depth) and the pixels of
// uncompressed and run-length encoded true-colour files at the depth the caller asks for.

#include "cfile/cfile.h"

// With img_cfp the header is read from its current position and the file stays open; otherwise
// the file (the name's part before its first '.', plus ".tga") is opened in any path type and
// closed. 0 on success, 1 on failure; every output may be null.
int tga_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
	int* bpp = nullptr);

// Decodes into image_data (width x height x dest_size bytes, zeroed by the caller), rows top to
// bottom; dest_size is 2, 3 or 4 bytes per pixel. 0 on success, 1 on failure.
int tga_read_bitmap(const char* real_filename, ubyte* image_data, int dest_size, int cf_type = CF_TYPE_ANY);
