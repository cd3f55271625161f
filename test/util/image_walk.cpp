#include "util/image_walk.h"

#include "anim/animplay.h"
#include "cfile/cfile.h"
#include "ddsutils/ddsutils.h"
#include "graphics/2d.h"
#include "jpgutils/jpgutils.h"
#include "ktxutils/ktxutils.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/pngutils.h"
#include "tgautils/tgautils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

namespace test {

namespace {

// Exactly the size asked for, so that a sanitizer sees any write past it.
std::vector<ubyte> buffer_of(size_t size)
{
	return std::vector<ubyte>(size == 0 ? 1 : size, 0);
}

bool fits(uint64_t size)
{
	return size <= MAX_WALK_BUFFER;
}

class ScopedRendererCaps {
  public:
	ScopedRendererCaps(bool s3tc, bool bc7) : m_saved(gr_screen.is_capable)
	{
		gr_screen.is_capable = [s3tc, bc7](gr_capability c) {
			return (c == gr_capability::CAPABILITY_S3TC && s3tc) || (c == gr_capability::CAPABILITY_BPTC && bc7);
		};
	}
	~ScopedRendererCaps() { gr_screen.is_capable = m_saved; }

  private:
	std::function<bool(gr_capability)> m_saved;
};

} // namespace

void put_walk_file(const std::string& game_folder, const std::string& name, const uint8_t* data, size_t size)
{
	const std::filesystem::path folder = std::filesystem::path(game_folder) / "data" / "maps";
	std::filesystem::create_directories(folder);
	const std::filesystem::path path = folder / name;
	// A loose file's size is taken from the file when it is opened: only a new name needs indexing.
	const bool indexed = std::filesystem::exists(path);
	if (FILE* file = fopen(path.c_str(), "wb")) {
		if (size > 0) {
			fwrite(data, 1, size, file);
		}
		fclose(file);
	}
	if (!indexed) {
		cf_rebuild_index();
	}
}

std::string dds_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.dds", data, size);
	for (int caps = 0; caps < 3; ++caps) {
		ScopedRendererCaps renderer(caps == 0, caps == 1);
		int w = 0, h = 0, bpp = 0, code = 0, levels = 0;
		size_t bytes = 0;
		if (dds_read_header("fuzz", nullptr, &w, &h, &bpp, &code, &levels, &bytes) != DDS_ERROR_NONE || !fits(bytes)) {
			continue;
		}
		auto dest = buffer_of(bytes);
		ubyte depth = 0;
		if (dds_read_bitmap("fuzz", dest.data(), &depth) != DDS_ERROR_NONE) {
			return "dds: the pixels of a file whose header was read could not be read";
		}
	}
	int w = 0, h = 0;
	ZRK_vector<ubyte> pixels;
	if (dds_read_bgra("fuzz", &w, &h, pixels) == DDS_ERROR_NONE &&
		pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
		return "dds: the preview's size does not match its width and height";
	}
	return "";
}

std::string ktx_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.ktx", data, size);
	int w = 0, h = 0, bpp = 0, type = 0, levels = 0;
	size_t bytes = 0;
	if (ktx_read_header("fuzz", nullptr, &w, &h, &bpp, &type, &levels, &bytes) != KTX_ERROR_NONE || !fits(bytes)) {
		return "";
	}
	auto dest = buffer_of(bytes);
	ktx_read_bitmap("fuzz", dest.data());
	// The delivered blocks, decoded as the renderers' read-back does.
	void (*decoders[])(const ubyte*, ubyte*, size_t) = {etc2_decode_rgb_block, etc2_decode_rgb_a1_block,
		etc2_decode_rgba_block};
	ubyte scratch[64];
	// Level sizes may claim far more than the file holds; the first blocks are enough to decode.
	const size_t decoded = std::min<size_t>(bytes, 64 * 1024);
	for (size_t at = 0; at + 16 <= decoded; at += 16) {
		for (auto decoder : decoders) {
			decoder(dest.data() + at, scratch, 16);
		}
		eac_decode_alpha(dest.data() + at, scratch, 16);
	}
	return "";
}

std::string pcx_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.pcx", data, size);
	int w = 0, h = 0;
	ubyte palette[768];
	if (pcx_read_header("fuzz", nullptr, &w, &h, nullptr, palette) != PCX_ERROR_NONE) {
		return "";
	}
	if (w <= 0 || h <= 0) {
		return "pcx: a header without pixels was accepted";
	}
	const int depths[] = {1, 2, 3, 4};
	for (int bytes_per_pixel : depths) {
		const uint64_t needed = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * bytes_per_pixel;
		if (!fits(needed)) {
			continue;
		}
		auto dest = buffer_of(needed);
		pcx_read_bitmap("fuzz", dest.data(), bytes_per_pixel, bytes_per_pixel == 2, bytes_per_pixel == 1);
	}
	return "";
}

