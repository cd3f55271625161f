#include "cfile/cfile_internal.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <climits>
#include <cstring>

CFILE Cfile_block_pool[MAX_CFILE_BLOCKS];

namespace {

// Files shorter than this cannot hold a compressed file's magic and trailer.
constexpr uint64_t LZ41_MIN_SIZE = 16;

[[maybe_unused]] bool has_stream_invariant(const CFILE* file)
{
	return file->fp != nullptr && file->compression_info.header == 0;
}

// The stream's position relative to the file's first byte.
uint64_t stream_position(const CFILE* file)
{
	const long position = ftell(file->fp);
	return position < 0 ? 0 : static_cast<uint64_t>(position) - file->lib_offset;
}

// The stream of an uncompressed file stands where raw_position says; checked where assertions exist.
void check_stream_position(const CFILE* cfile)
{
#ifdef HCO_DEBUG
	if (has_stream_invariant(cfile)) {
		const uint64_t raw_position = stream_position(cfile);
		HCO_ASSERT(raw_position == cfile->raw_position);
	}
#else
	(void)cfile;
#endif
}

CFILE* cf_take_free_block(const char* source_file, int line)
{
	for (auto& block : Cfile_block_pool) {
		if (block.in_use) {
			continue;
		}
		block.in_use = 1;
		block.data = nullptr;
		block.fp = nullptr;
		if (block.compression_info.header != 0 || block.compression_info.offsets != nullptr) {
			cf_lz41_close(&block);
		}
		block.dir_type = 0;
		block.lib_offset = 0;
		block.raw_position = 0;
		block.size = 0;
		block.max_read_len = 0;
		block.original_filename.clear();
		block.source_file = source_file;
		block.line_num = line;
		return &block;
	}

	outwnd_log_category("Warning", "A free Cfile_block could not be found.\n");
	outwnd_log("Out of cfile blocks! Currently opened files:\n");
	cf_print_open_files();
	dialogs_report_warning(LOCATION,
		"There are no more free cfile blocks. This means that there are too many files opened by HCO.\nThis is "
		"probably caused by a programming or scripting error where a file does not get closed.");
	return nullptr;
}

ZRK_string file_part(const char* name)
{
	const char* separator = strrchr(name, '\\');
	return separator != nullptr ? separator + 1 : name;
}

// A stored file whose content starts with the LZ41 magic is read through the block decoder from
// here on. False when its trailer or offset table are not sound.
bool cf_check_compression(CFILE* cfile)
{
	if (cfile->size <= LZ41_MIN_SIZE) {
		return true;
	}
	unsigned char magic[4] = {0, 0, 0, 0};
	const int got = cfread(magic, sizeof(magic), 1, cfile);
	if (got != 1 && cfile->fp != nullptr) {
		// A write-only stream refuses the read; that must not stick to its later writes.
		clearerr(cfile->fp);
	}
	cfseek(cfile, 0, SEEK_SET);
	const int header = static_cast<int>(static_cast<uint32_t>(magic[0]) | (static_cast<uint32_t>(magic[1]) << 8) |
										(static_cast<uint32_t>(magic[2]) << 16) | (static_cast<uint32_t>(magic[3]) << 24));
	if (got == 1 && cf_lz41_is_header(header)) {
		return cf_lz41_open(cfile, header);
	}
	return true;
}

bool refuse_escaping_name(const char* name, const char* source_file, int line)
{
	if (!cf_name_escapes_root(name)) {
		return false;
	}
	dialogs_report_warning(LOCATION,
		"Refusing to open '%s' (requested at %s:%d): a file name must not contain '..' or a drive letter.", name,
		dialogs_file_part(source_file), line);
	return true;
}

CFILE* cf_open_location(const char* source_file, int line, const cf_location& location, int path_type)
{
	if (location.data != nullptr) {
		CFILE* cfile = cf_take_free_block(source_file, line);
		if (cfile == nullptr) {
			return nullptr;
		}
		cfile->dir_type = path_type;
		cfile->data = location.data;
		cfile->size = location.size;
		cfile->original_filename = location.name_ext;
		return cfile;
	}

	FILE* fp = cf_disk_fopen(location.full_name, "rb");
	if (fp == nullptr) {
		return nullptr;
	}
	CFILE* cfile = cf_take_free_block(source_file, line);
	if (cfile == nullptr) {
		fclose(fp);
		return nullptr;
	}
	cfile->dir_type = path_type;
	cfile->fp = fp;
	cfile->original_filename = location.name_ext;
	if (location.offset > 0) {
		cfile->lib_offset = location.offset;
		cfile->size = location.size;
		fseek(fp, static_cast<long>(cfile->lib_offset), SEEK_SET);
	} else {
		cfile->size = static_cast<uint64_t>(cf_stream_length(fp));
	}

	if (!cf_check_compression(cfile)) {
		cfclose(cfile);
		return nullptr;
	}
	return cfile;
}

// Write modes open binary except plain "w"-style modes; "t" is dropped where "b" is added.
void normalise_mode(const char* mode, char (&out)[8])
{
	const bool has_b = strchr(mode, 'b') != nullptr;
	const bool has_t = strchr(mode, 't') != nullptr;
	if (strpbrk(mode, "ra+") == nullptr || (has_b && !has_t)) {
		bounded_strcpy(LOCATION, out, mode);
		return;
	}
	ZRK_string normalised;
	for (const char* p = mode; *p != '\0'; ++p) {
		if (*p != 't') {
			normalised += *p;
		}
	}
	if (!has_b) {
		normalised += 'b';
	}
	bounded_strcpy(LOCATION, out, normalised.c_str());
}

// Keeps position and size in step with the stream after a write; size is the furthest byte written.
void advance_after_write(CFILE* cfile, size_t written)
{
	// The write moved the stream under the block reader of a compressed file.
	cfile->compression_info.stream_offset = -1;
	const long position = ftell(cfile->fp);
	if (position >= 0) {
		cfile->raw_position = static_cast<uint64_t>(position) - cfile->lib_offset;
	} else {
		cfile->raw_position += written;
	}
	cfile->size = std::max(cfile->size, cfile->raw_position);
}

} // namespace

