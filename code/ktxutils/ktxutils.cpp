#include "ktxutils/ktxutils.h"

#include "bmpman/bmpman.h"
#include "globalincs/memory.h"
#include "osapi/outwnd.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

const ubyte KTX_IDENTIFIER[12] = {0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint KTX_ENDIANNESS = 0x04030201;
constexpr int KTX_HEADER_SIZE = 64;

constexpr int bitmap_type(BM_TYPE type)
{
	return static_cast<int>(type);
}

struct ktx_format {
	uint gl_format;
	int bitmap_type;
	int block_size;
	int bpp;
	int compression_code;
};

const ktx_format KTX_FORMATS[] = {
	{KTX_GL_COMPRESSED_RGB8_ETC2, bitmap_type(BM_TYPE::BM_TYPE_ETC2_RGB), 8, 24, 100},
	{KTX_GL_COMPRESSED_SRGB8_ETC2, bitmap_type(BM_TYPE::BM_TYPE_ETC2_SRGB), 8, 24, 102},
	{KTX_GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, bitmap_type(BM_TYPE::BM_TYPE_ETC2_RGB_A1), 8, 24, 104},
	{KTX_GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2, bitmap_type(BM_TYPE::BM_TYPE_ETC2_SRGB_A1), 8, 24, 105},
	{KTX_GL_COMPRESSED_RGBA8_ETC2_EAC, bitmap_type(BM_TYPE::BM_TYPE_ETC2_RGBA), 16, 32, 101},
	{KTX_GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, bitmap_type(BM_TYPE::BM_TYPE_ETC2_SRGBA), 16, 32, 103},
};

const ktx_format* find_format(uint gl_format)
{
	for (const auto& format : KTX_FORMATS) {
		if (format.gl_format == gl_format) {
			return &format;
		}
	}
	return nullptr;
}

// The header words, in the byte order of this machine (files of the other order are refused).
struct ktx_header {
	ubyte identifier[12];
	uint endianness;
	uint gl_type;
	uint gl_type_size;
	uint gl_format;
	uint gl_internal_format;
	uint gl_base_internal_format;
	uint pixel_width;
	uint pixel_height;
	uint pixel_depth;
	uint array_elements;
	uint faces;
	uint mipmap_levels;
	uint key_value_bytes;
};
static_assert(sizeof(ktx_header) == KTX_HEADER_SIZE, "the KTX header is 64 bytes");

// Every level's data lies in one buffer that the bitmap manager sizes from the header's total:
// a total above this cannot be an honest file, which the file system limits to 2^31 - 1 bytes.
constexpr uint64_t MAX_KTX_DATA_SIZE = INT_MAX;

void build_filename(char (&name)[MAX_FILENAME_LEN], const char* filename)
{
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".ktx");
}

// Reads the 64 header bytes; false when they are missing or the identifier is wrong.
bool read_header(CFILE* file, ktx_header& header)
{
	memset(&header, 0, sizeof(header));
	if (cfread(&header, 1, KTX_HEADER_SIZE, file) != KTX_HEADER_SIZE) {
		return false;
	}
	return memcmp(header.identifier, KTX_IDENTIFIER, sizeof(KTX_IDENTIFIER)) == 0;
}

inline uint level_count(const ktx_header& header)
{
	return header.mipmap_levels == 0 ? 1u : header.mipmap_levels;
}

inline int padding_of(uint size)
{
	return static_cast<int>((4 - size % 4) % 4);
}

// Walks the levels from just after the header, summing their image sizes (padding not counted);
// the walk stops early once the sum passes MAX_KTX_DATA_SIZE.
uint64_t sum_level_sizes(CFILE* file, const ktx_header& header)
{
	cfseek(file, static_cast<int>(header.key_value_bytes), 1);
	uint64_t total = 0;
	const uint levels = level_count(header);
	for (uint level = 0; level < levels && total <= MAX_KTX_DATA_SIZE; ++level) {
		// Past the end every further size reads as 0 and adds nothing.
		uint size = 0;
		if (cfread(&size, 4, 1, file) != 1) {
			break;
		}
		cfseek(file, static_cast<int>(size), 1);
		cfseek(file, padding_of(size), 1);
		total += size;
	}
	return total;
}

} // namespace

