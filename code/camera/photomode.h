#pragma once
// Photo mode: the game paused with a free camera and screen filters the player can step through
// and adjust. So far the mode's switch and the filter and parameter controls; the filters are
// registered by what provides them (the post-processing effects or scripts).

#include "globalincs/types.h"

#include <functional>

struct photo_mode_parameter {
	ZRK_string name;
	// A switch (false/true) or a whole-number value within its bounds.
	bool is_bool = false;
	float value = 0.0f;
	float minimum = 0.0f;
	float maximum = 1.0f;
	float default_value = 0.0f;
};

struct photo_mode_filter {
	ZRK_string name;
	ZRK_vector<photo_mode_parameter> parameters;
	// Makes the screen show the parameters' current values.
	std::function<void(const photo_mode_filter&)> apply;
};

extern bool Photo_mode_active;
extern ZRK_vector<photo_mode_filter> Photo_mode_filters;
// The selected filter and its selected parameter; -1 while there is none.
extern int Photo_mode_filter;
extern int Photo_mode_parameter;

void photo_mode_toggle();
// Selects the filter `step` places on, wrapping.
void photo_mode_filter_step(int step);
// Every parameter of the selected filter back to its default, applied.
void photo_mode_filter_reset();
// The selected parameter: a switch becomes false (step < 0) or true; a number moves by one within
// its bounds; then the filter is applied.
void photo_mode_parameter_step(int step);

// Off, no filters; for tests.
void photo_mode_reset();
