#pragma once
// The game settings table: engine-wide switches and values a mod sets in game_settings.tbl.

// "$Enable in-game options:"; cleared when a command-line option overrides a user option.
extern bool In_game_options_enabled;

// "$Unicode mode:": all engine text is UTF-8 (else single-byte). Off until the table is read.
extern bool Unicode_text_mode;

// "$Don't initalize built-in languages by default:": only the tabled languages are offered.
extern bool Dont_init_builtin_languages;
