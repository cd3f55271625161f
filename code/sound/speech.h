#pragma once
// Text-to-speech: the voices the system offers and the one that reads text aloud. This platform
// has no speech engine, so no voice is listed and none can be chosen; the voice option still
// works, with its placeholder entry.

#include "globalincs/types.h"

#include <utility>

// A voice: its position in the system's list of voices (from 0) and its description.
using speech_voice = std::pair<int, ZRK_string>;

// The installed voices in the system's order; empty when there is no speech engine.
ZRK_vector<speech_voice> speech_enumerate_voices();
// Selects the voice at that position for reading; false when there is no speech engine or no
// such voice.
bool speech_set_voice(int voice);
