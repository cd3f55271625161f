#pragma once
// The collision response of a weapon and a piece of debris: a cheap swept-sphere test, the exact
// test of the piece, the two collision hooks, and on a hit the weapon's own hit handling, its
// impact effects and the damage and push to the piece.

#include "math/vecmat.h"
#include "object/objcollide.h"

struct object;

// The pair's `a` is the piece, `b` the weapon. Returns 1 only when the weapon can never reach the
// piece, so that the pair may be forgotten; every other outcome, hits included, 0.
int debris_weapon_collide(collision_pair* pair);

// The weapon's hit handling and impact effects go through collide_weapon_seam until the weapons
// issue fills them.
