#pragma once
// Repeatable pseudo-random values as a pure function of an integer seed (an object's signature, a
// particle's index), so the same object gets the same jitter for the whole run; and a 16-bit
// linear feedback shift register. Main thread only.

#include <cstdint>

struct vec3d;

// Refills the 32-entry table from the shared generator (first use fills it too).
void static_random_init();
// A 30-bit value; seeds equal in the low 16 bits of their absolute value map alike.
int static_random_int(int seed);
// [0, 1) in steps of 2^-16.
float static_random_float(int seed);
float static_random_float_range(int seed, float a, float b);
void static_random_unit_vector(int seed, vec3d* out);
// The unit `in` turned by up to angle degrees about each axis of its own frame.
void static_random_direction_near(int seed, vec3d* out, const vec3d* in, float angle);
// A direction between angle1 and angle2 degrees (either order) away from the unit `in`.
void static_random_direction_in_cone_band(int seed, vec3d* out, const vec3d* in, float angle1, float angle2);

// The next state of the shift register (taps 0x6000, 32767 states over 15 bits, starting at 1).
uint32_t lfsr16_next();
