#include "utils/encoding.h"

#include "cfile/cfile.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <md5.h>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// ---- Latin-1 guess ----
// Byte classes: 0 undefined, 1 other, 2 ASCII capital, 3 ASCII small, 4 accented capital vowel,
// 5 accented capital other, 6 accented small vowel, 7 accented small other.
constexpr int latin1_class(int byte)
{
	if (byte <= 0x40) {
		return 1;
	}
	if (byte <= 0x5A) {
		return 2;
	}
	if (byte <= 0x60) {
		return 1;
	}
	if (byte <= 0x7A) {
		return 3;
	}
	if (byte <= 0x7F) {
		return 1;
	}
	if (byte <= 0x9F) {
		switch (byte) {
		case 0x81: case 0x8D: case 0x8F: case 0x90: case 0x9D:
			return 0;
		case 0x8A: case 0x8C: case 0x8E: case 0x9F:
			return 5;
		case 0x83: case 0x9A: case 0x9C: case 0x9E:
			return 7;
		default:
			return 1;
		}
	}
	if (byte <= 0xBF) {
		return 1;
	}
	if (byte <= 0xC5) {
		return 4;
	}
	if (byte <= 0xC7) {
		return 5;
	}
	if (byte <= 0xCF) {
		return 4;
	}
	if (byte <= 0xD1) {
		return 5;
	}
	if (byte <= 0xD6) {
		return 4;
	}
	if (byte == 0xD7) {
		return 1;
	}
	if (byte <= 0xDC) {
		return 4;
	}
	if (byte <= 0xDF) {
		return 5;
	}
	if (byte <= 0xE5) {
		return 6;
	}
	if (byte <= 0xE7) {
		return 7;
	}
	if (byte <= 0xEF) {
		return 6;
	}
	if (byte <= 0xF1) {
		return 7;
	}
	if (byte <= 0xF6) {
		return 6;
	}
	if (byte == 0xF7) {
		return 1;
	}
	if (byte <= 0xFC) {
		return 6;
	}
	return 7;
}

constexpr std::array<ubyte, 256> make_latin1_classes()
{
	std::array<ubyte, 256> classes{};
	for (int i = 0; i < 256; ++i) {
		classes[static_cast<size_t>(i)] = static_cast<ubyte>(latin1_class(i));
	}
	return classes;
}

constexpr std::array<ubyte, 256> Latin1_classes = make_latin1_classes();

// Likelihood of a class following another: 0 illegal, 1 very unlikely, 2 normal, 3 very likely.
constexpr ubyte Latin1_class_model[8][8] = {
	{0, 0, 0, 0, 0, 0, 0, 0},
	{0, 3, 3, 3, 3, 3, 3, 3},
	{0, 3, 3, 3, 3, 3, 3, 3},
	{0, 3, 3, 3, 1, 1, 3, 3},
	{0, 3, 3, 3, 1, 2, 1, 2},
	{0, 3, 3, 3, 3, 3, 3, 3},
	{0, 3, 1, 3, 1, 1, 1, 3},
	{0, 3, 1, 3, 1, 1, 3, 3},
};

constexpr float LATIN1_CONFIDENCE_THRESHOLD = 0.5f;

// ---- scrambled text ----
// The key is kept in a prepared form and derived once at start-up.
constexpr ushort SCRAMBLE_KEY_MASK = 0x6B4E;
ushort Scramble_key[SCRAMBLE_KEY_WORDS] = {
	0x9E4F, 0x2B31, 0xC7E0, 0x5D16, 0x0F8A, 0xE362, 0x71BC, 0x48D5, 0xB60B, 0x3A97, 0xD4F2,
};
bool Scramble_key_ready = false;

uint32_t read_le32(const void* bytes)
{
	const auto* b = static_cast<const ubyte*>(bytes);
	return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
		(static_cast<uint32_t>(b[3]) << 24);
}

