#include "cmdline/cmdline.h"

bool Cmdline_noninteractive = false;
bool Cmdline_luadev = false;
bool Cmdline_extra_warn = false;
bool Cmdline_window = false;
bool Cmdline_fullscreen_window = false;
bool Cmdline_vr = false;
bool Cmdline_stdout_log = false;
