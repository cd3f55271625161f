#pragma once
// The CPU-side images of the shaders' uniform blocks, and the conversion of a model material with
// its transform into one element of the "modelData" block before a model mesh is drawn.

#include "graphics/light.h"
#include "math/vecmat.h"

#include <cstddef>

class model_material;

namespace graphics {

// The "modelData" block in std140 layout; the shaders read it at these offsets. Everything from
// prevModelMatrix on exists in the Vulkan shaders only.
struct model_uniform_data {
	matrix4 modelViewMatrix;
	matrix4 modelMatrix;
	matrix4 viewMatrix;
	matrix4 projMatrix;
	matrix4 textureMatrix;
	float color[4];

	model_light lights[MAX_UNIFORM_LIGHTS];

	float outlineWidth;
	float fogNear;
	float fogDensity;
	int buffer_matrix_offset;

	float clip_equation[4];

	float thruster_scale;
	int use_clip_plane;
	int n_lights;
	float defaultGloss;

	float ambientFactor[3];
	int desaturate;

	float diffuseFactor[3];
	int blend_alpha;

	float emissionFactor[3];
	int alphaGloss;

	int gammaSpec;
	int envGloss;
	int effect_num;
	int sBasemapIndex;

	float fogColor[4];

	float base_color[3];
	float anim_timer;

	float stripe_color[3];
	float vpwidth;

	float vpheight;
	int team_glow_enabled;
	float znear;
	float zfar;

	int sGlowmapIndex;
	int sSpecmapIndex;
	int sNormalmapIndex;
	int sAmbientmapIndex;

	int sMiscmapIndex;
	float alphaMult;
	int flags;
	int pad0;

