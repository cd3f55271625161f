#pragma once
// What the Vulkan renderer finds it can offer and the settings of its ray-traced effects, as the
// renderer-independent graphics options and shadows read them. The renderer fills these when it
// starts; until then they say that nothing is available.

#include "globalincs/types.h"

// The upscaler versions the renderer could load, in its order; each text starts with its version
// number ("3", "3.1 ...").
extern ZRK_vector<ZRK_string> fsr_available_versions;

// Ray-traced ambient occlusion: rays per sample (0 = off), and the radius and strength of the
// effect, copied into the deferred lighting pass.
struct rtao_settings_record {
	int sample_count = 0;
	float radius = 0.0f;
	float strength = 0.0f;
};

extern rtao_settings_record rtao_settings;
