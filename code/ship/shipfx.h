#pragma once
// Ship effects: warping in and out, break-up and death. So far only the player's warp-out values
// that the game settings table sets.

// Speed (m/s) the player's ship reaches when warping out and the warp-out parameters give none.
extern float Player_warpout_speed;
// How close (as a fraction of the target speed) the player must match it before the warp engages.
extern float Player_warpout_match_fraction;
// Seconds the player's warp-out takes at least.
extern float Player_warpout_min_time;
