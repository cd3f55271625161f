#include "object/objectshield.h"

#include "gamesequence/gamesequence.h"
#include "gamesnd/gamesnd.h"
#include "mod_table/mod_table.h"
#include "network/multi.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "ship/ship.h"

#include <algorithm>
#include <cmath>

namespace shield_seam {
void (*record_last_hit_quadrant)(object* ship_objp, int quadrant_num) = nullptr;
} // namespace shield_seam

namespace {

// The game sound played when the player moves shield energy into one section.
constexpr int SND_SHIELD_XFER_OK = 43;

// Whether the index names an element of the vector (the text of the assertions below).
template <typename T>
bool ZRK_vector_inbounds(const ZRK_vector<T>& v, int index)
{
	return index >= 0 && static_cast<size_t>(index) < v.size();
}

// The quadrant index is checked by assertion and, for release builds, by the caller's early return.
bool quadrant_ok(const object* objp, int quadrant_num)
{
	HCO_ASSERT(ZRK_vector_inbounds(objp->shield_quadrant, quadrant_num));
	return ZRK_vector_inbounds(objp->shield_quadrant, quadrant_num);
}

// The ship record behind a ship or player-start object; null for every other object.
const ship* shield_ship(const object* objp)
{
	if (objp->type != OBJ_SHIP && objp->type != OBJ_START) {
		return nullptr;
	}
	if (objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

// Only the server changes shields in a multiplayer game.
bool multiplayer_client()
{
	return (Game_mode & GM_MULTIPLAYER) != 0 && !multiplayer_master();
}

} // namespace

float shield_get_quadrant_strength(const object* objp, int quadrant_num)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || !quadrant_ok(objp, quadrant_num)) {
		return 0.0f;
	}
	if (objp->flags[Object::Object_Flags::No_shields]) {
		return 0.0f;
	}
	return objp->shield_quadrant[quadrant_num];
}

void shield_set_quadrant_strength(object* objp, int quadrant_num, float strength)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || !quadrant_ok(objp, quadrant_num)) {
		return;
	}
	const float max_quadrant = shield_get_max_quadrant_strength(objp);
	objp->shield_quadrant[quadrant_num] = std::max(0.0f, std::min(strength, max_quadrant));
}

void shield_add_quadrant_strength(object* objp, int quadrant_num, float delta)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || !quadrant_ok(objp, quadrant_num) || delta == 0.0f) {
		return;
	}
	shield_set_quadrant_strength(objp, quadrant_num, objp->shield_quadrant[quadrant_num] + delta);
}

float shield_get_strength(const object* objp)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || objp->flags[Object::Object_Flags::No_shields]) {
		return 0.0f;
	}
	float total = 0.0f;
	for (const float quadrant : objp->shield_quadrant) {
		total += quadrant;
	}
	return total;
}

void shield_set_strength(object* objp, float strength)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || objp->shield_quadrant.empty()) {
		return;
	}
	const float each = strength / static_cast<float>(objp->shield_quadrant.size());
	for (int i = 0; i < static_cast<int>(objp->shield_quadrant.size()); ++i) {
		shield_set_quadrant_strength(objp, i, each);
	}
}

float ship_get_max_shield_strength(const ship* shipp, bool no_msr)
{
	HCO_ASSERT(shipp);
	if (shipp == nullptr) {
		return 0.0f;
	}
	return no_msr ? shipp->ship_max_shield_strength : shipp->ship_max_shield_strength * shipp->max_shield_multiplier;
}

float shield_get_max_strength(const object* objp, bool no_msr)
{
	HCO_ASSERT(objp);
	if (objp == nullptr) {
		return 0.0f;
	}
	const ship* shipp = shield_ship(objp);
	return shipp != nullptr ? ship_get_max_shield_strength(shipp, no_msr) : 0.0f;
}

void shield_set_max_strength(object* objp, float newmax)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return;
	}
	Ships[objp->instance].ship_max_shield_strength = newmax;
}

float shield_get_max_quadrant_strength(const object* objp)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || objp->shield_quadrant.empty()) {
		return 0.0f;
	}
	return shield_get_max_strength(objp, true) / static_cast<float>(objp->shield_quadrant.size());
}

float shield_get_quadrant_fraction(const object* objp, int quadrant_num)
{
	const float max_quadrant = shield_get_max_quadrant_strength(objp);
	if (max_quadrant <= 0.0f) {
		return 0.0f;
	}
	return shield_get_quadrant_strength(objp, quadrant_num) / max_quadrant;
}

float shield_apply_damage(object* objp, int quadrant_num, float damage)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || multiplayer_client()) {
		return damage;
	}
	if (!quadrant_ok(objp, quadrant_num) || (objp->type != OBJ_SHIP && objp->type != OBJ_START)) {
		return damage;
	}
	if (shield_seam::record_last_hit_quadrant != nullptr) {
		shield_seam::record_last_hit_quadrant(objp, quadrant_num);
	}
	const float remaining = damage - shield_get_quadrant_strength(objp, quadrant_num);
	if (remaining > 0.0f) {
		shield_set_quadrant_strength(objp, quadrant_num, 0.0f);
		return remaining;
	}
	shield_add_quadrant_strength(objp, quadrant_num, -damage);
	return 0.0f;
}

