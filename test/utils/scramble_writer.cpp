#include "utils/scramble_writer.h"

#include "utils/encoding.h"

namespace test {

namespace {

void put_le32(std::string& out, uint32_t value)
{
	for (int i = 0; i < 4; ++i) {
		out += static_cast<char>((value >> (8 * i)) & 0xFF);
	}
}

// Eight 7-bit characters into seven bytes; a last group of k characters takes k bytes.
std::string pack_seven_bit(const std::string& text)
{
	std::string packed;
	for (size_t start = 0; start < text.size(); start += 8) {
		unsigned c[8] = {};
		const size_t count = text.size() - start < 8 ? text.size() - start : 8;
		for (size_t i = 0; i < count; ++i) {
			c[i] = static_cast<unsigned char>(text[start + i]) & 0x7F;
		}
		const unsigned bytes[7] = {
			(c[0] << 1) | (c[1] >> 6),
			((c[1] & 0x3F) << 2) | (c[2] >> 5),
			((c[2] & 0x1F) << 3) | (c[3] >> 4),
			((c[3] & 0x0F) << 4) | (c[4] >> 3),
			((c[4] & 0x07) << 5) | (c[5] >> 2),
			((c[5] & 0x03) << 6) | (c[6] >> 1),
			((c[6] & 0x01) << 7) | c[7],
		};
		const size_t used = count == 8 ? 7 : count;
		for (size_t i = 0; i < used; ++i) {
			packed += static_cast<char>(bytes[i] & 0xFF);
		}
	}
	return packed;
}

} // namespace

std::string scramble_text(ScrambleKind kind, const std::string& text)
{
	std::string out;
	if (kind == ScrambleKind::Block) {
		scramble_key_init();
		put_le32(out, SCRAMBLE_SIGNATURE_BLOCK);
		ushort running = SCRAMBLE_START_VALUE;
		for (size_t start = 0; start < text.size(); start += SCRAMBLE_BLOCK_SIZE) {
			std::string block = text.substr(start, SCRAMBLE_BLOCK_SIZE);
			for (size_t k = 0; k + 1 < block.size(); k += 2) {
				const auto word = static_cast<ushort>(static_cast<unsigned char>(block[k]) |
					(static_cast<unsigned char>(block[k + 1]) << 8));
				const auto mixed = static_cast<ushort>(word ^ running ^ scramble_key_word(static_cast<int>(k / 2)));
				block[k] = static_cast<char>(mixed & 0xFF);
				block[k + 1] = static_cast<char>(mixed >> 8);
			}
			running = static_cast<ushort>(
				scramble_checksum(running, reinterpret_cast<const ubyte*>(block.data()), static_cast<int>(block.size())) &
				0xFFFF);
			out += block;
		}
		return out;
	}

	std::string body = kind == ScrambleKind::SevenBit ? pack_seven_bit(text) : text;
	for (size_t i = 0; i < body.size(); ++i) {
		body[i] = static_cast<char>(body[i] ^ static_cast<char>(i & 0xFF));
	}
	put_le32(out, kind == ScrambleKind::SevenBit ? SCRAMBLE_SIGNATURE_7BIT : SCRAMBLE_SIGNATURE_8BIT);
	return out + body;
}

} // namespace test
