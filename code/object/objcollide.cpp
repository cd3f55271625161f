#include "object/objcollide.h"

#include <algorithm>

ZRK_vector<int> Collider_list;
ZRK_unordered_map<uint32_t, collider_pair> Collision_pair_cache;
obj_collision_check_record Object_check_records[MAX_OBJECTS];

namespace {
void write_check_record(const object* objp)
{
	obj_collision_check_record& rec = Object_check_records[OBJ_INDEX(objp)];
	rec.type = objp->type;
	rec.signature = objp->signature;
	rec.flags = objp->flags;
	rec.flags.remove(Object::Object_Flags::Not_in_collision);
	rec.parent_sig = objp->parent_sig;
}
} // namespace

void collide_list_add(object* objp)
{
	write_check_record(objp);
	if (!objp->flags[Object::Object_Flags::Not_in_collision]) {
		return;
	}
	Collider_list.push_back(OBJ_INDEX(objp));
	objp->flags.remove(Object::Object_Flags::Not_in_collision);
}

void collide_list_remove(object* objp)
{
	if (objp->flags[Object::Object_Flags::Not_in_collision]) {
		return;
	}
	const int objnum = OBJ_INDEX(objp);
	const auto it = std::find(Collider_list.begin(), Collider_list.end(), objnum);
	if (it != Collider_list.end()) {
		Collider_list.erase(it);
	}
	for (auto pair = Collision_pair_cache.begin(); pair != Collision_pair_cache.end();) {
		const int a = static_cast<int>(pair->first >> 16);
		const int b = static_cast<int>(pair->first & 0xFFFF);
		pair = (a == objnum || b == objnum) ? Collision_pair_cache.erase(pair) : std::next(pair);
	}
	objp->flags.set(Object::Object_Flags::Not_in_collision);
}

void collide_reset_colliders()
{
	Collider_list.clear();
	Collision_pair_cache.clear();
}
