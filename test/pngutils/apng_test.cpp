// Animated PNG files: the scan, frame composition (dispose and blend), timing, the cache, the
// errors the decoder reports, and damaged chunk data.

#include "pngutils/pngutils.h"

#include "pngutils/png_fixture.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

namespace {

using test::actl_chunk;
using test::be32;
using test::fctl_chunk;
using test::fdat_chunk;
using test::iend_chunk;
using test::ihdr_chunk;
using test::png_chunk;
using test::rgba_image_data;

constexpr uint32_t RED = 0xFF0000FF;
constexpr uint32_t GREEN = 0x00FF00FF;
constexpr uint32_t BLUE = 0x0000FFFF;

std::string solid(uint32_t w, uint32_t h, uint32_t rgba)
{
	return rgba_image_data(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, rgba));
}

// A 2 x 2 animation: frame 0 red (the default image), frame 1 a blue pixel at (1, 1) over it,
// frame 2 green everywhere.
std::string three_frames()
{
	return test::PNG_SIGNATURE_BYTES + ihdr_chunk(2, 2) + actl_chunk(3) + fctl_chunk(0, 2, 2, 0, 0, 1, 10, 0, 0) +
		   png_chunk("IDAT", solid(2, 2, RED)) + fctl_chunk(1, 1, 1, 1, 1, 1, 20, 0, 0) +
		   fdat_chunk(2, solid(1, 1, BLUE)) + fctl_chunk(3, 2, 2, 0, 0, 3, 20, 0, 0) + fdat_chunk(4, solid(2, 2, GREEN)) +
		   iend_chunk();
}

// B, G, R, A of the output's pixel.
std::vector<int> pixel(const apng::ApngDecoder& decoder, int x, int y)
{
	const ubyte* p = &decoder.output.pixels[(static_cast<size_t>(y) * decoder.w + x) * 4];
	return {p[0], p[1], p[2], p[3]};
}

const std::vector<int> BGRA_RED = {0, 0, 255, 255};
const std::vector<int> BGRA_BLUE = {255, 0, 0, 255};
const std::vector<int> BGRA_GREEN = {0, 255, 0, 255};

class ApngTest : public test::ImageFileTest {
  protected:
	// The text of the exception the decoder's construction or the call throws; empty when none.
	static std::string failure_of(const std::function<void()>& call)
	{
		try {
			call();
		} catch (const apng::ApngException& e) {
			return e.what();
		}
		return "";
	}
	static bool ends_with(const std::string& text, const std::string& end)
	{
		return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
	}
};

TEST_F(ApngTest, FramesAreComposedInOrder)
{
	add_map("anim.png", three_frames());
	start();
	apng::ApngDecoder decoder("anim", false);
	EXPECT_EQ(decoder.w, 2u);
	EXPECT_EQ(decoder.h, 2u);
	EXPECT_EQ(decoder.frame_count, 3u);
	EXPECT_EQ(decoder.get_image_bytes(), 16u);
	EXPECT_FLOAT_EQ(decoder.total_duration, 0.1f + 0.05f + 0.15f);

	decoder.next_frame();
	EXPECT_EQ(pixel(decoder, 0, 0), BGRA_RED);
	EXPECT_FLOAT_EQ(decoder.output.delay, 0.1f);
	decoder.next_frame();
	EXPECT_EQ(pixel(decoder, 0, 0), BGRA_RED);
	EXPECT_EQ(pixel(decoder, 1, 1), BGRA_BLUE);
	EXPECT_FLOAT_EQ(decoder.output.delay, 0.05f);
	decoder.next_frame();
	EXPECT_EQ(pixel(decoder, 1, 1), BGRA_GREEN);
	EXPECT_EQ(decoder.next_index, 3u);

	// Without the cache a restart decodes again from the first fcTL.
	decoder.rewind_to_first();
	decoder.next_frame();
	EXPECT_EQ(pixel(decoder, 1, 1), BGRA_RED);
}

