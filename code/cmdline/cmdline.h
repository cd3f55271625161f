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
