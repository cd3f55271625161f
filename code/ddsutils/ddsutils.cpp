#include "ddsutils/ddsutils.h"

#include "globalincs/memory.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "osapi/osregistry.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint DDS_MAGIC = 0x20534444;

constexpr uint make_fourcc(char a, char b, char c, char d)
{
	return static_cast<uint>(static_cast<ubyte>(a)) | (static_cast<uint>(static_cast<ubyte>(b)) << 8) |
		   (static_cast<uint>(static_cast<ubyte>(c)) << 16) | (static_cast<uint>(static_cast<ubyte>(d)) << 24);
}

constexpr uint FOURCC_DXT1 = make_fourcc('D', 'X', 'T', '1');
constexpr uint FOURCC_DXT2 = make_fourcc('D', 'X', 'T', '2');
constexpr uint FOURCC_DXT3 = make_fourcc('D', 'X', 'T', '3');
constexpr uint FOURCC_DXT4 = make_fourcc('D', 'X', 'T', '4');
constexpr uint FOURCC_DXT5 = make_fourcc('D', 'X', 'T', '5');
constexpr uint FOURCC_DX10 = make_fourcc('D', 'X', '1', '0');

// BC7 typeless, unorm and unorm sRGB.
constexpr uint DXGI_FORMAT_BC7_FIRST = 97;
constexpr uint DXGI_FORMAT_BC7_LAST = 99;
constexpr uint D3D10_RESOURCE_DIMENSION_TEXTURE2D = 3;

// Offsets of the pixel data without and with the DX10 header.
constexpr int DDS_DATA_OFFSET = 128;
constexpr int DDS_DX10_DATA_OFFSET = 148;

// Software decompression keeps levels up to this size (pixels per side).
constexpr uint MAX_DECOMPRESSED_SIDE = 1024;

// No file the file system opens is larger, so no honest header describes more data; a header
// that does (or whose sizes would overflow) is refused before anything is sized from it.
constexpr uint64_t MAX_DDS_DATA_SIZE = INT_MAX;

// Beyond this many levels every side of a level is 1 (sides are 32-bit values).
constexpr uint LEVELS_BEFORE_ONE_PIXEL = 32;

inline uint shifted(uint value, uint shift)
{
	return shift >= 32 ? 0u : value >> shift;
}

inline uint at_least_one(uint value)
{
	return std::max(value, 1u);
}

bool is_power_of_two(uint value)
{
	return value != 0 && (value & (value - 1)) == 0;
}

struct dds_file_header {
	DDS_HEADER header;
	DDS_HEADER_DXT10 dx10;
};

// Builds the file name the readers open: the caller's name cut at its first '.', plus ".dds".
void build_filename(char (&name)[MAX_FILENAME_LEN], const char* filename)
{
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".dds");
}