int ktx_read_header(const char* filename, CFILE* file, int* width, int* height, int* bpp, int* type, int* levels,
	size_t* size)
{
	CFILE* opened = nullptr;
	if (file == nullptr) {
		char name[MAX_FILENAME_LEN];
		build_filename(name, filename);
		opened = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
		if (opened == nullptr) {
			return KTX_ERROR_OPEN;
		}
		file = opened;
	}
	auto finish = [&](int result) {
		if (opened != nullptr) {
			cfclose(opened);
		}
		return result;
	};

	ktx_header header;
	if (!read_header(file, header) || header.endianness != KTX_ENDIANNESS) {
		outwnd_log("ktx: read header error, parse header error. File: file='%s'\n", filename);
		return finish(KTX_ERROR_HEADER);
	}
	if (header.pixel_width == 0 || header.pixel_height == 0 || header.faces > 1 || header.array_elements != 0 ||
		header.pixel_depth > 1) {
		outwnd_log("ktx: read header error, only 2D textures are supported. File: file='%s'\n", filename);
		return finish(KTX_ERROR_NOT_2D);
	}
	const ktx_format* format = find_format(header.gl_internal_format);
	if (header.gl_type != 0 || header.gl_format != 0 || format == nullptr) {
		outwnd_log("ktx: read header error, unsupported texture format on file: file='%s'\n", filename);
		return finish(KTX_ERROR_FORMAT);
	}

	const uint64_t total = sum_level_sizes(file, header);
	if (total > MAX_KTX_DATA_SIZE || header.pixel_width > INT_MAX || header.pixel_height > INT_MAX ||
		level_count(header) > INT_MAX) {
		outwnd_log("ktx: read header error, parse header error. File: file='%s'\n", filename);
		return finish(KTX_ERROR_HEADER);
	}

	if (width != nullptr) {
		*width = static_cast<int>(header.pixel_width);
	}
	if (height != nullptr) {
		*height = static_cast<int>(header.pixel_height);
	}
	if (bpp != nullptr) {
		*bpp = format->bpp;
	}
	if (type != nullptr) {
		*type = format->bitmap_type;
	}
	if (levels != nullptr) {
		*levels = static_cast<int>(level_count(header));
	}
	if (size != nullptr) {
		*size = static_cast<size_t>(total);
	}
	return finish(KTX_ERROR_NONE);
}

int ktx_read_bitmap(const char* filename, ubyte* dest, ubyte* bpp)
{
	char name[MAX_FILENAME_LEN];
	build_filename(name, filename);
	CFILE* file = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
	if (file == nullptr) {
		return KTX_ERROR_OPEN;
	}

	ktx_header header;
	int result = KTX_ERROR_NONE;
	const bool header_read = read_header(file, header);
	if (header.gl_type != 0 || header.gl_format != 0) {
		result = KTX_ERROR_FORMAT;
	} else if (!header_read) {
		result = KTX_ERROR_HEADER;
	}

	if (result == KTX_ERROR_NONE) {
		// dest holds what the header reader reported: the same walk over the same file gives that
		// size, and no level is copied past it, whatever the level sizes claim.
		const uint64_t capacity = sum_level_sizes(file, header);
		cfseek(file, KTX_HEADER_SIZE, 0);
		cfseek(file, static_cast<int>(header.key_value_bytes), 1);

		uint64_t written = 0;
		const uint levels = level_count(header);
		for (uint level = 0; level < levels; ++level) {
			uint size = 0;
			if (cfread(&size, 4, 1, file) != 1) {
				break;
			}
			if (written + size > capacity || capacity > MAX_KTX_DATA_SIZE) {
				result = KTX_ERROR_HEADER;
				break;
			}
			cfread(dest + written, 1, static_cast<int>(size), file);
			written += size;
			cfseek(file, padding_of(size), 1);
		}
		if (result == KTX_ERROR_NONE && bpp != nullptr) {
			*bpp = 0;
		}
	}
	cfclose(file);
	return result;
}

int ktx_format_to_type(uint gl_format)
{
	const ktx_format* format = find_format(gl_format);
	return format != nullptr ? format->bitmap_type : 0;
}

int ktx_block_size(uint gl_format)
{
	const ktx_format* format = find_format(gl_format);
	return format != nullptr ? format->block_size : 0;
}

uint ktx_code_to_format(int code)
{
	for (const auto& format : KTX_FORMATS) {
		if (format.compression_code == code) {
			return format.gl_format;
		}
	}
	return 0;
}
