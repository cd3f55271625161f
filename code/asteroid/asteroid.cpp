// The asteroid field and its live asteroids: the field record, populating it, creating single
// asteroids and pieces of broken ones, loading their models, the list of asteroid objects, the
// target ships and the console switch.

#include "asteroid/asteroid.h"

#include "ai/ai_profiles.h"
#include "debugconsole/console.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "math/staticrand.h"
#include "mod_table/mod_table.h"
#include "model/model.h"
#include "network/multi.h"
#include "object/collideshipship.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "osapi/outwnd.h"
#include "scripting/ade.h"
#include "scripting/api/objs/object.h"
#include "scripting/hook_api.h"
#include "scripting/hook_catalogue.h"
#include "utils/Random.h"

#include <strings.h>
#include <algorithm>
#include <climits>
#include <cmath>

ZRK_vector<asteroid_info> Asteroid_info;
asteroid Asteroids[MAX_ASTEROIDS];
asteroid_obj Asteroid_objs[MAX_ASTEROID_OBJS];
// Linked to itself from the start: the editor never runs the level start that would do it, and the
// list code must still find a valid empty list there.
asteroid_obj Asteroid_obj_list = {&Asteroid_obj_list, &Asteroid_obj_list, 0, -1};
asteroid_field Asteroid_field;
ZRK_vector<asteroid_target> Asteroid_targets;
int Num_asteroids = 0;
bool Asteroids_enabled = true;
uint16_t Next_asteroid_signature = ASTEROID_SIG_MIN;

namespace asteroid_seam {
void (*send_create)(object*, object*, int, const vec3d*) = nullptr;
void (*send_hit)(object*, object*, const vec3d*, float, const vec3d*) = nullptr;
int (*weapon_area_damage_at)(object*, const vec3d*, float, float, float, float, float*, float*, float) = nullptr;
void (*weapon_area_apply_blast)(object*, const vec3d*, float, bool) = nullptr;
void (*stats_count_hit)(object*, object*, bool) = nullptr;
} // namespace asteroid_seam

namespace {

constexpr float Two_pi = 6.28318531f;

// The repeatable fraction [0, 1) of a seed: the low 16 bits of its static random value.
float seed_fraction(int seed)
{
	return static_cast<float>(static_random_int(seed) & 0xFFFF) / 65536.0f;
}

bool normal_play()
{
	return (Game_mode & GM_NORMAL) != 0;
}

bool multiplayer()
{
	return (Game_mode & GM_MULTIPLAYER) != 0;
}

float bound_radius(const vec3d& min_bound, const vec3d& max_bound)
{
	return std::max(3000.0f, vm_point_distance(&min_bound, &max_bound) * 0.5f);
}

bool check_box(const vec3d& min_bound, const vec3d& max_bound, const char* which)
{
	const char axes[3] = {'X', 'Y', 'Z'};
	for (int i = 0; i < 3; ++i) {
		if (min_bound.a1d[i] >= max_bound.a1d[i]) {
			dialogs_report_warning(LOCATION,
				"Asteroid field %s Bound Min %c is greater than or equal to Max %c. Aborting asteroid creation!",
				which, axes[i], axes[i]);
			return false;
		}
	}
	return true;
}

// The field's draws: fresh random values in normal play, otherwise values repeatable from the
// asteroid's signature, so every machine of a multiplayer game makes the same asteroid.
class creation_draws {
  public:
	explicit creation_draws(int seed) : m_seed(seed) {}
	float fraction() { return normal_play() ? random_float01() : seed_fraction(m_seed++); }
	void unit_vector(vec3d* out)
	{
		if (normal_play()) {
			vm_random_unit_vector(out);
		} else {
			static_random_unit_vector(m_seed++, out);
		}
	}

