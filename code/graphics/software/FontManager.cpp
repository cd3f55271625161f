#include "graphics/software/FontManager.h"

#include "globalincs/types.h"

namespace font {

namespace {

ZRK_vector<std::unique_ptr<FSFont>>& fonts()
{
	static ZRK_vector<std::unique_ptr<FSFont>> list;
	return list;
}

int Current_font_index = -1;

} // namespace

FSFont* FontManager::getCurrentFont()
{
	if (Current_font_index < 0 || Current_font_index >= static_cast<int>(fonts().size())) {
		return nullptr;
	}
	return fonts()[static_cast<size_t>(Current_font_index)].get();
}

int FontManager::getCurrentFontIndex()
{
	return Current_font_index;
}

void FontManager::setCurrentFontIndex(int index)
{
	Current_font_index = index >= 0 && index < static_cast<int>(fonts().size()) ? index : -1;
}

int FontManager::addFont(std::unique_ptr<FSFont> font)
{
	fonts().push_back(std::move(font));
	const int index = static_cast<int>(fonts().size()) - 1;
	if (Current_font_index < 0) {
		Current_font_index = index;
	}
	return index;
}

void FontManager::closeFonts()
{
	fonts().clear();
	Current_font_index = -1;
}

} // namespace font
