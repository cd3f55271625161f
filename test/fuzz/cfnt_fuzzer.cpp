// libFuzzer entry: arbitrary bytes as a bitmap font file (CFNT, `.kfn`). The reader must refuse a
// short or hostile file or build a record whose glyphs lie inside its pixels; lookups and measuring
// over an accepted record stay inside its arrays.

#include "fuzz_support.h"

#include "graphics/software/cfnt_font.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = [] {
		fuzz::install_presenter();
		return true;
	}();
	static_cast<void>(ready);

	std::unique_ptr<cfnt_font> font(cfnt_parse("fuzz.kfn", data, size));
	if (font == nullptr) {
		return 0;
	}
	for (int i = 0; i < font->char_count; ++i) {
		const cfnt_char& ch = font->chars[i];
		if (static_cast<int64_t>(ch.pixel_offset) + static_cast<int64_t>(font->height) * ch.byte_width >
			font->pixel_bytes) {
			fuzz::fail("a glyph's pixels lie outside the pixel block");
		}
	}
	for (int c = 0; c < 256; ++c) {
		int width = 0;
		int spacing = 0;
		cfnt_get_char_info(font.get(), c, (c * 7) & 0xFF, &width, &spacing);
	}
	return 0;
}
