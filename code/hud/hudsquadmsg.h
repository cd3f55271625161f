#pragma once
// The orders a player may give other ships through the squad message menu. So far only the list
// that ship types name their accepted orders from; the HUD issue fills it and adds the menu.

#include "globalincs/types.h"

struct player_order {
	// The name tables and missions store the order by (compared exactly).
	ZRK_string parse_name;
};

// An order is referred to by its position in this list.
extern ZRK_vector<player_order> Player_orders;
