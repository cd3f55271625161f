#include "tgautils/tgautils.h"

#include "bmpman/bmpman.h"
#include "globalincs/memory.h"
#include "osapi/dialogs.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int TGA_FOOTER_SIZE = 26;
// The footer signature with its terminating zero: 18 bytes, compared whole.
constexpr char TGA_SIGNATURE[] = "TRUEVISION-XFILE.";
static_assert(sizeof(TGA_SIGNATURE) == 18);

struct tga_header {
	ubyte id_length = 0;
	ubyte color_map_type = 0;
	ubyte image_type = 0;
	short cmap_first = 0;
	short cmap_length = 0;
	ubyte cmap_depth = 0;
	short x_origin = 0;
	short y_origin = 0;
	short width = 0;
	short height = 0;
	ubyte pixel_depth = 0;
	ubyte image_descriptor = 0;
};

// Image types read: colour-mapped and true-colour, each uncompressed or run-length encoded. The
// colour-mapped ones are read as direct colour too.
constexpr ubyte TGA_TYPE_MAPPED = 1;
constexpr ubyte TGA_TYPE_TRUECOLOR = 2;
constexpr ubyte TGA_TYPE_RLE_MAPPED = 9;
constexpr ubyte TGA_TYPE_RLE_TRUECOLOR = 10;

// Bit 5 of the descriptor: the first stored row is the top row.
constexpr ubyte TGA_TOP_FIRST = 0x20;

void build_filename(char (&name)[MAX_FILENAME_LEN], const char* filename)
{
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".tga");
}

void read_header(CFILE* file, tga_header& header)
{
	header.id_length = cfread_ubyte(file);
	header.color_map_type = cfread_ubyte(file);
	header.image_type = cfread_ubyte(file);
	header.cmap_first = cfread_short(file);
	header.cmap_length = cfread_short(file);
	header.cmap_depth = cfread_ubyte(file);
	header.x_origin = cfread_short(file);
	header.y_origin = cfread_short(file);
	header.width = cfread_short(file);
	header.height = cfread_short(file);
	header.pixel_depth = cfread_ubyte(file);
	header.image_descriptor = cfread_ubyte(file);
}

bool depth_is_read(int depth)
{
	return depth == 16 || depth == 24 || depth == 32;
}

// The bytes at the end of the file that belong to the TGA 2.0 extension area and footer, not to
// the pixels; 0 when the file has no footer.
int trailer_size(CFILE* file)
{
	const int length = cfilelength(file);
	if (length < TGA_FOOTER_SIZE || cfseek(file, length - TGA_FOOTER_SIZE, 0) != 0) {
		return 0;
	}
	const int extension_offset = cfread_int(file);
	const int developer_offset = cfread_int(file);
	char signature[18] = {};
	for (int i = 0; i < 18; ++i) {
		const ubyte c = cfread_ubyte(file);
		signature[i] = static_cast<char>(c);
		if (c == 0) {
			break;
		}
	}
	if (memcmp(signature, TGA_SIGNATURE, sizeof(signature)) != 0 || (extension_offset == 0 && developer_offset == 0)) {
		return 0;
	}
	return length - (developer_offset != 0 ? developer_offset : extension_offset);
}

// Converts pixels from the source block into the destination, never reading past the block's end.
class PixelConverter {
  public:
	PixelConverter(const ubyte* source, size_t source_size, int source_bytes, int dest_size)
		: m_source(source), m_end(source + source_size), m_source_bytes(source_bytes), m_dest_size(dest_size)
	{
	}

	bool has_bytes(size_t count) const { return static_cast<size_t>(m_end - m_source) >= count; }

	// One source pixel into dest; false when the block has no whole pixel left.
	bool convert(ubyte* dest)
	{
		if (!has_bytes(static_cast<size_t>(m_source_bytes))) {
			return false;
		}
		if (m_source_bytes == 2) {
			const ushort value = static_cast<ushort>(m_source[0] | (m_source[1] << 8));
			if (m_dest_size == 2) {
				ushort pixel;
				if ((value & 0x7FFF) == 0x03E0) {
					// Pure green is the transparent colour.
					pixel = bm_pack_pixel16(0, 255, 0, 0);
				} else {
					pixel = bm_pack_pixel16(static_cast<ubyte>(((value >> 10) & 31) * 8),
						static_cast<ubyte>(((value >> 5) & 31) * 8), static_cast<ubyte>((value & 31) * 8), 1);
				}
				memcpy(dest, &pixel, 2);
			}
		} else {
			ubyte value[4] = {0xFF, 0xFF, 0xFF, 0xFF};
			memcpy(value, m_source, static_cast<size_t>(m_source_bytes));
			memcpy(dest, value, static_cast<size_t>(m_dest_size));
		}
		m_source += m_source_bytes;
		return true;
	}

	// The next byte of the block (a packet header); false at the block's end.
	bool next_byte(ubyte& value)
	{
		if (!has_bytes(1)) {
			return false;
		}
		value = *m_source++;
		return true;
	}

