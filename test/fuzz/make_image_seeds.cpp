// Writes the image readers' fuzzing seeds: small valid files of every kind each reader takes, built
// from the formats here. Run once with the seeds folder as its argument when the seeds need to
// change: make_image_seeds test/fuzz/seeds

#include "pngutils/png_fixture.h"

#include <jpeglib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class Bytes {
  public:
	Bytes& u8(unsigned v)
	{
		s += static_cast<char>(v & 0xFF);
		return *this;
	}
	Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
	Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
	Bytes& raw(const std::string& t)
	{
		s += t;
		return *this;
	}
	Bytes& fill(size_t n, unsigned v)
	{
		s.append(n, static_cast<char>(v));
		return *this;
	}
	std::string s;
};

std::string Folder;

void put(const std::string& reader, const std::string& name, const std::string& bytes)
{
	const std::filesystem::path dir = std::filesystem::path(Folder) / reader;
	std::filesystem::create_directories(dir);
	FILE* f = fopen((dir / name).c_str(), "wb");
	if (f == nullptr) {
		abort();
	}
	fwrite(bytes.data(), 1, bytes.size(), f);
	fclose(f);
}

std::string dds(uint32_t w, uint32_t h, uint32_t levels, uint32_t pf_flags, const char* fourcc, uint32_t bits,
	uint32_t caps2, const std::string& data, bool dx10 = false)
{
	Bytes b;
	b.raw("DDS ").u32(124).u32(0x1007).u32(h).u32(w).u32(0).u32(0).u32(levels).fill(44, 0);
	b.u32(32).u32(pf_flags).raw(fourcc != nullptr ? std::string(fourcc, 4) : std::string(4, '\0')).u32(bits);
	b.u32(0xFF0000).u32(0xFF00).u32(0xFF).u32(0).u32(0x1000).u32(caps2).u32(0).u32(0).u32(0);
	if (dx10) {
		b.u32(98).u32(3).u32(0).u32(1).u32(0);
	}
	return b.raw(data).s;
}

std::string pattern(size_t n, unsigned seed)
{
	std::string s;
	for (size_t i = 0; i < n; ++i) {
		s += static_cast<char>((i * 37 + seed * 11) & 0xFF);
	}
	return s;
}

void dds_seeds()
{
	put("dds", "dxt1_mips.dds", dds(8, 8, 4, 4, "DXT1", 0, 0, pattern(32 + 8 + 8 + 8, 1)));
	put("dds", "dxt3.dds", dds(4, 4, 1, 4, "DXT3", 0, 0, pattern(16, 2)));
	put("dds", "dxt5_odd.dds", dds(6, 5, 1, 4, "DXT5", 0, 0, pattern(64, 3)));
	put("dds", "bc7.dds", dds(8, 4, 1, 4, "DX10", 0, 0, pattern(32, 4), true));
	put("dds", "rgb24.dds", dds(3, 2, 1, 0x40, nullptr, 24, 0, pattern(18, 5)));
	put("dds", "cube_dxt1.dds", dds(4, 4, 1, 4, "DXT1", 0, 0xFE00, pattern(48, 6)));
}

std::string ktx(uint32_t format, uint32_t w, uint32_t h, const std::vector<std::string>& levels)
{
	Bytes b;
	b.raw("\xAB\x4B\x54\x58\x20\x31\x31\xBB\x0D\x0A\x1A\x0A").u32(0x04030201).u32(0).u32(1).u32(0).u32(format);
	b.u32(0x1907).u32(w).u32(h).u32(0).u32(0).u32(1).u32(static_cast<uint32_t>(levels.size())).u32(4).raw("k=v");
	b.u8(0);
	for (const auto& level : levels) {
		b.u32(static_cast<uint32_t>(level.size())).raw(level).fill((4 - level.size() % 4) % 4, 0);
	}
	return b.s;
}

void ktx_seeds()
{
	put("ktx", "rgb_mips.ktx", ktx(0x9274, 8, 8, {pattern(32, 1), pattern(8, 2), pattern(8, 3), pattern(8, 4)}));
	put("ktx", "a1.ktx", ktx(0x9276, 4, 4, {pattern(8, 5)}));
	put("ktx", "rgba.ktx", ktx(0x9279, 8, 4, {pattern(32, 6)}));
}

void pcx_seeds()
{
	Bytes b;
	b.u8(10).u8(5).u8(1).u8(8).u16(0).u16(0).u16(4).u16(2).fill(53, 0).u8(1).u16(6).fill(60, 0);
	b.raw("\xC3\x05\x10\x11\xC9\x20\x00\xFE\xC2\x07\x01\x02\x03\x04\x05\x06");
	b.u8(12);
	for (int i = 0; i < 256; ++i) {
		b.u8(i).u8(i == 2 ? 255 : i / 2).u8(255 - i);
	}
	put("pcx", "small.pcx", b.s);
}

void tga_seeds()
{
	Bytes plain;
	plain.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(3).u16(2).u8(24).u8(0).raw(pattern(18, 1));
	put("tga", "plain24.tga", plain.s);
	Bytes rle;
	rle.u8(4).u8(0).u8(10).u16(0).u16(0).u8(0).u16(0).u16(0).u16(4).u16(2).u8(32).u8(0x20).raw("ID!!");
	rle.u8(0x83).raw(pattern(4, 2)).u8(0x01).raw(pattern(8, 3)).u8(0x81).raw(pattern(4, 4));
	put("tga", "rle32.tga", rle.s);
	Bytes sixteen;
	sixteen.u8(0).u8(1).u8(2).u16(0).u16(2).u8(24).u16(0).u16(0).u16(2).u16(2).u8(16).u8(0).raw(pattern(6, 5));
	sixteen.u16(0x03E0).u16(0x7C00).u16(0x001F).u16(0x8000);
	sixteen.raw(pattern(10, 6)).u32(26 + 8 + 6 + 8).u32(0).raw("TRUEVISION-XFILE.").u8(0);
	put("tga", "sixteen_footer.tga", sixteen.s);
}

