#pragma once
// PNG files for the tests, written with libpng from pixels the test gives, and the chunk-level
// builder of animated PNGs.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace test {

struct PngSpec {
	uint32_t width = 1;
	uint32_t height = 1;
	int color_type = PNG_COLOR_TYPE_RGB_ALPHA;
	int bit_depth = 8;
	bool interlaced = false;
	// Rows as libpng takes them for the colour type and depth.
	std::vector<std::string> rows;
	std::vector<png_color> palette;
	// tRNS: alphas of the palette entries, or the transparent gray or RGB value.
	std::vector<png_byte> trans_alpha;
	bool trans_color = false;
	png_color_16 trans_value{};
};

inline void append_png_bytes(png_structp png, png_bytep data, png_size_t length)
{
	static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

inline std::string png_file(const PngSpec& spec)
{
	std::string out;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png_create_info_struct(png);
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		return "";
	}
	png_set_write_fn(png, &out, append_png_bytes, nullptr);
	png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
		spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	if (!spec.palette.empty()) {
		png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
	}
	if (!spec.trans_alpha.empty()) {
		png_set_tRNS(png, info, spec.trans_alpha.data(), static_cast<int>(spec.trans_alpha.size()), nullptr);
	} else if (spec.trans_color) {
		png_set_tRNS(png, info, nullptr, 0, &spec.trans_value);
	}
	png_write_info(png, info);
	std::vector<png_bytep> rows;
	for (const auto& row : spec.rows) {
		rows.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(row.data())));
	}
	png_write_image(png, rows.data());
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	return out;
}

// One chunk: big-endian length, type, data, CRC over type and data.
inline std::string png_chunk(const std::string& type, const std::string& data)
{
	std::string out;
	const uint32_t length = static_cast<uint32_t>(data.size());
	for (int shift = 24; shift >= 0; shift -= 8) {
		out += static_cast<char>((length >> shift) & 0xFF);
	}
	out += type + data;
	uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
	crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
	for (int shift = 24; shift >= 0; shift -= 8) {
		out += static_cast<char>((crc >> shift) & 0xFF);
	}
	return out;
}

inline std::string be32(uint32_t value)
{
	return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
		static_cast<char>(value)};
}

inline std::string be16(uint32_t value)
{
	return std::string{static_cast<char>(value >> 8), static_cast<char>(value)};
}

const std::string PNG_SIGNATURE_BYTES = "\x89PNG\r\n\x1a\n";

inline std::string ihdr_chunk(uint32_t width, uint32_t height, int bit_depth = 8, int color_type = 6)
{
	return png_chunk("IHDR", be32(width) + be32(height) + std::string{static_cast<char>(bit_depth),
		static_cast<char>(color_type), 0, 0, 0});
}

// Compressed scan lines (filter byte 0 before each row) of RGBA pixels.
inline std::string rgba_image_data(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels)
{
	std::string raw;
	for (uint32_t y = 0; y < height; ++y) {
		raw += '\0';
		for (uint32_t x = 0; x < width; ++x) {
			const uint32_t p = pixels[y * width + x];
			raw += be32(p);
		}
	}
	uLongf size = compressBound(static_cast<uLong>(raw.size()));
	std::string out(size, '\0');
	compress(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()),
		static_cast<uLong>(raw.size()));
	out.resize(size);
	return out;
}

inline std::string actl_chunk(uint32_t frames, uint32_t plays = 0)
{
	return png_chunk("acTL", be32(frames) + be32(plays));
}

inline std::string fctl_chunk(uint32_t sequence, uint32_t width, uint32_t height, uint32_t x, uint32_t y,
	uint32_t delay_num, uint32_t delay_den, int dispose, int blend)
{
	return png_chunk("fcTL", be32(sequence) + be32(width) + be32(height) + be32(x) + be32(y) + be16(delay_num) +
								 be16(delay_den) + std::string{static_cast<char>(dispose), static_cast<char>(blend)});
}

inline std::string fdat_chunk(uint32_t sequence, const std::string& data)
{
	return png_chunk("fdAT", be32(sequence) + data);
}

inline std::string iend_chunk()
{
	return png_chunk("IEND", "");
}

} // namespace test
