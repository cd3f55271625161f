#pragma once
// The table parser and its text helpers.

#include "globalincs/types.h"

#include <cstdarg>

// printf-style formatting into a growable string, without length limit: the text is measured,
// the string resized to it, then filled. Returns the length, or -1 (string unchanged) when the
// format cannot be applied.
int vsprintf(ZRK_string& dest, const char* format, va_list args) HCO_PRINTF_FORMAT(2, 0);
int sprintf(ZRK_string& dest, const char* format, ...) HCO_PRINTF_FORMAT(2, 3);

// The cursor every reader starts at and moves.
extern char* Mp;

// Moves to the next "\n" (or a character of more_terminators, fewer than 125), or the end.
void advance_to_eoln(const char* more_terminators = nullptr);