  private:
	int m_seed;
};

bool list_initialized(const char* caller)
{
	(void)caller; // named by the assertion only
	HCO_ASSERT_MSG(Asteroid_obj_list.next != nullptr,
		"%s called before Asteroid_obj_list was initialized; this shouldn't happen. Get a coder!", caller);
	return Asteroid_obj_list.next != nullptr;
}

void list_reset()
{
	Asteroid_obj_list.next = &Asteroid_obj_list;
	Asteroid_obj_list.prev = &Asteroid_obj_list;
	for (asteroid_obj& node : Asteroid_objs) {
		node.next = nullptr;
		node.prev = nullptr;
		node.flags = 0;
		node.objnum = -1;
	}
}

void asteroids_command()
{
	if (dc_optional_string_either("help", "--help")) {
		dc_print("Usage: asteroids [bool]\nTurns asteroid system on/off.  If nothing passed, then toggles it.\n");
		return;
	}
	if (dc_optional_string_either("status", "--status") || dc_optional_string_either("?", "--?")) {
		dc_print("%s = %s\n", "asteroids", Asteroids_enabled ? "TRUE" : "FALSE");
		return;
	}
	bool given = false;
	if (dc_maybe_read_bool(&given)) {
		Asteroids_enabled = given;
	} else {
		Asteroids_enabled = !Asteroids_enabled;
	}
}

dc_command Asteroids_command("asteroids", "enables or disables asteroids", asteroids_command);

// The object table hands an asteroid's object to the asteroid code before it frees the slot.
const bool Asteroid_delete_registered = [] {
	obj_set_delete_handler(OBJ_ASTEROID, [](object* objp) {
		asteroid_delete(objp);
		return true;
	});
	return true;
}();

} // namespace

void asteroid_level_init()
{
	Asteroid_field = asteroid_field();
	if (Mivrel_running) {
		return;
	}
	for (asteroid_info& info : Asteroid_info) {
		info.damage_type_index = info.table_damage_type_index;
	}
	Num_asteroids = 0;
	list_reset();
	Asteroid_targets.clear();
}

float asteroid_cap_speed(int asteroid_info_index, float speed)
{
	if (asteroid_info_index < 0 || asteroid_info_index >= static_cast<int>(Asteroid_info.size())) {
		return speed;
	}
	const float max = Asteroid_info[static_cast<size_t>(asteroid_info_index)].max_speed;
	// A cap of 0 ends at 0 through the last step; the loop must not halve forever.
	if (max <= 0.0f) {
		return speed > max ? 0.0f : speed;
	}
	while (speed > 2.0f * max) {
		speed *= 0.5f;
	}
	if (speed > max) {
		speed *= 0.75f;
	}
	return speed;
}

bool asteroid_in_inner_bound(const asteroid_field* field, const vec3d* pos, float margin)
{
	if (field == nullptr || !field->has_inner_bound) {
		return false;
	}
	for (int i = 0; i < 3; ++i) {
		const float p = pos->a1d[i];
		const float lo = field->inner_min_bound.a1d[i];
		const float hi = field->inner_max_bound.a1d[i];
		const bool inside = Fix_field_bounding_box_checks ? (lo + margin < p && p < hi - margin)
		                                                  : (lo - margin < p && p < hi + margin);
		if (!inside) {
			return false;
		}
	}
	return true;
}

void asteroid_move_out_of_inner_bound(const asteroid_field* field, vec3d* pos)
{
	if (!asteroid_in_inner_bound(field, pos, 0.0f)) {
		return;
	}
	for (int i = 0; i < 3; ++i) {
		const float d1 = pos->a1d[i] - field->inner_min_bound.a1d[i];
		const float d2 = field->inner_max_bound.a1d[i] - pos->a1d[i];
		HCO_ASSERT(d1 >= 0 && d2 >= 0);
		pos->a1d[i] = d2 > d1 ? field->inner_max_bound.a1d[i] + d1 : field->inner_min_bound.a1d[i] - d2;
	}
}