// Reads the magic, the header and (for "DX10") the extension header, and normalises the header.
int read_file_header(CFILE* file, dds_file_header& out)
{
	ubyte magic[4];
	if (cfread(magic, 1, 4, file) != 4) {
		return DDS_ERROR_BAD_MAGIC;
	}
	if ((magic[0] | (magic[1] << 8) | (magic[2] << 16) | (static_cast<uint>(magic[3]) << 24)) != DDS_MAGIC) {
		return DDS_ERROR_BAD_MAGIC;
	}

	DDS_HEADER& h = out.header;
	h.dwSize = cfread_uint(file);
	h.dwFlags = cfread_uint(file);
	h.dwHeight = cfread_uint(file);
	h.dwWidth = cfread_uint(file);
	h.dwPitchOrLinearSize = cfread_uint(file);
	h.dwDepth = cfread_uint(file);
	h.dwMipMapCount = cfread_uint(file);
	ubyte reserved[44];
	cfread(reserved, 1, sizeof(reserved), file);
	h.ddspf.dwSize = cfread_uint(file);
	h.ddspf.dwFlags = cfread_uint(file);
	h.ddspf.dwFourCC = cfread_uint(file);
	h.ddspf.dwRGBBitCount = cfread_uint(file);
	h.ddspf.dwRBitMask = cfread_uint(file);
	h.ddspf.dwGBitMask = cfread_uint(file);
	h.ddspf.dwBBitMask = cfread_uint(file);
	h.ddspf.dwABitMask = cfread_uint(file);
	h.dwCaps = cfread_uint(file);
	h.dwCaps2 = cfread_uint(file);
	h.dwCaps3 = cfread_uint(file);
	h.dwCaps4 = cfread_uint(file);
	h.dwReserved2 = cfread_uint(file);

	out.dx10 = DDS_HEADER_DXT10();
	if (h.ddspf.dwFourCC == FOURCC_DX10) {
		out.dx10.dxgiFormat = cfread_uint(file);
		out.dx10.resourceDimension = cfread_uint(file);
		out.dx10.miscFlag = cfread_uint(file);
		out.dx10.arraySize = cfread_uint(file);
		out.dx10.miscFlags2 = cfread_uint(file);
	}

	h.dwDepth = at_least_one(h.dwDepth);
	h.dwMipMapCount = at_least_one(h.dwMipMapCount);
	if (h.dwDepth > 1) {
		HCO_ASSERT_MSG(h.dwFlags & DDSD_DEPTH, "ERROR: Volume texture missing proper flags!!");
	}

	h.dwFlags &= ~DDSD_LINEARSIZE;
	h.dwFlags |= DDSD_PITCH;
	if (h.ddspf.dwFlags & DDPF_FOURCC) {
		const uint block_size = h.ddspf.dwFourCC == FOURCC_DXT1 ? 8u : 16u;
		h.dwPitchOrLinearSize = at_least_one((h.dwWidth + 3) / 4) * block_size;
	} else {
		h.dwPitchOrLinearSize =
			static_cast<uint>((static_cast<uint64_t>(h.dwWidth) * h.ddspf.dwRGBBitCount + 7) / 8);
	}
	return DDS_ERROR_NONE;
}

bool is_cubemap(const DDS_HEADER& h)
{
	return (h.dwCaps2 & DDSCAPS2_CUBEMAP) != 0;
}

bool needs_decompression(const DDS_HEADER& h)
{
	if ((h.ddspf.dwFlags & DDPF_FOURCC) == 0) {
		return false;
	}
	const uint fourcc = h.ddspf.dwFourCC;
	if (fourcc == FOURCC_DX10) {
		return !gr_is_capable(gr_capability::CAPABILITY_BPTC);
	}
	if (fourcc == FOURCC_DXT1 || fourcc == FOURCC_DXT3 || fourcc == FOURCC_DXT5) {
		return !gr_is_capable(gr_capability::CAPABILITY_S3TC);
	}
	return false;
}

// Bytes of one level as stored (or, with `decompressed`, as delivered after software decompression,
// with the padding that keeps the smallest levels' whole-block writes inside the buffer).
uint64_t level_size(const DDS_HEADER& h, uint level, bool decompressed)
{
	const uint64_t w = at_least_one(shifted(h.dwWidth, level));
	const uint64_t hh = at_least_one(shifted(h.dwHeight, level));
	const uint64_t d = at_least_one(shifted(h.dwDepth, level));
	uint64_t size;
	if (h.ddspf.dwFlags & DDPF_FOURCC) {
		const uint64_t block_size = h.ddspf.dwFourCC == FOURCC_DXT1 ? 8 : 16;
		size = ((hh + 3) / 4) * ((w + 3) / 4) * block_size * d;
	} else {
		size = (h.ddspf.dwRGBBitCount / 8) * d * hh * w;
	}
	if (decompressed) {
		const uint64_t m = std::min(w, hh);
		if (m < 4) {
			size += (16 - m * m) * d * 4;
		}
	}
	return size;
}

