#include "menuui/preview_lights.h"

#include "lighting/lighting.h"

void preview_lights_setup()
{
	frame_lights.clear();
	// A key light from the upper left front, a fill from the right and a faint one from below.
	const vec3d directions[3] = {vm_make_vec(-0.5f, -0.4f, 0.75f), vm_make_vec(0.8f, 0.3f, 0.2f),
		vm_make_vec(0.0f, -1.0f, -0.3f)};
	const float intensities[3] = {1.0f, 0.4f, 0.2f};
	for (int i = 0; i < 3; ++i) {
		light l;
		l.type = LT_DIRECTIONAL;
		vm_normalize_into(&l.vec, &directions[i]);
		vm_scale_in_place(&l.vec, -1.0f);
		l.intensity = intensities[i];
		l.r = l.g = l.b = 1.0f;
		l.instance = i;
		frame_lights.push_back(l);
	}
}
