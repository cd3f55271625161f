#include "parse/parselo.h"

#include "def_files/def_files.h"
#include "globalincs/memory.h"
#include "globalincs/systemvars.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "parse/parselo_internal.h"
#include "utils/encoding.h"
#include "utils/unicode.h"

#include <utf8cpp/utf8.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

char* Parse_text = nullptr;
char* Parse_raw_text = nullptr;
size_t Parse_text_capacity = 0;
char* Mp = nullptr;
char Parse_file_name[PARSE_FILENAME_LENGTH] = "";
int Parse_warning_count = 0;
int Parse_error_count = 0;
const char* Last_token_found = nullptr;
char* Parse_text_start = nullptr;

bool Parsing_modular_table = false;

ZRK_map<ZRK_string, ZRK_string> Retail_table_digests;

// Only the repair whose exact line is known is listed; the other faulty lines of the retail
// translation tables are not carried by this project.
ZRK_vector<table_line_repair> Table_line_repairs = {
	// An id that appears twice in the French table; the second one becomes the missing 1336.
	{"1337, \"(fr)Loading\"\n", {{3, 3, '6'}}},
};

namespace {

struct Bookmark {
	ZRK_string filename;
	char* cursor;
	int warning_count;
	int error_count;
	char* text_start;
};

ZRK_vector<Bookmark> Bookmarks;
bool Parse_buffers_release_registered = false;
// How many leading bytes of each engine buffer were handed out (and so may have been written) since
// the buffers were last cleared; the rest is zero.
size_t Parse_buffers_handed_out = 0;
// While a file is read into the engine buffers without clearing them first: how many leading bytes
// may still hold an earlier text. Whatever the new text does not overwrite is cleared once it is in
// place, so the buffers end as if cleared first.
size_t Parse_stale_bytes = 0;

void release_parse_buffers()
{
	HCO_ASSERT(Bookmarks.empty());
	free(Parse_text);
	free(Parse_raw_text);
	Parse_text = nullptr;
	Parse_raw_text = nullptr;
	Parse_text_capacity = 0;
	Parse_buffers_handed_out = 0;
	Mp = nullptr;
	Parse_text_start = nullptr;
	Parse_file_name[0] = '\0';
}

char* allocate_parse_buffer(size_t size)
{
	auto* buffer = static_cast<char*>(malloc(size));
	if (buffer == nullptr) {
		dialogs_report_error(LOCATION, "Unable to allocate enough memory for Parse_text!  Aborting...\n");
	}
	return buffer;
}

void note_parse_buffers_written(size_t bytes)
{
	Parse_buffers_handed_out = std::max(Parse_buffers_handed_out, bytes);
}

// Grows both engine buffers to `size` bytes, keeping the raw text; used when the processed text
// needs more room than the raw text it comes from.
void grow_parse_buffers_keeping_raw(size_t size)
{
	char* raw = allocate_parse_buffer(size);
	char* text = allocate_parse_buffer(size);
	if (raw == nullptr || text == nullptr) {
		free(raw);
		free(text);
		return;
	}
	memset(raw, 0, size);
	memset(text, 0, size);
	memcpy(raw, Parse_raw_text, Parse_text_capacity);
	free(Parse_raw_text);
	free(Parse_text);
	Parse_raw_text = raw;
	Parse_text = text;
	Parse_text_capacity = size;
	Parse_buffers_handed_out = size;
	Parse_stale_bytes = 0;
}

// reserve_parse_buffers for a file about to be read into both buffers: room is made the same way,
// but buffers that already have room are not cleared (see Parse_stale_bytes).
void reserve_parse_buffers_for_reading(size_t size)
{
	if (size + 1 <= Parse_text_capacity) {
		Parse_stale_bytes = std::min(std::max(Parse_buffers_handed_out, size + 1), Parse_text_capacity);
		Parse_buffers_handed_out = size + 1;
		return;
	}
	reserve_parse_buffers(size);
}

// Clears the bytes of an engine buffer from `from` up to the stale mark.
void clear_stale_bytes(char* buffer, size_t from)
{
	if (Parse_stale_bytes > from) {
		memset(buffer + from, 0, Parse_stale_bytes - from);
	}
}

// ---- processed text ----

enum class LineEnd { None, CRLF, LF, CR };

// The block-comment and quote state, carried from line to line.
struct CommentState {
	bool in_quote = false;
	bool slash_block = false;
	bool bang_block = false;
};

// Windows-1252 characters that also exist in code page 437, which the game's bitmap fonts use:
// each entry is the cp437 byte for a Windows-1252 byte, 0 where there is none.
struct Cp437Table {
	ubyte map[256] = {};
	Cp437Table()
	{
		const ubyte pairs[][2] = {
			{0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85}, {0xE5, 0x86},
			{0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B}, {0xEE, 0x8C}, {0xEC, 0x8D},
			{0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91}, {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94},
			{0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97}, {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xA2, 0x9B},
			{0xA3, 0x9C}, {0xA5, 0x9D}, {0x83, 0x9F}, {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3},
			{0xF1, 0xA4}, {0xD1, 0xA5}, {0xAA, 0xA6}, {0xBA, 0xA7}, {0xBF, 0xA8}, {0xAC, 0xAA}, {0xBD, 0xAB},
			{0xBC, 0xAC}, {0xA1, 0xAD}, {0xAB, 0xAE}, {0xBB, 0xAF}, {0xDF, 0xE1}, {0xB5, 0xE6}, {0xB1, 0xF1},
			{0xF7, 0xF6}, {0xB0, 0xF8}, {0xB7, 0xFA}, {0xB2, 0xFD}, {0xA0, 0xFF},
		};
		for (const auto& pair : pairs) {
			map[pair[0]] = pair[1];
		}
	}
};

const Cp437Table& cp437_table()
{
	static const Cp437Table table;
	return table;
}

// The processed text being written, never past its capacity (the terminator always fits).
struct TextWriter {
	char* out;
	char* limit;
	// How many 'ß' may still become "ss" without crowding out the rest of the text.
	size_t expansions;

