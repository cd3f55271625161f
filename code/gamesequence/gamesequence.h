#pragma once
// The game's flow: the mode flags of the running game. So far only the flag word and the
// multiplayer bit that table and mission readers test.

// Bits of Game_mode.
constexpr int GM_MULTIPLAYER = 1 << 0;

extern int Game_mode;