	matrix4 prevModelMatrix;
	matrix4 velocityViewProj;
	matrix4 velocityPrevViewProj;
	float velocityUvScale[2];
	int prev_transform_stride;
	int pad1;
};

static_assert(offsetof(model_uniform_data, modelViewMatrix) == 0, "modelData layout");
static_assert(offsetof(model_uniform_data, modelMatrix) == 64, "modelData layout");
static_assert(offsetof(model_uniform_data, viewMatrix) == 128, "modelData layout");
static_assert(offsetof(model_uniform_data, projMatrix) == 192, "modelData layout");
static_assert(offsetof(model_uniform_data, textureMatrix) == 256, "modelData layout");
static_assert(offsetof(model_uniform_data, color) == 320, "modelData layout");
static_assert(offsetof(model_uniform_data, lights) == 336, "modelData layout");
static_assert(offsetof(model_uniform_data, outlineWidth) == 848, "modelData layout");
static_assert(offsetof(model_uniform_data, fogNear) == 852, "modelData layout");
static_assert(offsetof(model_uniform_data, fogDensity) == 856, "modelData layout");
static_assert(offsetof(model_uniform_data, buffer_matrix_offset) == 860, "modelData layout");
static_assert(offsetof(model_uniform_data, clip_equation) == 864, "modelData layout");
static_assert(offsetof(model_uniform_data, thruster_scale) == 880, "modelData layout");
static_assert(offsetof(model_uniform_data, use_clip_plane) == 884, "modelData layout");
static_assert(offsetof(model_uniform_data, n_lights) == 888, "modelData layout");
static_assert(offsetof(model_uniform_data, defaultGloss) == 892, "modelData layout");
static_assert(offsetof(model_uniform_data, ambientFactor) == 896, "modelData layout");
static_assert(offsetof(model_uniform_data, desaturate) == 908, "modelData layout");
static_assert(offsetof(model_uniform_data, diffuseFactor) == 912, "modelData layout");
static_assert(offsetof(model_uniform_data, blend_alpha) == 924, "modelData layout");
static_assert(offsetof(model_uniform_data, emissionFactor) == 928, "modelData layout");
static_assert(offsetof(model_uniform_data, alphaGloss) == 940, "modelData layout");
static_assert(offsetof(model_uniform_data, gammaSpec) == 944, "modelData layout");
static_assert(offsetof(model_uniform_data, envGloss) == 948, "modelData layout");
static_assert(offsetof(model_uniform_data, effect_num) == 952, "modelData layout");
static_assert(offsetof(model_uniform_data, sBasemapIndex) == 956, "modelData layout");
static_assert(offsetof(model_uniform_data, fogColor) == 960, "modelData layout");
static_assert(offsetof(model_uniform_data, base_color) == 976, "modelData layout");
static_assert(offsetof(model_uniform_data, anim_timer) == 988, "modelData layout");
static_assert(offsetof(model_uniform_data, stripe_color) == 992, "modelData layout");
static_assert(offsetof(model_uniform_data, vpwidth) == 1004, "modelData layout");
static_assert(offsetof(model_uniform_data, vpheight) == 1008, "modelData layout");
static_assert(offsetof(model_uniform_data, team_glow_enabled) == 1012, "modelData layout");
static_assert(offsetof(model_uniform_data, znear) == 1016, "modelData layout");
static_assert(offsetof(model_uniform_data, zfar) == 1020, "modelData layout");
static_assert(offsetof(model_uniform_data, sGlowmapIndex) == 1024, "modelData layout");
static_assert(offsetof(model_uniform_data, sSpecmapIndex) == 1028, "modelData layout");
static_assert(offsetof(model_uniform_data, sNormalmapIndex) == 1032, "modelData layout");
static_assert(offsetof(model_uniform_data, sAmbientmapIndex) == 1036, "modelData layout");
static_assert(offsetof(model_uniform_data, sMiscmapIndex) == 1040, "modelData layout");
static_assert(offsetof(model_uniform_data, alphaMult) == 1044, "modelData layout");
static_assert(offsetof(model_uniform_data, flags) == 1048, "modelData layout");
static_assert(offsetof(model_uniform_data, prevModelMatrix) == 1056, "modelData layout");
static_assert(offsetof(model_uniform_data, velocityViewProj) == 1120, "modelData layout");
static_assert(offsetof(model_uniform_data, velocityPrevViewProj) == 1184, "modelData layout");
static_assert(offsetof(model_uniform_data, velocityUvScale) == 1248, "modelData layout");
static_assert(offsetof(model_uniform_data, prev_transform_stride) == 1256, "modelData layout");
static_assert(sizeof(model_uniform_data) == 1264, "modelData is 1264 bytes");

// The deferred-lighting block "globalDeferredData" (std140). The renderer writes the screen and
// near-plane values; the shadow module fills the view inverse and the ray-tracing inputs.
struct deferred_global_data {
	matrix4 inv_view_matrix;
	float invScreenWidth;
	float invScreenHeight;
	float nearPlane;
	int rtaoSampleCount;
	float rayViewOrigin[3];
	int rayCullMask;
	float rayBiasMin;
	float rayBiasMax;
	float rtaoRadius;
	float rtaoStrength;
};
static_assert(sizeof(deferred_global_data) == 112, "globalDeferredData layout");
static_assert(offsetof(deferred_global_data, rtaoSampleCount) == 76, "globalDeferredData layout");
static_assert(offsetof(deferred_global_data, rayViewOrigin) == 80, "globalDeferredData layout");
static_assert(offsetof(deferred_global_data, rayCullMask) == 92, "globalDeferredData layout");
static_assert(offsetof(deferred_global_data, rtaoStrength) == 108, "globalDeferredData layout");

// Fills the element for one draw of a mesh with the material, scaled by scale on the model's axes.
// The element is cleared first, so fields that the material does not use read as zero. The model
// matrix stack must hold nothing pushed: the transform passed here is the whole model transform.
void convert_model_material(model_uniform_data* data, const model_material& material,
	const matrix4& model_transform, const vec3d& scale, size_t transform_buffer_offset,
	const matrix4& prev_model_transform, int prev_transform_stride);

} // namespace graphics
