#pragma once
// Force feedback of the player's joystick 0: it starts with the device in that slot and stops
// whenever the slot changes.

// Starts force feedback on player joystick 0; true when it runs (also when it already did).
bool ff_init();
// Stops it; safe when it does not run.
void ff_shutdown();

// Stops the running effects while the program is in the background.
void ff_suspend();
// Lets effects play again once the program has the focus back.
void ff_resume();
bool ff_is_active();
