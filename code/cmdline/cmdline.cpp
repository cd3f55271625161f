#include "cmdline/cmdline.h"

bool Cmdline_noninteractive = false;
bool Cmdline_luadev = false;
bool Cmdline_extra_warn = false;
bool Cmdline_window = false;
bool Cmdline_fullscreen_window = false;
bool Cmdline_vr = false;
bool Cmdline_stdout_log = false;
const char* Cmdline_mod = nullptr;
bool Cmdline_override_data = false;
bool Cmdline_portable_mode = false;
bool Cmdline_noparseerrors = false;
bool Cmdline_set_cpu_affinity = false;
bool Cmdline_fix_registry = false;