void asteroid_load(int asteroid_info_index, int asteroid_subtype)
{
	const int count = static_cast<int>(Asteroid_info.size());
	HCO_ASSERT_MSG(asteroid_info_index < count, "Command to load asteroid at index %i, but only %i asteroids exist",
		asteroid_info_index, count);
	if (asteroid_info_index < 0 || asteroid_info_index >= count || asteroid_subtype < 0) {
		return;
	}
	asteroid_info& info = Asteroid_info[static_cast<size_t>(asteroid_info_index)];
	if (asteroid_subtype >= static_cast<int>(info.subtypes.size())) {
		return;
	}
	asteroid_subtype_info& subtype = info.subtypes[static_cast<size_t>(asteroid_subtype)];
	if (subtype.model_filename[0] == '\0' || strcasecmp(subtype.model_filename, "none") == 0 ||
		strcasecmp(subtype.model_filename, "<none>") == 0 || subtype.model_number >= 0) {
		return;
	}
	subtype.model_number = model_load(subtype.model_filename, nullptr, 2);
	if (subtype.model_number < 0) {
		return;
	}
	polymodel* pm = model_get(subtype.model_number);
	if (pm == nullptr) {
		return;
	}
	if (pm->n_detail_levels != info.num_detail_levels) {
		if (Is_standalone) {
			outwnd_log_category("Warning", "For asteroid '%s', detail level mismatch (BRM has %d, table has %d)\n",
				info.name, pm->n_detail_levels, info.num_detail_levels);
		} else {
			dialogs_report_warning(LOCATION, "For asteroid '%s', detail level mismatch (BRM has %d, table has %d)",
				info.name, pm->n_detail_levels, info.num_detail_levels);
		}
	}
	for (int i = 0; i < pm->n_detail_levels; ++i) {
		pm->detail_depth[i] = i < info.num_detail_levels ? static_cast<float>(info.detail_distance[i]) : 0.0f;
	}
}

object* asteroid_create(asteroid_field* field, int asteroid_type, int asteroid_subtype)
{
	if (field == nullptr) {
		return nullptr;
	}
	int n = 0;
	while (n < MAX_ASTEROIDS && (Asteroids[n].flags & ASTEROID_IN_USE) != 0) {
		++n;
	}
	if (n == MAX_ASTEROIDS) {
		outwnd_log_category("Warning", "Could not create asteroid, no more slots left\n");
		return nullptr;
	}
	if (asteroid_type < 0 || asteroid_type >= static_cast<int>(Asteroid_info.size())) {
		return nullptr;
	}
	const asteroid_info& info = Asteroid_info[static_cast<size_t>(asteroid_type)];
	if (multiplayer()) {
		asteroid_subtype = 0;
	}
	if (asteroid_subtype < 0 || asteroid_subtype >= static_cast<int>(info.subtypes.size())) {
		return nullptr;
	}
	const int model_num = info.subtypes[static_cast<size_t>(asteroid_subtype)].model_number;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	if (pm == nullptr) {
		return nullptr;
	}

	asteroid& rock = Asteroids[n];
	rock = asteroid();
	rock.asteroid_type = asteroid_type;
	rock.asteroid_subtype = asteroid_subtype;
	rock.flags = ASTEROID_IN_USE;
	rock.wrap_check_time = timestamp_random_delay(0, 2000);
	rock.collide_check_time = timestamp_random_delay(0, 2000);

	const float radius = pm->rad;

	int signature = 0;
	vec3d pos;
	pbh_angles angles;
	auto place = [&](creation_draws& draws) {
		for (int i = 0; i < 3; ++i) {
			const float u = draws.fraction();
			pos.a1d[i] = field->min_bound.a1d[i] + u * (field->max_bound.a1d[i] - field->min_bound.a1d[i]);
		}
		asteroid_move_out_of_inner_bound(field, &pos);
		angles.p = draws.fraction() * Two_pi;
		angles.b = draws.fraction() * Two_pi;
		angles.h = draws.fraction() * Two_pi;
	};
	if (!normal_play()) {
		signature = std::max<int>(Next_asteroid_signature, ASTEROID_SIG_MIN);
		Next_asteroid_signature = static_cast<uint16_t>(signature + 1 == ASTEROID_SIG_MAX + 1 ? ASTEROID_SIG_MIN
		                                                                                      : signature + 1);
	}
	creation_draws draws(signature);
	place(draws);
	matrix orient;
	vm_matrix_from_pbh(&orient, &angles);

	flagset<Object::Object_Flags> flags;
	flags.set(Object::Object_Flags::Renders);
	flags.set(Object::Object_Flags::Collides);
	flags.set(Object::Object_Flags::Physics);
	const int objnum = obj_create(OBJ_ASTEROID, -1, n, &orient, &pos, radius, flags, false);
	if (objnum < 0 || objnum >= MAX_OBJECTS) {
		outwnd_log("Couldn't create asteroid -- out of object slots\n");
		rock.flags = 0;
		return nullptr;
	}
	object* objp = &Objects[objnum];
	rock.objnum = objnum;
	rock.model_instance_num =
		(pm->flags & PM_FLAG_HAS_INTRINSIC_MOTION) != 0 ? model_create_instance(objnum, model_num) : -1;