std::string tga_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.tga", data, size);
	int w = 0, h = 0, bpp = 0;
	if (tga_read_header("fuzz", nullptr, &w, &h, &bpp) != 0) {
		return "";
	}
	if (w <= 0 || h <= 0) {
		return "tga: a header without pixels was accepted";
	}
	for (int dest_size = 2; dest_size <= 4; ++dest_size) {
		const uint64_t needed = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * dest_size;
		if (!fits(needed)) {
			continue;
		}
		auto dest = buffer_of(needed);
		tga_read_bitmap("fuzz", dest.data(), dest_size);
	}
	return "";
}

std::string png_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.png", data, size);
	int w = 0, h = 0, bpp = 0;
	if (png_read_header("fuzz", nullptr, &w, &h, &bpp) == 0 && w > 0 && h > 0 &&
		fits(static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4)) {
		auto dest = buffer_of(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
		int pixel_bpp = 0;
		if (png_read_bitmap("fuzz", dest.data(), &pixel_bpp) == 0 && (pixel_bpp < 8 || pixel_bpp > 32)) {
			return "png: the pixel read reported " + std::to_string(pixel_bpp) + " bits per pixel";
		}
	}

	// The same bytes as Base64 text.
	std::ostringstream text;
	encode_base64_to(text, data, size);
	if (png_read_header_from_base64(text.str(), &w, &h, &bpp) == 0 && w > 0 && h > 0 &&
		fits(static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4)) {
		auto dest = buffer_of(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
		png_read_bitmap_from_base64(text.str(), dest.data(), &bpp);
	}
	return "";
}

std::string apng_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	// Frames are full-size images, three of them live per decoder plus the cache: keep them small.
	if (size >= 24) {
		const auto be = [&](size_t at) {
			return (static_cast<uint64_t>(data[at]) << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3];
		};
		if (be(16) * be(20) > (1u << 20)) {
			return "";
		}
	}
	put_walk_file(game_folder, "fuzz.png", data, size);
	const bool caching = size > 0 && (data[size - 1] & 1) != 0;
	try {
		apng::ApngDecoder decoder("fuzz", caching);
		if (decoder.output.pixels.size() != decoder.get_image_bytes()) {
			return "apng: the output frame is not the image's size";
		}
		const uint32_t frames = std::min<uint32_t>(decoder.frame_count, 64);
		for (uint32_t i = 0; i < frames; ++i) {
			decoder.next_frame();
		}
		if (caching) {
			decoder.prev_frame();
			decoder.prev_frame();
		}
		decoder.rewind_to_first();
		if (frames > 0) {
			decoder.next_frame();
		}
	} catch (const apng::ApngException&) {
	}
	return "";
}

std::string jpg_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.jpg", data, size);
	int w = 0, h = 0, bpp = 0;
	if (jpg_read_header("fuzz", nullptr, &w, &h, &bpp) != 0 || w <= 0 || h <= 0 ||
		!fits(static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 3)) {
		return "";
	}
	auto dest = buffer_of(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
	jpg_read_bitmap("fuzz", dest.data());
	return "";
}

std::string ani_walk(const uint8_t* data, size_t size, const std::string& game_folder)
{
	put_walk_file(game_folder, "fuzz.ani", data, size);
	anim* a = anim_load("fuzz");
	if (a == nullptr) {
		return "";
	}
	std::string problem;
	const uint64_t pixels = static_cast<uint64_t>(a->width) * static_cast<uint64_t>(a->height);
	if (fits(pixels * 4)) {
		const int depths[] = {8, 16, 32};
		for (int bpp : depths) {
			anim_instance* inst = init_anim_instance(a, bpp);
			if (inst == nullptr) {
				problem = "ani: no decoding instance for a loaded file";
				break;
			}
			for (int frame = 0; frame < 256 && anim_unpack_next_frame(inst, bpp == 8, bpp) != nullptr; ++frame) {
			}
			free_anim_instance(inst);
		}

		// The same frame data held in memory, as when the file cannot be opened twice.
		anim copy = *a;
		copy.flags &= ~ANF_STREAMED;
		std::vector<ubyte> frame_data(data, data + size);
		copy.data = frame_data.data();
		copy.data_size = static_cast<int>(frame_data.size());
		anim_instance inst{};
		inst.parent = &copy;
		std::vector<ubyte> frame(static_cast<size_t>(pixels) * 2 + 1);
		ubyte* next = copy.data;
		for (int i = 0; i < 64 && next != nullptr; ++i) {
			next = unpack_frame(&inst, next, frame.data(), static_cast<int>(pixels), copy.palette_translation, false, 16);
		}
	}
	while (anim_free(a) == -1) {
	}
	return problem;
}

} // namespace test
