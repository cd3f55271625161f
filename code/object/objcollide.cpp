#include "object/objcollide.h"

#include "asteroid/asteroid.h"
#include "cmdline/cmdline.h"
#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "object/collidedebrisship.h"
#include "object/collidedebrisweapon.h"
#include "object/collideshipship.h"
#include "object/collideshipweapon.h"
#include "object/collideweaponweapon.h"
#include "object/collideworker.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"
#include "tracing/tracing.h"
#include "weapon/beam.h"
#include "weapon/weapon.h"

#include <algorithm>

ZRK_vector<int> Collider_list;
ZRK_unordered_map<uint32_t, collision_pair_cache_entry> Collision_pair_cache;
ZRK_set<object*> Collision_recheck_objects;
obj_collision_check_record Object_check_records[MAX_OBJECTS];
std::atomic<bool> Collision_queueing_done{true};

namespace collide_seam {
int (*beam_collide_early_out)(object* beam, object* other) = nullptr;
} // namespace collide_seam

namespace {

using Object::Object_Flags;

constexpr int code_of(int a, int b)
{
	return (a << 8) | b;
}

// Every pair of object types that is ever tested. `a` of a response is always the type that comes
// first in the order beam; debris or asteroid; prop; ship; weapon. Rows without a response are
// not tested yet; the beam rows wait for the beams.
const collision_dispatch_row Default_dispatch[COLLISION_DISPATCH_ROWS] = {
	{code_of(OBJ_SHIP, OBJ_SHIP), collide_ship_ship, false, false, false},
	{code_of(OBJ_SHIP, OBJ_WEAPON), ship_weapon_collide, false, false, true},
	{code_of(OBJ_SHIP, OBJ_DEBRIS), collide_debris_ship, true, false, false},
	{code_of(OBJ_SHIP, OBJ_ASTEROID), collide_asteroid_ship, true, false, false},
	{code_of(OBJ_SHIP, OBJ_BEAM), nullptr, true, true, false},
	{code_of(OBJ_SHIP, OBJ_PROP), collide_prop_ship, true, false, false},
	{code_of(OBJ_WEAPON, OBJ_SHIP), ship_weapon_collide, true, false, true},
	{code_of(OBJ_WEAPON, OBJ_WEAPON), weapon_weapon_collide, false, false, false},
	{code_of(OBJ_WEAPON, OBJ_DEBRIS), debris_weapon_collide, true, false, false},
	{code_of(OBJ_WEAPON, OBJ_ASTEROID), asteroid_weapon_collide, true, false, false},
	{code_of(OBJ_WEAPON, OBJ_BEAM), nullptr, true, true, false},
	{code_of(OBJ_WEAPON, OBJ_PROP), prop_weapon_collide, true, false, false},
	{code_of(OBJ_DEBRIS, OBJ_SHIP), collide_debris_ship, false, false, false},
	{code_of(OBJ_DEBRIS, OBJ_WEAPON), debris_weapon_collide, false, false, false},
	{code_of(OBJ_DEBRIS, OBJ_BEAM), nullptr, true, true, false},
	{code_of(OBJ_DEBRIS, OBJ_PROP), collide_debris_prop, false, false, false},
	{code_of(OBJ_ASTEROID, OBJ_SHIP), collide_asteroid_ship, false, false, false},
	{code_of(OBJ_ASTEROID, OBJ_WEAPON), asteroid_weapon_collide, false, false, false},
	{code_of(OBJ_ASTEROID, OBJ_BEAM), nullptr, true, true, false},
	{code_of(OBJ_ASTEROID, OBJ_PROP), collide_asteroid_prop, false, false, false},
	{code_of(OBJ_BEAM, OBJ_SHIP), nullptr, false, true, false},
	{code_of(OBJ_BEAM, OBJ_WEAPON), nullptr, false, true, false},
	{code_of(OBJ_BEAM, OBJ_DEBRIS), nullptr, false, true, false},
	{code_of(OBJ_BEAM, OBJ_ASTEROID), nullptr, false, true, false},
	{code_of(OBJ_BEAM, OBJ_PROP), nullptr, false, true, false},
	{code_of(OBJ_PROP, OBJ_SHIP), collide_prop_ship, false, false, false},
	{code_of(OBJ_PROP, OBJ_WEAPON), prop_weapon_collide, false, false, false},
	{code_of(OBJ_PROP, OBJ_DEBRIS), collide_debris_prop, true, false, false},
	{code_of(OBJ_PROP, OBJ_ASTEROID), collide_asteroid_prop, true, false, false},
	{code_of(OBJ_PROP, OBJ_BEAM), nullptr, true, true, false},
};

collision_dispatch_row Dispatch[COLLISION_DISPATCH_ROWS] = {};
[[maybe_unused]] const bool Dispatch_filled = [] {
	std::copy(std::begin(Default_dispatch), std::end(Default_dispatch), std::begin(Dispatch));
	return true;
}();

collision_dispatch_row* find_row(int code)
{
	for (collision_dispatch_row& row : Dispatch) {
		if (row.code == code) {
			return &row;
		}
	}
	return nullptr;
}

// Raised whenever cache entries are erased, so that a pair check knows whether the entry it holds
// survived its response.
uint64_t Cache_erasures = 0;

// The sweeps' outputs, kept between passes so that a pass allocates nothing once warm.
ZRK_vector<int> Sweep_first;
ZRK_vector<int> Sweep_second;
ZRK_vector<int> Sweep_active;

uint32_t pair_key(const object* a, const object* b)
{
	return (static_cast<uint32_t>(OBJ_INDEX(a)) << 16) + static_cast<uint32_t>(OBJ_INDEX(b));
}

bool is_mobile(const object* objp)
{
	return !objp->flags[Object_Flags::Immobile] &&
	       !(objp->flags[Object_Flags::Dont_change_position] && objp->flags[Object_Flags::Dont_change_orientation]);
}

// The class of a weapon object; null for a record without a valid class.
const weapon_info* weapon_class_of(const object* objp)
{
	if (objp->instance < 0 || objp->instance >= MAX_WEAPONS) {
		return nullptr;
	}
	const int index = Weapons[objp->instance].weapon_info_index;
	if (index < 0 || static_cast<size_t>(index) >= Weapon_info.size()) {
		return nullptr;
	}
	return &Weapon_info[static_cast<size_t>(index)];
}

int weapon_hitpoints_of(const object* objp)
{
	const weapon_info* wip = weapon_class_of(objp);
	return wip != nullptr ? wip->weapon_hitpoints : 0;
}

bool ship_class_is_small(const ship_info* sip)
{
	return sip->flags[Ship::Info_Flags::Fighter] || sip->flags[Ship::Info_Flags::Bomber] ||
	       sip->flags[Ship::Info_Flags::Support] || sip->flags[Ship::Info_Flags::Escapepod];
}

// Hopeless debris-weapon pairs, decided on their first test: the weapon flies away from the debris,
// cannot reach it within its life, or is an AI shot passing close by.
bool debris_weapon_never(const object* debris, const object* weapon_obj)
{
	const weapon_info* wip = weapon_class_of(weapon_obj);
	if (wip == nullptr || wip->wi_flags[Weapon::Info_Flags::Turns]) {
		return false;
	}
	const vec3d& wvel = weapon_obj->phys_info.vel;
	const vec3d& dvel = debris->phys_info.vel;
	const vec3d& fvec = weapon_obj->orient.fvec;
	float vdot;
	if (wip->subtype == WP_LASER) {
		vec3d rel;
		vm_difference(&rel, &wvel, &dvel);
		vdot = -vm_dot(&rel, &fvec);
	} else {
		vdot = vm_dot(&dvel, &wvel);
	}
	vec3d to_debris;
	vm_difference(&to_debris, &debris->pos, &weapon_obj->pos);
	if (vdot <= 0.0f && vm_dot(&to_debris, &fvec) <= -debris->radius) {
		return true;
	}
	vec3d rel_vel;
	vm_difference(&rel_vel, &wvel, &dvel);
	const float life = Weapons[weapon_obj->instance].lifeleft;
	const float dist_sq = vm_point_distance_squared(&debris->pos, &weapon_obj->pos);
	if (dist_sq > vm_length_squared(&rel_vel) * life * life) {
		return true;
	}
	if (weapon_obj->parent >= 0 && weapon_obj->parent < MAX_OBJECTS) {
		const object* parent = &Objects[weapon_obj->parent];
		const bool player_parent =
			parent->flags[Object_Flags::Player_ship] && parent->signature == weapon_obj->parent_sig;
		if (!player_parent && vm_point_distance(&debris->pos, &weapon_obj->pos) < 4.0f * debris->radius + 200.0f) {
			return true;
		}
	}
	return false;
}

// A laser of a ship's own team never hurts the team's small ships: their pairs are never tested.
bool ship_weapon_never(const object* ship_obj, const object* weapon_obj)
{
	if (weapon_obj->parent < 0 || weapon_obj->parent >= MAX_OBJECTS) {
		return false;
	}
	const object* parent = &Objects[weapon_obj->parent];
	if (parent->signature != weapon_obj->parent_sig || parent->flags[Object_Flags::Player_ship]) {
		return false;
	}
	if (parent->type != OBJ_SHIP || parent->instance < 0 || ship_obj->instance < 0) {
		return false;
	}
	const ship& parent_ship = Ships[parent->instance];
	const ship& target = Ships[ship_obj->instance];
	if (parent_ship.team != target.team || target.ship_info_index < 0 ||
		static_cast<size_t>(target.ship_info_index) >= Ship_info.size()) {
		return false;
	}
	const weapon_info* wip = weapon_class_of(weapon_obj);
	return wip != nullptr && wip->subtype == WP_LASER &&
	       ship_class_is_small(&Ship_info[static_cast<size_t>(target.ship_info_index)]);
}

// Recursion on the smaller part keeps the stack shallow when many ends are equal; the order the
// sort leaves does not depend on which part is done first.
void sort_range(ZRK_vector<int>& list, int left, int right, int axis)
{
	while (right > left) {
		const int pivot_index = left + (right - left) / 2;
		const float pivot = collide_get_collider_endpoint(list[pivot_index], axis, true);
		std::swap(list[pivot_index], list[right]);
		int store = left;
		for (int j = left; j < right; ++j) {
			if (pivot >= collide_get_collider_endpoint(list[j], axis, true)) {
				std::swap(list[store], list[j]);
				++store;
			}
		}
		std::swap(list[right], list[store]);
		if (store - left < right - store) {
			sort_range(list, left, store - 1, axis);
			left = store + 1;
		} else {
			sort_range(list, store + 1, right, axis);
			right = store - 1;
		}
	}
}

} // namespace

