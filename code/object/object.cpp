#include "object/object.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "debugconsole/console.h"
#include "fireball/fireballs.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "jumpnode/jumpnode.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/objcollide.h"
#include "object/objectdock.h"
#include "object/objectsnd.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "scripting/scripting.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>

object Objects[MAX_OBJECTS];
object* Player_obj = nullptr;

void shield_balance(object* objp, float penalty)
{
	float total = 0.0f;
	for (float quadrant : objp->shield_quadrant) {
		total += quadrant;
	}
	if (objp->shield_quadrant.empty()) {
		return;
	}
	const float each = total * (1.0f - penalty) / static_cast<float>(objp->shield_quadrant.size());
	for (float& quadrant : objp->shield_quadrant) {
		quadrant = each;
	}
}
int Obj_highest_index = -1;
int Num_objects = 0;
int Object_next_signature = 1;
bool Obj_init_done = false;
int Obj_highest_index_ever = -1;
int Obj_peak_count = 0;
object obj_free_list;
object obj_used_list;
object obj_create_list;
bool Collisions_enabled = true;
bool Arc_light = true;

namespace {
// The table aims to keep this many slots free for essential objects.
constexpr int OBJ_EXPENDABLE_TARGET = MAX_OBJECTS - 10;

obj_delete_handler Delete_handlers[MAX_OBJECT_TYPES] = {};
obj_expendable_check Debris_expendable = nullptr;
obj_sound_release Sound_release = object_sound_delete;
obj_weapon_expiry Weapon_expiry = nullptr;
obj_team_slot_lookup Team_slot_lookup = nullptr;
bool Lua_close_registered = false;

dc_command Collisions_command("collisions", "Sets or toggles the boolean: Collisions_enabled",
	[] { dc_boolean_command("collisions", "Collisions_enabled", &Collisions_enabled); });
dc_command Arc_light_command("arc_light", "Sets or toggles the boolean: Arc_light",
	[] { dc_boolean_command("arc_light", "Arc_light", &Arc_light); });

void list_init(object* head)
{
	head->next = head;
	head->prev = head;
}

void list_remove(object* objp)
{
	objp->prev->next = objp->next;
	objp->next->prev = objp->prev;
	objp->next = nullptr;
	objp->prev = nullptr;
}

void list_append(object* head, object* objp)
{
	objp->prev = head->prev;
	objp->next = head;
	head->prev->next = objp;
	head->prev = objp;
}

void check_init()
{
	if (!Obj_init_done) {
		outwnd_log("Why hasn't obj_init() been called yet?\n");
		obj_init();
	}
}

bool fireball_may_be_freed(object* objp)
{
	return fireball_is_perishable(objp);
}

bool delete_fireball(object* objp)
{
	fireball_delete(objp);
	return true;
}

// Marks debris, fireballs and weapons to be deleted until the table has room for ten essential
// objects again; returns how many it freed.
int obj_free_expendable_slots()
{
	int n = 0;
	for (const object* o = obj_free_list.next; o != &obj_free_list; o = o->next) {
		++n;
	}
	if (MAX_OBJECTS - n < OBJ_EXPENDABLE_TARGET) {
		return 0;
	}
	ZRK_vector<int> candidates;
	for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		if (o->flags[Object::Object_Flags::Should_be_dead]) {
			++n;
			if (MAX_OBJECTS - n < OBJ_EXPENDABLE_TARGET) {
				return n;
			}
			continue;
		}
		switch (o->type) {
		case OBJ_NONE:
			++n;
			if (MAX_OBJECTS - n < OBJ_EXPENDABLE_TARGET) {
				return 0;
			}
			break;
		case OBJ_WEAPON:
		case OBJ_FIREBALL:
		case OBJ_DEBRIS:
			candidates.push_back(OBJ_INDEX(o));
			break;
		case OBJ_CMEASURE:
			Int3(__FILE__, __LINE__);
			break;
		default:
			if (o->type >= MAX_OBJECT_TYPES || o->type < 0) {
				Int3(__FILE__, __LINE__);
			}
			break;
		}
	}
	const int requested = 10 - n;
	const int available = static_cast<int>(candidates.size());
	int q = requested;
	if (requested > available) {
		outwnd_log_category("obj_free", "Warning: Asked to free %i objects, but can only free %i.\n", requested,
			available);
		q = available;
	}
	int r = q;
	if (r <= 0) {
		return q;
	}
	// Each pass walks every candidate until enough are taken (a bound that shrank with r would stop
	// halfway through the list and free fewer than asked).
	for (int i = 0; i < available && r > 0; ++i) {
		object* o = &Objects[candidates[static_cast<size_t>(i)]];
		if (o->type == OBJ_DEBRIS && !o->flags[Object::Object_Flags::Should_be_dead] &&
			(Debris_expendable == nullptr || Debris_expendable(o))) {
			o->flags.set(Object::Object_Flags::Should_be_dead);
			outwnd_log_category("obj_free", "Freeing   DEBRIS object %3i\n", OBJ_INDEX(o));
			--r;
		}
	}
	if (r <= 0) {
		return q;
	}
	for (int i = 0; i < available && r > 0; ++i) {
		object* o = &Objects[candidates[static_cast<size_t>(i)]];
		if (o->type == OBJ_FIREBALL && !o->flags[Object::Object_Flags::Should_be_dead] && fireball_may_be_freed(o)) {
			o->flags.set(Object::Object_Flags::Should_be_dead);
			outwnd_log_category("obj_free", "Freeing FIREBALL object %3i\n", OBJ_INDEX(o));
			if (--r == 0) {
				return q;
			}
		}
	}
	if (Weapon_expiry != nullptr) {
		r -= Weapon_expiry();
		if (r <= 0) {
			return q;
		}
	}
	for (int i = 0; i < available && r > 0; ++i) {
		object* o = &Objects[candidates[static_cast<size_t>(i)]];
		if (o->type == OBJ_WEAPON && !o->flags[Object::Object_Flags::Should_be_dead]) {
			o->flags.set(Object::Object_Flags::Should_be_dead);
			--r;
		}
	}
	return q - r;
}

