// libjpeg ends a failed decode through its error exit, which must not return. It jumps back to
// the read that set the return point; nothing between the two keeps C++ objects alive, so no
// destructor is skipped on the way through libjpeg's C frames.

#include "jpgutils/jpgutils.h"

#include "globalincs/memory.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

int jpg_last_error = 0;

namespace {

// Bytes read from the file per refill of the decoder's input.
constexpr size_t JPEG_SOURCE_BUFFER_SIZE = 4096;

const char* const JPEG_ERROR_TEXT = "JPEG_ERROR_READING";

struct jpeg_error_return {
	jpeg_error_mgr pub;
	std::jmp_buf return_point;
};

// The decoder state every read reuses.
jpeg_decompress_struct Jpeg_info;
jpeg_error_return Jpeg_error;

struct cfile_jpeg_source {
	jpeg_source_mgr pub;
	CFILE* infile;
	JOCTET* buffer;
	bool start_of_file;
};

void source_init(j_decompress_ptr cinfo)
{
	auto* src = reinterpret_cast<cfile_jpeg_source*>(cinfo->src);
	src->start_of_file = true;
}

boolean source_fill(j_decompress_ptr cinfo)
{
	auto* src = reinterpret_cast<cfile_jpeg_source*>(cinfo->src);
	const int count = cfread(src->buffer, 1, static_cast<int>(JPEG_SOURCE_BUFFER_SIZE), src->infile);
	if (count > 0) {
		src->pub.next_input_byte = src->buffer;
		src->pub.bytes_in_buffer = static_cast<size_t>(count);
		src->start_of_file = false;
		return TRUE;
	}
	if (src->start_of_file) {
		jpg_last_error = 1;
	}
	// An end-of-image marker lets the decoder finish with what it has.
	src->buffer[0] = 0xFF;
	src->buffer[1] = JPEG_EOI;
	src->pub.next_input_byte = src->buffer;
	src->pub.bytes_in_buffer = 2;
	return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count)
{
	if (count <= 0) {
		return;
	}
	auto* src = reinterpret_cast<cfile_jpeg_source*>(cinfo->src);
	size_t n = static_cast<size_t>(count);
	while (n > src->pub.bytes_in_buffer) {
		n -= src->pub.bytes_in_buffer;
		source_fill(cinfo);
	}
	src->pub.next_input_byte += n;
	src->pub.bytes_in_buffer -= n;
}

void source_term(j_decompress_ptr) {}

void attach_source(j_decompress_ptr cinfo, CFILE* file)
{
	auto* src = static_cast<cfile_jpeg_source*>(
		(*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(cfile_jpeg_source)));
	src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT,
		JPEG_SOURCE_BUFFER_SIZE * sizeof(JOCTET)));
	src->pub.init_source = source_init;
	src->pub.fill_input_buffer = source_fill;
	src->pub.skip_input_data = source_skip;
	src->pub.resync_to_restart = jpeg_resync_to_restart;
	src->pub.term_source = source_term;
	src->pub.bytes_in_buffer = 0;
	src->pub.next_input_byte = nullptr;
	src->infile = file;
	src->start_of_file = true;
	cinfo->src = &src->pub;
}

void output_message(j_common_ptr cinfo)
{
	char text[JMSG_LENGTH_MAX];
	(*cinfo->err->format_message)(cinfo, text);
	dialogs_report_warning(LOCATION, "%s %s", "JPEG Error:", text);
}

[[noreturn]] void error_exit(j_common_ptr cinfo)
{
	(*cinfo->err->output_message)(cinfo);
	jpeg_destroy(cinfo);
	jpg_last_error = 1;
	std::longjmp(Jpeg_error.return_point, 1);
}

void setup_error_manager()
{
	jpg_last_error = 0;
	Jpeg_info.err = jpeg_std_error(&Jpeg_error.pub);
	Jpeg_error.pub.output_message = output_message;
	Jpeg_error.pub.error_exit = error_exit;
}

void build_filename(char (&name)[MAX_FILENAME_LEN], const char* filename)
{
	bounded_strcpy(LOCATION, name, filename);
	if (char* dot = strchr(name, '.')) {
		*dot = '\0';
	}
	bounded_strcat(LOCATION, name, ".jpg");
}

} // namespace

namespace {

// The header of the open file; 1 after a libjpeg error, which the error exit has cleaned up.
int read_header_from(CFILE* file, int* w, int* h, int* bpp)
{
	setup_error_manager();
	if (setjmp(Jpeg_error.return_point) != 0) {
		return 1;
	}
	jpeg_create_decompress(&Jpeg_info);
	attach_source(&Jpeg_info, file);
	jpeg_read_header(&Jpeg_info, TRUE);

	if (w != nullptr) {
		*w = static_cast<int>(Jpeg_info.image_width);
	}
	if (h != nullptr) {
		*h = static_cast<int>(Jpeg_info.image_height);
	}
	if (bpp != nullptr) {
		*bpp = Jpeg_info.num_components * 8;
	}
	jpeg_destroy_decompress(&Jpeg_info);
	return jpg_last_error;
}

} // namespace

int jpg_read_header(const char* real_filename, CFILE* img_cfp, int* w, int* h, int* bpp)
{
	if (img_cfp != nullptr) {
		return read_header_from(img_cfp, w, h, bpp);
	}
	char name[MAX_FILENAME_LEN];
	build_filename(name, real_filename);
	CFILE* file = cfopen(LOCATION, name, "rb", CF_TYPE_ANY);
	if (file == nullptr) {
		return 1;
	}
	const int result = read_header_from(file, w, h, bpp);
	cfclose(file);
	return result;
}

int jpg_read_bitmap(const char* real_filename, ubyte* image_data, int cf_type)
{
	char name[MAX_FILENAME_LEN];
	build_filename(name, real_filename);
	CFILE* file = cfopen(LOCATION, name, "rb", cf_type);
	if (file == nullptr) {
		return 1;
	}

	setup_error_manager();
	if (setjmp(Jpeg_error.return_point) != 0) {
		outwnd_log("jpgutils: error code %d (%s) while reading %s\n", jpg_last_error, JPEG_ERROR_TEXT, real_filename);
		cfclose(file);
		return jpg_last_error;
	}
	jpeg_create_decompress(&Jpeg_info);
	attach_source(&Jpeg_info, file);
	jpeg_read_header(&Jpeg_info, TRUE);

	// Gray sources are widened to three equal bytes.
	Jpeg_info.out_color_space = JCS_RGB;
	jpeg_calc_output_dimensions(&Jpeg_info);
	const JDIMENSION row_stride = Jpeg_info.output_width * 3;
	JSAMPARRAY row = (*Jpeg_info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&Jpeg_info), JPOOL_IMAGE, row_stride, 1);

	jpeg_start_decompress(&Jpeg_info);
	ubyte* out = image_data;
	while (Jpeg_info.output_scanline < Jpeg_info.output_height) {
		if (jpeg_read_scanlines(&Jpeg_info, row, 1) != 1) {
			break;
		}
		ubyte* samples = row[0];
		for (JDIMENSION x = 0; x < Jpeg_info.output_width; ++x) {
			const ubyte red = samples[x * 3];
			samples[x * 3] = samples[x * 3 + 2];
			samples[x * 3 + 2] = red;
		}
		memcpy(out, samples, row_stride);
		out += row_stride;
	}
	jpeg_finish_decompress(&Jpeg_info);
	jpeg_destroy_decompress(&Jpeg_info);
	cfclose(file);
	return jpg_last_error;
}