TEST_F(ApngTest, DisposeOperationsAfterAFrame)
{
	// Frame 1 paints (1, 1) blue and is disposed to background (1) or to the previous contents (2);
	// frame 2 paints only (0, 0) green.
	const auto animation = [](int dispose) {
		return test::PNG_SIGNATURE_BYTES + ihdr_chunk(2, 2) + actl_chunk(3) + fctl_chunk(0, 2, 2, 0, 0, 1, 10, 0, 0) +
			   png_chunk("IDAT", solid(2, 2, RED)) + fctl_chunk(1, 1, 1, 1, 1, 1, 20, dispose, 0) +
			   fdat_chunk(2, solid(1, 1, BLUE)) + fctl_chunk(3, 1, 1, 0, 0, 3, 20, 0, 0) +
			   fdat_chunk(4, solid(1, 1, GREEN)) + iend_chunk();
	};
	add_map("background.png", animation(1));
	add_map("previous.png", animation(2));
	start();

	apng::ApngDecoder background("background", true);
	background.decode_all();
	EXPECT_EQ(background.next_index, 0u);
	background.next_frame();
	background.next_frame();
	EXPECT_EQ(pixel(background, 1, 1), BGRA_BLUE);
	background.next_frame();
	EXPECT_EQ(pixel(background, 0, 0), BGRA_GREEN);
	EXPECT_EQ(pixel(background, 1, 1), (std::vector<int>{0, 0, 0, 0}));

	apng::ApngDecoder previous("previous", false);
	previous.next_frame();
	previous.next_frame();
	previous.next_frame();
	EXPECT_EQ(pixel(previous, 0, 0), BGRA_GREEN);
	EXPECT_EQ(pixel(previous, 1, 1), BGRA_RED);
}

TEST_F(ApngTest, PreviousFrameComesFromTheCache)
{
	add_map("anim.png", three_frames());
	start();
	apng::ApngDecoder decoder("anim", true);
	decoder.next_frame();
	decoder.next_frame();
	decoder.prev_frame();
	EXPECT_EQ(decoder.next_index, 1u);
	EXPECT_EQ(pixel(decoder, 1, 1), BGRA_BLUE);
	decoder.prev_frame();
	EXPECT_EQ(decoder.next_index, 0u);
	EXPECT_EQ(pixel(decoder, 1, 1), BGRA_RED);

	apng::ApngDecoder uncached("anim", false);
	EXPECT_TRUE(ends_with(failure_of([&] { uncached.prev_frame(); }), "no caching, therefore can't retrieve previous frame"));
}

TEST_F(ApngTest, DefaultImageBeforeTheFirstFcTLIsSkipped)
{
	add_map("skip.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(1) + png_chunk("IDAT", solid(1, 1, RED)) +
							 fctl_chunk(0, 1, 1, 0, 0, 1, 10, 0, 0) + fdat_chunk(1, solid(1, 1, BLUE)) + iend_chunk());
	start();
	apng::ApngDecoder decoder("skip", false);
	EXPECT_EQ(decoder.frame_count, 1u);
	decoder.next_frame();
	EXPECT_EQ(pixel(decoder, 0, 0), BGRA_BLUE);
}

TEST_F(ApngTest, DelaysAreCorrected)
{
	add_map("zero.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(1) + fctl_chunk(0, 1, 1, 0, 0, 0, 0, 0, 0) +
							 png_chunk("IDAT", solid(1, 1, RED)) + iend_chunk());
	add_map("milli.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(1) +
							  fctl_chunk(0, 1, 1, 0, 0, 0, 1000, 0, 0) + png_chunk("IDAT", solid(1, 1, RED)) + iend_chunk());
	start();
	EXPECT_FLOAT_EQ(apng::ApngDecoder("zero", false).total_duration, 0.01f);
	EXPECT_FLOAT_EQ(apng::ApngDecoder("milli", false).total_duration, 0.001f);
}

TEST_F(ApngTest, BlendOverWeighsSourceAndTarget)
{
	// Frame 0 opaque (200, 100, 0); frame 1 (0, 0, 200) at alpha 128 blended over it.
	add_map("over.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(2) +
							 fctl_chunk(0, 1, 1, 0, 0, 1, 10, 0, 0) + png_chunk("IDAT", solid(1, 1, 0xC86400FF)) +
							 fctl_chunk(1, 1, 1, 0, 0, 1, 10, 0, 1) + fdat_chunk(2, solid(1, 1, 0x0000C880)) + iend_chunk());
	start();
	apng::ApngDecoder decoder("over", false);
	decoder.next_frame();
	decoder.next_frame();
	EXPECT_EQ(pixel(decoder, 0, 0), (std::vector<int>{100, 49, 99, 255}));
}

