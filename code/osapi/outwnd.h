#pragma once
// The debug log: a text file (or standard output) of categorised progress and diagnostic lines.
// A category filter in debug_filter.cfg decides which categories reach the file; every category
// met is added to that file, switched off, so that the user can switch it on later.

#include "globalincs/types.h"

void outwnd_open_log();
void outwnd_close_log();
bool outwnd_is_open();
// The log's path in engine form, or "<stdout>".
const ZRK_string& outwnd_log_name();

void outwnd_load_filter();
void outwnd_save_filter();

// Writes the text unchanged under the category, subject to the filter.
void outwnd_write(const char* category, const char* text);
// Formats and writes under "General"; a null format writes nothing.
void outwnd_log(const char* format, ...) HCO_PRINTF_FORMAT(1, 2);
// Formats and writes under the category; a null category or format writes nothing.
void outwnd_log_category(const char* category, const char* format, ...) HCO_PRINTF_FORMAT(2, 3);

// Forgets the categories and the filter state, as at program start (the log must be closed).
void outwnd_reset();
