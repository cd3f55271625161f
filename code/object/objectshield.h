#pragma once
// Shield quadrants: a ship's shield is split into sections, each with its own strength, held in
// its object's shield_quadrant. Reading and setting them with clamping, absorbing damage, spreading
// a heal, moving energy into one section, equalizing, the "shield up" test and the section a point
// on the ship falls in.

#include "math/vecmat.h"

struct object;
struct ship;

// Seams for neighbours not built yet.
namespace shield_seam {
// Records the section last hit on the ship's AI record (the AI issue fills it); null: nothing.
extern void (*record_last_hit_quadrant)(object* ship_objp, int quadrant_num);
} // namespace shield_seam

// Strength of one section; 0 with No_shields or an out-of-range section.
float shield_get_quadrant_strength(const object* objp, int quadrant_num);
// Sets one section, clamped to 0..shield_get_max_quadrant_strength.
void shield_set_quadrant_strength(object* objp, int quadrant_num, float strength);
// Adds to one section, clamped like shield_set_quadrant_strength; nothing when delta is 0.
void shield_add_quadrant_strength(object* objp, int quadrant_num, float delta);
// The sum of the sections; 0 with No_shields.
float shield_get_strength(const object* objp);
// Spreads the total evenly over the sections, each clamped like shield_set_quadrant_strength.
void shield_set_strength(object* objp, float strength);

// The ship's maximum shield, scaled by its maximum-shield multiplier unless `no_msr`; 0 for objects
// other than ships and player starts.
float shield_get_max_strength(const object* objp, bool no_msr = false);
float ship_get_max_shield_strength(const ship* shipp, bool no_msr = false);
// Sets the maximum of a ship object (not of a player start).
void shield_set_max_strength(object* objp, float newmax);
// The unscaled maximum divided by the number of sections; 0 without sections.
float shield_get_max_quadrant_strength(const object* objp);
// Strength of the section over the maximum section strength; 0 when that maximum is not above 0.
float shield_get_quadrant_fraction(const object* objp, int quadrant_num);

// Absorbs damage in one section; returns the damage that gets through. On a multiplayer client
// nothing changes (only the server changes shields) and the whole damage is returned.
float shield_apply_damage(object* objp, int quadrant_num, float damage);
// Spreads a heal: evenly while the sections lie close together, otherwise all to the weakest.
void shield_apply_healing(object* objp, float healing);
// Moves the share `rate` (above 0, at most 1) of the scaled maximum from the other sections into
// one.
void shield_transfer_to_quadrant(object* objp, int quadrant_num, float rate);
// Moves every section by `rate` (above 0, at most 1) toward the average, after taking the share
// `penalty` (0 to 1) of it away.
void shield_equalize(object* objp, float rate, float penalty);

// The strength a section (or with `whole_shield` the whole shield) must exceed to count as up.
float shield_get_up_threshold(const object* objp, bool whole_shield = false);
// Whether the section is up; an out-of-range section such as -1 asks about the whole shield.
bool ship_is_shield_up(const object* objp, int quadrant_num);

// The section a point in model coordinates falls in. With a ship whose class has model point
// shields: the nearest shield point, or -1 when the ship has none; otherwise one of the four
// standard sections (0 right, 1 front, 2 rear, 3 left).
int shield_get_quadrant_from_point(const vec3d* point, const object* shipobjp = nullptr);