	size_t room() const { return static_cast<size_t>(limit - out); }
	void put(char c)
	{
		if (out < limit) {
			*out++ = c;
		}
	}
};

// Removes comments from the line in place; returns its new length. Version comments keep or drop
// the rest of the line by the engine's version.
size_t strip_comments(char* line, CommentState& state)
{
	char* scan = line;
	char* out = line;
	while (*scan != '\0' && *scan != '\n') {
		if (!state.in_quote) {
			if (scan[0] == '/' && scan[1] == '*') {
				if (!state.bang_block) {
					state.slash_block = true;
				}
			} else if (scan[0] == '!' && scan[1] == '*') {
				if (!state.slash_block) {
					state.bang_block = true;
				}
			} else if (scan[0] == '*' && scan[1] == '/' && state.slash_block) {
				state.slash_block = false;
				scan += 2;
				continue;
			} else if (scan[0] == '*' && scan[1] == '!' && state.bang_block) {
				state.bang_block = false;
				scan += 2;
				continue;
			} else if (*scan == ';') {
				bool keep_rest = true;
				size_t length = 0;
				if (match_version_comment(scan, keep_rest, length)) {
					if (!keep_rest) {
						break;
					}
					scan += length;
					continue;
				}
				break;
			}
		}

		if (*scan == '"') {
			state.in_quote = !state.in_quote;
		}
		if (!state.slash_block && !state.bang_block) {
			*out++ = *scan;
		}
		++scan;
	}

	// Every line of the file keeps its line end; a piece without one stays without, unless
	// something was taken out of it.
	if (out != scan || *scan != '\0') {
		*out++ = '\n';
	}
	*out = '\0';
	return static_cast<size_t>(out - line);
}

void append_line(TextWriter& writer, const char* line, size_t length)
{
	if (Unicode_text_mode || Mivrel_running) {
		const size_t count = std::min(length, writer.room());
		memcpy(writer.out, line, count);
		writer.out += count;
		return;
	}

	// The game's bitmap fonts use code page 437 and have no 'ß'.
	const Cp437Table& table = cp437_table();
	for (size_t i = 0; i < length; ++i) {
		const auto byte = static_cast<ubyte>(line[i]);
		if (byte == 0xDF && writer.expansions > 0) {
			--writer.expansions;
			writer.put('s');
			writer.put('s');
		} else if (byte == 0xDF || (!Lcl_is_polish && table.map[byte] != 0)) {
			// Without room for "ss" (a caller's buffer) the 'ß' of code page 437 stands in.
			writer.put(static_cast<char>(table.map[byte]));
		} else {
			writer.put(static_cast<char>(byte));
		}
	}
}

// Classes of raw-text bytes for the one pass over the text: what ends a piece of a line, and what
// may start or end a comment or a quote.
enum : ubyte { BYTE_PLAIN = 0, BYTE_PIECE_END = 1, BYTE_COMMENT_MARK = 2, BYTE_PIECE_END_OR_MARK = 3 };

struct ByteClasses {
	ubyte of[256] = {};
	constexpr ByteClasses()
	{
		of[static_cast<ubyte>('\r')] = BYTE_PIECE_END;
		of[static_cast<ubyte>('\n')] = BYTE_PIECE_END;
		of[0xFF] = BYTE_PIECE_END;
		of[0x00] = BYTE_PIECE_END;
		for (const char c : {'/', '!', '*', ';', '"'}) {
			of[static_cast<ubyte>(c)] = BYTE_COMMENT_MARK;
		}
	}
};

constexpr ByteClasses BYTE_CLASSES;

// The offset of the first byte of the class in [text, text + length), or length. The text may be
// read up to text + readable (at least length): sixteen bytes at a time where the processor has
// SSE2 (every x86-64 one does), since table text is long runs of plain bytes.
template <ubyte CLASS>
size_t find_byte_of_class(const char* text, size_t length, size_t readable)
{
	size_t i = 0;
#ifdef __SSE2__
	constexpr bool ENDS = (CLASS & BYTE_PIECE_END) != 0;
	constexpr bool MARKS = (CLASS & BYTE_COMMENT_MARK) != 0;
	const __m128i cr = _mm_set1_epi8('\r');
	const __m128i lf = _mm_set1_epi8('\n');
	const __m128i ff = _mm_set1_epi8('\xFF');
	const __m128i nul = _mm_setzero_si128();
	const __m128i slash = _mm_set1_epi8('/');
	const __m128i bang = _mm_set1_epi8('!');
	const __m128i star = _mm_set1_epi8('*');
	const __m128i semicolon = _mm_set1_epi8(';');
	const __m128i quote = _mm_set1_epi8('"');
	for (; i < length && i + 16 <= readable; i += 16) {
		const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
		__m128i hits = _mm_setzero_si128();
		if (ENDS) {
			hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
			hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, ff), _mm_cmpeq_epi8(bytes, nul)));
		}
		if (MARKS) {
			hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, slash), _mm_cmpeq_epi8(bytes, bang)));
			hits = _mm_or_si128(hits, _mm_or_si128(_mm_cmpeq_epi8(bytes, star), _mm_cmpeq_epi8(bytes, semicolon)));
			hits = _mm_or_si128(hits, _mm_cmpeq_epi8(bytes, quote));
		}
		const int mask = _mm_movemask_epi8(hits);
		if (mask != 0) {
			return std::min(length, i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask))));
		}
	}
