// The fonts the font table loaded, in font-number order, with their settings and metrics, the
// width of a sample text in each, and the languages' special-character lists.

#include "probe.h"

#include "graphics/software/cfnt_font.h"
#include "graphics/software/font.h"
#include "localization/localize.h"

namespace {

constexpr const char* SAMPLE_TEXT = "Mivrel AV 0123";

json_t* dump_fonts()
{
	using font::FontManager;
	json_t* fonts = json_array();
	for (int i = 0; i < FontManager::numberOfFonts(); ++i) {
		const font::HCFont* f = FontManager::getFont(i);
		json_t* entry = json_object();
		json_object_set_new(entry, "name", json_string(f->getName().c_str()));
		json_object_set_new(entry, "filename", json_string(f->getFilename().c_str()));
		json_object_set_new(entry, "family", json_string(f->getFamilyName().c_str()));
		json_object_set_new(entry, "kind", json_string(f->getKind() == font::CFNT_FONT ? "bitmap" : "truetype"));
		json_object_set_new(entry, "height", json_real(f->getHeight()));
		json_object_set_new(entry, "ascender", json_real(f->getAscender()));
		json_object_set_new(entry, "descender", json_real(f->getDescender()));
		json_object_set_new(entry, "tab_width", json_real(f->getTabWidth()));
		json_object_set_new(entry, "top_offset", json_real(f->getTopOffset()));
		json_object_set_new(entry, "bottom_offset", json_real(f->getBottomOffset()));
		json_object_set_new(entry, "auto_size", json_boolean(f->getAutoScaleBehavior()));
		json_object_set_new(entry, "can_scale", json_boolean(f->getScaleBehavior()));
		float width = 0.0f;
		float height = 0.0f;
		f->measureString(SAMPLE_TEXT, -1, font::MEASURE_NO_RESIZE, &width, &height);
		json_object_set_new(entry, "sample_width", json_real(width));
		json_object_set_new(entry, "sample_height", json_real(height));
		if (f->getKind() == font::CFNT_FONT) {
			const cfnt_font* data = static_cast<const font::CFNTFont*>(f)->getFontData();
			json_object_set_new(entry, "char_count", json_integer(data->char_count));
			json_object_set_new(entry, "first_char", json_integer(data->first_char));
			json_object_set_new(entry, "kern_pairs", json_integer(data->kern_pair_count));
			json_object_set_new(entry, "atlas_side", json_integer(data->atlas_width));
			json_object_set_new(entry, "atlas_bitmap_valid", json_boolean(data->bitmap >= 0));
		} else {
			const auto* nvg = static_cast<const font::NVGFont*>(f);
			json_object_set_new(entry, "size", json_real(nvg->getSize()));
			json_object_set_new(entry, "letter_spacing", json_real(nvg->getLetterSpacing()));
			const cfnt_font* special = nvg->getSpecialCharacterFont();
			json_object_set_new(entry, "special_font", special != nullptr ? json_string(special->file_name) : json_null());
		}
		json_array_append_new(fonts, entry);
	}

	json_t* languages = json_array();
	for (const auto& language : Lcl_languages) {
		json_t* list = json_array();
		for (const ubyte index : language.special_char_indexes) {
			json_array_append_new(list, json_integer(index));
		}
		json_array_append_new(languages, json_pack("{s:s,s:o}", "lang_name", language.lang_name, "special_char_indexes", list));
	}

	json_t* result = json_object();
	json_object_set_new(result, "fonts", fonts);
	json_object_set_new(result, "current_font", json_integer(FontManager::getCurrentFontIndex()));
	json_object_set_new(result, "font_height", json_integer(gr_get_font_height()));
	json_object_set_new(result, "languages", languages);
	return result;
}

const probe::ProbeDump Fonts_dump("fonts", dump_fonts);

} // namespace
