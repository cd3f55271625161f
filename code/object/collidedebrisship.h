#pragma once
// Crashes of a piece of debris or an asteroid into a ship or a prop: whether the two may touch,
// when to look again while they are apart, the exact test of the pair, the collision hooks, the
// shared impulse response and then the damage, warnings and sounds of the crash.

struct collision_pair;

// The pair's `a` is the piece (or asteroid), `b` the ship (or prop). Each tests and responds in one
// call on the main thread and always returns 0: the pair stays in the cache.
int collide_debris_ship(collision_pair* pair);
int collide_debris_prop(collision_pair* pair);
int collide_asteroid_ship(collision_pair* pair);
int collide_asteroid_prop(collision_pair* pair);

// The legacy timestamp of the next test of two objects whose centres are `distance` apart, whose
// radii add up to `radii` and which close at most at `closing_speed` (units per second): 200 ms
// before they may be within 10 units of touching, or 1 (the next pass) when that leaves 100 ms or
// less. A pair that does not close (a piece at rest) is tested again at the next pass, since a push
// may set it moving at any time.
int debris_asteroid_next_check(float distance, float radii, float closing_speed);