#else
	(void)readable;
#endif
	const ubyte* classes = BYTE_CLASSES.of;
	while (i < length && (classes[static_cast<ubyte>(text[i])] & CLASS) == 0) {
		++i;
	}
	return std::min(i, length);
}

// The version-comment prefix; only these exact bytes can start one.
constexpr char VERSION_COMMENT_PREFIX[] = ";;HCO ";
constexpr size_t VERSION_COMMENT_PREFIX_LENGTH = sizeof(VERSION_COMMENT_PREFIX) - 1;

// Strips the comments of one piece of a line straight from the raw text into the processed text,
// exactly as strip_comments does on the piece copied into a line buffer: the piece is
// [piece, piece_end), followed in that buffer by "\n" when it ended at a line end; the raw text
// may be read up to text_end.
void strip_piece(const char* piece, const char* piece_end, const char* text_end, bool line_end, CommentState& state,
	TextWriter& writer)
{
	const char* scan = piece;
	// The start of the characters being kept, or null inside a block comment.
	const char* run = (state.slash_block || state.bang_block) ? nullptr : piece;
	bool removed = run == nullptr && piece != piece_end;
	bool cut_by_comment = false;
	auto flush = [&](const char* upto) {
		if (run != nullptr && upto > run) {
			append_line(writer, run, static_cast<size_t>(upto - run));
		}
	};

	while (scan < piece_end) {
		scan += find_byte_of_class<BYTE_COMMENT_MARK>(
			scan, static_cast<size_t>(piece_end - scan), static_cast<size_t>(text_end - scan));
		if (scan == piece_end) {
			break;
		}
		const char c = *scan;
		// The line buffer holds "\n" or the terminator after the piece: never a comment mark.
		const char next = scan + 1 < piece_end ? scan[1] : '\0';
		if (!state.in_quote) {
			if (c == '/' && next == '*') {
				if (!state.bang_block) {
					state.slash_block = true;
				}
			} else if (c == '!' && next == '*') {
				if (!state.slash_block) {
					state.bang_block = true;
				}
			} else if (c == '*' && next == '/' && state.slash_block) {
				state.slash_block = false;
				scan += 2;
				removed = true;
				if (!state.bang_block) {
					run = scan;
				}
				continue;
			} else if (c == '*' && next == '!' && state.bang_block) {
				state.bang_block = false;
				scan += 2;
				removed = true;
				if (!state.slash_block) {
					run = scan;
				}
				continue;
			} else if (c == ';') {
				bool keep_rest = true;
				size_t length = 0;
				if (static_cast<size_t>(piece_end - scan) >= VERSION_COMMENT_PREFIX_LENGTH &&
					memcmp(scan, VERSION_COMMENT_PREFIX, VERSION_COMMENT_PREFIX_LENGTH) == 0) {
					// The rule reads the rest of the line buffer; it gets the same text.
					char rest[PARSE_BUF_SIZE + 1];
					const auto count = static_cast<size_t>(piece_end - scan);
					memcpy(rest, scan, count);
					size_t rest_length = count;
					if (line_end) {
						rest[rest_length++] = '\n';
					}
					rest[rest_length] = '\0';
					if (match_version_comment(rest, keep_rest, length) && keep_rest) {
						flush(scan);
						scan += length;
						removed = true;
						if (run != nullptr) {
							run = scan;
						}
						continue;
					}
				}
				cut_by_comment = true;
				break;
			}
		}

		if (c == '"') {
			state.in_quote = !state.in_quote;
		}
		const bool in_block = state.slash_block || state.bang_block;
		if (in_block && run != nullptr) {
			flush(scan);
			run = nullptr;
		} else if (!in_block && run == nullptr) {
			run = scan;
		}
		if (in_block) {
			removed = true;
		}
		++scan;
	}
	flush(scan);
	if (run == nullptr && scan < piece_end) {
		removed = true;
	}

	// Every line of the file keeps its line end; a piece without one stays without, unless
	// something was taken out of it.
	if (removed || cut_by_comment || line_end) {
		writer.put('\n');
	}
}