std::string png_rows(int color_type, int depth, uint32_t w, uint32_t h, bool interlaced)
{
	test::PngSpec spec;
	spec.width = w;
	spec.height = h;
	spec.color_type = color_type;
	spec.bit_depth = depth;
	spec.interlaced = interlaced;
	const int channels = color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
						 : color_type == PNG_COLOR_TYPE_RGB      ? 3
						 : color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
																   : 1;
	const size_t row_bytes = (static_cast<size_t>(w) * channels * depth + 7) / 8;
	for (uint32_t y = 0; y < h; ++y) {
		spec.rows.push_back(pattern(row_bytes, y));
	}
	if (color_type == PNG_COLOR_TYPE_PALETTE) {
		for (int i = 0; i < (1 << depth); ++i) {
			spec.palette.push_back({static_cast<png_byte>(i * 40), static_cast<png_byte>(255 - i), 7});
		}
		spec.trans_alpha = {0, 128};
	}
	return test::png_file(spec);
}

void png_seeds()
{
	put("png", "rgba.png", png_rows(PNG_COLOR_TYPE_RGB_ALPHA, 8, 3, 2, false));
	put("png", "rgb16_interlaced.png", png_rows(PNG_COLOR_TYPE_RGB, 16, 9, 9, true));
	put("png", "palette4.png", png_rows(PNG_COLOR_TYPE_PALETTE, 4, 5, 3, false));
	put("png", "gray1.png", png_rows(PNG_COLOR_TYPE_GRAY, 1, 11, 2, false));
	put("png", "grayalpha.png", png_rows(PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2, 2, false));
}

void apng_seeds()
{
	using namespace test;
	const auto solid = [](uint32_t w, uint32_t h, uint32_t rgba) {
		return rgba_image_data(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, rgba));
	};
	put("apng", "three_frames.png",
		PNG_SIGNATURE_BYTES + ihdr_chunk(4, 4) + actl_chunk(3) + png_chunk("tEXt", std::string("a\0b", 3)) +
			fctl_chunk(0, 4, 4, 0, 0, 1, 10, 0, 0) + png_chunk("IDAT", solid(4, 4, 0xFF0000FF)) +
			fctl_chunk(1, 2, 2, 1, 1, 1, 20, 1, 1) + fdat_chunk(2, solid(2, 2, 0x0000FF80)) +
			fctl_chunk(3, 1, 1, 3, 3, 0, 0, 2, 0) + fdat_chunk(4, solid(1, 1, 0x00FF00FF)) + iend_chunk());
	put("apng", "default_skipped.png",
		PNG_SIGNATURE_BYTES + ihdr_chunk(2, 2) + actl_chunk(1) + png_chunk("IDAT", solid(2, 2, 0x123456FF)) +
			fctl_chunk(0, 2, 2, 0, 0, 1, 10, 0, 0) + fdat_chunk(1, solid(2, 2, 0x654321FF)) + iend_chunk());
}

std::string jpeg(int w, int h, int components, int quality)
{
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	unsigned char* buffer = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&cinfo, &buffer, &size);
	cinfo.image_width = static_cast<JDIMENSION>(w);
	cinfo.image_height = static_cast<JDIMENSION>(h);
	cinfo.input_components = components;
	cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, quality, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	while (cinfo.next_scanline < cinfo.image_height) {
		const std::string row = pattern(static_cast<size_t>(w) * components, cinfo.next_scanline);
		JSAMPROW rows[1] = {reinterpret_cast<JSAMPLE*>(const_cast<char*>(row.data()))};
		jpeg_write_scanlines(&cinfo, rows, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	std::string out(reinterpret_cast<char*>(buffer), size);
	free(buffer);
	return out;
}

void jpg_seeds()
{
	put("jpg", "rgb.jpg", jpeg(9, 7, 3, 50));
	put("jpg", "gray.jpg", jpeg(5, 3, 1, 90));
}

void ani_seeds()
{
	Bytes b;
	b.u16(0).u16(2).u16(15).u8(1).u8(2).u8(3).u16(3).u16(2).u16(4).u8(0);
	for (int i = 0; i < 256; ++i) {
		b.u8(i).u8(255 - i).u8(i / 3);
	}
	// Four frames of 3 x 2, one per packing method, the first and third as keys.
	const std::string frames[] = {"\x00\xEE\x02\x05\xFE\x09", "\x01\xEE\x00\x07\x08\xEE\x01", "\x02\x83\x10\x82\xFE\x01",
		"\x03\x81\xF0\x85\x22"};
	std::string data;
	std::vector<uint32_t> offsets;
	for (const auto& f : frames) {
		offsets.push_back(static_cast<uint32_t>(data.size()));
		data += f;
	}
	b.u16(2).u16(0).u32(offsets[0]).u16(2).u32(offsets[2]).u32(static_cast<uint32_t>(data.size())).raw(data);
	put("ani", "four_methods.ani", b.s);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: make_image_seeds <seeds folder>\n");
		return 2;
	}
	Folder = argv[1];
	dds_seeds();
	ktx_seeds();
	pcx_seeds();
	tga_seeds();
	png_seeds();
	apng_seeds();
	jpg_seeds();
	ani_seeds();
	return 0;
}
