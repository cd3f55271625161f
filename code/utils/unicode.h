#pragma once
// Text in the engine's current encoding: single-byte ISO-8859-1 or UTF-8, chosen once by the game
// settings' Unicode text mode. Conversion between the two, stepping through a text by code point,
// and the encoded size of a code point.

#include "globalincs/types.h"

#include <cstdint>

// 0 stands for "not given" where the argument is optional (the current mode's encoding).
enum class Encoding : int32_t { UTF8 = 1, ISO_8859_1 = 2 };

// The encoding of the current text mode.
Encoding unicode_current_encoding();

// The character-set name used for conversion ("UTF-8", "ISO-8859-1"); any other value is a fatal
// error and gives the empty text.
const char* unicode_encoding_name(Encoding encoding);

// Converts a zero-terminated text. `to` 0 means the current mode's encoding. Text in the same
// encoding, and plain ASCII text, is copied unchanged. Returns false (result untouched) when the
// text cannot be converted.
bool unicode_convert_encoding(ZRK_string& result, const char* text, Encoding from, Encoding to = Encoding());

// A position in a byte text. In Unicode text mode one step is one UTF-8 sequence, otherwise one
// byte. Decoding errors are warnings and the iterator then moves by one byte, so a text in the
// wrong encoding never stops the program.
struct unicode_codepoint_iter {
	const char* current = nullptr;
	const char* range_end = nullptr;
	const char* range_start = nullptr;

	bool is_from_same_range(const unicode_codepoint_iter& rhs) const;
};

bool operator==(const unicode_codepoint_iter& lhs, const unicode_codepoint_iter& rhs);
bool operator!=(const unicode_codepoint_iter& lhs, const unicode_codepoint_iter& rhs);

// A view of a zero-terminated (end null) or counted text; owns nothing.
class unicode_codepoint_range {
  public:
	explicit unicode_codepoint_range(const char* start, const char* end = nullptr);

	unicode_codepoint_iter begin() const;
	unicode_codepoint_iter end() const;

  private:
	const char* m_start;
	const char* m_end;
};

void unicode_codepoint_iter_next(unicode_codepoint_iter& iter);
void unicode_codepoint_iter_prev(unicode_codepoint_iter& iter);
// n forward steps for n > 0, backward steps for n < 0.
void unicode_codepoint_iter_advance(unicode_codepoint_iter& iter, int n);
// The code point at the iterator; U+FFFD (with a warning) where the text cannot be decoded.
uint32_t unicode_codepoint_iter_get(const unicode_codepoint_iter& iter);

constexpr uint32_t UNICODE_REPLACEMENT_CHARACTER = 0xFFFD;

// Bytes the code point takes in the current mode (always 1 outside Unicode text mode).
size_t unicode_encoded_size(uint32_t codepoint);

// Writes the code point's bytes in the current mode (at most 4) and returns their number. A code
// point outside Unicode is a fatal error and writes nothing.
size_t unicode_encode(uint32_t codepoint, char* out);
