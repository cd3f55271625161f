#include "object/object.h"

object Objects[MAX_OBJECTS];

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