void cf_reset_blocks()
{
	for (auto& block : Cfile_block_pool) {
		cf_lz41_close(&block);
		block.in_use = 0;
		block.fp = nullptr;
		block.data = nullptr;
	}
}

bool cf_is_valid(const CFILE* file)
{
	return file != nullptr && file->in_use != 0;
}

CFILE* cfopen(const char* source_file, int line, const char* filename, const char* mode, int path_type, bool localize,
	uint32_t location_flags)
{
	if (!cfile_is_initialized()) {
		Int3(LOCATION);
		return nullptr;
	}
	HCO_ASSERT((filename != NULL) && (strlen(filename) > 0));
	HCO_ASSERT(mode != NULL);
	if (filename == nullptr || filename[0] == '\0' || mode == nullptr ||
		refuse_escaping_name(filename, source_file, line)) {
		return nullptr;
	}

	if (strpbrk(mode, "w+a") != nullptr) {
		ZRK_string path;
		if (strchr(filename, '\\') != nullptr) {
			path = filename;
		} else {
			const int dir_type = path_type;
			HCO_ASSERT(dir_type != CF_TYPE_ANY);
			if (dir_type == CF_TYPE_ANY) {
				return nullptr;
			}
			cf_create_directory(dir_type, location_flags);
			cf_create_default_path_string(path, dir_type, filename, location_flags);
		}
		char open_mode[8];
		normalise_mode(mode, open_mode);

		FILE* fp = cf_disk_fopen(path, open_mode);
		if (fp == nullptr) {
			return nullptr;
		}
		CFILE* cfile = cf_take_free_block(source_file, line);
		if (cfile == nullptr) {
			fclose(fp);
			return nullptr;
		}
		cfile->dir_type = path_type;
		cfile->fp = fp;
		cfile->size = static_cast<uint64_t>(cf_stream_length(fp));
		cfile->original_filename = file_part(filename);
		// Append streams start at the end of the file.
		cfile->raw_position = stream_position(cfile);
		if (!cf_check_compression(cfile)) {
			cfclose(cfile);
			return nullptr;
		}
		return cfile;
	}

	cf_location location;
	if (localize) {
		const ZRK_string localized = cf_find_localized_file(filename, path_type);
		location = cf_find_file_location(localized.c_str(), path_type, location_flags);
	}
	if (!location.found) {
		location = cf_find_file_location(filename, path_type, location_flags);
	}
	if (!location.found) {
		return nullptr;
	}
	outwnd_log_category("CFileDebug", "Requested file %s found at: %s\n", filename, location.full_name.c_str());
	return cf_open_location(source_file, line, location, path_type);
}

CFILE* cfopen_special(const char* source_file, int line, const cf_location& location, const char* mode, int path_type)
{
	if (!cfile_is_initialized()) {
		Int3(LOCATION);
		return nullptr;
	}
	HCO_ASSERT(!location.full_name.empty());
	HCO_ASSERT(mode != NULL);
	if (location.full_name.empty() || mode == nullptr) {
		return nullptr;
	}
	if (strchr(mode, 'w') != nullptr) {
		Int3(LOCATION);
		return nullptr;
	}
	return cf_open_location(source_file, line, location, path_type);
}

