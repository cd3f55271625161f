#pragma once
// What the table reader checks before it reads a text file: byte-order marks, whether text that is
// not UTF-8 is Latin-1, digests that tell known files apart, and the scrambled form in which table
// files may be stored.

#include "globalincs/types.h"

#include <cstdint>

struct CFILE;

enum TextBom : int32_t {
	BOM_NONE = 0,
	BOM_UTF8 = 1,    // EF BB BF
	BOM_UTF16LE = 2, // FF FE
	BOM_UTF16BE = 3, // FE FF
	BOM_UTF32LE = 4, // FF FE 00 00
	BOM_UTF32BE = 5, // 00 00 FE FF
};

// The mark at the start of the bytes, or default_bom when there is none.
TextBom detect_bom(const void* bytes, size_t count, TextBom default_bom);
// Length of the mark at the start of the bytes (3, 2, 4), 0 when there is none.
size_t bom_length(const void* bytes, size_t count);

// The byte-order-mark check on the first bytes of a file (at most ten are looked at): a mark the
// current text mode cannot read is a fatal error naming the file. Returns the length of a readable
// mark that is to be skipped, 0 when there is none.
size_t check_encoding_bom_bytes(const void* first_bytes, size_t count, const char* filename);

// The same check on an open file: returns the number of bytes behind the mark and leaves the file
// positioned there.
int check_encoding_and_skip_bom(CFILE* file, const char* filename);

// Whether the bytes read as ISO-8859-1 text rather than anything else (a byte-class statistic).
bool guess_latin1_encoding(const char* bytes, size_t count);

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
ZRK_string text_md5_hex(const void* bytes, size_t count);

// The 32-bit FNV-1a hash.
uint32_t fnv1a_32(const void* bytes, size_t count);
uint32_t fnv1a_32_string(const ZRK_string& text);

// Scrambled table files, recognised by their first four bytes read as a little-endian number. The
// scrambling only keeps text from being plain to read; it protects nothing.
constexpr uint32_t SCRAMBLE_SIGNATURE_8BIT = 0xCACACACA;
constexpr uint32_t SCRAMBLE_SIGNATURE_7BIT = 0xDEADBEEF;
constexpr uint32_t SCRAMBLE_SIGNATURE_BLOCK = 0x5C331A55;

// The block kind mixes each 22-byte block (11 words) with a key word per position and with a
// running checksum of the scrambled bytes before it.
constexpr int SCRAMBLE_BLOCK_SIZE = 22;
constexpr int SCRAMBLE_KEY_WORDS = 11;
constexpr ushort SCRAMBLE_START_VALUE = 0x3A2D;

// Derives the usable key from its stored form; later calls do nothing.
void scramble_key_init();
// The key word in use for a word position of a block (after scramble_key_init).
ushort scramble_key_word(int index);

// Whether the first four bytes are one of the three signatures; the _old form knows only the
// 8-bit and 7-bit kinds.
bool is_scrambled(const void* first_bytes, size_t count);
bool is_scrambled_old(const void* first_bytes, size_t count);

// Writes the plain text of scrambled data (or a copy of unscrambled data) to out and its length to
// out_length. out must hold count bytes; the 7-bit kind packs eight characters into seven bytes, so
// its text can be longer than that and is cut at out_capacity (unscrambled_length_bound gives
// the room for all of it). The input is changed in place.
void unscramble(ubyte* scrambled, int count, char* out, int out_capacity, int* out_length);
int unscrambled_length_bound(int count);
// The block kind alone; other data is copied unchanged.
void unscramble_block(const ubyte* scrambled, int count, char* out, int* out_length);

// The running checksum over the bytes started from the given value, as a 24-bit number.
uint32_t scramble_checksum(ushort start, const ubyte* bytes, int count);
