#include "math/floating.h"

namespace {
float Golden_ratio_fraction = 0.0f;
}

float round_to_multiple(float x, int m)
{
	const float half = static_cast<float>(m) / 2.0f;
	const int k = static_cast<int>(x >= 0.0f ? x + half : x - half);
	return static_cast<float>(k - (k % m));
}

float golden_ratio_sequence_next()
{
	float next = Golden_ratio_fraction + 0.618034f;
	if (next >= 1.0f) {
		next -= 1.0f;
	}
	Golden_ratio_fraction = next;
	return next;
}
