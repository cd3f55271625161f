#pragma once
// Image readers for tests, put into the bitmap manager's reader table for the lifetime of a
// ScopedFakeImageReaders. They read small files whose first line describes the image, so that
// loading, locking, conversion and animations can be checked with known pixels:
//
//	still images (.dds .tga .png .jpg .pcx .ktx):  "FAKE w h bpp [comp=N] [mm=N] [size=N] [nopixels]\n" + pixels
//	ANI:            "FAKEANI w h frames fps nkeys [decoded=N] [noopen]\n" + the key table
//	animated PNG:   "FAKEAPNG w h delay,delay,... [failat=N]\n"
//
// Still pixels are the bytes after the header line, repeated to fill what the lock reads (or bytes
// counting up from 0 when there are none); "nopixels" makes the pixel read fail. DDS "comp" is the
// DDS compression code, KTX "comp" the compression kind (21 to 26). An ANI or animated PNG frame i
// is filled with the byte i + 1. A file that does not start with its marker fails its header read;
// a still PNG fails as an animated PNG.

#include "bmpman/bm_type_readers.h"

#include <string>
#include <utility>
#include <vector>

namespace test {

class ScopedFakeImageReaders {
  public:
	ScopedFakeImageReaders();
	~ScopedFakeImageReaders();
	ScopedFakeImageReaders(const ScopedFakeImageReaders&) = delete;
	ScopedFakeImageReaders& operator=(const ScopedFakeImageReaders&) = delete;

	// Every reader call as "reader:file name", in order ("tga_read_bitmap:logo.tga").
	std::vector<std::string> calls;
	size_t count(const std::string& reader) const;

  private:
	bm_image_readers m_saved;
};

std::string fake_image(int w, int h, int bpp, const std::string& options = "", const std::string& pixels = "");
std::string fake_ani(int w, int h, int frames, int fps, const std::vector<std::pair<int, int>>& keys = {},
	const std::string& options = "");
std::string fake_apng(int w, int h, const std::vector<float>& delays, const std::string& options = "");

} // namespace test
