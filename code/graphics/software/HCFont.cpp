#include "graphics/software/HCFont.h"

#include "globalincs/systemvars.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/cfnt_font.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace font {

// -------------------------------------------------------------------------------------------------
// Base

void HCFont::setTabWidth(float newTabWidth)
{
	HCO_ASSERT_MSG(newTabWidth >= 0.0f, "Invalid tab width passed!");
	tabWidth = newTabWidth;
}

float HCFont::fontScale(float scale) const
{
	float factor = 1.0f;
	if (canScale && !Mivrel_running) {
		factor = get_font_scale_factor();
	}
	return factor * scale;
}

void HCFont::computeHeight(float base)
{
	height = offsetTop + base + offsetBottom;
	if (height <= 1.0f) {
		dialogs_report_warning(LOCATION, "The height of font %s has an invalid height of %f, must be greater than one!",
			name.c_str(), static_cast<double>(height));
	}
}

void HCFont::updateMetrics()
{
	height = offsetTop + getBaseHeight() + offsetBottom;
	ascender = height;
	descender = 0.0f;
	if (height <= 1.0f) {
		dialogs_report_warning(LOCATION, "The height of font %s has an invalid height of %f, must be greater than one!",
			name.c_str(), static_cast<double>(height));
	}
}

// -------------------------------------------------------------------------------------------------
// Bitmap fonts

CFNTFont::CFNTFont(cfnt_font* data) : fontData(data)
{
	HCO_ASSERT_MSG(data != nullptr, "Invalid font passed to constructor of CFNTFont!");
	if (data != nullptr) {
		name = data->file_name;
	}
}

const ZRK_string& CFNTFont::getFamilyName() const
{
	static const ZRK_string FAMILY = "Cindervale Font";
	return FAMILY;
}

float CFNTFont::getBaseHeight() const
{
	return fontData != nullptr ? static_cast<float>(fontData->height) : 0.0f;
}

void CFNTFont::measureString(const char* text, int length, int, float* width, float* out_height, float scale) const
{
	if (text == nullptr || fontData == nullptr) {
		if (width != nullptr) {
			*width = 0.0f;
		}
		if (out_height != nullptr) {
			*out_height = 0.0f;
		}
		return;
	}
	const int line_height = static_cast<int>(height);
	int total_height = line_height;
	int line_width = 0;
	int widest = 0;

	// With a length every byte consumed counts against it; the walk also ends at the NUL.
	int remaining = length;
	const char* s = text;
	while (*s != '\0' && (length < 0 || remaining > 0)) {
		const char c = *s++;
		if (length >= 0) {
			--remaining;
		}
		const bool more = *s != '\0' && (length < 0 || remaining > 0);
		if (c == '\n') {
			line_width = 0;
			if (more) {
				total_height += line_height;
			}
			continue;
		}
		if (c == '\t') {
			line_width += static_cast<int>(tabWidth);
		} else {
			// The byte after this one takes part in kerning only while it belongs to the text.
			int spacing = 0;
			cfnt_get_char_info(fontData, c, more ? *s : 0, nullptr, &spacing);
			line_width += spacing;
		}
		widest = std::max(widest, line_width);
	}

	const float factor = fontScale(scale);
	if (width != nullptr) {
		*width = static_cast<float>(widest) * factor;
	}
	if (out_height != nullptr) {
		*out_height = static_cast<float>(total_height) * factor;
	}
}

// -------------------------------------------------------------------------------------------------
// TrueType fonts

void NVGFont::setHandle(int fontHandle)
{
	HCO_ASSERT_MSG(fontHandle >= 0, "Invalid font handle passed!");
	handle = fontHandle;
}

void NVGFont::setLetterSpacing(float spacing)
{
	HCO_ASSERT_MSG(spacing >= 0.0f, "Invalid letter spacing passed!");
	letterSpacing = spacing;
}

void NVGFont::setSize(float newSize)
{
	HCO_ASSERT_MSG(newSize > 0.0f, "Invalid size %f passed!", static_cast<double>(newSize));
	size = newSize;
}

