#include "cfile/cfile_internal.h"

#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>

namespace {

// The trailer: number of offsets, uncompressed size, block size; 4 bytes each.
constexpr uint64_t TRAILER_SIZE = 12;
// The magic before the first block.
constexpr int FIRST_BLOCK_OFFSET = 4;
// Blocks decode to this many bytes at least; smaller block sizes are corrupt.
constexpr int MIN_BLOCK_SIZE = 16;
constexpr int MIN_UNCOMPRESSED_SIZE = 4;
// LZ4 expands a byte of compressed data into at most this many bytes.
constexpr uint64_t MAX_EXPANSION = 255;

// LZ4's worst-case compressed size of a block of `size` bytes; 0 when the block is too large.
int lz4_bound(int size)
{
	return (size < 0 || size > LZ4_MAX_INPUT_SIZE) ? 0 : size + size / 255 + 16;
}

int32_t read_le32(const unsigned char* bytes)
{
	return static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
								(static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

// A corrupt or hostile file is refused as a whole: its name and the reason go to the log and to
// a warning, and the open fails.
bool refuse(CFILE* cfile, const char* reason)
{
	outwnd_log("Compressed file %s cannot be read: %s\n", cfile->original_filename.c_str(), reason);
	dialogs_report_warning(LOCATION, "Compressed file %s cannot be read: %s", cfile->original_filename.c_str(), reason);
	cf_lz41_close(cfile);
	return false;
}

} // namespace

bool cf_lz41_is_header(int value)
{
	return value == LZ41_MAGIC;
}

bool cf_lz41_open(CFILE* cfile, int header)
{
	if (!cf_lz41_is_header(header) || cfile->fp == nullptr) {
		return true;
	}
	lz41_info& info = cfile->compression_info;
	cf_lz41_close(cfile);
	info.header = header;
	info.compressed_size = cfile->size;
	const uint64_t stored_size = cfile->size;
	if (stored_size < TRAILER_SIZE + FIRST_BLOCK_OFFSET) {
		return refuse(cfile, "Invalid filesize, compressed file is possibly in the wrong format or corrupted.");
	}

	unsigned char trailer[TRAILER_SIZE];
	cf_lz41_raw_seek(cfile, static_cast<int64_t>(stored_size - TRAILER_SIZE), SEEK_SET);
	const size_t got = fread(trailer, 1, sizeof(trailer), cfile->fp);
	if (got < 4) {
		return refuse(cfile, "Error while reading the number of offsets, compressed file is possibly in the wrong format or corrupted.");
	}
	if (got < 8) {
		return refuse(cfile, "Error while reading original filesize, compressed file is possibly in the wrong format or corrupted.");
	}
	if (got < TRAILER_SIZE) {
		return refuse(cfile, "Error while reading block size, compressed file is possibly in the wrong format or corrupted.");
	}
	const int num_offsets = read_le32(trailer);
	const int uncompressed_size = read_le32(trailer + 4);
	const int block_size = read_le32(trailer + 8);

	// The offset table and the trailer must both lie behind the magic.
	const uint64_t max_offsets = (stored_size - TRAILER_SIZE - FIRST_BLOCK_OFFSET) / 4;
	if (num_offsets <= 0 || static_cast<uint64_t>(num_offsets) > max_offsets) {
		return refuse(cfile, "Invalid number of offsets, compressed file is possibly in the wrong format or corrupted.");
	}
	if (uncompressed_size <= MIN_UNCOMPRESSED_SIZE) {
		return refuse(cfile, "Invalid filesize, compressed file is possibly in the wrong format or corrupted.");
	}
	const int bound = lz4_bound(block_size);
	if (block_size <= MIN_BLOCK_SIZE || bound == 0) {
		return refuse(cfile, "Invalid block size, compressed file is possibly in the wrong format or corrupted.");
	}

	const uint64_t table_start = stored_size - TRAILER_SIZE - 4 * static_cast<uint64_t>(num_offsets);
	std::unique_ptr<unsigned char[]> table(new unsigned char[4 * static_cast<size_t>(num_offsets)]);
	cf_lz41_raw_seek(cfile, static_cast<int64_t>(table_start), SEEK_SET);
	if (fread(table.get(), 4, static_cast<size_t>(num_offsets), cfile->fp) != static_cast<size_t>(num_offsets)) {
		return refuse(cfile, "Error reading offset list.");
	}

	// Blocks follow one another between the magic and the table, none larger than LZ4 can make
	// of a block, so that every block read stays inside the file and inside the read buffer.
	info.offsets.reset(new int[static_cast<size_t>(num_offsets)]);
	int largest = 0;
	for (int k = 0; k < num_offsets; ++k) {
		const int offset = read_le32(table.get() + 4 * k);
		if (offset < FIRST_BLOCK_OFFSET || static_cast<uint64_t>(offset) > table_start ||
			(k > 0 && offset <= info.offsets[k - 1]) || (k > 0 && offset - info.offsets[k - 1] > bound)) {
			return refuse(cfile, "The offset list is corrupted, compressed file is possibly in the wrong format or corrupted.");
		}
		if (k > 0) {
			largest = std::max(largest, offset - info.offsets[k - 1]);
		}
		info.offsets[k] = offset;
	}

	// The blocks must be able to hold the size the trailer claims, and LZ4 turns no byte into more
	// than 255: a claim beyond either is corrupt, and would size buffers from nothing but the claim.
	const uint64_t blocks = static_cast<uint64_t>(num_offsets) - 1;
	const uint64_t compressed_total = static_cast<uint64_t>(info.offsets[num_offsets - 1] - info.offsets[0]);
	if (blocks == 0 || static_cast<uint64_t>(uncompressed_size) > blocks * static_cast<uint64_t>(block_size) ||
		static_cast<uint64_t>(uncompressed_size) > compressed_total * MAX_EXPANSION + MAX_EXPANSION) {
		return refuse(cfile, "Invalid filesize, compressed file is possibly in the wrong format or corrupted.");
	}
	// No block decodes to more than the whole file.
	const int capacity = std::min(block_size, uncompressed_size);

	info.num_offsets = num_offsets;
	info.block_size = block_size;
	info.decoder_capacity = capacity;
	info.largest_block = largest;
	info.decoder_buffer.reset(new char[static_cast<size_t>(lz4_bound(capacity))]);
	info.read_buffer.reset(new char[static_cast<size_t>(std::max(largest, 1))]);
	info.stream_offset = -1;
	info.decoder_buffer_size = lz4_bound(capacity);
	info.cached_block = 0;
	info.cached_length = 0;
	cfile->size = static_cast<uint64_t>(uncompressed_size);
	return true;
}

void cf_lz41_close(CFILE* cfile)
{
	cfile->compression_info = lz41_info();
}

int cf_lz41_read(CFILE* cfile, char* buffer, int length)
{
	HCO_ASSERT_MSG(length > 0, "Invalid length requested.");
	HCO_ASSERT_MSG(cfile->raw_position + length <= cfile->size, "Invalid length requested.");
	if (cfile->compression_info.header == 0 || length <= 0) {
		return 0;
	}
	return cf_lz41_read_blocks(cfile, buffer, cfile->raw_position, length);
}

int cf_lz41_seek(CFILE* cfile, int64_t offset, int origin)
{
	int64_t target;
	switch (origin) {
	case SEEK_SET:
		target = offset;
		break;
	case SEEK_CUR:
		target = static_cast<int64_t>(cfile->raw_position) + offset;
		break;
	case SEEK_END:
		target = static_cast<int64_t>(cfile->size) + offset;
		break;
	default:
		return 1;
	}
	// Clamped at both ends, as for files that are not compressed.
	target = std::max<int64_t>(0, std::min<int64_t>(target, static_cast<int64_t>(cfile->size)));
	cfile->raw_position = static_cast<uint64_t>(target);
	return 0;
}

bool cf_lz41_eof(CFILE* cfile)
{
	return cfile->raw_position >= cfile->size;
}

namespace {

// Makes block k the decoded one; false (nothing kept) when it cannot be read or decoded.
bool decode_block(CFILE* cfile, size_t k)
{
	lz41_info& info = cfile->compression_info;
	const int start = info.offsets[k];
	const int compressed = info.offsets[k + 1] - start;
	if (info.stream_offset != start) {
		cf_lz41_raw_seek(cfile, start, SEEK_SET);
	}
	if (fread(info.read_buffer.get(), 1, static_cast<size_t>(compressed), cfile->fp) != static_cast<size_t>(compressed)) {
		info.cached_block = 0;
		info.stream_offset = -1;
		return false;
	}
	info.stream_offset = info.offsets[k + 1];
	const int decoded =
		LZ4_decompress_safe(info.read_buffer.get(), info.decoder_buffer.get(), compressed, info.decoder_capacity);
	if (decoded < 1) {
		info.cached_block = 0;
		return false;
	}
	info.cached_block = start;
	info.cached_length = decoded;
	return true;
}

} // namespace

int cf_lz41_read_blocks(CFILE* cfile, char* buffer, size_t position, int length)
{
	lz41_info& info = cfile->compression_info;
	if (length <= 0) {
		return 0;
	}
	const size_t block_size = static_cast<size_t>(info.block_size);
	const size_t first = position / block_size;
	const size_t last = (position + static_cast<size_t>(length) - 1) / block_size;
	if (last + 1 >= static_cast<size_t>(info.num_offsets)) {
		return -4;
	}

	size_t skip = position % block_size;
	int copied = 0;
	int remaining = length;
	for (size_t k = first; k <= last && remaining > 0; ++k) {
		if (info.offsets[k] != info.cached_block && !decode_block(cfile, k)) {
			return -1;
		}
		const int available = info.cached_length - static_cast<int>(skip);
		if (available > 0) {
			const int count = std::min(remaining, available);
			memcpy(buffer + copied, info.decoder_buffer.get() + skip, static_cast<size_t>(count));
			copied += count;
			remaining -= count;
		}
		skip = 0;
	}
	return copied;
}

int cf_lz41_peek(CFILE* cfile, const char** data)
{
	lz41_info& info = cfile->compression_info;
	if (info.header == 0 || cfile->raw_position >= cfile->size) {
		return 0;
	}
	const size_t block_size = static_cast<size_t>(info.block_size);
	const size_t k = cfile->raw_position / block_size;
	if (k + 1 >= static_cast<size_t>(info.num_offsets)) {
		return 0;
	}
	if (info.offsets[k] != info.cached_block && !decode_block(cfile, k)) {
		return 0;
	}
	const int skip = static_cast<int>(cfile->raw_position % block_size);
	const int available = static_cast<int>(
		std::min<uint64_t>(static_cast<uint64_t>(std::max(info.cached_length - skip, 0)), cfile->size - cfile->raw_position));
	*data = info.decoder_buffer.get() + skip;
	return available;
}

int cf_lz41_raw_seek(CFILE* cfile, int64_t offset, int origin)
{
	const int64_t base = static_cast<int64_t>(cfile->lib_offset);
	switch (origin) {
	case SEEK_SET:
		return fseek(cfile->fp, static_cast<long>(base + offset), SEEK_SET);
	case SEEK_END:
		return fseek(cfile->fp, static_cast<long>(base + static_cast<int64_t>(cfile->compression_info.compressed_size) + offset), SEEK_SET);
	default:
		return 0;
	}
}
