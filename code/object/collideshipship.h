#pragma once
// Crashes between ships, and between a ship and a prop: whether the two may touch, when to look
// again while they are apart, the swept test of the lighter ship against the heavier one's model,
// and the response (impulse, bounces, damage, warnings, sounds). Also a planet's proximity damage
// and the collision sounds that debris and asteroid crashes share.

#include "gamesnd/gamesnd.h"
#include "math/vecmat.h"
#include "object/collideworker.h"
#include "object/collision_physics.h"

#include <any>

struct mc_info;
struct object;
struct ship;

// 0: ships of one team never crash into each other unless the player's ship is one of them, and
// then they only push each other apart. Changed by the console command "collide_friendly".
extern int Collide_friendly;

// Operations of subsystems not built yet that the crash code calls. Null members do nothing (or
// give the default named in their comment); tests put spies here.
namespace collide_seam {
// What the crash code reads of a ship's AI (the AI issue replaces it with the AI records).
struct ship_ai_view {
	int mode = -1;
	int submode = -1;
	int target_objnum = -1;
	int goal_objnum = -1;
	bool kamikaze = false;
};
constexpr int AIM_DOCK = 8;
constexpr int AIM_BAY_EMERGE = 17;
constexpr int AIM_BAY_DEPART = 18;
// The AI issue fills these: a ship's AI state (none: no mode, no target, no goal), the flag that
// records a crash into its target, and the names of modes and submodes for the debug log.
extern ship_ai_view (*ai_of)(const object* ship_obj);
extern void (*ai_set_collided_with_target)(object* ship_obj);
extern const char* (*ai_mode_name)(int mode);
extern const char* (*ai_submode_name)(int submode);
// The player's ship is flown by the AI ("player-use-ai"; the AI issue owns it).
extern bool player_use_ai;
// The player's control mode: 0 flying, 1 the first warp-out stage, more the later stages (the
// pilots issue owns it).
extern int player_control_mode;
// Whether the multiplayer rollback replays (the multiplayer issue; none: no).
extern bool (*multi_rollback_active)();
// The damage a multiplayer server lets a crash do to player ships: the network players' scaling
// and collision timestamps (the multiplayer issue; none: the skill scaling alone).
extern float (*multi_host_damage)(object* heavy, object* light, float damage, bool prop_rule);
// The ship runtime issue fills these: damage at a point and area damage, the greatest speed a
// ship may reach (none: its forward speed limit), its warp-out speed-up and speed, and the class's
// replacement of a game sound (none: the sound itself).
extern void (*ship_apply_point_damage)(object* ship_obj, object* other_obj, const vec3d* hitpos, float damage,
	int damage_type, int quadrant, bool create_spark, int submodel, const vec3d* hit_normal, float mult,
	const vec3d* local_pos, int flag);
extern void (*ship_apply_blast_damage)(object* ship_obj, object* other_obj, const vec3d* blast_center, float damage,
	int damage_type);
extern float (*ship_get_max_speed)(const ship* shipp);
extern bool (*ship_is_warpout_speedup)(const object* ship_obj);
extern float (*ship_get_warpout_speed)(const object* ship_obj);
extern gamesnd_id (*ship_get_sound)(const object* ship_obj, gamesnd_id sound);
// Sounds (the sound issue): a sound at a world position, whose handle tells whether it still
// plays (none: nothing plays, handle -1).
extern int (*snd_play_3d)(gamesnd_id sound, const vec3d* pos, float volume);
extern bool (*snd_is_playing)(int handle);
// The HUD issue: the flashing warning text and the shield gauge's hit flash.
extern void (*hud_text_warning_set)(const char* text, int duration_ms, int value);
extern void (*hud_shield_quadrant_hit)(object* ship_obj, int quadrant);
// The current skill level, 0 to 4 (the game flow issue owns it).
extern int game_skill_level;
} // namespace collide_seam

// Game sounds of crashes (used when a class names none).
constexpr int GS_SHIP_COLLIDE_HEAVY = 51;
constexpr int GS_SHIP_COLLIDE_LIGHT = 52;
constexpr int GS_SHIP_COLLIDE_SHIELD = 53;
constexpr int GS_PLANET_PROXIMITY = 21;

// The response to a ship-ship pair: the deferred test, then its apply on this thread; nonzero when
// the pair never needs testing again.
int collide_ship_ship(collision_pair* pair);
// The test part alone: changes no object (only the pair's next_check_time), so that a collision
// worker may run it. The second form is the workers' deferred test of code 0x101.
collision_work_result& ship_ship_collision_check(collision_work_result& result, collision_pair* pair);
void ship_ship_collision_check(collision_work_result& result, collision_work_item& item);
// 1 when the lighter ship's swept sphere touches the heavier ship's model this frame; fills info.
int ship_ship_model_test(collision_info_struct* info);
// The swept sphere of the query (model, instance, radius, detail level set) from `start` to `end`
// in the heavy ship's frame centred on it: with rotational detection first against each moving
// submodel in its own previous and current placement, then against the whole model; the nearest
// hit fills info. Also used for props against ships.
bool collide_sweep_ship_model(collision_info_struct* info, mc_info* mc, const vec3d* start, const vec3d* end,
	int base_flags, const object* heavy_obj, const object* light_obj);
// The applies: the payload holds a collision_info_struct, or for a planet whether `b` is the planet
// (std::bad_any_cast otherwise). Main thread only.
void ship_ship_collision_apply(collision_pair* pair, std::any& payload);
void ship_planet_collision_apply(collision_pair* pair, std::any& payload);
// The response to a prop (a) and a ship (b); always 0.
int collide_prop_ship(collision_pair* pair);

// The crash sounds of a contact at the world point, and the sound of one kind (51 heavy, 52 light,
// 53 shielded) for a pair of objects: the first class sound set, A before B, else the kind itself.
void collision_sounds_play(const vec3d* world_hitpos, object* A, object* B, bool player_involved);
gamesnd_id collision_sound_pick(int sound_kind, const object* A, const object* B);
// The greatest speed the ship may reach now (its speed limit, warp-out speed and present speed),
// at least 10; the crash estimates assume it closes on the other object at this speed.
float collide_ship_greatest_speed(const object* ship_obj);
// The shield quadrant of the ship that a world point falls in.
int ship_quadrant_from_world_point(const vec3d* world_point, const object* ship_obj);
// A fast ship of a warp-pushing type shoves a pushable light ship sideways.
void push_light_from_warping_heavy(object* heavy, object* light, float impulse, const vec3d* normal);
