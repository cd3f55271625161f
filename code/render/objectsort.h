#pragma once
// The object render queue: once per frame it finds the world's objects that may be on screen,
// sorts them so that objects sharing a model are drawn together and far ones first, and hands them
// to the scene's draw function in two passes (objects drawn as models, then the rest back to
// front), then renders the frame's primitive batches.

#include "globalincs/types.h"

#include <functional>

struct object;

// One object found in view.
struct queued_object {
	object* objp = nullptr;
	// Distance of the centre along the view direction, and of the nearest and farthest points of
	// the bounding sphere.
	float depth = 0.0f;
	float near_depth = 0.0f;
	float far_depth = 0.0f;
};

// Draws every object that may be on screen through draw, one call per object. Sets
// *viewer_drawn_separately when the viewer's own ship is held back for the first-person view (it
// is never cleared here: the caller starts it false). Ships with a running ship effect are not
// drawn here either: objects_effect_ships lists them for the ship-effect drawing.
void objects_draw_sorted(const std::function<void(object*)>& draw, bool* viewer_drawn_separately);

// 1 when some part of the object's bounding cube may be on screen, else 0.
int object_bounds_on_screen(const object* objp);

// The draw order: by model, then farthest first.
bool queued_object_before(const queued_object& a, const queued_object& b);

// The ships with a running ship effect that the last objects_draw_sorted found in view, in draw
// order; emptied by each call.
const ZRK_vector<object*>& objects_effect_ships();