// The size of all faces and levels; above MAX_DDS_DATA_SIZE the result is only known to be too
// large. Sides are below 2^32 and a level's size below 2^66 / 2^4, so the sums stay exact until
// they pass the limit, where the walk stops.
uint64_t data_size(const DDS_HEADER& h, bool decompressed)
{
	uint64_t total = 0;
	const uint levels = h.dwMipMapCount;
	const uint walked = std::min(levels, LEVELS_BEFORE_ONE_PIXEL);
	for (uint i = 0; i < walked; ++i) {
		const uint64_t size = level_size(h, i, decompressed);
		if (size > MAX_DDS_DATA_SIZE) {
			return MAX_DDS_DATA_SIZE + 1;
		}
		total += size;
		if (total > MAX_DDS_DATA_SIZE) {
			return MAX_DDS_DATA_SIZE + 1;
		}
	}
	if (levels > walked) {
		// Every further level has the same size as the last one walked (1 x 1 x 1).
		const uint64_t size = level_size(h, LEVELS_BEFORE_ONE_PIXEL, decompressed);
		total += static_cast<uint64_t>(levels - walked) * size;
		if (total > MAX_DDS_DATA_SIZE) {
			return MAX_DDS_DATA_SIZE + 1;
		}
	}
	if (is_cubemap(h)) {
		total *= 6;
	}
	return total;
}

// Halves the sides while the top level is above the decompression limit, keeping at least one
// level and stopping at 4 pixels; returns how many levels were dropped.
uint drop_large_levels(DDS_HEADER& h)
{
	uint dropped = 0;
	if (h.dwMipMapCount <= 1) {
		return 0;
	}
	while ((h.dwWidth > MAX_DECOMPRESSED_SIDE || h.dwHeight > MAX_DECOMPRESSED_SIDE) && dropped < h.dwMipMapCount - 1 &&
		   h.dwWidth > 4 && h.dwHeight > 4) {
		h.dwWidth /= 2;
		h.dwHeight /= 2;
		h.dwDepth /= 2;
		++dropped;
	}
	h.dwWidth = at_least_one(h.dwWidth);
	h.dwHeight = at_least_one(h.dwHeight);
	h.dwDepth = at_least_one(h.dwDepth);
	return dropped;
}

// The header as the software decompressor delivers it: 32-bit uncompressed, largest levels dropped.
void make_decompressed_header(DDS_HEADER& h)
{
	h.ddspf.dwFlags &= ~DDPF_FOURCC;
	h.ddspf.dwFlags |= DDPF_RGB;
	h.ddspf.dwRGBBitCount = 32;
	const uint dropped = drop_large_levels(h);
	h.dwMipMapCount = h.dwMipMapCount > dropped ? std::max(1u, h.dwMipMapCount - dropped) : 1u;
}

using block_decoder = void (*)(const ubyte*, ubyte*, size_t);

// Decodes the blocks of one w x h slice into rows of w pixels. Each block is decoded into a 4x4
// scratch area and only its pixels inside the slice are copied, so sides that are not a multiple
// of 4 never write past the slice.
void decode_slice(block_decoder decoder, const ubyte*& source, uint block_size, ubyte* dest, uint w, uint h)
{
	ubyte scratch[4 * 4 * 4];
	const size_t stride = static_cast<size_t>(w) * 4;
	for (uint y = 0; y < h; y += 4) {
		for (uint x = 0; x < w; x += 4) {
			decoder(source, scratch, 16);
			source += block_size;
			const uint columns = std::min(4u, w - x);
			const uint rows = std::min(4u, h - y);
			for (uint row = 0; row < rows; ++row) {
				memcpy(dest + (y + row) * stride + static_cast<size_t>(x) * 4, scratch + row * 16, columns * 4);
			}
		}
	}
}

void swap_red_blue(ubyte* pixels, size_t count)
{
	for (size_t i = 0; i < count; ++i) {
		std::swap(pixels[i * 4], pixels[i * 4 + 2]);
	}
}