TEST_F(ApngTest, ScanErrors)
{
	test::PngSpec still;
	still.rows = {std::string(4, '\x7F')};
	add_map("still.png", test::png_file(still));
	add_map("region.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(2, 2) + actl_chunk(1) +
							   fctl_chunk(0, 2, 1, 1, 0, 1, 10, 0, 0) + png_chunk("IDAT", solid(2, 2, RED)) + iend_chunk());
	add_map("sequence.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(2) +
								 fctl_chunk(0, 1, 1, 0, 0, 1, 10, 0, 0) + png_chunk("IDAT", solid(1, 1, RED)) +
								 fctl_chunk(1, 1, 1, 0, 0, 1, 10, 0, 0) + fdat_chunk(5, solid(1, 1, BLUE)) + iend_chunk());
	add_map("digit.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + png_chunk("ab1d", "x") + iend_chunk());
	add_map("nosig.png", "GIF89a and then some");
	add_map("actl.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(0) + iend_chunk());
	start();

	struct Case {
		const char* name;
		const char* reason;
	};
	const Case cases[] = {
		{"still", "animation duration <= 0.0f, bad data?"},
		{"region", "invalid apng fcTL data"},
		{"sequence", "invalid apng fdAT sequence number"},
		{"digit", "unknown chunk ID found"},
		{"nosig", "file has invalid png signature"},
		{"actl", "invalid apng acTL data"},
		{"missing", "couldn't open filename"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		const std::string text = failure_of([&] { apng::ApngDecoder decoder(c.name, true); });
		EXPECT_EQ(text, std::string("(file ") + c.name + ") " + c.reason);
	}
}

// Damaged chunk data used to be read past the chunk buffer (short animation chunks), to size
// buffers from wrapped sizes, or to index past the frame offsets; each is now a decoder error.
TEST_F(ApngTest, DamagedChunksFailInAnOrderlyWay)
{
	add_map("fewer.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(3) + fctl_chunk(0, 1, 1, 0, 0, 1, 10, 0, 0) +
							  png_chunk("IDAT", solid(1, 1, RED)) + iend_chunk());
	add_map("shortfctl.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(1) + png_chunk("fcTL", be32(0)) +
								  png_chunk("IDAT", solid(1, 1, RED)) + iend_chunk());
	add_map("shortactl.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + png_chunk("acTL", "") + iend_chunk());
	add_map("shortfdat.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + actl_chunk(1) +
								  fctl_chunk(0, 1, 1, 0, 0, 1, 10, 0, 0) + png_chunk("fdAT", "ab") + iend_chunk());
	add_map("huge.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(70000, 70000) + iend_chunk());
	add_map("length.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + be32(0x80000000) + "abcd" + iend_chunk());
	add_map("beyond.png", test::PNG_SIGNATURE_BYTES + ihdr_chunk(1, 1) + be32(0x10000000) + "abcd" + iend_chunk());
	start();

	apng::ApngDecoder fewer("fewer", false);
	EXPECT_EQ(fewer.frame_count, 3u);
	fewer.next_frame();
	const std::string text = failure_of([&] { fewer.next_frame(); });
	EXPECT_FALSE(text.empty()) << "a frame without an fcTL chunk is an error";
	EXPECT_EQ(fewer.frame_count, 0u);

	struct Case {
		const char* name;
		const char* reason;
	};
	const Case cases[] = {
		{"shortfctl", "invalid apng fcTL data"},
		{"shortactl", "invalid apng acTL data"},
		{"shortfdat", "invalid apng fdAT data"},
		{"huge", "invalid image size in IHDR chunk"},
		{"length", "invalid chunk length"},
		{"beyond", "unknown chunk ID found"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(failure_of([&] { apng::ApngDecoder decoder(c.name, true); }),
			std::string("(file ") + c.name + ") " + c.reason);
	}
}

} // namespace
