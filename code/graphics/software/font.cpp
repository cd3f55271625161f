#include "graphics/software/font.h"

#include "cfile/cfile.h"
#include "def_files/def_files.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/software/cfnt_font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "options/Option.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace font {

namespace {

const auto Font_scale_factor_option =
	options::OptionSetup<float>("Game.FontScaleFactor", {"Font Scale Factor", 1862},
		{"Sets a multipler to scale fonts by. Only works on fonts the mod has explicitely allowed", 1863})
		.category({"Game", 1824})
		.range(0.2f, 4.0f)
		.defaultValue(1.0f)
		.importance(55)
		.level(1)
		// Every measurement reads the value, so a change takes effect at once.
		.changeListener([](const float&, bool) { return true; })
		.finish();

constexpr const char* DEFAULT_SPECIAL_FONT = "font01.kfn";

// A float as a stream writes it by default: up to six significant digits, no trailing zeros.
ZRK_string default_float_text(float value)
{
	std::ostringstream stream;
	stream.imbue(std::locale::classic());
	stream << value;
	return stream.str();
}

ubyte language_entry(size_t language, int font_number)
{
	if (language >= Lcl_languages.size()) {
		return 0;
	}
	const auto& list = Lcl_languages[language].special_char_indexes;
	return font_number >= 0 && static_cast<size_t>(font_number) < list.size() ? list[static_cast<size_t>(font_number)]
																			   : 0;
}

void read_common_settings(HCFont* font)
{
	if (optional_string("+Can Scale:")) {
		bool scale = false;
		stuff_boolean(&scale);
		font->setScaleBehavior(scale);
	}
	if (optional_string("+Top offset:")) {
		float offset = 0.0f;
		stuff_float(&offset);
		font->setTopOffset(offset);
	}
	if (optional_string("+Bottom offset:")) {
		float offset = 0.0f;
		stuff_float(&offset);
		font->setBottomOffset(offset);
	}
	if (optional_string("+Tab width:")) {
		float width = 0.0f;
		stuff_float(&width);
		if (width < 0.0f) {
			error_display(0, "Invalid tab width %f! Has to be greater than or equal to zero.", static_cast<double>(width));
		} else {
			font->setTabWidth(width);
		}
	}
}

bool parse_truetype_entry(const ZRK_string& file)
{
	ZRK_string name;
	const bool has_name = optional_string("+Name:") != 0;
	if (has_name) {
		stuff_string(name, F_NAME);
	}

	float size = 8.0f;
	if (optional_string("+Size:")) {
		stuff_float(&size);
		if (size <= 0.0f) {
			error_display(0, "+Size has to be bigger than 0 for font \"%s\".", file.c_str());
			size = 8.0f;
		}
	}

	bool auto_size = false;
	if (optional_string("+Auto Size:")) {
		stuff_boolean(&auto_size);
		if (auto_size && !Mivrel_running) {
			const int smaller = std::min(gr_screen.max_w, gr_screen.max_h);
			size = std::round(size / 1080.0f * static_cast<float>(smaller));
		}
	}

	if (!has_name) {
		name = file + "-" + default_float_text(size);
	}
	if (FontManager::getFontIndex(name) >= 0) {
		if (has_name) {
			error_display(0, "Font with name \"%s\" is already present! Font names have to be unique!", name.c_str());
		} else {
			error_display(0, "Found font with same default name (\"%s\"). This is most likely a duplicate.",
				name.c_str());
		}
		return false;
	}

	const auto loaded = FontManager::loadNVGFontFromFile(file, size);
	NVGFont* font = loaded.first;
	if (font == nullptr) {
		error_display(0, "Couldn't load font \"%s\".", file.c_str());
		return false;
	}
	const int number = loaded.second;

	font->setAutoScaleBehavior(auto_size);
	read_common_settings(font);
	if (optional_string("+Letter spacing:")) {
		float spacing = 0.0f;
		stuff_float(&spacing);
		if (spacing < 0.0f) {
			error_display(0, "Invalid letter spacing %f! Has to be greater than or equal to zero.",
				static_cast<double>(spacing));
		} else {
			font->setLetterSpacing(spacing);
		}
	}

	if (!Unicode_text_mode) {
		int index = 0;
		if (optional_string("+Special Character Font:")) {
			ZRK_string special;
			stuff_string(special, F_NAME);
			cfnt_font* data = FontManager::loadCFNTFontData(special);
			if (data != nullptr) {
				font->setSpecialCharacterFont(data);
			} else {
				error_display(0, "Failed to load font \"%s\" for special characters of font \"%s\"!", special.c_str(),
					file.c_str());
			}
			if (optional_string("+Special Character Index:")) {
				stuff_int(&index);
				if (index < 0 || index >= MAX_SPECIAL_CHAR_IDX) {
					dialogs_report_warning(LOCATION,
						"Special character index (%d) for font (%s) is invalid, must be 0 - %u. Defaulting to 0.", index,
						special.c_str(), static_cast<unsigned>(MAX_SPECIAL_CHAR_IDX));
					index = 0;
				}
			} else {
				const int previous = FontManager::getFontIndexByFilename(special);
				if (previous >= 0) {
					index = language_entry(0, previous);
				} else {
					dialogs_report_warning(LOCATION,
						"A \"+Special Character Index:\" was not specified after the \"+Special Character Font:\" entry "
						"for the %s font. And a previous entry with a \"+Special Character Index:\" was not found.\n\n "
						"This entry must be specified directly or indirectly to avoid this warning.  Defaulting to 0.",
						name.c_str());
					index = 0;
				}
			}
		} else {
			cfnt_font* data = FontManager::loadCFNTFontData(DEFAULT_SPECIAL_FONT);
			if (data != nullptr) {
				font->setSpecialCharacterFont(data);
			} else {
				error_display(0,
					"Failed to load default font \"%s\" for special characters of font \"%s\"! This font is required for "
					"rendering special characters, if another font is not defined, and will cause an error later.",
					DEFAULT_SPECIAL_FONT, file.c_str());
			}
		}
		update_special_char_lists(number, index, true);
	}

	font->setName(name);
	font->setFilename(file);
	font->updateMetrics();
	return true;
}

bool parse_bitmap_entry(const ZRK_string& file)
{
	const auto loaded = FontManager::loadCFNTFont(file);
	CFNTFont* font = loaded.first;
	if (font == nullptr) {
		error_display(0, "Couldn't load font\"%s\".", file.c_str());
		return false;
	}
	const int number = loaded.second;

	ZRK_string name = file;
	if (optional_string("+Name:")) {
		stuff_string(name, F_NAME);
	}
	font->setName(name);
	font->setFilename(file);
	font->setFamilyName("Cindervale Font");

	int default_index = 0;
	if (optional_string("+Default Special Character Index:")) {
		stuff_int(&default_index);
		if (default_index < 0 || default_index >= MAX_SPECIAL_CHAR_IDX) {
			dialogs_report_warning(LOCATION,
				"Default special character index (%d) for font (%s), must be 0 - %u.  Defaulting to 0.", default_index,
				name.c_str(), static_cast<unsigned>(MAX_SPECIAL_CHAR_IDX));
			default_index = 0;
		}
	}
	update_special_char_lists(number, default_index, false);

	while (optional_string("+Language:")) {
		char language[LCL_LANG_NAME_LEN + 1];
		stuff_string(language, F_NAME, LCL_LANG_NAME_LEN + 1);
		const int found = lcl_find_language(language);
		if (found < 0) {
			dialogs_report_warning(LOCATION,
				"Ignoring invalid language (%s) specified by font (%s); not built-in or in strings.tbl", language,
				name.c_str());
			find_string_in_list({"+Language:", "$Font:", "$TrueType:", "#"});
			continue;
		}
		if (optional_string("+Special Character Index:")) {
			int index = 0;
			stuff_int(&index);
			if (index < 0 || index >= MAX_SPECIAL_CHAR_IDX) {
				dialogs_report_error(LOCATION, "Special character index (%d) for font (%s), language (%s) is invalid, must be 0 - %u",
					index, name.c_str(), language, static_cast<unsigned>(MAX_SPECIAL_CHAR_IDX));
			} else {
				auto& list = Lcl_languages[static_cast<size_t>(found)].special_char_indexes;
				if (static_cast<size_t>(number) < list.size()) {
					list[static_cast<size_t>(number)] = static_cast<ubyte>(index);
				}
			}
		}
	}

	bool auto_size = false;
	if (optional_string("+Auto Size:") || optional_string("+Auto Size")) {
		stuff_boolean(&auto_size);
		font->setAutoScaleBehavior(auto_size);
	}
	read_common_settings(font);
	font->updateMetrics();
	return true;
}

} // namespace

