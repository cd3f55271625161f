// The BC1 (DXT1), BC2 (DXT3), BC3 (DXT5) and BC7 block decoders.

#include "ddsutils/ddsutils.h"

#include <cstdint>
#include <cstring>

namespace {

// round(numerator / denominator) for non-negative values, halves up.
inline int rounded_div(int numerator, int denominator)
{
	return (2 * numerator + denominator) / (2 * denominator);
}

inline void put_pixel(ubyte* dest, size_t stride, int index, const ubyte* rgba)
{
	memcpy(dest + static_cast<size_t>(index / 4) * stride + static_cast<size_t>(index % 4) * 4, rgba, 4);
}

// The colour half shared by the three BC1-style formats. Three-colour mode (with its transparent
// black) only exists for BC1 itself: BC2 and BC3 always use four colours.
void decode_colour_block(const ubyte* block, ubyte* dest, size_t stride, bool allow_three_colour)
{
	const unsigned c0 = block[0] | (block[1] << 8);
	const unsigned c1 = block[2] | (block[3] << 8);

	// Raw channel values and their maxima (5, 6, 5 bits): interpolation works on the unquantised
	// values so that every palette entry is rounded once.
	const int raw0[3] = {static_cast<int>((c0 >> 11) & 31), static_cast<int>((c0 >> 5) & 63), static_cast<int>(c0 & 31)};
	const int raw1[3] = {static_cast<int>((c1 >> 11) & 31), static_cast<int>((c1 >> 5) & 63), static_cast<int>(c1 & 31)};
	const int max[3] = {31, 63, 31};

	ubyte palette[4][4];
	const bool four_colour = !allow_three_colour || c0 > c1;
	for (int ch = 0; ch < 3; ++ch) {
		const int a = raw0[ch];
		const int b = raw1[ch];
		const int m = max[ch];
		palette[0][ch] = static_cast<ubyte>(rounded_div(a * 255, m));
		palette[1][ch] = static_cast<ubyte>(rounded_div(b * 255, m));
		if (four_colour) {
			palette[2][ch] = static_cast<ubyte>(rounded_div((2 * a + b) * 255, 3 * m));
			palette[3][ch] = static_cast<ubyte>(rounded_div((a + 2 * b) * 255, 3 * m));
		} else {
			palette[2][ch] = static_cast<ubyte>(rounded_div((a + b) * 255, 2 * m));
			palette[3][ch] = 0;
		}
	}
	palette[0][3] = palette[1][3] = palette[2][3] = 255;
	palette[3][3] = four_colour ? 255 : 0;

	for (int i = 0; i < 16; ++i) {
		const int index = (block[4 + i / 4] >> ((i % 4) * 2)) & 3;
		put_pixel(dest, stride, i, palette[index]);
	}
}

inline void set_alpha(ubyte* dest, size_t stride, int index, ubyte alpha)
{
	dest[static_cast<size_t>(index / 4) * stride + static_cast<size_t>(index % 4) * 4 + 3] = alpha;
}

// ---------------------------------------------------------------------------------------------
// BC7

// Reads the block's 128 bits from the lowest bit of the first byte upwards.
class BitReader {
  public:
	explicit BitReader(const ubyte* block)
	{
		memcpy(&m_low, block, 8);
		memcpy(&m_high, block + 8, 8);
	}
	unsigned read(int count)
	{
		unsigned value = 0;
		for (int i = 0; i < count; ++i) {
			const int bit = m_position++;
			const uint64_t word = bit < 64 ? m_low : m_high;
			value |= static_cast<unsigned>((word >> (bit & 63)) & 1u) << i;
		}
		return value;
	}

