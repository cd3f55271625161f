#pragma once
// The fonts that text is drawn with: the list of loaded fonts and the current one. So far only what
// measuring text needs; the font table reader and the renderers fill the list.

#include <cstddef>
#include <memory>

namespace font {

class FSFont {
  public:
	virtual ~FSFont() = default;
	// Width in pixels of the first `length` bytes of the text, drawn at the given scale.
	virtual float getTextWidth(const char* text, size_t length, float scale) const = 0;
};

class FontManager {
  public:
	// The current font, or null when none is loaded.
	static FSFont* getCurrentFont();
	static int getCurrentFontIndex();
	// An index outside the list leaves no font current.
	static void setCurrentFontIndex(int index);
	// Adds a font to the list and returns its index; the first font added becomes current.
	static int addFont(std::unique_ptr<FSFont> font);
	static void closeFonts();
};

} // namespace font
