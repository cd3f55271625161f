#include "controlconfig/controlsconfig.h"

ZRK_vector<CC_item> Control_config;