int collide_type_code(int type_a, int type_b)
{
	const auto a = static_cast<signed char>(type_a);
	const auto b = static_cast<signed char>(type_b);
	return (a << 8) | static_cast<unsigned char>(b);
}

const collision_dispatch_row* collide_dispatch_row(int code)
{
	return find_row(code);
}

bool collide_set_response(int code, collision_response_fn response)
{
	collision_dispatch_row* row = find_row(code);
	if (row == nullptr) {
		return false;
	}
	row->response = response;
	return true;
}

void collide_restore_responses()
{
	std::copy(std::begin(Default_dispatch), std::end(Default_dispatch), std::begin(Dispatch));
	collide_set_deferred_test(code_of(OBJ_SHIP, OBJ_WEAPON), ship_weapon_deferred_test);
	collide_set_deferred_test(code_of(OBJ_WEAPON, OBJ_SHIP), ship_weapon_deferred_test);
}

namespace {
void write_check_record(const object* objp)
{
	obj_collision_check_record& rec = Object_check_records[OBJ_INDEX(objp)];
	rec.type = objp->type;
	rec.signature = objp->signature;
	rec.flags = objp->flags;
	rec.flags.remove(Object_Flags::Not_in_collision);
	rec.parent_sig = objp->parent_sig;
}
} // namespace

