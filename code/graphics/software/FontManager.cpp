#include "graphics/software/FontManager.h"

#include "bmpman/bmpman.h"
#include "cfile/cfile.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/cfnt_font.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/api/libs/graphics.h"

#include <strings.h>

namespace font {

namespace {

struct Fonts {
	ZRK_vector<std::unique_ptr<HCFont>> fonts;
	ZRK_map<ZRK_string, std::unique_ptr<cfnt_font>> cfntFontCache;
	ZRK_map<ZRK_string, ZRK_vector<uint8_t>> ttfDataCache;
	int currentFontIndex = -1;
	int scriptingFontIndex = 0;
	bool fontsInitialized = false;
};

Fonts& state()
{
	static Fonts fonts;
	return fonts;
}

bool scripting_slot_active()
{
	return lua_graphics_drawing && !lua_graphics_engine_context;
}

int& active_slot()
{
	return scripting_slot_active() ? state().scriptingFontIndex : state().currentFontIndex;
}

// The whole file, or false when it cannot be opened or read.
bool read_whole_file(const ZRK_string& filename, ZRK_vector<uint8_t>& bytes, bool& opened)
{
	CFILE* file = cfopen(LOCATION, filename.c_str(), "rb", CF_TYPE_ANY, true, CF_LOCATION_ANY);
	opened = file != nullptr;
	if (file == nullptr) {
		return false;
	}
	const int length = cfilelength(file);
	bytes.assign(static_cast<size_t>(length > 0 ? length : 0), 0);
	const bool ok = length <= 0 || cfread(bytes.data(), length, 1, file) == 1;
	cfclose(file);
	return ok;
}

} // namespace

bool FontManager::isFontNumberValid(int id)
{
	return id >= 0 && id < static_cast<int>(state().fonts.size());
}

int FontManager::numberOfFonts()
{
	return static_cast<int>(state().fonts.size());
}

HCFont* FontManager::getFont(int index)
{
	return isFontNumberValid(index) ? state().fonts[static_cast<size_t>(index)].get() : nullptr;
}

HCFont* FontManager::getFont(const ZRK_string& name)
{
	return getFont(getFontIndex(name));
}

int FontManager::getFontIndex(const ZRK_string& name)
{
	const auto& fonts = state().fonts;
	for (size_t i = 0; i < fonts.size(); ++i) {
		if (strcasecmp(fonts[i]->getName().c_str(), name.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int FontManager::getFontIndexByFilename(const ZRK_string& filename)
{
	const auto& fonts = state().fonts;
	for (size_t i = 0; i < fonts.size(); ++i) {
		if (strcasecmp(fonts[i]->getFilename().c_str(), filename.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

bool FontManager::isCurrentFontValid()
{
	return isFontNumberValid(state().currentFontIndex);
}

HCFont* FontManager::getCurrentFont()
{
	return getFont(active_slot());
}

int FontManager::getCurrentFontIndex()
{
	const int index = active_slot();
	return isFontNumberValid(index) ? index : -1;
}

void FontManager::setCurrentFontIndex(int id)
{
	HCO_ASSERT_MSG(isFontNumberValid(id), "New font index must be valid!");
	active_slot() = id;
}

int FontManager::getEngineFontIndex()
{
	return state().currentFontIndex;
}

int FontManager::getScriptingFontIndex()
{
	return state().scriptingFontIndex;
}

cfnt_font* FontManager::loadCFNTFontData(const ZRK_string& filename)
{
	auto& cache = state().cfntFontCache;
	const auto found = cache.find(filename);
	if (found != cache.end()) {
		return found->second.get();
	}

	ZRK_vector<uint8_t> bytes;
	bool opened = false;
	if (!read_whole_file(filename, bytes, opened)) {
		if (!opened) {
			outwnd_log("Unable to find font file \"%s\"\n", filename.c_str());
		} else {
			outwnd_log("Font file \"%s\" refused: it could not be read\n", filename.c_str());
		}
		return nullptr;
	}
	cfnt_font* font = cfnt_parse(filename.c_str(), bytes.data(), bytes.size());
	if (font == nullptr) {
		return nullptr;
	}
	font->bitmap = bm_create(8, font->atlas_width, font->atlas_height, font->atlas_pixels, BMP_AABITMAP);
	cache[filename].reset(font);
	return font;
}

std::pair<CFNTFont*, int> FontManager::loadCFNTFont(const ZRK_string& filename)
{
	cfnt_font* data = loadCFNTFontData(filename);
	if (data == nullptr) {
		return {nullptr, -1};
	}
	auto font = std::make_unique<CFNTFont>(data);
	CFNTFont* result = font.get();
	const int number = addFont(std::move(font));
	return {result, number};
}

std::pair<NVGFont*, int> FontManager::loadNVGFontFromFile(const ZRK_string& filename, float size)
{
	auto& cache = state().ttfDataCache;
	auto found = cache.find(filename);
	if (found == cache.end()) {
		ZRK_vector<uint8_t> bytes;
		bool opened = false;
		if (!read_whole_file(filename, bytes, opened)) {
			if (!opened) {
				outwnd_log("Couldn't open font file \"%s\"\n", filename.c_str());
			} else {
				outwnd_log("Error while reading font data from \"%s\"\n", filename.c_str());
			}
			return {nullptr, -1};
		}
		found = cache.emplace(filename, std::move(bytes)).first;
	}
	ZRK_vector<uint8_t>& bytes = found->second;

	auto* path = graphics::paths::PathRenderer::instance();
	const int handle = path == nullptr ? -1
									   : path->createFontMem(filename.c_str(), bytes.data(),
											 static_cast<int>(bytes.size()), false);
	if (handle < 0) {
		outwnd_log("Couldn't create font for file \"%s\"\n", filename.c_str());
		return {nullptr, -1};
	}

	auto font = std::make_unique<NVGFont>();
	font->setHandle(handle);
	font->setLetterSpacing(0.0f);
	font->setSize(size);
	font->setFamilyName(get_font_family_name(bytes.data(), bytes.size()));
	NVGFont* result = font.get();
	const int number = addFont(std::move(font));
	return {result, number};
}

const ZRK_vector<uint8_t>* FontManager::getTTFData(const ZRK_string& filename)
{
	const auto found = state().ttfDataCache.find(filename);
	return found == state().ttfDataCache.end() ? nullptr : &found->second;
}

int FontManager::addFont(std::unique_ptr<HCFont> font)
{
	state().fonts.push_back(std::move(font));
	return static_cast<int>(state().fonts.size()) - 1;
}

bool FontManager::isInitialized()
{
	return state().fontsInitialized;
}

void FontManager::markInitialized()
{
	state().fontsInitialized = true;
}

void FontManager::close()
{
	if (!state().fontsInitialized) {
		return;
	}
	Fonts& s = state();
	// The fonts first: they point into the caches.
	s.fonts.clear();
	s.ttfDataCache.clear();
	s.cfntFontCache.clear();
	s.currentFontIndex = -1;
	s.fontsInitialized = false;
}

void FontManager::reset()
{
	Fonts& s = state();
	s.fonts.clear();
	s.ttfDataCache.clear();
	s.cfntFontCache.clear();
	s.currentFontIndex = -1;
	s.scriptingFontIndex = 0;
	s.fontsInitialized = false;
}

} // namespace font
