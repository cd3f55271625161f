#include "math/staticrand.h"

#include "math/vecmat.h"
#include "utils/Random.h"

namespace {

constexpr int STATIC_RANDOM_TABLE_SIZE = 32;

int Static_random_table[STATIC_RANDOM_TABLE_SIZE];
bool Static_random_filled = false;

uint32_t Lfsr16_state = 1;

// Seed arithmetic wraps like the unsigned integers it stands for.
int seed_plus(int seed, int offset)
{
	return static_cast<int>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(offset));
}

} // namespace

void static_random_init()
{
	for (int& entry : Static_random_table) {
		entry = Random::next() & 0x3fffffff;
	}
	Static_random_filled = true;
}

int static_random_int(int seed)
{
	if (!Static_random_filled) {
		static_random_init();
	}
	const uint32_t magnitude = seed < 0 ? 0u - static_cast<uint32_t>(seed) : static_cast<uint32_t>(seed);
	const uint32_t n = magnitude & 0xffffu;
	return Static_random_table[(n >> 8) & 31] ^ Static_random_table[(n >> 4) & 31] ^ Static_random_table[n & 31];
}

float static_random_float(int seed)
{
	return static_cast<float>(static_random_int(seed) & 0xffff) * 1.5258789e-5f;
}

float static_random_float_range(int seed, float a, float b)
{
	return a + (b - a) * static_random_float(seed);
}

void static_random_unit_vector(int seed, vec3d* out)
{
	const vec3d v = vm_make_vec(static_random_float(seed) - 0.5f, static_random_float(seed_plus(seed, 1)) - 0.5f,
		static_random_float(seed_plus(seed, 2)) - 0.5f);
	vm_normalize_into(out, &v);
}

void static_random_direction_near(int seed, vec3d* out, const vec3d* in, float angle)
{
	matrix frame;
	vm_vector_2_matrix_fvec_norm(&frame, in, nullptr, nullptr);
	const vec3d* axes[3] = {&frame.fvec, &frame.rvec, &frame.uvec};
	vec3d result = *in;
	for (int i = 0; i < 3; ++i) {
		const float degrees = 2.0f * angle * static_random_float(seed_plus(seed, i)) - angle;
		vm_rotate_point_about_line(&result, &result, degrees * VM_DEGREES_TO_RADIANS, &vm_zero_vector, axes[i]);
	}
	*out = result;
}

void static_random_direction_in_cone_band(int seed, vec3d* out, const vec3d* in, float angle1, float angle2)
{
	const float lo = (angle1 < angle2 ? angle1 : angle2) * VM_DEGREES_TO_RADIANS;
	const float hi = (angle1 < angle2 ? angle2 : angle1) * VM_DEGREES_TO_RADIANS;
	const float z = std::cos(hi) + (std::cos(lo) - std::cos(hi)) * static_random_float(seed);
	const float phi = VM_TWO_PI * static_random_float(seed_plus(seed, 1));
	const float ring = std::sqrt(1.0f - z * z);
	const vec3d local = vm_make_vec(std::cos(phi) * ring, std::sin(phi) * ring, z);

	matrix frame;
	vm_vector_2_matrix_fvec_norm(&frame, in, nullptr, nullptr);
	vm_local_to_world_dir(out, &local, &frame);
}

uint32_t lfsr16_next()
{
	uint32_t next = Lfsr16_state >> 1;
	if ((Lfsr16_state & 1u) != 0) {
		next ^= 0x6000u;
	}
	Lfsr16_state = next;
	return next;
}