  private:
	const ubyte* m_source;
	const ubyte* m_end;
	int m_source_bytes;
	int m_dest_size;
};

// Decodes the rows; false on data that ends too early or a packet that runs past its row.
bool decode_rows(const tga_header& header, PixelConverter& converter, ubyte* image_data, int dest_size)
{
	const int width = header.width;
	const int height = header.height;
	const size_t row_size = static_cast<size_t>(width) * static_cast<size_t>(dest_size);
	const bool top_first = (header.image_descriptor & TGA_TOP_FIRST) != 0;
	const bool run_length = header.image_type == TGA_TYPE_RLE_MAPPED || header.image_type == TGA_TYPE_RLE_TRUECOLOR;

	for (int stored_row = 0; stored_row < height; ++stored_row) {
		const int dest_row = top_first ? stored_row : height - 1 - stored_row;
		ubyte* out = image_data + static_cast<size_t>(dest_row) * row_size;
		if (!run_length) {
			for (int x = 0; x < width; ++x, out += dest_size) {
				if (!converter.convert(out)) {
					return false;
				}
			}
			continue;
		}
		int done = 0;
		while (done < width) {
			ubyte packet;
			if (!converter.next_byte(packet)) {
				return false;
			}
			const int count = (packet & 0x7F) + 1;
			if (done + count > width) {
				return false;
			}
			if (packet & 0x80) {
				if (!converter.convert(out)) {
					return false;
				}
				for (int i = 1; i < count; ++i) {
					memcpy(out + static_cast<size_t>(i) * dest_size, out, static_cast<size_t>(dest_size));
				}
				out += static_cast<size_t>(count) * dest_size;
			} else {
				for (int i = 0; i < count; ++i, out += dest_size) {
					if (!converter.convert(out)) {
						return false;
					}
				}
			}
			done += count;
		}
	}
	return true;
}

} // namespace

int tga_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp)
{
	CFILE* opened = nullptr;
	if (img_cfp == nullptr) {
		char name[MAX_FILENAME_LEN];
		build_filename(name, real_filename);
		opened = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
		if (opened == nullptr) {
			return 1;
		}
		img_cfp = opened;
	}

	tga_header header;
	read_header(img_cfp, header);
	if (opened != nullptr) {
		cfclose(opened);
	}
	// An image without pixels cannot be sized or decoded.
	if (!depth_is_read(header.pixel_depth) || header.width <= 0 || header.height <= 0) {
		return 1;
	}
	if (w != nullptr) {
		*w = header.width;
	}
	if (h != nullptr) {
		*h = header.height;
	}
	if (bpp != nullptr) {
		*bpp = header.pixel_depth;
	}
	return 0;
}

int tga_read_bitmap(const char* real_filename, ubyte* image_data, int dest_size, int cf_type)
{
	HCO_ASSERT(real_filename);
	char name[MAX_FILENAME_LEN];
	build_filename(name, real_filename);
	CFILE* file = cfopen(LOCATION, name, "rb", cf_type);
	if (file == nullptr) {
		return 1;
	}
	auto fail = [file]() {
		cfclose(file);
		return 1;
	};

	const int trailer = trailer_size(file);
	cfseek(file, 0, 0);
	tga_header header;
	read_header(file, header);

	const int bytes_per_pixel = header.pixel_depth / 8;
	if (bytes_per_pixel < 2 || bytes_per_pixel > 4 || dest_size < 1 || dest_size > 4) {
		return fail();
	}
	if (header.image_type != TGA_TYPE_MAPPED && header.image_type != TGA_TYPE_TRUECOLOR &&
		header.image_type != TGA_TYPE_RLE_MAPPED && header.image_type != TGA_TYPE_RLE_TRUECOLOR) {
		return fail();
	}
	if (header.width <= 0 || header.height <= 0) {
		return fail();
	}
	if (header.id_length != 0 && cfseek(file, header.id_length, 1) != 0) {
		return fail();
	}
	if (header.color_map_type != 0) {
		// Entries are skipped as 3 bytes each, whatever their stored depth.
		for (int i = 0; i < header.cmap_length; ++i) {
			ubyte entry[3];
			cfread(entry, 1, 3, file);
		}
	}

	// A damaged footer may name offsets beyond the file: never count more than the file holds.
	const int available = cfilelength(file) - cftell(file);
	const int bytes_remaining = trailer > 0 ? available - trailer : available;
	if (bytes_remaining <= 0) {
		return fail();
	}
	std::unique_ptr<ubyte, decltype(&free)> block(static_cast<ubyte*>(mem_allocate_checked(static_cast<size_t>(bytes_remaining))), &free);
	const int got = cfread(block.get(), 1, bytes_remaining, file);
	PixelConverter converter(block.get(), got > 0 ? static_cast<size_t>(got) : 0, bytes_per_pixel, dest_size);
	if (!decode_rows(header, converter, image_data, dest_size)) {
		return fail();
	}
	cfclose(file);
	return 0;
}