void update_special_char_lists(int font_number, int value, bool truetype)
{
	const auto n = static_cast<size_t>(font_number);
	for (auto& language : Lcl_languages) {
		auto& list = language.special_char_indexes;
		if (n < list.size()) {
			if (value != 0) {
				list[n] = static_cast<ubyte>(value);
			}
			continue;
		}
		if (list.empty()) {
			list.push_back(0);
		}
		while (list.size() < n) {
			list.push_back(!truetype && list.size() == 1 ? 176 : list[0]);
		}
		list.push_back(truetype ? static_cast<ubyte>(value) : 0);
	}
}

float get_font_scale_factor()
{
	return Font_scale_factor_option->getValue();
}

void parse_font_table(const char* filename)
{
	try {
		if (strcasecmp(filename, "fonts.tbl") == 0 && !cf_exists(filename, CF_TYPE_TABLES)) {
			read_default_file_text(def_files_get("fonts.tbl"));
		} else {
			read_file_text(filename, CF_TYPE_TABLES);
		}
		rewind_parse();

		required_string("#Fonts");
		ZRK_vector<ZRK_string> skipped;
		int kind = 0;
		while ((kind = optional_string_either("$TrueType:", "$Font:", true)) >= 0) {
			ZRK_string file;
			stuff_string(file, F_NAME);
			bool loaded = false;
			if (kind == 0) {
				loaded = parse_truetype_entry(file);
			} else if (Unicode_text_mode) {
				skipped.push_back(file);
			} else {
				loaded = parse_bitmap_entry(file);
			}
			if (!loaded) {
				find_string_in_list({"$TrueType:", "$Font:", "#End"});
			}
		}

		if (!skipped.empty()) {
			dialogs_report_warning(LOCATION, "One or more bitmap fonts were skipped because they are not supported in "
											 "Unicode text mode. The list of fonts is in the debug log.");
			for (const auto& file : skipped) {
				outwnd_log("Warning: Skipped bitmap font: %s\n", file.c_str());
			}
		}
		required_string("#End");
	} catch (const parse::ParseException& e) {
		outwnd_log("TABLES: Unable to parse '%s'!  Error message = %s.\n", filename, e.what());
	}
}

