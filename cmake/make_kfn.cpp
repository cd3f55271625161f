// Build-time tool: writes a bitmap font in the engine's CFNT format (`.kfn`) from a TrueType font, so that the built-in default fonts are made here from a
// packaged free font rather than copied from anywhere.
//
//   make_kfn <font.ttf> <out.kfn> <pixel height>
//
// The font covers the byte codes 32 to 255: 32-126 are ASCII, 127-159 a set of symbols (arrows,
// shapes, marks) that stand in for the game's special characters, 160-255 Latin-1. Each glyph is
// rasterised at the pixel height (ascender to descender), its intensities reduced to 0..15, its cell
// starting at the pen position; kerning pairs come from the font's kerning for the ASCII glyphs.

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int FIRST_CHAR = 32;
constexpr int LAST_CHAR = 255;

// Code points drawn for the byte codes 127 to 159.
const int SYMBOLS[33] = {0x2190, 0x2191, 0x2192, 0x2193, 0x2194, 0x2195, 0x25A0, 0x25A1, 0x25B2, 0x25B6, 0x25BC,
	0x25C0, 0x25CF, 0x25CB, 0x25C6, 0x25C7, 0x2605, 0x2606, 0x2713, 0x2717, 0x2022, 0x2026, 0x2020, 0x2021, 0x2030,
	0x20AC, 0x2122, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265, 0x03A9};

int code_point(int byte)
{
	if (byte >= 127 && byte <= 159) {
		return SYMBOLS[byte - 127];
	}
	return byte;
}

void put32(std::vector<uint8_t>& out, int32_t value)
{
	const auto v = static_cast<uint32_t>(value);
	out.push_back(static_cast<uint8_t>(v & 0xFF));
	out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
	out.push_back(static_cast<uint8_t>((v >> 16) & 0xFF));
	out.push_back(static_cast<uint8_t>((v >> 24) & 0xFF));
}

void put16(std::vector<uint8_t>& out, int16_t value)
{
	const auto v = static_cast<uint16_t>(value);
	out.push_back(static_cast<uint8_t>(v & 0xFF));
	out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

std::vector<uint8_t> read_file(const char* path)
{
	std::vector<uint8_t> bytes;
	FILE* file = fopen(path, "rb");
	if (file == nullptr) {
		return bytes;
	}
	uint8_t buffer[65536];
	size_t n = 0;
	while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0) {
		bytes.insert(bytes.end(), buffer, buffer + n);
	}
	fclose(file);
	return bytes;
}

struct Glyph {
	int spacing = 0;
	int width = 0;
	std::vector<uint8_t> pixels; // height rows of width bytes, 0..15
};

} // namespace

