#pragma once
// Test data for the file system, made at run time: .kp pack files (a header, the file data and a
// directory that walks the tree with ".." entries) and LZ41 block-compressed files.

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Stores a 32-bit little-endian value at the position (the string must be long enough).
void put_le32(std::string& bytes, size_t position, uint32_t value);
uint32_t get_le32(const std::string& bytes, size_t position);

class PackBuilder {
  public:
	// A file at a path inside the pack ("data\\tables\\ships.tbl"): the directory entries that
	// lead there from the previous file are written first.
	PackBuilder& file(const std::string& path, const std::string& contents, uint32_t write_time = 0);

	// Raw directory entries, for packs that the walk above cannot describe.
	PackBuilder& enter(const std::string& name);
	PackBuilder& leave();
	// A file entry whose data offset and size are given rather than taken from stored data.
	PackBuilder& raw_entry(const std::string& name, int32_t offset, int32_t size, uint32_t write_time = 0);

	// Overrides the entry count of the header (by default the number of entries).
	PackBuilder& entry_count(int32_t count);

	std::string build() const;
	// Writes the pack (native path; folders are created).
	void write(const std::string& native_path) const;

  private:
	struct Entry {
		std::string name;
		std::string contents;
		bool directory = false;
		bool raw = false;
		int32_t offset = 0;
		int32_t size = 0;
		uint32_t write_time = 0;
	};
	std::vector<Entry> m_entries;
	std::vector<std::string> m_current;
	int32_t m_entry_count = -1;
};

// The LZ41 form of the data: "LZ41", one LZ4 block per block_size bytes, the offset table, then
// the number of offsets, the uncompressed size and the block size.
std::string lz41_compress(const std::string& data, int block_size = 65536);

// Positions inside an LZ41 file, for tests that damage one.
struct Lz41Layout {
	size_t num_offsets_position;
	size_t size_position;
	size_t block_size_position;
	size_t table_position;
};
Lz41Layout lz41_layout(const std::string& compressed);

} // namespace test