// Classifies a header read from its file: the compression code, or an error.
int classify(dds_file_header& file_header, int& code, bool& decompress)
{
	DDS_HEADER& h = file_header.header;
	const bool cubemap = is_cubemap(h);
	if (cubemap && (h.dwCaps2 & DDSCAPS2_CUBEMAP_ALLFACES) != DDSCAPS2_CUBEMAP_ALLFACES) {
		return DDS_ERROR_CUBEMAP_FACES;
	}

	if (h.ddspf.dwFlags & DDPF_FOURCC) {
		switch (h.ddspf.dwFourCC) {
		case FOURCC_DXT1:
			code = cubemap ? DDS_CUBEMAP_DXT1 : DDS_DXT1;
			break;
		case FOURCC_DXT3:
			code = cubemap ? DDS_CUBEMAP_DXT3 : DDS_DXT3;
			break;
		case FOURCC_DXT5:
			code = cubemap ? DDS_CUBEMAP_DXT5 : DDS_DXT5;
			break;
		case FOURCC_DX10:
			if (file_header.dx10.dxgiFormat < DXGI_FORMAT_BC7_FIRST || file_header.dx10.dxgiFormat > DXGI_FORMAT_BC7_LAST) {
				return DDS_ERROR_UNSUPPORTED;
			}
			code = DDS_BC7;
			break;
		case FOURCC_DXT2:
		case FOURCC_DXT4:
			return DDS_ERROR_UNSUPPORTED;
		default:
			return DDS_ERROR_BAD_FORMAT;
		}
	} else if (h.ddspf.dwFlags & DDPF_RGB) {
		code = cubemap ? DDS_CUBEMAP_UNCOMPRESSED : DDS_UNCOMPRESSED;
	} else {
		return DDS_ERROR_BAD_FORMAT;
	}

	decompress = needs_decompression(h);
	if (decompress) {
		make_decompressed_header(h);
		code = cubemap ? DDS_CUBEMAP_UNCOMPRESSED : DDS_UNCOMPRESSED;
	}

	if (code != DDS_UNCOMPRESSED && (!is_power_of_two(h.dwWidth) || !is_power_of_two(h.dwHeight))) {
		return DDS_ERROR_NOT_POWER_OF_2;
	}
	return DDS_ERROR_NONE;
}

} // namespace

int dds_read_header(const char* filename, CFILE* file, int* width, int* height, int* bpp, int* compression_type,
	int* levels, size_t* size)
{
	CFILE* opened = nullptr;
	if (file == nullptr) {
		char name[MAX_FILENAME_LEN];
		build_filename(name, filename);
		opened = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
		if (opened == nullptr) {
			return DDS_ERROR_NOT_FOUND;
		}
		file = opened;
	}

	dds_file_header file_header;
	int code = DDS_UNCOMPRESSED;
	bool decompress = false;
	int result = read_file_header(file, file_header);
	// The data as stored, before decompression drops levels from it: the pixel read holds all of it.
	const uint64_t stored_size = data_size(file_header.header, false);
	if (result == DDS_ERROR_NONE) {
		result = classify(file_header, code, decompress);
	}
	if (opened != nullptr) {
		cfclose(opened);
	}
	if (result != DDS_ERROR_NONE) {
		return result;
	}

	const DDS_HEADER& h = file_header.header;
	const uint64_t d_size = data_size(h, decompress);
	HCO_ASSERT_MSG(d_size > 0, "ERROR: DDS size computed to 0!!");
	if (d_size > MAX_DDS_DATA_SIZE || stored_size > MAX_DDS_DATA_SIZE || h.dwWidth > INT_MAX || h.dwHeight > INT_MAX || h.dwMipMapCount > INT_MAX) {
		return DDS_ERROR_BAD_FORMAT;
	}

	if (width != nullptr) {
		*width = static_cast<int>(h.dwWidth);
	}
	if (height != nullptr) {
		*height = static_cast<int>(h.dwHeight);
	}
	if (bpp != nullptr) {
		if (decompress || (h.ddspf.dwFlags & DDPF_FOURCC) == 0) {
			*bpp = static_cast<int>(h.ddspf.dwRGBBitCount);
		} else {
			*bpp = h.ddspf.dwFourCC == FOURCC_DXT1 ? 24 : 32;
		}
	}
	if (compression_type != nullptr) {
		*compression_type = code;
	}
	if (levels != nullptr) {
		*levels = static_cast<int>(h.dwMipMapCount);
	}
	if (size != nullptr) {
		*size = static_cast<size_t>(d_size);
	}
	return DDS_ERROR_NONE;
}

