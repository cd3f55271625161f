#pragma once
// The catalogue of command-line flags that the program describes to an external launcher. Options
// without a help text of their own show the description their flag has here.

// One catalogue entry: the flag as typed and the launcher's description of it (may be empty).
struct launcher_flag_text {
	const char* name;
	const char* description;
};

// The catalogue in its fixed order. It also names flags that the command line does not accept.
extern const launcher_flag_text Launcher_flags[];
extern const int Num_launcher_flags;

// The description of the first entry whose name equals `name` exactly (case counts), else
// "UNKNOWN - FIXME!".
const char* launcher_flag_description(const char* name);