	asteroid_obj_list_add(objnum);
	if (multiplayer()) {
		objp->net_signature = static_cast<uint16_t>(signature);
	}
	++Num_asteroids;

	physics_info& pi = objp->phys_info;
	vec3d spin;
	draws.unit_vector(&spin);
	vm_scaled_copy(&pi.rotvel, &spin, (draws.fraction() * 0.25f + 0.1f) * info.rotational_velocity_multiplier);
	draws.unit_vector(&pi.vel);

	const float skill = static_cast<float>(std::clamp(collide_seam::game_skill_level, 0, NUM_SKILL_LEVELS - 1));
	const float lo = skill / 5.0f + 0.5f;
	const float hi = 2.0f * skill / 5.0f + 2.0f;
	float speed = (lo + draws.fraction() * (hi - lo)) * field->speed;
	speed = asteroid_cap_speed(asteroid_type, speed);
	vm_scale_in_place(&pi.vel, speed);
	pi.desired_vel = pi.vel;
	pi.rotdamp = 10000.0f;
	pi.flags |= PF_DEAD_DAMP | PF_BALLISTIC;
	pi.gravity_const = info.gravity_const;
	pi.max_vel = vm_make_vec(0.0f, 0.0f, vm_vec_length(&pi.desired_vel));
	pi.mass = radius * 700.0f;
	const float inverse = 1.0f / (radius * pi.mass);
	pi.inv_inertia = vm_zero_matrix;
	pi.inv_inertia.rvec.x = inverse;
	pi.inv_inertia.uvec.y = inverse;
	pi.inv_inertia.fvec.z = inverse;

	objp->hull_strength = (skill / 5.0f + 0.8f) * info.hitpoints * 0.5f;

	if (OnAsteroidCreated->isActive()) {
		OnAsteroidCreated->run(
			scripting::hook_param_list(scripting::hook_param("Asteroid", 'o', scripting::ade_object_for_objnum(objnum))));
	}
	return objp;
}

void asteroid_create_all()
{
	struct weight_entry {
		float cumulative;
		int type;
	};
	ZRK_vector<weight_entry> weights;
	weights.reserve(Asteroid_field.field_debris_type.size());

	if (!Asteroids_enabled || Asteroid_field.num_initial_asteroids <= 0) {
		return;
	}
	const bool debris_field = Asteroid_field.debris_genre == GENRE_DEBRIS;
	if ((debris_field && Asteroid_field.field_debris_type.empty()) ||
		(!debris_field && Asteroid_field.field_asteroid_type.empty())) {
		dialogs_report_warning(LOCATION, "An asteroid field is enabled, but no asteroid types were enabled.");
		return;
	}
	if (!check_box(Asteroid_field.min_bound, Asteroid_field.max_bound, "Outer") ||
		!check_box(Asteroid_field.inner_min_bound, Asteroid_field.inner_max_bound, "Inner")) {
		return;
	}

	float total = 0.0f;
	if (debris_field) {
		for (int type : Asteroid_field.field_debris_type) {
			// Table positions come from missions and scripts; one that names no type adds nothing.
			if (type < 0 || type >= static_cast<int>(Asteroid_info.size())) {
				continue;
			}
			total += Asteroid_info[static_cast<size_t>(type)].spawn_weight;
			weights.push_back({total, type});
		}
		for (const weight_entry& entry : weights) {
			asteroid_load(entry.type, 0);
		}
	} else {
		for (const ZRK_string& name : Asteroid_field.field_asteroid_type) {
			for (int t = 0; t < NUM_ASTEROID_SIZES; ++t) {
				asteroid_load(t, asteroid_subtype_lookup(name, t));
			}
		}
	}

	for (int i = 0; i < Asteroid_field.num_initial_asteroids; ++i) {
		if (debris_field) {
			const float pick = random_float01() * total;
			for (const weight_entry& entry : weights) {
				if (entry.cumulative > pick) {
					asteroid_create(&Asteroid_field, entry.type, 0);
					break;
				}
			}
		} else {
			const auto& names = Asteroid_field.field_asteroid_type;
			const ZRK_string& name = names[static_cast<size_t>(random_next_below(static_cast<int>(names.size())))];
			const int subtype = asteroid_subtype_lookup(name, ASTEROID_TYPE_LARGE);
			if (subtype >= 0) {
				asteroid_create(&Asteroid_field, ASTEROID_TYPE_LARGE, subtype);
			}
		}
	}
}

