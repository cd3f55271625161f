#include "ship/damage_types.h"

#include "osapi/dialogs.h"

#include <strings.h>
#include <cstring>

namespace {
ZRK_vector<ZRK_string> Damage_type_names;
}

int damage_type_add(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	ZRK_string cut(name);
	if (cut.size() > static_cast<size_t>(NAME_LENGTH - 1)) {
		cut.resize(static_cast<size_t>(NAME_LENGTH - 1));
		dialogs_report_warning(LOCATION, "Damage type name '%s' is too long and has been truncated to '%s'", name,
			cut.c_str());
	}
	for (size_t i = 0; i < Damage_type_names.size(); ++i) {
		if (strcasecmp(Damage_type_names[i].c_str(), cut.c_str()) == 0) {
			return static_cast<int>(i);
		}
	}
	Damage_type_names.push_back(cut);
	return static_cast<int>(Damage_type_names.size()) - 1;
}

const ZRK_vector<ZRK_string>& damage_type_names()
{
	return Damage_type_names;
}

void damage_types_reset()
{
	Damage_type_names.clear();
}
