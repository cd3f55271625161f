#pragma once
// Bitmap fonts: the CFNT file format of the `.kfn` files, the in-memory font record
// built from it, the glyph atlas (every glyph packed into one square 8-bit alpha bitmap) and the
// glyph lookup with kerning.
//
// File (little-endian, no padding): ten int32 header fields (magic, version, char_count, first_char,
// default_spacing, height, kern_pair_count, kern_bytes, char_bytes, pixel_bytes), then the kerning
// block (3-byte pairs), the glyph block (16-byte glyphs) and the pixel block (one 4-bit intensity per
// byte, height rows of byte_width bytes per glyph).

#include "globalincs/types.h"

#include <cstddef>
#include <cstdint>

constexpr int CFNT_HEADER_SIZE = 40;
constexpr int CFNT_CHAR_SIZE = 16;
constexpr int CFNT_KERN_PAIR_SIZE = 3;
constexpr int CFNT_FILE_NAME_SIZE = 32;

#pragma pack(push, 1)
struct cfnt_kern_pair {
	uint8_t first;  // glyph index of the left character
	uint8_t second; // glyph index of the right character
	int8_t offset;  // pixels added to the left glyph's spacing
};

struct cfnt_char {
	int32_t spacing;      // advance in pixels
	int32_t byte_width;   // width in pixels = bytes per pixel row
	int32_t pixel_offset; // start of the glyph's pixels in the pixel block
	int16_t kern_entry;   // first kerning pair of this glyph; negative: none
	int16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(cfnt_kern_pair) == CFNT_KERN_PAIR_SIZE, "a kerning pair is 3 bytes");
static_assert(sizeof(cfnt_char) == CFNT_CHAR_SIZE, "a glyph record is 16 bytes");

// One loaded font file. Owned by the font manager's cache; destroying it frees the arrays but not
// the atlas bitmap.
struct cfnt_font {
	cfnt_font() = default;
	~cfnt_font();
	cfnt_font(const cfnt_font&) = delete;
	cfnt_font& operator=(const cfnt_font&) = delete;

	char file_name[CFNT_FILE_NAME_SIZE] = "";
	int32_t magic = 0;
	int32_t version = 0;
	int32_t char_count = 0;
	int32_t first_char = 0;
	int32_t default_spacing = 0;
	int32_t height = 0;
	int32_t kern_pair_count = 0;
	int32_t kern_bytes = 0;
	int32_t char_bytes = 0;
	int32_t pixel_bytes = 0;
	cfnt_kern_pair* kern_pairs = nullptr;
	cfnt_char* chars = nullptr;
	uint8_t* pixels = nullptr;
	int bitmap = -1;
	int atlas_width = 0;
	int atlas_height = 0;
	uint8_t* atlas_pixels = nullptr;
	int* atlas_u = nullptr;
	int* atlas_v = nullptr;
};

// The side of the square atlas for a pixel block of that size: 64 below 1024 bytes (4 x pixel_bytes
// below 4096), 128, 256, 512, else 1024.
int cfnt_atlas_side(int pixel_bytes);

// Builds a record from the bytes of a whole file: header, blocks and atlas pixels (no bitmap yet).
// Null, with a debug-log line naming the fault, when the file is short or its header does not fit
// its blocks (negative counts or sizes, blocks smaller than their counts need, a glyph whose pixels
// lie outside the pixel block or that is wider than the atlas), or, after the warning "Font %s too
// big!\n", when the glyphs do not fit the atlas.
cfnt_font* cfnt_parse(const char* file_name, const uint8_t* data, size_t size);

// The glyph index of a character (taken as an unsigned byte), -1 outside the font.
int cfnt_glyph_index(const cfnt_font* font, int character);

// The spacing of a glyph followed by the next character, kerning included.
int cfnt_glyph_spacing(const cfnt_font* font, int index, int next_character);

// The glyph index of the character, or -1; width and spacing (with kerning against the next
// character) are written when not null: width 0 and default_spacing for a character without glyph.
int cfnt_get_char_info(const cfnt_font* font, int character, int next_character, int* width, int* spacing);
