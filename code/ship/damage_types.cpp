#include "ship/damage_types.h"

#include "osapi/dialogs.h"

#include <strings.h>
#include <cstring>

ZRK_vector<damage_type> Damage_type_list;

int damage_type_lookup(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Damage_type_list.size(); ++i) {
		if (strcasecmp(Damage_type_list[i].name, name) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

int damage_type_find_or_add(const char* name)
{
	if (name == nullptr) {
		return -1;
	}
	const int found = damage_type_lookup(name);
	if (found >= 0) {
		return found;
	}
	damage_type added;
	const size_t length = strlen(name);
	const size_t kept = length < sizeof(added.name) - 1 ? length : sizeof(added.name) - 1;
	memcpy(added.name, name, kept);
	added.name[kept] = '\0';
	if (length > kept) {
		dialogs_report_warning(
			LOCATION, "Damage type name '%s' is too long and has been truncated to '%s'", name, added.name);
		// A long name may cut down to one already known.
		const int cut_found = damage_type_lookup(added.name);
		if (cut_found >= 0) {
			return cut_found;
		}
	}
	Damage_type_list.push_back(added);
	return static_cast<int>(Damage_type_list.size()) - 1;
}

int damage_type_add(const char* name)
{
	return damage_type_find_or_add(name);
}

ZRK_vector<ZRK_string> damage_type_names()
{
	ZRK_vector<ZRK_string> names;
	names.reserve(Damage_type_list.size());
	for (const damage_type& type : Damage_type_list) {
		names.emplace_back(type.name);
	}
	return names;
}

void damage_types_reset()
{
	Damage_type_list.clear();
}
