#include "mod_table/mod_table.h"

bool In_game_options_enabled = true;
bool Unicode_text_mode = false;
bool Dont_init_builtin_languages = false;
