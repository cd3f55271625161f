// JPEG files: header depths, pixels as blue, green, red, and libjpeg's errors and warnings through
// the warning report. Decoded values are compared with a tolerance: JPEG is lossy.

#include "jpgutils/jpgutils.h"

#include "util/image_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// A JPEG of width x height pixels, every pixel the given components (1 for gray, 3 for RGB); with
// texture the first component varies from pixel to pixel, so that most of the file is scan data.
std::string jpeg_file(int width, int height, const std::vector<int>& components, int quality = 95, bool texture = false)
{
	jpeg_compress_struct cinfo;
	jpeg_error_mgr jerr;
	cinfo.err = jpeg_std_error(&jerr);
	jpeg_create_compress(&cinfo);
	unsigned char* buffer = nullptr;
	unsigned long size = 0;
	jpeg_mem_dest(&cinfo, &buffer, &size);
	cinfo.image_width = static_cast<JDIMENSION>(width);
	cinfo.image_height = static_cast<JDIMENSION>(height);
	cinfo.input_components = static_cast<int>(components.size());
	cinfo.in_color_space = components.size() == 1 ? JCS_GRAYSCALE : JCS_RGB;
	jpeg_set_defaults(&cinfo);
	jpeg_set_quality(&cinfo, quality, TRUE);
	jpeg_start_compress(&cinfo, TRUE);
	while (cinfo.next_scanline < cinfo.image_height) {
		std::vector<JSAMPLE> row;
		for (int x = 0; x < width; ++x) {
			for (size_t c = 0; c < components.size(); ++c) {
				const int noise = texture && c == 0 ? static_cast<int>((x * 37 + cinfo.next_scanline * 91) % 64) : 0;
				row.push_back(static_cast<JSAMPLE>(components[c] + noise));
			}
		}
		JSAMPROW rows[1] = {row.data()};
		jpeg_write_scanlines(&cinfo, rows, 1);
	}
	jpeg_finish_compress(&cinfo);
	jpeg_destroy_compress(&cinfo);
	std::string out(reinterpret_cast<char*>(buffer), size);
	free(buffer);
	return out;
}

class JpgTest : public test::ImageFileTest {
  protected:
	// The warnings reported so far whose text holds the fragment.
	int warnings_with(const std::string& fragment) const
	{
		int count = 0;
		size_t at = 0;
		const std::string log = log_text();
		while ((at = log.find("WARNING: \"JPEG Error: ", at)) != std::string::npos) {
			const size_t end = log.find('\n', at);
			if (log.substr(at, end - at).find(fragment) != std::string::npos) {
				++count;
			}
			at = end;
		}
		return count;
	}
};

TEST_F(JpgTest, GrayAndColourImages)
{
	add_map("gray.jpg", jpeg_file(8, 4, {90}));
	add_map("red.jpg", jpeg_file(1, 3, {250, 10, 20}));
	start();

	int w = 0, h = 0, bpp = 0;
	ASSERT_EQ(jpg_read_header("gray", nullptr, &w, &h, &bpp), 0);
	EXPECT_EQ(w, 8);
	EXPECT_EQ(h, 4);
	EXPECT_EQ(bpp, 8);
	std::vector<ubyte> gray(8 * 4 * 3 + 4, 0xEE);
	ASSERT_EQ(jpg_read_bitmap("gray", gray.data()), 0);
	for (int i = 0; i < 8 * 4; ++i) {
		EXPECT_EQ(gray[i * 3], gray[i * 3 + 1]);
		EXPECT_EQ(gray[i * 3], gray[i * 3 + 2]);
		EXPECT_NEAR(gray[i * 3], 90, 3);
	}
	EXPECT_EQ(gray[8 * 4 * 3], 0xEE) << "three bytes per pixel, nothing more";

	ASSERT_EQ(jpg_read_header("red", nullptr, &w, &h, &bpp), 0);
	EXPECT_EQ(bpp, 24);
	std::vector<ubyte> red(1 * 3 * 3);
	ASSERT_EQ(jpg_read_bitmap("red", red.data()), 0);
	for (int row = 0; row < 3; ++row) {
		EXPECT_NEAR(red[row * 3], 20, 12) << "blue first";
		EXPECT_NEAR(red[row * 3 + 1], 10, 12);
		EXPECT_NEAR(red[row * 3 + 2], 250, 12) << "red last";
	}
}

TEST_F(JpgTest, FailuresAreWarningsAndResultOne)
{
	answer_reports();
	add_map("empty.jpg", "");
	add_map("text.jpg", "hello, this is text");
	start();

	EXPECT_EQ(jpg_read_header("empty"), 1);
	EXPECT_EQ(jpg_last_error, 1);
	std::vector<ubyte> image(64);
	EXPECT_EQ(jpg_read_bitmap("text", image.data()), 1);
	EXPECT_EQ(warnings_with("Not a JPEG file: starts with 0x68 0x65"), 1);
	EXPECT_NE(log_text().find("jpgutils: error code 1 (JPEG_ERROR_READING) while reading text\n"), std::string::npos);
	EXPECT_EQ(jpg_read_header("missing"), 1);

	// After a failure the next read starts clean.
	add_map("gray.jpg", jpeg_file(2, 2, {40}));
	cf_rebuild_index();
	EXPECT_EQ(jpg_read_header("gray"), 0);
	EXPECT_EQ(jpg_last_error, 0);
}

TEST_F(JpgTest, DataCutOffDecodesWhatIsThereWithOneWarning)
{
	answer_reports();
	const std::string full = jpeg_file(128, 128, {30, 200, 90}, 100, true);
	add_map("cut.jpg", full.substr(0, full.size() / 2));
	start();
	int w = 0, h = 0;
	ASSERT_EQ(jpg_read_header("cut", nullptr, &w, &h), 0);
	std::vector<ubyte> image(static_cast<size_t>(w) * h * 3);
	EXPECT_EQ(jpg_read_bitmap("cut", image.data()), 0);
	// libjpeg's own words for the cut differ between its releases; it reports the first warning only.
	EXPECT_EQ(warnings_with(""), 1);
	EXPECT_NEAR(image[0], 90, 12);
	EXPECT_NEAR(image[1], 200, 12);
}

} // namespace
