#include "gamesnd/gamesnd.h"

#include "osapi/dialogs.h"
#include "parse/parselo.h"

#include <cstring>
#include <strings.h>

ZRK_vector<game_snd> Snds;

gamesnd_id gamesnd_get_by_name(const char* name)
{
	if (name == nullptr || name[0] == '\0') {
		return gamesnd_id();
	}
	for (size_t i = 0; i < Snds.size(); ++i) {
		if (strcasecmp(Snds[i].name.c_str(), name) == 0) {
			return gamesnd_id(static_cast<int>(i));
		}
	}
	return gamesnd_id();
}

game_snd* gamesnd_get_game_sound(gamesnd_id handle)
{
	HCO_ASSERT_MSG(handle.isValid(), "Invalid game sound handle detected!");
	if (!handle.isValid()) {
		return nullptr;
	}
	const auto index = static_cast<size_t>(handle.value());
	HCO_ASSERT_MSG(index < Snds.size(), "Invalid game sound handle %d detected!", handle.value());
	return index < Snds.size() ? &Snds[index] : nullptr;
}

bool gamesnd_parse_game_sound(const char* tag, gamesnd_id* idx_dest)
{
	if (!optional_string(tag)) {
		return false;
	}
	ZRK_string name;
	stuff_string(name, F_NAME);
	*idx_dest = gamesnd_get_by_name(name.c_str());
	if (!idx_dest->isValid() && name != "-1") {
		error_display(0, "Could not find game sound with name '%s'!", name.c_str());
	}
	return true;
}

void gamesnd_play_iface(int) {}

void gamesnd_play_game(int) {}
