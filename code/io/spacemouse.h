#pragma once
// Six-axis space mice, read through SDL's HID layer.

// Closes the open device, if any.
void spacemouse_release();