int dds_read_bitmap(const char* filename, ubyte* dest, ubyte* bpp, int cf_type)
{
	char name[MAX_FILENAME_LEN];
	build_filename(name, filename);
	CFILE* file = cfopen(LOCATION, name, "rb", cf_type);
	if (file == nullptr) {
		return DDS_ERROR_NOT_FOUND;
	}

	dds_file_header file_header;
	const int retval = read_file_header(file, file_header);
	HCO_ASSERT(retval == DDS_ERROR_NONE);
	if (retval != DDS_ERROR_NONE) {
		cfclose(file);
		return retval;
	}
	DDS_HEADER& h = file_header.header;
	const bool fourcc = (h.ddspf.dwFlags & DDPF_FOURCC) != 0;
	cfseek(file, fourcc && h.ddspf.dwFourCC == FOURCC_DX10 ? DDS_DX10_DATA_OFFSET : DDS_DATA_OFFSET, 0);

	const uint64_t stored_size = data_size(h, false);
	if (stored_size > MAX_DDS_DATA_SIZE) {
		cfclose(file);
		return DDS_ERROR_BAD_FORMAT;
	}

	if (!needs_decompression(h)) {
		cfread(dest, 1, static_cast<int>(stored_size), file);
		if (bpp != nullptr) {
			if (!fourcc) {
				*bpp = static_cast<ubyte>(h.ddspf.dwRGBBitCount);
			} else {
				*bpp = h.ddspf.dwFourCC == FOURCC_DXT1 ? 24 : 32;
			}
		}
		cfclose(file);
		return DDS_ERROR_NONE;
	}

	// Missing bytes of a short file stay zero and decode as such.
	std::unique_ptr<ubyte[]> stored(new ubyte[static_cast<size_t>(stored_size)]());
	cfread(stored.get(), 1, static_cast<int>(stored_size), file);
	cfclose(file);

	const DDS_HEADER as_stored = h;
	const uint dropped = drop_large_levels(h);
	const uint kept_levels = h.dwMipMapCount > dropped ? std::max(1u, h.dwMipMapCount - dropped) : 1u;

	block_decoder decoder = nullptr;
	uint block_size = 16;
	switch (h.ddspf.dwFourCC) {
	case FOURCC_DX10:
		decoder = bc7_decode_block;
		break;
	case FOURCC_DXT1:
		decoder = bc1_decode_block;
		block_size = 8;
		break;
	case FOURCC_DXT3:
		decoder = bc2_decode_block;
		break;
	case FOURCC_DXT5:
		decoder = bc3_decode_block;
		break;
	default:
		dialogs_report_error(LOCATION, "Invalid FourCC (%d) for DDS decompression!", static_cast<int>(h.ddspf.dwFourCC));
		return DDS_ERROR_BAD_FORMAT;
	}

	const int faces = is_cubemap(h) ? 6 : 1;
	const ubyte* source = stored.get();
	ubyte* out = dest;
	for (int face = 0; face < faces; ++face) {
		for (uint level = 0; level < dropped; ++level) {
			source += level_size(as_stored, level, false);
		}
		for (uint k = 0; k < kept_levels; ++k) {
			const uint w = at_least_one(shifted(h.dwWidth, k));
			const uint hh = at_least_one(shifted(h.dwHeight, k));
			const uint d = at_least_one(shifted(h.dwDepth, k));
			const size_t slice_pixels = static_cast<size_t>(w) * hh;
			for (uint slice = 0; slice < d; ++slice) {
				decode_slice(decoder, source, block_size, out + slice * slice_pixels * 4, w, hh);
			}
			swap_red_blue(out, slice_pixels * d);
			out += slice_pixels * d * 4;
		}
	}

	if (bpp != nullptr) {
		*bpp = 32;
	}
	return DDS_ERROR_NONE;
}

