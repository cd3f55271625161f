#include "prop/prop.h"

ZRK_vector<prop_info> Prop_info;
ZRK_vector<std::optional<prop>> Props;