int cfclose(CFILE* cfile)
{
	HCO_ASSERT(cfile != NULL);
	if (cfile == nullptr || !cfile->in_use) {
		return 0;
	}
	int result = 0;
	if (cfile->fp != nullptr) {
		result = fclose(cfile->fp);
		cfile->fp = nullptr;
	}
	cf_lz41_close(cfile);
	cfile->in_use = 0;
	return result;
}

int cfread(void* buffer, int elsize, int nelem, CFILE* cfile)
{
	if (!cf_is_valid(cfile) || buffer == nullptr || elsize <= 0 || nelem <= 0) {
		return 0;
	}
	uint64_t length = static_cast<uint64_t>(elsize) * static_cast<uint64_t>(nelem);

	HCO_ASSERT_MSG(cfile->raw_position <= cfile->size, "Invalid raw_position value detected!");
	if (cfile->raw_position >= cfile->size) {
		return 0;
	}
	length = std::min(length, cfile->size - cfile->raw_position);

	if (cfile->max_read_len != 0 && cfile->raw_position + length > cfile->max_read_len) {
		throw ::cfile::max_read_length("Attempted to read " + std::to_string(length) + "-byte(s) beyond length limit");
	}

	uint64_t delivered = 0;
	if (cfile->data != nullptr) {
		memcpy(buffer, static_cast<const char*>(cfile->data) + cfile->raw_position, length);
		delivered = length;
	} else if (cfile->compression_info.header != 0) {
		HCO_ASSERT_MSG(cfile->raw_position + length <= cfile->size, "Invalid length requested.");
		const int wanted = static_cast<int>(std::min<uint64_t>(length, INT_MAX));
		const int result = cf_lz41_read(cfile, static_cast<char*>(buffer), wanted);
		if (result < wanted) {
			// Damaged data, not a coding error: the log names it and the read delivers less.
			outwnd_log("\nFile: %s decompression error. Result was: %d expected: %d\n",
				cfile->original_filename.c_str(), result, wanted);
		}
		// A failed decode delivers nothing; the position must never move backwards.
		delivered = result > 0 ? static_cast<uint64_t>(result) : 0;
	} else {
		delivered = fread(buffer, 1, length, cfile->fp);
	}

	cfile->raw_position += delivered;
	check_stream_position(cfile);
	return static_cast<int>(delivered / static_cast<uint64_t>(elsize));
}

int cfseek(CFILE* cfile, int offset, int origin)
{
	if (!cf_is_valid(cfile)) {
		return 1;
	}
	if (cfile->compression_info.header != 0) {
		return cf_lz41_seek(cfile, offset, origin);
	}

	const int64_t lib_offset = static_cast<int64_t>(cfile->lib_offset);
	const int64_t size = static_cast<int64_t>(cfile->size);
	int64_t goal;
	switch (origin) {
	case SEEK_SET:
		goal = lib_offset + offset;
		break;
	case SEEK_CUR:
		goal = lib_offset + static_cast<int64_t>(cfile->raw_position) + offset;
		break;
	case SEEK_END:
		goal = lib_offset + size + offset;
		break;
	default:
		Int3(LOCATION);
		return 1;
	}
	goal = std::max(lib_offset, std::min(goal, lib_offset + size));

	int result = 0;
	if (cfile->fp != nullptr) {
		HCO_ASSERT_MSG(goal >= lib_offset, "Invalid offset values detected while seeking! Goal was %zu, lib_offset is %zu.",
			static_cast<size_t>(goal), static_cast<size_t>(lib_offset));
		result = fseek(cfile->fp, static_cast<long>(goal), SEEK_SET);
	}
	cfile->raw_position = static_cast<uint64_t>(goal - lib_offset);

	HCO_ASSERT_MSG(cfile->raw_position <= cfile->size, "Invalid raw_position value detected!");
#ifdef HCO_DEBUG
	if (has_stream_invariant(cfile)) {
		const uint64_t tmp_offset = stream_position(cfile);
		HCO_ASSERT(tmp_offset == cfile->raw_position);
	}
#endif
	return result;
}

int cftell(CFILE* cfile)
{
	if (!cf_is_valid(cfile)) {
		return -1;
	}
	check_stream_position(cfile);
	HCO_ASSERT_MSG(cfile->raw_position <= static_cast<uint64_t>(INT_MAX),
		"Integer overflow in cftell, a file is probably too large (but I don't know which one).");
	return static_cast<int>(cfile->raw_position);
}

bool cfeof(CFILE* cfile)
{
	if (!cf_is_valid(cfile)) {
		return true;
	}
	if (cfile->compression_info.header != 0) {
		return cf_lz41_eof(cfile);
	}
	check_stream_position(cfile);
	return cfile->raw_position >= cfile->size;
}

