#include "mission/missionparse.h"

char Cargo_names[MAX_CARGO][CARGO_NAME_LENGTH];
int Num_cargo = 0;
int Num_unknown_loadout_classes = 0;