// Undoes the 7-bit packing: each group of seven bytes holds eight 7-bit characters; an eighth
// character of 0 is not written, and the group's last byte then starts the next group.
int unpack_seven_bit(const ubyte* in, int n, char* out, int capacity)
{
	int read = 0;
	int written = 0;
	// Eight characters come from seven bytes, so the text can be longer than its scrambled form;
	// nothing is written beyond the caller's buffer.
	auto put = [&](int character) {
		if (written < capacity) {
			out[written++] = static_cast<char>(character);
		}
	};
	const int groups = n / 7 + (n % 7 != 0 ? 1 : 0);
	for (int group = 0; group < groups; ++group) {
		ubyte b[7];
		int have = 0;
		// A character is written only when every byte it is made of is there.
		auto next = [&](int index) {
			if (read + index >= n) {
				return false;
			}
			b[index] = in[read + index];
			have = index + 1;
			return true;
		};
		if (!next(0)) {
			break;
		}
		put(b[0] >> 1);
		if (!next(1)) {
			read += have;
			break;
		}
		put(((b[0] & 0x01) << 6) | (b[1] >> 2));
		if (!next(2)) {
			read += have;
			break;
		}
		put(((b[1] & 0x03) << 5) | (b[2] >> 3));
		if (!next(3)) {
			read += have;
			break;
		}
		put(((b[2] & 0x07) << 4) | (b[3] >> 4));
		if (!next(4)) {
			read += have;
			break;
		}
		put(((b[3] & 0x0F) << 3) | (b[4] >> 5));
		if (!next(5)) {
			read += have;
			break;
		}
		put(((b[4] & 0x1F) << 2) | (b[5] >> 6));
		if (!next(6)) {
			read += have;
			break;
		}
		put(((b[5] & 0x3F) << 1) | (b[6] >> 7));
		read += 6;
		if ((b[6] & 0x7F) != 0) {
			put(b[6] & 0x7F);
			read += 1;
		}
	}
	return written;
}

} // namespace

TextBom detect_bom(const void* bytes, size_t count, TextBom default_bom)
{
	const auto* b = static_cast<const ubyte*>(bytes);
	if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
		return BOM_UTF8;
	}
	if (count >= 4) {
		if (b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) {
			return BOM_UTF32BE;
		}
		if (b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00) {
			return BOM_UTF32LE;
		}
	}
	if (count < 2) {
		return default_bom;
	}
	if (b[0] == 0xFE && b[1] == 0xFF) {
		return BOM_UTF16BE;
	}
	if (b[0] == 0xFF && b[1] == 0xFE) {
		return BOM_UTF16LE;
	}
	return default_bom;
}

size_t bom_length(const void* bytes, size_t count)
{
	switch (detect_bom(bytes, count, BOM_NONE)) {
	case BOM_UTF8:
		return 3;
	case BOM_UTF16LE:
	case BOM_UTF16BE:
		return 2;
	case BOM_UTF32LE:
	case BOM_UTF32BE:
		return 4;
	case BOM_NONE:
		break;
	}
	return 0;
}

size_t check_encoding_bom_bytes(const void* first_bytes, size_t count, const char* filename)
{
	if (count > 10) {
		count = 10;
	}
	const TextBom found = detect_bom(first_bytes, count, Unicode_text_mode ? BOM_UTF8 : BOM_NONE);
	if (Unicode_text_mode) {
		if (found != BOM_UTF8) {
			dialogs_report_error(LOCATION, "%s %s\n", filename,
				"is in an Unicode/UTF format that cannot be read by Halcyra Open. Please convert it to UTF-8");
		}
	} else if (found != BOM_NONE) {
		dialogs_report_error(LOCATION, "%s %s\n", filename,
			"is in Unicode/UTF format and cannot be read by Halcyra Open without turning on Unicode mode. Please "
			"convert it to ASCII/ANSI");
	}
	return bom_length(first_bytes, count);
}

int check_encoding_and_skip_bom(CFILE* file, const char* filename)
{
	cfseek(file, 0, 0);
	const int length = cfilelength(file);
	ubyte first[10];
	const int count = cfread(first, 1, length < 10 ? length : 10, file);
	cfseek(file, 0, 0);
	const size_t mark = check_encoding_bom_bytes(first, count > 0 ? static_cast<size_t>(count) : 0, filename);
	if (mark == 0) {
		return length;
	}
	cfseek(file, static_cast<int>(mark), 0);
	return length - static_cast<int>(mark);
}

bool guess_latin1_encoding(const char* bytes, size_t count)
{
	int previous = 1;
	int counts[4] = {0, 0, 0, 0};
	for (size_t i = 0; i < count; ++i) {
		const int current = Latin1_classes[static_cast<ubyte>(bytes[i])];
		const int category = Latin1_class_model[previous][current];
		if (category == 0) {
			return false;
		}
		++counts[category];
		previous = current;
	}

	const int total = counts[1] + counts[2] + counts[3];
	float confidence = 0.0f;
	if (total > 0) {
		confidence = static_cast<float>(counts[3] - 20 * counts[1]) / static_cast<float>(total);
		if (confidence < 0.0f) {
			confidence = 0.0f;
		}
	}
	return confidence > LATIN1_CONFIDENCE_THRESHOLD;
}

ZRK_string text_md5_hex(const void* bytes, size_t count)
{
	MD5_CTX context;
	MD5Init(&context);
	MD5Update(&context, static_cast<const uint8_t*>(bytes), count);
	uint8_t digest[MD5_DIGEST_LENGTH];
	MD5Final(digest, &context);

	ZRK_string hex;
	hex.reserve(2 * MD5_DIGEST_LENGTH);
	for (uint8_t byte : digest) {
		char pair[3];
		snprintf(pair, sizeof(pair), "%02x", byte);
		hex += pair;
	}
	return hex;
}