void obj_free_slot(int objnum)
{
	check_init();
	HCO_ASSERT(objnum >= 0);
	object* objp = &Objects[objnum];
	list_remove(objp);
	list_append(&obj_free_list, objp);
	--Num_objects;
	HCO_ASSERT(Num_objects >= 0);
	if (objnum == Obj_highest_index) {
		int i = objnum;
		while (i >= 0 && Objects[i].type == OBJ_NONE) {
			--i;
		}
		Obj_highest_index = i;
	}
}

void store_flags(object* objp, const flagset<Object::Object_Flags>& flags)
{
	objp->flags = flags;
	Object_check_records[OBJ_INDEX(objp)].flags = flags;
}
} // namespace

object_handle::object_handle(int num)
{
	if (num >= 0 && num < MAX_OBJECTS) {
		objnum = num;
		sig = Objects[num].signature;
	}
}

object_handle::object_handle(const object* objp)
{
	if (objp != nullptr) {
		objnum = OBJ_INDEX(objp);
		sig = objp->signature;
	}
}

bool object_handle_is_valid(const object_handle& handle)
{
	return handle.objnum >= 0 && handle.sig > 0 && handle.objnum < MAX_OBJECTS &&
	       Objects[handle.objnum].signature == handle.sig;
}

object* object_handle_objp(const object_handle& handle)
{
	return &Objects[handle.objnum];
}

object* object_handle_objp_or_null(const object_handle& handle)
{
	return object_handle_is_valid(handle) ? &Objects[handle.objnum] : nullptr;
}

void obj_set_delete_handler(int type, obj_delete_handler handler)
{
	if (type >= 0 && type < MAX_OBJECT_TYPES) {
		Delete_handlers[type] = handler;
	}
}

obj_delete_handler obj_get_delete_handler(int type)
{
	return type >= 0 && type < MAX_OBJECT_TYPES ? Delete_handlers[type] : nullptr;
}

void obj_set_debris_expendable_check(obj_expendable_check check)
{
	Debris_expendable = check;
}

void obj_set_sound_release(obj_sound_release release)
{
	Sound_release = release != nullptr ? release : object_sound_delete;
}

void obj_set_weapon_expiry(obj_weapon_expiry expiry)
{
	Weapon_expiry = expiry;
}

void obj_set_team_slot_lookup(obj_team_slot_lookup lookup)
{
	Team_slot_lookup = lookup;
}

void obj_free_dock_list(dock_instance** list)
{
	dock_instance* node = *list;
	while (node != nullptr) {
		dock_instance* next = node->next;
		delete node;
		node = next;
	}
	*list = nullptr;
}

