#pragma once
// Force feedback of the player's joystick.

// Stops the running effects while the program is in the background.
void ff_suspend();
// Lets effects play again once the program has the focus back.
void ff_resume();
bool ff_is_active();
