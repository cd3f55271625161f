#include "scripting/api/objs/enums.h"

#include "scripting/ade_api.h"

namespace scripting {
namespace api {

// Row order matters: a value without a name of its own is named after the first row of its index.
const enum_definition Enum_definitions[] = {
	{"ALPHABLEND_FILTER", 0, std::nullopt},
	{"ALPHABLEND_NONE", 1, std::nullopt},
	{"CFILE_TYPE_NORMAL", 2, std::nullopt},
	{"CFILE_TYPE_MEMORY_MAPPED", 3, std::nullopt},
	{"MOUSE_LEFT_BUTTON", 4, 1},
	{"MOUSE_RIGHT_BUTTON", 5, 2},
	{"MOUSE_MIDDLE_BUTTON", 6, 4},
	{"MOUSE_X1_BUTTON", 7, 8},
	{"MOUSE_X2_BUTTON", 8, 16},
	{"FLIGHTMODE_FLIGHTCURSOR", 9, std::nullopt},
	{"FLIGHTMODE_SHIPLOCKED", 10, std::nullopt},
	{"ORDER_ATTACK", 11, std::nullopt},
	{"ORDER_ATTACK_WING", 12, std::nullopt},
	{"ORDER_ATTACK_SHIP_CLASS", 13, std::nullopt},
	{"ORDER_ATTACK_SHIP_TYPE", 14, std::nullopt},
	{"ORDER_ATTACK_ANY", 15, std::nullopt},
	{"ORDER_DEPART", 16, std::nullopt},
	{"ORDER_DISABLE", 17, std::nullopt},
	{"ORDER_DISABLE_TACTICAL", 18, std::nullopt},
	{"ORDER_DISARM", 19, std::nullopt},
	{"ORDER_DISARM_TACTICAL", 20, std::nullopt},
	{"ORDER_DOCK", 21, std::nullopt},
	{"ORDER_EVADE", 22, std::nullopt},
	{"ORDER_FLY_TO", 23, std::nullopt},
	{"ORDER_FORM_ON_WING", 24, std::nullopt},
	{"ORDER_GUARD", 25, std::nullopt},
	{"ORDER_GUARD_WING", 26, std::nullopt},
	{"ORDER_IGNORE_SHIP", 27, std::nullopt},
	{"ORDER_IGNORE_SHIP_NEW", 28, std::nullopt},
	{"ORDER_KEEP_SAFE_DISTANCE", 29, std::nullopt},
	{"ORDER_PLAY_DEAD", 30, std::nullopt},
	{"ORDER_PLAY_DEAD_PERSISTENT", 31, std::nullopt},
	{"ORDER_REARM", 32, std::nullopt},
	{"ORDER_STAY_NEAR", 33, std::nullopt},
	{"ORDER_STAY_STILL", 34, std::nullopt},
	{"ORDER_UNDOCK", 35, std::nullopt},
	{"ORDER_WAYPOINTS", 36, std::nullopt},
	{"ORDER_WAYPOINTS_ONCE", 37, std::nullopt},
	{"ORDER_DESTROY_TURRET_TYPE", 38, std::nullopt},
	{"ORDER_DESTROY_TURRET_TYPE_ON_SHIP", 39, std::nullopt},
	{"ORDER_LUA", 40, std::nullopt},
	{"PARTICLE_DEBUG", 41, std::nullopt},
	{"PARTICLE_BITMAP", 42, std::nullopt},
	{"PARTICLE_FIRE", 43, std::nullopt},
	{"PARTICLE_SMOKE", 44, std::nullopt},
	{"PARTICLE_SMOKE2", 45, std::nullopt},
	{"PARTICLE_PERSISTENT_BITMAP", 46, std::nullopt},
	{"SEXPVAR_PERSIST_CAMPAIGN", 47, std::nullopt},
	{"SEXPVAR_CAMPAIGN_PERSISTENT", 47, std::nullopt},
	{"SEXPVAR_PERSIST_NONE", 48, std::nullopt},
	{"SEXPVAR_NOT_PERSISTENT", 48, std::nullopt},
	{"SEXPVAR_PERSIST_PLAYER", 49, std::nullopt},
	{"SEXPVAR_PLAYER_PERSISTENT", 49, std::nullopt},
	{"SEXPVAR_TYPE_NUMBER", 50, std::nullopt},
	{"SEXPVAR_TYPE_STRING", 51, std::nullopt},
	{"TEXTURE_STATIC", 52, std::nullopt},
	{"TEXTURE_DYNAMIC", 53, std::nullopt},
	{"LOCK", 54, std::nullopt},
	{"UNLOCK", 55, std::nullopt},
	{"SHIELD_NONE", 56, std::nullopt},
	{"NONE", 56, std::nullopt},
	{"SHIELD_FRONT", 57, std::nullopt},
	{"SHIELD_LEFT", 58, std::nullopt},
	{"SHIELD_RIGHT", 59, std::nullopt},
	{"SHIELD_BACK", 60, std::nullopt},
	{"MISSION_REPEAT", 61, std::nullopt},
	{"FLIGHT_CONTROL_NORMAL", 62, std::nullopt},
	{"NORMAL_CONTROLS", 62, std::nullopt},
	{"FLIGHT_CONTROL_LUA_STEERING", 63, std::nullopt},
	{"LUA_STEERING_CONTROLS", 63, std::nullopt},
	{"FLIGHT_CONTROL_LUA_FULL", 64, std::nullopt},
	{"LUA_FULL_CONTROLS", 64, std::nullopt},
	{"BUTTON_CONTROL_NORMAL", 65, std::nullopt},
	{"NORMAL_BUTTON_CONTROLS", 65, std::nullopt},
	{"BUTTON_CONTROL_LUA_ADDITIVE", 66, std::nullopt},
	{"LUA_ADDITIVE_BUTTON_CONTROL", 66, std::nullopt},
	{"BUTTON_CONTROL_LUA_OVERRIDE", 67, std::nullopt},
	{"LUA_OVERRIDE_BUTTON_CONTROL", 67, std::nullopt},
	{"VM_INTERNAL", 68, std::nullopt},
	{"VM_EXTERNAL", 69, std::nullopt},
	{"VM_TRACK", 70, std::nullopt},
	{"VM_DEAD_VIEW", 71, std::nullopt},
	{"VM_CHASE", 72, std::nullopt},
	{"VM_OTHER_SHIP", 73, std::nullopt},
	{"VM_EXTERNAL_CAMERA_LOCKED", 74, std::nullopt},
	{"VM_CAMERA_LOCKED", 75, std::nullopt},
	{"VM_WARP_CHASE", 76, std::nullopt},
	{"VM_PADLOCK_UP", 77, std::nullopt},
	{"VM_PADLOCK_REAR", 78, std::nullopt},
	{"VM_PADLOCK_LEFT", 79, std::nullopt},
	{"VM_PADLOCK_RIGHT", 80, std::nullopt},
	{"VM_WARPIN_ANCHOR", 81, std::nullopt},
	{"VM_TOPDOWN", 82, std::nullopt},
	{"VM_FREECAMERA", 83, std::nullopt},
	{"VM_CENTERING", 84, std::nullopt},
	{"MESSAGE_PRIORITY_LOW", 85, std::nullopt},
	{"MESSAGE_PRIORITY_NORMAL", 86, std::nullopt},
	{"MESSAGE_PRIORITY_HIGH", 87, std::nullopt},
	{"OPTION_TYPE_SELECTION", 88, std::nullopt},
	{"OPTION_TYPE_RANGE", 89, std::nullopt},
	{"AUDIOSTREAM_EVENTMUSIC", 90, std::nullopt},
	{"AUDIOSTREAM_MENUMUSIC", 91, std::nullopt},
	{"AUDIOSTREAM_VOICE", 92, std::nullopt},
	{"CONTEXT_VALID", 93, std::nullopt},
	{"CONTEXT_SUSPENDED", 94, std::nullopt},
	{"CONTEXT_INVALID", 95, std::nullopt},
	{"FIREBALL_MEDIUM_EXPLOSION", 96, std::nullopt},
	{"FIREBALL_LARGE_EXPLOSION", 97, std::nullopt},
	{"FIREBALL_WARP_EFFECT", 98, std::nullopt},
	{"GR_RESIZE_NONE", 99, std::nullopt},
	{"GR_RESIZE_FULL", 100, std::nullopt},
	{"GR_RESIZE_FULL_CENTER", 101, std::nullopt},
	{"GR_RESIZE_MENU", 102, std::nullopt},
	{"GR_RESIZE_MENU_ZOOMED", 103, std::nullopt},
	{"GR_RESIZE_MENU_NO_OFFSET", 104, std::nullopt},
	{"OS_NONE", 113, 0},
	{"OS_MAIN", 114, 2},
	{"OS_ENGINE", 115, 4},
	{"OS_TURRET_BASE_ROTATION", 116, 8},
	{"OS_TURRET_GUN_ROTATION", 117, 16},
	{"OS_SUBSYS_ALIVE", 118, 32},
	{"OS_SUBSYS_DEAD", 119, 64},
	{"OS_SUBSYS_DAMAGED", 120, 128},
	{"OS_SUBSYS_ROTATION", 121, 256},
	{"OS_PLAY_ON_PLAYER", 122, 512},
	{"OS_LOOPING_DISABLED", 123, 1024},
	{"MOVIE_PRE_FICTION", 124, std::nullopt},
	{"MOVIE_PRE_CMD_BRIEF", 125, std::nullopt},
	{"MOVIE_PRE_BRIEF", 126, std::nullopt},
	{"MOVIE_PRE_GAME", 127, std::nullopt},
	{"MOVIE_PRE_DEBRIEF", 128, std::nullopt},
	{"MOVIE_POST_DEBRIEF", 129, std::nullopt},
	{"MOVIE_END_CAMPAIGN", 130, std::nullopt},
	{"TBOX_FLASH_NAME", 105, std::nullopt},
	{"TBOX_FLASH_CARGO", 106, std::nullopt},
	{"TBOX_FLASH_HULL", 107, std::nullopt},
	{"TBOX_FLASH_STATUS", 108, std::nullopt},
	{"TBOX_FLASH_SUBSYS", 109, std::nullopt},
	{"LUAAI_ACHIEVABLE", 110, std::nullopt},
	{"LUAAI_NOT_YET_ACHIEVABLE", 111, std::nullopt},
	{"LUAAI_UNACHIEVABLE", 112, std::nullopt},
	{"SCORE_BRIEFING", 131, std::nullopt},
	{"SCORE_DEBRIEFING_SUCCESS", 132, std::nullopt},
	{"SCORE_DEBRIEFING_AVERAGE", 133, std::nullopt},
	{"SCORE_DEBRIEFING_FAILURE", 134, std::nullopt},
	{"SCORE_FICTION_VIEWER", 135, std::nullopt},
	{"SHIP_STATUS_INVALID", 136, std::nullopt},
	{"INVALID", 136, std::nullopt},
	{"SHIP_STATUS_NOT_YET_PRESENT", 137, std::nullopt},
	{"NOT_YET_PRESENT", 137, std::nullopt},
	{"SHIP_STATUS_PRESENT", 138, std::nullopt},
	{"PRESENT", 138, std::nullopt},
	{"SHIP_STATUS_DEATH_ROLL", 139, std::nullopt},
	{"DEATH_ROLL", 139, std::nullopt},
	{"SHIP_STATUS_EXITED", 140, std::nullopt},
	{"EXITED", 140, std::nullopt},
	{"DC_IS_HULL", 141, 1},
	{"DC_VAPORIZE", 142, 2},
	{"DC_SET_VELOCITY", 143, 4},
	{"DC_FIRE_HOOK", 144, 8},
	{"RPC_SERVER", 145, std::nullopt},
	{"RPC_CLIENTS", 146, std::nullopt},
	{"RPC_BOTH", 147, std::nullopt},
	{"RPC_RELIABLE", 148, std::nullopt},
	{"RPC_ORDERED", 149, std::nullopt},
	{"RPC_UNRELIABLE", 150, std::nullopt},
	{"HOTKEY_LINE_NONE", 151, std::nullopt},
	{"HOTKEY_LINE_HEADING", 152, std::nullopt},
	{"HOTKEY_LINE_WING", 153, std::nullopt},
	{"HOTKEY_LINE_SHIP", 154, std::nullopt},
	{"HOTKEY_LINE_SUBSHIP", 155, std::nullopt},
	{"SCROLLBACK_SOURCE_COMPUTER", 156, std::nullopt},
	{"SCROLLBACK_SOURCE_TRAINING", 157, std::nullopt},
	{"SCROLLBACK_SOURCE_HIDDEN", 158, std::nullopt},
	{"SCROLLBACK_SOURCE_IMPORTANT", 159, std::nullopt},
	{"SCROLLBACK_SOURCE_FAILED", 160, std::nullopt},
	{"SCROLLBACK_SOURCE_SATISFIED", 161, std::nullopt},
	{"SCROLLBACK_SOURCE_COMMAND", 162, std::nullopt},
	{"SCROLLBACK_SOURCE_NETPLAYER", 163, std::nullopt},
	{"MULTI_TYPE_COOP", 164, std::nullopt},
	{"MULTI_TYPE_TEAM", 165, std::nullopt},
	{"MULTI_TYPE_DOGFIGHT", 166, std::nullopt},
	{"MULTI_TYPE_BANDFRAY", 167, std::nullopt},
	{"MULTI_OPTION_RANK", 168, std::nullopt},
	{"MULTI_OPTION_LEAD", 169, std::nullopt},
	{"MULTI_OPTION_ANY", 170, std::nullopt},
	{"MULTI_OPTION_HOST", 171, std::nullopt},
	{"MULTI_GAME_TYPE_OPEN", 172, std::nullopt},
	{"MULTI_GAME_TYPE_PASSWORD", 173, std::nullopt},
	{"MULTI_GAME_TYPE_RANK_ABOVE", 174, std::nullopt},
	{"MULTI_GAME_TYPE_RANK_BELOW", 175, std::nullopt},
	{"SEXP_TRUE", 176, 1},
	{"SEXP_FALSE", 177, 0},
	{"SEXP_KNOWN_FALSE", 178, static_cast<int32_t>(-2147483638)},
	{"SEXP_KNOWN_TRUE", 179, static_cast<int32_t>(-2147483637)},
	{"SEXP_UNKNOWN", 180, static_cast<int32_t>(-2147483636)},
	{"SEXP_NAN", 181, static_cast<int32_t>(-2147483635)},
	{"SEXP_NAN_FOREVER", 182, static_cast<int32_t>(-2147483634)},
	{"SEXP_CANT_EVAL", 183, static_cast<int32_t>(-2147483633)},
	{"COMMIT_SUCCESS", 184, std::nullopt},
	{"COMMIT_FAIL", 185, std::nullopt},
	{"COMMIT_PLAYER_NO_WEAPONS", 186, std::nullopt},
	{"COMMIT_NO_REQUIRED_WEAPON", 187, std::nullopt},
	{"COMMIT_NO_REQUIRED_WEAPON_MULTIPLE", 188, std::nullopt},
	{"COMMIT_BANK_GAP_ERROR", 189, std::nullopt},
	{"COMMIT_PLAYER_NO_SLOT", 190, std::nullopt},
	{"COMMIT_MULTI_PLAYERS_NO_SHIPS", 191, std::nullopt},
	{"COMMIT_MULTI_NOT_ALL_ASSIGNED", 192, std::nullopt},
	{"COMMIT_MULTI_NO_PRIMARY", 193, std::nullopt},
	{"COMMIT_MULTI_NO_SECONDARY", 194, std::nullopt},
	{"SQUAD_MESSAGE_ATTACK_TARGET", 195, std::nullopt},
	{"SQUAD_MESSAGE_DISABLE_TARGET", 196, std::nullopt},
	{"SQUAD_MESSAGE_DISARM_TARGET", 197, std::nullopt},
	{"SQUAD_MESSAGE_PROTECT_TARGET", 198, std::nullopt},
	{"SQUAD_MESSAGE_IGNORE_TARGET", 199, std::nullopt},
	{"SQUAD_MESSAGE_FORMATION", 200, std::nullopt},
	{"SQUAD_MESSAGE_COVER_ME", 201, std::nullopt},
	{"SQUAD_MESSAGE_ENGAGE_ENEMY", 202, std::nullopt},
	{"SQUAD_MESSAGE_CAPTURE_TARGET", 203, std::nullopt},
	{"SQUAD_MESSAGE_REARM_REPAIR_ME", 204, std::nullopt},
	{"SQUAD_MESSAGE_ABORT_REARM_REPAIR", 205, std::nullopt},
	{"SQUAD_MESSAGE_STAY_NEAR_ME", 206, std::nullopt},
	{"SQUAD_MESSAGE_STAY_NEAR_TARGET", 207, std::nullopt},
	{"SQUAD_MESSAGE_KEEP_SAFE_DIST", 208, std::nullopt},
	{"SQUAD_MESSAGE_DEPART", 209, std::nullopt},
	{"SQUAD_MESSAGE_DISABLE_SUBSYSTEM", 210, std::nullopt},
	{"SQUAD_MESSAGE_LUA_AI", 211, std::nullopt},
	{"BUILTIN_MESSAGE_ATTACK_TARGET", 212, std::nullopt},
	{"BUILTIN_MESSAGE_DISABLE_TARGET", 213, std::nullopt},
	{"BUILTIN_MESSAGE_DISARM_TARGET", 214, std::nullopt},
	{"BUILTIN_MESSAGE_ATTACK_SUBSYSTEM", 215, std::nullopt},
	{"BUILTIN_MESSAGE_PROTECT_TARGET", 216, std::nullopt},
	{"BUILTIN_MESSAGE_FORM_ON_MY_WING", 217, std::nullopt},
	{"BUILTIN_MESSAGE_COVER_ME", 218, std::nullopt},
	{"BUILTIN_MESSAGE_IGNORE", 219, std::nullopt},
	{"BUILTIN_MESSAGE_ENGAGE", 220, std::nullopt},
	{"BUILTIN_MESSAGE_WARP_OUT", 221, std::nullopt},
	{"BUILTIN_MESSAGE_DOCK_YES", 222, std::nullopt},
	{"BUILTIN_MESSAGE_YESSIR", 223, std::nullopt},
	{"BUILTIN_MESSAGE_NOSIR", 224, std::nullopt},
	{"BUILTIN_MESSAGE_NO_TARGET", 225, std::nullopt},
	{"BUILTIN_MESSAGE_CHECK_6", 226, std::nullopt},
	{"BUILTIN_MESSAGE_PLAYER_DIED", 227, std::nullopt},
	{"BUILTIN_MESSAGE_PRAISE", 228, std::nullopt},
	{"BUILTIN_MESSAGE_HIGH_PRAISE", 229, std::nullopt},
	{"BUILTIN_MESSAGE_BACKUP", 230, std::nullopt},
	{"BUILTIN_MESSAGE_HELP", 231, std::nullopt},
	{"BUILTIN_MESSAGE_WINGMAN_SCREAM", 232, std::nullopt},
	{"BUILTIN_MESSAGE_PRAISE_SELF", 233, std::nullopt},
	{"BUILTIN_MESSAGE_REARM_REQUEST", 234, std::nullopt},
	{"BUILTIN_MESSAGE_REPAIR_REQUEST", 235, std::nullopt},
	{"BUILTIN_MESSAGE_PRIMARIES_LOW", 236, std::nullopt},
	{"BUILTIN_MESSAGE_REARM_PRIMARIES", 237, std::nullopt},
	{"BUILTIN_MESSAGE_REARM_WARP", 238, std::nullopt},
	{"BUILTIN_MESSAGE_ON_WAY", 239, std::nullopt},
	{"BUILTIN_MESSAGE_ALREADY_ON_WAY", 240, std::nullopt},
	{"BUILTIN_MESSAGE_REPAIR_DONE", 241, std::nullopt},
	{"BUILTIN_MESSAGE_REPAIR_ABORTED", 242, std::nullopt},
	{"BUILTIN_MESSAGE_SUPPORT_KILLED", 243, std::nullopt},
	{"BUILTIN_MESSAGE_ALL_ALONE", 244, std::nullopt},
	{"BUILTIN_MESSAGE_ARRIVE_ENEMY", 245, std::nullopt},
	{"BUILTIN_MESSAGE_OOPS", 246, std::nullopt},
	{"BUILTIN_MESSAGE_HAMMER_SWINE", 247, std::nullopt},
	{"BUILTIN_MESSAGE_AWACS_75", 248, std::nullopt},
	{"BUILTIN_MESSAGE_AWACS_25", 249, std::nullopt},
	{"BUILTIN_MESSAGE_STRAY_WARNING", 250, std::nullopt},
	{"BUILTIN_MESSAGE_STRAY_WARNING_FINAL", 251, std::nullopt},
	{"BUILTIN_MESSAGE_INSTRUCTOR_HIT", 252, std::nullopt},
	{"BUILTIN_MESSAGE_INSTRUCTOR_ATTACK", 253, std::nullopt},
	{"BUILTIN_MESSAGE_ALL_CLEAR", 254, std::nullopt},
	{"BUILTIN_MESSAGE_PERMISSION", 255, std::nullopt},
	{"BUILTIN_MESSAGE_STRAY", 256, std::nullopt},
};
const size_t Num_enum_definitions = sizeof(Enum_definitions) / sizeof(Enum_definitions[0]);

bool enum_handle::is_valid() const
{
	return (index >= 0 && index <= ENUM_LAST_CONSTANT) || index == ENUM_COMBINATION;
}

ZRK_string enum_handle::get_name() const
{
	if (name) {
		return *name;
	}
	for (size_t i = 0; i < Num_enum_definitions; ++i) {
		if (Enum_definitions[i].index == index) {
			return Enum_definitions[i].name;
		}
	}
	return "<INVALID>";
}

enum_handle enum_handle_from_index(int index)
{
	enum_handle handle;
	for (size_t i = 0; i < Num_enum_definitions; ++i) {
		if (Enum_definitions[i].index == index) {
			handle.index = index;
			handle.value = Enum_definitions[i].value;
			return handle;
		}
	}
	return handle;
}

namespace {

bool enum_is_valid(const void* payload)
{
	return static_cast<const enum_handle*>(payload)->is_valid();
}

} // namespace

ADE_OBJ_OPTIONS(l_Enum, enum_handle, "enumeration", "Enumeration object",
	(ade_object_options{Object_type_none, &enum_is_valid, true}));

ADE_FUNC(__tostring, l_Enum, nullptr, "Returns enumeration name", "string",
	"Enumeration name, or \"<INVALID>\" if invalid")
{
	enum_handle* e = nullptr;
	if (ade_read_args(L, "o", l_Enum().GetPtr(&e)) == 0) {
		return ade_push_results(L, "s", "<INVALID>");
	}
	return ade_push_results(L, "s", e->is_valid() ? e->get_name() : ZRK_string("<INVALID>"));
}

ADE_FUNC(__eq, l_Enum, "enumeration", "Compares the two enumerations for equality", "boolean",
	"true if equal, false otherwise")
{
	enum_handle* a = nullptr;
	enum_handle* b = nullptr;
	if (ade_read_args(L, "oo", l_Enum().GetPtr(&a), l_Enum().GetPtr(&b)) < 2) {
		ADE_RETURN_FALSE;
	}
	if (a->index != b->index) {
		ADE_RETURN_FALSE;
	}
	return ade_push_results(L, "b", a->index != ENUM_COMBINATION || a->value == b->value);
}

ADE_VIRTVAR(Value, l_Enum, "enumeration", "Internal bitfield value of the enum. -1 if the enum is not a bitfield",
	"number", "Integer value of the enum")
{
	enum_handle* e = nullptr;
	if (ade_read_args(L, "o", l_Enum().GetPtr(&e)) == 0) {
		return ade_error_result(L, "i", -1);
	}
	return ade_push_results(L, "i", e->value ? *e->value : -1);
}

} // namespace api
} // namespace scripting
