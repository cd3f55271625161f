#include "model/model.h"

polymodel* Polygon_models[MAX_POLYGON_MODELS] = {};