void object_clear(object* objp)
{
	objp->parent_sig = -1;
	objp->instance = -1;
	objp->collision_groups = 0;
	objp->num_pairs = 0;
	objp->signature = 0;
	objp->type = OBJ_NONE;
	objp->parent = -1;
	objp->flags = flagset<Object::Object_Flags>();
	objp->pos = vm_zero_vector;
	objp->last_pos = vm_zero_vector;
	objp->orient = vm_identity_matrix;
	objp->last_orient = vm_identity_matrix;
	objp->hull_strength = 0.0f;
	objp->sim_hull_strength = 0.0f;
	objp->radius = 0.0f;
	physics_init(&objp->phys_info);
	objp->shield_quadrant.clear();
	objp->objsnd_num.clear();
	objp->net_signature = 0;
	objp->pre_move_hooks.clear();
	objp->post_move_hooks.clear();
	dock_free_links(objp);
	dead_dock_free_links(objp);
}

void obj_init()
{
	Obj_init_done = true;
	for (object& o : Objects) {
		object_clear(&o);
	}
	list_init(&obj_free_list);
	list_init(&obj_used_list);
	list_init(&obj_create_list);
	Viewer_obj = nullptr;
	for (object& o : Objects) {
		list_append(&obj_free_list, &o);
	}
	Object_next_signature = 1;
	Num_objects = 0;
	Obj_highest_index = 0;
	collide_reset_colliders();
	// The editor resets the table on every New: the hook cleanup is registered once only.
	if (!Lua_close_registered) {
		Lua_close_registered = true;
		Script_system.addStateDestroyCallback([](lua_State*) {
			for (object& o : Objects) {
				o.pre_move_hooks.clear();
				o.post_move_hooks.clear();
			}
		});
	}
}

int obj_allocate(bool essential)
{
	check_init();
	if (Num_objects >= OBJ_EXPENDABLE_TARGET && essential) {
		const int freed = obj_free_expendable_slots();
		outwnd_log_category("warning", " *** Freed %i objects\n", freed);
	}
	if (Num_objects >= MAX_OBJECTS) {
		outwnd_log("Object creation failed - too many objects!\n");
		return -1;
	}
	object* objp = obj_free_list.next;
	HCO_ASSERT(objp != &obj_free_list);
	if (objp == &obj_free_list) {
		return -1;
	}
	list_remove(objp);
	list_append(&obj_create_list, objp);
	++Num_objects;
	const int objnum = OBJ_INDEX(objp);
	Obj_peak_count = std::max(Obj_peak_count, Num_objects);
	Obj_highest_index = std::max(Obj_highest_index, objnum);
	Obj_highest_index_ever = std::max(Obj_highest_index_ever, objnum);
	return objnum;
}

int obj_create(int type, int parent_obj, int instance, const matrix* orient, const vec3d* pos, float radius,
	const flagset<Object::Object_Flags>& flags, bool essential)
{
	const int objnum = obj_allocate(essential);
	if (objnum < 0) {
		return -1;
	}
	object* obj = &Objects[objnum];
	HCO_ASSERT(obj->type == OBJ_NONE);
	object_clear(obj);
	HCO_ASSERT(Object_next_signature > 0);
	obj->signature = Object_next_signature++;
	obj->type = type;
	obj->instance = instance;
	obj->parent = parent_obj;
	obj->parent_sig = (parent_obj >= 0 && parent_obj < MAX_OBJECTS) ? Objects[parent_obj].signature : obj->signature;
	obj->flags = flags;
	obj->flags.set(Object::Object_Flags::Not_in_collision);
	if (pos != nullptr) {
		obj->pos = *pos;
		obj->last_pos = *pos;
	}
	if (orient != nullptr) {
		obj->orient = *orient;
		obj->last_orient = *orient;
	}
	obj->radius = radius;
	obj->shield_quadrant.assign(4, 0.0f);
	return objnum;
}

void obj_merge_created_list()
{
	while (obj_create_list.next != &obj_create_list) {
		object* objp = obj_create_list.next;
		list_remove(objp);
		collide_list_add(objp);
		list_append(&obj_used_list, objp);
	}
	list_init(&obj_create_list);
}

bool obj_ship_becomes_ghost(object* objp)
{
	if (objp != Player_obj || Mivrel_running) {
		return true;
	}
	objp->type = OBJ_GHOST;
	objp->flags.remove(Object::Object_Flags::Should_be_dead);
	physics_init(&objp->phys_info);
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		if (objp->objsnd_num[i] != -1 && Sound_release != nullptr) {
			Sound_release(objp, static_cast<int>(i));
		}
	}
	return false;
}