struct PreparedRepair {
	ZRK_string line;
	const table_line_repair* repair;
};

ZRK_vector<PreparedRepair> prepare_repairs()
{
	ZRK_vector<PreparedRepair> prepared;
	for (const auto& repair : Table_line_repairs) {
		ZRK_string line = repair.line;
		if (Unicode_text_mode && !unicode_convert_encoding(line, repair.line.c_str(), Encoding::ISO_8859_1, Encoding::UTF8)) {
			line.clear();
		}
		prepared.push_back({line, &repair});
	}
	return prepared;
}

// Applies the repair of a known faulty line; returns the line's new length.
size_t repair_line(char* line, size_t length, const ZRK_vector<PreparedRepair>& repairs)
{
	for (const auto& prepared : repairs) {
		if (prepared.line.empty() || prepared.line.size() != length ||
			memcmp(prepared.line.data(), line, length) != 0) {
			continue;
		}
		// From the last offset back, so that a deletion does not move the edits before it.
		ZRK_vector<table_line_edit> edits = prepared.repair->edits;
		const auto offset_of = [](const table_line_edit& e) { return Unicode_text_mode ? e.offset_utf8 : e.offset; };
		std::sort(edits.begin(), edits.end(),
			[&](const table_line_edit& a, const table_line_edit& b) { return offset_of(a) > offset_of(b); });
		for (const auto& edit : edits) {
			const size_t offset = offset_of(edit);
			if (offset >= length) {
				continue;
			}
			if (edit.replacement == '\0') {
				memmove(line + offset, line + offset + 1, length - offset);
				--length;
			} else {
				line[offset] = edit.replacement;
			}
		}
		break;
	}
	return length;
}

// Reads one number of a version comment: white space, an optional sign, then decimal, hexadecimal
// after "0x" or octal after a leading 0.
bool read_version_number(const char*& text, int& value)
{
	char* end = nullptr;
	errno = 0;
	const long number = strtol(text, &end, 0);
	if (end == text) {
		return false;
	}
	if (number > INT_MAX) {
		value = INT_MAX;
	} else if (number < INT_MIN) {
		value = INT_MIN;
	} else {
		value = static_cast<int>(number);
	}
	text = end;
	return true;
}

} // namespace

