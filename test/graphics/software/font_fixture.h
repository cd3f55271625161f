#pragma once
// Bitmap font files written in the CFNT format for tests, and a fixture with the bitmap manager, a
// recording renderer, the path renderer and an empty font manager over a game folder.

#include "bmpman/bmpman_fixture.h"
#include "graphics/2d.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/FontManager.h"
#include "graphics/software/cfnt_font.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "util/recording_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace test {

constexpr const char* DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEJAVU_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

inline std::string read_binary(const char* path)
{
	std::ifstream file(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void put32(std::string& out, int32_t value)
{
	const auto v = static_cast<uint32_t>(value);
	for (int i = 0; i < 4; ++i) {
		out += static_cast<char>((v >> (8 * i)) & 0xFF);
	}
}

// Overwrites the little-endian int32 at the offset.
inline void poke32(std::string& bytes, size_t offset, int32_t value)
{
	std::string four;
	put32(four, value);
	bytes.replace(offset, 4, four);
}

struct KfnGlyph {
	int spacing = 5;
	int width = 3;
	// height rows of width intensities; all 15 when empty.
	std::vector<uint8_t> pixels;
	int kern_entry = -1;
	// -1: after the previous glyph's pixels.
	int pixel_offset = -1;
};

// A CFNT file: header, kerning pairs, glyphs and their pixels, sizes computed from the contents.
struct Kfn {
	int first_char = 'A';
	int default_spacing = 3;
	int height = 2;
	std::vector<KfnGlyph> glyphs;
	std::vector<std::array<int, 3>> kerns;

	std::string bytes() const
	{
		std::string pixel_block;
		std::vector<int> offsets;
		for (const auto& g : glyphs) {
			std::vector<uint8_t> pixels = g.pixels;
			if (pixels.empty()) {
				pixels.assign(static_cast<size_t>(g.width * height), 15);
			}
			offsets.push_back(g.pixel_offset >= 0 ? g.pixel_offset : static_cast<int>(pixel_block.size()));
			if (g.pixel_offset < 0) {
				pixel_block.append(pixels.begin(), pixels.end());
			}
		}
		std::string out = "CFNT";
		put32(out, 0);
		put32(out, static_cast<int32_t>(glyphs.size()));
		put32(out, first_char);
		put32(out, default_spacing);
		put32(out, height);
		put32(out, static_cast<int32_t>(kerns.size()));
		put32(out, static_cast<int32_t>(kerns.size() * 3));
		put32(out, static_cast<int32_t>(glyphs.size() * 16));
		put32(out, static_cast<int32_t>(pixel_block.size()));
		for (const auto& k : kerns) {
			out += static_cast<char>(k[0]);
			out += static_cast<char>(k[1]);
			out += static_cast<char>(static_cast<int8_t>(k[2]));
		}
		for (size_t i = 0; i < glyphs.size(); ++i) {
			put32(out, glyphs[i].spacing);
			put32(out, glyphs[i].width);
			put32(out, offsets[i]);
			out += static_cast<char>(glyphs[i].kern_entry & 0xFF);
			out += static_cast<char>((glyphs[i].kern_entry >> 8) & 0xFF);
			out += '\0';
			out += '\0';
		}
		return out + pixel_block;
	}
};

// 'A' 5 wide, 'B' 6, 'C' 7 (spacings), height 4; 'A' kerns -2 before 'B'.
inline Kfn small_font()
{
	Kfn f;
	f.height = 4;
	f.glyphs = {KfnGlyph{5, 4, {}, 0}, KfnGlyph{6, 5}, KfnGlyph{7, 6}};
	f.kerns = {{0, 1, -2}};
	return f;
}

class FontTest : public BitmapTest {
  protected:
	void SetUp() override
	{
		BitmapTest::SetUp();
		m_renderer = std::make_unique<ScopedRecordingRenderer>();
		gr_screen.mode = GraphicsAPI::OpenGL;
		gr_screen.max_w = 1024;
		gr_screen.max_h = 768;
		gr_screen.current_render_target = -1;
		graphics::paths::PathRenderer::init();
		font::FontManager::reset();
		m_unicode = Unicode_text_mode;
		Unicode_text_mode = false;
		Lcl_languages = {Lcl_builtin_languages[0]};
		Lcl_current_lang = 0;
		m_threshold = Lcl_special_char_base;
		Lcl_special_char_base = 127;
	}

	void TearDown() override
	{
		font::FontManager::reset();
		graphics::paths::PathRenderer::shutdown();
		m_renderer.reset();
		Unicode_text_mode = m_unicode;
		Lcl_special_char_base = m_threshold;
		BitmapTest::TearDown();
	}

	void write_font(const std::string& name, const std::string& bytes) { write_game("data/fonts/" + name, bytes); }
	void write_table(const std::string& name, const std::string& text) { write_game("data/tables/" + name, text); }
	// DejaVu Sans in the game data under the name.
	void write_dejavu(const std::string& name, const char* source = DEJAVU_SANS)
	{
		const std::string bytes = read_binary(source);
		ASSERT_FALSE(bytes.empty()) << "fonts-dejavu-core is needed (scripts/setup)";
		write_font(name, bytes);
	}

	bool box_has(const std::string& text) { return boxes_with(text) > 0; }

	RecordingRenderer& renderer() { return m_renderer->get(); }

  private:
	std::unique_ptr<ScopedRecordingRenderer> m_renderer;
	bool m_unicode = false;
	int m_threshold = 0;
};

} // namespace test
