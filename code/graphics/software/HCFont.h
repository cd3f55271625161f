#pragma once
// The font classes: every loaded font is a font::HCFont held by the font manager. A
// bitmap font (CFNTFont) shows a cfnt_font record; a TrueType font (NVGFont) is measured and drawn
// through the path renderer, its special characters through a bitmap font. The base carries the
// settings the font table gives each font and the metrics computed from them.

#include "globalincs/types.h"

#include <cstddef>
#include <cstdint>

struct cfnt_font;

namespace font {

enum FontType { CFNT_FONT = 0, NVG_FONT = 1 };

// The resize mode that measurement is told to ignore (no path-renderer scaling).
constexpr int MEASURE_NO_RESIZE = -1;

class HCFont {
  public:
	HCFont() = default;
	virtual ~HCFont() = default;
	HCFont(const HCFont&) = delete;
	HCFont& operator=(const HCFont&) = delete;

	virtual const ZRK_string& getFamilyName() const { return familyName; }
	virtual FontType getKind() const = 0;
	// The height of a line before the offsets.
	virtual float getBaseHeight() const = 0;
	// The size of the first length bytes of the text (negative: up to the NUL), in pixels, at the
	// font scale times scale. Either output may be null.
	virtual void measureString(const char* text, int length, int resize_mode, float* width, float* height,
		float scale = 1.0f) const = 0;
	// Recomputes height, ascender and descender after the settings changed.
	virtual void updateMetrics();

	const ZRK_string& getName() const { return name; }
	const ZRK_string& getFilename() const { return filename; }
	float getHeight() const { return height; }
	float getAscender() const { return ascender; }
	float getDescender() const { return descender; }
	bool getAutoScaleBehavior() const { return autoScale; }
	bool getScaleBehavior() const { return canScale; }
	float getTabWidth() const { return tabWidth; }
	float getTopOffset() const { return offsetTop; }
	float getBottomOffset() const { return offsetBottom; }

	void setName(const ZRK_string& newName) { name = newName; }
	void setFilename(const ZRK_string& newName) { filename = newName; }
	void setFamilyName(const ZRK_string& newName) { familyName = newName; }
	void setAutoScaleBehavior(bool autoScaleBehavior) { autoScale = autoScaleBehavior; }
	void setScaleBehavior(bool scale) { canScale = scale; }
	void setTopOffset(float offset) { offsetTop = offset; }
	void setBottomOffset(float offset) { offsetBottom = offset; }
	// Asserts newTabWidth >= 0 ("Invalid tab width passed!") and stores it anyway.
	void setTabWidth(float newTabWidth);

	// 1, or the "Game.FontScaleFactor" value for a font that may scale while not in the editor; times
	// the caller's scale.
	float fontScale(float scale) const;

  protected:
	// height = offsetTop + base + offsetBottom, warning when it is not above 1.
	void computeHeight(float base);

	ZRK_string name = "<Invalid>";
	ZRK_string filename;
	ZRK_string familyName;
	bool autoScale = false;
	bool canScale = false;
	float offsetTop = 0.0f;
	float offsetBottom = 0.0f;
	float tabWidth = 20.0f;
	float height = 0.0f;
	float ascender = 0.0f;
	float descender = 0.0f;
};

// A bitmap font over a record of the font manager's cache (not owned).
class CFNTFont : public HCFont {
  public:
	// Asserts a record ("Invalid font passed to constructor of CFNTFont!"); the name is its file name.
	explicit CFNTFont(cfnt_font* fontData);

	const ZRK_string& getFamilyName() const override;
	FontType getKind() const override { return CFNT_FONT; }
	float getBaseHeight() const override;
	// A trailing newline adds no line; the resize mode is ignored.
	void measureString(const char* text, int length, int resize_mode, float* width, float* height,
		float scale = 1.0f) const override;

	cfnt_font* getFontData() const { return fontData; }

  private:
	cfnt_font* fontData;
};

// A TrueType font of the path renderer at a size.
class NVGFont : public HCFont {
  public:
	NVGFont() = default;

	FontType getKind() const override { return NVG_FONT; }
	float getBaseHeight() const override { return lineHeight; }
	// Every newline adds a line; special characters advance by their bitmap glyph's spacing.
	void measureString(const char* text, int length, int resize_mode, float* width, float* height,
		float scale = 1.0f) const override;
	void updateMetrics() override;

	int getHandle() const { return handle; }
	float getLetterSpacing() const { return letterSpacing; }
	float getSize() const { return size; }
	cfnt_font* getSpecialCharacterFont() const { return specialCharacterFont; }
	float getLineHeight() const { return lineHeight; }

	// Each asserts its argument (handle >= 0, spacing >= 0, size > 0, a record) and stores it anyway.
	void setHandle(int fontHandle);
	void setLetterSpacing(float spacing);
	void setSize(float newSize);
	void setSpecialCharacterFont(cfnt_font* fontData);

  private:
	int handle = -1;
	float letterSpacing = 0.0f;
	float size = 12.0f;
	cfnt_font* specialCharacterFont = nullptr;
	float lineHeight = 0.0f;
};

// The family name in a TrueType or OpenType file's 'name' table (name id 1, a Unicode, Windows
// Unicode or Macintosh Roman record), as UTF-8; empty, with the reason in the debug log, when it
// cannot be read.
ZRK_string get_font_family_name(const uint8_t* data, size_t size);

// Whether the byte is a special character: outside Unicode text mode, at or above the current
// language's threshold or at or above 128.
bool is_special_character(char c);

// The byte count of the next run of text to measure or draw as one piece (asserts "string != NULL"):
// 0 for max_length 0; 1 for a special character, a newline, a tab or a carriage return; otherwise up
// to the first of those, the NUL or max_length.
size_t getTextRunLength(const char* text, size_t max_length);

} // namespace font
