#include "fireball/fireballs.h"

#include <strings.h>

ZRK_vector<fireball_info> Fireball_info;

int fireball_info_find(const char* unique_id)
{
	if (unique_id == nullptr) {
		return -1;
	}
	for (size_t i = 0; i < Fireball_info.size(); ++i) {
		if (strcasecmp(Fireball_info[i].unique_id, unique_id) == 0) {
			return static_cast<int>(i);
		}
	}
	return -1;
}