void NVGFont::setSpecialCharacterFont(cfnt_font* fontData)
{
	HCO_ASSERT_MSG(fontData != nullptr, "Invalid font data pointer passed!");
	specialCharacterFont = fontData;
}

void NVGFont::updateMetrics()
{
	auto* path = graphics::paths::PathRenderer::instance();
	if (path != nullptr) {
		path->saveState();
		path->resetState();
		path->setFont(handle);
		path->setFontSize(size);
		path->setTextLetterSpacing(letterSpacing);
		path->textMetrics(&ascender, &descender, &lineHeight);
		path->restoreState();
	}
	computeHeight(lineHeight);
}

namespace {

// The factors a resize mode scales text measurement by.
void resize_factors(int resize_mode, float& x, float& y)
{
	x = 1.0f;
	y = 1.0f;
	if (resize_mode == GR_RESIZE_NONE || (!gr_screen.nonstandard_size && gr_screen.current_render_target == -1)) {
		return;
	}
	switch (resize_mode) {
	case GR_RESIZE_FULL:
		x = full_scale_x;
		y = full_scale_y;
		break;
	case GR_RESIZE_FULL_CENTER:
		x = center_scale_x;
		y = center_scale_y;
		break;
	case GR_RESIZE_MENU:
	case GR_RESIZE_MENU_ZOOMED:
	case GR_RESIZE_MENU_NO_OFFSET:
		x = menu_scale_x;
		y = menu_scale_y;
		break;
	default:
		break;
	}
}

} // namespace

void NVGFont::measureString(const char* text, int length, int resize_mode, float* width, float* out_height,
	float scale) const
{
	const float factor = fontScale(scale);
	auto* path = graphics::paths::PathRenderer::instance();
	if (path != nullptr) {
		path->saveState();
		path->resetState();
		path->setFont(handle);
		path->setFontSize(factor * size);
		path->setTextLetterSpacing(letterSpacing);
		path->resetTextAlign();
		if (resize_mode != MEASURE_NO_RESIZE) {
			float sx = 1.0f;
			float sy = 1.0f;
			resize_factors(resize_mode, sx, sy);
			path->scale(sx, sy);
		}
	}

	float total_height = factor * height;
	float line_width = 0.0f;
	float widest = 0.0f;
	if (text != nullptr) {
		size_t left = length < 0 ? strlen(text) : static_cast<size_t>(length);
		const char* s = text;
		while (left > 0) {
			const size_t run = getTextRunLength(s, left);
			if (run == 0) {
				break;
			}
			if (run == 1 && *s == '\t') {
				line_width += factor * tabWidth;
			} else if (run == 1 && *s == '\n') {
				line_width = 0.0f;
				total_height += factor * height;
			} else if (run == 1 && is_special_character(*s)) {
				if (specialCharacterFont == nullptr) {
					dialogs_report_error(LOCATION,
						"Font %s has no special characters font! This is usually caused by ignoring a font table parsing "
						"warning.",
						name.c_str());
				} else {
					// Not scaled: the bitmap glyph keeps its size.
					const int index = cfnt_glyph_index(specialCharacterFont, *s);
					line_width += static_cast<float>(
						index < 0 ? specialCharacterFont->default_spacing : specialCharacterFont->chars[index].spacing);
				}
			} else if (path != nullptr) {
				line_width += path->measureText(0.0f, 0.0f, s, s + run);
			}
			widest = std::max(widest, line_width);
			s += run;
			left -= run;
		}
	}

	if (path != nullptr) {
		path->restoreState();
	}
	if (width != nullptr) {
		*width = widest;
	}
	if (out_height != nullptr) {
		*out_height = total_height;
	}
}

// -------------------------------------------------------------------------------------------------
// Runs of text

bool is_special_character(char c)
{
	if (Unicode_text_mode) {
		return false;
	}
	const int code = static_cast<unsigned char>(c);
	return code >= Lcl_special_char_base || code >= 128;
}