void obj_delete(int objnum)
{
	// Kept in release builds: a bad slot number must not write outside the table.
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		HCO_ASSERT_MSG(objnum >= 0 && objnum < MAX_OBJECTS, "obj_delete() called for slot %d", objnum);
		return;
	}
	object* objp = &Objects[objnum];
	if (objp->type == OBJ_NONE) {
		outwnd_log("obj_delete() called for already deleted object %d.\n", objnum);
		return;
	}
	collide_list_remove(objp);

	switch (objp->type) {
	case OBJ_SHIP:
		if (!obj_ship_becomes_ghost(objp)) {
			return;
		}
		break;
	case OBJ_GHOST:
		if (Game_mode & GM_MULTIPLAYER) {
			outwnd_log_category("Network", "Deleting GHOST object\n");
			objp->net_signature = 0;
		} else {
			outwnd_log("Warning: Tried to delete a ghost!\n");
			objp->flags.remove(Object::Object_Flags::Should_be_dead);
			return;
		}
		break;
	case OBJ_RAW_BRM: {
		const auto it = Raw_model_objects.find(objp->instance);
		if (it != Raw_model_objects.end()) {
			if (it->second.model_instance_num >= 0) {
				model_delete_instance(it->second.model_instance_num);
			}
			Raw_model_objects.erase(it);
		}
		break;
	}
	case OBJ_CMEASURE:
	case OBJ_WING:
		dialogs_report_error(__FILE__, __LINE__, "Unhandled object type %d in obj_delete_all_that_should_be_dead",
			objp->type);
		return;
	default:
		if (objp->type < 0 || objp->type >= MAX_OBJECT_TYPES) {
			dialogs_report_error(__FILE__, __LINE__,
				"Unhandled object type %d in obj_delete_all_that_should_be_dead", objp->type);
			return;
		}
		break;
	}
	if (objp->type != OBJ_GHOST || (Game_mode & GM_MULTIPLAYER) == 0) {
		const obj_delete_handler handler = objp->type == OBJ_FIREBALL && Delete_handlers[OBJ_FIREBALL] == nullptr
		                                       ? delete_fireball
		                                       : Delete_handlers[objp->type];
		if (handler != nullptr && !handler(objp)) {
			return;
		}
	}

	dock_free_links(objp);
	dead_dock_free_links(objp);
	for (size_t i = 0; i < objp->objsnd_num.size(); ++i) {
		if (objp->objsnd_num[i] != -1 && Sound_release != nullptr) {
			Sound_release(objp, static_cast<int>(i));
		}
	}
	objp->type = OBJ_NONE;
	objp->signature = 0;
	obj_free_slot(objnum);
}

void obj_delete_all_that_should_be_dead()
{
	check_init();
	object* objp = obj_used_list.next;
	while (objp != &obj_used_list) {
		object* next = objp->next;
		objp->flags.remove(Object::Object_Flags::Pass_marker);
		if (objp->flags[Object::Object_Flags::Should_be_dead]) {
			obj_delete(OBJ_INDEX(objp));
		}
		objp = next;
	}
}

void obj_set_flags(object* objp, const flagset<Object::Object_Flags>& new_flags)
{
	const bool had = objp->flags[Object::Object_Flags::Collides];
	const bool has = new_flags[Object::Object_Flags::Collides];
	if (had && !has) {
		collide_list_remove(objp);
		auto stored = new_flags;
		stored.set(Object::Object_Flags::Not_in_collision);
		store_flags(objp, stored);
		return;
	}
	if (!had && has) {
		if (objp->type == OBJ_OBSERVER) {
			outwnd_log("Illegal to set collision bit for OBJ_OBSERVER!!\n");
			Int3(__FILE__, __LINE__);
		}
		objp->flags.set(Object::Object_Flags::Collides);
		collide_list_add(objp);
		auto stored = new_flags;
		stored.remove(Object::Object_Flags::Not_in_collision);
		store_flags(objp, stored);
		return;
	}
	// On a server, only a ship that the team selection knows may become flyable by a player.
	if ((Game_mode & GM_MULTIPLAYER) && Net_player != nullptr && (Net_player->flags & NETINFO_FLAG_AM_MASTER) &&
		!objp->flags[Object::Object_Flags::Player_capable] && new_flags[Object::Object_Flags::Player_capable]) {
		if (objp->type != OBJ_SHIP || objp->instance < 0) {
			return;
		}
		if (Team_slot_lookup != nullptr && Team_slot_lookup(objp->instance)) {
			store_flags(objp, new_flags);
		} else {
			Int3(__FILE__, __LINE__);
		}
		return;
	}
	store_flags(objp, new_flags);
}

void obj_reset_colliders()
{
	for (auto& rec : Object_check_records) {
		rec = obj_collision_check_record();
	}
	collide_reset_colliders();
	for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		if (!o->flags[Object::Object_Flags::Should_be_dead]) {
			o->flags.set(Object::Object_Flags::Not_in_collision);
			collide_list_add(o);
		}
	}
}

