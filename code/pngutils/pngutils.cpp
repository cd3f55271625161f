// Still PNG images: the header and pixel reads (file, hook and Base64 forms), the RGBA writer and
// the Base64 codec. libpng reports errors by jumping back to the operation's error return point,
// so the hooks keep no C++ objects that would need destroying on the way.

#include "pngutils/pngutils.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace {

const char BASE64_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// zlib's level for written files: its usual balance of size and speed.
constexpr int PNG_WRITE_COMPRESSION_LEVEL = 6;

void build_filename(char (&name)[MAX_FILENAME_LEN], const char* filename)
{
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".png");
}

png_voidp engine_malloc(png_structp, png_alloc_size_t size)
{
	return mem_allocate_checked(size);
}

void engine_free(png_structp, png_voidp pointer)
{
	free(pointer);
}

// ---------------------------------------------------------------------------------------------
// File hooks (io is a status record).

void file_read(png_structp png, png_bytep buffer, png_size_t length)
{
	auto* st = static_cast<status*>(png_get_io_ptr(png));
	if (static_cast<png_size_t>(cfread(buffer, 1, static_cast<int>(length), st->cfp)) != length) {
		png_error(png, "Read Error");
	}
}

void file_write(png_structp png, png_bytep buffer, png_size_t length)
{
	auto* st = static_cast<status*>(png_get_io_ptr(png));
	HCO_ASSERT_MSG(st != nullptr, "Invalid file pointer in PNG writing function.");
	if (st == nullptr || static_cast<png_size_t>(cfwrite(buffer, 1, static_cast<int>(length), st->cfp)) != length) {
		png_error(png, "Write Error");
	}
}

void file_flush(png_structp png)
{
	auto* st = static_cast<status*>(png_get_io_ptr(png));
	HCO_ASSERT_MSG(st != nullptr, "Invalid file pointer in PNG writing function.");
	if (st != nullptr) {
		cfflush(st->cfp);
	}
}

void file_error(png_structp png, png_const_charp message)
{
	auto* st = static_cast<status*>(png_get_error_ptr(png));
	if (st->is_write) {
		outwnd_log("PNG error while writing %s: %s\n", st->display_name, message);
	} else {
		outwnd_log("PNG error while reading %s of %s: %s\n", st->header_pass ? "header" : "pixel data",
			st->display_name, message);
	}
	png_longjmp(png, 1);
}

void file_warning(png_structp png, png_const_charp message)
{
	auto* st = static_cast<status*>(png_get_error_ptr(png));
	if (st->is_write) {
		outwnd_log_category("PNG warning", "PNG warning while writing %s: %s\n", st->display_name, message);
	} else {
		outwnd_log_category("PNG warning", "PNG warning while reading %s of %s: %s\n",
			st->header_pass ? "header" : "pixel data", st->display_name, message);
	}
}

// ---------------------------------------------------------------------------------------------
// Base64 read source and write sink.

struct base64_source {
	ZRK_vector<ubyte> bytes;
	size_t position = 0;
};

void base64_read(png_structp png, png_bytep buffer, png_size_t length)
{
	auto* source = static_cast<base64_source*>(png_get_io_ptr(png));
	// A request beyond the decoded bytes is a short file: no byte past them is read.
	if (length > source->bytes.size() - source->position) {
		png_error(png, "Read Error");
	}
	memcpy(buffer, source->bytes.data() + source->position, length);
	source->position += length;
}

void base64_read_error(png_structp png, png_const_charp message)
{
	outwnd_log("PNG error while parsing base64 PNG: %s\n", message);
	png_longjmp(png, 1);
}

void base64_read_warning(png_structp, png_const_charp message)
{
	outwnd_log("PNG warning while parsing base64 PNG: %s\n", message);
}

struct base64_sink {
	size_t carry_count = 0;
	ubyte carry[3] = {};
	std::ostringstream out;
};

void base64_write(png_structp png, png_bytep bytes, png_size_t length)
{
	auto* sink = static_cast<base64_sink*>(png_get_io_ptr(png));
	while (sink->carry_count > 0 && length > 0) {
		sink->carry[sink->carry_count++] = *bytes++;
		--length;
		if (sink->carry_count == 3) {
			encode_base64_to(sink->out, sink->carry, 3);
			sink->carry_count = 0;
		}
	}
	const size_t whole = length - length % 3;
	encode_base64_to(sink->out, bytes, whole);
	bytes += whole;
	length -= whole;
	for (size_t i = 0; i < length; ++i) {
		sink->carry[sink->carry_count++] = bytes[i];
	}
}

void base64_flush(png_structp) {}

void base64_write_error(png_structp png, png_const_charp message)
{
	outwnd_log("PNG error while generating base64: %s\n", message);
	png_longjmp(png, 1);
}

