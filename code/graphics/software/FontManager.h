#pragma once
// The font manager: owns every loaded font (its number is its position in the list),
// the two caches of font files (bitmap font records and TrueType file bytes) and the current font.
// Two current-font numbers exist: the engine's and the scripting layer's own drawing context's; the
// active one is the scripting context's while a script draws in it, else the engine's.

#include "globalincs/types.h"
#include "graphics/software/HCFont.h"

#include <cstdint>
#include <memory>
#include <utility>

struct cfnt_font;

namespace font {

class FontManager {
  public:
	static bool isFontNumberValid(int id);
	static int numberOfFonts();
	// Null for an invalid number.
	static HCFont* getFont(int index);
	// The first font whose name equals the text, ignoring case; null when none.
	static HCFont* getFont(const ZRK_string& name);
	static int getFontIndex(const ZRK_string& name);
	// The first font whose file name equals the text, ignoring case; -1 when none.
	static int getFontIndexByFilename(const ZRK_string& filename);

	// Whether the engine's current font number is valid.
	static bool isCurrentFontValid();
	// The font of the active slot; null when its number is invalid.
	static HCFont* getCurrentFont();
	// The active slot's number; -1 when invalid.
	static int getCurrentFontIndex();
	// Asserts a valid number ("New font index must be valid!") and stores it in the active slot.
	static void setCurrentFontIndex(int id);
	// The engine's slot and the scripting context's, whatever is active.
	static int getEngineFontIndex();
	static int getScriptingFontIndex();

	// The record of a bitmap font file, loaded, packed into its atlas and cached on first request
	// (by exact file name); null when the file is missing or refused.
	static cfnt_font* loadCFNTFontData(const ZRK_string& filename);
	// A new bitmap font over the file's record and its number; (null, -1) on failure.
	static std::pair<CFNTFont*, int> loadCFNTFont(const ZRK_string& filename);
	// A new TrueType font of the file at the size and its number; (null, -1) on failure. The file's
	// bytes are read once and kept until close.
	static std::pair<NVGFont*, int> loadNVGFontFromFile(const ZRK_string& filename, float size);
	// The cached bytes of a TrueType file; null when it was never loaded.
	static const ZRK_vector<uint8_t>* getTTFData(const ZRK_string& filename);

	// Appends a font (the loaders and tests use it) and returns its number.
	static int addFont(std::unique_ptr<HCFont> font);

	static bool isInitialized();
	static void markInitialized();

	// Only once the font table was loaded: frees the caches and every font, and leaves the engine's
	// slot without a font (the scripting slot keeps its number).
	static void close();
	// Forgets everything, initialised or not (tests and the start of a new run).
	static void reset();
};

} // namespace font
