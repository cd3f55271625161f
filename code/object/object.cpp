#include "object/object.h"

#include "ship/ship.h"
#include "weapon/weapon.h"

object Objects[MAX_OBJECTS];
object* Player_obj = nullptr;

void shield_balance(object* objp, float penalty)
{
	float total = 0.0f;
	for (float quadrant : objp->shield_quadrant) {
		total += quadrant;
	}
	const float each = total * (1.0f - penalty) / 4.0f;
	for (float& quadrant : objp->shield_quadrant) {
		quadrant = each;
	}
}
int Obj_highest_index = -1;
int Num_objects = 0;

namespace {
int Next_object_signature = 1;
}

int obj_create(int type, int /*parent_obj*/, int instance, const matrix* orient, const vec3d* pos, float radius,
	const flagset<Object::Object_Flags>& flags)
{
	for (int num = 0; num < MAX_OBJECTS; ++num) {
		object& obj = Objects[num];
		if (obj.type != OBJ_NONE) {
			continue;
		}
		obj = object();
		obj.type = type;
		obj.instance = instance;
		obj.signature = Next_object_signature++;
		obj.flags = flags;
		obj.orient = orient != nullptr ? *orient : vm_identity_matrix;
		obj.pos = pos != nullptr ? *pos : vm_zero_vector;
		obj.radius = radius;
		++Num_objects;
		if (num > Obj_highest_index) {
			Obj_highest_index = num;
		}
		return num;
	}
	return -1;
}
ZRK_map<int, raw_model_object> Raw_model_objects;

const char* const Object_type_names[MAX_OBJECT_TYPES] = {
	"None",
	"Ship",
	"Weapon",
	"Fireball",
	"Start",
	"Waypoint",
	"Debris",
	"Countermeasure",
	"Ghost",
	"Point",
	"Shockwave",
	"Wing",
	"Observer",
	"Asteroid",
	"Jump Node",
	"Beam",
	"Raw Brm",
	"Prop",
};

int object_get_model(const object* objp)
{
	if (objp == nullptr || objp->instance < 0) {
		return -1;
	}
	switch (objp->type) {
	case OBJ_SHIP: {
		if (objp->instance >= MAX_SHIPS) {
			return -1;
		}
		const int cls = Ships[objp->instance].ship_info_index;
		return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].model_num : -1;
	}
	case OBJ_WEAPON: {
		if (objp->instance >= MAX_WEAPONS) {
			return -1;
		}
		const int cls = Weapons[objp->instance].weapon_info_index;
		return cls >= 0 && cls < static_cast<int>(Weapon_info.size()) ? Weapon_info[cls].model_num : -1;
	}
	case OBJ_RAW_BRM: {
		const auto it = Raw_model_objects.find(objp->instance);
		return it != Raw_model_objects.end() ? it->second.model_num : -1;
	}
	default:
		return -1;
	}
}

int object_get_model_instance(const object* objp)
{
	if (objp == nullptr || objp->instance < 0) {
		return -1;
	}
	switch (objp->type) {
	case OBJ_SHIP:
		return objp->instance < MAX_SHIPS ? Ships[objp->instance].model_instance_num : -1;
	case OBJ_WEAPON:
		return objp->instance < MAX_WEAPONS ? Weapons[objp->instance].model_instance_num : -1;
	default:
		return -1;
	}
}
