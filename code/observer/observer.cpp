#include "observer/observer.h"

#include "localization/localize.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "sound/sound.h"
#include "weapon/weapon.h"

observer Observers[MAX_OBSERVER_OBJS];

namespace {

// The game sound of a successful countermeasure, and how its HUD warning flashes (ms).
constexpr int EVADED_SOUND = 74;
constexpr int EVADED_FLASH_DURATION = 800;
constexpr int EVADED_FLASH_INTERVAL = 200;

void no_hud_flash(const char*, int, int) {}

gamesnd_id same_sound(const object*, gamesnd_id id)
{
	return id;
}

void play_through_sound_layer(gamesnd_id id)
{
	if (id.isValid() && id.value() < static_cast<int>(Snds.size())) {
		snd_play(&Snds[static_cast<size_t>(id.value())], 0.0f, 1.0f, SND_PRIORITY_SINGLE_INSTANCE);
	}
}

net_player* no_player(const object*)
{
	return nullptr;
}

void no_send(net_player*, const ubyte*, size_t) {}

// The object table runs the observer's own deletion before it frees the slot.
const bool Observer_delete_registered = [] {
	obj_set_delete_handler(OBJ_OBSERVER, [](object* objp) {
		observer_delete(objp);
		return true;
	});
	return true;
}();

} // namespace

namespace observer_seam {
void (*hud_flash_text)(const char* text, int duration, int interval) = no_hud_flash;
gamesnd_id (*ship_sound_variant)(const object* objp, gamesnd_id id) = same_sound;
void (*play_sound)(gamesnd_id id) = play_through_sound_layer;
net_player* (*find_player_by_object)(const object* objp) = no_player;
void (*send_unreliable)(net_player* to, const ubyte* data, size_t length) = no_send;
} // namespace observer_seam

void observer_init()
{
	for (observer& obs : Observers) {
		obs = observer();
	}
}

int observer_create()
{
	int idx = -1;
	for (int i = 0; i < MAX_OBSERVER_OBJS; ++i) {
		if ((Observers[i].flags & OBS_FLAG_USED) == 0) {
			idx = i;
			break;
		}
	}
	if (idx < 0) {
		outwnd_log("Ran out of observer slots!\n");
		return -1;
	}

	const matrix orient = vm_identity_matrix;
	const vec3d pos = vm_zero_vector;
	const int objnum = obj_create(OBJ_OBSERVER, -1, idx, &orient, &pos, 1.0f, flagset<Object::Object_Flags>(), true);
	if (objnum < 0) {
		return -1;
	}
	object* objp = &Objects[objnum];
	objp->flags.set(Object::Object_Flags::Physics);

	physics_info& pi = objp->phys_info;
	physics_init(&pi);
	pi.flags |= PF_ACCEL_MODEL | PF_SLIDE_ENABLED;
	pi.max_vel = vm_make_vec(OBSERVER_MAX_VEL, OBSERVER_MAX_VEL, OBSERVER_MAX_VEL);
	pi.ramp_vel = vm_zero_vector;
	pi.desired_vel = vm_zero_vector;
	pi.desired_rotvel = vm_zero_vector;
	pi.side_thrust = 0.0f;
	pi.vertical_thrust = 0.0f;
	pi.forward_thrust = 0.0f;
	pi.rotational_thrust = vm_zero_vector;
	pi.vel = vm_zero_vector;
	pi.rotvel = vm_zero_vector;
	pi.speed = 0.0f;
	pi.fspeed = 0.0f;
	pi.spare = 0.0f;
	pi.last_rotmat = vm_identity_matrix;

	Observers[idx].flags |= OBS_FLAG_USED;
	Observers[idx].objnum = objnum;
	Observers[idx].spare_objnum = -1;
	return objnum;
}

void observer_delete(object* objp)
{
	const int num = objp->instance;
	// Checked in release builds too: the instance comes from the object record and indexes the table.
	if (num < 0 || num >= MAX_OBSERVER_OBJS) {
		HCO_ASSERT(num >= 0 && num < MAX_OBSERVER_OBJS);
		return;
	}
	HCO_ASSERT(Observers[num].objnum == OBJ_INDEX(objp));
	Observers[num].objnum = -1;
	Observers[num].spare_objnum = -1;
	Observers[num].flags = 0;
}

void cmeasure_report_evasion(object* objp)
{
	if (objp == nullptr || objp->type != OBJ_WEAPON || objp->parent < 0 || objp->parent >= MAX_OBJECTS) {
		return;
	}
	// A weapon object whose slot or class is out of range cannot be a countermeasure.
	if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return;
	}
	const int wi = Weapons[objp->instance].weapon_info_index;
	if (wi < 0 || wi >= static_cast<int>(Weapon_info.size())) {
		return;
	}
	HCO_ASSERT(Weapon_info[static_cast<size_t>(wi)].wi_flags[Weapon::Info_Flags::Cmeasure]);

	object* parent = &Objects[objp->parent];
	if (parent == Player_obj) {
		observer_seam::hud_flash_text(lcl_get_xstr("Evaded", 1430), EVADED_FLASH_DURATION, EVADED_FLASH_INTERVAL);
		observer_seam::play_sound(observer_seam::ship_sound_variant(Player_obj, gamesnd_id(EVADED_SOUND)));
	} else if (parent->flags[Object::Object_Flags::Player_ship]) {
		net_player* player = observer_seam::find_player_by_object(parent);
		if (player == nullptr) {
			outwnd_log_category("Network", "Coulnd't find player for countermeasure success packet\n");
			return;
		}
		const ubyte packet[] = {COUNTERMEASURE_SUCCESS};
		observer_seam::send_unreliable(player, packet, sizeof(packet));
	}
}