void collide_list_add(object* objp)
{
	write_check_record(objp);
	if (!objp->flags[Object_Flags::Not_in_collision]) {
		return;
	}
	Collider_list.push_back(OBJ_INDEX(objp));
	objp->flags.remove(Object_Flags::Not_in_collision);
}

void collide_list_remove(object* objp)
{
	const int objnum = OBJ_INDEX(objp);
	Object_check_records[objnum].flags.set(Object_Flags::Not_in_collision);
	const auto it = std::find(Collider_list.begin(), Collider_list.end(), objnum);
	if (it != Collider_list.end()) {
		*it = Collider_list.back();
		Collider_list.pop_back();
	}
	objp->flags.set(Object_Flags::Not_in_collision);
}

void collide_reset_colliders()
{
	Collider_list.clear();
	Collision_pair_cache.clear();
	++Cache_erasures;
	for (object* objp : Collision_recheck_objects) {
		objp->flags.remove(Object_Flags::Collision_recheck);
	}
	Collision_recheck_objects.clear();
}

float collide_get_collider_endpoint(int objnum, int axis, bool low)
{
	const object& obj = Objects[objnum];
	if (obj.type == OBJ_BEAM) {
		const beam& b = Beams[obj.instance];
		const float p = b.last_start.a1d[axis];
		const float q = b.last_shot.a1d[axis];
		return low ? std::min(p, q) : std::max(p, q);
	}
	if (obj.type == OBJ_WEAPON) {
		const float p = obj.pos.a1d[axis];
		const float q = obj.last_pos.a1d[axis];
		return low ? std::min(p, q) - obj.radius : std::max(p, q) + obj.radius;
	}
	return low ? obj.pos.a1d[axis] - obj.radius : obj.pos.a1d[axis] + obj.radius;
}

