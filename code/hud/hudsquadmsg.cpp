#include "hud/hudsquadmsg.h"

ZRK_vector<player_order> Player_orders;
