// Text helpers used on names and texts read from tables: comparison without regard to case,
// trimming, replacing, cutting at markers, UTF-8 coercion and wrapping to a pixel width.

#include "parse/parselo.h"

#include "graphics/software/font.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "utils/encoding.h"
#include "utils/unicode.h"

#include <utf8cpp/utf8.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <locale>

namespace {

// One locale for every case-insensitive operation: the user's, or the classic one when the
// user's cannot be made.
const std::ctype<char>& text_ctype()
{
	static const std::locale locale = []() {
		try {
			return std::locale("");
		} catch (const std::runtime_error&) {
			return std::locale::classic();
		}
	}();
	static const std::ctype<char>& facet = std::use_facet<std::ctype<char>>(locale);
	return facet;
}

// The shared locale's lower case of every byte, taken once: the facet answers through a virtual
// call per character, and the locale never changes once chosen.
struct LowerTable {
	char of[256];
	// For each lower case, how many bytes have it (a search for a byte that is the only one with
	// its lower case can jump from one occurrence to the next).
	unsigned char sources[256] = {};
	LowerTable()
	{
		const std::ctype<char>& ctype = text_ctype();
		for (int i = 0; i < 256; ++i) {
			of[i] = ctype.tolower(static_cast<char>(i));
			++sources[static_cast<unsigned char>(of[i])];
		}
	}
};

const LowerTable& lower_table()
{
	static const LowerTable table;
	return table;
}

char lower(char c)
{
	return lower_table().of[static_cast<unsigned char>(c)];
}

int compare_nocase(const char* a, const char* b, size_t n)
{
	const char* lowered = lower_table().of;
	for (size_t i = 0; i < n; ++i) {
		const auto ca = static_cast<unsigned char>(lowered[static_cast<unsigned char>(a[i])]);
		const auto cb = static_cast<unsigned char>(lowered[static_cast<unsigned char>(b[i])]);
		if (ca != cb) {
			return ca < cb ? -1 : 1;
		}
		if (ca == '\0') {
			return 0;
		}
	}
	return 0;
}

bool is_text_white(char c)
{
	return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Width in whole pixels of the first `length` bytes with the current font.
int text_width(const char* text, size_t length, float scale = 1.0f)
{
	int width = 0;
	gr_get_string_size(&width, nullptr, text, scale, static_cast<int>(length));
	return width;
}

// Where the text after `from` matches `part` (any case), or null.
const char* find_nocase(const char* text, const char* part)
{
	const size_t part_length = strlen(part);
	if (part_length == 0) {
		return nullptr;
	}
	const LowerTable& table = lower_table();
	const char* lowered = table.of;
	const char first = lowered[static_cast<unsigned char>(part[0])];
	// A first character that is the only byte of its lower case ('$' of the end markers) is found
	// with the C library's scan.
	const bool only_source = table.sources[static_cast<unsigned char>(first)] == 1 && first != '\0';
	for (const char* p = text; *p != '\0'; ++p) {
		if (only_source) {
			p = strchr(p, part[0]);
			if (p == nullptr) {
				return nullptr;
			}
		}
		if (lowered[static_cast<unsigned char>(*p)] == first && compare_nocase(p, part, part_length) == 0) {
			return p;
		}
	}
	return nullptr;
}

// replace_one, searching from the given offset; returns the absolute offset or the error codes.
ptrdiff_t replace_one_from(char* str, size_t from, const char* oldstr, const char* newstr, size_t max_len,
	ptrdiff_t range)
{
	const char* found = find_nocase(str + from, oldstr);
	if (found == nullptr) {
		return -1;
	}
	const ptrdiff_t offset = found - str;
	if (range > 0 && offset >= range) {
		return -1;
	}
	const size_t length = strlen(str);
	const size_t old_length = strlen(oldstr);
	const size_t new_length = strlen(newstr);
	if (length - old_length + new_length > max_len) {
		return -2;
	}
	char* at = str + offset;
	memmove(at + new_length, at + old_length, length - static_cast<size_t>(offset) - old_length + 1);
	memcpy(at, newstr, new_length);
	return offset;
}

// The walk of split_str; `emit` receives each line and says whether more lines are wanted.
int split_lines(const char* src, int max_pixel_w, int max_line_length, int ignore_char,
	const std::function<bool(const char*, int)>& emit)
{
	while (is_text_white(*src)) {
		++src;
	}

	const unicode_codepoint_range range(src);
	unicode_codepoint_iter iter = range.begin();
	const unicode_codepoint_iter end = range.end();

	int lines = 0;
	char buffer[SPLIT_STR_BUFFER_SIZE];
	size_t buffer_length = 0;
	int buffer_chars = 0;
	const char* line_start = nullptr;
	const char* break_point = nullptr;
	bool previous_gray = false;

	auto end_line = [&](const char* line_end) {
		++lines;
		const bool more = emit(line_start, static_cast<int>(line_end - line_start));
		line_start = nullptr;
		break_point = nullptr;
		buffer_length = 0;
		buffer_chars = 0;
		previous_gray = false;
		return more;
	};

	while (iter != end) {
		const char* position = iter.current;
		const uint32_t codepoint = unicode_codepoint_iter_get(iter);

		if (line_start == nullptr) {
			if (codepoint == ' ' || codepoint == '\t') {
				unicode_codepoint_iter_next(iter);
				continue;
			}
			line_start = position;
		}

		if (codepoint == '\n') {
			unicode_codepoint_iter_next(iter);
			if (!end_line(position)) {
				return lines;
			}
			continue;
		}

		if (ignore_char >= 0 && codepoint == static_cast<uint32_t>(ignore_char)) {
			while (iter != end && !is_text_white(*iter.current)) {
				unicode_codepoint_iter_next(iter);
			}
			continue;
		}

		const bool gray = codepoint == ' ' || codepoint == '\t';
		if (gray && !previous_gray) {
			break_point = position;
		}
		previous_gray = gray;

		char encoded[4];
		const size_t width = unicode_encoded_size(codepoint);
		bool full = buffer_length + width >= SPLIT_STR_BUFFER_SIZE;
		if (!full) {
			const size_t written = unicode_encode(codepoint, encoded);
			memcpy(buffer + buffer_length, encoded, written);
			buffer_length += written;
			++buffer_chars;
			full = text_width(buffer, buffer_length) >= max_pixel_w || buffer_chars >= max_line_length;
		}
		if (!full) {
			unicode_codepoint_iter_next(iter);
			continue;
		}

		// The line ends at the last run of spaces, else before this character; a line always
		// keeps at least one character, so that a character wider than the line cannot stall.
		const char* line_end = break_point != nullptr && break_point > line_start ? break_point : position;
		if (line_end == line_start) {
			unicode_codepoint_iter_next(iter);
			line_end = iter.current;
		}
		iter.current = line_end;
		if (!end_line(line_end)) {
			return lines;
		}
	}

	if (line_start != nullptr) {
		end_line(iter.current);
	}
	return lines;
}

} // namespace

void lowercase_text(char* text)
{
	for (char* p = text; *p != '\0'; ++p) {
		*p = lower(*p);
	}
}

void string_tolower(ZRK_string& text)
{
	for (char& c : text) {
		c = lower(c);
	}
}

void string_toupper(ZRK_string& text)
{
	for (char& c : text) {
		c = text_ctype().toupper(c);
	}
}

bool string_equal_nocase(const ZRK_string& a, const ZRK_string& b)
{
	if (a.size() != b.size()) {
		return false;
	}
	for (size_t i = 0; i < a.size(); ++i) {
		if (lower(a[i]) != lower(b[i])) {
			return false;
		}
	}
	return true;
}

bool string_less_nocase(const ZRK_string& a, const ZRK_string& b)
{
	const size_t n = a.size() < b.size() ? a.size() : b.size();
	for (size_t i = 0; i < n; ++i) {
		const auto ca = static_cast<unsigned char>(lower(a[i]));
		const auto cb = static_cast<unsigned char>(lower(b[i]));
		if (ca != cb) {
			return ca < cb;
		}
	}
	return a.size() < b.size();
}

const char* stristr(const char* text, const char* part)
{
	const char* str = text;
	const char* substr = part;
	HCO_ASSERT(str);
	HCO_ASSERT(substr);
	if (str == nullptr || substr == nullptr) {
		return nullptr;
	}
	return find_nocase(str, substr);
}

char* stristr(char* text, const char* part)
{
	return const_cast<char*>(stristr(static_cast<const char*>(text), part));
}

int stricmp_plural(const char* a, const char* b)
{
	const char* str1 = a;
	const char* str2 = b;
	HCO_ASSERT(str1 && str2);
	if (str1 == nullptr || str2 == nullptr) {
		return str1 == str2 ? 0 : 1;
	}
	size_t length1 = strlen(a);
	size_t length2 = strlen(b);
	if (length1 > 0 && length2 > 0) {
		const size_t base1 = (a[length1 - 1] == 's' || a[length1 - 1] == 'S') ? length1 - 1 : length1;
		const size_t base2 = (b[length2 - 1] == 's' || b[length2 - 1] == 'S') ? length2 - 1 : length2;
		if (base1 == base2) {
			return compare_nocase(a, b, base1);
		}
	}
	const size_t longer = (length1 > length2 ? length1 : length2) + 1;
	return compare_nocase(a, b, longer);
}

int compare_names_without_extension(const char* a, const char* b)
{
	const char* s1 = a;
	const char* s2 = b;
	HCO_ASSERT((s1 != NULL) && (s2 != NULL));
	if (s1 == nullptr || s2 == nullptr) {
		return 1;
	}
	const char* dot1 = strrchr(a, '.');
	const char* dot2 = strrchr(b, '.');
	const size_t length1 = dot1 != nullptr ? static_cast<size_t>(dot1 - a) : strlen(a);
	const size_t length2 = dot2 != nullptr ? static_cast<size_t>(dot2 - b) : strlen(b);
	if (length1 != length2) {
		return 1;
	}
	return compare_nocase(a, b, length1);
}

bool can_construe_as_integer(const char* text)
{
	const char* p = text;
	if (*p == '+' || *p == '-') {
		++p;
	}
	for (; *p != '\0'; ++p) {
		if (*p < '0' || *p > '9') {
			return false;
		}
	}
	return true;
}

void string_trim_leading(char* text)
{
	size_t skip = 0;
	while (is_text_white(text[skip])) {
		++skip;
	}
	if (skip > 0) {
		memmove(text, text + skip, strlen(text + skip) + 1);
	}
}

void string_trim_leading(ZRK_string& text)
{
	size_t skip = 0;
	while (skip < text.size() && is_text_white(text[skip])) {
		++skip;
	}
	text.erase(0, skip);
}

void string_trim_trailing_white(char* text)
{
	size_t length = strlen(text);
	while (length > 0 && is_text_white(text[length - 1])) {
		--length;
	}
	text[length] = '\0';
}

void string_trim_trailing_white(ZRK_string& text)
{
	size_t length = text.size();
	while (length > 0 && is_text_white(text[length - 1])) {
		--length;
	}
	text.resize(length);
}

void string_trim_both(char* text)
{
	string_trim_trailing_white(text);
	string_trim_leading(text);
}

void string_trim_both(ZRK_string& text)
{
	string_trim_trailing_white(text);
	string_trim_leading(text);
}

bool string_trim_set(ZRK_string& text)
{
	const size_t before = text.size();
	string_trim_both(text);
	return text.size() != before;
}

bool drop_extension(char* text)
{
	char* dot = strrchr(text, '.');
	if (dot == nullptr) {
		return false;
	}
	*dot = '\0';
	return true;
}

bool drop_extension(ZRK_string& text)
{
	const size_t dot = text.rfind('.');
	if (dot == ZRK_string::npos) {
		return false;
	}
	text.resize(dot);
	return true;
}

void remove_first_char(char* text)
{
	char* src = text;
	HCO_ASSERT(src != NULL);
	if (src == nullptr || *src == '\0') {
		return;
	}
	memmove(src, src + 1, strlen(src));
}

void newlines_to_spaces(char* text)
{
	char* out = text;
	for (const char* p = text; *p != '\0'; ++p) {
		if (*p == '\r') {
			continue;
		}
		*out++ = *p == '\n' ? ' ' : *p;
	}
	*out = '\0';
}

void newlines_to_spaces(ZRK_string& text)
{
	ZRK_string result;
	result.reserve(text.size());
	for (char c : text) {
		if (c != '\r') {
			result += c == '\n' ? ' ' : c;
		}
	}
	text = std::move(result);
}

void collapse_doubled_char(char* text, char c)
{
	char* out = text;
	for (const char* p = text; *p != '\0'; ++p) {
		*out++ = *p;
		if (*p == c && p[1] == c) {
			++p;
		}
	}
	*out = '\0';
}

void collapse_doubled_char(ZRK_string& text)
{
	ZRK_string result;
	result.reserve(text.size());
	for (size_t i = 0; i < text.size(); ++i) {
		result += text[i];
		if (text[i] == '#' && i + 1 < text.size() && text[i + 1] == '#') {
			++i;
		}
	}
	text = std::move(result);
}

char* first_hash_position(char* text, bool skip_doubled)
{
	char* src = text;
	HCO_ASSERT(src);
	if (src == nullptr) {
		return nullptr;
	}
	for (char* p = src; *p != '\0'; ++p) {
		if (*p != '#') {
			continue;
		}
		if (skip_doubled && p[1] == '#') {
			++p;
			continue;
		}
		return p;
	}
	return nullptr;
}

int first_hash_position(const ZRK_string& text, bool skip_doubled)
{
	for (size_t i = 0; i < text.size(); ++i) {
		if (text[i] != '#') {
			continue;
		}
		if (skip_doubled && i + 1 < text.size() && text[i + 1] == '#') {
			++i;
			continue;
		}
		return static_cast<int>(i);
	}
	return -1;
}

bool end_at_first_hash(char* text, bool skip_doubled)
{
	char* hash = first_hash_position(text, skip_doubled);
	if (hash == nullptr) {
		return false;
	}
	while (hash > text && hash[-1] == ' ') {
		--hash;
	}
	*hash = '\0';
	return true;
}

bool end_at_first_hash(ZRK_string& text, bool skip_doubled)
{
	const int hash = first_hash_position(text, skip_doubled);
	if (hash < 0) {
		return false;
	}
	auto cut = static_cast<size_t>(hash);
	while (cut > 0 && text[cut - 1] == ' ') {
		--cut;
	}
	text.resize(cut);
	return true;
}

bool truncate_to_31(ZRK_string& text)
{
	if (text.size() < NAME_LENGTH) {
		return false;
	}
	text.resize(NAME_LENGTH - 1);
	return true;
}

void truncate_for_message(char* buffer, const char* text)
{
	const char* source = text;
	HCO_ASSERT_MSG(buffer && source, "Arguments must not be null!");
	if (buffer == nullptr || source == nullptr) {
		return;
	}
	static const char ELLIPSIS[] = "[...]";
	const size_t length = strlen(source);
	if (length < MESSAGE_TRUNCATE_LENGTH) {
		memcpy(buffer, source, length + 1);
		return;
	}
	const size_t kept = MESSAGE_TRUNCATE_LENGTH - sizeof(ELLIPSIS);
	memcpy(buffer, source, kept);
	memcpy(buffer + kept, ELLIPSIS, sizeof(ELLIPSIS));
}

void truncate_to_lines(ZRK_string& text)
{
	constexpr int MAX_LINES = 30;
	size_t position = 0;
	for (int line = 0; line < MAX_LINES; ++line) {
		position = text.find('\n', position);
		if (position == ZRK_string::npos) {
			return;
		}
		++position;
	}
	if (position < text.size()) {
		text.resize(position);
		text += "[...]";
	}
}

ptrdiff_t replace_one(char* text, const char* old_text, const char* new_text, size_t max_len, ptrdiff_t range)
{
	const char* str = text;
	const char* oldstr = old_text;
	const char* newstr = new_text;
	HCO_ASSERT_MSG(str && oldstr && newstr, "Arguments must not be null!");
	HCO_ASSERT_MSG(max_len < SIZE_MAX,
		"Size must be less than SIZE_MAX because an extra char is added for the null terminator.");
	if (str == nullptr || oldstr == nullptr || newstr == nullptr || max_len == SIZE_MAX) {
		return -3;
	}
	return replace_one_from(text, 0, old_text, new_text, max_len, range);
}

int replace_all(char* text, const char* old_text, const char* new_text, size_t max_len, ptrdiff_t range)
{
	const char* str = text;
	const char* oldstr = old_text;
	const char* newstr = new_text;
	HCO_ASSERT_MSG(str && oldstr && newstr, "Arguments must not be null!");
	HCO_ASSERT_MSG(max_len < SIZE_MAX,
		"Size must be less than SIZE_MAX because an extra char is added for the null terminator.");
	if (str == nullptr || oldstr == nullptr || newstr == nullptr || max_len == SIZE_MAX) {
		return -3;
	}

	// The search goes on after each inserted text, so a replacement that contains the old text is
	// never replaced again (which would never end).
	const auto difference = static_cast<ptrdiff_t>(strlen(new_text)) - static_cast<ptrdiff_t>(strlen(old_text));
	int count = 0;
	size_t from = 0;
	for (;;) {
		const ptrdiff_t offset = replace_one_from(text, from, old_text, new_text, max_len, range);
		if (offset == -1) {
			return count;
		}
		if (offset < 0) {
			return static_cast<int>(offset);
		}
		++count;
		from = static_cast<size_t>(offset) + strlen(new_text);
		if (range > 0) {
			range += difference;
		}
	}
}

int replace_all(ZRK_string& context, const ZRK_string& from, const ZRK_string& to)
{
	if (from.empty()) {
		return 0;
	}
	int count = 0;
	size_t position = 0;
	while ((position = context.find(from, position)) != ZRK_string::npos) {
		context.replace(position, from.size(), to);
		position += to.size();
		++count;
	}
	return count;
}

void coerce_to_utf8(ZRK_string& out, const char* text)
{
	const size_t length = strlen(text);
	const char* invalid = utf8::find_invalid(text, text + length);
	if (invalid == text + length) {
		out = text;
		return;
	}
	if (guess_latin1_encoding(text, length) &&
		unicode_convert_encoding(out, text, Encoding::ISO_8859_1, Encoding::UTF8)) {
		return;
	}
	out.assign(text, static_cast<size_t>(invalid - text));
	dialogs_report_warning(LOCATION, "Truncating non-UTF-8 string '%s' to '%s'!\n", text, out.c_str());
}

ZRK_vector<std::pair<size_t, size_t>> str_wrap_to_width(const char* source_string, int max_pixel_w, int source_length)
{
	ZRK_vector<std::pair<size_t, size_t>> lines;
	const size_t full_length = strlen(source_string);
	size_t length = full_length;
	if (source_length >= 0) {
		HCO_ASSERT_MSG(static_cast<size_t>(source_length) <= full_length,
			"In str_wrap_to_width(), source length must not exceed the actual length of the string!");
		length = static_cast<size_t>(source_length) < full_length ? static_cast<size_t>(source_length) : full_length;
	}

	size_t position = 0;
	while (position < length) {
		const void* newline = memchr(source_string + position, '\n', length - position);
		const size_t segment_end =
			newline != nullptr ? static_cast<size_t>(static_cast<const char*>(newline) - source_string) : length;

		size_t start = position;
		if (segment_end == start) {
			lines.emplace_back(start, 0);
		}
		while (start < segment_end) {
			const size_t rest = segment_end - start;
			if (rest <= 1 || text_width(source_string + start, rest) <= max_pixel_w) {
				lines.emplace_back(start, rest);
				break;
			}
			// The longest prefix that fits.
			size_t low = 0;
			size_t high = rest;
			while (low < high) {
				const size_t middle = (low + high + 1) / 2;
				if (text_width(source_string + start, middle) <= max_pixel_w) {
					low = middle;
				} else {
					high = middle - 1;
				}
			}
			size_t line_length = low > 0 ? low : 1;
			if (line_length < rest) {
				size_t white = line_length;
				while (white > 0 && !is_text_white(source_string[start + white - 1])) {
					--white;
				}
				if (white > 1) {
					line_length = white - 1;
				}
			}
			lines.emplace_back(start, line_length);
			start += line_length;
			while (start < segment_end && is_text_white(source_string[start])) {
				++start;
			}
		}
		position = newline != nullptr ? segment_end + 1 : length;
	}
	return lines;
}

int split_str(const char* src, int max_pixel_w, int* n_chars, const char** p_str, int max_lines, int max_line_length,
	int ignore_char)
{
	HCO_ASSERT(src != NULL);
	HCO_ASSERT(n_chars != NULL);
	HCO_ASSERT(p_str != NULL);
	HCO_ASSERT(max_lines > 0);
	HCO_ASSERT(max_pixel_w > 0);
	if (src == nullptr || n_chars == nullptr || p_str == nullptr || max_lines < 1) {
		return 0;
	}

	int count = 0;
	const int lines = split_lines(src, max_pixel_w, max_line_length, ignore_char, [&](const char* start, int length) {
		p_str[count] = start;
		n_chars[count] = length;
		++count;
		return count < max_lines;
	});
	if (lines < max_lines) {
		p_str[lines] = nullptr;
	}
	return lines;
}

int split_str(const char* src, int max_pixel_w, ZRK_vector<int>& n_chars, ZRK_vector<const char*>& p_str,
	int max_line_length, int ignore_char)
{
	HCO_ASSERT(src != NULL);
	HCO_ASSERT(max_pixel_w > 0);
	n_chars.clear();
	p_str.clear();
	if (src == nullptr) {
		return 0;
	}
	return split_lines(src, max_pixel_w, max_line_length, ignore_char, [&](const char* start, int length) {
		p_str.push_back(start);
		n_chars.push_back(length);
		return true;
	});
}

char* split_str_once(char* src, int max_pixel_w, float scale)
{
	HCO_ASSERT(src);
	if (src == nullptr) {
		return nullptr;
	}
	if (max_pixel_w <= 0) {
		return src;
	}
	const size_t length = strlen(src);
	if (text_width(src, length, scale) <= max_pixel_w && strchr(src, '\n') == nullptr) {
		return nullptr;
	}

	char* break_point = nullptr;
	bool previous_white = false;
	for (char* p = src; *p != '\0'; ++p) {
		const bool fits = text_width(src, static_cast<size_t>(p - src) + 1, scale) <= max_pixel_w;
		if (*p == '\n' && text_width(src, static_cast<size_t>(p - src), scale) <= max_pixel_w) {
			*p = '\0';
			return p + 1;
		}
		const bool white = is_text_white(*p);
		if (white && !previous_white) {
			break_point = p;
		}
		previous_white = white;
		if (fits) {
			continue;
		}
		if (break_point == nullptr) {
			return p;
		}
		*break_point = '\0';
		char* rest = break_point + 1;
		while (is_text_white(*rest)) {
			++rest;
		}
		return *rest != '\0' ? rest : nullptr;
	}
	return nullptr;
}
