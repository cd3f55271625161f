#pragma once
// Helpers shared by the reference writers; nothing outside the scripting module includes this.

#include "globalincs/types.h"

// Replaces the file with the text through a temporary file in the same folder, so that a failed
// write leaves the old file (or none) rather than a partial one. False when it could not be written.
bool doc_write_file(const char* filename, const ZRK_string& text);
