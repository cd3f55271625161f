#include "ship/wing_formation.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <strings.h>
#include <cstring>

ZRK_vector<wing_formation> Wing_formations;

int wing_formation_lookup(const char* formation_name)
{
	HCO_ASSERT_MSG(formation_name != nullptr, "NULL formation name passed to wing_formation_lookup");
	if (formation_name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Wing_formations.size(); ++i) {
		if (strcasecmp(Wing_formations[i].name, formation_name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

void parse_wing_formation_entry(bool modular_table)
{
	required_string("$Name:");
	char name[NAME_LENGTH] = "";
	stuff_string(name, F_NAME, NAME_LENGTH);

	ZRK_vector<vec3d> positions;
	stuff_vec3d_list(positions);
	if (positions.size() != WING_FORMATION_POSITIONS) {
		error_display(0, "Wing formation %s did not have %zu positions.  Ignoring.", name,
			static_cast<size_t>(WING_FORMATION_POSITIONS));
		return;
	}

	// -1 already stands for the built-in formation under these names.
	if (strcasecmp(name, "Retail") == 0 || strcasecmp(name, "Default") == 0) {
		error_display(0, "A wing formation cannot be named \"Retail\" or \"Default\".  Overriding the default "
						 "formation is not currently supported.");
		return;
	}

	int index = wing_formation_lookup(name);
	if (index >= 0) {
		if (!modular_table) {
			error_display(0, "Formation %s already exists.  All formation names must be unique.", name);
		}
	} else {
		Wing_formations.emplace_back();
		index = static_cast<int>(Wing_formations.size()) - 1;
	}

	wing_formation& formation = Wing_formations[static_cast<size_t>(index)];
	strcpy(formation.name, name);
	for (int i = 0; i < WING_FORMATION_POSITIONS; ++i) {
		formation.positions[i] = positions[static_cast<size_t>(i)];
	}
}

void wing_formations_reset()
{
	Wing_formations.clear();
}