bool match_version_comment(const char* text, bool& keep_rest_of_line, size_t& length)
{
	static const char PREFIX[] = ";;HCO ";
	constexpr size_t PREFIX_LENGTH = sizeof(PREFIX) - 1;
	if (strncasecmp(text, PREFIX, PREFIX_LENGTH) != 0) {
		return false;
	}

	// The letters must be upper case; up to four numbers joined by points.
	if (strncmp(text, PREFIX, PREFIX_LENGTH) != 0) {
		return false;
	}
	int parts[4] = {0, 0, 0, 0};
	int count = 0;
	const char* position = text + PREFIX_LENGTH;
	while (count < 4) {
		if (count > 0) {
			if (*position != '.') {
				break;
			}
			const char* after_point = position + 1;
			int value = 0;
			if (!read_version_number(after_point, value)) {
				break;
			}
			parts[count++] = value;
			position = after_point;
		} else {
			if (!read_version_number(position, parts[0])) {
				break;
			}
			count = 1;
		}
	}
	if (count == 0) {
		return false;
	}

	const char* close = strchr(text + PREFIX_LENGTH, ';');
	if (close == nullptr || close[1] != ';') {
		return false;
	}
	length = static_cast<size_t>(close + 2 - text);

	const game_version engine = version_current();
	const int engine_parts[4] = {engine.major, engine.minor, engine.build, engine.revision};
	keep_rest_of_line = true;
	for (int i = 0; i < count; ++i) {
		if (parts[i] != engine_parts[i]) {
			keep_rest_of_line = parts[i] < engine_parts[i];
			break;
		}
	}
	return true;
}

void reserve_parse_buffers(size_t size)
{
	HCO_ASSERT(size > 0);
	if (size + 1 <= Parse_text_capacity) {
		// Past what was handed out since the last clearing the buffers still hold zeros: a small
		// table after a large one clears only what it may have written.
		const size_t dirty = std::min(std::max(Parse_buffers_handed_out, size + 1), Parse_text_capacity);
		memset(Parse_text, 0, dirty);
		memset(Parse_raw_text, 0, dirty);
		Parse_buffers_handed_out = size + 1;
		Parse_stale_bytes = 0;
		return;
	}

	if (!Parse_buffers_release_registered) {
		std::atexit(release_parse_buffers);
		Parse_buffers_release_registered = true;
	}
	free(Parse_text);
	free(Parse_raw_text);
	Parse_text = nullptr;
	Parse_raw_text = nullptr;
	Parse_text_capacity = 0;

	Parse_text = allocate_parse_buffer(size + 1);
	Parse_raw_text = allocate_parse_buffer(size + 1);
	if (Parse_text == nullptr || Parse_raw_text == nullptr) {
		free(Parse_text);
		free(Parse_raw_text);
		Parse_text = nullptr;
		Parse_raw_text = nullptr;
		return;
	}
	memset(Parse_text, 0, size + 1);
	memset(Parse_raw_text, 0, size + 1);
	Parse_text_capacity = size + 1;
	Parse_buffers_handed_out = size + 1;
	Parse_stale_bytes = 0;
}

