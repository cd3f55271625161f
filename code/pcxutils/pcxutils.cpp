#include "pcxutils/pcxutils.h"

#include "bmpman/bmpman.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"

#include <cstring>

namespace {

constexpr int PCX_HEADER_SIZE = 128;
constexpr int PCX_PALETTE_SIZE = 768;
// Encoded data is read in chunks of at most this many bytes.
constexpr int PCX_CHUNK_SIZE = 1024;

struct pcx_header {
	ubyte manufacturer;
	ubyte version;
	ubyte encoding;
	ubyte bits_per_pixel;
	short xmin;
	short ymin;
	short xmax;
	short ymax;
	ubyte planes;
	short bytes_per_line;
};

short read_short(const ubyte* bytes)
{
	return static_cast<short>(bytes[0] | (bytes[1] << 8));
}

void build_filename(char (&name)[MAX_FILENAME_LEN], const char* filename)
{
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".pcx");
}

// Reads and checks the 128-byte header at the file's position.
int read_header(CFILE* file, pcx_header& header)
{
	ubyte raw[PCX_HEADER_SIZE];
	if (cfread(raw, 1, PCX_HEADER_SIZE, file) != PCX_HEADER_SIZE) {
		return PCX_ERROR_NO_HEADER;
	}
	header.manufacturer = raw[0];
	header.version = raw[1];
	header.encoding = raw[2];
	header.bits_per_pixel = raw[3];
	header.xmin = read_short(raw + 4);
	header.ymin = read_short(raw + 6);
	header.xmax = read_short(raw + 8);
	header.ymax = read_short(raw + 10);
	header.planes = raw[65];
	header.bytes_per_line = read_short(raw + 66);
	if (header.manufacturer != 10 || header.version != 5 || header.encoding != 1 || header.bits_per_pixel != 8 ||
		header.planes != 1) {
		return PCX_ERROR_WRONG_VERSION;
	}
	// An image without pixels cannot be sized or decoded.
	if (header.xmax < header.xmin || header.ymax < header.ymin) {
		return PCX_ERROR_WRONG_VERSION;
	}
	return PCX_ERROR_NONE;
}

inline int width_of(const pcx_header& header)
{
	return header.xmax - header.xmin + 1;
}
inline int height_of(const pcx_header& header)
{
	return header.ymax - header.ymin + 1;
}

// Reads the palette from the end of the file; entries that cannot be read stay 0.
void read_palette(CFILE* file, ubyte* palette)
{
	memset(palette, 0, PCX_PALETTE_SIZE);
	if (cfseek(file, -PCX_PALETTE_SIZE, 2) == 0) {
		cfread(palette, 1, PCX_PALETTE_SIZE, file);
	}
}

bool is_transparent(const ubyte* rgb)
{
	return rgb[0] == 0 && rgb[1] == 255 && rgb[2] == 0;
}

// Writes one pixel of the index at the requested depth; 3 bytes per pixel write nothing.
void write_pixel(ubyte* dest, int index, const ubyte* palette, int bytes_per_pixel, bool aabitmap, bool raw_indices)
{
	const ubyte* rgb = palette + index * 3;
	switch (bytes_per_pixel) {
	case 1:
		if (raw_indices) {
			*dest = static_cast<ubyte>(index);
		} else if (index < 15) {
			*dest = static_cast<ubyte>(index * 17);
		} else if (index == 15) {
			*dest = 17;
		} else {
			*dest = 0;
		}
		break;
	case 2: {
		ushort pixel;
		if (aabitmap) {
			pixel = static_cast<ushort>(index);
		} else if (is_transparent(rgb)) {
			pixel = bm_pack_pixel16(0, 255, 0, 0);
		} else {
			pixel = bm_pack_pixel16(rgb[0], rgb[1], rgb[2], 255);
		}
		memcpy(dest, &pixel, 2);
		break;
	}
	case 4:
		if (is_transparent(rgb)) {
			memset(dest, 0, 4);
		} else {
			dest[0] = rgb[2];
			dest[1] = rgb[1];
			dest[2] = rgb[0];
			dest[3] = 255;
		}
		break;
	default:
		break;
	}
}

} // namespace

int pcx_read_header(const char* filename, CFILE* file, int* width, int* height, int* bpp, ubyte* palette)
{
	CFILE* opened = nullptr;
	if (file == nullptr) {
		char name[MAX_FILENAME_LEN];
		build_filename(name, filename);
		opened = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
		if (opened == nullptr) {
			return PCX_ERROR_OPENING;
		}
		file = opened;
	}

	pcx_header header;
	const int start = cftell(file);
	const int result = read_header(file, header);
	if (result == PCX_ERROR_NONE) {
		if (palette != nullptr) {
			read_palette(file, palette);
			cfseek(file, start + PCX_HEADER_SIZE, 0);
		}
		if (width != nullptr) {
			*width = width_of(header);
		}
		if (height != nullptr) {
			*height = height_of(header);
		}
		if (bpp != nullptr) {
			*bpp = 8;
		}
	}
	if (opened != nullptr) {
		cfclose(opened);
	}
	return result;
}

int pcx_read_bitmap(const char* filename, ubyte* dest, int bytes_per_pixel, bool aabitmap, bool raw_indices, int cf_type)
{
	char name[MAX_FILENAME_LEN];
	build_filename(name, filename);
	CFILE* file = cfopen(LOCATION, name, "rb", cf_type);
	if (file == nullptr) {
		return PCX_ERROR_OPENING;
	}

	pcx_header header;
	const int result = read_header(file, header);
	if (result != PCX_ERROR_NONE) {
		cfclose(file);
		return result;
	}

	ubyte palette[PCX_PALETTE_SIZE];
	read_palette(file, palette);
	cfseek(file, PCX_HEADER_SIZE, 0);

	const int width = width_of(header);
	const int height = height_of(header);
	const int bytes_per_line = header.bytes_per_line;

	ubyte chunk[PCX_CHUNK_SIZE];
	int chunk_size = PCX_CHUNK_SIZE;
	int filled = cfread(chunk, 1, chunk_size, file);
	int position = 0;
	int run_count = 0;
	int run_index = 0;
	bool data_ended = false;

	// Takes the next encoded byte; false when the data has ended.
	const auto next_byte = [&](int& value) {
		if (position >= filled) {
			chunk_size = filled;
			filled = chunk_size > 0 ? cfread(chunk, 1, chunk_size, file) : 0;
			position = 0;
			HCO_ASSERT(filled > 0);
			if (filled <= 0) {
				return false;
			}
		}
		value = chunk[position++];
		return true;
	};

	ubyte* out = dest;
	for (int row = 0; row < height && !data_ended; ++row) {
		for (int column = 0; column < bytes_per_line; ++column) {
			if (run_count == 0) {
				int value;
				if (!next_byte(value)) {
					// The rest of the image keeps what the caller put there.
					data_ended = true;
					break;
				}
				if ((value & 0xC0) == 0xC0) {
					run_count = value & 0x3F;
					if (!next_byte(run_index)) {
						data_ended = true;
						break;
					}
				} else {
					run_count = 1;
					run_index = value;
				}
				if (run_count == 0) {
					// A run of no pixels still uses its two bytes; take the next item.
					--column;
					continue;
				}
			}
			--run_count;
			if (column < width) {
				write_pixel(out, run_index, palette, bytes_per_pixel, aabitmap, raw_indices);
				out += bytes_per_pixel;
			}
		}
	}

	cfclose(file);
	return PCX_ERROR_NONE;
}
