#pragma once
// The one process-wide random generator: a 32-bit Mersenne Twister behind integer and float draws.
// It starts with the standard default seed, is reseeded from the clock at start-up and by callers
// that need a repeatable sequence. Main thread only; nothing here is locked.

#include <cstdint>

namespace Random {
// The next output with its top bit cleared: [0, 2^31 − 1].
int next();
} // namespace Random

// The next full 32-bit output.
uint32_t mt19937_next();

// Seed 1 selects the standard default seed 5489; any other value seeds the generator as given.
void random_seed(unsigned int val);
// next() % modulus; modulus must be positive.
int random_next_below(int modulus);
// low + next() % (high − low + 1); the range must be positive.
int random_next_in_range(int low, int high);
// True for the lower half of the 31-bit values.
bool random_flip_coin();
// [0, 1): the 31-bit value times 2^-31, drawn again when it rounds to 1.
float random_float01();
// a + (b − a)·u with u as from random_float01.
float random_float_between(float a, float b);

// A game timestamp (old-style: 0 never, 1 immediate) a random delay of low to high milliseconds
// from now.
int timestamp_random_delay(int low, int high);
