#pragma once
// DirectDraw Surface files: the header and its classification for the bitmap manager, the pixel
// data (handed on block-compressed when the renderer samples it, else decompressed in software),
// a plain BGRA read of the top level for previews, the writer of uncompressed images and cube maps
// into the cache folder, and the BC1, BC2, BC3 and BC7 block decoders.

#include "cfile/cfile.h"
#include "globalincs/types.h"

#include <cstddef>

// Error codes of the readers; dds_error_string gives their texts.
constexpr int DDS_ERROR_NONE = 0;
constexpr int DDS_ERROR_NOT_FOUND = 1;
constexpr int DDS_ERROR_UNSUPPORTED = 2;
constexpr int DDS_ERROR_BAD_FORMAT = 3;
constexpr int DDS_ERROR_BAD_MAGIC = 4;
constexpr int DDS_ERROR_NO_COMPRESSION = 5;
constexpr int DDS_ERROR_NOT_POWER_OF_2 = 6;
constexpr int DDS_ERROR_CUBEMAP_FACES = 7;

// Compression codes of dds_read_header; the bitmap manager maps them to its bitmap types.
constexpr int DDS_UNCOMPRESSED = 0;
constexpr int DDS_DXT1 = 1;
constexpr int DDS_DXT3 = 3;
constexpr int DDS_DXT5 = 5;
constexpr int DDS_BC7 = 7;
constexpr int DDS_CUBEMAP_UNCOMPRESSED = 10;
constexpr int DDS_CUBEMAP_DXT1 = 11;
constexpr int DDS_CUBEMAP_DXT3 = 13;
constexpr int DDS_CUBEMAP_DXT5 = 15;

// Header flags, pixel-format flags and capability bits the readers test.
constexpr uint DDSD_PITCH = 0x8;
constexpr uint DDSD_LINEARSIZE = 0x80000;
constexpr uint DDSD_DEPTH = 0x800000;
constexpr uint DDPF_FOURCC = 0x4;
constexpr uint DDPF_RGB = 0x40;
constexpr uint DDSCAPS2_CUBEMAP = 0x200;
constexpr uint DDSCAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint DDSCAPS2_VOLUME = 0x200000;

struct DDS_PIXELFORMAT {
	uint dwSize = 0;
	uint dwFlags = 0;
	uint dwFourCC = 0;
	uint dwRGBBitCount = 0;
	uint dwRBitMask = 0;
	uint dwGBitMask = 0;
	uint dwBBitMask = 0;
	uint dwABitMask = 0;
};

// The 124 bytes after the magic, in file order; the reserved words are skipped, not kept.
struct DDS_HEADER {
	uint dwSize = 0;
	uint dwFlags = 0;
	uint dwHeight = 0;
	uint dwWidth = 0;
	uint dwPitchOrLinearSize = 0;
	uint dwDepth = 0;
	uint dwMipMapCount = 0;
	DDS_PIXELFORMAT ddspf;
	uint dwCaps = 0;
	uint dwCaps2 = 0;
	uint dwCaps3 = 0;
	uint dwCaps4 = 0;
	uint dwReserved2 = 0;
};

// The extension header that follows when the FourCC is "DX10".
struct DDS_HEADER_DXT10 {
	uint dxgiFormat = 0;
	uint resourceDimension = 0;
	uint miscFlag = 0;
	uint arraySize = 0;
	uint miscFlags2 = 0;
};

// Reads and classifies the header. With `file` the header is read from its current position and
// the file stays open; otherwise the file (the name's part before its first '.', plus ".dds") is
// opened in any path type and closed again. Every output may be null; none is set on an error.
// size: bytes that dds_read_bitmap delivers.
int dds_read_header(const char* filename, CFILE* file = nullptr, int* width = nullptr, int* height = nullptr,
	int* bpp = nullptr, int* compression_type = nullptr, int* levels = nullptr, size_t* size = nullptr);

// Reads every face and level into dest (allocated by the caller with dds_read_header's size) and
// stores the bits per pixel delivered.
int dds_read_bitmap(const char* filename, ubyte* dest, ubyte* bpp = nullptr, int cf_type = CF_TYPE_ANY);

// The top level of a block-compressed 2D file as width x height BGRA pixels.
int dds_read_bgra(const char* filename, int* width, int* height, ZRK_vector<ubyte>& pixels);

const char* dds_error_string(int code);

// Writes an uncompressed image (or cube map: six faces) into data\cache as "image%.3d.dds" or
// "cubemap%.3d.dds", numbered by the settings counter "ImageExportNum". data holds the faces one
// after another, each level by level, in blue, green, red(, alpha) order.
void dds_save_image(int width, int height, int bpp, int levels, const ubyte* data, bool is_cubemap);

// Block decoders: one compressed 4x4 block to 16 pixels of red, green, blue and alpha bytes. dest
// is the block's top-left pixel in a 32-bit image whose rows are stride bytes apart; the decoders
// write exactly the 4x4 area and read exactly one block.
void bc1_decode_block(const ubyte* block, ubyte* dest, size_t stride);
void bc2_decode_block(const ubyte* block, ubyte* dest, size_t stride);
void bc3_decode_block(const ubyte* block, ubyte* dest, size_t stride);
void bc7_decode_block(const ubyte* block, ubyte* dest, size_t stride);
