#include "utils/modular_curves.h"

namespace {

// The salts are fixed at build time: one round of a 64-bit mixing function per (input, output)
// pair, so neighbouring pairs get unrelated seeds.
constexpr uint32_t mix(uint64_t x)
{
	x += 0x9e3779b97f4a7c15ull;
	x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
	x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
	x ^= x >> 31;
	return static_cast<uint32_t>(x ^ (x >> 32));
}

struct salt_table {
	uint32_t values[MODULAR_CURVE_SALT_INPUTS][MODULAR_CURVE_SALT_OUTPUTS];
	constexpr salt_table() : values()
	{
		for (size_t i = 0; i < MODULAR_CURVE_SALT_INPUTS; ++i) {
			for (size_t o = 0; o < MODULAR_CURVE_SALT_OUTPUTS; ++o) {
				values[i][o] = mix(i * MODULAR_CURVE_SALT_OUTPUTS + o);
			}
		}
	}
};

constexpr salt_table Salts;

} // namespace

uint32_t modular_curve_seed_salt(size_t input, size_t output)
{
	HCO_ASSERT(input < MODULAR_CURVE_SALT_INPUTS && output < MODULAR_CURVE_SALT_OUTPUTS);
	if (input >= MODULAR_CURVE_SALT_INPUTS || output >= MODULAR_CURVE_SALT_OUTPUTS) {
		return 0;
	}
	return Salts.values[input][output];
}

float modular_curve_no_grabber(size_t input)
{
	(void)input; // only the assertion names it
	HCO_ASSERT_MSG(false, "Modular Curves requested Input %zu which has no grabber!", input);
	return 1.0f;
}