  private:
	uint64_t m_low = 0;
	uint64_t m_high = 0;
	int m_position = 0;
};

struct Bc7Mode {
	int subsets;
	int partition_bits;
	int rotation_bits;
	int selection_bits;
	int colour_bits;
	int alpha_bits;
	int endpoint_pbits;
	int shared_pbits;
	int index_bits;
	int index2_bits;
};

const Bc7Mode BC7_MODES[8] = {
	{3, 4, 0, 0, 4, 0, 1, 0, 3, 0},
	{2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
	{3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
	{2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
	{1, 0, 2, 1, 5, 6, 0, 0, 2, 3},
	{1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
	{1, 0, 0, 0, 7, 7, 1, 0, 4, 0},
	{2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Two-subset partitions: bit i set puts pixel i into subset 1.
const uint16_t BC7_PARTITIONS2[64] = {
	0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
	0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
	0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
	0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
	0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// Three-subset partitions: the subset of each pixel, row by row.
const ubyte BC7_PARTITIONS3[64][16] = {
	{0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 1, 2, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 2, 1},
	{0, 0, 0, 0, 2, 0, 0, 1, 2, 2, 1, 1, 2, 2, 1, 1}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 1, 0, 1, 1, 1},
	{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 2, 2},
	{0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1},
	{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2},
	{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2},
	{0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2}, {0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2, 0, 1, 2, 2},
	{0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0, 2, 2, 2, 0},
	{0, 0, 0, 1, 0, 0, 1, 1, 0, 1, 1, 2, 1, 1, 2, 2}, {0, 1, 1, 1, 0, 0, 1, 1, 2, 0, 0, 1, 2, 2, 0, 0},
	{0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2}, {0, 0, 2, 2, 0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 1, 1},
	{0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2, 0, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2, 1, 2, 2, 2, 1},
	{0, 0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2}, {0, 0, 0, 0, 1, 1, 0, 0, 2, 2, 1, 0, 2, 2, 1, 0},
	{0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 2, 0, 0, 1, 2, 1, 1, 2, 2, 2, 2, 2, 2},
	{0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0}, {0, 0, 0, 0, 0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1},
	{0, 0, 2, 2, 1, 1, 0, 2, 1, 1, 0, 2, 0, 0, 2, 2}, {0, 1, 1, 0, 0, 1, 1, 0, 2, 0, 0, 2, 2, 2, 2, 2},
	{0, 0, 1, 1, 0, 1, 2, 2, 0, 1, 2, 2, 0, 0, 1, 1}, {0, 0, 0, 0, 2, 0, 0, 0, 2, 2, 1, 1, 2, 2, 2, 1},
	{0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 2, 2, 2}, {0, 2, 2, 2, 0, 0, 2, 2, 0, 0, 1, 2, 0, 0, 1, 1},
	{0, 0, 1, 1, 0, 0, 1, 2, 0, 0, 2, 2, 0, 2, 2, 2}, {0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0, 0, 1, 2, 0},
	{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0},
	{0, 1, 2, 0, 2, 0, 1, 2, 1, 2, 0, 1, 0, 1, 2, 0}, {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0, 0, 1, 1},
	{0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1}, {0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2},
	{0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1}, {0, 0, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2, 1, 1, 2, 2},
	{0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 2, 2, 0, 0, 1, 1}, {0, 2, 2, 0, 1, 2, 2, 1, 0, 2, 2, 0, 1, 2, 2, 1},
	{0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1, 0, 1}, {0, 0, 0, 0, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
	{0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 2, 2, 2, 2}, {0, 2, 2, 2, 0, 1, 1, 1, 0, 2, 2, 2, 0, 1, 1, 1},
	{0, 0, 0, 2, 1, 1, 1, 2, 0, 0, 0, 2, 1, 1, 1, 2}, {0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2},
	{0, 2, 2, 2, 0, 1, 1, 1, 0, 1, 1, 1, 0, 2, 2, 2}, {0, 0, 0, 2, 1, 1, 1, 2, 1, 1, 1, 2, 0, 0, 0, 2},
	{0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2, 2, 1, 1, 2},
	{0, 1, 1, 0, 0, 1, 1, 0, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 2, 2, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 2, 2},
	{0, 0, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2, 0, 0, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 1, 2},
	{0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1}, {0, 2, 2, 2, 1, 2, 2, 2, 0, 2, 2, 2, 1, 2, 2, 2},
	{0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 1, 1, 1, 2, 0, 1, 1, 2, 2, 0, 1, 2, 2, 2, 0},
};

// The pixel of each subset whose index is stored with one bit less (its top bit is 0).
const ubyte BC7_ANCHOR2[64] = {
	15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2, 8, 2, 2, 8, 8, 15, 2, 8, 2, 2, 8, 8, 2, 2,
	15, 15, 6, 8, 2, 8, 15, 15, 2, 8, 2, 2, 2, 15, 15, 6, 6, 2, 6, 8, 15, 15, 2, 2, 15, 15, 15, 15, 15, 2, 2, 15,
};
const ubyte BC7_ANCHOR3_SECOND[64] = {
	3, 3, 15, 15, 8, 3, 15, 15, 8, 8, 6, 6, 6, 5, 3, 3, 3, 3, 8, 15, 3, 3, 6, 10, 5, 8, 8, 6, 8, 5, 15, 15,
	8, 15, 3, 5, 6, 10, 8, 15, 15, 3, 15, 5, 15, 15, 15, 15, 3, 15, 5, 5, 5, 8, 5, 10, 5, 10, 8, 13, 15, 12, 3, 3,
};
const ubyte BC7_ANCHOR3_THIRD[64] = {
	15, 8, 8, 3, 15, 15, 3, 8, 15, 15, 15, 15, 15, 15, 15, 8, 15, 8, 15, 3, 15, 8, 15, 8, 3, 15, 6, 10, 15, 15, 10, 8,
	15, 3, 15, 10, 10, 8, 9, 10, 6, 15, 8, 15, 3, 6, 6, 8, 15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3, 15, 15, 8,
};

const int BC7_WEIGHTS2[4] = {0, 21, 43, 64};
const int BC7_WEIGHTS3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const int BC7_WEIGHTS4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

const int* bc7_weights(int bits)
{
	return bits == 2 ? BC7_WEIGHTS2 : (bits == 3 ? BC7_WEIGHTS3 : BC7_WEIGHTS4);
}

inline ubyte bc7_interpolate(int e0, int e1, int weight)
{
	return static_cast<ubyte>(((64 - weight) * e0 + weight * e1 + 32) >> 6);
}

// Widens an endpoint of `bits` bits to 8 by repeating its top bits.
inline int bc7_expand(unsigned value, int bits)
{
	value <<= (8 - bits);
	return static_cast<int>(value | (value >> bits));
}

int bc7_subset_of(const Bc7Mode& mode, unsigned partition, int pixel)
{
	if (mode.subsets == 2) {
		return (BC7_PARTITIONS2[partition] >> pixel) & 1;
	}
	if (mode.subsets == 3) {
		return BC7_PARTITIONS3[partition][pixel];
	}
	return 0;
}

bool bc7_is_anchor(const Bc7Mode& mode, unsigned partition, int pixel)
{
	if (pixel == 0) {
		return true;
	}
	if (mode.subsets == 2) {
		return pixel == BC7_ANCHOR2[partition];
	}
	if (mode.subsets == 3) {
		return pixel == BC7_ANCHOR3_SECOND[partition] || pixel == BC7_ANCHOR3_THIRD[partition];
	}
	return false;
}

} // namespace

void bc1_decode_block(const ubyte* block, ubyte* dest, size_t stride)
{
	decode_colour_block(block, dest, stride, true);
}

void bc2_decode_block(const ubyte* block, ubyte* dest, size_t stride)
{
	decode_colour_block(block + 8, dest, stride, false);
	for (int i = 0; i < 16; ++i) {
		const int nibble = (block[i / 2] >> ((i & 1) * 4)) & 15;
		set_alpha(dest, stride, i, static_cast<ubyte>(nibble * 17));
	}
}

void bc3_decode_block(const ubyte* block, ubyte* dest, size_t stride)
{
	decode_colour_block(block + 8, dest, stride, false);

	const int a0 = block[0];
	const int a1 = block[1];
	int alphas[8] = {a0, a1, 0, 0, 0, 0, 0, 0};
	if (a0 > a1) {
		for (int i = 1; i <= 6; ++i) {
			alphas[i + 1] = ((7 - i) * a0 + i * a1) / 7;
		}
	} else {
		for (int i = 1; i <= 4; ++i) {
			alphas[i + 1] = ((5 - i) * a0 + i * a1) / 5;
		}
		alphas[6] = 0;
		alphas[7] = 255;
	}

	uint64_t bits = 0;
	for (int i = 0; i < 6; ++i) {
		bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
	}
	for (int i = 0; i < 16; ++i) {
		set_alpha(dest, stride, i, static_cast<ubyte>(alphas[(bits >> (3 * i)) & 7]));
	}
}

void bc7_decode_block(const ubyte* block, ubyte* dest, size_t stride)
{
	// The mode is the position of the lowest set bit of the first byte; none is a reserved mode
	// that decodes to transparent black.
	int mode_number = 0;
	while (mode_number < 8 && (block[0] & (1 << mode_number)) == 0) {
		++mode_number;
	}
	if (mode_number == 8) {
		const ubyte zero[4] = {0, 0, 0, 0};
		for (int i = 0; i < 16; ++i) {
			put_pixel(dest, stride, i, zero);
		}
		return;
	}

	const Bc7Mode& mode = BC7_MODES[mode_number];
	BitReader bits(block);
	bits.read(mode_number + 1);
	const unsigned partition = bits.read(mode.partition_bits);
	const unsigned rotation = bits.read(mode.rotation_bits);
	const unsigned selection = bits.read(mode.selection_bits);

	// Endpoints: [subset * 2 + end][channel], channel 3 alpha.
	const int endpoint_count = mode.subsets * 2;
	unsigned endpoints[6][4] = {};
	for (int ch = 0; ch < 3; ++ch) {
		for (int e = 0; e < endpoint_count; ++e) {
			endpoints[e][ch] = bits.read(mode.colour_bits);
		}
	}
	if (mode.alpha_bits > 0) {
		for (int e = 0; e < endpoint_count; ++e) {
			endpoints[e][3] = bits.read(mode.alpha_bits);
		}
	}

	int colour_bits = mode.colour_bits;
	int alpha_bits = mode.alpha_bits;
	if (mode.endpoint_pbits != 0 || mode.shared_pbits != 0) {
		unsigned pbits[6] = {};
		if (mode.endpoint_pbits != 0) {
			for (int e = 0; e < endpoint_count; ++e) {
				pbits[e] = bits.read(1);
			}
		} else {
			for (int s = 0; s < mode.subsets; ++s) {
				pbits[s * 2] = pbits[s * 2 + 1] = bits.read(1);
			}
		}
		for (int e = 0; e < endpoint_count; ++e) {
			for (int ch = 0; ch < 4; ++ch) {
				endpoints[e][ch] = (endpoints[e][ch] << 1) | pbits[e];
			}
		}
		++colour_bits;
		if (alpha_bits > 0) {
			++alpha_bits;
		}
	}

	int expanded[6][4];
	for (int e = 0; e < endpoint_count; ++e) {
		for (int ch = 0; ch < 3; ++ch) {
			expanded[e][ch] = bc7_expand(endpoints[e][ch], colour_bits);
		}
		expanded[e][3] = alpha_bits > 0 ? bc7_expand(endpoints[e][3], alpha_bits) : 255;
	}

	unsigned indices[16];
	for (int i = 0; i < 16; ++i) {
		const int count = bc7_is_anchor(mode, partition, i) ? mode.index_bits - 1 : mode.index_bits;
		indices[i] = bits.read(count);
	}
	unsigned indices2[16] = {};
	if (mode.index2_bits > 0) {
		for (int i = 0; i < 16; ++i) {
			indices2[i] = bits.read(i == 0 ? mode.index2_bits - 1 : mode.index2_bits);
		}
	}

	const int* weights = bc7_weights(mode.index_bits);
	const int* weights2 = mode.index2_bits > 0 ? bc7_weights(mode.index2_bits) : weights;
	for (int i = 0; i < 16; ++i) {
		const int subset = bc7_subset_of(mode, partition, i);
		const int* e0 = expanded[subset * 2];
		const int* e1 = expanded[subset * 2 + 1];

		int colour_weight = weights[indices[i]];
		int alpha_weight = colour_weight;
		if (mode.index2_bits > 0) {
			// The selection bit swaps which index set drives the colour and which the alpha.
			if (selection == 0) {
				alpha_weight = weights2[indices2[i]];
			} else {
				colour_weight = weights2[indices2[i]];
				alpha_weight = weights[indices[i]];
			}
		}

		ubyte pixel[4];
		for (int ch = 0; ch < 3; ++ch) {
			pixel[ch] = bc7_interpolate(e0[ch], e1[ch], colour_weight);
		}
		pixel[3] = bc7_interpolate(e0[3], e1[3], alpha_weight);
		if (rotation != 0) {
			const ubyte swapped = pixel[3];
			pixel[3] = pixel[rotation - 1];
			pixel[rotation - 1] = swapped;
		}
		put_pixel(dest, stride, i, pixel);
	}
}
