#pragma once
// The "object" object type and the types derived from it: handles of world objects, an object
// slot with the signature it had when the handle was made.

#include "scripting/ade_object.h"

namespace scripting {

struct object_h {
	int objnum = -1;
	int sig = -1;

	object_h() = default;
	object_h(int objnum_, int sig_) : objnum(objnum_), sig(sig_) {}
	// The object in the slot now; a handle is valid while the slot still carries its signature.
	bool isValid() const;
};

namespace api {

const ade_obj<object_h>& l_Object();
const ade_obj<object_h>& l_Ship();
const ade_obj<object_h>& l_Weapon();
const ade_obj<object_h>& l_Waypoint();
const ade_obj<object_h>& l_Debris();
const ade_obj<object_h>& l_Asteroid();
const ade_obj<object_h>& l_Beam();

} // namespace api
} // namespace scripting
