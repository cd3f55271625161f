#include "object/object.h"

object Objects[MAX_OBJECTS];