void base64_write_warning(png_structp, png_const_charp message)
{
	outwnd_log("PNG warning while generating base64: %s\n", message);
}

// ---------------------------------------------------------------------------------------------

// Encodes the rows; false after a libpng error (both structures are destroyed either way).
bool write_rgba(int width, int height, bool y_flip, const ubyte* data, void* io, png_error_ptr error_hook,
	png_error_ptr warning_hook, png_rw_ptr write_hook, png_flush_ptr flush_hook)
{
	png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, io, error_hook, warning_hook, io, engine_malloc,
		engine_free);
	if (png == nullptr) {
		return false;
	}
	png_infop info = png_create_info_struct(png);
	if (info == nullptr) {
		png_destroy_write_struct(&png, nullptr);
		return false;
	}
	// Allocated before the error return point, so that a jump back never skips its release.
	png_bytep* rows = static_cast<png_bytep*>(mem_allocate_checked(sizeof(png_bytep) * static_cast<size_t>(std::max(height, 1))));
	if (setjmp(png_jmpbuf(png))) {
		free(rows);
		png_destroy_write_struct(&png, &info);
		return false;
	}

	png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	const size_t row_size = static_cast<size_t>(width) * 4;
	for (int i = 0; i < height; ++i) {
		const int entry = y_flip ? height - 1 - i : i;
		rows[entry] = const_cast<png_bytep>(data + static_cast<size_t>(i) * row_size);
	}
	png_set_rows(png, info, rows);
	png_set_compression_level(png, PNG_WRITE_COMPRESSION_LEVEL);
	png_set_write_fn(png, io, write_hook, flush_hook);
	png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
	png_destroy_write_struct(&png, &info);
	free(rows);
	return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hook forms.

int png_read_header(int* w, int* h, int* bpp, void* io, png_error_ptr error_hook, png_error_ptr warning_hook,
	png_rw_ptr read_hook, const std::function<void()>& cleanup)
{
	png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, io, error_hook, warning_hook, io, engine_malloc,
		engine_free);
	if (png == nullptr) {
		outwnd_log("png_read_header: error creating read struct\n");
		cleanup();
		return 1;
	}
	png_infop info = png_create_info_struct(png);
	if (info == nullptr) {
		outwnd_log("png_read_header: error creating info struct\n");
		png_destroy_read_struct(&png, nullptr, nullptr);
		cleanup();
		return 1;
	}
	if (setjmp(png_jmpbuf(png))) {
		outwnd_log("png_read_header: something went wrong\n");
		png_destroy_read_struct(&png, &info, nullptr);
		cleanup();
		return 1;
	}

	png_set_read_fn(png, io, read_hook);
	png_read_info(png, info);

	if (w != nullptr) {
		*w = static_cast<int>(png_get_image_width(png, info));
	}
	if (h != nullptr) {
		*h = static_cast<int>(png_get_image_height(png, info));
	}
	if (bpp != nullptr) {
		const int depth = png_get_bit_depth(png, info);
		*bpp = png_get_channels(png, info) * (depth < 8 ? depth : 8);
	}
	png_destroy_read_struct(&png, &info, nullptr);
	return 0;
}

int png_read_bitmap(ubyte* image_data, int* bpp, void* io, png_error_ptr error_hook, png_error_ptr warning_hook,
	png_rw_ptr read_hook, const std::function<void()>& cleanup)
{
	png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, io, error_hook, warning_hook);
	if (png == nullptr) {
		outwnd_log("png_read_bitmap: png_ptr went wrong\n");
		cleanup();
		return 1;
	}
	png_infop info = png_create_info_struct(png);
	if (info == nullptr) {
		outwnd_log("png_read_bitmap: info_ptr went wrong\n");
		png_destroy_read_struct(&png, nullptr, nullptr);
		cleanup();
		return 1;
	}
	if (setjmp(png_jmpbuf(png))) {
		outwnd_log("png_read_bitmap: something went wrong\n");
		png_destroy_read_struct(&png, &info, nullptr);
		cleanup();
		return 1;
	}

	png_set_read_fn(png, io, read_hook);
	png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR, nullptr);

	const png_uint_32 width = png_get_image_width(png, info);
	const png_uint_32 height = png_get_image_height(png, info);
	const size_t row_bytes = png_get_rowbytes(png, info);
	if (bpp != nullptr && width > 0) {
		*bpp = static_cast<int>(row_bytes / width) * 8;
	}
	png_bytepp rows = png_get_rows(png, info);
	for (png_uint_32 i = 0; i < height; ++i) {
		memcpy(image_data + static_cast<size_t>(i) * row_bytes, rows[i], row_bytes);
	}
	png_destroy_read_struct(&png, &info, nullptr);
	cleanup();
	return 0;
}

// ---------------------------------------------------------------------------------------------
// File forms.