void build_processed_text(char* processed_text, const char* raw_text)
{
	if (processed_text == nullptr) {
		processed_text = Parse_text;
	}
	if (raw_text == nullptr) {
		raw_text = Parse_raw_text;
	}
	HCO_ASSERT(processed_text != NULL);
	HCO_ASSERT(raw_text != NULL);
	if (processed_text == nullptr || raw_text == nullptr) {
		return;
	}

	size_t remaining = strlen(raw_text);

	// The processed text is never longer than the raw text, except in the game without Unicode
	// text mode, where each 'ß' becomes "ss": the engine buffers grow for that. A caller's buffer
	// holds the raw text's length and its terminator.
	const bool game_conversion = !Unicode_text_mode && !Mivrel_running;
	size_t capacity = remaining + 1;
	size_t expansions = 0;
	if (processed_text == Parse_text) {
		const size_t growth =
			game_conversion ? static_cast<size_t>(std::count(raw_text, raw_text + remaining, '\xDF')) : 0;
		if (remaining + growth + 1 > Parse_text_capacity) {
			const bool raw_is_engine = raw_text == Parse_raw_text;
			grow_parse_buffers_keeping_raw(remaining + growth + 1);
			processed_text = Parse_text;
			if (raw_is_engine) {
				raw_text = Parse_raw_text;
			}
		}
		capacity = Parse_text_capacity;
		expansions = capacity > remaining + 1 ? capacity - 1 - remaining : 0;
	}
	TextWriter writer{processed_text, processed_text + capacity - 1, expansions};

	const ZRK_vector<PreparedRepair> repairs = prepare_repairs();
	const char* source = raw_text;
	int line_number = 1;
	LineEnd file_line_end = LineEnd::None;
	bool line_end_warned = false;
	CommentState comments;

	// One pass: each piece of a line (at most the line buffer's worth, ended by a line end or a
	// 0xFF byte) is found and stripped straight into the processed text. Pieces without comment
	// marks outside block comments are kept as they are, and runs of such lines ending in "\n" are
	// appended in one go. Only a piece that may be a known faulty line is copied out to be repaired.
	const char* verbatim = nullptr;
	auto append_verbatim = [&](const char* upto) {
		if (verbatim != nullptr) {
			append_line(writer, verbatim, static_cast<size_t>(upto - verbatim));
			verbatim = nullptr;
		}
	};

	while (remaining > 0) {
		const size_t window = std::min(remaining, static_cast<size_t>(PARSE_BUF_SIZE - 1));
		size_t length = 0;
		bool plain = false;
		if (!comments.slash_block && !comments.bang_block) {
			length = find_byte_of_class<BYTE_PIECE_END_OR_MARK>(source, window, remaining);
			plain = length == window || BYTE_CLASSES.of[static_cast<ubyte>(source[length])] == BYTE_PIECE_END;
		}
		if (!plain) {
			length += find_byte_of_class<BYTE_PIECE_END>(source + length, window - length, remaining - length);
		}

		size_t consumed = length;
		bool line_end = false;
		LineEnd style = LineEnd::None;
		if (length < window) {
			const auto c = static_cast<ubyte>(source[length]);
			if (c == 0x00 || c == 0xFF) {
				++consumed;
			} else {
				if (c == '\r' && length + 1 < remaining && source[length + 1] == '\n') {
					style = LineEnd::CRLF;
					consumed += 2;
				} else {
					style = c == '\r' ? LineEnd::CR : LineEnd::LF;
					++consumed;
				}
				line_end = true;
				if (file_line_end == LineEnd::None) {
					file_line_end = style;
				} else if (style != file_line_end && !line_end_warned) {
					line_end_warned = true;
					dialogs_report_warning(LOCATION,
						"In %s, an inconsistent line ending was detected on line %d.  Please check the file for line "
						"ending errors.",
						Parse_file_name, line_number);
				}
			}
		}

		const size_t stored = length + (line_end ? 1 : 0);
		const bool may_need_repair = std::any_of(repairs.begin(), repairs.end(),
			[&](const PreparedRepair& prepared) { return prepared.line.size() == stored; });
		if (may_need_repair) {
			append_verbatim(source);
			char line[PARSE_BUF_SIZE];
			memcpy(line, source, length);
			if (line_end) {
				line[length] = '\n';
			}
			line[stored] = '\0';
			const size_t repaired = repair_line(line, stored, repairs);
			line[repaired] = '\0';
			const size_t kept = strip_comments(line, comments);
			append_line(writer, line, kept);
		} else if (plain) {
			if (verbatim == nullptr) {
				verbatim = source;
			}
			// A "\n" line end stays in the run; any other line end becomes "\n", and a 0xFF is dropped.
			if (style != LineEnd::LF) {
				append_verbatim(source + length);
				if (line_end) {
					writer.put('\n');
				}
			}
		} else {
			append_verbatim(source);
			strip_piece(source, source + length, source + remaining, line_end, comments, writer);
		}

		source += consumed;
		remaining -= consumed;
		++line_number;
	}
	append_verbatim(source);

	*writer.out = '\0';
	if (processed_text == Parse_text) {
		const auto written = static_cast<size_t>(writer.out - Parse_text) + 1;
		note_parse_buffers_written(written);
		clear_stale_bytes(Parse_text, written);
		Parse_stale_bytes = 0;
	}
}

