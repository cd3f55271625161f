#pragma once
// The supernova that can end a mission: a shock front that reaches the player after a countdown.
// So far only its stage, which the renderer's sun effects read; the countdown itself comes with
// the starfield.

// 0 not active; 1 the shock front approaches; 2 it is very close; 3 and above the player is hit
// (camera cut, particles, fade to white, the death pop-up at 6).
extern int Supernova_status;

int supernova_status();
