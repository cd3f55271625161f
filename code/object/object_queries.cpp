// Questions about an object answered through its type and instance in the owning module's table,
// and the small services several subsystems share.

#include "object/object.h"

#include "debris/debris.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "iff_defs/iff_defs.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objectdock.h"
#include "object/objectshield.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

namespace obj_player_fire_seam {
void (*set_primary_trigger)(object* objp, bool held) = nullptr;
void (*fire_primary)(object* objp) = nullptr;
void (*stop_fire_primary)(object* objp) = nullptr;
void (*fire_secondary)(object* objp) = nullptr;
bool (*secondary_trigger_press)(object* objp) = nullptr;
bool (*secondary_trigger_release)(object* objp) = nullptr;
void (*launch_countermeasure)(object* objp) = nullptr;
bool (*afterburner_gate)(object* objp) = nullptr;
void (*afterburners_start)(object* objp) = nullptr;
void (*afterburners_stop)(object* objp, bool key_released) = nullptr;
bool (*secondary_homes_by_seeker)(object* objp) = nullptr;
bool (*secondary_fires_on_release)(object* objp) = nullptr;
} // namespace obj_player_fire_seam

namespace {

// Calls a seam that returns nothing when it is filled.
template <typename... Args>
void call(void (*fn)(Args...), Args... args)
{
	if (fn != nullptr) {
		fn(args...);
	}
}

// Asks a seam that answers a question; false when it is not filled.
template <typename... Args>
bool ask(bool (*fn)(Args...), Args... args)
{
	return fn != nullptr && fn(args...);
}

// Weapons whose slots hold a live weapon.
int live_weapon_count()
{
	int count = 0;
	for (const weapon& w : Weapons) {
		if (w.objnum >= 0) {
			++count;
		}
	}
	return count;
}

bool ship_object_alive(const ship& s)
{
	return s.objnum >= 0 && s.objnum < MAX_OBJECTS && Objects[s.objnum].type == OBJ_SHIP &&
		   !Objects[s.objnum].flags[Object::Object_Flags::Should_be_dead];
}

} // namespace

polymodel_instance* object_get_model_instance_ptr(const object* objp)
{
	const int num = object_get_model_instance(objp);
	return num >= 0 ? model_get_instance(num) : nullptr;
}

polymodel* object_get_model_ptr(const object* objp)
{
	const int num = object_get_model(objp);
	return num >= 0 ? model_get(num) : nullptr;
}

int obj_team(const object* objp)
{
	HCO_ASSERT(objp != NULL);
	if (objp == nullptr) {
		return -1;
	}
	int team = -1;
	switch (objp->type) {
	case OBJ_SHIP:
		HCO_ASSERT(objp->instance >= 0 && objp->instance < MAX_SHIPS);
		if (objp->instance >= 0 && objp->instance < MAX_SHIPS) {
			team = Ships[objp->instance].team;
		}
		break;
	case OBJ_WEAPON:
		HCO_ASSERT(objp->instance >= 0 && objp->instance < MAX_WEAPONS);
		if (objp->instance >= 0 && objp->instance < MAX_WEAPONS) {
			team = Weapons[objp->instance].team;
		}
		break;
	case OBJ_DEBRIS:
		HCO_ASSERT(objp->instance >= 0 && objp->instance < (int)Debris.size());
		if (objp->instance >= 0 && objp->instance < static_cast<int>(Debris.size())) {
			team = Debris[objp->instance].team;
		}
		HCO_ASSERT_MSG(team != -1, "Obj_team called for a debris object with no team.");
		return team;
	case OBJ_ASTEROID:
		team = Iff_traitor;
		break;
	case OBJ_JUMP_NODE:
		team = Player_ship != nullptr ? Player_ship->team : -1;
		break;
	case OBJ_CMEASURE:
	case OBJ_POINT:
	case OBJ_WING:
	case OBJ_OBSERVER:
		Int3(__FILE__, __LINE__);
		break;
	default:
		if (objp->type >= MAX_OBJECT_TYPES || objp->type < 0) {
			Int3(__FILE__, __LINE__);
		}
		break;
	}
	HCO_ASSERT_MSG(team != -1, "Obj_team called for a object of type %s with no team.",
		objp->type >= 0 && objp->type < MAX_OBJECT_TYPES ? Object_type_names[objp->type] : "unknown");
	return team;
}

float get_hull_pct(const object* objp, bool allow_negative)
{
	HCO_ASSERT(objp && objp->type == OBJ_SHIP);
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return 0.0f;
	}
	const float total_strength = Ships[objp->instance].ship_max_hull_strength;
	HCO_ASSERT(total_strength > 0.0f);
	if (total_strength == 0.0f) {
		return 0.0f;
	}
	if (objp->hull_strength < 0.0f && !allow_negative) {
		return 0.0f;
	}
	return objp->hull_strength / total_strength;
}

