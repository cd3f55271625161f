#pragma once
// Process-wide facts about how the program runs (editor, stand-alone server or game).

// True while the program runs as the mission editor.
extern bool Mivrel_running;

// True while the program runs as the multiplayer stand-alone server.
extern bool Is_standalone;
