#pragma once
// Pieces of 3D drawing that are worked out before anything is drawn, kept apart for the tests.

// A point on the canvas edge, in pixels.
struct horizon_point {
	float x;
	float y;
};

// Where the horizon of the current view crosses the canvas edges: the number of crossings (the
// line is drawn only for exactly two), written in the order the edges are tested.
int g3_horizon_crossings(horizon_point points[4]);
