#include "model/model_geometry.h"

// Nothing frees submodel vertex lists yet; the switch is read once the model code does.
bool Model_release_geometry = true;
