// Writes the binary seeds of the pack and LZ41 fuzzers: small packs and compressed files made with
// the builders the unit tests use. Usage: make_fuzz_seeds <test/fuzz/seeds folder>.

#include "util/pack_builder.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::string Folder;

void put(const std::string& name, const std::string& bytes)
{
	std::ofstream(Folder + "/" + name, std::ios::binary) << bytes;
}

std::string lines(int count, const char* line_end)
{
	std::string text;
	for (int i = 0; i < count; ++i) {
		text += "$Name: entry " + std::to_string(i) + line_end;
	}
	return text;
}

// A little-endian binary record: ints, a float, a NUL-terminated and a length-prefixed string.
std::string binary_record()
{
	std::string bytes(12, '\0');
	test::put_le32(bytes, 0, 0x12345678);
	test::put_le32(bytes, 4, 0x3F800000);
	test::put_le32(bytes, 8, 5);
	bytes += "short";
	bytes += std::string("text\0", 5);
	bytes += std::string("\x03\x00\x00\x00" "abc", 7);
	return bytes;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_fuzz_seeds <seeds folder>\n");
		return 2;
	}
	Folder = std::string(argv[1]) + "/pack";
	put("tables.kp", test::PackBuilder()
						 .file("data\\tables\\ships.tbl", "#Ship Classes\r\n$Name: One\r\n#End\r\n")
						 .file("data\\tables\\weapons-wep.tbm", lines(3, "\n"))
						 .build());
	put("nested.kp", test::PackBuilder()
						 .file("data\\missions\\campaign\\m1.hc2", lines(4, "\n"))
						 .file("data\\models\\ship.brm", binary_record())
						 .file("data\\readme.txt", "")
						 .file("intro.ogg", "OggS")
						 .build());
	put("compressed.kp", test::PackBuilder()
							 .file("data\\tables\\big.tbl", test::lz41_compress(lines(12, "\r\n"), 64))
							 .file("data\\text\\small.txt", test::lz41_compress("eight by", 32))
							 .build());
	put("escaping.kp", test::PackBuilder()
						   .enter("..")
						   .raw_entry("evil.tbl", 16, 4)
						   .leave()
						   .enter("data")
						   .enter("tables")
						   .raw_entry("past_end.tbl", 16, 100000)
						   .file("data\\tables\\fine.tbl", "fine")
						   .build());

	Folder = std::string(argv[1]) + "/lz41";
	put("one_block.lz41", test::lz41_compress(lines(2, "\n"), 65536));
	put("small_blocks.lz41", test::lz41_compress(lines(20, "\r\n"), 32));
	put("binary.lz41", test::lz41_compress(binary_record() + binary_record(), 17));
	return 0;
}
