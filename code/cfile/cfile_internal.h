#pragma once
// Internals shared by the files of the file system: the root and index records, the CFILE block,
// the compressed-file state, and the adapter that meets the operating system's file calls.

#include "cfile/cfile.h"

#include <cstdio>
#include <memory>

struct cf_root {
	// A directory root's path always ends in '\'; a pack root's path is the pack file's path.
	ZRK_string path;
	int roottype = -1;
	uint32_t location_flags = 0;
};

struct cf_file {
	// Name with extension, without directory; a compressed loose file's name lacks ".lz41".
	ZRK_string name_ext;
	int root_index = -1;
	int pathtype_index = 0;
	std::time_t write_time = 0;
	// Bytes as stored.
	int64_t size = 0;
	// Absolute offset of the data inside its pack; 0 outside packs.
	int64_t pack_offset = 0;
	// A loose file's path on disk as found (".lz41" included); empty otherwise.
	ZRK_string real_name;
	// Subdirectory below the type's directory, each component followed by '\'; empty when none.
	ZRK_string sub_path;
	// Contents of a built-in file.
	const void* data = nullptr;
};

cf_root* cf_new_root();
cf_root* cf_root_at(int number);
cf_file* cf_new_file();
cf_file* cf_file_at(int number);

// Whether a sub path's last component is the file extension of some language.
bool cf_in_language_subdir(const ZRK_string& sub_path);
// Whether an index entry passes the sub-path rule of lookups: with a wanted sub path it must have
// that sub path; without one it must not lie in a language subdirectory.
bool cf_sub_path_matches(const cf_file& file, const ZRK_string& wanted_sub_path);

// Reflected CRC-32 table of polynomial 0xEDB88320.
extern uint32_t Cf_crc32_table[256];

// ---------------------------------------------------------------------------------------------
// Open files.

struct lz41_info {
	// The magic when the file is compressed, 0 otherwise.
	int header = 0;
	// Stored size of the compressed file.
	uint64_t compressed_size = 0;
	// Uncompressed bytes per block.
	int block_size = 0;
	int num_offsets = 0;
	std::unique_ptr<int[]> offsets;
	// Holds the last decoded block.
	std::unique_ptr<char[]> decoder_buffer;
	int decoder_buffer_size = 0;
	// The most a block may decode to: the block size, or the whole file when that is smaller.
	int decoder_capacity = 0;
	// Start offset of the block in the decode buffer; 0 when none (no block starts at 0).
	int cached_block = 0;
	int cached_length = 0;
	// The largest compressed block; the read buffer holds one.
	int largest_block = 0;
	std::unique_ptr<char[]> read_buffer;
	// Where the stream stands, relative to the file's first byte; -1 when not known. Sequential
	// reads find it after the block they need and need no seek.
	int64_t stream_offset = -1;
};

struct CFILE {
	int in_use = 0;
	int dir_type = 0;
	FILE* fp = nullptr;
	const void* data = nullptr;
	// Offset of the file's first byte within fp (its pack offset).
	uint64_t lib_offset = 0;
	// Position relative to the file's start, 0..size (uncompressed for a compressed file).
	uint64_t raw_position = 0;
	uint64_t size = 0;
	// 0 = no limit; otherwise reads must not pass this position.
	uint64_t max_read_len = 0;
	ZRK_string original_filename;
	const char* source_file = nullptr;
	int line_num = 0;
	lz41_info compression_info;
};

extern CFILE Cfile_block_pool[MAX_CFILE_BLOCKS];

void cf_reset_blocks();
// The write shared by every write operation; see cfwrite.
int cf_write_bytes(const void* buffer, int elsize, int count, CFILE* cfile);
bool cf_is_valid(const CFILE* file);

// Compressed files (the LZ41 block format).
constexpr int LZ41_MAGIC = 0x31345A4C;
bool cf_lz41_is_header(int value);
// Reads the trailer and offset table; false (with the reason reported) when they are not sound.
bool cf_lz41_open(CFILE* file, int header);
void cf_lz41_close(CFILE* file);
int cf_lz41_read(CFILE* file, char* buffer, int length);
int cf_lz41_seek(CFILE* file, int64_t offset, int origin);
bool cf_lz41_eof(CFILE* file);
int cf_lz41_read_blocks(CFILE* file, char* buffer, size_t position, int length);
// The decoded bytes from the read position to the end of its block (at most to the end of the
// file), decoding the block when it is not the one kept: their count, 0 or less when the block
// cannot be had. The position does not move.
int cf_lz41_peek(CFILE* file, const char** data);
int cf_lz41_raw_seek(CFILE* file, int64_t offset, int origin);

// ---------------------------------------------------------------------------------------------
// The operating system. Engine paths use '\' and any letter case; on disk each component is
// matched without regard to case when the exact name does not exist.

// The native path of an engine path, with every existing component in its on-disk case; the
// components that do not exist are kept as given.
ZRK_string cf_disk_resolve(const ZRK_string& engine_path);
ZRK_string cf_disk_resolve_uncached(const ZRK_string& engine_path);
// While one lives, cf_disk_resolve remembers its answers: the index build resolves each type
// directory of each root several times and changes nothing on disk meanwhile. Nested ones share the
// outermost one's memory.
class CfResolveCache {
  public:
	CfResolveCache();
	~CfResolveCache();
	CfResolveCache(const CfResolveCache&) = delete;
	CfResolveCache& operator=(const CfResolveCache&) = delete;

  private:
	bool m_owner = false;
};
// The engine form of a native path ('/' become '\').
ZRK_string cf_engine_path(const ZRK_string& native_path);
FILE* cf_disk_fopen(const ZRK_string& engine_path, const char* mode);
bool cf_disk_stat(const ZRK_string& engine_path, int64_t* size, std::time_t* write_time, bool* is_directory);
int64_t cf_stream_length(FILE* fp);

struct cf_disk_entry {
	// Subdirectory below the listed directory, each component followed by '\'.
	ZRK_string sub_path;
	ZRK_string name;
	int64_t size = 0;
	std::time_t write_time = 0;
	bool read_only = false;
};

// The regular files of a directory (and of its subdirectories when recursive) whose names match
// the wildcard without regard to case; in no particular order.
void cf_disk_list(const ZRK_string& engine_dir, const char* wildcard, bool recursive, ZRK_vector<cf_disk_entry>& out);
// The same for names that match any of the wildcards, in one listing.
void cf_disk_list_any(const ZRK_string& engine_dir, const char* const* wildcards, size_t wildcard_count, bool recursive,
	ZRK_vector<cf_disk_entry>& out);
// The shell's wildcard match ('*' and '?'), without regard to case; "*.*" matches every name.
bool cf_wildcard_match(const char* pattern, const char* name);

// A path from the root of the file system (a leading separator).
bool cf_path_is_absolute(const char* path);
// A name with a ".." component or a drive prefix: it could leave the root it is looked up in.
bool cf_name_escapes_root(const char* name);
// Case-insensitive comparison of ASCII names, as the file system compares them.
int cf_stricmp(const char* a, const char* b);
int cf_strnicmp(const char* a, const char* b, size_t n);