int png_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp)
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
	status st;
	st.cfp = img_cfp;
	st.display_name = real_filename;
	st.header_pass = true;
	st.is_write = false;
	const int result = png_read_header(w, h, bpp, &st, file_error, file_warning, file_read, [] {});
	if (opened != nullptr) {
		cfclose(opened);
	}
	return result;
}

int png_read_bitmap(const char* real_filename, ubyte* image_data, int* bpp, int cf_type)
{
	char name[MAX_FILENAME_LEN];
	build_filename(name, real_filename);
	CFILE* file = cfopen(LOCATION, name, "rb", cf_type);
	if (file == nullptr) {
		return 1;
	}
	status st;
	st.cfp = file;
	st.display_name = real_filename;
	st.header_pass = false;
	st.is_write = false;
	return png_read_bitmap(image_data, bpp, &st, file_error, file_warning, file_read, [file] { cfclose(file); });
}

int png_read_header_from_base64(const ZRK_string& text, int* w, int* h, int* bpp)
{
	base64_source source;
	source.bytes = decode_base64(text);
	return png_read_header(w, h, bpp, &source, base64_read_error, base64_read_warning, base64_read, [] {});
}

int png_read_bitmap_from_base64(const ZRK_string& text, ubyte* image_data, int* bpp)
{
	base64_source source;
	source.bytes = decode_base64(text);
	return png_read_bitmap(image_data, bpp, &source, base64_read_error, base64_read_warning, base64_read, [] {});
}

bool png_write_rgba_file(const char* filename, int width, int height, bool y_flip, const ubyte* data)
{
	CFILE* file = cfopen(LOCATION, filename, "wb", CF_TYPE_ANY);
	if (file == nullptr) {
		return false;
	}
	status st;
	st.cfp = file;
	st.display_name = filename;
	st.header_pass = false;
	st.is_write = true;
	const bool written = write_rgba(width, height, y_flip, data, &st, file_error, file_warning, file_write, file_flush);
	cfclose(file);
	return written;
}

ZRK_string png_write_rgba_base64(int width, int height, bool y_flip, const ubyte* data)
{
	base64_sink sink;
	write_rgba(width, height, y_flip, data, &sink, base64_write_error, base64_write_warning, base64_write, base64_flush);
	if (sink.carry_count > 0) {
		encode_base64_to(sink.out, sink.carry, sink.carry_count);
	}
	return sink.out.str();
}

// ---------------------------------------------------------------------------------------------
// Base64.

bool base64_char_ok(char c)
{
	return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

void encode_base64_to(std::ostream& out, const ubyte* bytes, size_t length)
{
	size_t i = 0;
	for (; i + 3 <= length; i += 3) {
		const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
		out << BASE64_ALPHABET[(group >> 18) & 63] << BASE64_ALPHABET[(group >> 12) & 63]
			<< BASE64_ALPHABET[(group >> 6) & 63] << BASE64_ALPHABET[group & 63];
	}
	const size_t rest = length - i;
	if (rest == 1) {
		const unsigned group = bytes[i] << 16;
		out << BASE64_ALPHABET[(group >> 18) & 63] << BASE64_ALPHABET[(group >> 12) & 63] << "==";
	} else if (rest == 2) {
		const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8);
		out << BASE64_ALPHABET[(group >> 18) & 63] << BASE64_ALPHABET[(group >> 12) & 63]
			<< BASE64_ALPHABET[(group >> 6) & 63] << '=';
	}
}

ZRK_vector<ubyte> decode_base64(const ZRK_string& text)
{
	const auto value_of = [](char c) -> unsigned {
		const char* found = strchr(BASE64_ALPHABET, c);
		return found != nullptr && c != '\0' ? static_cast<unsigned>(found - BASE64_ALPHABET) : 255u;
	};

	ZRK_vector<ubyte> bytes;
	unsigned values[4] = {};
	int count = 0;
	for (char c : text) {
		if (c == '=' || !base64_char_ok(c)) {
			break;
		}
		values[count++] = value_of(c);
		if (count == 4) {
			bytes.push_back(static_cast<ubyte>((values[0] << 2) | (values[1] >> 4)));
			bytes.push_back(static_cast<ubyte>(((values[1] & 15) << 4) | (values[2] >> 2)));
			bytes.push_back(static_cast<ubyte>(((values[2] & 3) << 6) | values[3]));
			count = 0;
		}
	}
	if (count > 0) {
		for (int i = count; i < 4; ++i) {
			values[i] = 0;
		}
		const ubyte group[3] = {static_cast<ubyte>((values[0] << 2) | (values[1] >> 4)),
			static_cast<ubyte>(((values[1] & 15) << 4) | (values[2] >> 2)),
			static_cast<ubyte>(((values[2] & 3) << 6) | values[3])};
		bytes.insert(bytes.end(), group, group + (count - 1));
	}
	return bytes;
}