void collide_sort_colliders(ZRK_vector<int>& list, int left, int right, int axis)
{
	HCO_ASSERT(axis >= 0);
	HCO_ASSERT(axis <= 2);
	if (axis < 0 || axis > 2) {
		return;
	}
	tracing_scope scope(tracing::SortColliders);
	sort_range(list, left, right, axis);
}

void collide_find_overlaps(ZRK_vector<int>& out, const ZRK_vector<int>& list, int axis, bool check)
{
	tracing_scope scope(tracing::FindOverlapColliders);
	ZRK_vector<int>& active = Sweep_active;
	active.clear();
	bool first_not_added = true;
	for (const int x : list) {
		const float low = collide_get_collider_endpoint(x, axis, true);
		bool overlapped = false;
		for (size_t i = 0; i < active.size();) {
			const int y = active[i];
			if (collide_get_collider_endpoint(y, axis, false) >= low) {
				overlapped = true;
				if (active.size() == 1 && first_not_added) {
					first_not_added = false;
					out.push_back(y);
				}
				if (check) {
					collide_pair(&Objects[x], &Objects[y]);
				}
				++i;
			} else {
				active[i] = active.back();
				active.pop_back();
			}
		}
		if (active.empty()) {
			first_not_added = true;
		}
		if (overlapped) {
			out.push_back(x);
		}
		active.push_back(x);
	}
}

void collide_sort_and_sweep(ZRK_vector<int>* list)
{
	if (Cmdline_dis_collisions || (Game_detail_flags & DETAIL_FLAG_COLLISION) == 0) {
		return;
	}
	collide_start_workers();
	if (!Collision_recheck_objects.empty()) {
		collide_retime_cache();
	}
	ZRK_vector<int>& objects = list != nullptr ? *list : Collider_list;
	const auto last = [](const ZRK_vector<int>& v) { return static_cast<int>(v.size()) - 1; };

	Sweep_first.clear();
	collide_sort_colliders(objects, 0, last(objects), 0);
	collide_find_overlaps(Sweep_first, objects, 0, false);

	Sweep_second.clear();
	collide_sort_colliders(Sweep_first, 0, last(Sweep_first), 1);
	collide_find_overlaps(Sweep_second, Sweep_first, 1, false);

	Sweep_first.clear();
	collide_sort_colliders(Sweep_second, 0, last(Sweep_second), 2);
	collide_find_overlaps(Sweep_first, Sweep_second, 2, true);

	collide_apply_worker_results();
}

bool collide_parent_reject(const object* A, const object* B)
{
	if (A->flags[Object_Flags::Collides_with_parent] || B->flags[Object_Flags::Collides_with_parent]) {
		return false;
	}
	// Ships collide with their own debris.
	if ((A->type == OBJ_SHIP && B->type == OBJ_DEBRIS && B->parent_sig == A->signature) ||
		(B->type == OBJ_SHIP && A->type == OBJ_DEBRIS && A->parent_sig == B->signature)) {
		return false;
	}
	return A->parent_sig == B->signature || B->parent_sig == A->signature;
}

bool collide_groups_reject(const object* A, const object* B)
{
	return A->collision_groups != 0 && B->collision_groups != 0 && (A->collision_groups & B->collision_groups) != 0;
}

