#pragma once
// The stand-alone server's window. So far its log list: the multiplayer log's lines, oldest first,
// kept as a plain list model (the window itself is a Windows dialog that this platform lacks).

#include "globalincs/types.h"

// The log list box: its lines and its horizontal scroll extent in pixels.
struct standalone_log_list {
	ZRK_deque<ZRK_string> entries;
	int horizontal_extent = 0;
};

// The list at most keeps this many lines: adding the 100th drops the oldest.
constexpr int STANDALONE_MULTILOG_MAX_ENTRIES = 100;
// The extent grows by this much per character of the longest text seen.
constexpr int STANDALONE_MULTILOG_CHAR_WIDTH = 6;

// The window's log list; null while the window does not exist.
extern standalone_log_list* Standalone_multilog;

// Creates the (empty) list as the window opens, and drops it as the window closes.
void standalone_multilog_create();
void standalone_multilog_destroy();

// Adds every newline-ended line of the text as one entry; text after the last newline is dropped.
// Nothing happens for a null or empty text or while the list does not exist.
void standalone_multilog_add_line(const char* text);
