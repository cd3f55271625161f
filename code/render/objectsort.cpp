#include "render/objectsort.h"

#include "asteroid/asteroid.h"
#include "debris/debris.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "nebula/neb.h"
#include "object/object.h"
#include "playerman/player.h"
#include "prop/prop.h"
#include "render/3d.h"
#include "render/batching.h"
#include "ship/ship.h"
#include "weapon/weapon.h"

#include <algorithm>

namespace {

// Kept from frame to frame, so that a steady scene allocates nothing.
ZRK_vector<queued_object> Sorted_objects;
ZRK_vector<object*> Effect_ships;

// The corners of the bounding cube, in the order they are tested.
const float CUBE_CORNERS[8][3] = {
	{-1, -1, -1},
	{-1, -1, 1},
	{-1, 1, -1},
	{-1, 1, 1},
	{1, -1, -1},
	{1, -1, 1},
	{1, 1, -1},
	{1, 1, 1},
};

// View modes in which the viewer's own ship may be drawn on its own: first person (0) and these.
constexpr int VIEWER_SHIP_VIEW_BITS = 0x792;

const ship* ship_of(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

const ship_info* ship_class_of(const object* objp)
{
	const ship* shipp = ship_of(objp);
	if (shipp == nullptr || shipp->ship_info_index < 0 ||
		shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[shipp->ship_info_index];
}

const weapon* weapon_of(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return nullptr;
	}
	return &Weapons[objp->instance];
}

const weapon_info* weapon_class_of(const object* objp)
{
	const weapon* wp = weapon_of(objp);
	if (wp == nullptr || wp->weapon_info_index < 0 || wp->weapon_info_index >= static_cast<int>(Weapon_info.size())) {
		return nullptr;
	}
	return &Weapon_info[wp->weapon_info_index];
}

bool is_model_weapon(const object* objp)
{
	const weapon_info* wip = weapon_class_of(objp);
	return wip != nullptr && wip->render_type == WEAPON_RENDER_MODEL;
}

// The other kinds the first pass draws as models.
bool is_model_kind(int type)
{
	return type == OBJ_DEBRIS || type == OBJ_ASTEROID || type == OBJ_JUMP_NODE || type == OBJ_RAW_BRM ||
		   type == OBJ_PROP;
}

// The sort key: the model the object is drawn with, -1 for anything not drawn as a model.
int model_key(const object* objp)
{
	const int instance = objp->instance;
	switch (objp->type) {
	case OBJ_SHIP: {
		const ship_info* sip = ship_class_of(objp);
		return sip != nullptr ? sip->model_num : -1;
	}
	case OBJ_WEAPON: {
		const weapon_info* wip = weapon_class_of(objp);
		return wip != nullptr && wip->render_type == WEAPON_RENDER_MODEL ? wip->model_num : -1;
	}
	case OBJ_DEBRIS:
		return instance >= 0 && instance < static_cast<int>(Debris.size()) ? Debris[instance].model_num : -1;
	case OBJ_ASTEROID: {
		if (instance < 0 || instance >= MAX_ASTEROIDS) {
			return -1;
		}
		const asteroid& a = Asteroids[instance];
		if (a.asteroid_type < 0 || a.asteroid_type >= static_cast<int>(Asteroid_info.size())) {
			return -1;
		}
		const auto& subtypes = Asteroid_info[a.asteroid_type].subtypes;
		return a.asteroid_subtype >= 0 && a.asteroid_subtype < static_cast<int>(subtypes.size())
				   ? subtypes[a.asteroid_subtype].model_number
				   : -1;
	}
	case OBJ_RAW_BRM: {
		const auto found = Raw_model_objects.find(instance);
		return found != Raw_model_objects.end() ? found->second.model_num : -1;
	}
	case OBJ_PROP: {
		if (instance < 0 || instance >= static_cast<int>(Props.size()) || !Props[instance].has_value()) {
			return -1;
		}
		const int class_index = Props[instance]->prop_info_index;
		return class_index >= 0 && class_index < static_cast<int>(Prop_info.size()) ? Prop_info[class_index].model_num
																					 : -1;
	}
	default:
		return -1;
	}
}

// The radius the visibility test uses: a laser reaches as far as its length and head.
float bounding_radius(const object* objp)
{
	if (objp->type == OBJ_WEAPON) {
		const weapon_info* wip = weapon_class_of(objp);
		if (wip != nullptr && wip->render_type == WEAPON_RENDER_LASER) {
			const weapon& wp = *weapon_of(objp);
			float length_mult =
				modular_curve_set_evaluate(wip->lifetime_curves, WEAPON_CURVE_LASER_LENGTH_MULT, wp, &wp.random_seeds);
			if (wip->laser_length_by_frametime) {
				length_mult *= Frametime;
			}
			const float radius_mult =
				modular_curve_set_evaluate(wip->lifetime_curves, WEAPON_CURVE_LASER_RADIUS_MULT, wp, &wp.random_seeds);
			return wip->laser_length * length_mult + wip->laser_head_radius * radius_mult;
		}
	}
	return objp->radius;
}

// The viewer's own ship, drawn apart in the first-person view when its class shows it there.
bool held_back_as_viewer(const object* objp, bool view_allows)
{
	if (objp != Viewer_obj || objp->type != OBJ_SHIP || !view_allows) {
		return false;
	}
	const ship_info* sip = ship_class_of(objp);
	if (sip == nullptr || !sip->flags[Ship::Info_Flags::Show_ship]) {
		return false;
	}
	if (Show_ship_only_with_cockpits) {
		return sip->cockpit_model_num >= 0 && !cockpits_off;
	}
	return true;
}

} // namespace

int object_bounds_on_screen(const object* objp)
{
	const float r = bounding_radius(objp);
	ubyte mask = 0xFF;
	for (const auto& corner : CUBE_CORNERS) {
		vec3d p = objp->pos;
		p.x += r * corner[0];
		p.y += r * corner[1];
		p.z += r * corner[2];
		vec3d rotated;
		const ubyte codes = g3_rotate_vector(&rotated, &p);
		if (codes == 0) {
			return 1;
		}
		mask &= codes;
	}
	// Off-screen only when every corner lies outside one and the same side of the view.
	return mask == 0 ? 1 : 0;
}

bool queued_object_before(const queued_object& a, const queued_object& b)
{
	const int key_a = model_key(a.objp);
	const int key_b = model_key(b.objp);
	if (key_a != key_b) {
		return key_a < key_b;
	}
	return a.far_depth > b.far_depth;
}

const ZRK_vector<object*>& objects_effect_ships()
{
	return Effect_ships;
}

void objects_draw_sorted(const std::function<void(object*)>& draw, bool* viewer_drawn_separately)
{
	// The list describes this call only, so that it cannot grow from frame to frame.
	Effect_ships.clear();

	for (int i = 0; i <= Obj_highest_index && i < MAX_OBJECTS; ++i) {
		object* objp = &Objects[i];
		if (objp->type == OBJ_NONE || !objp->flags[Object::Object_Flags::Renders]) {
			continue;
		}
		objp->flags.remove(Object::Object_Flags::Queued_for_render);
		if (!object_bounds_on_screen(objp)) {
			continue;
		}
		vec3d to_object;
		vm_difference(&to_object, &objp->pos, &Eye_position);
		float depth = vm_dot(&to_object, &Eye_matrix.fvec);
		// Fireballs are flat sprites facing the eye: pulled forward so that they draw over what they
		// cover.
		if (objp->type == OBJ_FIREBALL) {
			depth -= 2.0f * objp->radius;
		}
		Sorted_objects.push_back({objp, depth, depth - objp->radius, depth + objp->radius});
	}

	if (Sorted_objects.empty()) {
		return;
	}

	std::sort(Sorted_objects.begin(), Sorted_objects.end(), queued_object_before);

	gr_screen.zbuffer_set(ZBUFFER_TYPE_FULL);

	const bool fog_skip =
		The_mission.flags[Mission::Mission_Flags::Fullneb] && Neb2_render_mode != 0 && !Mivrel_running;
	const bool view_allows = Viewer_mode == 0 || (Viewer_mode & VIEWER_SHIP_VIEW_BITS) != 0;

	for (const queued_object& entry : Sorted_objects) {
		object* objp = entry.objp;
		objp->flags.set(Object::Object_Flags::Queued_for_render);
		if (held_back_as_viewer(objp, view_allows)) {
			*viewer_drawn_separately = true;
			continue;
		}
		if (fog_skip && nebula_fog_hides_object(objp, entry.depth)) {
			continue;
		}
		if (objp->type == OBJ_SHIP) {
			const ship* shipp = ship_of(objp);
			if (shipp != nullptr && shipp->ship_effect_end_timestamp != -1) {
				Effect_ships.push_back(objp);
			} else {
				draw(objp);
			}
		} else if (objp->type == OBJ_WEAPON) {
			if (is_model_weapon(objp)) {
				draw(objp);
			}
		} else if (is_model_kind(objp->type)) {
			draw(objp);
		}
	}

	gr_screen.deferred_lighting_msaa();
	gr_screen.deferred_lighting_end();
	gr_screen.clear_states();

	for (const queued_object& entry : Sorted_objects) {
		object* objp = entry.objp;
		objp->flags.set(Object::Object_Flags::Queued_for_render);
		if (objp->type == OBJ_SHIP || (objp->type == OBJ_WEAPON && is_model_weapon(objp)) ||
			is_model_kind(objp->type)) {
			continue;
		}
		if (fog_skip && nebula_fog_hides_object(objp, entry.depth)) {
			continue;
		}
		draw(objp);
	}

	Sorted_objects.clear();

	batching_render_all(false);
	batching_render_all(true);
}