void collide_pair(object* A, object* B)
{
	tracing_scope scope(tracing::CollidePair);
	if (A == B || !A->flags[Object_Flags::Collides] || !B->flags[Object_Flags::Collides]) {
		return;
	}
	if (!is_mobile(A) && !is_mobile(B)) {
		return;
	}
	if (collide_parent_reject(A, B)) {
		return;
	}
	HCO_ASSERT(A->type < 127);
	HCO_ASSERT(B->type < 127);
	const int code = collide_type_code(A->type, B->type);
	const collision_dispatch_row* row = find_row(code);
	if (row == nullptr) {
		return;
	}
	if (row->on_worker ? !collide_has_deferred_test(code) : row->response == nullptr) {
		return;
	}
	if (row->beam_pretest) {
		object* beam_obj = A->type == OBJ_BEAM ? A : B;
		object* other = beam_obj == A ? B : A;
		if (collide_seam::beam_collide_early_out != nullptr && collide_seam::beam_collide_early_out(beam_obj, other)) {
			return;
		}
	}
	object* a = row->swap ? B : A;
	object* b = row->swap ? A : B;

	if (code == code_of(OBJ_WEAPON, OBJ_WEAPON)) {
		const int hit_a = weapon_hitpoints_of(A);
		const int hit_b = weapon_hitpoints_of(B);
		if (hit_a > 0) {
			a = hit_b == 0 ? B : A;
			b = hit_b == 0 ? A : B;
		} else if (hit_b > 0) {
			a = A;
			b = B;
		} else {
			return;
		}
	}

	const uint32_t key = pair_key(a, b);
	collision_pair_cache_entry& entry = Collision_pair_cache[key];
	if (entry.initialized && entry.a->signature == entry.signature_a && entry.b->signature == entry.signature_b) {
		if (entry.next_check_time == -1 || !timestamp_elapsed_legacy(entry.next_check_time)) {
			return;
		}
	} else {
		entry.a = a;
		entry.b = b;
		entry.signature_a = a->signature;
		entry.signature_b = b->signature;
		entry.initialized = true;
		entry.next_check_time = 1;

		bool never = false;
		if (code == code_of(OBJ_WEAPON, OBJ_DEBRIS) || code == code_of(OBJ_DEBRIS, OBJ_WEAPON)) {
			never = debris_weapon_never(a, b);
		} else if (row->on_worker) {
			never = ship_weapon_never(a, b);
		}
		if (never) {
			entry.next_check_time = -1;
			return;
		}
	}

	collision_pair pair;
	pair.a = a;
	pair.b = b;
	pair.next_check_time = entry.next_check_time;
	if (row->on_worker) {
		collide_queue_to_worker(static_cast<uint32_t>(code), pair);
		return;
	}
	const uint64_t erasures = Cache_erasures;
	const int never_again = row->response(&pair);
	const int next = never_again != 0 ? -1 : pair.next_check_time;
	if (erasures == Cache_erasures) {
		entry.next_check_time = next;
		return;
	}
	// The response reset the colliders: the entry may be gone.
	const auto it = Collision_pair_cache.find(key);
	if (it != Collision_pair_cache.end()) {
		it->second.next_check_time = next;
	}
}

void collide_retime_cache()
{
	tracing_scope scope(tracing::RetimeCollisionCache);
	for (auto it = Collision_pair_cache.begin(); it != Collision_pair_cache.end();) {
		collision_pair_cache_entry& entry = it->second;
		// An entry never filled names no objects; it is as stale as one whose objects went.
		if (entry.a == nullptr || entry.b == nullptr || entry.a->signature != entry.signature_a ||
			entry.b->signature != entry.signature_b) {
			it = Collision_pair_cache.erase(it);
			++Cache_erasures;
			continue;
		}
		if (entry.a->flags[Object_Flags::Collision_recheck] || entry.b->flags[Object_Flags::Collision_recheck]) {
			entry.next_check_time = 1;
		}
		++it;
	}
	for (object* objp : Collision_recheck_objects) {
		objp->flags.remove(Object_Flags::Collision_recheck);
	}
	Collision_recheck_objects.clear();
}

void collide_request_recheck(object* objp)
{
	objp->flags.set(Object_Flags::Collision_recheck);
	Collision_recheck_objects.insert(objp);
}
