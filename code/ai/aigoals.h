#pragma once
// The AI goals a ship can be given, by the names tables use. So far only the name table that ship
// types list their valid goals with; the goal runtime comes with the AI issue.

#include "globalincs/types.h"

struct ai_goal_list {
	const char* name;
	int def;
};

// Every goal name with its goal code; tables compare the names without regard to case.
extern const ai_goal_list Ai_goal_names[];
extern const size_t Num_ai_goal_names;