int main(int argc, char* argv[])
{
	if (argc != 4) {
		fprintf(stderr, "usage: make_kfn <font.ttf> <out.kfn> <pixel height>\n");
		return 2;
	}
	const std::vector<uint8_t> ttf = read_file(argv[1]);
	stbtt_fontinfo info;
	if (ttf.empty() || stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
		fprintf(stderr, "make_kfn: cannot read the font %s\n", argv[1]);
		return 1;
	}
	const float pixel_height = static_cast<float>(atof(argv[3]));
	if (pixel_height < 4.0f || pixel_height > 64.0f) {
		fprintf(stderr, "make_kfn: pixel height %s out of range (4 to 64)\n", argv[3]);
		return 2;
	}

	const float scale = stbtt_ScaleForPixelHeight(&info, pixel_height);
	int ascent = 0;
	int descent = 0;
	int gap = 0;
	stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
	const int baseline = static_cast<int>(std::lround(static_cast<float>(ascent) * scale));
	const int height = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale));

	const int count = LAST_CHAR - FIRST_CHAR + 1;
	std::vector<Glyph> glyphs(static_cast<size_t>(count));
	for (int i = 0; i < count; ++i) {
		const int cp = code_point(FIRST_CHAR + i);
		Glyph& g = glyphs[static_cast<size_t>(i)];
		if (stbtt_FindGlyphIndex(&info, cp) == 0) {
			fprintf(stderr, "make_kfn: %s has no glyph for U+%04X\n", argv[1], static_cast<unsigned>(cp));
		}
		int advance = 0;
		int bearing = 0;
		stbtt_GetCodepointHMetrics(&info, cp, &advance, &bearing);
		g.spacing = std::max(1, static_cast<int>(std::lround(static_cast<float>(advance) * scale)));
		int x0 = 0;
		int y0 = 0;
		int x1 = 0;
		int y1 = 0;
		stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
		g.width = std::max(1, x1);
		g.pixels.assign(static_cast<size_t>(g.width) * static_cast<size_t>(height), 0);
		const int bw = x1 - x0;
		const int bh = y1 - y0;
		if (bw <= 0 || bh <= 0) {
			continue;
		}
		std::vector<uint8_t> ink(static_cast<size_t>(bw) * static_cast<size_t>(bh), 0);
		stbtt_MakeCodepointBitmap(&info, ink.data(), bw, bh, bw, scale, scale, cp);
		for (int row = 0; row < bh; ++row) {
			const int y = baseline + y0 + row;
			if (y < 0 || y >= height) {
				continue;
			}
			for (int col = 0; col < bw; ++col) {
				const int x = x0 + col;
				if (x < 0 || x >= g.width) {
					continue;
				}
				const int value = ink[static_cast<size_t>(row) * bw + col];
				g.pixels[static_cast<size_t>(y) * g.width + x] = static_cast<uint8_t>((value * 15 + 127) / 255);
			}
		}
	}

	// Kerning between the ASCII glyphs, ordered by left glyph, then right glyph.
	struct Pair {
		int first;
		int second;
		int offset;
	};
	std::vector<Pair> pairs;
	std::vector<int16_t> kern_entry(static_cast<size_t>(count), -1);
	const int ascii = 127 - FIRST_CHAR;
	for (int i = 0; i < ascii; ++i) {
		for (int j = 0; j < ascii; ++j) {
			const int kern = stbtt_GetCodepointKernAdvance(&info, FIRST_CHAR + i, FIRST_CHAR + j);
			const int offset = static_cast<int>(std::lround(static_cast<float>(kern) * scale));
			if (offset == 0 || offset < -128 || offset > 127) {
				continue;
			}
			if (kern_entry[static_cast<size_t>(i)] < 0) {
				kern_entry[static_cast<size_t>(i)] = static_cast<int16_t>(pairs.size());
			}
			pairs.push_back(Pair{i, j, offset});
		}
	}

	std::vector<uint8_t> pixel_block;
	std::vector<int> pixel_offset(static_cast<size_t>(count), 0);
	for (int i = 0; i < count; ++i) {
		pixel_offset[static_cast<size_t>(i)] = static_cast<int>(pixel_block.size());
		const auto& p = glyphs[static_cast<size_t>(i)].pixels;
		pixel_block.insert(pixel_block.end(), p.begin(), p.end());
	}

	std::vector<uint8_t> out;
	out.insert(out.end(), {'C', 'F', 'N', 'T'});
	put32(out, 0); // version
	put32(out, count);
	put32(out, FIRST_CHAR);
	put32(out, glyphs[0].spacing); // default spacing: that of the blank
	put32(out, height);
	put32(out, static_cast<int32_t>(pairs.size()));
	put32(out, static_cast<int32_t>(pairs.size() * 3));
	put32(out, count * 16);
	put32(out, static_cast<int32_t>(pixel_block.size()));
	for (const auto& pair : pairs) {
		out.push_back(static_cast<uint8_t>(pair.first));
		out.push_back(static_cast<uint8_t>(pair.second));
		out.push_back(static_cast<uint8_t>(static_cast<int8_t>(pair.offset)));
	}
	for (int i = 0; i < count; ++i) {
		const Glyph& g = glyphs[static_cast<size_t>(i)];
		put32(out, g.spacing);
		put32(out, g.width);
		put32(out, pixel_offset[static_cast<size_t>(i)]);
		put16(out, kern_entry[static_cast<size_t>(i)]);
		put16(out, 0);
	}
	out.insert(out.end(), pixel_block.begin(), pixel_block.end());

	FILE* file = fopen(argv[2], "wb");
	if (file == nullptr || fwrite(out.data(), 1, out.size(), file) != out.size()) {
		fprintf(stderr, "make_kfn: cannot write %s\n", argv[2]);
		if (file != nullptr) {
			fclose(file);
		}
		return 1;
	}
	fclose(file);
	return 0;
}
