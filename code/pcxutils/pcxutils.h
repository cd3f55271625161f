#pragma once
// PCX images of one kind: version 5, run-length encoded, one plane of 8-bit palette indices with
// the 256-colour palette at the end of the file. Pure green in the palette is transparent.

#include "cfile/cfile.h"
#include "globalincs/types.h"

// Result codes of both readers.
constexpr int PCX_ERROR_NONE = 0;
constexpr int PCX_ERROR_OPENING = 1;
constexpr int PCX_ERROR_NO_HEADER = 2;
constexpr int PCX_ERROR_WRONG_VERSION = 3;

// With `file` the header is read from its current position and the file stays open; otherwise the
// file (the name's part before its first '.', plus ".pcx") is opened in any path type and closed.
// bpp is always 8; palette, when given, receives the 768 palette bytes (red, green, blue).
int pcx_read_header(const char* filename, CFILE* file = nullptr, int* width = nullptr, int* height = nullptr,
	int* bpp = nullptr, ubyte* palette = nullptr);

// Decodes into dest (width x height x bytes_per_pixel bytes, zeroed by the caller) at 1, 2 or 4
// bytes per pixel. aabitmap: 16-bit output holds the indices; raw_indices: 8-bit output holds them.
int pcx_read_bitmap(const char* filename, ubyte* dest, int bytes_per_pixel, bool aabitmap, bool raw_indices,
	int cf_type = CF_TYPE_ANY);