int cfilelength(CFILE* cfile)
{
	if (!cf_is_valid(cfile)) {
		return -1;
	}
	HCO_ASSERT_MSG(cfile->size <= static_cast<uint64_t>(INT_MAX),
		"Integer overflow in cfilelength! A file is too large (but I don't know which...).");
	return static_cast<int>(cfile->size);
}

char* cfgets(char* buf, int n, CFILE* cfile)
{
	HCO_ASSERT(buf != NULL);
	HCO_ASSERT(n > 0);
	if (buf == nullptr || n <= 0 || !cf_is_valid(cfile)) {
		return nullptr;
	}
	int stored = 0;
	bool at_end = false;
	while (stored < n - 1) {
		// A compressed file's line comes straight from its decoded block; whatever the block cannot
		// give (its end, a read limit, damage) goes through cfread one byte at a time.
		if (cfile->compression_info.header != 0) {
			const char* data = nullptr;
			int available = cf_lz41_peek(cfile, &data);
			if (cfile->max_read_len != 0) {
				const uint64_t allowed =
					cfile->max_read_len > cfile->raw_position ? cfile->max_read_len - cfile->raw_position : 0;
				available = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(std::max(available, 0)), allowed));
			}
			if (available > 0) {
				int used = 0;
				bool line_end = false;
				while (used < available && stored < n - 1) {
					const char c = data[used++];
					if (c == '\r') {
						continue;
					}
					buf[stored++] = c;
					if (c == '\n') {
						line_end = true;
						break;
					}
				}
				cfile->raw_position += static_cast<uint64_t>(used);
				if (line_end) {
					break;
				}
				continue;
			}
		}
		char c;
		if (cfread(&c, 1, 1, cfile) != 1) {
			at_end = true;
			break;
		}
		if (c == '\r') {
			continue;
		}
		buf[stored++] = c;
		if (c == '\n') {
			break;
		}
	}
	buf[stored] = '\0';
	return (stored == 0 && at_end) ? nullptr : buf;
}

int cfputs(const char* text, CFILE* cfile)
{
	if (!cf_is_valid(cfile) || text == nullptr) {
		return -1;
	}
	if (cfile->lib_offset != 0) {
		dialogs_report_error(LOCATION, "Attempt to write character to a KP file (unsupported)");
		return -1;
	}
	if (cfile->data != nullptr) {
		dialogs_report_warning(LOCATION, "Writing is not supported for mem-mapped files");
		return -1;
	}
	const int result = fputs(text, cfile->fp);
	if (result >= 0) {
		advance_after_write(cfile, strlen(text));
	}
	return result;
}

int cfflush(CFILE* cfile)
{
	if (!cf_is_valid(cfile)) {
		return EOF;
	}
	HCO_ASSERT(!cfile->data);
	HCO_ASSERT(cfile->fp != nullptr);
	if (cfile->fp == nullptr) {
		return EOF;
	}
	const int result = fflush(cfile->fp);
	cfile->size = static_cast<uint64_t>(cf_stream_length(cfile->fp));
	return result;
}

void cf_set_read_limit(CFILE* cfile, size_t length)
{
	if (!cf_is_valid(cfile)) {
		return;
	}
	cfile->max_read_len = length == 0 ? 0 : cfile->raw_position + length;
}

const void* cf_get_data(CFILE* cfile)
{
	return cf_is_valid(cfile) ? cfile->data : nullptr;
}

int cf_get_dir_type(CFILE* cfile)
{
	return cf_is_valid(cfile) ? cfile->dir_type : CF_TYPE_INVALID;
}

const char* cf_get_filename(CFILE* cfile)
{
	return cf_is_valid(cfile) ? cfile->original_filename.c_str() : "";
}

void cf_print_open_files()
{
	for (const auto& block : Cfile_block_pool) {
		if (block.in_use) {
			outwnd_log("    %s:%d\n", block.source_file != nullptr ? block.source_file : "", block.line_num);
		}
	}
}

// Shared by every write: a packed file is fatal, a built-in file a warning; otherwise the bytes go
// to the stream and position and size follow.
int cf_write_bytes(const void* buffer, int elsize, int count, CFILE* cfile)
{
	if (!cf_is_valid(cfile) || buffer == nullptr || elsize <= 0 || count <= 0) {
		return 0;
	}
	if (cfile->lib_offset != 0) {
		dialogs_report_error(LOCATION, "Attempt to write to a KP file (unsupported)");
		return 0;
	}
	if (cfile->data != nullptr) {
		dialogs_report_warning(LOCATION, "Writing is not supported for mem-mapped files");
		return -1;
	}
	const size_t written = fwrite(buffer, 1, static_cast<size_t>(elsize) * static_cast<size_t>(count), cfile->fp);
	advance_after_write(cfile, written);
	return static_cast<int>(written / static_cast<size_t>(elsize));
}
