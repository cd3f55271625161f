#pragma once
// Command-line settings: the values that the command-line options set for the rest of the engine.

// -noninteractive: no message box waits for a person (also set by -standalone outside the editor).
extern bool Cmdline_noninteractive;
// -luadev: script errors are only logged.
extern bool Cmdline_luadev;
// -extra_warn: the extra warnings are reported.
extern bool Cmdline_extra_warn;
// -window and -fullscreen_window.
extern bool Cmdline_window;
extern bool Cmdline_fullscreen_window;
// -vr: virtual-reality mode.
extern bool Cmdline_vr;
// -stdout_log: the debug log goes to standard output.
extern bool Cmdline_stdout_log;

// -mod: the mod folders, as consecutive zero-terminated names ended by an empty name; null when
// no mod was given.
extern const char* Cmdline_mod;
// -override_data: the _override folder becomes a root of the file system.
extern bool Cmdline_override_data;
// -portable_mode: user files live in the current folder.
extern bool Cmdline_portable_mode;
// -noparseerrors: table errors are shown as warnings.
extern bool Cmdline_noparseerrors;
// -set_cpu_affinity: the process keeps to the processors of the stored affinity mask.
extern bool Cmdline_set_cpu_affinity;
// -fix_registry: legacy settings use the per-user copy of the registry key.
extern bool Cmdline_fix_registry;