namespace {

// load_table_bytes; with processed_follows, the caller builds the engine's processed text next,
// which clears what the old text left in that buffer.
void load_table_bytes_into(const char* filename, int path_type, char* raw_text, bool processed_follows)
{
	CFILE* file = cfopen(LOCATION, filename, "rb", path_type, false, CF_LOCATION_ANY);
	if (file == nullptr) {
		outwnd_log_category("Error", "Wokka!  Error opening file (%s)!\n", filename);
		throw parse::FileOpenException("Failed to open file");
	}
	// Closed on every way out, the throwing ones included.
	struct FileCloser {
		CFILE* file;
		~FileCloser() { cfclose(file); }
	} closer{file};

	const int file_length = cfilelength(file);
	if (file_length <= 0) {
		outwnd_log_category("Error", "Oh noes!!  File is empty! (%s)!\n", filename);
		throw parse::ParseException("File is empty");
	}

	const bool own_buffer = raw_text != nullptr;
	if (!own_buffer) {
		if (processed_follows) {
			reserve_parse_buffers_for_reading(static_cast<size_t>(file_length) + 1);
		} else {
			reserve_parse_buffers(static_cast<size_t>(file_length) + 1);
		}
		raw_text = Parse_raw_text;
		if (raw_text == nullptr) {
			return;
		}
	}
	// A caller's buffer holds the file's size and a terminator.
	int capacity = file_length;

	const int first_count = cfread(raw_text, 1, file_length < 10 ? file_length : 10, file);
	const bool scrambled = is_scrambled(raw_text, first_count > 0 ? static_cast<size_t>(first_count) : 0);
	if (scrambled && !own_buffer) {
		// Seven-bit text is longer than its scrambled form.
		const int bound = unscrambled_length_bound(file_length);
		if (static_cast<size_t>(bound) + 1 > Parse_text_capacity) {
			reserve_parse_buffers(static_cast<size_t>(bound) + 1);
			raw_text = Parse_raw_text;
			if (raw_text == nullptr) {
				return;
			}
		}
	}
	if (!own_buffer) {
		capacity = static_cast<int>(Parse_text_capacity) - 1;
	}

	cfseek(file, 0, 0);
	int length = check_encoding_and_skip_bom(file, filename);
	if (length < 0) {
		length = 0;
	}

	if (scrambled) {
		// The file system's start-up derives the key too; whichever comes first does it.
		scramble_key_init();
		auto* scrambled_text = static_cast<ubyte*>(malloc(static_cast<size_t>(length) + 1));
		HCO_ASSERT(scrambled_text);
		if (scrambled_text == nullptr) {
			raw_text[0] = '\0';
			return;
		}
		const int read = cfread(scrambled_text, 1, length, file);
		int plain_length = 0;
		unscramble(scrambled_text, read > 0 ? read : 0, raw_text, capacity, &plain_length);
		length = plain_length;
		free(scrambled_text);
	} else {
		const int read = cfread(raw_text, 1, length, file);
		length = read > 0 ? read : 0;
	}
	raw_text[length] = '\0';
	if (!own_buffer) {
		clear_stale_bytes(raw_text, static_cast<size_t>(length) + 1);
	}

	parse_check_raw_text_encoding(filename, raw_text, static_cast<size_t>(length), own_buffer);
}

} // namespace

void load_table_bytes(const char* filename, int path_type, char* raw_text)
{
	load_table_bytes_into(filename, path_type, raw_text, false);
}

void read_file_text(const char* filename, int path_type, char* processed_text, char* raw_text)
{
	HCO_ASSERT_MSG(filename, "Filename must not be null!");
	if (filename == nullptr) {
		throw parse::FileOpenException("Filename must not be null!");
	}
	bounded_strcpy(LOCATION, Parse_file_name, filename);

	if (!Bookmarks.empty() && (processed_text == nullptr || raw_text == nullptr)) {
		dialogs_report_error(LOCATION, "ERROR: Neither processed_text nor raw_text may be NULL when parsing is paused!!\n");
		// Reading into the engine buffers would pull the suspended text out from under its cursor.
		return;
	}

	load_table_bytes_into(filename, path_type, raw_text, processed_text == nullptr && raw_text == nullptr);
	build_processed_text(processed_text != nullptr ? processed_text : Parse_text,
		raw_text != nullptr ? raw_text : Parse_raw_text);
}

int parse_modular_table(const char* name_check, void (*parse_callback)(const char* filename), int path_type, int sort)
{
	HCO_ASSERT_MSG((name_check != nullptr) && (parse_callback != nullptr) && ((*name_check) == '*'),
		"parse_modular_table() called with invalid arguments; get a coder!\n");
	if (name_check == nullptr || parse_callback == nullptr || *name_check != '*') {
		return 0;
	}

	ZRK_vector<ZRK_string> names;
	cf_get_file_list(names, path_type, name_check, sort, nullptr, CF_LOCATION_ANY);

	struct FlagGuard {
		FlagGuard() { Parsing_modular_table = true; }
		~FlagGuard() { Parsing_modular_table = false; }
	} guard;

	const char* extension = strrchr(name_check, '.');
	for (ZRK_string name : names) {
		if (extension != nullptr) {
			name += extension;
		}
		outwnd_log("TBM  =>  Starting parse of '%s' ...\n", name.c_str());
		parse_callback(name.c_str());
	}
	return static_cast<int>(names.size());
}