object* asteroid_sub_create(object* parent_objp, int asteroid_type, const vec3d* relvec)
{
	HCO_ASSERT(parent_objp != nullptr && parent_objp->type == OBJ_ASTEROID);
	if (parent_objp == nullptr || parent_objp->type != OBJ_ASTEROID || parent_objp->instance < 0 ||
		parent_objp->instance >= MAX_ASTEROIDS) {
		return nullptr;
	}
	object* new_objp =
		asteroid_create(&Asteroid_field, asteroid_type, Asteroids[parent_objp->instance].asteroid_subtype);
	if (new_objp == nullptr) {
		return nullptr;
	}
	if (multiplayer() && multiplayer_master()) {
		HCO_ASSERT(asteroid_type < UCHAR_MAX);
		if (asteroid_seam::send_create != nullptr) {
			asteroid_seam::send_create(parent_objp, new_objp, asteroid_type, relvec);
		}
	}

	vm_sum_scaled(&new_objp->pos, &parent_objp->pos, relvec, parent_objp->radius * 0.5f);
	float base = vm_vec_length(&parent_objp->phys_info.vel);
	if (base < 0.1f) {
		base = vm_vec_length(&Asteroid_field.vel);
	}
	physics_info& pi = new_objp->phys_info;
	pi.vel = parent_objp->phys_info.vel;
	const float f = normal_play() ? random_float01() : seed_fraction(new_objp->net_signature);
	const float speed = asteroid_cap_speed(asteroid_type, (f + 2.0f) * base);
	vm_add_scaled_to(&pi.vel, relvec, speed);
	if (vm_vec_length(&pi.vel) > 80.0f) {
		vm_scale_in_place(&pi.vel, 0.5f);
	}
	pi.desired_vel = pi.vel;
	vm_sum_scaled(&new_objp->last_pos, &new_objp->pos, &pi.vel, -Frametime);
	return new_objp;
}

void asteroid_delete_all()
{
	for (asteroid& rock : Asteroids) {
		if ((rock.flags & ASTEROID_IN_USE) == 0) {
			continue;
		}
		rock.flags &= ~ASTEROID_IN_USE;
		HCO_ASSERT(rock.objnum >= 0 && rock.objnum < MAX_OBJECTS);
		if (rock.objnum >= 0 && rock.objnum < MAX_OBJECTS) {
			Objects[rock.objnum].flags.set(Object::Object_Flags::Should_be_dead);
		}
	}
	obj_delete_all_that_should_be_dead();
}

void asteroid_delete(object* objp)
{
	const int num = objp->instance;
	HCO_ASSERT(num >= 0 && num < MAX_ASTEROIDS && Asteroids[num].objnum == OBJ_INDEX(objp));
	if (num < 0 || num >= MAX_ASTEROIDS || Asteroids[num].objnum != OBJ_INDEX(objp)) {
		return;
	}
	asteroid& rock = Asteroids[num];
	if (rock.model_instance_num >= 0) {
		model_delete_instance(rock.model_instance_num);
		rock.model_instance_num = -1;
	}
	if (rock.target_objnum >= 0) {
		for (asteroid_target& target : Asteroid_targets) {
			if (target.objnum == rock.target_objnum) {
				--target.incident_count;
			}
		}
	}
	--Num_asteroids;
	HCO_ASSERT(Num_asteroids >= 0);
	rock.flags = 0;
	asteroid_obj_list_remove(objp);
}

int asteroid_obj_list_add(int objnum)
{
	if (!list_initialized("asteroid_obj_list_add()") || objnum < 0 || objnum >= MAX_OBJECTS) {
		return -1;
	}
	const int index = Objects[objnum].instance;
	HCO_ASSERT(index >= 0 && index < MAX_ASTEROID_OBJS);
	if (index < 0 || index >= MAX_ASTEROID_OBJS) {
		return -1;
	}
	asteroid_obj& node = Asteroid_objs[index];
	HCO_ASSERT(!(Asteroid_objs[index].flags & ASTEROID_OBJ_USED));
	if ((node.flags & ASTEROID_OBJ_USED) != 0) {
		return -1;
	}
	node.objnum = objnum;
	node.prev = Asteroid_obj_list.prev;
	node.next = &Asteroid_obj_list;
	Asteroid_obj_list.prev->next = &node;
	Asteroid_obj_list.prev = &node;
	node.flags |= ASTEROID_OBJ_USED;
	return index;
}

