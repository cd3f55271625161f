#pragma once
// Messages between the machines of a multiplayer game. So far the least of them: the request to
// start a model animation on every machine, which has no network to go to yet.

struct object;

// Asks the other machines to start the animation of that id on the object (special_mode 0) or on
// a special owner; direction 0 forwards, 1 backwards. Sends nothing until the network layer exists.
void send_animation_start(
	int animation_id, const object* parent_object, int special_mode, int direction, bool forced, bool instant, bool pause);