float get_shield_pct(const object* objp, const ship* shipp)
{
	HCO_ASSERT(objp && shipp);
	if (objp == nullptr || shipp == nullptr) {
		return 0.0f;
	}
	const float total_strength = shipp->ship_max_shield_strength * shipp->max_shield_recharge;
	if (total_strength == 0.0f) {
		return 0.0f;
	}
	return shield_get_strength(objp) / total_strength;
}

float get_shield_pct(const object* objp)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return 0.0f;
	}
	return get_shield_pct(objp, &Ships[objp->instance]);
}

bool object_get_gliding(const object* objp)
{
	HCO_ASSERT(objp != NULL);
	if (objp == nullptr) {
		return false;
	}
	return (objp->phys_info.flags & (PF_GLIDING | PF_FORCE_GLIDE)) != 0;
}

void object_set_gliding(object* objp, bool enable, bool force)
{
	HCO_ASSERT(objp != NULL);
	if (objp == nullptr) {
		return;
	}
	const uint32_t flag = force ? PF_FORCE_GLIDE : PF_GLIDING;
	if (enable) {
		objp->phys_info.flags |= flag;
		return;
	}
	objp->phys_info.flags &= ~flag;
	// Thrust takes over from the speed the glide left the object with.
	vm_world_to_local_dir(&objp->phys_info.ramp_vel, &objp->phys_info.vel, &objp->orient);
}

bool object_is_docked(const object* objp)
{
	return objp->dock_list != nullptr;
}

bool object_is_dead_docked(const object* objp)
{
	return objp->dead_dock_list != nullptr;
}

void obj_get_average_ship_pos(vec3d* pos)
{
	*pos = vm_zero_vector;
	int count = 0;
	for (const ship& s : Ships) {
		if (ship_object_alive(s)) {
			vm_add_to(pos, &Objects[s.objnum].pos);
			++count;
		}
	}
	if (count > 0) {
		vm_scale_in_place(pos, 1.0f / static_cast<float>(count));
	}
}

void obj_get_usage_stats(object_usage_stats* stats)
{
	stats->objects = Num_objects;
	stats->max_objects = MAX_OBJECTS;
	stats->peak_objects = Obj_peak_count;
	stats->ships = ship_count_live();
	stats->max_ships = MAX_SHIPS;
	stats->weapons = live_weapon_count();
	stats->max_weapons = MAX_WEAPONS;
}

void obj_follow_docked_parent(object* objp, object* parent_objp)
{
	if (objp == nullptr || parent_objp == nullptr) {
		return;
	}
	if (!Mivrel_running && dock_seam::ai_is_docking_with != nullptr &&
		(dock_seam::ai_is_docking_with(objp, parent_objp) || dock_seam::ai_is_docking_with(parent_objp, objp))) {
		return;
	}
	HCO_ASSERT(dock_check_find_direct_docked_object(parent_objp, objp));
	if (!dock_check_find_direct_docked_object(parent_objp, objp)) {
		return;
	}
	if (dock_seam::ai_dock_align_to_parent != nullptr) {
		dock_seam::ai_dock_align_to_parent(objp, parent_objp);
	}
}

void obj_process_player_fire(object* objp, control_info* ci)
{
	namespace seam = obj_player_fire_seam;
	HCO_ASSERT(objp->flags[Object::Object_Flags::Player_ship]);
	if (objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return;
	}
	const bool multiplayer = (Game_mode & GM_MULTIPLAYER) != 0;
	const bool client = multiplayer && !multiplayer_master();

	if (!multiplayer || objp == Player_obj) {
		if (ci->fire_primary_count != 0) {
			call(seam::set_primary_trigger, objp, true);
			call(seam::fire_primary, objp);
		} else {
			call(seam::set_primary_trigger, objp, false);
			call(seam::stop_fire_primary, objp);
		}
		if (ci->fire_countermeasure_count != 0) {
			call(seam::launch_countermeasure, objp);
		}
	}

	// A client leaves seeking secondaries to the server; it only mirrors the trigger of a weapon that
	// fires on release. Doing both in one call would press and release the trigger at once.
	if (!(client && ask(seam::secondary_homes_by_seeker, objp))) {
		if (ci->fire_secondary_count != 0) {
			if (!ask(seam::secondary_trigger_press, objp)) {
				call(seam::fire_secondary, objp);
			}
			ci->fire_secondary_count = 0;
		} else if (ask(seam::secondary_trigger_release, objp)) {
			call(seam::fire_secondary, objp);
		}
	} else if (objp == Player_obj && ask(seam::secondary_fires_on_release, objp)) {
		if (ci->fire_secondary_count != 0) {
			ask(seam::secondary_trigger_press, objp);
		} else {
			ask(seam::secondary_trigger_release, objp);
		}
	}

	if (ci->afterburner_start != 0 && ask(seam::afterburner_gate, objp)) {
		call(seam::afterburners_start, objp);
	}
	if (ci->afterburner_stop != 0) {
		call(seam::afterburners_stop, objp, true);
	}
}

bool object_same_slot(const object* a, const object* b)
{
	if (a == b) {
		return true;
	}
	if (a == nullptr || b == nullptr) {
		return false;
	}
	return OBJ_INDEX(a) == OBJ_INDEX(b);
}