void asteroid_obj_list_remove(object* objp)
{
	if (!list_initialized("asteroid_obj_list_remove()")) {
		return;
	}
	const int index = objp->instance;
	HCO_ASSERT(index >= 0 && index < MAX_ASTEROID_OBJS);
	if (index < 0 || index >= MAX_ASTEROID_OBJS) {
		return;
	}
	asteroid_obj& node = Asteroid_objs[index];
	HCO_ASSERT(Asteroid_objs[index].flags & ASTEROID_OBJ_USED);
	if ((node.flags & ASTEROID_OBJ_USED) == 0 || node.next == nullptr || node.prev == nullptr) {
		return;
	}
	node.prev->next = node.next;
	node.next->prev = node.prev;
	node.next = nullptr;
	node.prev = nullptr;
	node.flags = 0;
}

int count_incident_asteroids(int target_objnum)
{
	if (!list_initialized("count_incident_asteroids()")) {
		return 0;
	}
	int count = 0;
	for (asteroid_obj* node = Asteroid_obj_list.next; node != &Asteroid_obj_list; node = node->next) {
		const object& obj = Objects[node->objnum];
		if (obj.flags[Object::Object_Flags::Should_be_dead] || obj.type != OBJ_ASTEROID) {
			continue;
		}
		if (Asteroids[obj.instance].target_objnum == target_objnum) {
			++count;
		}
	}
	return count;
}

void asteroid_add_target(object* objp)
{
	asteroid_target target;
	target.objnum = OBJ_INDEX(objp);
	target.signature = objp->signature;
	target.throw_time = timestamp_random_delay(500, 2000);
	target.incident_count = count_incident_asteroids(target.objnum);
	Asteroid_targets.push_back(target);
}

void asteroid_field_configure_asteroids(int number, int kind, int speed, const vec3d* min_bound,
	const vec3d* max_bound, bool use_inner, const vec3d* inner_min, const vec3d* inner_max,
	const ZRK_vector<ZRK_string>& names)
{
	asteroid_delete_all();
	asteroid_field& field = Asteroid_field;
	field.num_initial_asteroids = number;
	field.field_type = (kind == 1 || kind == 3) ? FIELD_ACTIVE : FIELD_PASSIVE;
	field.use_enhanced_checks = kind == 2 || kind == 3;
	vm_random_unit_vector(&field.vel);
	vm_scale_in_place(&field.vel, static_cast<float>(speed));
	field.speed = static_cast<float>(speed);
	field.debris_genre = GENRE_ASTEROID;
	field.field_debris_type.clear();
	field.field_asteroid_type = names;
	field.min_bound = *min_bound;
	field.max_bound = *max_bound;
	field.bound_rad = bound_radius(field.min_bound, field.max_bound);
	if (use_inner) {
		field.has_inner_bound = true;
		field.inner_min_bound = *inner_min;
		field.inner_max_bound = *inner_max;
	}
	if (!field.field_asteroid_type.empty() && number > 0) {
		asteroid_create_all();
	}
}

void asteroid_field_configure_debris(int number, int speed, const ZRK_vector<int>& debris_types,
	const vec3d* min_bound, const vec3d* max_bound, bool enhanced)
{
	asteroid_delete_all();
	asteroid_field& field = Asteroid_field;
	field.num_initial_asteroids = number;
	field.field_type = FIELD_PASSIVE;
	field.use_enhanced_checks = enhanced;
	vm_random_unit_vector(&field.vel);
	vm_scale_in_place(&field.vel, static_cast<float>(speed));
	field.speed = static_cast<float>(speed);
	field.debris_genre = GENRE_DEBRIS;
	field.field_debris_type = debris_types;
	field.field_asteroid_type.clear();
	field.min_bound = *min_bound;
	field.max_bound = *max_bound;
	field.bound_rad = bound_radius(field.min_bound, field.max_bound);
	if (!field.field_debris_type.empty() && number > 0) {
		asteroid_create_all();
	}
}
