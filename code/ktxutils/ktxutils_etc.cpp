// The ETC2 colour (with and without punch-through alpha) and EAC alpha block decoders.

#include "ktxutils/ktxutils.h"

#include <algorithm>
#include <cstdint>

namespace {

// Blocks are read as one big-endian 64-bit word.
uint64_t read_block_word(const ubyte* block)
{
	uint64_t word = 0;
	for (int i = 0; i < 8; ++i) {
		word = (word << 8) | block[i];
	}
	return word;
}

inline unsigned bits(uint64_t word, int low, int count)
{
	return static_cast<unsigned>((word >> low) & ((1ull << count) - 1));
}

inline int clamp_byte(int value)
{
	return std::min(255, std::max(0, value));
}

inline int extend4(unsigned value)
{
	return static_cast<int>((value << 4) | value);
}
inline int extend5(unsigned value)
{
	return static_cast<int>((value << 3) | (value >> 2));
}
inline int extend6(unsigned value)
{
	return static_cast<int>((value << 2) | (value >> 4));
}
inline int extend7(unsigned value)
{
	return static_cast<int>((value << 1) | (value >> 6));
}

// Intensity modifiers of the individual and differential modes: a, b, -a, -b by pixel index.
const int ETC_MODIFIERS[8][4] = {
	{2, 8, -2, -8},
	{5, 17, -5, -17},
	{9, 29, -9, -29},
	{13, 42, -13, -42},
	{18, 60, -18, -60},
	{24, 80, -24, -80},
	{33, 106, -33, -106},
	{47, 183, -47, -183},
};

// Distances of the T and H modes.
const int ETC_DISTANCES[8] = {3, 6, 11, 16, 23, 32, 41, 64};

const int EAC_MODIFIERS[16][8] = {
	{-3, -6, -9, -15, 2, 5, 8, 14},
	{-3, -7, -10, -13, 2, 6, 9, 12},
	{-2, -5, -8, -13, 1, 4, 7, 12},
	{-2, -4, -6, -13, 1, 3, 5, 12},
	{-3, -6, -8, -12, 2, 5, 7, 11},
	{-3, -7, -9, -11, 2, 6, 8, 10},
	{-4, -7, -8, -11, 3, 6, 7, 10},
	{-3, -5, -8, -11, 2, 4, 7, 10},
	{-2, -6, -8, -10, 1, 5, 7, 9},
	{-2, -5, -8, -10, 1, 4, 7, 9},
	{-2, -4, -8, -10, 1, 3, 7, 9},
	{-2, -5, -7, -10, 1, 4, 6, 9},
	{-3, -4, -7, -10, 2, 3, 6, 9},
	{-1, -2, -3, -10, 0, 1, 2, 9},
	{-4, -6, -8, -9, 3, 5, 7, 8},
	{-3, -5, -7, -9, 2, 4, 6, 8},
};

inline ubyte* pixel_at(ubyte* dest, size_t stride, int x, int y)
{
	return dest + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
}

inline void put_rgb(ubyte* pixel, int r, int g, int b)
{
	pixel[0] = static_cast<ubyte>(clamp_byte(r));
	pixel[1] = static_cast<ubyte>(clamp_byte(g));
	pixel[2] = static_cast<ubyte>(clamp_byte(b));
	pixel[3] = 255;
}

inline void put_transparent(ubyte* pixel)
{
	pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
}

// The 2-bit index of the pixel at (x, y): pixels are numbered down the columns, the high bits in
// the upper half-word and the low bits in the lower one.
inline unsigned pixel_index(uint64_t word, int x, int y)
{
	const int p = x * 4 + y;
	return (bits(word, 16 + p, 1) << 1) | bits(word, p, 1);
}

// Decodes the colour block. With punch_through the differential bit is the opaque bit, and a
// clear opaque bit makes index 2 transparent (except in planar mode) and drops the small modifiers.
void decode_etc2(const ubyte* block, ubyte* dest, size_t stride, bool punch_through)
{
	const uint64_t word = read_block_word(block);
	const bool diff_bit = bits(word, 33, 1) != 0;
	const bool differential = punch_through || diff_bit;
	const bool transparent_allowed = punch_through && !diff_bit;

	if (!differential) {
		// Individual mode: two 4-bit base colours.
		int base[2][3];
		base[0][0] = extend4(bits(word, 60, 4));
		base[1][0] = extend4(bits(word, 56, 4));
		base[0][1] = extend4(bits(word, 52, 4));
		base[1][1] = extend4(bits(word, 48, 4));
		base[0][2] = extend4(bits(word, 44, 4));
		base[1][2] = extend4(bits(word, 40, 4));
		const unsigned tables[2] = {bits(word, 37, 3), bits(word, 34, 3)};
		const bool flip = bits(word, 32, 1) != 0;
		for (int x = 0; x < 4; ++x) {
			for (int y = 0; y < 4; ++y) {
				const int sub = flip ? (y >= 2) : (x >= 2);
				const int modifier = ETC_MODIFIERS[tables[sub]][pixel_index(word, x, y)];
				put_rgb(pixel_at(dest, stride, x, y), base[sub][0] + modifier, base[sub][1] + modifier,
					base[sub][2] + modifier);
			}
		}
		return;
	}

	// Differential: a 5-bit colour and a signed 3-bit difference per channel. A second colour
	// outside 0..31 selects the T (red), H (green) or planar (blue) mode instead.
	const int r = static_cast<int>(bits(word, 59, 5));
	const int g = static_cast<int>(bits(word, 51, 5));
	const int b = static_cast<int>(bits(word, 43, 5));
	const int dr = static_cast<int>(bits(word, 56, 3) ^ 4) - 4;
	const int dg = static_cast<int>(bits(word, 48, 3) ^ 4) - 4;
	const int db = static_cast<int>(bits(word, 40, 3) ^ 4) - 4;

	if (r + dr < 0 || r + dr > 31) {
		// T mode.
		const int c1[3] = {extend4((bits(word, 59, 2) << 2) | bits(word, 56, 2)), extend4(bits(word, 52, 4)),
			extend4(bits(word, 48, 4))};
		const int c2[3] = {extend4(bits(word, 44, 4)), extend4(bits(word, 40, 4)), extend4(bits(word, 36, 4))};
		const int d = ETC_DISTANCES[(bits(word, 34, 2) << 1) | bits(word, 32, 1)];
		const int paint[4][3] = {{c1[0], c1[1], c1[2]}, {c2[0] + d, c2[1] + d, c2[2] + d}, {c2[0], c2[1], c2[2]},
			{c2[0] - d, c2[1] - d, c2[2] - d}};
		for (int x = 0; x < 4; ++x) {
			for (int y = 0; y < 4; ++y) {
				const unsigned index = pixel_index(word, x, y);
				ubyte* pixel = pixel_at(dest, stride, x, y);
				if (transparent_allowed && index == 2) {
					put_transparent(pixel);
				} else {
					put_rgb(pixel, paint[index][0], paint[index][1], paint[index][2]);
				}
			}
		}
		return;
	}

	if (g + dg < 0 || g + dg > 31) {
		// H mode.
		const unsigned r1 = bits(word, 59, 4);
		const unsigned g1 = (bits(word, 56, 3) << 1) | bits(word, 52, 1);
		const unsigned b1 = (bits(word, 51, 1) << 3) | bits(word, 47, 3);
		const unsigned r2 = bits(word, 43, 4);
		const unsigned g2 = bits(word, 39, 4);
		const unsigned b2 = bits(word, 35, 4);
		const unsigned order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1u : 0u;
		const int d = ETC_DISTANCES[(bits(word, 34, 1) << 2) | (bits(word, 32, 1) << 1) | order];
		const int c1[3] = {extend4(r1), extend4(g1), extend4(b1)};
		const int c2[3] = {extend4(r2), extend4(g2), extend4(b2)};
		const int paint[4][3] = {{c1[0] + d, c1[1] + d, c1[2] + d}, {c1[0] - d, c1[1] - d, c1[2] - d},
			{c2[0] + d, c2[1] + d, c2[2] + d}, {c2[0] - d, c2[1] - d, c2[2] - d}};
		for (int x = 0; x < 4; ++x) {
			for (int y = 0; y < 4; ++y) {
				const unsigned index = pixel_index(word, x, y);
				ubyte* pixel = pixel_at(dest, stride, x, y);
				if (transparent_allowed && index == 2) {
					put_transparent(pixel);
				} else {
					put_rgb(pixel, paint[index][0], paint[index][1], paint[index][2]);
				}
			}
		}
		return;
	}

	if (b + db < 0 || b + db > 31) {
		// Planar mode: origin, horizontal and vertical colours; always opaque.
		const int ro = extend6(bits(word, 57, 6));
		const int go = extend7((bits(word, 56, 1) << 6) | bits(word, 49, 6));
		const int bo = extend6((bits(word, 48, 1) << 5) | (bits(word, 43, 2) << 3) | bits(word, 39, 3));
		const int rh = extend6((bits(word, 34, 5) << 1) | bits(word, 32, 1));
		const int gh = extend7(bits(word, 25, 7));
		const int bh = extend6(bits(word, 19, 6));
		const int rv = extend6(bits(word, 13, 6));
		const int gv = extend7(bits(word, 6, 7));
		const int bv = extend6(bits(word, 0, 6));
		for (int x = 0; x < 4; ++x) {
			for (int y = 0; y < 4; ++y) {
				put_rgb(pixel_at(dest, stride, x, y), (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
					(x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2, (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2);
			}
		}
		return;
	}

	// Differential mode proper.
	const int base[2][3] = {{extend5(static_cast<unsigned>(r)), extend5(static_cast<unsigned>(g)),
								extend5(static_cast<unsigned>(b))},
		{extend5(static_cast<unsigned>(r + dr)), extend5(static_cast<unsigned>(g + dg)),
			extend5(static_cast<unsigned>(b + db))}};
	const unsigned tables[2] = {bits(word, 37, 3), bits(word, 34, 3)};
	const bool flip = bits(word, 32, 1) != 0;
	for (int x = 0; x < 4; ++x) {
		for (int y = 0; y < 4; ++y) {
			const int sub = flip ? (y >= 2) : (x >= 2);
			const unsigned index = pixel_index(word, x, y);
			ubyte* pixel = pixel_at(dest, stride, x, y);
			if (transparent_allowed && index == 2) {
				put_transparent(pixel);
				continue;
			}
			int modifier = ETC_MODIFIERS[tables[sub]][index];
			if (transparent_allowed && (index & 1) == 0) {
				// Without the opaque bit the small modifiers read as 0.
				modifier = 0;
			}
			put_rgb(pixel, base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier);
		}
	}
}

} // namespace

void etc2_decode_rgb_block(const ubyte* block, ubyte* dest, size_t stride)
{
	decode_etc2(block, dest, stride, false);
}

void etc2_decode_rgb_a1_block(const ubyte* block, ubyte* dest, size_t stride)
{
	decode_etc2(block, dest, stride, true);
}

void etc2_decode_rgba_block(const ubyte* block, ubyte* dest, size_t stride)
{
	decode_etc2(block + 8, dest, stride, false);
	eac_decode_alpha(block, dest, stride);
}

void eac_decode_alpha(const ubyte* block, ubyte* dest, size_t stride)
{
	const uint64_t word = read_block_word(block);
	const int base = static_cast<int>(bits(word, 56, 8));
	const int multiplier = static_cast<int>(bits(word, 52, 4));
	const int* modifiers = EAC_MODIFIERS[bits(word, 48, 4)];
	for (int x = 0; x < 4; ++x) {
		for (int y = 0; y < 4; ++y) {
			const int p = x * 4 + y;
			const unsigned index = bits(word, 45 - 3 * p, 3);
			pixel_at(dest, stride, x, y)[3] = static_cast<ubyte>(clamp_byte(base + modifiers[index] * multiplier));
		}
	}
}