size_t getTextRunLength(const char* text, size_t max_length)
{
	HCO_ASSERT_MSG(text != nullptr, "string != NULL");
	if (text == nullptr || max_length == 0) {
		return 0;
	}
	if (is_special_character(text[0])) {
		return 1;
	}
	if (text[0] == '\n' || text[0] == '\t' || text[0] == '\r') {
		return 1;
	}
	size_t length = 0;
	while (length < max_length) {
		const char c = text[length];
		if (c == '\0' || c == '\n' || c == '\t' || c == '\r' || is_special_character(c)) {
			break;
		}
		++length;
	}
	return length;
}

// -------------------------------------------------------------------------------------------------
// Family names

namespace {

class NameError : public std::runtime_error {
  public:
	using std::runtime_error::runtime_error;
};

uint16_t be16(const uint8_t* p)
{
	return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t be32(const uint8_t* p)
{
	return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
		   (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

void append_utf8(ZRK_string& out, uint32_t unit)
{
	if (unit < 0x80) {
		out += static_cast<char>(unit);
	} else if (unit < 0x800) {
		out += static_cast<char>(0xC0 | (unit >> 6));
		out += static_cast<char>(0x80 | (unit & 0x3F));
	} else {
		out += static_cast<char>(0xE0 | (unit >> 12));
		out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
		out += static_cast<char>(0x80 | (unit & 0x3F));
	}
}

ZRK_string read_family_name(const uint8_t* data, size_t size)
{
	if (data == nullptr || size < 12) {
		throw NameError("Font data too small for table offset");
	}
	const size_t tables = be16(data + 4);
	if (size < 12 + 16 * tables) {
		throw NameError("Table directory extends past file size");
	}
	const uint8_t* name_record = nullptr;
	for (size_t i = 0; i < tables; ++i) {
		if (16 * i + 24 >= size) {
			throw NameError("Table entry access out of bounds");
		}
		const uint8_t* record = data + 12 + 16 * i;
		if (memcmp(record, "name", 4) == 0) {
			name_record = record;
			break;
		}
	}
	if (name_record == nullptr) {
		throw NameError("Name table header is missing or truncated");
	}
	const uint32_t table = be32(name_record + 8);
	if (table >= size) {
		throw NameError("Name table offset beyond file size");
	}
	if (size - table < 6) {
		throw NameError("Name table header is missing or truncated");
	}
	const size_t count = be16(data + table + 2);
	const size_t storage = be16(data + table + 4);
	if (static_cast<uint64_t>(table) + 6 + 12 * static_cast<uint64_t>(count) > size) {
		throw NameError("Name records extend beyond font data");
	}
	for (size_t i = 0; i < count; ++i) {
		const uint8_t* record = data + table + 6 + 12 * i;
		const uint16_t platform = be16(record);
		const uint16_t encoding = be16(record + 2);
		const uint16_t name_id = be16(record + 6);
		const uint16_t length = be16(record + 8);
		const uint16_t offset = be16(record + 10);
		if (name_id != 1) {
			continue;
		}
		const bool utf16 = (platform == 0 && (encoding == 3 || encoding == 4)) || (platform == 3 && encoding == 1);
		const bool roman = platform == 1 && encoding == 0;
		if (!utf16 && !roman) {
			continue;
		}
		const uint64_t start = static_cast<uint64_t>(table) + storage + offset;
		if (start + length > size) {
			throw NameError("Name string extends past font data");
		}
		const uint8_t* text = data + start;
		ZRK_string result;
		if (utf16) {
			// A trailing odd byte cannot form a unit and is ignored.
			for (size_t k = 0; k + 1 < length; k += 2) {
				append_utf8(result, be16(text + k));
			}
		} else {
			result.assign(reinterpret_cast<const char*>(text), length);
		}
		return result;
	}
	throw NameError("No suitable family name found");
}

} // namespace

ZRK_string get_font_family_name(const uint8_t* data, size_t size)
{
	try {
		return read_family_name(data, size);
	} catch (const NameError& e) {
		outwnd_log("Failed to extract font name: %s\n", e.what());
	} catch (...) {
		outwnd_log("Failed to extract font name: Unknown exception\n");
	}
	return ZRK_string();
}

} // namespace font
