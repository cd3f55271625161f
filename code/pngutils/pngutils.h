#pragma once
// PNG images through libpng: still images read for the bitmap manager (from files, from any byte
// source given as hooks, and from Base64 text), 32-bit images written to files or Base64 text, a
// small Base64 codec, and the animated-PNG decoder (namespace apng) that composes every frame of
// an APNG file into a full-size 32-bit image.

#include "cfile/cfile.h"
#include "globalincs/types.h"

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>

// What every file-form operation hands to libpng as its error and I/O pointer.
struct status {
	CFILE* cfp = nullptr;
	// The caller's name, for messages only.
	const char* display_name = nullptr;
	bool header_pass = false;
	bool is_write = false;
};

// File forms, 0 on success and 1 on failure. The name's part before its first '.' plus ".png" is
// opened: in any path type for the header (unless img_cfp, an open file read from its current
// position and left open, is given), in cf_type for the pixels. bpp of the header is channels x
// min(bit depth, 8) of the file's own format; the pixel read decodes to 1 to 4 bytes per pixel as
// the file's colour type decides (blue, green, red order) into image_data, which holds at least
// width x height x 4 bytes, and stores the bits per pixel of what it wrote.
int png_read_header(const char* real_filename, CFILE* img_cfp = nullptr, int* w = nullptr, int* h = nullptr,
	int* bpp = nullptr);
int png_read_bitmap(const char* real_filename, ubyte* image_data, int* bpp, int cf_type = CF_TYPE_ANY);

// Hook forms over any byte source: io is both libpng's error pointer and its I/O pointer; the
// read hook must fill the whole request or raise a libpng error (null: libpng's stdio read). The
// cleanup (not empty) runs on every failure path, and after a successful pixel read.
int png_read_header(int* w, int* h, int* bpp, void* io, png_error_ptr error_hook, png_error_ptr warning_hook,
	png_rw_ptr read_hook, const std::function<void()>& cleanup);
int png_read_bitmap(ubyte* image_data, int* bpp, void* io, png_error_ptr error_hook, png_error_ptr warning_hook,
	png_rw_ptr read_hook, const std::function<void()>& cleanup);

// Base64 forms: the text is decoded, then read as a PNG file.
int png_read_header_from_base64(const ZRK_string& text, int* w, int* h, int* bpp);
int png_read_bitmap_from_base64(const ZRK_string& text, ubyte* image_data, int* bpp);

// Writers of width x height pixels of red, green, blue, alpha bytes; y_flip writes the last row
// first. The file form opens the name exactly as given for writing; false when the file cannot be
// opened or encoding fails. The Base64 form returns the whole PNG file as Base64 text.
bool png_write_rgba_file(const char* filename, int width, int height, bool y_flip, const ubyte* data);
ZRK_string png_write_rgba_base64(int width, int height, bool y_flip, const ubyte* data);

// Base64 (RFC 4648, "=" padding).
bool base64_char_ok(char c);
void encode_base64_to(std::ostream& out, const ubyte* bytes, size_t length);
ZRK_vector<ubyte> decode_base64(const ZRK_string& text);

namespace apng {

// One chunk as stored: length, type, data and CRC; total_size is the length field + 12.
struct ApngChunk {
	uint32_t total_size = 0;
	ZRK_vector<ubyte> bytes;
};

// A full-size frame: width x height pixels of blue, green, red, alpha; row_ptrs point into the
// record's own pixels. delay in seconds.
struct ApngFrame {
	ZRK_vector<ubyte> pixels;
	ZRK_vector<ubyte*> row_ptrs;
	float delay = 0.0f;
};

class ApngException : public std::runtime_error {
  public:
	explicit ApngException(const ZRK_string& text) : std::runtime_error(text) {}
};

class ApngDecoder {
  public:
	// Opens the file (the name's part before its first '.', plus ".png", any path type) and scans
	// it; throws ApngException when it is not a usable animated PNG.
	ApngDecoder(const char* filename, bool caching);
	~ApngDecoder();
	ApngDecoder(const ApngDecoder&) = delete;
	ApngDecoder& operator=(const ApngDecoder&) = delete;

	// Makes output the next frame.
	void next_frame();
	// Steps back through the cache (caching only).
	void prev_frame();
	void rewind_to_first();
	// Turns caching on and decodes every frame into the cache; next_index returns to 0.
	void decode_all();
	uint32_t get_image_bytes() const { return image_bytes; }

	ApngFrame output;
	uint32_t w = 0;
	uint32_t h = 0;
	int bpp = 32;
	uint32_t frame_count = 0;
	uint32_t next_index = 0;
	uint32_t play_count = 0;
	float total_duration = 0.0f;

  private:
	friend struct ApngCallbacks;

	void open_and_scan();
	uint32_t read_next_chunk(ApngChunk& chunk);
	void handle_chunk();
	void handle_other_chunk();
	int begin_frame_decode();
	int end_frame_decode();
	void feed(const ubyte* data, size_t size);
	void blend_frame();
	void destroy_decode();
	[[noreturn]] void fail(const char* reason);
	void release();

	ZRK_vector<ApngFrame> cache_frames;
	ZRK_vector<int32_t> fctl_offsets;
	ZRK_vector<ApngChunk> info_chunks;
	ZRK_string name;
	ApngFrame saved_area;
	ApngFrame subframe;
	ApngChunk header_chunk;
	ApngChunk work_chunk;
	png_structp decoder = nullptr;
	png_infop decoder_info = nullptr;
	CFILE* _cfp = nullptr;
	int64_t chunk_offset = 0;
	uint32_t expected_sequence = 0;
	uint32_t chunk_id = 0;
	uint32_t row_bytes = 0;
	uint32_t image_bytes = 0;
	uint32_t fctl_width = 0;
	uint32_t fctl_height = 0;
	uint32_t fctl_x = 0;
	uint32_t fctl_y = 0;
	uint16_t delay_num = 1;
	uint16_t delay_den = 100;
	uint8_t dispose_op = 0;
	uint8_t blend_op = 0;
	uint32_t chunk_capacity = 25;
	bool scanning = true;
	bool seen_actl = false;
	bool seen_idat = false;
	bool caching = false;
};

} // namespace apng