int dds_read_bgra(const char* filename, int* width, int* height, ZRK_vector<ubyte>& pixels)
{
	char name[MAX_FILENAME_LEN];
	build_filename(name, filename);
	CFILE* file = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
	if (file == nullptr) {
		return DDS_ERROR_NOT_FOUND;
	}

	dds_file_header file_header;
	const int retval = read_file_header(file, file_header);
	if (retval != DDS_ERROR_NONE) {
		cfclose(file);
		return retval;
	}
	const DDS_HEADER& h = file_header.header;
	const uint fourcc = h.ddspf.dwFourCC;

	bool supported = (h.ddspf.dwFlags & DDPF_FOURCC) != 0 && (h.dwCaps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) == 0 &&
					 (h.dwFlags & DDSD_DEPTH) == 0 && h.dwDepth <= 1;
	if (supported) {
		if (fourcc == FOURCC_DX10) {
			const DDS_HEADER_DXT10& dx10 = file_header.dx10;
			supported = dx10.dxgiFormat >= DXGI_FORMAT_BC7_FIRST && dx10.dxgiFormat <= DXGI_FORMAT_BC7_LAST &&
						dx10.resourceDimension == D3D10_RESOURCE_DIMENSION_TEXTURE2D && dx10.arraySize <= 1;
		} else {
			supported = fourcc == FOURCC_DXT1 || fourcc == FOURCC_DXT3 || fourcc == FOURCC_DXT5;
		}
	}
	if (!supported) {
		cfclose(file);
		return DDS_ERROR_UNSUPPORTED;
	}
	if (h.dwWidth == 0 || h.dwHeight == 0 || h.dwWidth > INT_MAX || h.dwHeight > INT_MAX) {
		cfclose(file);
		return DDS_ERROR_BAD_FORMAT;
	}

	block_decoder decoder = bc7_decode_block;
	uint block_size = 16;
	if (fourcc == FOURCC_DXT1) {
		decoder = bc1_decode_block;
		block_size = 8;
	} else if (fourcc == FOURCC_DXT3) {
		decoder = bc2_decode_block;
	} else if (fourcc == FOURCC_DXT5) {
		decoder = bc3_decode_block;
	}

	const uint64_t bw = (static_cast<uint64_t>(h.dwWidth) + 3) / 4;
	const uint64_t bh = (static_cast<uint64_t>(h.dwHeight) + 3) / 4;
	const uint64_t top_size = bw * bh * block_size;
	// A top level the file cannot hold is a short read: known before anything is sized from it.
	const int64_t remaining = static_cast<int64_t>(cfilelength(file)) - cftell(file);
	if (remaining < 0 || top_size > static_cast<uint64_t>(remaining)) {
		cfclose(file);
		return DDS_ERROR_BAD_FORMAT;
	}
	ZRK_vector<ubyte> blocks(static_cast<size_t>(top_size));
	const int got = cfread(blocks.data(), 1, static_cast<int>(top_size), file);
	cfclose(file);
	if (static_cast<uint64_t>(got) != top_size) {
		return DDS_ERROR_BAD_FORMAT;
	}

	pixels.assign(static_cast<size_t>(h.dwWidth) * h.dwHeight * 4, 0);
	const ubyte* source = blocks.data();
	decode_slice(decoder, source, block_size, pixels.data(), h.dwWidth, h.dwHeight);
	swap_red_blue(pixels.data(), static_cast<size_t>(h.dwWidth) * h.dwHeight);
	if (width != nullptr) {
		*width = static_cast<int>(h.dwWidth);
	}
	if (height != nullptr) {
		*height = static_cast<int>(h.dwHeight);
	}
	return DDS_ERROR_NONE;
}