void read_default_file_text(const default_file& file)
{
	if (!Bookmarks.empty()) {
		dialogs_report_error(LOCATION, "ERROR: Neither \"processed_text\" nor \"raw_text\" may be NULL when parsing is paused!!\n");
		return;
	}

	const ZRK_string name = ZRK_string("internal default file ") + (file.filename != nullptr ? file.filename : "");
	bounded_strcpy(LOCATION, Parse_file_name, name.c_str());

	const auto size = static_cast<size_t>(file.size);
	if (file.contents != Parse_raw_text || size + 1 > Parse_text_capacity) {
		reserve_parse_buffers(size + 1);
		if (Parse_raw_text == nullptr) {
			return;
		}
		if (size > 0) {
			memcpy(Parse_raw_text, file.contents, size);
		}
	}
	Parse_raw_text[size] = '\0';
	note_parse_buffers_written(size + 1);
	build_processed_text(Parse_text, Parse_raw_text);
}

void parse_check_raw_text_encoding(const char* filename, const char* raw_text, size_t length, bool own_buffer)
{
	if (!Unicode_text_mode) {
		return;
	}
	const char* invalid = utf8::find_invalid(raw_text, raw_text + length);
	if (invalid == raw_text + length) {
		return;
	}

	if (own_buffer || !guess_latin1_encoding(raw_text, length)) {
		dialogs_report_warning(LOCATION,
			"Found invalid UTF-8 encoding in file %s at position %td!\nThis may cause parsing errors and should be fixed!",
			filename, invalid - raw_text);
		return;
	}

	static const char* const CONVERSION_WARNING =
		"Found Latin-1 encoded file %s. This file will be automatically converted to UTF-8 but it may cause parsing "
		"issues with some files if they contained invalid data.\nTo silence this warning you must convert the files to "
		"UTF-8, e.g. by using a program like iconv.";
	ZRK_string lower_name = filename;
	string_tolower(lower_name);
	const auto digest = Retail_table_digests.find(lower_name);
	if (digest == Retail_table_digests.end()) {
		dialogs_report_warning(LOCATION, CONVERSION_WARNING, filename);
	} else {
		const ZRK_string found = text_md5_hex(raw_text, strlen(raw_text));
		if (found == digest->second) {
			outwnd_log("Found Latin-1 encoded retail file %s. The file will be automatically converted to UTF-8.\n",
				filename);
		} else {
			outwnd_log("Found Latin-1 encoded retail file %s with non-matching hash '%s'\n", filename, found.c_str());
			dialogs_report_warning(LOCATION, CONVERSION_WARNING, filename);
		}
	}

	ZRK_string converted;
	if (!unicode_convert_encoding(converted, raw_text, Encoding::ISO_8859_1, Encoding::UTF8)) {
		dialogs_report_warning(LOCATION, "File reencoding failed!\nYou will probably encounter encoding issues.");
		return;
	}
	if (converted.size() + 1 > Parse_text_capacity) {
		reserve_parse_buffers(converted.size());
		if (Parse_raw_text == nullptr) {
			return;
		}
	}
	memcpy(Parse_raw_text, converted.c_str(), converted.size() + 1);
	note_parse_buffers_written(converted.size() + 1);
}

void rewind_parse(char* processed_text)
{
	Mp = processed_text != nullptr ? processed_text : Parse_text;
	Parse_text_start = Mp;
	Parse_warning_count = 0;
	Parse_error_count = 0;
}

void log_parse_totals()
{
	outwnd_log_category("Parse", "\nParse complete.\n");
	outwnd_log_category("Parse", "%i errors.  %i warnings.\n", Parse_error_count, Parse_warning_count);
}

void save_parse_position()
{
	Bookmarks.push_back({Parse_file_name, Mp, Parse_warning_count, Parse_error_count, Parse_text_start});
}

void restore_parse_position()
{
	HCO_ASSERT(!Bookmarks.empty());
	if (Bookmarks.empty()) {
		return;
	}
	const Bookmark& top = Bookmarks.back();
	bounded_strcpy(LOCATION, Parse_file_name, top.filename.c_str());
	Mp = top.cursor;
	Parse_warning_count = top.warning_count;
	Parse_error_count = top.error_count;
	Parse_text_start = top.text_start;
	Bookmarks.pop_back();
}

int vsprintf(ZRK_string& dest, const char* format, va_list args)
{
	if (format == nullptr) {
		return -1;
	}

	va_list measure;
	va_copy(measure, args);
	const int length = std::vsnprintf(nullptr, 0, format, measure);
	va_end(measure);
	if (length < 0) {
		return -1;
	}

	dest.resize(static_cast<size_t>(length));
	// The string's own terminator slot takes the formatter's final zero.
	std::vsnprintf(&dest[0], static_cast<size_t>(length) + 1, format, args);
	return length;
}

int sprintf(ZRK_string& dest, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	const int result = vsprintf(dest, format, args);
	va_end(args);
	return result;
}
