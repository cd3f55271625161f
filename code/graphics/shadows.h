#pragma once
// Shadow maps: the cascades that split the view into depth ranges, each with its own shadow map.
// So far only the cascade counts that the game settings table fixes at start-up.

// The cascade distance list of the game settings holds the cockpit cascades first, then the main
// scene's; these counts split it.
struct shadow_cascade_counts {
	int main = 4;
	int cockpit = 4;
};

extern shadow_cascade_counts Shadow_cascade_counts;
