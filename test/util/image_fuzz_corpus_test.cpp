// Replays the image readers' fuzzing seeds and the inputs with which the fuzzers once found a
// fault (test/data/<module>/fuzz/<reader>).

#include "util/image_walk.h"

#include "util/fuzz_inputs.h"
#include "util/image_files.h"

#include <gtest/gtest.h>

namespace {

class ImageFuzzCorpus : public test::ImageFileTest {};

TEST_F(ImageFuzzCorpus, EveryInputIsReadWithoutAFault)
{
	answer_reports();
	add_map("placeholder.pcx", "");
	start();
	const std::string game_folder = game();

	struct Reader {
		const char* harness;
		const char* regressions;
		std::string (*walk)(const uint8_t*, size_t, const std::string&);
	};
	const Reader readers[] = {
		{"dds", "ddsutils/fuzz", test::dds_walk},
		{"ktx", "ktxutils/fuzz", test::ktx_walk},
		{"pcx", "pcxutils/fuzz", test::pcx_walk},
		{"tga", "tgautils/fuzz", test::tga_walk},
		{"png", "pngutils/fuzz/png", test::png_walk},
		{"apng", "pngutils/fuzz/apng", test::apng_walk},
		{"jpg", "jpgutils/fuzz", test::jpg_walk},
		{"ani", "anim/fuzz", test::ani_walk},
	};
	for (const auto& reader : readers) {
		const auto inputs = test::fuzz_inputs(reader.harness, reader.regressions);
		ASSERT_FALSE(inputs.empty()) << reader.harness;
		for (const auto& input : inputs) {
			SCOPED_TRACE(std::string(reader.harness) + ": " + input.name);
			EXPECT_EQ(reader.walk(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size(), game_folder),
				"");
		}
	}
}

} // namespace
