#include "graphics/uniforms.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/shader_types.h"
#include "nebula/neb.h"
#include "osapi/dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace graphics {

namespace {

// The model's axes scaled: the first three components of the first three columns.
matrix4 scaled_transform(const matrix4& transform, const vec3d& scale)
{
	matrix4 result = transform;
	const float factors[3] = {scale.x, scale.y, scale.z};
	for (int column = 0; column < 3; ++column) {
		for (int row = 0; row < 3; ++row) {
			result.a2d[column][row] *= factors[column];
		}
	}
	return result;
}

void set3(float* dest, float x, float y, float z)
{
	dest[0] = x;
	dest[1] = y;
	dest[2] = z;
}

} // namespace

void convert_model_material(model_uniform_data* data, const model_material& material,
	const matrix4& model_transform, const vec3d& scale, size_t transform_buffer_offset,
	const matrix4& prev_model_transform, int prev_transform_stride)
{
	// The element comes straight from the aligner; cleared, the fields no step writes read as zero
	// instead of a previous frame's values.
	memset(data, 0, sizeof(*data));

	const uint32_t shader_flags = material.get_shader_flags() & 0x1FFFF;

	HCO_ASSERT_MSG(gr_model_matrix_stack.depth() == 1,
		"Uniform conversion does not respect previous transforms! Model matrix stack must be empty!");

	data->modelMatrix = scaled_transform(model_transform, scale);
	data->prevModelMatrix = scaled_transform(prev_model_transform, scale);

	if (motion_vectors_enabled) {
		gr_temporal_matrices temporal;
		gr_get_temporal_matrices(&temporal);
		data->velocityViewProj = temporal.current_view_proj;
		data->velocityPrevViewProj = temporal.previous_view_proj;
		data->velocityUvScale[0] = temporal.motion_scale_x;
		data->velocityUvScale[1] = temporal.motion_scale_y;
	}

	data->viewMatrix = gr_view_matrix;
	vm_matrix4_multiply(&data->modelViewMatrix, &gr_view_matrix, &data->modelMatrix);
	data->projMatrix = gr_projection_matrix;
	data->textureMatrix = gr_texture_matrix;
	const auto& clr = material.get_color();
	std::copy(clr.begin(), clr.end(), data->color);

	data->vpwidth = 1.0f / static_cast<float>(gr_screen.max_w);
	data->vpheight = 1.0f / static_cast<float>(gr_screen.max_h);
	data->effect_num = -1;
	data->anim_timer = 0.0f;
	data->use_clip_plane = 0;
	data->prev_transform_stride = prev_transform_stride;

	data->flags = static_cast<int>(material.get_runtime_flags() | material.get_transform_flag());

	if (material.get_animated_effect() >= 0) {
		data->anim_timer = material.get_animated_effect_time();
		data->effect_num = material.get_animated_effect();
	}

	data->sBasemapIndex = 0;
	data->sGlowmapIndex = 0;
	data->sSpecmapIndex = 0;
	data->sNormalmapIndex = 0;
	data->sAmbientmapIndex = 0;
	data->sMiscmapIndex = 0;

	const auto& clip = material.get_clip_plane();
	if (clip.enabled) {
		data->use_clip_plane = 1;
		data->clip_equation[0] = clip.normal.x;
		data->clip_equation[1] = clip.normal.y;
		data->clip_equation[2] = clip.normal.z;
		data->clip_equation[3] = -vm_dot(&clip.normal, &clip.position);
	}

	if (material.is_lit()) {
		data->n_lights = std::min(gr_light_count, static_cast<int>(MAX_UNIFORM_LIGHTS));
		if (gr_screen.mode != GraphicsAPI::Stub) {
			gr_get_uniform_lights(data->lights);
		}
		const float diffuse = material.get_light_factor() * 0.8f;
		set3(data->diffuseFactor, diffuse, diffuse, diffuse);
		vec3d ambient;
		gr_get_ambient_light(&ambient);
		set3(data->ambientFactor, ambient.x, ambient.y, ambient.z);
		set3(data->emissionFactor, 0.0f, 0.0f, 0.0f);
	}

	data->defaultGloss = 0.6f;

	if (material.get_texture_map(TM_BASE) >= 0) {
		data->desaturate = material.is_desaturated() ? 1 : 0;
		const int blend = material.get_blend_mode(0);
		if (blend == ALPHA_BLEND_ADDITIVE) {
			data->blend_alpha = 2;
		} else if (blend == ALPHA_BLEND_PREMULTIPLIED) {
			data->blend_alpha = 1;
		} else {
			data->blend_alpha = 0;
		}
		data->sBasemapIndex = bm_get_array_index(material.get_texture_map(TM_BASE));
	}

	if (material.get_texture_map(TM_GLOW) >= 0) {
		data->sGlowmapIndex = bm_get_array_index(material.get_texture_map(TM_GLOW));
	}

	if (material.get_texture_map(TM_REFLECT) >= 0) {
		data->sSpecmapIndex = bm_get_array_index(material.get_texture_map(TM_REFLECT));
		data->alphaGloss = 1;
		data->gammaSpec = 1;
	} else if (material.get_texture_map(TM_SHINE) >= 0) {
		data->sSpecmapIndex = bm_get_array_index(material.get_texture_map(TM_SHINE));
		data->alphaGloss = 0;
		data->gammaSpec = 0;
	}

	if (material.get_texture_map(TM_NORMAL) >= 0) {
		data->sNormalmapIndex = bm_get_array_index(material.get_texture_map(TM_NORMAL));
	}
	if (material.get_texture_map(TM_AO) >= 0) {
		data->sAmbientmapIndex = bm_get_array_index(material.get_texture_map(TM_AO));
	}
	if (material.get_texture_map(TM_MISC) >= 0) {
		data->sMiscmapIndex = bm_get_array_index(material.get_texture_map(TM_MISC));
	}

	if (material.is_batched()) {
		data->buffer_matrix_offset = static_cast<int>(transform_buffer_offset);
	}

	// Handle 0 is a real bitmap (the first slot of the first block): the team colour follows the
	// same test as the runtime flag that tells the shader to use it.
	const int misc_map = material.get_texture_map(TM_MISC);
	if (misc_map >= 0 && material.is_team_color_set()) {
		const auto& team = material.get_team_color();
		set3(data->base_color, team[0], team[1], team[2]);
		set3(data->stripe_color, team[3], team[4], team[5]);
		data->team_glow_enabled = bm_has_alpha_channel(misc_map) ? 1 : 0;
	}

	if (material.get_thrust_scale() > 0.0f) {
		data->thruster_scale = material.get_thrust_scale();
	}

	if (material.is_fogged()) {
		data->fogNear = Neb2_fog_near_distance;
		data->fogDensity = std::pow(Neb2_fog_visibility_1000m, 0.001f);
		const auto& fog = material.get_fog_color();
		data->fogColor[0] = static_cast<float>(fog[0]) / 255.0f;
		data->fogColor[1] = static_cast<float>(fog[1]) / 255.0f;
		data->fogColor[2] = static_cast<float>(fog[2]) / 255.0f;
		data->fogColor[3] = 1.0f;
	}

	if ((shader_flags & MODEL_SDR_FLAG_THICK_OUTLINES) != 0) {
		data->outlineWidth = material.get_outline_thickness();
	}

	if (material.is_alpha_mult_active()) {
		data->alphaMult = material.get_alpha_mult();
	}
}

} // namespace graphics