int obj_get_by_signature(int sig)
{
	HCO_ASSERT(sig > 0);
	for (object* o = obj_used_list.next; o != &obj_used_list; o = o->next) {
		if (o->signature == sig) {
			return OBJ_INDEX(o);
		}
	}
	return -1;
}

ZRK_map<int, raw_model_object> Raw_model_objects;

const char* const Object_type_names[MAX_OBJECT_TYPES] = {
	"None",
	"Ship",
	"Weapon",
	"Fireball",
	"Start",
	"Waypoint",
	"Debris",
	"Countermeasure",
	"Ghost",
	"Point",
	"Shockwave",
	"Wing",
	"Observer",
	"Asteroid",
	"Jump Node",
	"Beam",
	"Raw Brm",
	"Prop",
};

namespace {
// The live prop an object shows, or null.
const prop* prop_for_object(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= static_cast<int>(Props.size()) || !Props[objp->instance].has_value()) {
		return nullptr;
	}
	return &*Props[objp->instance];
}
} // namespace

int object_get_model(const object* objp)
{
	if (objp == nullptr || objp->instance < 0) {
		return -1;
	}
	switch (objp->type) {
	case OBJ_SHIP: {
		if (objp->instance >= MAX_SHIPS) {
			return -1;
		}
		const int cls = Ships[objp->instance].ship_info_index;
		return cls >= 0 && cls < static_cast<int>(Ship_info.size()) ? Ship_info[cls].model_num : -1;
	}
	case OBJ_WEAPON: {
		if (objp->instance >= MAX_WEAPONS) {
			return -1;
		}
		const int cls = Weapons[objp->instance].weapon_info_index;
		return cls >= 0 && cls < static_cast<int>(Weapon_info.size()) ? Weapon_info[cls].model_num : -1;
	}
	case OBJ_DEBRIS:
		return objp->instance < static_cast<int>(Debris.size()) ? Debris[objp->instance].model_num : -1;
	case OBJ_ASTEROID: {
		if (objp->instance >= MAX_ASTEROIDS) {
			return -1;
		}
		const asteroid& asp = Asteroids[objp->instance];
		if (asp.asteroid_type < 0 || asp.asteroid_type >= static_cast<int>(Asteroid_info.size())) {
			return -1;
		}
		const asteroid_info& type = Asteroid_info[asp.asteroid_type];
		return asp.asteroid_subtype >= 0 && asp.asteroid_subtype < static_cast<int>(type.subtypes.size())
		           ? type.subtypes[asp.asteroid_subtype].model_number
		           : -1;
	}
	case OBJ_RAW_BRM: {
		const auto it = Raw_model_objects.find(objp->instance);
		return it != Raw_model_objects.end() ? it->second.model_num : -1;
	}
	case OBJ_PROP: {
		const prop* pp = prop_for_object(objp);
		if (pp == nullptr || pp->prop_info_index < 0 || pp->prop_info_index >= static_cast<int>(Prop_info.size())) {
			return -1;
		}
		return Prop_info[pp->prop_info_index].model_num;
	}
	default:
		return -1;
	}
}

int object_get_model_instance(const object* objp)
{
	if (objp == nullptr) {
		return -1;
	}
	// A jump node finds its node by slot; its instance is -1.
	if (objp->instance < 0 && objp->type != OBJ_JUMP_NODE) {
		return -1;
	}
	switch (objp->type) {
	case OBJ_SHIP:
		return objp->instance < MAX_SHIPS ? Ships[objp->instance].model_instance_num : -1;
	case OBJ_WEAPON:
		return objp->instance < MAX_WEAPONS ? Weapons[objp->instance].model_instance_num : -1;
	case OBJ_DEBRIS:
		return objp->instance < static_cast<int>(Debris.size()) ? Debris[objp->instance].model_instance_num : -1;
	case OBJ_ASTEROID:
		return objp->instance < MAX_ASTEROIDS ? Asteroids[objp->instance].model_instance_num : -1;
	case OBJ_JUMP_NODE: {
		const CJumpNode* jnp = jumpnode_get_by_objnum(OBJ_INDEX(objp));
		HCO_ASSERT_MSG(jnp != nullptr, "Could not find jump node!");
		return jnp != nullptr ? jnp->GetPolymodelInstanceNum() : -1;
	}
	case OBJ_RAW_BRM: {
		const auto it = Raw_model_objects.find(objp->instance);
		return it != Raw_model_objects.end() ? it->second.model_instance_num : -1;
	}
	case OBJ_PROP: {
		const prop* pp = prop_for_object(objp);
		return pp != nullptr ? pp->model_instance_num : -1;
	}
	default:
		return -1;
	}
}
