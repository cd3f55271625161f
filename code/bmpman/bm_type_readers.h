#pragma once
// The image readers the bitmap manager calls, one entry per file kind: the header reader used when
// a file is loaded and the pixel reader used at its first lock. The manager reaches the format code
// only through this table; an empty entry makes files of that kind fail to load or lock, with the
// manager's usual message for a failed read.
//
// Results follow the readers' convention: 0 on success, non-zero on failure; out pointers may be
// null. File names are at most MAX_FILENAME_LEN - 1 characters and usually carry the extension (the
// frame files of an EFF list come without one); a reader cuts the name at its first '.' and opens it
// with its own extension.

#include "cfile/cfile.h"
#include "globalincs/types.h"

#include <cstddef>
#include <functional>
#include <memory>

// The running decode of an ANI file for a lock, at the depth it was opened for.
class bm_ani_frames {
  public:
	virtual ~bm_ani_frames() = default;
	// The next frame, width x height x (bpp / 8) bytes owned by the decoder and valid until the next
	// call; null when there is none.
	virtual const ubyte* next_frame(bool aabitmap, int bpp) = 0;
};

// An animated PNG decoder over a whole file. The constructor-like opener and next_frame throw an
// exception derived from std::runtime_error when the file is bad; its text is logged.
class bm_apng_frames {
  public:
	virtual ~bm_apng_frames() = default;
	virtual int width() const = 0;
	virtual int height() const = 0;
	virtual int bpp() const = 0;
	virtual int frame_count() const = 0;
	// Sum of all frame delays, seconds.
	virtual float total_duration() const = 0;
	// Bytes of one composed frame (width x height x 4).
	virtual size_t image_bytes() const = 0;
	// Makes the next frame current.
	virtual void next_frame() = 0;
	// The current frame: image_bytes() bytes of B, G, R, A, rows top to bottom; and its delay in seconds.
	virtual const ubyte* pixels() const = 0;
	virtual float delay() const = 0;
};

// What the animation loader needs of an ANI header. The reader leaves the file at the key table.
struct bm_ani_header {
	int width = 0;
	int height = 0;
	int total_frames = 0;
	int fps = 0;
	int num_keys = 0;
};

struct bm_image_readers {
	// DDS: the header gives the DDS compression code and the byte size of all faces and levels.
	std::function<int(const char* filename, CFILE* file, int* w, int* h, int* bpp, int* compression, int* levels,
		size_t* size)>
		dds_read_header;
	// Fills dest (the size from the header) and stores the depth delivered.
	std::function<int(const char* filename, ubyte* dest, ubyte* bpp, int dir_type)> dds_read_bitmap;
	std::function<const char*(int code)> dds_error_string;

	std::function<int(const char* filename, CFILE* file, int* w, int* h, int* bpp)> tga_read_header;
	// dest holds w x h x dest_size bytes, zeroed.
	std::function<int(const char* filename, ubyte* dest, int dest_size, int dir_type)> tga_read_bitmap;

	std::function<int(const char* filename, CFILE* file, int* w, int* h, int* bpp)> png_read_header;
	// dest holds w x h x 4 bytes, zeroed; the depth of the decoded data is stored through bpp.
	std::function<int(const char* filename, ubyte* dest, int* bpp, int dir_type)> png_read_bitmap;

	std::function<int(const char* filename, CFILE* file, int* w, int* h, int* bpp)> jpg_read_header;
	// dest holds w x h x 3 bytes (B, G, R), whatever the header's depth.
	std::function<int(const char* filename, ubyte* dest, int dir_type)> jpg_read_bitmap;

	// The palette, when given, receives 768 bytes.
	std::function<int(const char* filename, CFILE* file, int* w, int* h, int* bpp, ubyte* palette)> pcx_read_header;
	// dest holds w x h x bytes_per_pixel bytes, zeroed; raw_indices keeps the palette indices (masks).
	std::function<int(const char* filename, ubyte* dest, int bytes_per_pixel, bool aabitmap, bool raw_indices,
		int dir_type)>
		pcx_read_bitmap;

	// The type is the compression kind, a BM_TYPE value 21 to 26.
	std::function<int(const char* filename, CFILE* file, int* w, int* h, int* bpp, int* type, int* levels,
		size_t* size)>
		ktx_read_header;
	std::function<int(const char* filename, ubyte* dest, ubyte* bpp)> ktx_read_bitmap;

	// Reads the header from the file's current position.
	std::function<void(CFILE* file, bm_ani_header* header)> ani_read_header;
	// The ANI file opened in the path type with a decode at bpp; null when either fails.
	std::function<std::unique_ptr<bm_ani_frames>(const char* filename, int dir_type, int bpp)> ani_open;

	// Opens and scans the animated PNG (any path type); throws as bm_apng_frames says.
	std::function<std::unique_ptr<bm_apng_frames>(const char* filename, bool caching)> apng_open;
};

// The readers of the program's image formats.
bm_image_readers bm_default_image_readers();

// The table in use, made from bm_default_image_readers on first use. Tests put their own readers in.
bm_image_readers& bm_readers();
