#include "graphics/software/cfnt_font.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cstring>

cfnt_font::~cfnt_font()
{
	delete[] kern_pairs;
	delete[] chars;
	delete[] pixels;
	delete[] atlas_pixels;
	delete[] atlas_u;
	delete[] atlas_v;
}

int cfnt_atlas_side(int pixel_bytes)
{
	const int64_t area = static_cast<int64_t>(pixel_bytes) * 4;
	if (area < 4096) {
		return 64;
	}
	if (area < 16384) {
		return 128;
	}
	if (area < 65536) {
		return 256;
	}
	if (area < 262144) {
		return 512;
	}
	return 1024;
}

namespace {

int32_t read_int32(const uint8_t* p)
{
	return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
								(static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

cfnt_font* refuse(cfnt_font* font, const char* file_name, const char* reason)
{
	outwnd_log("Font file \"%s\" refused: %s\n", file_name, reason);
	delete font;
	return nullptr;
}

} // namespace

cfnt_font* cfnt_parse(const char* file_name, const uint8_t* data, size_t size)
{
	auto* font = new cfnt_font();
	bounded_strcpy(LOCATION, font->file_name, file_name);

	if (data == nullptr || size < static_cast<size_t>(CFNT_HEADER_SIZE)) {
		return refuse(font, file_name, "the file is shorter than its header");
	}
	font->magic = read_int32(data + 0);
	font->version = read_int32(data + 4);
	font->char_count = read_int32(data + 8);
	font->first_char = read_int32(data + 12);
	font->default_spacing = read_int32(data + 16);
	font->height = read_int32(data + 20);
	font->kern_pair_count = read_int32(data + 24);
	font->kern_bytes = read_int32(data + 28);
	font->char_bytes = read_int32(data + 32);
	font->pixel_bytes = read_int32(data + 36);

	// The header must describe blocks that exist and hold what the counts say.
	if (font->char_count < 0 || font->kern_pair_count < 0 || font->kern_bytes < 0 || font->char_bytes < 0 ||
		font->pixel_bytes < 0 || font->height < 0) {
		return refuse(font, file_name, "a count or block size is negative");
	}
	if (static_cast<int64_t>(font->char_bytes) < static_cast<int64_t>(CFNT_CHAR_SIZE) * font->char_count) {
		return refuse(font, file_name, "the glyph block is smaller than its glyph count needs");
	}
	if (static_cast<int64_t>(font->kern_bytes) < static_cast<int64_t>(CFNT_KERN_PAIR_SIZE) * font->kern_pair_count) {
		return refuse(font, file_name, "the kerning block is smaller than its pair count needs");
	}
	const uint64_t needed = static_cast<uint64_t>(CFNT_HEADER_SIZE) + static_cast<uint64_t>(font->kern_bytes) +
							static_cast<uint64_t>(font->char_bytes) + static_cast<uint64_t>(font->pixel_bytes);
	if (needed > size) {
		return refuse(font, file_name, "the file is shorter than its blocks");
	}

	const uint8_t* cursor = data + CFNT_HEADER_SIZE;
	if (font->kern_bytes > 0) {
		// Room for whole pairs only; bytes past the last whole pair are read but never looked at.
		const size_t pairs = static_cast<size_t>(font->kern_bytes) / CFNT_KERN_PAIR_SIZE + 1;
		font->kern_pairs = new cfnt_kern_pair[pairs]();
		memcpy(font->kern_pairs, cursor, static_cast<size_t>(font->kern_bytes));
		cursor += font->kern_bytes;
	}
	if (font->char_bytes > 0) {
		const size_t records = static_cast<size_t>(font->char_bytes) / CFNT_CHAR_SIZE + 1;
		font->chars = new cfnt_char[records]();
		memcpy(font->chars, cursor, static_cast<size_t>(font->char_bytes));
		cursor += font->char_bytes;
	}
	if (font->pixel_bytes > 0) {
		font->pixels = new uint8_t[static_cast<size_t>(font->pixel_bytes)];
		memcpy(font->pixels, cursor, static_cast<size_t>(font->pixel_bytes));
	}

	const int side = cfnt_atlas_side(font->pixel_bytes);
	for (int i = 0; i < font->char_count; ++i) {
		const cfnt_char& ch = font->chars[i];
		if (ch.byte_width < 0 || ch.pixel_offset < 0) {
			return refuse(font, file_name, "a glyph has a negative width or pixel offset");
		}
		if (ch.byte_width > side) {
			return refuse(font, file_name, "a glyph is wider than the atlas");
		}
		const int64_t end = static_cast<int64_t>(ch.pixel_offset) + static_cast<int64_t>(font->height) * ch.byte_width;
		if (end > font->pixel_bytes) {
			return refuse(font, file_name, "a glyph's pixels lie outside the pixel block");
		}
	}

	font->atlas_width = side;
	font->atlas_height = side;
	font->atlas_pixels = new uint8_t[static_cast<size_t>(side) * static_cast<size_t>(side)]();
	font->atlas_u = new int[static_cast<size_t>(font->char_count) + 1]();
	font->atlas_v = new int[static_cast<size_t>(font->char_count) + 1]();

	int x = 0;
	int y = 0;
	for (int i = 0; i < font->char_count; ++i) {
		const cfnt_char& ch = font->chars[i];
		if (x + ch.byte_width >= side) {
			x = 0;
			y += font->height + 2;
		}
		if (static_cast<int64_t>(y) + font->height > side) {
			dialogs_report_warning(LOCATION, "Font %s too big!\n", font->file_name);
			delete font;
			return nullptr;
		}
		font->atlas_u[i] = x;
		font->atlas_v[i] = y;
		for (int row = 0; row < font->height; ++row) {
			const uint8_t* src = font->pixels + ch.pixel_offset + static_cast<size_t>(row) * ch.byte_width;
			uint8_t* dst = font->atlas_pixels + static_cast<size_t>(y + row) * side + x;
			for (int col = 0; col < ch.byte_width; ++col) {
				dst[col] = static_cast<uint8_t>(std::min<int>(src[col], 14) * 17);
			}
		}
		x += ch.byte_width + 2;
	}
	return font;
}

int cfnt_glyph_index(const cfnt_font* font, int character)
{
	const int index = static_cast<int>(static_cast<unsigned char>(character)) - font->first_char;
	if (index < 0 || index >= font->char_count) {
		return -1;
	}
	return index;
}

int cfnt_glyph_spacing(const cfnt_font* font, int index, int next_character)
{
	const cfnt_char& ch = font->chars[index];
	int spacing = ch.spacing;
	const int entry = ch.kern_entry;
	if (entry < 0 || entry >= font->kern_pair_count || next_character == 0 || next_character == '\n') {
		return spacing;
	}
	const int next = cfnt_glyph_index(font, next_character);
	if (next < 0) {
		return spacing;
	}
	// The pairs of one glyph follow each other from its entry, ordered by the right glyph.
	int k = entry;
	while (k < font->kern_pair_count && static_cast<int8_t>(font->kern_pairs[k].first) == static_cast<int8_t>(index) &&
		   static_cast<int8_t>(font->kern_pairs[k].second) < static_cast<int8_t>(next)) {
		++k;
	}
	if (k < font->kern_pair_count && static_cast<int8_t>(font->kern_pairs[k].second) == static_cast<int8_t>(next)) {
		spacing += font->kern_pairs[k].offset;
	}
	return spacing;
}

int cfnt_get_char_info(const cfnt_font* font, int character, int next_character, int* width, int* spacing)
{
	const int index = cfnt_glyph_index(font, character);
	if (index < 0) {
		if (width != nullptr) {
			*width = 0;
		}
		if (spacing != nullptr) {
			*spacing = font->default_spacing;
		}
		return -1;
	}
	if (width != nullptr) {
		*width = font->chars[index].byte_width;
	}
	if (spacing != nullptr) {
		*spacing = cfnt_glyph_spacing(font, index, next_character);
	}
	return index;
}
