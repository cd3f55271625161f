#pragma once
// Helpers shared by the files of the scripting module; nothing outside it includes this.

#include "globalincs/types.h"

// The whole content of a file of the path type; false when it cannot be opened.
bool script_read_file(const char* filename, int path_type, ZRK_string& text);
