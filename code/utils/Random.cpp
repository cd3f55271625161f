#include "utils/Random.h"

#include "io/timer.h"

#include "osapi/dialogs.h"

#include <random>

namespace {

// Default-constructed with the standard seed 5489, so draws before any seeding are repeatable.
std::mt19937 Generator;

// 2^-31.
constexpr float INVERSE_2_POW_31 = 4.656613e-10f;

} // namespace

namespace Random {

int next()
{
	return static_cast<int>(Generator() & 0x7fffffffu);
}

} // namespace Random

uint32_t mt19937_next()
{
	return static_cast<uint32_t>(Generator());
}

void random_seed(unsigned int val)
{
	HCO_ASSERT(val > 0);
	Generator.seed(val == 1 ? std::mt19937::default_seed : val);
}

int random_next_below(int modulus)
{
	HCO_ASSERT(modulus > 0);
	return Random::next() % modulus;
}

int random_next_in_range(int low, int high)
{
	const int range = high - low + 1;
	HCO_ASSERT(range > 0);
	return low + Random::next() % range;
}

bool random_flip_coin()
{
	return Random::next() < 0x40000000;
}

float random_float01()
{
	for (;;) {
		const float u = static_cast<float>(Random::next()) * INVERSE_2_POW_31;
		if (u < 1.0f) {
			return u;
		}
	}
}

float random_float_between(float a, float b)
{
	return a + (b - a) * random_float01();
}

int timestamp_random_delay(int low, int high)
{
	const int64_t range = static_cast<int64_t>(high) - low + 1;
	if (range <= 0 || range > 0x7FFFFFFF) {
#ifdef HCO_DEBUG
		dialogs_report_assertion("range > 0", LOCATION, nullptr);
#endif
		// No range to draw from: the earliest delay asked for.
		return timestamp_from_delta_legacy(low);
	}
	const int64_t delay = low + Random::next() % range;
	return timestamp_from_delta_legacy(static_cast<int>(delay));
}