void shield_apply_healing(object* objp, float healing)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || multiplayer_client() || objp->shield_quadrant.empty()) {
		return;
	}
	const int count = static_cast<int>(objp->shield_quadrant.size());
	int weakest = 0;
	int strongest = 0;
	for (int i = 1; i < count; ++i) {
		const float strength = shield_get_quadrant_strength(objp, i);
		if (strength < shield_get_quadrant_strength(objp, weakest)) {
			weakest = i;
		}
		if (strength > shield_get_quadrant_strength(objp, strongest)) {
			strongest = i;
		}
	}
	const float spread =
		shield_get_quadrant_strength(objp, strongest) - shield_get_quadrant_strength(objp, weakest);
	if (shield_get_max_strength(objp) * Shield_skip_damage_threshold > spread) {
		for (int i = 0; i < count; ++i) {
			shield_add_quadrant_strength(objp, i, healing / static_cast<float>(count));
		}
	} else {
		shield_add_quadrant_strength(objp, weakest, healing);
	}
}

void shield_transfer_to_quadrant(object* objp, int quadrant_num, float rate)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || !quadrant_ok(objp, quadrant_num)) {
		return;
	}
	HCO_ASSERT((0.0f < rate) && (rate <= 1.0f));
	const float max_quadrant = shield_get_max_quadrant_strength(objp);
	float xfer_amount = shield_get_max_strength(objp) * rate;
	xfer_amount = std::min(xfer_amount, max_quadrant - objp->shield_quadrant[quadrant_num]);
	HCO_ASSERT(xfer_amount >= 0);
	if (!(xfer_amount > 0.0f)) {
		return;
	}
	if (objp == Player_obj) {
		gamesnd_play_game(SND_SHIELD_XFER_OK);
	}
	float others = 0.0f;
	for (int i = 0; i < static_cast<int>(objp->shield_quadrant.size()); ++i) {
		if (i != quadrant_num) {
			others += objp->shield_quadrant[i];
		}
	}
	// With nothing in the other sections every share is 0; avoid dividing by that 0.
	const float share = others > 0.0f ? std::min(1.0f, xfer_amount / others) : 1.0f;
	for (int i = 0; i < static_cast<int>(objp->shield_quadrant.size()); ++i) {
		if (i == quadrant_num) {
			continue;
		}
		const float taken = objp->shield_quadrant[i] * share;
		objp->shield_quadrant[i] -= taken;
		HCO_ASSERT(objp->shield_quadrant[i] >= 0);
		objp->shield_quadrant[quadrant_num] += taken;
		if (objp->shield_quadrant[quadrant_num] > max_quadrant) {
			objp->shield_quadrant[quadrant_num] = max_quadrant;
			break;
		}
	}
}

void shield_equalize(object* objp, float rate, float penalty)
{
	HCO_ASSERT(objp);
	if (objp == nullptr || objp->flags[Object::Object_Flags::No_shields]) {
		return;
	}
	const float total = shield_get_strength(objp);
	const size_t count = objp->shield_quadrant.size();
	if (total == 0.0f || total == shield_get_max_strength(objp, true) || count < 2) {
		return;
	}
	bool all_equal = true;
	for (size_t i = 1; i < count; ++i) {
		if (objp->shield_quadrant[i] != objp->shield_quadrant[i - 1]) {
			all_equal = false;
			break;
		}
	}
	if (all_equal) {
		return;
	}
	HCO_ASSERT((rate > 0.0f) && (rate <= 1.0f));
	HCO_ASSERT((penalty >= 0.0f) && (penalty <= 1.0f));
	const float average = total / static_cast<float>(count) * (1.0f - penalty);
	for (float& quadrant : objp->shield_quadrant) {
		if (std::fabs(quadrant - average) < 0.01f) {
			quadrant = average;
		} else {
			quadrant += rate * (average - quadrant);
		}
	}
}

float shield_get_up_threshold(const object* objp, bool whole_shield)
{
	HCO_ASSERT(objp);
	if (objp == nullptr) {
		return 0.0f;
	}
	// Below a few points a section never counts as up, however small the ship's maximum.
	if (whole_shield) {
		return std::max(shield_get_max_strength(objp) * Shield_skip_damage_threshold,
			2.0f * static_cast<float>(objp->shield_quadrant.size()));
	}
	return std::max(shield_get_max_quadrant_strength(objp) * Shield_skip_damage_threshold, 2.0f);
}

bool ship_is_shield_up(const object* objp, int quadrant_num)
{
	HCO_ASSERT(objp);
	if (objp == nullptr) {
		return false;
	}
	if (ZRK_vector_inbounds(objp->shield_quadrant, quadrant_num)) {
		return shield_get_quadrant_strength(objp, quadrant_num) > shield_get_up_threshold(objp, false);
	}
	return shield_get_strength(objp) > shield_get_up_threshold(objp, true);
}

int shield_get_quadrant_from_point(const vec3d* point, const object* shipobjp)
{
	if (shipobjp != nullptr) {
		const ship* shipp = shield_ship(shipobjp);
		const int cls = shipp != nullptr ? shipp->ship_info_index : -1;
		if (cls >= 0 && cls < static_cast<int>(Ship_info.size()) &&
			Ship_info[cls].flags[Ship::Info_Flags::Model_point_shields]) {
			int nearest = -1;
			float nearest_dist = 0.0f;
			for (int i = 0; i < static_cast<int>(shipp->shield_points.size()); ++i) {
				const float dist = vm_point_distance_squared(point, &shipp->shield_points[i]);
				if (nearest < 0 || dist < nearest_dist) {
					nearest = i;
					nearest_dist = dist;
				}
			}
			return nearest;
		}
	}
	// x to the right, z forward: 0 right, 1 front, 2 rear, 3 left.
	int quadrant = 0;
	if (point->x < -point->z) {
		quadrant += 2;
	}
	if (point->z > point->x) {
		quadrant += 1;
	}
	return quadrant;
}
