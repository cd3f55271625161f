#pragma once
// Between the graphics option declarations and the display code that reads two of them back.

#include "options/Option.h"
#include "osapi/osapi.h"

#include <cstdint>

const options::Option<uint32_t>& gr_display_option();
const options::Option<os::ViewportState>& gr_window_mode_option();
