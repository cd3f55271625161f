#include "scripting/api/objs/enum_docs.h"

#include <cstring>

namespace scripting {
namespace api {

namespace {

// Searched in order: a longer prefix must come before a shorter one that also starts it
// (SEXPVAR_ before SEXP_).
const ZRK_vector<enum_group_info> Enum_groups = {
	{"ALPHABLEND_", "alphablend", "Alpha Blending", "Alpha blending modes used by rendering functions."},
	{"MOUSE_", "mouse-buttons", "Mouse Buttons", "Mouse buttons as reported and tested by the input functions."},
	{"FLIGHTMODE_", "flight-modes", "Flight Modes", "How the mouse steers the player's ship in flight."},
	{"ORDER_", "orders", "Orders", "AI goals that can be given to ships or read from their goal lists."},
	{"PARTICLE_", "particles", "Particle Types", "Kinds of particles that scripts can create."},
	{"SEXPVAR_TYPE_", "sexpvar-type", "SEXP Variable Type", "The kind of value a SEXP variable holds."},
	{"SEXPVAR_PERSIST_", "sexpvar-persist", "SEXP Variable Persistence",
		"Whether and where a SEXP variable's value is kept beyond the current mission."},
	{"TEXTURE_", "textures", "Texture Sources", "How often a texture created by a script is expected to change."},
	{"MISSION_", "mission-flow", "Mission Flow", "Special values that control which mission is started."},
	{"SHIELD_", "shield-quadrants", "Shield Quadrants", "The quadrants of a ship's shield."},
	{"FLIGHT_CONTROL_", "flight-controls", "Flight Control Mode",
		"Who steers a ship: the engine's own controls or a script."},
	{"BUTTON_CONTROL_", "button-controls", "Button Control Mode",
		"How scripts take part in the player's control button input."},
	{"VM_", "view-modes", "View Modes", "Camera modes of the player's view."},
	{"MESSAGE_PRIORITY_", "message-priority", "Message Priority", "Priorities of messages sent during a mission."},
	{"OPTION_TYPE_", "option-types", "Option Types", "How a user option offers its values."},
	{"AUDIOSTREAM_", "audio-stream-types", "Audio Stream Types",
		"Categories of streamed audio, each following its own volume setting."},
	{"CONTEXT_", "execution-context", "Execution Context",
		"States of an execution context, which decides when waiting script code may run."},
	{"FIREBALL_", "fireball-types", "Fireball Types", "Built-in fireball and explosion effects."},
	{"GR_RESIZE_", "resize-modes", "Resize Modes",
		"How coordinates given to drawing functions are scaled to the actual screen resolution."},
	{"OS_", "object-sound", "Object Sound", "Flags that choose when a sound attached to an object plays."},
	{"MOVIE_", "movies", "Movie Events", "Points in the game flow at which a movie can be played."},
	{"TBOX_", "targetbox-flash", "Targetbox Flash", "Parts of the HUD target box that can be made to flash."},
	{"LUAAI_", "luaai-goals", "Lua AI Goal State",
		"Answers a Lua AI goal gives when asked whether it can be achieved."},
	{"SCORE_", "score-events", "Score Events", "Game screens that play a music score of their own."},
	{"SHIP_STATUS_", "ship-status", "Ship Presence/State",
		"Where a ship stands in a mission: not yet arrived, present, dying or gone."},
	{"DC_", "object-create-flags", "Object Creation Flags", "Flags that control how debris is created."},
	{"RPC_", "rpc", "Remote Procedure Call",
		"Where a remote procedure call runs in a multiplayer game and how reliably it is delivered."},
	{"HOTKEY_", "hotkey-lines", "Hotkey Lines", "Kinds of lines in the list of the hotkey assignment screen."},
	{"SCROLLBACK_", "scrollback-sources", "Scrollback Sources", "Sources of the lines in the mission message log."},
	{"MULTI_TYPE_", "multi-types", "Multiplayer Mission Types", "The kinds of multiplayer game a mission can be."},
	{"MULTI_OPTION_", "multi-options", "Multiplayer Options", "Which players may do an action in a multiplayer game."},
	{"MULTI_GAME_TYPE_", "multi-game-types", "Multiplayer Game Visibility", "Who may join a multiplayer game."},
	{"SEXP_", "sexp-result", "SEXP Results",
		"Results a SEXP operator can give, including the special values for unknown and unevaluable results."},
	{"COMMIT_", "commit-status", "Loadout Commit Status",
		"Results of committing the ship and weapon loadout before a mission."},
	{"SQUAD_MESSAGE_", "squad-messages", "Squad Messages",
		"Orders the player can give to wingmen through the squad message menu."},
	{"BUILTIN_MESSAGE_", "builtin-messages", "Built-in Messages",
		"Standard messages the engine has ships send in reaction to events."},
};

const EnumDescriptionEntry Enum_description_rows[] = {
	{"ALPHABLEND_NONE",
		"Always uses standard alpha blending (Alpha * Src + (1 - Alpha) * Dst). Opacity controls transparency."},
	{"ALPHABLEND_FILTER",
		"Uses additive blending: the image's colour is added to what is already drawn, so black parts are invisible."},

	{"MOUSE_LEFT_BUTTON", "The left mouse button."},
	{"MOUSE_RIGHT_BUTTON", "The right mouse button."},
	{"MOUSE_MIDDLE_BUTTON", "The middle mouse button, usually the wheel."},
	{"MOUSE_X1_BUTTON", "The first extra mouse button, usually the back thumb button."},
	{"MOUSE_X2_BUTTON", "The second extra mouse button, usually the forward thumb button."},

	{"FLIGHTMODE_FLIGHTCURSOR", "The mouse moves a cursor on the screen and the ship turns towards it."},
	{"FLIGHTMODE_SHIPLOCKED", "Mouse movement turns the ship directly."},

	{"ORDER_ATTACK", "Attack the target ship until it is destroyed."},
	{"ORDER_ATTACK_WING", "Attack every ship of the target wing."},
	{"ORDER_ATTACK_SHIP_CLASS", "Attack any ship of the given ship class."},
	{"ORDER_ATTACK_SHIP_TYPE", "Attack any ship of the given ship type."},
	{"ORDER_ATTACK_ANY", "Attack any hostile ship."},
	{"ORDER_DEPART", "Leave the mission by warping out or through a fighter bay."},
	{"ORDER_DISABLE",
		"Destroy the target ship's engines to disable it. Purges conflicting goals from all ships in the mission."},
	{"ORDER_DISABLE_TACTICAL", "Destroy the target ship's engines to disable it. Does not purge any other goals."},
	{"ORDER_DISARM",
		"Destroy the target ship's turrets to disarm it, purging conflicting goals from all ships in the mission."},
	{"ORDER_DISARM_TACTICAL", "Destroy the target ship's turrets to disarm it without purging any other goals."},
	{"ORDER_DOCK", "Dock with the target ship."},
	{"ORDER_EVADE", "Evade the target ship and keep out of its line of fire."},
	{"ORDER_FLY_TO", "Fly to the target object."},
	{"ORDER_FORM_ON_WING", "Fly in formation on the target ship's wing."},
	{"ORDER_GUARD", "Guard the target ship by attacking the ships that threaten it."},
	{"ORDER_GUARD_WING", "Guard every ship of the target wing."},
	{"ORDER_IGNORE_SHIP", "Stop attacking the target ship and leave it alone."},
	{"ORDER_IGNORE_SHIP_NEW", "Stop attacking the target ship; only the ship given the order ignores it."},
	{"ORDER_KEEP_SAFE_DISTANCE", "Keep a safe distance from the target instead of closing in."},
	{"ORDER_PLAY_DEAD", "Ship drifts inertially and does nothing until it is given another order."},
	{"ORDER_PLAY_DEAD_PERSISTENT",
		"Ship drifts inertially and ignores all inputs including hits. Does not clear other goals when issued; queued "
		"goals are preserved."},
	{"ORDER_REARM", "Rearm and repair the target ship; only support ships can carry this out."},
	{"ORDER_STAY_NEAR", "Stay near the target ship."},
	{"ORDER_STAY_STILL", "Stop and hold position."},
	{"ORDER_UNDOCK", "Undock from the ship currently docked with."},
	{"ORDER_WAYPOINTS", "Fly along the waypoint path, starting over at its first waypoint after the last."},
	{"ORDER_WAYPOINTS_ONCE", "Fly along the waypoint path once."},
	{"ORDER_LUA", "Carry out a goal defined by a Lua AI mode."},

	{"PARTICLE_BITMAP", "Particle drawn with an image or animation given by the script."},
	{"PARTICLE_FIRE", "Particle drawn with the built-in fire animation."},
	{"PARTICLE_SMOKE", "Particle drawn with the built-in smoke animation."},
	{"PARTICLE_SMOKE2", "Particle drawn with the second built-in smoke animation."},

	{"SEXPVAR_PERSIST_NONE", "The variable's value lasts for the current mission only."},
	{"SEXPVAR_PERSIST_CAMPAIGN", "The variable's value is saved with the campaign's progress."},
	{"SEXPVAR_PERSIST_PLAYER", "The variable's value is saved with the player and carries over to every campaign."},

	{"SEXPVAR_TYPE_NUMBER", "SEXP variable holds an integer numeric value. Floats are not supported."},
	{"SEXPVAR_TYPE_STRING", "SEXP variable holds a text value."},

	{"TEXTURE_STATIC", "Render target texture written to rarely and read many times."},
	{"TEXTURE_DYNAMIC",
		"Render target texture written to frequently, e.g. every frame. This is the default for gr.createTexture()."},

	{"MISSION_REPEAT",
		"Sentinel value for mn.startMission(): restarts the most recently played mission instead of specifying a "
		"filename."},

	{"SHIELD_NONE",
		"Refers to the entire shield as a whole rather than a specific quadrant. Gets or sets total shield strength "
		"across all quadrants."},
	{"SHIELD_FRONT", "The front quadrant of the shield."},
	{"SHIELD_LEFT", "The left quadrant of the shield."},
	{"SHIELD_RIGHT", "The right quadrant of the shield."},
	{"SHIELD_BACK", "The rear quadrant of the shield."},

	{"FLIGHT_CONTROL_NORMAL", "The engine's own controls steer the ship; scripts do not take part."},
	{"FLIGHT_CONTROL_LUA_STEERING", "A script steers the ship's rotation while the engine keeps control of the rest."},
	{"FLIGHT_CONTROL_LUA_FULL", "A script controls both the ship's rotation and its movement."},

	{"BUTTON_CONTROL_NORMAL", "Control buttons act as usual; scripts do not change them."},
	{"BUTTON_CONTROL_LUA_ADDITIVE", "Buttons pressed by a script act in addition to the player's own presses."},
	{"BUTTON_CONTROL_LUA_OVERRIDE", "Buttons set by a script replace the player's own presses."},

	{"VM_INTERNAL",
		"Cockpit (internal) view. True when no external view flags are active; camera lock and centering state are "
		"excluded from this check."},
	{"VM_EXTERNAL", "External view of the player's ship from outside."},
	{"VM_TRACK", "External view that keeps the player's target in sight."},
	{"VM_DEAD_VIEW", "View shown after the player's ship has been destroyed."},
	{"VM_CHASE", "Chase view from behind the player's ship."},
	{"VM_OTHER_SHIP", "View from a ship other than the player's."},
	{"VM_CAMERA_LOCKED", "The external camera stays where it is and does not follow the view controls."},
	{"VM_WARP_CHASE", "Camera view used while the player's ship warps out."},
	{"VM_PADLOCK_UP", "Padlock view looking up."},
	{"VM_PADLOCK_REAR", "Padlock view looking behind the ship."},
	{"VM_PADLOCK_LEFT", "Padlock view looking to the left."},
	{"VM_PADLOCK_RIGHT", "Padlock view looking to the right."},
	{"VM_WARPIN_ANCHOR", "The camera stays at the point where the player's ship warped in."},
	{"VM_TOPDOWN", "Top-down view from above the player's ship."},
	{"VM_FREECAMERA", "View from a free camera controlled by a script."},
	{"VM_CENTERING", "The view is being turned back to the centre."},

	{"MESSAGE_PRIORITY_LOW", "Low priority: the message may be dropped when others are waiting."},
	{"MESSAGE_PRIORITY_NORMAL", "Normal priority, for ordinary messages."},
	{"MESSAGE_PRIORITY_HIGH", "High priority: the message goes ahead of lower-priority ones."},

	{"OPTION_TYPE_SELECTION", "The option offers a fixed list of values to choose from."},
	{"OPTION_TYPE_RANGE", "The option takes any value within a range."},

	{"AUDIOSTREAM_EVENTMUSIC", "Music played during missions, at the event music volume."},
	{"AUDIOSTREAM_MENUMUSIC", "Music played in the menus, at the music volume."},
	{"AUDIOSTREAM_VOICE", "Voice recordings such as messages and briefings, at the voice volume."},

	{"CONTEXT_VALID", "The context is active; code waiting on it may run now."},
	{"CONTEXT_SUSPENDED",
		"The context exists but is not currently active; the executor will retry later. For example, a game state "
		"that is on the stack but not currently at the top."},
	{"CONTEXT_INVALID", "The context no longer exists; code waiting on it is dropped."},

	{"FIREBALL_MEDIUM_EXPLOSION", "Medium explosion, as for small ships and weapons."},
	{"FIREBALL_LARGE_EXPLOSION", "Large explosion, as for big ships."},
	{"FIREBALL_WARP_EFFECT", "The warp effect shown when ships arrive or depart."},

	{"GR_RESIZE_NONE", "Coordinates are used as given, in pixels of the actual screen."},
	{"GR_RESIZE_FULL", "Coordinates are scaled from the base resolution to the whole screen."},
	{"GR_RESIZE_FULL_CENTER", "Coordinates are scaled from the base resolution to the whole screen and centred."},
	{"GR_RESIZE_MENU", "Coordinates are scaled as on menu screens, keeping the aspect ratio."},
	{"GR_RESIZE_MENU_ZOOMED", "Coordinates are scaled as on menu screens, zoomed to fill the screen."},
	{"GR_RESIZE_MENU_NO_OFFSET", "Coordinates are scaled as on menu screens, without the offset that centres the menu."},

	{"OS_NONE", "No special behaviour: the sound plays normally."},
	{"OS_MAIN", "The sound belongs to the whole object rather than to one of its subsystems."},
	{"OS_ENGINE", "Engine sound whose volume follows the ship's engine output."},
	{"OS_TURRET_BASE_ROTATION", "Sound played while a turret's base turns."},
	{"OS_TURRET_GUN_ROTATION", "Sound played while a turret's guns turn."},
	{"OS_SUBSYS_ALIVE", "Sound played while the subsystem is intact."},
	{"OS_SUBSYS_DEAD", "Sound played once the subsystem has been destroyed."},
	{"OS_SUBSYS_DAMAGED",
		"Sound whose volume scales proportionally with remaining subsystem health; full volume at full health, "
		"silent when destroyed."},
	{"OS_SUBSYS_ROTATION", "Sound played while a rotating subsystem turns."},
	{"OS_PLAY_ON_PLAYER", "The sound also plays when the object is the player's own ship."},
	{"OS_LOOPING_DISABLED", "The sound plays once instead of looping."},

	{"MOVIE_PRE_FICTION", "Played before the fiction viewer."},
	{"MOVIE_PRE_CMD_BRIEF", "Played before the command briefing."},
	{"MOVIE_PRE_BRIEF", "Played before the briefing."},
	{"MOVIE_PRE_GAME", "Played just before the mission starts."},
	{"MOVIE_PRE_DEBRIEF", "Played before the debriefing."},
	{"MOVIE_POST_DEBRIEF", "Played after the debriefing."},
	{"MOVIE_END_CAMPAIGN", "Played when the campaign ends."},

	{"TBOX_FLASH_NAME", "Flashes the target's name in the target box."},
	{"TBOX_FLASH_CARGO", "Flashes the target's cargo in the target box."},
	{"TBOX_FLASH_HULL", "Flashes the target's hull strength in the target box."},
	{"TBOX_FLASH_STATUS", "Flashes the target's status in the target box."},
	{"TBOX_FLASH_SUBSYS", "Flashes the targeted subsystem in the target box."},

	{"LUAAI_ACHIEVABLE", "The goal can be carried out now."},
	{"LUAAI_NOT_YET_ACHIEVABLE", "The goal cannot be carried out yet but may become possible later."},
	{"LUAAI_UNACHIEVABLE", "The goal can never be carried out."},

	{"SCORE_BRIEFING", "Music score of the briefing screen."},
	{"SCORE_DEBRIEFING_SUCCESS", "Music score of the debriefing after a successful mission."},
	{"SCORE_DEBRIEFING_AVERAGE", "Music score of the debriefing after a mission with a mixed result."},
	{"SCORE_DEBRIEFING_FAILURE", "Music score of the debriefing after a failed mission."},
	{"SCORE_FICTION_VIEWER", "Music score of the fiction viewer."},

	{"SHIP_STATUS_INVALID", "The ship is not known to the mission."},
	{"SHIP_STATUS_NOT_YET_PRESENT", "The ship has not arrived yet."},
	{"SHIP_STATUS_PRESENT", "The ship is in the mission."},
	{"SHIP_STATUS_DEATH_ROLL", "The ship has been destroyed and is breaking up."},
	{"SHIP_STATUS_EXITED", "The ship has left the mission, destroyed or departed."},

	{"DC_IS_HULL", "The debris is a large piece of the hull rather than a small fragment."},
	{"DC_VAPORIZE", "The debris comes from a vaporised object."},
	{"DC_SET_VELOCITY", "The debris gets the velocity passed to the creating function."},
	{"DC_FIRE_HOOK", "Fire the OnDebrisCreated scripting hook after the debris piece is created."},

	{"RPC_SERVER", "The call runs on the server."},
	{"RPC_CLIENTS", "The call runs on every client."},
	{"RPC_BOTH", "The call runs on the server and on every client."},
	{"RPC_RELIABLE", "Delivery is guaranteed and calls arrive in the order they were made."},
	{"RPC_ORDERED",
		"Use sequenced delivery over unreliable transport; out-of-order or stale packets are discarded so only the "
		"most recent call is processed."},
	{"RPC_UNRELIABLE", "Delivery is not guaranteed; a lost call is not sent again."},

	{"HOTKEY_LINE_NONE",
		"Sentinel value marking the end of the active hotkey list. Lines at this index and beyond are unused. Not "
		"encountered during normal iteration using the standard length operator."},
	{"HOTKEY_LINE_HEADING", "A heading that groups the lines below it."},
	{"HOTKEY_LINE_WING", "A line for a whole wing."},
	{"HOTKEY_LINE_SHIP", "A line for a single ship that is not in a wing."},
	{"HOTKEY_LINE_SUBSHIP", "A line for a ship listed under its wing."},

	{"SCROLLBACK_SOURCE_COMPUTER", "A message from the ship's computer."},
	{"SCROLLBACK_SOURCE_TRAINING", "A training message."},
	{"SCROLLBACK_SOURCE_HIDDEN", "A message that is kept out of the log's display."},
	{"SCROLLBACK_SOURCE_IMPORTANT", "A message marked as important."},
	{"SCROLLBACK_SOURCE_FAILED", "The notice of a failed mission objective."},
	{"SCROLLBACK_SOURCE_SATISFIED", "The notice of a completed mission objective."},
	{"SCROLLBACK_SOURCE_COMMAND", "A message from Command."},
	{"SCROLLBACK_SOURCE_NETPLAYER", "A chat message from another player in a multiplayer game."},

	{"MULTI_TYPE_COOP", "Players fight together against the mission's enemies."},
	{"MULTI_TYPE_TEAM", "Two teams of players play against each other."},
	{"MULTI_TYPE_DOGFIGHT", "Every player fights every other player."},
	{"MULTI_TYPE_BANDFRAY", "A match between two squadrons of players."},

	{"MULTI_OPTION_RANK",
		"Restricts the action to the highest-ranking player(s) in the game. Used by NetGame.Orders and "
		"NetGame.EndMission."},
	{"MULTI_OPTION_LEAD", "Restricts the action to the team or wing leaders."},
	{"MULTI_OPTION_ANY", "Any player may do the action."},
	{"MULTI_OPTION_HOST", "Only the host may do the action."},

	{"MULTI_GAME_TYPE_OPEN", "Anyone may join the game."},
	{"MULTI_GAME_TYPE_PASSWORD", "Players need the game's password to join."},
	{"MULTI_GAME_TYPE_RANK_ABOVE", "Only players at or above the game's rank may join."},
	{"MULTI_GAME_TYPE_RANK_BELOW", "Only players at or below the game's rank may join."},

	{"SEXP_TRUE", "The operator is true."},
	{"SEXP_FALSE", "The operator is false."},
	{"SEXP_KNOWN_FALSE", "The operator is false and stays false for the rest of the mission."},
	{"SEXP_KNOWN_TRUE", "The operator is true and stays true for the rest of the mission."},
	{"SEXP_UNKNOWN", "The result cannot be determined."},
	{"SEXP_NAN", "The result is not a number, for example because an operand does not exist."},
	{"SEXP_NAN_FOREVER", "The result is not a number and stays so for the rest of the mission."},
	{"SEXP_CANT_EVAL",
		"The SEXP cannot yet be evaluated, typically because a referenced object does not yet exist. Acts like false "
		"until conditions are met."},

	{"COMMIT_SUCCESS", "The loadout was committed and the mission can start."},
	{"COMMIT_FAIL", "The loadout could not be committed."},
	{"COMMIT_PLAYER_NO_WEAPONS", "The player's ship carries no weapons."},
	{"COMMIT_NO_REQUIRED_WEAPON", "A weapon the mission requires is not carried by any ship."},
	{"COMMIT_NO_REQUIRED_WEAPON_MULTIPLE", "Several weapons the mission requires are not carried by any ship."},
	{"COMMIT_BANK_GAP_ERROR", "A ship has an empty weapon bank between filled ones."},
	{"COMMIT_PLAYER_NO_SLOT", "The player has no ship assigned."},
	{"COMMIT_MULTI_PLAYERS_NO_SHIPS", "Some players of the multiplayer game have no ship."},
	{"COMMIT_MULTI_NOT_ALL_ASSIGNED", "Not every player of the multiplayer game has been assigned a ship."},
	{"COMMIT_MULTI_NO_PRIMARY", "A ship of the multiplayer game has no primary weapons."},
	{"COMMIT_MULTI_NO_SECONDARY", "A ship of the multiplayer game has no secondary weapons."},

	{"SQUAD_MESSAGE_ATTACK_TARGET", "Order the wingman to attack the player's current target."},
	{"SQUAD_MESSAGE_DISABLE_TARGET", "Order the wingman to disable the player's current target."},
	{"SQUAD_MESSAGE_DISARM_TARGET", "Order the wingman to disarm the player's current target."},
	{"SQUAD_MESSAGE_PROTECT_TARGET", "Order the wingman to protect the player's current target."},
	{"SQUAD_MESSAGE_IGNORE_TARGET", "Order the wingman to ignore the player's current target."},
	{"SQUAD_MESSAGE_FORMATION", "Order the wingman to form on the player's wing."},
	{"SQUAD_MESSAGE_COVER_ME", "Order the wingman to protect the player."},
	{"SQUAD_MESSAGE_ENGAGE_ENEMY", "Order the wingman to engage any enemy."},
	{"SQUAD_MESSAGE_CAPTURE_TARGET",
		"Order the wingman to dock with and capture the player's current enemy target. Sets the Protected flag on the "
		"target to prevent accidental destruction."},
	{"SQUAD_MESSAGE_REARM_REPAIR_ME", "Call a support ship to rearm and repair the player."},
	{"SQUAD_MESSAGE_ABORT_REARM_REPAIR", "Cancel the player's request for rearming and repair."},
	{"SQUAD_MESSAGE_STAY_NEAR_ME", "Order the wingman to stay near the player."},
	{"SQUAD_MESSAGE_STAY_NEAR_TARGET", "Order the wingman to stay near the player's current target."},
	{"SQUAD_MESSAGE_KEEP_SAFE_DIST", "Order the wingman to keep a safe distance from the player's current target."},
	{"SQUAD_MESSAGE_DEPART", "Order the wingman to leave the mission."},
	{"SQUAD_MESSAGE_DISABLE_SUBSYSTEM", "Order the wingman to destroy the subsystem the player has targeted."},
	{"SQUAD_MESSAGE_LUA_AI", "Give the wingman an order defined by a Lua AI mode."},

	{"BUILTIN_MESSAGE_ATTACK_TARGET", "Reply of a wingman ordered to attack a target."},
	{"BUILTIN_MESSAGE_DISABLE_TARGET", "Reply of a wingman ordered to disable a target."},
	{"BUILTIN_MESSAGE_DISARM_TARGET", "Reply of a wingman ordered to disarm a target."},
	{"BUILTIN_MESSAGE_ATTACK_SUBSYSTEM", "Reply of a wingman ordered to destroy a subsystem."},
	{"BUILTIN_MESSAGE_PROTECT_TARGET", "Reply of a wingman ordered to protect a ship."},
	{"BUILTIN_MESSAGE_FORM_ON_MY_WING", "Reply of a wingman ordered to form on the player's wing."},
	{"BUILTIN_MESSAGE_COVER_ME", "Reply of a wingman ordered to cover the player."},
	{"BUILTIN_MESSAGE_IGNORE", "Reply of a wingman ordered to ignore a target."},
	{"BUILTIN_MESSAGE_ENGAGE", "Reply of a wingman ordered to engage the enemy."},
	{"BUILTIN_MESSAGE_WARP_OUT", "Reply of a wingman ordered to leave the mission."},
	{"BUILTIN_MESSAGE_DOCK_YES", "Reply of a ship that agrees to dock."},
	{"BUILTIN_MESSAGE_YESSIR", "General acknowledgement of an order."},
	{"BUILTIN_MESSAGE_NOSIR", "Refusal of an order the wingman cannot carry out."},
	{"BUILTIN_MESSAGE_NO_TARGET", "Reply to an order that needs a target when the player has none."},
	{"BUILTIN_MESSAGE_CHECK_6", "Warning that an enemy is behind the player."},
	{"BUILTIN_MESSAGE_PLAYER_DIED", "Sent by a wingman when the player's ship is destroyed."},
	{"BUILTIN_MESSAGE_PRAISE", "Compliment sent by a wingman when the player destroys an enemy."},
	{"BUILTIN_MESSAGE_HIGH_PRAISE",
		"Enhanced compliment sent by a wingman when the player has accumulated more than ten kills in the mission. "
		"Falls back to BUILTIN_MESSAGE_PRAISE."},
	{"BUILTIN_MESSAGE_BACKUP", "Announcement that reinforcements have arrived."},
	{"BUILTIN_MESSAGE_HELP", "Call for help from a ship under heavy attack."},
	{"BUILTIN_MESSAGE_WINGMAN_SCREAM", "Last words of a wingman whose ship is being destroyed."},
	{"BUILTIN_MESSAGE_PRAISE_SELF", "Boast of a wingman that destroyed an enemy."},
	{"BUILTIN_MESSAGE_REARM_REQUEST", "Request for a support ship to rearm."},
	{"BUILTIN_MESSAGE_REPAIR_REQUEST", "Request for a support ship to repair damage."},
	{"BUILTIN_MESSAGE_PRIMARIES_LOW", "Warning that the ship's primary weapon ammunition is running low."},
	{"BUILTIN_MESSAGE_REARM_PRIMARIES", "Request for a support ship to replenish primary weapon ammunition."},
	{"BUILTIN_MESSAGE_REARM_WARP", "Announcement that a support ship is warping in."},
	{"BUILTIN_MESSAGE_ON_WAY", "Sent by a support ship that is on its way."},
	{"BUILTIN_MESSAGE_ALREADY_ON_WAY", "Sent by a support ship that is already on its way when asked again."},
	{"BUILTIN_MESSAGE_REPAIR_DONE", "Sent by a support ship when rearming and repair are complete."},
	{"BUILTIN_MESSAGE_REPAIR_ABORTED", "Sent when rearming or repair is aborted."},
	{"BUILTIN_MESSAGE_SUPPORT_KILLED", "Sent when the support ship is destroyed."},
	{"BUILTIN_MESSAGE_ALL_ALONE", "Sent when the player is the last ship left on their side."},
	{"BUILTIN_MESSAGE_ARRIVE_ENEMY", "Warning that enemy ships have arrived."},
	{"BUILTIN_MESSAGE_OOPS", "Apology of a wingman that hit the player with friendly fire."},
	{"BUILTIN_MESSAGE_HAMMER_SWINE", "Angry reply of a friendly ship that the player keeps attacking."},
	{"BUILTIN_MESSAGE_AWACS_75", "Warning that an AWACS ship's hull is down to 75 percent."},
	{"BUILTIN_MESSAGE_AWACS_25", "Warning that an AWACS ship's hull is down to 25 percent."},
	{"BUILTIN_MESSAGE_STRAY_WARNING", "Warning that the player is leaving the mission area."},
	{"BUILTIN_MESSAGE_STRAY_WARNING_FINAL", "Last warning before leaving the mission area ends the mission."},
	{"BUILTIN_MESSAGE_INSTRUCTOR_HIT", "Reprimand from the training instructor whose ship the player hit."},
	{"BUILTIN_MESSAGE_INSTRUCTOR_ATTACK", "Reprimand from the training instructor whom the player keeps attacking."},
	{"BUILTIN_MESSAGE_ALL_CLEAR", "Indicates the area is clear of enemies. Not currently triggered by the engine."},
	{"BUILTIN_MESSAGE_PERMISSION", "Asks for permission, such as to dock. Not currently triggered by the engine."},
	{"BUILTIN_MESSAGE_STRAY", "Notes that a ship strays from its position. Not currently triggered by the engine."},
};

ZRK_unordered_map<ZRK_string, const char*> make_description_map()
{
	ZRK_unordered_map<ZRK_string, const char*> map;
	for (const auto& row : Enum_description_rows) {
		// emplace keeps the first description of a name.
		map.emplace(row.name, row.description);
	}
	return map;
}

} // namespace

const ZRK_vector<enum_group_info>& enum_groups()
{
	return Enum_groups;
}

const enum_group_info* get_enum_group_info(const char* name)
{
	if (name == nullptr) {
		return nullptr;
	}
	for (const auto& group : Enum_groups) {
		if (strncmp(name, group.prefix, strlen(group.prefix)) == 0) {
			return &group;
		}
	}
	return nullptr;
}

const ZRK_unordered_map<ZRK_string, ZRK_string> Deprecated_enumerations = {
	{"NONE", "SHIELD_NONE"},
	{"NORMAL_CONTROLS", "FLIGHT_CONTROL_NORMAL"},
	{"LUA_STEERING_CONTROLS", "FLIGHT_CONTROL_LUA_STEERING"},
	{"LUA_FULL_CONTROLS", "FLIGHT_CONTROL_LUA_FULL"},
	{"NORMAL_BUTTON_CONTROLS", "BUTTON_CONTROL_NORMAL"},
	{"LUA_ADDITIVE_BUTTON_CONTROL", "BUTTON_CONTROL_LUA_ADDITIVE"},
	{"LUA_OVERRIDE_BUTTON_CONTROL", "BUTTON_CONTROL_LUA_OVERRIDE"},
	{"INVALID", "SHIP_STATUS_INVALID"},
	{"NOT_YET_PRESENT", "SHIP_STATUS_NOT_YET_PRESENT"},
	{"PRESENT", "SHIP_STATUS_PRESENT"},
	{"DEATH_ROLL", "SHIP_STATUS_DEATH_ROLL"},
	{"EXITED", "SHIP_STATUS_EXITED"},
	{"SEXPVAR_CAMPAIGN_PERSISTENT", "SEXPVAR_PERSIST_CAMPAIGN"},
	{"SEXPVAR_NOT_PERSISTENT", "SEXPVAR_PERSIST_NONE"},
	{"SEXPVAR_PLAYER_PERSISTENT", "SEXPVAR_PERSIST_PLAYER"},
	{"VM_EXTERNAL_CAMERA_LOCKED", "VM_CAMERA_LOCKED"},
	{"LOCK", "nothing (this enum was never implemented)"},
	{"UNLOCK", "nothing (this enum was never implemented)"},
	{"CFILE_TYPE_NORMAL", "nothing (these enums were never implemented)"},
	{"CFILE_TYPE_MEMORY_MAPPED", "nothing (these enums were never implemented)"},
	{"PARTICLE_DEBUG", "nothing (debug particles were removed in HCO 25.0)"},
	{"PARTICLE_PERSISTENT_BITMAP", "PARTICLE_BITMAP via createPersistentParticle (this enum was never implemented)"},
};

const ZRK_unordered_map<ZRK_string, const char*> Enum_descriptions = make_description_map();

const char* enum_description(const ZRK_string& name)
{
	const auto it = Enum_descriptions.find(name);
	return it != Enum_descriptions.end() ? it->second : nullptr;
}

} // namespace api
} // namespace scripting
