#include "utils/unicode.h"

#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"

#include <SDL3/SDL.h>
#include <utf8cpp/utf8.h>

#include <cstring>

namespace {

void report_iterator_exception(const char* action, const char* position, const char* range_end, const std::exception& e)
{
	// Show at most 16 bytes and never read past the range.
	const size_t available = static_cast<size_t>(range_end - position);
	const ZRK_string shown(position, available < 16 ? available : 16);
	dialogs_report_warning(LOCATION,
		"Exception while %s near '%.16s': %s\n\nThis is most likely caused by text created in another encoding, "
		"such as Windows-1252, that cannot be interpreted as UTF-8.",
		action, shown.c_str(), e.what());
}

bool is_plain_ascii(const char* text)
{
	for (const char* p = text; *p != '\0'; ++p) {
		if (static_cast<unsigned char>(*p) >= 0x80) {
			return false;
		}
	}
	return true;
}

} // namespace

Encoding unicode_current_encoding()
{
	return Unicode_text_mode ? Encoding::UTF8 : Encoding::ISO_8859_1;
}

const char* unicode_encoding_name(Encoding encoding)
{
	switch (encoding) {
	case Encoding::UTF8:
		return "UTF-8";
	case Encoding::ISO_8859_1:
		return "ISO-8859-1";
	}
	dialogs_report_error(LOCATION, "Unknown encoding type %d was passed.", static_cast<int>(encoding));
	return "";
}

bool unicode_convert_encoding(ZRK_string& result, const char* text, Encoding from, Encoding to)
{
	if (static_cast<int32_t>(to) == 0) {
		to = unicode_current_encoding();
	}
	if (from == to || is_plain_ascii(text)) {
		result = text;
		return true;
	}

	const char* from_name = unicode_encoding_name(from);
	const char* to_name = unicode_encoding_name(to);
	const size_t input_length = strlen(text);

	// A full buffer restarts the whole conversion with a larger one. Growing by half each time keeps
	// large Latin-1 files (whose output is up to twice the input) linear.
	ZRK_string buffer;
	size_t capacity = input_length;
	for (;;) {
		buffer.resize(capacity);

		SDL_iconv_t converter = SDL_iconv_open(to_name, from_name);
		if (converter == reinterpret_cast<SDL_iconv_t>(-1)) {
			return false;
		}
		const char* in = text;
		size_t in_left = input_length;
		char* out = &buffer[0];
		size_t out_left = capacity;
		const size_t status = SDL_iconv(converter, &in, &in_left, &out, &out_left);
		SDL_iconv_close(converter);

		if (status == SDL_ICONV_E2BIG) {
			capacity += capacity / 2 + 10;
			continue;
		}
		if (status == SDL_ICONV_ERROR || status == SDL_ICONV_EILSEQ || status == SDL_ICONV_EINVAL) {
			return false;
		}
		buffer.resize(capacity - out_left);
		result = std::move(buffer);
		return true;
	}
}

bool unicode_codepoint_iter::is_from_same_range(const unicode_codepoint_iter& rhs) const
{
	return range_start == rhs.range_start && range_end == rhs.range_end;
}

bool operator==(const unicode_codepoint_iter& lhs, const unicode_codepoint_iter& rhs)
{
	HCO_ASSERT_MSG(lhs.is_from_same_range(rhs), "Iterators must be from the same byte range!");
	return lhs.current == rhs.current;
}

bool operator!=(const unicode_codepoint_iter& lhs, const unicode_codepoint_iter& rhs)
{
	HCO_ASSERT_MSG(lhs.is_from_same_range(rhs), "Iterators must be from the same byte range!");
	return lhs.current != rhs.current;
}

unicode_codepoint_range::unicode_codepoint_range(const char* start, const char* end) : m_start(start), m_end(end)
{
	HCO_ASSERT_MSG(start != nullptr, "Start of the string must be a valid pointer!");
	if (m_end == nullptr && m_start != nullptr) {
		m_end = m_start + strlen(m_start);
	}
}

unicode_codepoint_iter unicode_codepoint_range::begin() const
{
	return unicode_codepoint_iter{m_start, m_end, m_start};
}

unicode_codepoint_iter unicode_codepoint_range::end() const
{
	return unicode_codepoint_iter{m_end, m_end, m_start};
}

void unicode_codepoint_iter_next(unicode_codepoint_iter& iter)
{
	if (!Unicode_text_mode) {
		++iter.current;
		return;
	}
	const char* start = iter.current;
	try {
		utf8::next(iter.current, iter.range_end);
	} catch (const utf8::exception& e) {
		iter.current = start;
		report_iterator_exception("incrementing text iterator", start, iter.range_end, e);
		if (iter.current < iter.range_end) {
			++iter.current;
		}
	}
}

void unicode_codepoint_iter_prev(unicode_codepoint_iter& iter)
{
	if (!Unicode_text_mode) {
		--iter.current;
		return;
	}
	const char* start = iter.current;
	try {
		utf8::prior(iter.current, iter.range_start);
	} catch (const utf8::exception& e) {
		iter.current = start;
		report_iterator_exception("decrementing text iterator", start, iter.range_end, e);
		if (iter.current > iter.range_start) {
			--iter.current;
		}
	}
}

void unicode_codepoint_iter_advance(unicode_codepoint_iter& iter, int n)
{
	for (; n > 0; --n) {
		unicode_codepoint_iter_next(iter);
	}
	for (; n < 0; ++n) {
		unicode_codepoint_iter_prev(iter);
	}
}

uint32_t unicode_codepoint_iter_get(const unicode_codepoint_iter& iter)
{
	if (!Unicode_text_mode) {
		return static_cast<unsigned char>(*iter.current);
	}
	try {
		const char* position = iter.current;
		return utf8::next(position, iter.range_end);
	} catch (const utf8::exception& e) {
		report_iterator_exception("decoding UTF-8 sequence", iter.current, iter.range_end, e);
		return UNICODE_REPLACEMENT_CHARACTER;
	}
}

size_t unicode_encoded_size(uint32_t codepoint)
{
	if (!Unicode_text_mode) {
		return 1;
	}
	if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
		const utf8::invalid_code_point e(codepoint);
		dialogs_report_error(LOCATION, "Exception while computing encoded size of Unicode code point %u: %s",
			codepoint, e.what());
		return 1;
	}
	if (codepoint < 0x80) {
		return 1;
	}
	if (codepoint < 0x800) {
		return 2;
	}
	if (codepoint < 0x10000) {
		return 3;
	}
	return 4;
}

size_t unicode_encode(uint32_t codepoint, char* out)
{
	if (!Unicode_text_mode) {
		out[0] = static_cast<char>(codepoint);
		return 1;
	}
	try {
		char* end = utf8::append(codepoint, out);
		return static_cast<size_t>(end - out);
	} catch (const utf8::exception& e) {
		dialogs_report_error(LOCATION, "Exception while encoding Unicode code point %u: %s", codepoint, e.what());
		return 0;
	}
}
