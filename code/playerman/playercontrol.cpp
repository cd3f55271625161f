// The player's flight controls: the flight mode and its user option.

#include "playerman/player.h"

#include "network/multi.h"
#include "object/object.h"
#include "options/Option.h"
#include "gamesequence/gamesequence.h"
#include "parse/parselo.h"

#include <algorithm>
#include <cctype>

FlightMode Flight_mode = FlightMode::ShipLocked;

object* Viewer_obj = nullptr;
int Viewer_mode = 0;

void player_toggle_match_target_speed()
{
	if (Player == nullptr) {
		return;
	}
	if ((Game_mode & GM_MULTIPLAYER) != 0 &&
		((Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_OBSERVER) != 0) ||
			(Player_obj != nullptr && Player_obj->type == OBJ_OBSERVER))) {
		return;
	}
	const int target = Player->target_objnum;
	if (target < 0 || target >= MAX_OBJECTS || Objects[target].type != OBJ_SHIP) {
		return;
	}
	if ((Player->flags & PLAYER_FLAGS_MATCH_TARGET) != 0) {
		Player->flags &= ~PLAYER_FLAGS_MATCH_TARGET;
	} else if (Objects[target].phys_info.fspeed > 0.1f) {
		// A docked target moves with its dock group; docking is not tracked yet, so each object's
		// own speed stands for its group's.
		Player->flags |= PLAYER_FLAGS_MATCH_TARGET;
	}
}

namespace {

void parse_flight_mode()
{
	ZRK_string name;
	stuff_string(name, F_NAME);
	std::transform(name.begin(), name.end(), name.begin(),
		[](unsigned char c) { return static_cast<char>(std::tolower(c)); });
	if (name == "ship locked") {
		Flight_mode = FlightMode::ShipLocked;
	} else if (name == "flight cursor") {
		Flight_mode = FlightMode::FlightCursor;
	} else {
		error_display(0, "%s is not a valid flight mode setting", name.c_str());
	}
}

// The default is the mode in force, so the option table's choice stays the default until the player
// picks one; a constant would undo it when the start-up value is applied.
const auto Flight_mode_option =
	options::OptionSetup<FlightMode>("Game.FlightMode", {"Flight Mode", 1842},
		{"Choose the flying style to use during gameplay.", 1843})
		.category({"Game", 1824})
		.values({{FlightMode::ShipLocked, {"Ship Locked", 1844}}, {FlightMode::FlightCursor, {"Flight Cursor", 1845}}})
		.flags({options::OptionFlags::ForceMultiValueSelection})
		.importance(45)
		.defaultFunc([] { return Flight_mode; })
		.changeListener([](const FlightMode& value, bool) {
			Flight_mode = options::value_within<FlightMode>("Game.FlightMode", value, 0, 1, Flight_mode);
			return true;
		})
		.parser(parse_flight_mode)
		.finish();

} // namespace