uint32_t fnv1a_32(const void* bytes, size_t count)
{
	uint32_t hash = 0x811C9DC5u;
	const auto* b = static_cast<const ubyte*>(bytes);
	for (size_t i = 0; i < count; ++i) {
		hash ^= b[i];
		hash *= 0x01000193u;
	}
	return hash;
}

uint32_t fnv1a_32_string(const ZRK_string& text)
{
	return fnv1a_32(text.data(), text.size());
}

void scramble_key_init()
{
	if (Scramble_key_ready) {
		return;
	}
	for (ushort& word : Scramble_key) {
		word ^= SCRAMBLE_KEY_MASK;
	}
	Scramble_key_ready = true;
}

ushort scramble_key_word(int index)
{
	HCO_ASSERT(index >= 0 && index < SCRAMBLE_KEY_WORDS);
	return Scramble_key[index];
}

bool is_scrambled(const void* first_bytes, size_t count)
{
	if (count < 4) {
		return false;
	}
	const uint32_t signature = read_le32(first_bytes);
	return signature == SCRAMBLE_SIGNATURE_8BIT || signature == SCRAMBLE_SIGNATURE_7BIT ||
		signature == SCRAMBLE_SIGNATURE_BLOCK;
}

bool is_scrambled_old(const void* first_bytes, size_t count)
{
	if (count < 4) {
		return false;
	}
	const uint32_t signature = read_le32(first_bytes);
	return signature == SCRAMBLE_SIGNATURE_8BIT || signature == SCRAMBLE_SIGNATURE_7BIT;
}

uint32_t scramble_checksum(ushort start, const ubyte* bytes, int count)
{
	uint32_t sum1 = start;
	uint32_t sum2 = sum1;
	for (int i = 0; i < count; ++i) {
		sum1 += bytes[i];
		if (sum1 >= 255) {
			sum1 -= 255;
		}
		sum2 += sum1;
	}
	return ((sum2 % 255) + (sum1 << 8)) & 0xFFFFFF;
}

void unscramble_block(const ubyte* scrambled, int count, char* out, int* out_length)
{
	if (count < 4 || read_le32(scrambled) != SCRAMBLE_SIGNATURE_BLOCK) {
		if (count > 0) {
			memcpy(out, scrambled, static_cast<size_t>(count));
		}
		*out_length = count > 0 ? count : 0;
		return;
	}

	const ubyte* body = scrambled + 4;
	const int length = count - 4;
	ushort running = SCRAMBLE_START_VALUE;
	for (int offset = 0; offset < length; offset += SCRAMBLE_BLOCK_SIZE) {
		const int block_length = length - offset < SCRAMBLE_BLOCK_SIZE ? length - offset : SCRAMBLE_BLOCK_SIZE;
		const ubyte* block = body + offset;
		auto* plain = reinterpret_cast<ubyte*>(out + offset);
		memcpy(plain, block, static_cast<size_t>(block_length));
		for (int k = 0; k < block_length / 2; ++k) {
			const ushort word = static_cast<ushort>(block[2 * k] | (block[2 * k + 1] << 8));
			const ushort mixed = static_cast<ushort>(word ^ running ^ Scramble_key[k]);
			plain[2 * k] = static_cast<ubyte>(mixed & 0xFF);
			plain[2 * k + 1] = static_cast<ubyte>(mixed >> 8);
		}
		running = static_cast<ushort>(scramble_checksum(running, block, block_length) & 0xFFFF);
	}
	*out_length = length;
}

int unscrambled_length_bound(int count)
{
	const int body = count > 4 ? count - 4 : 0;
	const int packed = (body / 7 + 1) * 8;
	return count > packed ? count : packed;
}

void unscramble(ubyte* scrambled, int count, char* out, int out_capacity, int* out_length)
{
	const uint32_t signature = count >= 4 ? read_le32(scrambled) : 0;
	if (signature != SCRAMBLE_SIGNATURE_7BIT && signature != SCRAMBLE_SIGNATURE_8BIT) {
		unscramble_block(scrambled, count, out, out_length);
		return;
	}

	ubyte* body = scrambled + 4;
	const int n = count - 4;
	for (int i = 0; i < n; ++i) {
		body[i] ^= static_cast<ubyte>(i & 0xFF);
	}

	if (signature == SCRAMBLE_SIGNATURE_8BIT) {
		if (n > 0) {
			memcpy(out, body, static_cast<size_t>(n));
		}
		*out_length = n;
		return;
	}
	*out_length = unpack_seven_bit(body, n, out, out_capacity);
}
