#pragma once
// The stub renderer: draws nothing and answers every query with a fixed, harmless value, so that
// all the rendering code above it runs unchanged without a window or a GPU.

// Fixes the screen size class and the 32-bit pixel layout; true.
bool gr_stub_init_screen();

// Assigns the stub's operations into gr_screen; touches no data field.
void gr_stub_install();
