#pragma once
// Bounded copies into fixed character arrays, heap allocation that treats failure as fatal, and
// small string helpers. A copy that does not fit empties the destination and raises the fatal
// report at the caller's file and line, so an over-long name in a table is caught where it is copied.

#include "globalincs/types.h"

#include <cstddef>

// Result codes of the copies: the standard error numbers of the same names.
constexpr int HCO_EINVAL = 22;
constexpr int HCO_ERANGE = 34;

int safe_strcpy(const char* file, int line, char* dest, size_t size, const char* source);
int safe_strncpy(const char* file, int line, char* dest, size_t size, const char* source, size_t count);
int safe_strcat(const char* file, int line, char* dest, size_t size, const char* source);

// The copy used at nearly every call site: the size comes from the array.
template <size_t N>
inline int bounded_strcpy(const char* file, int line, char (&dest)[N], const char* source)
{
	return safe_strcpy(file, line, dest, N, source);
}

template <size_t N>
inline int bounded_strcat(const char* file, int line, char (&dest)[N], const char* source)
{
	return safe_strcat(file, line, dest, N, source);
}

// malloc and realloc; a null result is logged and reported as fatal. Memory is released with free.
void* mem_allocate_checked(size_t size);
void* mem_realloc_checked(void* pointer, size_t size);
// A new copy of the first n characters, always terminated (n + 1 bytes).
char* mem_strndup_checked(const char* text, size_t n);
// A new copy of the text; null for a null text.
char* mem_strdup_checked(const char* text);

// Whether a table or dialog value names something: not empty, and not "none" or "<none>" (any case).
bool string_is_set(const char* text);
inline bool string_is_set(const ZRK_string& text)
{
	return string_is_set(text.c_str());
}

// Whether the list holds the text, compared without regard to case.
bool text_list_contains(const ZRK_string& text, const ZRK_vector<ZRK_string>& list);

// The non-empty pieces between commas, in order, untrimmed.
ZRK_vector<ZRK_string> split_comma_list(const ZRK_string& text);

// A new array holding the text (released with delete[]); null for a null text, or for an empty
// one when null_when_empty is set.
char* new_text_copy(const char* text, bool null_when_empty);
