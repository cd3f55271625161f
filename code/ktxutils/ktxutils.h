#pragma once
// KTX 1.1 texture files limited to single 2D images in the six ETC2 formats: the header for the
// bitmap manager, the compressed data of every level (uploaded as it is), the mapping between
// OpenGL formats, bitmap types and the renderers' compression codes, and the ETC2 and EAC block
// decoders that turn such data into 32-bit pixels.

#include "cfile/cfile.h"
#include "globalincs/types.h"

#include <cstddef>

// The OpenGL internal formats read.
constexpr uint KTX_GL_COMPRESSED_RGB8_ETC2 = 0x9274;
constexpr uint KTX_GL_COMPRESSED_SRGB8_ETC2 = 0x9275;
constexpr uint KTX_GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2 = 0x9276;
constexpr uint KTX_GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2 = 0x9277;
constexpr uint KTX_GL_COMPRESSED_RGBA8_ETC2_EAC = 0x9278;
constexpr uint KTX_GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC = 0x9279;

// Result codes of both readers.
constexpr int KTX_ERROR_NONE = 0;
constexpr int KTX_ERROR_OPEN = 1;
constexpr int KTX_ERROR_HEADER = 2;
constexpr int KTX_ERROR_NOT_2D = 3;
constexpr int KTX_ERROR_FORMAT = 4;

// With `file` the header is read from its current position and the file stays open; otherwise
// the file (the name's part before its first '.', plus ".ktx") is opened in any path type and
// closed. type: the bitmap type (21 to 26); size: the image bytes of all levels, without padding.
int ktx_read_header(const char* filename, CFILE* file = nullptr, int* width = nullptr, int* height = nullptr,
	int* bpp = nullptr, int* type = nullptr, int* levels = nullptr, size_t* size = nullptr);

// Copies the image data of every level, one after another without padding, into dest (allocated
// with the size ktx_read_header reports); bpp is set to 0.
int ktx_read_bitmap(const char* filename, ubyte* dest, ubyte* bpp = nullptr);

// The bitmap type of an OpenGL format, or 0.
int ktx_format_to_type(uint gl_format);
// Bytes per 4x4 block of an OpenGL format (8 or 16), or 0.
int ktx_block_size(uint gl_format);
// The OpenGL format of a renderer compression code (100 to 105), or 0.
uint ktx_code_to_format(int code);

// Block decoders: 4x4 pixels as red, green, blue and alpha bytes at dest (the block's top-left
// pixel), rows stride bytes apart.
void etc2_decode_rgb_block(const ubyte* block, ubyte* dest, size_t stride);
void etc2_decode_rgb_a1_block(const ubyte* block, ubyte* dest, size_t stride);
// 16 bytes: an EAC alpha block, then an ETC2 colour block.
void etc2_decode_rgba_block(const ubyte* block, ubyte* dest, size_t stride);
// Writes only the alpha byte of each pixel.
void eac_decode_alpha(const ubyte* block, ubyte* dest, size_t stride);
