#include "globalincs/version.h"

#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include "version_info.h"

#include <cctype>
#include <stdexcept>

namespace {

constexpr int32_t VERSION_MAJOR = 26;
constexpr int32_t VERSION_MINOR = 3;
constexpr int32_t VERSION_BUILD = 0;
constexpr int32_t VERSION_REVISION = 20261206;

#define HCO_REVISION_TEXT "20261206_" HCO_SOURCE_REVISION
const char* const FULL_VERSION_TEXT = "26.3.0." HCO_REVISION_TEXT;

bool all_digits(const ZRK_string& part)
{
	if (part.empty()) {
		return false;
	}
	for (char c : part) {
		if (!std::isdigit(static_cast<unsigned char>(c))) {
			return false;
		}
	}
	return true;
}

} // namespace

game_version version_make(int32_t major, int32_t minor, int32_t build, int32_t revision)
{
	game_version v;
	v.major = major;
	v.minor = minor;
	v.build = build;
	v.revision = revision;
	return v;
}

game_version version_current()
{
	return version_make(VERSION_MAJOR, VERSION_MINOR, VERSION_BUILD, VERSION_REVISION);
}

const char* version_full_text()
{
	return FULL_VERSION_TEXT;
}

const char* version_revision_text()
{
	return HCO_REVISION_TEXT;
}

game_version version_from_text(const ZRK_string& text, int32_t default_value)
{
	game_version v = version_make(default_value, default_value, default_value, default_value);
	int32_t* const fields[] = {&v.major, &v.minor, &v.build, &v.revision};

	size_t start = 0;
	for (int part_index = 0; part_index < 5 && start <= text.size(); ++part_index) {
		size_t dot = text.find('.', start);
		if (dot == ZRK_string::npos) {
			dot = text.size();
		}
		const ZRK_string part = text.substr(start, dot - start);
		if (!all_digits(part)) {
			break;
		}
		if (part_index == 4) {
			HCO_ASSERT_MSG(false, "Version parsing broken, get a coder!");
			break;
		}
		// Versions come from data files: a number too large for 32 bits is not a version number,
		// so the reading ends there like at any other malformed part.
		try {
			*fields[part_index] = std::stoi(part);
		} catch (const std::out_of_range&) {
			break;
		}
		start = dot + 1;
	}
	return v;
}

game_version version_parse_line()
{
	ZRK_string text;
	stuff_string(text, F_NAME);
	return version_from_text(text, 0);
}

game_version version_parse_tokens()
{
	game_version v;
	required_string("+Major:");
	stuff_int(&v.major);
	required_string("+Minor:");
	stuff_int(&v.minor);
	required_string("+Build:");
	stuff_int(&v.build);
	if (optional_string("+Revision:")) {
		stuff_int(&v.revision);
	}
	return v;
}

bool version_is_set(const game_version& v)
{
	return v.major != 0 || v.minor != 0 || v.build != 0 || v.revision != 0;
}

bool operator==(const game_version& a, const game_version& b)
{
	if (a.major != b.major || a.minor != b.minor || a.build != b.build) {
		return false;
	}
	// A revision of 0 on either side matches any revision.
	return a.revision == 0 || b.revision == 0 || a.revision == b.revision;
}

bool operator!=(const game_version& a, const game_version& b)
{
	return !(a == b);
}

bool operator<(const game_version& a, const game_version& b)
{
	if (a.major != b.major) {
		return a.major < b.major;
	}
	if (a.minor != b.minor) {
		return a.minor < b.minor;
	}
	if (a.build != b.build) {
		return a.build < b.build;
	}
	return a.revision != 0 && b.revision != 0 && a.revision < b.revision;
}

bool operator>(const game_version& a, const game_version& b)
{
	return b < a;
}

bool operator<=(const game_version& a, const game_version& b)
{
	return !(b < a);
}

bool operator>=(const game_version& a, const game_version& b)
{
	return !(a < b);
}

ZRK_string version_to_string(const game_version& v, bool major_minor_only)
{
	ZRK_string text;
	sprintf(text, "%d.%d", v.major, v.minor);
	if (!major_minor_only) {
		ZRK_string rest;
		sprintf(rest, ".%d", v.build);
		text += rest;
		if (v.revision != 0) {
			sprintf(rest, ".%d", v.revision);
			text += rest;
		}
	}
	return text;
}

ZRK_string version_full_string()
{
	ZRK_string text;
	sprintf(text, "Halcyra 2 Open v%s", FULL_VERSION_TEXT);
#ifdef HCO_DEBUG
	text += " Debug";
#endif
	switch (gr_screen.mode) {
	case GraphicsAPI::OpenGL:
		text += " OpenGL";
		break;
	case GraphicsAPI::Vulkan:
		text += " Vulkan";
		break;
	default:
		text += " Unknown???";
		break;
	}
	return text;
}
