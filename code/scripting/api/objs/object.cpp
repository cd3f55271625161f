#include "scripting/api/objs/object.h"

#include "object/object.h"
#include "scripting/ade_api.h"

namespace scripting {

bool object_h::isValid() const
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return false;
	}
	const object& obj = Objects[objnum];
	return obj.type != OBJ_NONE && obj.signature == sig;
}

namespace api {

namespace {

bool object_is_valid(const void* payload)
{
	return static_cast<const object_h*>(payload)->isValid();
}

} // namespace

ADE_OBJ_OPTIONS(l_Object, object_h, "object", "Object handle",
	(ade_object_options{Object_type_none, &object_is_valid, true}));

ADE_OBJ_DERIV(l_Ship, object_h, "ship", "Ship handle", l_Object);
ADE_OBJ_DERIV(l_Weapon, object_h, "weapon", "Weapon handle", l_Object);
ADE_OBJ_DERIV(l_Waypoint, object_h, "waypoint", "waypoint handle", l_Object);
ADE_OBJ_DERIV(l_Debris, object_h, "debris", "Debris handle", l_Object);
ADE_OBJ_DERIV(l_Asteroid, object_h, "asteroid", "Asteroid handle", l_Object);
ADE_OBJ_DERIV(l_Beam, object_h, "beam", "Beam handle", l_Object);

} // namespace api

ade_object_value<object_h> ade_object_for_objnum(int objnum)
{
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		return api::l_Object().Set(object_h(-1, -1));
	}
	const object& obj = Objects[objnum];
	const object_h handle(objnum, obj.signature);
	switch (obj.type) {
	case OBJ_SHIP:
		return api::l_Ship().Set(handle);
	case OBJ_WEAPON:
		return api::l_Weapon().Set(handle);
	case OBJ_WAYPOINT:
		return api::l_Waypoint().Set(handle);
	case OBJ_DEBRIS:
		return api::l_Debris().Set(handle);
	case OBJ_ASTEROID:
		return api::l_Asteroid().Set(handle);
	case OBJ_BEAM:
		return api::l_Beam().Set(handle);
	default:
		return api::l_Object().Set(handle);
	}
}

} // namespace scripting
