#pragma once
// The catalogue of command-line flags that the program describes to an external launcher, and the
// -get_flags step that writes it, as the binary file flags.lch or as JSON on standard output.
// Options without a help text of their own show the description their flag has here.

#include "globalincs/types.h"

#include <cstdint>

struct json_t;

// One catalogue record.
struct launcher_flag {
	const char* name;        // the flag as typed, at most 19 characters
	const char* description; // at most 39 characters; may be empty
	bool hco_only;           // the flag exists only in the open engine
	// Bits of the easy settings (1 << setting) that switch the flag on, and off, in the launcher.
	int32_t on_flags;
	int32_t off_flags;
	const char* type; // the launcher's heading, at most 15 characters
};

// The catalogue in its fixed order. It also names flags that the command line does not accept.
extern const launcher_flag Launcher_flags[];
extern const int Num_launcher_flags;

// The launcher's five easy settings, each at most 31 characters.
constexpr int NUM_EASY_FLAGS = 5;
extern const char* const Launcher_easy_flags[NUM_EASY_FLAGS];

// The description of the first entry whose name equals `name` exactly (case counts), else
// "UNKNOWN - FIXME!".
const char* launcher_flag_description(const char* name);

// The address of the flag's documentation on the project wiki.
ZRK_string launcher_flag_web_url(const launcher_flag& flag);

// ---------------------------------------------------------------------------------------------
// Output of -get_flags

// The form -get_flags asks for: 0 the binary file (no argument or "binary"), 1 JSON json_v1, 2 JSON
// json_v2. Any other argument prints "OUTPUT TYPE NOT SUPPORTED!" and gives json_v1. Only valid
// while -get_flags is found.
int get_flags_output_type();

// Writes flags.lch into the working directory (replacing it); an error box when it cannot be
// created. True when the file was written.
bool cmdline_write_flag_list();

// The JSON forms, owned by the caller: json_v2 holds the version, the easy settings, the flags and
// the preferences folder; json_v1 adds the build capabilities, voices, displays, OpenAL devices and
// joysticks.
json_t* cmdline_write_flags_json_v1();
json_t* cmdline_write_flags_json_v2();
void flags_json_add_version(json_t* root);
void flags_json_add_easy_flags(json_t* root);
void flags_json_add_flags(json_t* root);

// The whole -get_flags step: chooses the form, then writes the file or prints the JSON.
void cmdline_write_flags_output();
