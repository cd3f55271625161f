#pragma once
// The energy transfer system: how a ship shares its reactor power between shields, weapons and
// engines. So far the least of it: the recharge fraction of each energy index and the share of the
// power one system can hold.

struct object;

// Energy indices run from 0 to 12; index i recharges at i/12.
constexpr int MAX_ENERGY_INDEX = 12;
extern const float Energy_levels[MAX_ENERGY_INDEX + 1];

// The share of the power that one energy system of the ship can hold: 1 while the ship has all
// three systems (the only kind of ship there is until ship classes tell which systems they have).
float ets_recharge_share(const object* objp);