void init()
{
	if (FontManager::isInitialized()) {
		return;
	}
	parse_font_table("fonts.tbl");
	parse_modular_table("*-fnt.tbm", parse_font_table, CF_TYPE_TABLES);

	const int count = FontManager::numberOfFonts();
	if (count < 3) {
		dialogs_report_error(LOCATION, "At least three fonts have to be loaded but only %d valid entries were found!",
			count);
	}
	FontManager::setCurrentFontIndex(0);
	FontManager::markInitialized();
}

void close()
{
	FontManager::close();
}

int parse_font_reference()
{
	ZRK_string token;
	stuff_string(token, F_NAME);

	const char* start = token.c_str();
	char* end = nullptr;
	const long number = strtol(start, &end, 10);
	if (end != start) {
		const int count = FontManager::numberOfFonts();
		if (number < 0 || number >= count) {
			error_display(0, "Invalid font number %d! Must be greater than or equal to zero and smaller than %d.",
				static_cast<int>(number), count);
			return -1;
		}
		return static_cast<int>(number);
	}
	const int index = FontManager::getFontIndex(token);
	if (index < 0) {
		error_display(0, "Invalid font name \"%s\"!", token.c_str());
		return -1;
	}
	return index;
}

} // namespace font

int gr_get_font_height()
{
	using font::FontManager;
	if (!FontManager::isCurrentFontValid()) {
		return 16;
	}
	const font::HCFont* current = FontManager::getCurrentFont();
	if (current == nullptr) {
		return 16;
	}
	return static_cast<int>(current->getHeight());
}

void gr_get_string_size(int* w, int* h, const char* text, float scale, int length)
{
	using font::FontManager;
	const font::HCFont* current = FontManager::isCurrentFontValid() ? FontManager::getCurrentFont() : nullptr;
	if (current == nullptr) {
		if (w != nullptr) {
			*w = 16;
		}
		if (h != nullptr) {
			*h = 16;
		}
		return;
	}
	float width = 0.0f;
	float height = 0.0f;
	current->measureString(text, length, font::MEASURE_NO_RESIZE, &width, &height, scale);
	if (w != nullptr) {
		*w = static_cast<int>(std::ceil(width));
	}
	if (h != nullptr) {
		*h = static_cast<int>(std::ceil(height));
	}
}

int gr_force_fit_string(char* str, int max_length, int max_width, float scale)
{
	if (max_width <= 0) {
		str[0] = '\0';
		return 0;
	}
	if (max_length >= 0 && static_cast<int>(strlen(str)) > max_length) {
		str[max_length] = '\0';
	}
	int width = 0;
	gr_get_string_size(&width, nullptr, str, scale);
	if (max_width >= width) {
		return width;
	}
	const int length = static_cast<int>(strlen(str));
	if (length <= 2) {
		str[0] = '\0';
		return 0;
	}
	// The ellipsis replaces the last three bytes, then walks left one byte per step.
	memcpy(str + length - 3, "...", 3);
	gr_get_string_size(&width, nullptr, str, scale);
	int n = length - 3;
	while (n > 0 && width > max_width) {
		str[n - 1] = '.';
		gr_get_string_size(&width, nullptr, str, scale, n + 2);
		--n;
	}
	str[n + 3] = '\0';
	return width;
}