const char* dds_error_string(int code)
{
	switch (code) {
	case DDS_ERROR_NONE:
		return "No error";
	case DDS_ERROR_NOT_FOUND:
		return "File not found";
	case DDS_ERROR_UNSUPPORTED:
		return "DDS format was known but is not supported (ie. DXT2/DXT4)";
	case DDS_ERROR_BAD_FORMAT:
		return "DDS was in an unsupported/unknown format";
	case DDS_ERROR_BAD_MAGIC:
		return "Filecode did not equal \"DDS \"";
	case DDS_ERROR_NO_COMPRESSION:
		return "DDS is compressed but compression support is not enabled";
	case DDS_ERROR_NOT_POWER_OF_2:
		return "Cannot load DDS if not power-of-2";
	case DDS_ERROR_CUBEMAP_FACES:
		return "Cubemaps must have all 6 faces";
	default:
		return "Abort, retry, fail?";
	}
}

void dds_save_image(int width, int height, int bpp, int levels, const ubyte* data, bool is_cubemap)
{
	if (data == nullptr) {
		Int3(LOCATION);
		return;
	}

	// Numbers 000 to 999, then round again; the next number is stored before the file is opened
	// so that a failed save does not make the next one overwrite it.
	uint number = os_config_read_uint(nullptr, "ImageExportNum", 0);
	if (number > 999) {
		number = 0;
	}
	char filename[MAX_FILENAME_LEN];
	snprintf(filename, sizeof(filename), is_cubemap ? "cubemap%.3u.dds" : "image%.3u.dds", number);
	os_config_write_uint(nullptr, "ImageExportNum", number + 1);

	CFILE* file = cfopen(LOCATION, filename, "wb", CF_TYPE_CACHE);
	if (file == nullptr) {
		outwnd_log("Unable to open DDS image for saving!!\n");
		return;
	}

	const uint level_count = static_cast<uint>(std::max(1, levels));
	uint header[31] = {};
	header[0] = 124;                                          // dwSize
	header[1] = 0x100F | (levels > 1 ? 0x20000u : 0u);        // caps, height, width, pitch, pixel format, mipmaps
	header[2] = static_cast<uint>(height);
	header[3] = static_cast<uint>(width);
	header[4] = static_cast<uint>(bpp / 8 * width);
	header[5] = 0;                                            // dwDepth
	header[6] = level_count;
	header[18] = 32;                                          // ddspf.dwSize
	header[19] = bpp == 32 ? 0x41u : 0x40u;                   // RGB, with alpha at 32 bits
	header[20] = 0;                                           // no FourCC
	header[21] = static_cast<uint>(bpp);
	if (bpp == 32) {
		header[22] = 0xFF0000;
		header[23] = 0xFF00;
		header[24] = 0xFF;
		header[25] = 0xFF000000;
	}
	header[26] = (levels > 1 ? 0x401008u : 0x1000u) | (is_cubemap ? 0x8u : 0u);
	header[27] = is_cubemap ? 0xFE00u : 0u;

	const ubyte magic[4] = {'D', 'D', 'S', ' '};
	cfwrite(magic, 1, 4, file);
	for (uint word : header) {
		cfwrite_uint(word, file);
	}

	const int faces = is_cubemap ? 6 : 1;
	size_t offset = 0;
	for (int face = 0; face < faces; ++face) {
		int w = width;
		int h = height;
		for (uint level = 0; level < level_count; ++level) {
			const size_t bytes = static_cast<size_t>(bpp / 8) * w * h;
			cfwrite(data + offset, 1, static_cast<int>(bytes), file);
			offset += bytes;
			w = std::max(1, w / 2);
			h = std::max(1, h / 2);
		}
	}
	cfclose(file);
}
